/*
 * Drives the input widgets with simulated key presses, mouse clicks and slider moves, and compares
 * the values, signals, geometry and style sheets that result. Tests that need a visible parent or
 * focus put their widgets into one window that is rebuilt for every run, while several others keep
 * the widget on the stack. The balloon tip is shared by the whole process and reached through
 * static functions, so it is cleared between runs as well. Tables of rows feed the tests for
 * clamping, rounding, placement and validation.
 */
#include "ZebBalloonTip.h"
#include "ZebDoubleSliderBox.h"
#include "ZebDoubleSpinBox.h"
#include "ZebHexIntLineEdit.h"
#include "ZebInt64Validator.h"
#include "ZebPixmapLabel.h"
#include "ZebSearchLineEdit.h"
#include "ZebSlider.h"
#include "ZebSliderBox.h"
#include "ZebSpinBox.h"
#include "ZebTestSupport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <climits>
#include <memory>

namespace {

// Looks at labels at any depth below the balloon and skips those without text, such as a label
// that shows just a pixmap. The order follows the child tree, so a caller that compares the whole
// list sorts it first.
QStringList balloonTexts(const ZebBalloonTip* tip)
{
    QStringList texts;
    const auto labels = tip->findChildren<QLabel*>();
    for (const QLabel* label : labels) {
        if (!label->text().isEmpty())
            texts << label->text();
    }
    return texts;
}

int balloonCount()
{
    // A widget closed with deleteLater stays in the top-level list until its deferred delete is
    // handled. Sending those events first keeps balloons that are already on their way out from
    // being counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int count = 0;
    const auto widgets = QApplication::topLevelWidgets();
    // The comparison gives true or false, which adds 1 for a balloon and 0 for another widget.
    // Hidden balloons count too, since the list is not limited to visible widgets.
    for (QWidget* widget : widgets)
        count += qobject_cast<ZebBalloonTip*>(widget) != nullptr;
    return count;
}

// Types into the spin box's text and finishes the entry with Return.
template <typename Box>
void typeAndReturn(Box* box, const QString& text)
{
    // Box is a template parameter, so the keyword is needed for the compiler to parse
    // findChild<QLineEdit*> as a template call. The keys go straight to this inner text field.
    QLineEdit* edit = box->template findChild<QLineEdit*>();
    // With everything selected, the first key replaces the old text. Otherwise 250 would be
    // inserted into the number already shown.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

// Qt Test calls a slot once for each row that the slot of the same name plus _data supplies. init
// and cleanup run around each of these calls, so no row inherits the window of the row before.
class tst_ZebInputWidgets : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void spinBoxClampsTypedNumbers_data();
    void spinBoxClampsTypedNumbers();
    void spinBoxBalloonPointsBelowTheBox();
    void spinBoxKeepsItsSuffix();
    void doubleSpinBoxAcceptsCommaAndClamps_data();
    void doubleSpinBoxAcceptsCommaAndClamps();
    void doubleSpinBoxIntermediateInput_data();
    void doubleSpinBoxIntermediateInput();

    void onlyOneBalloonExists();
    void anyMousePressClosesTheBalloon_data();
    void anyMousePressClosesTheBalloon();
    void balloonPlacement_data();
    void balloonPlacement();
    void longMessageWraps();

    void sliderBoxSnapsToTheStepGrid_data();
    void sliderBoxSnapsToTheStepGrid();
    void sliderBoxWithoutStepFollowsTheSlider();
    void doubleSliderBoxScale_data();
    void doubleSliderBoxScale();
    void doubleSliderBoxLinearSlider();
    void doubleSliderBoxLogarithmicSlider();
    void doubleSliderBoxLogarithmicNeedsPositiveMinimum();
    void sliderBoxFocusOut_data();
    void sliderBoxFocusOut();

    void hexLineEditValidation_data();
    void hexLineEditValidation();
    void int64Validator_data();
    void int64Validator();

    void pixmapLabelHeightForWidth();
    void searchLineEditSwitchesButtonAndFont();

private:
    // Owns the window and, through Qt's parent relation, the widgets that tests create with it as
    // parent. That is why no test deletes those widgets itself.
    std::unique_ptr<QWidget> m_window;
};

void tst_ZebInputWidgets::init()
{
    m_window.reset(new QWidget);
    m_window->setGeometry(50, 50, 400, 120);
    // The layout installs itself on the window, which then owns it. Tests call
    // m_window->layout()->addWidget and would dereference a null pointer without it.
    new QHBoxLayout(m_window.get());
}

void tst_ZebInputWidgets::cleanup()
{
    // The balloon is held by static state and not by m_window, so it is hidden separately.
    // Deferred deletes are sent last, so that what the two steps before have scheduled is gone
    // when the next run starts.
    ZebBalloonTip::hideBalloon();
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_ZebInputWidgets::spinBoxClampsTypedNumbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("balloon");
    QTest::newRow("above the maximum") << "250" << 100 << true;
    QTest::newRow("below the minimum") << "-5" << 0 << true;
    QTest::newRow("inside the range") << "50" << 50 << false;
}

void tst_ZebInputWidgets::spinBoxClampsTypedNumbers()
{
    QFETCH(QString, typed);
    QFETCH(int, value);
    QFETCH(bool, balloon);

    auto* box = new ZebSpinBox(m_window.get());
    m_window->layout()->addWidget(box);
    box->setRange(0, 100);
    // 20 is none of the expected results 100, 0 and 50, so a run in which the typed text never
    // reached the box cannot pass.
    box->setValue(20);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    typeAndReturn(box, typed);
    QCOMPARE(box->value(), value);
    QCOMPARE(ZebBalloonTip::isBalloonVisible(), balloon);
    if (balloon) {
        ZebBalloonTip* tip = ZebBalloonTip::current();
        QVERIFY(tip && tip->isVisible());
        QStringList texts = balloonTexts(tip);
        texts.sort();
        QCOMPARE(texts, (QStringList{"Invalid Value", "Minimum:0 Maximum:100"}));
    }

    // A following accepted entry shows no balloon.
    ZebBalloonTip::hideBalloon();
    typeAndReturn(box, QStringLiteral("42"));
    QCOMPARE(box->value(), 42);
    QVERIFY(!ZebBalloonTip::isBalloonVisible());
}

void tst_ZebInputWidgets::spinBoxBalloonPointsBelowTheBox()
{
    auto* box = new ZebSpinBox(m_window.get());
    m_window->layout()->addWidget(box);
    box->setRange(0, 100);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    typeAndReturn(box, QStringLiteral("999"));
    ZebBalloonTip* tip = ZebBalloonTip::current();
    QVERIFY(tip);
    // Arrow at the top left: its tip sits 18 pixels into the balloon, on the
    // box's bottom-left corner moved 5 pixels right.
    const QPoint point = box->mapToGlobal(QPoint(5, box->height()));
    // If a box 30 pixels high had its top left at global (60, 80), the point would be (65, 110)
    // and the balloon would start at (47, 110). Column 18 of the balloon is then 65, right on the
    // point.
    QCOMPARE(tip->pos(), point - QPoint(18, 0));
    QVERIFY(tip->mask().contains(QPoint(18, 1)));
    zebSaveShot(tip->grab(), QStringLiteral("zeb_balloon_spinbox.png"));
}

void tst_ZebInputWidgets::spinBoxKeepsItsSuffix()
{
    auto* box = new ZebSpinBox(m_window.get());
    m_window->layout()->addWidget(box);
    box->setRange(0, 100);
    box->setSuffix(QStringLiteral("us"));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    // typeAndReturn replaces the whole text, suffix included, so the entry brings its own us. The
    // number 250 is clamped to 100 and shown as 100us.
    typeAndReturn(box, QStringLiteral("250us"));
    QCOMPARE(box->value(), 100);
    QCOMPARE(box->text(), QStringLiteral("100us"));
    QVERIFY(ZebBalloonTip::isBalloonVisible());
}

void tst_ZebInputWidgets::doubleSpinBoxAcceptsCommaAndClamps_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("balloon");
    QTest::newRow("comma") << "1,5" << 1.5 << false;
    QTest::newRow("point") << "2.25" << 2.25 << false;
    QTest::newRow("above") << "7" << 2.5 << true;
    // The comma counts as the decimal separator: 0,1 is read as 0.1, which lies below the minimum
    // and is raised to 0.5 with a balloon.
    QTest::newRow("below with comma") << "0,1" << 0.5 << true;
}

void tst_ZebInputWidgets::doubleSpinBoxAcceptsCommaAndClamps()
{
    QFETCH(QString, typed);
    QFETCH(double, value);
    QFETCH(bool, balloon);

    auto* box = new ZebDoubleSpinBox(m_window.get());
    m_window->layout()->addWidget(box);
    box->setRange(0.5, 2.5);
    box->setValue(1.0);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    typeAndReturn(box, typed);
    QCOMPARE(box->value(), value);
    QCOMPARE(ZebBalloonTip::isBalloonVisible(), balloon);
    // The message shows the limits with a point and without padding zeros, also after an entry
    // typed with a comma.
    if (balloon)
        QVERIFY(balloonTexts(ZebBalloonTip::current()).contains(QStringLiteral("Minimum:0.5 Maximum:2.5")));
}

void tst_ZebInputWidgets::doubleSpinBoxIntermediateInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    QTest::newRow("minus") << "-" << int(QValidator::Intermediate);
    QTest::newRow("point") << "." << int(QValidator::Intermediate);
    QTest::newRow("comma") << "," << int(QValidator::Intermediate);
    // A spin box refuses keys that would make its text Invalid. Out-of-range numbers therefore
    // have to be Intermediate, or they could not be typed at all and then clamped on Return.
    QTest::newRow("far out of range") << "1234" << int(QValidator::Intermediate);
    QTest::newRow("letters") << "abc" << int(QValidator::Invalid);
}

void tst_ZebInputWidgets::doubleSpinBoxIntermediateInput()
{
    QFETCH(QString, text);
    QFETCH(int, state);
    ZebDoubleSpinBox box;
    box.setRange(0.5, 2.5);
    // validate takes the text and the cursor position by reference. The cursor is put behind the
    // last character, as it would be after typing.
    int pos = text.size();
    QCOMPARE(int(box.validate(text, pos)), state);
}

void tst_ZebInputWidgets::onlyOneBalloonExists()
{
    auto* first = new ZebSpinBox(m_window.get());
    auto* second = new ZebSpinBox(m_window.get());
    m_window->layout()->addWidget(first);
    m_window->layout()->addWidget(second);
    first->setRange(0, 10);
    second->setRange(0, 20);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    // 50 is above both maximums, 10 and 20, so each box raises a balloon of its own and the second
    // has to replace the first.
    typeAndReturn(first, QStringLiteral("50"));
    typeAndReturn(second, QStringLiteral("50"));
    // The pointer is not kept here, because the constructor makes the new balloon the current one
    // and drops the balloon before it. hideBalloon further down disposes of it like one made by
    // showBalloon.
    new ZebBalloonTip(1, QStringLiteral("Direct"), QStringLiteral("made by hand"));
    QCOMPARE(balloonCount(), 1);
    QCOMPARE(balloonTexts(ZebBalloonTip::current()).first(), QStringLiteral("Direct"));

    ZebBalloonTip::hideBalloon();
    QCOMPARE(balloonCount(), 0);
    QVERIFY(!ZebBalloonTip::isBalloonVisible());
}

void tst_ZebInputWidgets::anyMousePressClosesTheBalloon_data()
{
    QTest::addColumn<bool>("insideTheBalloon");
    QTest::newRow("elsewhere") << false;
    QTest::newRow("inside the balloon") << true;
}

void tst_ZebInputWidgets::anyMousePressClosesTheBalloon()
{
    QFETCH(bool, insideTheBalloon);
    auto* other = new QLabel(QStringLiteral("elsewhere"), m_window.get());
    m_window->layout()->addWidget(other);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    // The QPointer turns null once the balloon is deleted, so the checks after the click can tell
    // a closed balloon from a deleted one without touching freed memory.
    QPointer<ZebBalloonTip> tip = ZebBalloonTip::showBalloon(3, QStringLiteral("Invalid Value"),
                                                             QStringLiteral("Minimum:0 Maximum:1"), QPoint(100, 100));
    QVERIFY(tip && tip->isVisible());
    if (insideTheBalloon)
        QTest::mouseClick(tip.data(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    else
        QTest::mouseClick(other, Qt::LeftButton);
    // Gone for the shared reference at once, deleted at the next deferred delete.
    QVERIFY(!ZebBalloonTip::isBalloonVisible());
    // The cast gives both arguments the same type, which the QCOMPARE template needs.
    QCOMPARE(ZebBalloonTip::current(), static_cast<ZebBalloonTip*>(nullptr));
    // Hiding again when no balloon is current must do no harm. The deletion that the click
    // scheduled is then carried out by the next line.
    ZebBalloonTip::hideBalloon();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(tip.isNull());
}

void tst_ZebInputWidgets::balloonPlacement_data()
{
    // The points are derived from the real screen, and QRect::right() is left + width - 1. A
    // 1920x1080 screen at the origin gives right 1919 and bottom 1079, so the edge rows use x 1909
    // and y 1069, which leaves too little room beyond the point.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("arrowAtTop");
    QTest::addColumn<bool>("arrowAtLeft");
    QTest::newRow("top left") << QPoint(100, 100) << true << true;
    QTest::newRow("right edge") << QPoint(screen.right() - 10, 100) << true << false;
    QTest::newRow("bottom edge") << QPoint(100, screen.bottom() - 10) << false << true;
    QTest::newRow("bottom right corner") << QPoint(screen.right() - 10, screen.bottom() - 10) << false << false;
}

void tst_ZebInputWidgets::balloonPlacement()
{
    QFETCH(QPoint, point);
    QFETCH(bool, arrowAtTop);
    QFETCH(bool, arrowAtLeft);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();

    ZebBalloonTip* tip = ZebBalloonTip::showBalloon(3, QStringLiteral("Invalid Value"),
                                                    QStringLiteral("Minimum:0 Maximum:100"), point);
    // Placement by the window position and the balloon's own size (a
    // platform window frame would only add to the outside).
    const QRect geometry(tip->pos(), tip->size());
    QVERIFY(screen.contains(geometry));
    // On a screen 1920 pixels wide, the right edge row has x 1909. The expected end is the smaller
    // of 1909 + 18 = 1927 and 1919 - 2 = 1917, so the balloon is pushed left to 1917. For the left
    // arrow, x 100 gives a left side of 82.
    if (arrowAtLeft) {
        QCOMPARE(geometry.left(), point.x() - 18);
    } else {
        // The arrow's side ends 18 pixels right of the point, at most 2 pixels inside the screen.
        QCOMPARE(geometry.left() + geometry.width(), qMin(point.x() + 18, screen.right() - 2));
    }
    if (arrowAtTop) {
        QCOMPARE(geometry.top(), point.y());
    } else {
        // Above the point: the arrow's tip ends on the pixel row above it.
        QCOMPARE(geometry.top() + geometry.height(), point.y());
    }
    // The right-hand column mirrors column 18: a width of 200 gives 181, with 18 columns to its
    // right. The row lies one pixel in from the outer edge, close to the arrow's tip.
    const QPoint arrowTip(arrowAtLeft ? 18 : geometry.width() - 1 - 18, arrowAtTop ? 1 : geometry.height() - 2);
    QVERIFY2(tip->mask().contains(arrowTip), "the arrow is drawn");
    // A point on the same row but near the corner must lie outside the mask. Together with the
    // check before, this shows that the row belongs to the arrow and not to the balloon's body.
    QVERIFY(!tip->mask().contains(QPoint(arrowAtLeft ? 2 : geometry.width() - 3, arrowAtTop ? 1 : geometry.height() - 2)));
    // Spaces in the row name become underscores, so "top left" is saved as
    // zeb_balloon_top_left.png and each row keeps its own picture.
    zebSaveShot(tip->grab(), QStringLiteral("zeb_balloon_%1.png").arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_')));
}

void tst_ZebInputWidgets::longMessageWraps()
{
    const int limit = QGuiApplication::primaryScreen()->availableGeometry().width() / 3;
    // Swapping the character at index 50 gives 50 x, a space and 349 x. The space offers word wrap
    // a place to break. Nothing is called between construction and measuring, so the constructor
    // alone must settle the label's width.
    ZebBalloonTip tip(2, QStringLiteral("Title"), QString(400, QLatin1Char('x')).replace(50, 1, QStringLiteral(" ")));
    QLabel* message = nullptr;
    const auto labels = tip.findChildren<QLabel*>();
    for (QLabel* label : labels) {
        if (label->text().startsWith(QLatin1String("xxx")))
            message = label;
    }
    QVERIFY(message);
    QVERIFY(message->wordWrap());
    QCOMPARE(message->width(), limit);
}

void tst_ZebInputWidgets::sliderBoxSnapsToTheStepGrid_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("value");
    QTest::newRow("10 rounds down to 8") << 10 << 8;
    QTest::newRow("11 rounds up to 13") << 11 << 13;
    QTest::newRow("5 rounds down to 3") << 5 << 3;
    QTest::newRow("half a step rounds up") << 6 << 8;
}

void tst_ZebInputWidgets::sliderBoxSnapsToTheStepGrid()
{
    QFETCH(int, position);
    QFETCH(int, value);
    ZebSliderBox box;
    box.setRange(3, 100);
    box.setSingleStep(5);
    // 53 is on the grid (3 + 10 * 5) and differs from every expected value, so one slider move has
    // to give exactly one valueChanged.
    box.setValue(53);
    QSignalSpy spy(&box, &ZebSliderBox::valueChanged);
    box.slider()->setValue(position);
    QCOMPARE(box.value(), value);
    QCOMPARE(box.slider()->value(), value);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toInt(), value);

    // A position that snaps to the value shown puts the slider back on it.
    box.slider()->setValue(value + 1);
    // With 8 shown, the slider was moved to 9, which is 1.2 steps and snaps back to 8. The value
    // did not change, so the signal count stays at 1.
    QCOMPARE(box.value(), value);
    QCOMPARE(box.slider()->value(), value);
    QCOMPARE(spy.count(), 1);
}

// Steps of 0 and 1 leave nothing to snap to. The full int range also catches careless arithmetic:
// INT_MAX - 1 minus INT_MIN does not fit an int, and a step of 0 cannot be a divisor.
void tst_ZebInputWidgets::sliderBoxWithoutStepFollowsTheSlider()
{
    ZebSliderBox box;
    box.setRange(INT_MIN, INT_MAX);
    box.setSingleStep(0);
    box.slider()->setValue(INT_MAX - 1);
    QCOMPARE(box.value(), INT_MAX - 1);
    box.setSingleStep(1);
    box.slider()->setValue(INT_MIN + 7);
    QCOMPARE(box.value(), INT_MIN + 7);
}

void tst_ZebInputWidgets::doubleSliderBoxScale_data()
{
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("spinStep");
    QTest::newRow("0 becomes 0.01") << 0.0 << 100.0 << 0.01;
    QTest::newRow("single-precision 0.01") << double(0.01f) << 100.0 << double(0.01f);
    QTest::newRow("0.1") << 0.1 << 10.0 << 0.1;
    QTest::newRow("1") << 1.0 << 1.0 << 1.0;
    QTest::newRow("10 keeps a scale of 1") << 10.0 << 1.0 << 10.0;
}

void tst_ZebInputWidgets::doubleSliderBoxScale()
{
    QFETCH(double, step);
    QFETCH(double, scale);
    QFETCH(double, spinStep);
    ZebDoubleSliderBox box;
    box.setSingleStep(step);
    QCOMPARE(box.scale(), scale);
    QCOMPARE(box.spinBox()->singleStep(), spinStep);
    QCOMPARE(box.slider()->singleStep(), 1);
}

void tst_ZebInputWidgets::doubleSliderBoxLinearSlider()
{
    ZebDoubleSliderBox box;
    box.setSingleStep(0.01);
    // With 0 and 0 as the last two arguments the slider runs linearly. At 100 positions per unit
    // the maximum 10 becomes 1000, position 437 means 4.37, and 2.5 is shown at 250.
    box.setRange(0, 10, 0, 0);
    QCOMPARE(box.slider()->minimum(), 0);
    QCOMPARE(box.slider()->maximum(), 1000);
    QSignalSpy spy(&box, &ZebDoubleSliderBox::valueChanged);
    box.slider()->setValue(437);
    QCOMPARE(box.value(), 4.37);
    QCOMPARE(spy.count(), 1);
    box.setValue(2.5);
    QCOMPARE(box.slider()->value(), 250);
}

void tst_ZebInputWidgets::doubleSliderBoxLogarithmicSlider()
{
    ZebDoubleSliderBox box;
    box.setDecimals(0);
    box.setSingleStep(1);
    // The range from 10 to 1000000 spans five powers of ten over 99 positions, so position p means
    // 10 * 10^(5 * p / 99). The value 1000 is two powers above the minimum: 2 / 5 * 99 = 39.6,
    // shown at 40.
    box.setRange(10, 1000000, 0, 99);
    QCOMPARE(box.slider()->minimum(), 0);
    QCOMPARE(box.slider()->maximum(), 99);

    box.slider()->setValue(99);
    QCOMPARE(box.value(), 1000000.0);
    box.slider()->setValue(0);
    QCOMPARE(box.value(), 10.0);
    box.setValue(1000);
    QCOMPARE(box.slider()->value(), 40);
    box.slider()->setValue(50);
    // 5 * 50 / 99 is about 2.525, which gives about 3351.6 and, with 0 decimals, 3352. The slider
    // must still stand at 50 afterwards, so the rounded value may not push it to another position.
    QCOMPARE(box.value(), double(qRound(10.0 * std::pow(10.0, 5.0 * 50 / 99))));
    QCOMPARE(box.slider()->value(), 50);
}

void tst_ZebInputWidgets::doubleSliderBoxLogarithmicNeedsPositiveMinimum()
{
    ZebDoubleSliderBox box;
    box.setSingleStep(1);
    box.setRange(0, 1000, 0, 99);
    // No logarithm of 0: the slider runs linearly and the pair stays in step.
    QCOMPARE(box.slider()->maximum(), 1000);
    box.setValue(500);
    QCOMPARE(box.slider()->value(), 500);
    box.slider()->setValue(0);
    QCOMPARE(box.value(), 0.0);
}

void tst_ZebInputWidgets::sliderBoxFocusOut_data()
{
    QTest::addColumn<bool>("pressReturn");
    QTest::addColumn<int>("focusOuts");
    QTest::newRow("plain focus change") << false << 1;
    QTest::newRow("after Return") << true << 0;
}

void tst_ZebInputWidgets::sliderBoxFocusOut()
{
    QFETCH(bool, pressReturn);
    QFETCH(int, focusOuts);
    auto* box = new ZebDoubleSliderBox(m_window.get());
    auto* other = new QLineEdit(m_window.get());
    m_window->layout()->addWidget(box);
    m_window->layout()->addWidget(other);
    box->setRange(0, 100, 0, 0);
    m_window->show();
    // Widgets receive keyboard focus only in the active window. Without this wait, hasFocus would
    // be false and no focus change would be reported.
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

    QSignalSpy spy(box, &ZebDoubleSliderBox::focusOut);
    box->setFocus();
    QVERIFY(box->spinBox()->hasFocus());
    box->slider()->setFocus();
    QCOMPARE(spy.count(), 0); // focus moved inside the box
    // Return, here sent to the slider, makes the next loss of focus go unreported. The spy
    // therefore ends at 0 with the key press and at 1 without it.
    if (pressReturn)
        QTest::keyClick(box->slider(), Qt::Key_Return);
    other->setFocus();
    QCOMPARE(spy.count(), focusOuts);
}

// The two flags are independent. 0x123456789 counts as hex but has one digit too many, and 0X1F
// counts as hex although the capital X is not acceptable. 1F has no prefix and fails both.
void tst_ZebInputWidgets::hexLineEditValidation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("acceptable");
    QTest::addColumn<bool>("hex");
    QTest::newRow("0x1F") << "0x1F" << true << true;
    QTest::newRow("0x1f") << "0x1f" << true << true;
    QTest::newRow("123") << "123" << true << false;
    QTest::newRow("eight digits") << "0xFFFFFFFF" << true << true;
    QTest::newRow("nine digits") << "0x123456789" << false << true;
    QTest::newRow("1F") << "1F" << false << false;
    QTest::newRow("-5") << "-5" << false << false;
    QTest::newRow("0X1F") << "0X1F" << false << true;
}

void tst_ZebInputWidgets::hexLineEditValidation()
{
    QFETCH(QString, text);
    QFETCH(bool, acceptable);
    QFETCH(bool, hex);
    ZebHexIntLineEdit edit;
    // setText stores the text without consulting the validator, unlike typing, so rejected texts
    // can be examined as well.
    edit.setText(text);
    QCOMPARE(edit.hasAcceptableInput(), acceptable);
    QCOMPARE(edit.isHex(), hex);
}

void tst_ZebInputWidgets::int64Validator_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("fixed");
    QTest::newRow("inside") << "4294967296" << int(QValidator::Acceptable) << "4294967296";
    QTest::newRow("the maximum") << "9223372036854775807" << int(QValidator::Acceptable) << "9223372036854775807";
    // The range starts at 0, so -1 may stand while editing and is repaired to 0. The 20-digit
    // number in the next row does not fit 64 bits and is repaired to the maximum. Letters and
    // empty text are left as they are.
    QTest::newRow("below") << "-1" << int(QValidator::Intermediate) << "0";
    QTest::newRow("beyond 64 bits") << "99999999999999999999" << int(QValidator::Intermediate)
                                    << "9223372036854775807";
    QTest::newRow("letters") << "12a" << int(QValidator::Invalid) << "12a";
    QTest::newRow("empty") << "" << int(QValidator::Intermediate) << "";
}

void tst_ZebInputWidgets::int64Validator()
{
    QFETCH(QString, text);
    QFETCH(int, state);
    QFETCH(QString, fixed);
    ZebInt64Validator validator(0, LLONG_MAX);
    int pos = 0;
    QString copy = text;
    // validate can change its arguments, so it works on a copy and fixup gets the text as the row
    // gave it.
    QCOMPARE(int(validator.validate(copy, pos)), state);
    validator.fixup(text);
    QCOMPARE(text, fixed);
}

void tst_ZebInputWidgets::pixmapLabelHeightForWidth()
{
    ZebPixmapLabel label;
    QLabel plain;
    // Without an image the label has to answer as a plain QLabel does.
    QCOMPARE(label.heightForWidth(300), plain.heightForWidth(300));
    QImage image(1000, 500, QImage::Format_RGB32);
    image.fill(Qt::red);
    label.setImage(image);
    // The height keeps the image's proportions: 300 * 500 / 1000 = 150.
    QCOMPARE(label.heightForWidth(300), 150);
    label.resize(200, 100);
    label.show();
    // The shown pixmap is counted in device pixels: at a ratio of 2, the 200x100 label holds
    // 400x200. The stored image keeps its full 1000x500, separate from the scaled copy.
    QCOMPARE(label.pixmap(Qt::ReturnByValue).size(), QSize(200, 100) * label.devicePixelRatioF());
    QCOMPARE(label.image().size(), QSize(1000, 500));
}

void tst_ZebInputWidgets::searchLineEditSwitchesButtonAndFont()
{
    ZebSearchLineEdit edit;
    edit.resize(200, 24);
    edit.show();
    // The style sheets serve as the visible state: italic text with the search picture while
    // empty, upright text with the clear picture otherwise.
    QVERIFY(edit.styleSheet().contains(QLatin1String("font-style: italic;")));
    QVERIFY(edit.button()->styleSheet().contains(QLatin1String("search_line_edit_search.png")));
    QCOMPARE(edit.placeholderText(), QStringLiteral("Search"));

    // The search button does nothing while the text is empty.
    QTest::keyClicks(&edit, QStringLiteral("Gain"));
    QVERIFY(!edit.styleSheet().contains(QLatin1String("italic")));
    QVERIFY(edit.button()->styleSheet().contains(QLatin1String("search_line_edit_clear.png")));
    QVERIFY(edit.button()->styleSheet().contains(QLatin1String("QToolButton:hover")));

    QTest::mouseClick(edit.button(), Qt::LeftButton);
    QCOMPARE(edit.text(), QString());
    QVERIFY(edit.styleSheet().contains(QLatin1String("font-style: italic;")));
    QVERIFY(edit.button()->styleSheet().contains(QLatin1String("search_line_edit_search.png")));
    // The first click cleared the text and brought the search picture back. This one hits the same
    // button in its other role and must leave the text empty.
    QTest::mouseClick(edit.button(), Qt::LeftButton);
    QCOMPARE(edit.text(), QString());
}

QTEST_MAIN(tst_ZebInputWidgets)
#include "tst_ZebInputWidgets.moc"
