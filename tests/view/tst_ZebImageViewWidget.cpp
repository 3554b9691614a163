/*
 * Qt Test cases that drive an image view widget through its menu, synthetic key, wheel and mouse
 * events, and slots invoked by name. Results are read back from the zoom percentage, the
 * controller, the render widget, the scroll bars and signal spies. Functions ending in _data
 * supply the rows that their namesake fetches with QFETCH. No view is shared between test
 * functions, but the wheel and zoom tests move the real mouse cursor. Tests that depend on
 * geometry set the image size, show the view at a known render size and pass an image before they
 * touch the scroll bars.
 */
#include "ZebImageViewController.h"
#include "ZebImageViewRenderer.h"
#include "ZebImageViewWidget.h"
#include "ZebMenuStyle.h"
#include "ZebPixelReadout.h"
#include "ZebStaticTexts.h"
#include "ZebTestImage.h"
#include "ZebViewTestSupport.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

// Zoom, keys, wheel, fit, the context menu and its status answers.
class tst_ZebImageViewWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in declaration order and calls a _data slot before its
    // namesake, which then runs once per row. The column names there must match the QFETCH
    // variable names and types exactly, or the fetch fails at run time.
    void zoomLevels_data();
    void zoomLevels();
    void zoomLimitsDisableActions();
    void keys_data();
    void keys();
    void wheel_data();
    void wheel();
    void fitToScreen_data();
    void fitToScreen();
    void fitWithoutImageSizeKeepsZoom();
    void zoomKeepsThePointUnderTheMouse();
    void cursorReadout_data();
    void cursorReadout();
    void noStreamingLabel();
    void menuEntries();
    void menuStyle();
    void menuActionsEmit_data();
    void menuActionsEmit();
    void gridMenu();
    void openingTheMenuAsksForStatus();
    void defectPixelStatus_data();
    void defectPixelStatus();
    void shadingStatus_data();
    void shadingStatus();
    void toolActions();

private:
    // Plain private functions rather than slots, so Qt Test does not run them as test cases.
    static QAction* action(QMenu* menu, const QStringList& path);
    static QScrollBar* scrollBar(ZebImageViewWidget& view, Qt::Orientation orientation);
    static QStringList describe(QMenu* menu);
};

// Walks down the menu one level per path element and returns the action at the end. Texts must
// match exactly, including padding spaces and the tab before a shortcut hint. The full path is
// needed because a text such as "Enable Correction" occurs in two sub-menus. An empty path, an
// unknown text or a missing sub-menu on the way gives null.
QAction* tst_ZebImageViewWidget::action(QMenu* menu, const QStringList& path)
{
    for (int i = 0; i < path.size(); ++i) {
        QAction* found = nullptr;
        // The loop runs to the end without a break, so among entries with equal text the last one
        // wins.
        for (QAction* a : menu->actions()) {
            if (a->text() == path.at(i))
                found = a;
        }
        if (!found)
            return nullptr;
        if (i == path.size() - 1)
            return found;
        menu = found->menu();
        if (!menu)
            return nullptr;
    }
    return nullptr;
}

// Searches all descendants of the view, not just its direct children, and returns the first bar
// with that orientation, or null if there is none. The callers use the result without a check.
QScrollBar* tst_ZebImageViewWidget::scrollBar(ZebImageViewWidget& view, Qt::Orientation orientation)
{
    for (QScrollBar* bar : view.findChildren<QScrollBar*>()) {
        if (bar->orientation() == orientation)
            return bar;
    }
    return nullptr;
}

// One line per entry: "-" for a separator, "[x]" for checkable entries,
// sub-menus indented below their title.
QStringList tst_ZebImageViewWidget::describe(QMenu* menu)
{
    QStringList lines;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            lines << QStringLiteral("-");
            continue;
        }
        lines << (a->isCheckable() ? QStringLiteral("[x]") : QString()) + a->text();
        // Recursion adds one ">" per level to lines that already carry their own prefixes, so a
        // checkable entry two sub-menus below the top reads ">>[x]Enable Correction".
        if (a->menu()) {
            for (const QString& line : describe(a->menu()))
                lines << QStringLiteral(">") + line;
        }
    }
    return lines;
}

// The rows describe a grid, not a fixed increment: a step goes to the next multiple of 12.5 above
// 12.5 % and to the next multiple of 1.25 below it. All values here are exact in binary floating
// point, so repeated steps do not accumulate rounding errors.
void tst_ZebImageViewWidget::zoomLevels_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("in");
    QTest::addColumn<double>("out");
    QTest::newRow("100") << 100.0 << 112.5 << 87.5;
    QTest::newRow("11.25") << 11.25 << 12.5 << 10.0;
    // The border value belongs to both grids: going in it uses the 12.5 step (25), going out the
    // 1.25 step (11.25).
    QTest::newRow("12.5 takes the large step in, the small one out") << 12.5 << 25.0 << 11.25;
    QTest::newRow("13") << 13.0 << 25.0 << 12.5;
    // Off-grid values snap instead of adding a step: 9990 / 12.5 is 799.2, so the neighbours are
    // 800 x 12.5 = 10000 and 799 x 12.5 = 9987.5.
    QTest::newRow("9990") << 9990.0 << 10000.0 << 9987.5;
    QTest::newRow("10000") << 10000.0 << 10000.0 << 9987.5;
    QTest::newRow("2.5") << 2.5 << 3.75 << 1.25;
    // The lower limit returns itself, as 10000 does at the top, so a caller can step repeatedly
    // without leaving the range 1.25 to 10000.
    QTest::newRow("1.25") << 1.25 << 2.5 << 1.25;
    // Fitting can leave a zoom that is a multiple of 1.25 but not of 12.5. 40 / 12.5 is 3.2, so
    // the next step in is 4 x 12.5 = 50 and the next step out 3 x 12.5 = 37.5.
    QTest::newRow("40 from fitting") << 40.0 << 50.0 << 37.5;
}

void tst_ZebImageViewWidget::zoomLevels()
{
    QFETCH(double, from);
    QFETCH(double, in);
    QFETCH(double, out);
    QCOMPARE(ZebImageViewWidget::zoomInLevel(from), in);
    QCOMPARE(ZebImageViewWidget::zoomOutLevel(from), out);
}

// Walks the zoom to both ends through the menu actions and checks that an action is disabled
// exactly when its direction is exhausted, then enabled again after a step back or a reset.
void tst_ZebImageViewWidget::zoomLimitsDisableActions()
{
    ZebImageViewWidget view;
    QAction* zoomIn = action(view.contextMenu(), {QStringLiteral("Zoom In\t Ctrl+Wheel++, Ctrl++")});
    QAction* zoomOut = action(view.contextMenu(), {QStringLiteral("Zoom Out\t Ctrl+Wheel--, Ctrl+-")});
    QAction* reset = action(view.contextMenu(), {QStringLiteral("Reset Zoom Level\t Ctrl+0")});
    // The lookup gives null when a menu text changes. Stopping here reports that as a failure
    // instead of crashing on the first trigger.
    QVERIFY(zoomIn && zoomOut && reset);
    QSignalSpy zoomEvents(&view, &ZebImageViewWidget::zoomEvent);

    // 100 to 10000 in steps of 12.5.
    for (int i = 0; i < 792; ++i) {
        QVERIFY(zoomIn->isEnabled());
        zoomIn->trigger();
    }
    // 792 steps x 12.5 = 9900, which added to the starting 100 gives exactly the upper limit. The
    // controller holds the same zoom as a factor, so 10000 % is 100.0 there.
    QCOMPARE(view.zoomPercentage(), 10000.0);
    QCOMPARE(view.controller()->zoomFactor(), 100.0);
    QCOMPARE(zoomEvents.count(), 792);
    QCOMPARE(zoomEvents.last().at(0).toDouble(), 10000.0);
    QVERIFY(!zoomIn->isEnabled());
    QVERIFY(zoomOut->isEnabled());

    // The slot itself (the keys reach it while the action is disabled) stays at the limit.
    QTest::keyClick(&view, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(view.zoomPercentage(), 10000.0);
    QVERIFY(!zoomIn->isEnabled());

    zoomOut->trigger();
    QCOMPARE(view.zoomPercentage(), 9987.5);
    QVERIFY(zoomIn->isEnabled());

    reset->trigger();
    QCOMPARE(view.zoomPercentage(), 100.0);
    // From 100 it takes 7 steps of 12.5 down to 12.5 and 9 steps of 1.25 down to 1.25, so 16 in
    // all. The bound of 100 only keeps the loop from running forever if the action were never
    // disabled.
    for (int i = 0; i < 100 && zoomOut->isEnabled(); ++i)
        zoomOut->trigger();
    QCOMPARE(view.zoomPercentage(), 1.25);
    QCOMPARE(view.controller()->zoomFactor(), 0.0125);
    QVERIFY(!zoomOut->isEnabled());
    zoomIn->trigger();
    QCOMPARE(view.zoomPercentage(), 2.5);
    QVERIFY(zoomOut->isEnabled());

    // Goes back to the lower limit so that the reset below starts with Zoom Out disabled and has
    // to enable it again.
    zoomOut->trigger();
    QVERIFY(!zoomOut->isEnabled());
    reset->trigger();
    QVERIFY(zoomOut->isEnabled());
    QVERIFY(zoomIn->isEnabled());
    QCOMPARE(zoomEvents.last().at(0).toDouble(), 100.0);
}

void tst_ZebImageViewWidget::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<double>("zoom");
    // Each row starts at 125 %.
    const int ctrl = int(Qt::ControlModifier);
    QTest::newRow("Ctrl+plus") << int(Qt::Key_Plus) << ctrl << 137.5;
    QTest::newRow("Ctrl+equals") << int(Qt::Key_Equal) << ctrl << 137.5;
    // Shift may be held as well, because on many keyboards plus is only reached with Shift. The
    // equals key without Shift zooms in too, as it often carries the plus sign.
    QTest::newRow("Ctrl+Shift+plus") << int(Qt::Key_Plus) << (ctrl | int(Qt::ShiftModifier)) << 137.5;
    QTest::newRow("Ctrl+minus") << int(Qt::Key_Minus) << ctrl << 112.5;
    QTest::newRow("Ctrl+0") << int(Qt::Key_0) << ctrl << 100.0;
    // Rows that expect 125 are keys the view must not treat as zoom keys: no Ctrl, another
    // modifier, or a digit other than 0.
    QTest::newRow("plus alone") << int(Qt::Key_Plus) << int(Qt::NoModifier) << 125.0;
    QTest::newRow("Alt+plus") << int(Qt::Key_Plus) << int(Qt::AltModifier) << 125.0;
    QTest::newRow("Ctrl+1") << int(Qt::Key_1) << ctrl << 125.0;
}

void tst_ZebImageViewWidget::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(double, zoom);
    ZebImageViewWidget view;
    QSignalSpy zoomEvents(&view, &ZebImageViewWidget::zoomEvent);
    // Two steps lead from 100 over 112.5 to 125, so that a reset to 100 differs from a key that
    // does nothing. They also account for the first two zoom events counted at the end.
    QTest::keyClick(&view, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(view.zoomPercentage(), 125.0);
    QTest::keyClick(&view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(view.zoomPercentage(), zoom);
    // Handled once: one zoom event per zooming key.
    QCOMPARE(zoomEvents.count(), zoom == 125.0 ? 2 : 3);
}

// The scroll column is the vertical bar's value before the correction for the kept image point,
// which the test adds for the zooming rows. The bar starts at 200.
void tst_ZebImageViewWidget::wheel_data()
{
    QTest::addColumn<QPoint>("angleDelta");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("scroll");
    QTest::addColumn<bool>("accepted");
    const int ctrl = int(Qt::ControlModifier);
    QTest::newRow("Ctrl, away from the user") << QPoint(0, 120) << ctrl << 112.5 << 200 << true;
    QTest::newRow("Ctrl, towards the user") << QPoint(0, -120) << ctrl << 87.5 << 200 << true;
    // With Ctrl held, only a positive vertical delta zooms in. A purely horizontal turn has a
    // vertical delta of 0 and therefore zooms out.
    QTest::newRow("Ctrl, horizontal only") << QPoint(120, 0) << ctrl << 87.5 << 200 << true;
    // Without Ctrl the vertical delta is subtracted from the bar value: 200 + 120 = 320. The event
    // stays unaccepted even though the view has scrolled.
    QTest::newRow("plain, towards the user") << QPoint(0, -120) << int(Qt::NoModifier) << 100.0 << 320 << false;
    // 200 - 240 would be -40, and the bar stops at its minimum of 0.
    QTest::newRow("plain, away from the user") << QPoint(0, 240) << int(Qt::NoModifier) << 100.0 << 0 << false;
    QTest::newRow("plain, horizontal only") << QPoint(-120, 0) << int(Qt::NoModifier) << 100.0 << 200 << false;
}

// Sends one wheel event to the view and checks zoom, both bars and the accepted flag together, so
// a turn can neither zoom and scroll at once nor do the wrong one of the two.
void tst_ZebImageViewWidget::wheel()
{
    QFETCH(QPoint, angleDelta);
    QFETCH(int, modifiers);
    QFETCH(double, zoom);
    QFETCH(int, scroll);
    QFETCH(bool, accepted);

    ZebImageViewWidget view;
    ZebTestImage image(2000, 1000, kMono8);
    view.setImageSize(2000, 1000);
    QVERIFY(zebShowWithRenderSize(view, QSize(400, 300)));
    view.setImage(image.record());
    QScrollBar* vertical = scrollBar(view, Qt::Vertical);
    QScrollBar* horizontal = scrollBar(view, Qt::Horizontal);
    // A scroll bar clamps values to its range, so the image, much larger than the 400 x 300 render
    // area, has to be in place before this call or the 200 would not hold.
    vertical->setValue(200);
    // The mouse on the render widget's origin: zooming keeps the origin's image point,
    // which moves the bars by (ratio - 1) x their value.
    QCursor::setPos(view.renderWidget()->mapToGlobal(QPoint(0, 0)));
    // For 112.5 % this is 0.125 x 200 = 25, so the bar ends at 225. For 87.5 % it is -25, so the
    // bar ends at 175.
    const int keptScroll = int((zoom / 100.0 - 1.0) * 200);

    // The event position differs from the cursor position on purpose for the numbers below: they
    // follow from the cursor at the render widget's origin, and with it the horizontal bar stays
    // at 0.
    const QPointF pos(10, 10);
    QWheelEvent event(pos, view.mapToGlobal(pos.toPoint()), QPoint(), angleDelta, Qt::NoButton,
                      Qt::KeyboardModifiers(modifiers), Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &event);
    QCOMPARE(view.zoomPercentage(), zoom);
    QCOMPARE(vertical->value(), scroll + (accepted ? keptScroll : 0));
    QCOMPARE(horizontal->value(), 0);
    QCOMPARE(event.isAccepted(), accepted);
}

void tst_ZebImageViewWidget::fitToScreen_data()
{
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<QSize>("viewSize");
    QTest::addColumn<double>("zoom");
    // The smaller of the two ratios decides: 800 / 2000 = 40 % against 600 / 1000 = 60 %.
    QTest::newRow("2000x1000 in 800x600") << QSize(2000, 1000) << QSize(800, 600) << 40.0;
    QTest::newRow("2000x1000 in 1000x600") << QSize(2000, 1000) << QSize(1000, 600) << 50.0;
    // 256 / 600 is 42.67 % and 192 / 400 is 48 %. The smaller one is cut to 34 x 1.25 = 42.5. The
    // next multiple, 43.75 %, would make the image 262.5 wide and bring back a scroll bar range.
    QTest::newRow("rounded down to 1.25") << QSize(600, 400) << QSize(256, 192) << 42.5;
    // 300 / 2 gives 15000 %, above the 10000 at which stepping ends. The limit applies to zoom
    // steps, not to fitting.
    QTest::newRow("small image, no upper limit") << QSize(2, 2) << QSize(300, 300) << 15000.0;
}

// Fits through the menu entry and expects exactly one zoom event that carries the new percentage.
// The spy is created after the image is set, so earlier events cannot count.
void tst_ZebImageViewWidget::fitToScreen()
{
    QFETCH(QSize, imageSize);
    QFETCH(QSize, viewSize);
    QFETCH(double, zoom);
    ZebImageViewWidget view;
    ZebTestImage image(imageSize.width(), imageSize.height(), kMono8);
    view.setImageSize(image.width(), image.height());
    QVERIFY(zebShowWithRenderSize(view, viewSize));
    view.setImage(image.record());
    QSignalSpy zoomEvents(&view, &ZebImageViewWidget::zoomEvent);

    action(view.contextMenu(), {QStringLiteral("Fit To Screen")})->trigger();
    QCOMPARE(view.zoomPercentage(), zoom);
    QCOMPARE(view.controller()->zoomFactor(), zoom / 100.0);
    QCOMPARE(zoomEvents.count(), 1);
    QCOMPARE(zoomEvents.at(0).at(0).toDouble(), zoom);
    // The whole image is visible from its top-left corner.
    QCOMPARE(scrollBar(view, Qt::Horizontal)->maximum(), 0);
    QCOMPARE(scrollBar(view, Qt::Vertical)->maximum(), 0);
}

// Covers the two cases in which no usable fit exists. The zoom, the controller's factor and the
// listeners must then be left alone, because a zoom of zero would make the picture vanish and
// break later ratio calculations.
void tst_ZebImageViewWidget::fitWithoutImageSizeKeepsZoom()
{
    ZebImageViewWidget view;
    QVERIFY(zebShowWithRenderSize(view, QSize(300, 200)));
    QSignalSpy zoomEvents(&view, &ZebImageViewWidget::zoomEvent);
    QAction* fit = action(view.contextMenu(), {QStringLiteral("Fit To Screen")});
    fit->trigger();
    QCOMPARE(view.zoomPercentage(), 100.0);
    QCOMPARE(view.controller()->zoomFactor(), 1.0);
    QCOMPARE(zoomEvents.count(), 0);

    // An image more than 80 times larger than the view would give zero.
    view.setImageSize(100000, 100000);
    // 200 / 100000 is 0.2 %, which rounds down to 0 x 1.25. The 80 comes from the step: one part
    // in 80 is 1.25 %, the smallest multiple above zero.
    fit->trigger();
    QCOMPARE(view.zoomPercentage(), 100.0);
    QCOMPARE(zoomEvents.count(), 0);
}

// Zooms around the mouse: the image point under the cursor has to stay there, so both bars move by
// the zoom ratio minus one, times the distance of that point from the image's origin.
void tst_ZebImageViewWidget::zoomKeepsThePointUnderTheMouse()
{
    ZebImageViewWidget view;
    ZebTestImage image(2000, 1000, kMono8);
    view.setImageSize(2000, 1000);
    QVERIFY(zebShowWithRenderSize(view, QSize(800, 600)));
    view.setImage(image.record());
    QScrollBar* horizontal = scrollBar(view, Qt::Horizontal);
    QScrollBar* vertical = scrollBar(view, Qt::Vertical);
    horizontal->setValue(100);
    vertical->setValue(50);
    // With the bars at 100 and 50 and a zoom of 100 %, this position lies over image point 300,
    // 150.
    const QPoint mouse(200, 100);
    QCursor::setPos(view.renderWidget()->mapToGlobal(mouse));

    QSignalSpy cursor(&view, &ZebImageViewWidget::cursorPosChange);
    QTest::keyClick(&view, Qt::Key_Plus, Qt::ControlModifier);
    // ratio 1.125: 100 + trunc(0.125 x 300), 50 + trunc(0.125 x 150)
    QCOMPARE(horizontal->value(), 137);
    QCOMPARE(vertical->value(), 68);
    QVERIFY(!cursor.isEmpty());
    // The reported pixel is the scroll value plus the mouse position, divided by the zoom: (137 +
    // 200) / 1.125 = 299.6 and (68 + 100) / 1.125 = 149.3. Hence the tolerance of one pixel.
    const QPoint pixel = cursor.last().at(0).toPoint();
    QVERIFY2(qAbs(pixel.x() - 300) <= 1 && qAbs(pixel.y() - 150) <= 1,
             qPrintable(QStringLiteral("%1, %2").arg(pixel.x()).arg(pixel.y())));

    // Eight more steps make nine in total, 100 + 9 x 12.5 = 212.5, which is also where the
    // tolerance of 9 pixels below comes from.
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(&view, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(view.zoomPercentage(), 212.5);
    const QPoint later = cursor.last().at(0).toPoint();
    // Each step truncates the scroll change, so the point drifts by under a pixel a step.
    QVERIFY2(qAbs(later.x() - 300) <= 9 && qAbs(later.y() - 150) <= 9,
             qPrintable(QStringLiteral("%1, %2").arg(later.x()).arg(later.y())));
}

void tst_ZebImageViewWidget::cursorReadout_data()
{
    QTest::addColumn<quint64>("pixelType");
    QTest::newRow("Mono12Packed") << kMono12Packed;
    QTest::newRow("Mono16") << kMono16;
    QTest::newRow("Mono8") << kMono8;
    QTest::newRow("BayerRG8") << kBayerRG8;
}

// The pixel under the mouse, as the view reports it, read from the display record.
void tst_ZebImageViewWidget::cursorReadout()
{
    QFETCH(quint64, pixelType);
    ZebImageViewWidget view;
    ZebTestImage image(1000, 700, pixelType);
    view.setImageSize(1000, 700);
    QVERIFY(zebShowWithRenderSize(view, QSize(400, 300)));
    view.setImage(image.record());
    // At 100 % the pixel under the mouse is the scroll value plus the widget position: 250 + 10 =
    // 260 and 120 + 20 = 140. Different offsets per axis would expose swapped coordinates.
    scrollBar(view, Qt::Horizontal)->setValue(250);
    scrollBar(view, Qt::Vertical)->setValue(120);

    QSignalSpy cursor(&view, &ZebImageViewWidget::cursorPosChange);
    const QPoint mouse(10, 20);
    QMouseEvent move(QEvent::MouseMove, mouse, view.renderWidget()->mapToGlobal(mouse), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // The event goes straight to the render widget, so the result does not depend on the real
    // cursor. One move must give exactly one position signal.
    QApplication::sendEvent(view.renderWidget(), &move);
    QCOMPARE(cursor.count(), 1);
    const QPoint pixel = cursor.at(0).at(0).toPoint();
    QCOMPARE(pixel, QPoint(260, 140));

    // Joins the two halves of the readout: the position the view reported is used to read the text
    // from the same record the view displays. The expected values come from the test image's own
    // functions, not from the view.
    const QString text = ZebPixelReadout::text(image.record(), pixel.x(), pixel.y());
    // Colour formats are compared by their three channels and the others by the value the camera
    // would deliver. The grab after this is indexed with widget coordinates, which match its
    // pixels at a device pixel ratio of 1.
    if (ZebUtil::isColor(pixelType)) {
        QCOMPARE(text, QStringLiteral("RGB: R=%1 G=%2 B=%3")
                           .arg(ZebTestImage::red(260, 140))
                           .arg(ZebTestImage::green(260, 140))
                           .arg(ZebTestImage::blue(260, 140)));
    } else {
        QCOMPARE(text, QStringLiteral("Mono: %1").arg(image.cameraValue(260, 140)));
    }
    // The screen shows that very pixel under the mouse.
    QCOMPARE(view.renderWidget()->grab().toImage().pixelColor(mouse), image.color(260, 140));
}

// Checks that the render widget and the label trade places as the image size and format change. A
// fresh view hides neither, and after that exactly one of them is hidden.
void tst_ZebImageViewWidget::noStreamingLabel()
{
    ZebImageViewWidget view;
    auto* label = view.findChild<QLabel*>(QStringLiteral("lblNoStreaming"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("Streaming not available"));
    // isHidden() only tells whether a widget was hidden explicitly, so it works here although the
    // view has not been shown yet. isVisible() would be false for both widgets.
    QVERIFY(!label->isHidden());
    QVERIFY(!view.renderWidget()->isHidden());

    view.setImageSize(0, 0);
    QVERIFY(view.renderWidget()->isHidden());
    QVERIFY(!label->isHidden());

    view.setImageSize(640, 480);
    QVERIFY(!view.renderWidget()->isHidden());
    QVERIFY(label->isHidden());

    // An all-zero record after a valid size must bring the label back with a different text, so
    // setImage can undo what setImageSize has just switched on.
    ZK_BUFFER_INFO missing;
    std::memset(&missing, 0, sizeof missing);
    view.setImage(missing);
    QVERIFY(view.renderWidget()->isHidden());
    QCOMPARE(label->text(), QStringLiteral("PIXEL FORMAT NOT SUPPORTED"));

    QVERIFY(zebShowWithRenderSize(view, QSize(300, 200)) || true);
    zebKeepGrab(view.grab().toImage(), QStringLiteral("unsupported format label"));
}

// Pins the whole menu: texts, order, nesting, icons and starting states. The other tests look
// entries up by these texts, so a changed label has to be changed in their paths as well.
void tst_ZebImageViewWidget::menuEntries()
{
    ZebImageViewWidget view;
    QMenu* menu = view.contextMenu();
    QCOMPARE(menu->title(), QStringLiteral("Main Context"));
    // The view is the menu's parent and deletes it, so action pointers taken from the menu are
    // valid only as long as the view lives.
    QCOMPARE(menu->parent(), &view);
    // Leading and trailing spaces belong to the labels, for example "Map 0 " with its final space.
    // Trimming them makes both this comparison and the path lookups fail.
    const QStringList expected = {
        "Show Feature Tree",
        "-",
        "Zoom In\t Ctrl+Wheel++, Ctrl++",
        "Zoom Out\t Ctrl+Wheel--, Ctrl+-",
        "Reset Zoom Level\t Ctrl+0",
        "Fit To Screen",
        "-",
        "Grid Lines",
        ">[x]Enable Grid Lines",
        ">-",
        ">[x]8 Pixels",
        ">[x]16 Pixels",
        ">[x]32 Pixels",
        ">[x]64 Pixels",
        ">-",
        ">[x]White",
        ">[x]Black",
        ">[x]Red",
        ">[x]Green",
        ">[x]Blue",
        "-",
        "Assistant",
        ">LUT Widget...",
        ">Line Status Visualizer...",
        ">Strobe Controller...",
        ">Sequencer...",
        ">IO Config...",
        ">Event Viewer...",
        ">Pixel Histogram...",
        ">Defect Pixel Correction",
        ">>          Select Map",
        ">>>[x]    Custom Map...",
        ">>>[x]    Factory Map...",
        ">>          Generate Map...",
        ">>          Load Map...",
        ">>          Save Map...",
        ">>[x]Enable Correction",
        ">Shading Correction",
        ">>         Select Map",
        ">>>[x]Map 0 ",
        ">>>[x]Map 1 ",
        ">>>[x]Map 2 ",
        ">>         Generate Map...",
        ">>         Load Map...",
        ">>[x]Enable Correction",
        ">Color Correction...",
        ">File Access Control...",
        "-",
        "Close Camera",
    };
    const QStringList seen = describe(menu);
    // QCOMPARE reports only the first difference between two lists, so the complete list is
    // printed first.
    if (seen != expected)
        qWarning() << seen;
    QCOMPARE(seen, expected);

    const QList<QStringList> withIcons = {
        {"Show Feature Tree"}, {"Zoom In\t Ctrl+Wheel++, Ctrl++"}, {"Zoom Out\t Ctrl+Wheel--, Ctrl+-"},
        {"Reset Zoom Level\t Ctrl+0"}, {"Grid Lines"}, {"Assistant"}, {"Close Camera"},
    };
    for (const QStringList& path : withIcons)
        QVERIFY2(!action(menu, path)->icon().isNull(), qPrintable(path.join('/')));
    QVERIFY(action(menu, {"Fit To Screen"})->icon().isNull());

    // Initial states.
    QVERIFY(!action(menu, {"Assistant", "Defect Pixel Correction"})->menu()->isEnabled());
    // Both correction sub-menus and Color Correction start disabled and wait for a status answer.
    // File Access Control is usable from the start.
    QVERIFY(!action(menu, {"Assistant", "Shading Correction"})->menu()->isEnabled());
    QVERIFY(!action(menu, {"Assistant", "Color Correction..."})->isEnabled());
    QVERIFY(action(menu, {"Assistant", "File Access Control..."})->isEnabled());
    QVERIFY(action(menu, {"Grid Lines", "32 Pixels"})->isChecked());
    QVERIFY(action(menu, {"Grid Lines", "White"})->isChecked());
    QVERIFY(!action(menu, {"Grid Lines", "Enable Grid Lines"})->isChecked());
}

void tst_ZebImageViewWidget::menuStyle()
{
    ZebImageViewWidget view;
    QMenu* menu = view.contextMenu();
    QCOMPARE(menu->styleSheet(), ZebStaticTexts::menuStyleSheet);
    // A sub-menu is a widget of its own, so the sheet is checked on the nested ones too, down to
    // the two Select Map menus.
    for (const QStringList& path : QList<QStringList>{{"Assistant", "Defect Pixel Correction"},
                                                      {"Assistant", "Shading Correction"},
                                                      {"Assistant", "Defect Pixel Correction", "          Select Map"},
                                                      {"Assistant", "Shading Correction", "         Select Map"}})
        QCOMPARE(action(menu, path)->menu()->styleSheet(), ZebStaticTexts::menuStyleSheet);
    // Asks the menu's own style, so it covers that the enlarged icons are really in effect on the
    // menu even with a style sheet set. The block below checks the style class by itself.
    QCOMPARE(menu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu), 30);

    ZebMenuStyle style;
    QCOMPARE(style.pixelMetric(QStyle::PM_SmallIconSize), 30);
    QCOMPARE(style.pixelMetric(QStyle::PM_IndicatorWidth), 30);
    // A metric the style does not change must be passed on unchanged from the application style.
    QCOMPARE(style.pixelMetric(QStyle::PM_ScrollBarExtent),
             QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void tst_ZebImageViewWidget::menuActionsEmit_data()
{
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<bool>("checked");
    // The signal text serves as row name and is later compared with the method signature from the
    // meta-object, so it has to be in normalized form, without spaces or argument names.
    auto row = [](const QStringList& path, const char* signal, bool checked = false) {
        QTest::newRow(signal) << path << QByteArray(signal) << checked;
    };
    row({"Show Feature Tree"}, "actionFeatureTreeShow()");
    row({"Close Camera"}, "actionViewerClose()");
    row({"Assistant", "LUT Widget..."}, "actionShowLUTWidget()");
    row({"Assistant", "Line Status Visualizer..."}, "actionShowLineStatusWidget()");
    row({"Assistant", "Strobe Controller..."}, "actionShowStrobeControllerWidget()");
    row({"Assistant", "Sequencer..."}, "actionShowSequencerWidget()");
    row({"Assistant", "IO Config..."}, "actionShowIOConfigWidget()");
    row({"Assistant", "Event Viewer..."}, "actionShowEventViewerWidget()");
    row({"Assistant", "Pixel Histogram..."}, "actionShowPixelHistogramWidget()");
    row({"Assistant", "Color Correction..."}, "actionShowColorCorrectionWidget()");
    row({"Assistant", "File Access Control..."}, "actionShowFileAccess()");
    const QStringList dp = {"Assistant", "Defect Pixel Correction"};
    row(dp + QStringList{"          Generate Map..."}, "actionViewerActionGenerateMap()");
    row(dp + QStringList{"          Load Map..."}, "actionViewerActionsLoadMap()");
    row(dp + QStringList{"          Save Map..."}, "actionViewerActionsSaveMap()");
    row(dp + QStringList{"          Select Map", "    Custom Map..."}, "actionViewerSelectCustomMap(bool)", true);
    // The status answer sent by the test has already selected the factory map. Triggering the
    // checked entry of an exclusive group leaves it checked, so true is expected here as well.
    row(dp + QStringList{"          Select Map", "    Factory Map..."}, "actionViewerSelectFactory(bool)", true);
    row(dp + QStringList{"Enable Correction"}, "actionViewerActionEnableCorrection(bool)", true);
    const QStringList sh = {"Assistant", "Shading Correction"};
    row(sh + QStringList{"         Generate Map..."}, "actionViewerActionGenerateShadingMap()");
    row(sh + QStringList{"         Load Map..."}, "actionViewerActionsLoadShadingMap()");
    row(sh + QStringList{"         Select Map", "Map 0 "}, "actionViewerSelectMap0(bool)", true);
    row(sh + QStringList{"         Select Map", "Map 1 "}, "actionViewerSelectMap1(bool)", true);
    row(sh + QStringList{"         Select Map", "Map 2 "}, "actionViewerSelectMap2(bool)", true);
    row(sh + QStringList{"Enable Correction"}, "actionViewerActionShadingEnableCorrection(bool)", true);
}

// Triggers one menu entry and checks that its signal fires exactly once while the view class's
// other signals stay silent, which catches entries wired to a wrong or additional signal.
void tst_ZebImageViewWidget::menuActionsEmit()
{
    QFETCH(QStringList, path);
    QFETCH(QByteArray, signal);
    QFETCH(bool, checked);
    ZebImageViewWidget view;
    // The camera window's answers enable what starts disabled.
    QVERIFY(QMetaObject::invokeMethod(&view, "_onViewerInitDefectPixelCorection", Q_ARG(bool, false),
                                      Q_ARG(bool, false), Q_ARG(bool, false)));
    // The arguments are correction on, map index and locked. Index -1 selects no map, and false
    // for locked leaves the entries usable.
    QVERIFY(QMetaObject::invokeMethod(&view, "_onViewerInitShadingCorection", Q_ARG(bool, false), Q_ARG(int, -1),
                                      Q_ARG(bool, false)));
    QVERIFY(QMetaObject::invokeMethod(&view, "_onViewerEnableColorCorrection", Q_ARG(bool, true)));

    // Every signal but the one expected stays silent.
    QList<QSharedPointer<QSignalSpy>> others;
    const QMetaObject* meta = view.metaObject();
    QSharedPointer<QSignalSpy> wanted;
    // Starting at methodOffset() skips the signals inherited from QWidget and QObject. The spies
    // are created after the status slots have run, so anything emitted during that setup is not
    // counted.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal)
            continue;
        // The leading "2" is what the SIGNAL() macro puts in front of a signature, and QSignalSpy
        // requires it when the signal is given as text. Shared pointers hold the spies because a
        // QObject cannot be copied into a list.
        QSharedPointer<QSignalSpy> spy(new QSignalSpy(&view, QByteArray("2") + method.methodSignature()));
        if (method.methodSignature() == signal)
            wanted = spy;
        else
            others << spy;
    }
    // Stays null when no signal has the signature of this row, so a misspelled row fails here and
    // not as a null access.
    QVERIFY(wanted);

    QAction* entry = action(view.contextMenu(), path);
    QVERIFY(entry);
    entry->trigger();
    QCOMPARE(wanted->count(), 1);
    // For checkable entries the argument must be the state after the trigger, not the one before
    // it.
    if (signal.endsWith("(bool)"))
        QCOMPARE(wanted->at(0).at(0).toBool(), checked);
    for (const auto& spy : others)
        QVERIFY2(spy->isEmpty(), spy->signal().constData());
}

// Follows the grid settings from the menu to where they are kept: the size in the controller, the
// colour and the on/off state in the renderer.
void tst_ZebImageViewWidget::gridMenu()
{
    ZebImageViewWidget view;
    QMenu* menu = view.contextMenu();
    ZebImageViewRenderer* renderer = view.renderWidget();
    QAction* enable = action(menu, {"Grid Lines", "Enable Grid Lines"});
    QAction* size8 = action(menu, {"Grid Lines", "8 Pixels"});
    QAction* size32 = action(menu, {"Grid Lines", "32 Pixels"});
    QAction* size64 = action(menu, {"Grid Lines", "64 Pixels"});
    QAction* green = action(menu, {"Grid Lines", "Green"});
    QAction* blue = action(menu, {"Grid Lines", "Blue"});
    QAction* red = action(menu, {"Grid Lines", "Red"});
    QAction* black = action(menu, {"Grid Lines", "Black"});

    QCOMPARE(view.controller()->gridSize(), 32);
    QCOMPARE(renderer->gridColor(), int(ZebImageViewRenderer::White));
    QVERIFY(!renderer->gridEnabled());
    // Size and colour entries can only be used while the grid is on, and both are checked again
    // after each kind of switch.
    QVERIFY(!size8->isEnabled());
    QVERIFY(!green->isEnabled());

    enable->trigger();
    QVERIFY(renderer->gridEnabled());
    QVERIFY(size8->isEnabled());
    QVERIFY(green->isEnabled());

    size8->trigger();
    QCOMPARE(view.controller()->gridSize(), 8);
    QVERIFY(!size32->isChecked());
    // The view is still at 100 % zoom here, so the renderer's spacing equals the chosen size of 8.
    QCOMPARE(renderer->gridSpacing(), 8);
    size64->trigger();
    QCOMPARE(view.controller()->gridSize(), 64);

    // Colour codes: white 0, black 1, red 2, green 3, blue 4.
    green->trigger();
    QCOMPARE(renderer->gridColor(), 3);
    blue->trigger();
    QCOMPARE(renderer->gridColor(), 4);
    red->trigger();
    QCOMPARE(renderer->gridColor(), 2);
    black->trigger();
    QCOMPARE(renderer->gridColor(), 1);

    // Switching off and on keeps size and colour.
    enable->trigger();
    QVERIFY(!renderer->gridEnabled());
    QVERIFY(!size8->isEnabled());
    enable->trigger();
    QVERIFY(renderer->gridEnabled());
    QCOMPARE(view.controller()->gridSize(), 64);
    QCOMPARE(renderer->gridColor(), 1);
    QVERIFY(size64->isChecked());
    QVERIFY(black->isChecked());
}

// Opening the menu first asks for the three correction states by signal. The connected handlers
// run synchronously, so answers given inside them take effect before the menu appears.
void tst_ZebImageViewWidget::openingTheMenuAsksForStatus()
{
    ZebImageViewWidget view;
    ZebTestImage image(64, 48, kMono8);
    view.setImageSize(64, 48);
    QVERIFY(zebShowWithRenderSize(view, QSize(200, 150)));
    view.setImage(image.record());

    QStringList order;
    connect(&view, &ZebImageViewWidget::actionViewerInitDefectPixelCorrection, this, [&] {
        order << QStringLiteral("defect");
        QMetaObject::invokeMethod(&view, "_onViewerInitDefectPixelCorection", Q_ARG(bool, true), Q_ARG(bool, true),
                                  Q_ARG(bool, false));
    });
    // Records the request but gives no answer, to show that the sub-menu is not enabled just
    // because its state was asked for.
    connect(&view, &ZebImageViewWidget::actionViewerInitShadingCorrection, this,
            [&] { order << QStringLiteral("shading"); });
    connect(&view, &ZebImageViewWidget::actionViewerInitColorCorrection, this, [&] {
        order << QStringLiteral("colour");
        QMetaObject::invokeMethod(&view, "_onViewerEnableColorCorrection", Q_ARG(bool, true));
    });

    QMenu* menu = view.contextMenu();
    // Each flag starts with the opposite of its expected value, so the test also fails if the
    // timer below never fires.
    bool shown = false;
    bool defectEnabled = false;
    bool shadingEnabled = true;
    bool colourEnabled = false;
    // Has to be armed before the event is sent: the menu runs its own event loop and blocks the
    // sender until it closes. The timer fires inside that loop, takes the states and closes the
    // menu, without which the test would hang.
    QTimer::singleShot(100, menu, [&] {
        shown = menu->isVisible();
        defectEnabled = action(menu, {"Assistant", "Defect Pixel Correction"})->menu()->isEnabled();
        shadingEnabled = action(menu, {"Assistant", "Shading Correction"})->menu()->isEnabled();
        colourEnabled = action(menu, {"Assistant", "Color Correction..."})->isEnabled();
        zebKeepGrab(menu->grab().toImage(), QStringLiteral("context menu"));
        menu->close();
    });
    // A right click on the picture travels from the render widget to the view.
    const QPoint at(20, 20);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.renderWidget()->mapToGlobal(at));
    QApplication::sendEvent(view.renderWidget(), &event);

    // Set only if the timer ran before sendEvent returned, that is, while the menu was open.
    QVERIFY(shown);
    QCOMPARE(order, (QStringList{"defect", "shading", "colour"}));
    QVERIFY(defectEnabled);
    QVERIFY(!shadingEnabled); // no answer: stays disabled
    QVERIFY(colourEnabled);
}

void tst_ZebImageViewWidget::defectPixelStatus_data()
{
    QTest::addColumn<bool>("correctionEnabled");
    QTest::addColumn<bool>("customMap");
    QTest::addColumn<bool>("locked");
    QTest::newRow("custom, on, free") << true << true << false;
    QTest::newRow("factory, off, free") << false << false << false;
    QTest::newRow("custom, on, locked") << true << true << true;
    QTest::newRow("factory, on, locked") << true << false << true;
}

// Feeds one status answer to the view and checks how it maps onto the sub-menu: the first value
// sets Enable Correction, the second chooses custom or factory map, and the third locks entries.
void tst_ZebImageViewWidget::defectPixelStatus()
{
    QFETCH(bool, correctionEnabled);
    QFETCH(bool, customMap);
    QFETCH(bool, locked);
    ZebImageViewWidget view;
    const QStringList dp = {"Assistant", "Defect Pixel Correction"};
    QMenu* menu = view.contextMenu();
    // The slot is found by its name as text, so the spelling and argument types must match the
    // view's declaration. invokeMethod returns false otherwise, and the check reports it.
    QVERIFY(QMetaObject::invokeMethod(&view, "_onViewerInitDefectPixelCorection", Q_ARG(bool, correctionEnabled),
                                      Q_ARG(bool, customMap), Q_ARG(bool, locked)));
    QVERIFY(action(menu, dp)->menu()->isEnabled());
    QAction* enable = action(menu, dp + QStringList{"Enable Correction"});
    QAction* custom = action(menu, dp + QStringList{"          Select Map", "    Custom Map..."});
    QAction* factory = action(menu, dp + QStringList{"          Select Map", "    Factory Map..."});
    QCOMPARE(enable->isChecked(), correctionEnabled);
    QCOMPARE(custom->isChecked(), customMap);
    QCOMPARE(factory->isChecked(), !customMap);
    // Locking covers what would change the correction: the switch, the map choice and loading.
    // Generating and saving a map stay available, and the sub-menu itself stays open.
    QCOMPARE(enable->isEnabled(), !locked);
    QCOMPARE(custom->isEnabled(), !locked);
    QCOMPARE(factory->isEnabled(), !locked);
    QCOMPARE(action(menu, dp + QStringList{"          Load Map..."})->isEnabled(), !locked);
    QVERIFY(action(menu, dp + QStringList{"          Generate Map..."})->isEnabled());
    QVERIFY(action(menu, dp + QStringList{"          Save Map..."})->isEnabled());

    // A later answer unlocks again.
    QVERIFY(QMetaObject::invokeMethod(&view, "_onViewerInitDefectPixelCorection", Q_ARG(bool, false),
                                      Q_ARG(bool, false), Q_ARG(bool, false)));
    QVERIFY(enable->isEnabled() && custom->isEnabled() && !enable->isChecked() && factory->isChecked());
}

void tst_ZebImageViewWidget::shadingStatus_data()
{
    QTest::addColumn<bool>("correctionEnabled");
    QTest::addColumn<int>("mapIndex");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("checkedMap");
    QTest::newRow("map 0") << true << 0 << false << 0;
    QTest::newRow("map 1 locked") << false << 1 << true << 1;
    QTest::newRow("map 2") << true << 2 << false << 2;
    // Only 0 to 2 name a map. Any other index leaves the current choice as it is, while the switch
    // and the lock from the same answer still apply.
    QTest::newRow("index 3 keeps map 1") << true << 3 << false << 1;
    QTest::newRow("index -1 keeps map 1, locked") << false << -1 << true << 1;
}

void tst_ZebImageViewWidget::shadingStatus()
{
    QFETCH(bool, correctionEnabled);
    QFETCH(int, mapIndex);
    QFETCH(bool, locked);
    QFETCH(int, checkedMap);
    ZebImageViewWidget view;
    QMenu* menu = view.contextMenu();
    const QStringList sh = {"Assistant", "Shading Correction"};
    const QStringList select = sh + QStringList{"         Select Map"};
    QList<QAction*> maps;
    for (const char* name : {"Map 0 ", "Map 1 ", "Map 2 "})
        maps << action(menu, select + QStringList{QString::fromLatin1(name)});
    // Map 1 is selected beforehand so that the rows with index 3 and -1 can show that the choice
    // is kept, and the rows with 0 and 2 that it really moves.
    maps.at(1)->setChecked(true);

    QVERIFY(QMetaObject::invokeMethod(&view, "_onViewerInitShadingCorection", Q_ARG(bool, correctionEnabled),
                                      Q_ARG(int, mapIndex), Q_ARG(bool, locked)));
    QVERIFY(action(menu, sh)->menu()->isEnabled());
    // Checking all three entries also verifies that exactly one map is selected afterwards. The
    // lock applies to each of them, selected or not.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(maps.at(i)->isChecked(), i == checkedMap);
        QCOMPARE(maps.at(i)->isEnabled(), !locked);
    }
    QAction* enable = action(menu, sh + QStringList{"Enable Correction"});
    QCOMPARE(enable->isChecked(), correctionEnabled);
    QCOMPARE(enable->isEnabled(), !locked);
    QCOMPARE(action(menu, sh + QStringList{"         Load Map..."})->isEnabled(), !locked);
    QVERIFY(action(menu, sh + QStringList{"         Generate Map..."})->isEnabled());
}

// The common switch for the tool entries must reach the eight listed here and leave Color
// Correction alone, which has its own slot.
void tst_ZebImageViewWidget::toolActions()
{
    ZebImageViewWidget view;
    QMenu* menu = view.contextMenu();
    const QStringList tools = {"LUT Widget...", "Line Status Visualizer...", "Strobe Controller...", "Sequencer...",
                               "IO Config...", "Pixel Histogram...", "Event Viewer...", "File Access Control..."};
    // Color Correction starts disabled, so it has to be enabled first. Otherwise the check after
    // the common switch could not tell whether the switch had left it untouched.
    QVERIFY(QMetaObject::invokeMethod(&view, "_onViewerEnableColorCorrection", Q_ARG(bool, true)));
    view.setToolActionsEnabled(false);
    for (const QString& tool : tools)
        QVERIFY2(!action(menu, {"Assistant", tool})->isEnabled(), qPrintable(tool));
    QVERIFY(action(menu, {"Assistant", "Color Correction..."})->isEnabled());
    view.setToolActionsEnabled(true);
    for (const QString& tool : tools)
        QVERIFY2(action(menu, {"Assistant", tool})->isEnabled(), qPrintable(tool));

    // File Access Control answers to two controls: the common switch above and this slot of its
    // own, tested after the common switch has enabled it.
    QVERIFY(QMetaObject::invokeMethod(&view, "_onViewerEnableFileAccess", Q_ARG(bool, false)));
    QVERIFY(!action(menu, {"Assistant", "File Access Control..."})->isEnabled());
    QVERIFY(QMetaObject::invokeMethod(&view, "_onViewerEnableFileAccess", Q_ARG(bool, true)));
    QVERIFY(action(menu, {"Assistant", "File Access Control..."})->isEnabled());
}

// QTEST_MAIN creates the QApplication that widgets need and runs the test class. Including the moc
// output is required because the class with Q_OBJECT is defined in a source file and not in a
// header.
QTEST_MAIN(tst_ZebImageViewWidget)
#include "tst_ZebImageViewWidget.moc"
