/*
 * Checks the numbers the view controller works out, with bare widgets in place of a whole view. An
 * image size, a zoom and a record go in; scroll bar ranges, the renderer's rectangles, the label
 * and the cursorPosChange signal are read back. QtTest calls init() before and cleanup() after
 * each data row, so no row sees the state of another. A slot ending in _data fills the table from
 * which the test of the same name fetches its row.
 */
#include "ZebImageViewController.h"
#include "ZebImageViewRendererQt.h"
#include "ZebTestImage.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Geometry of the image view: scroll bars, visible part, pixel under the mouse.
class tst_ZebImageViewController : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void viewRects_data();
    void viewRects();
    void cursorPosition_data();
    void cursorPosition();
    void leavingReportsOutside();
    void gridSpacingFollowsZoom_data();
    void gridSpacingFollowsZoom();
    void imageSizeResetsView();
    void emptyImageShowsUnsupportedFormat();
    void zeroImageSizeShowsLabelOnly();

private:
    void moveMouse(const QPoint& p);

    // These widgets have no parent and belong to the fixture; the controller is given plain
    // pointers to them.
    std::unique_ptr<QScrollBar> m_vertical;
    std::unique_ptr<QScrollBar> m_horizontal;
    std::unique_ptr<QLabel> m_label;
    std::unique_ptr<ZebImageViewRendererQt> m_renderer;
    std::unique_ptr<ZebImageViewController> m_controller;
};

void tst_ZebImageViewController::init()
{
    m_vertical.reset(new QScrollBar(Qt::Vertical));
    m_horizontal.reset(new QScrollBar(Qt::Horizontal));
    m_label.reset(new QLabel(QStringLiteral("Streaming not available")));
    m_renderer.reset(new ZebImageViewRendererQt);
    // The cursor tests keep this size, and their scroll values depend on it: 2000 x 1000 at zoom 2
    // leaves a range of 3200 x 1400 to scroll.
    m_renderer->resize(800, 600);
    m_controller.reset(
        new ZebImageViewController(m_vertical.get(), m_horizontal.get(), m_renderer.get(), m_label.get()));
}

void tst_ZebImageViewController::cleanup()
{
    // The controller goes first because it was built on pointers to the other four; the rest
    // follow in reverse order of creation.
    m_controller.reset();
    m_renderer.reset();
    m_label.reset();
    m_horizontal.reset();
    m_vertical.reset();
}

void tst_ZebImageViewController::moveMouse(const QPoint& p)
{
    // No button is held, so QApplication delivers the move only to a widget with mouse tracking
    // switched on. sendEvent() returns after the event is handled, so a spy can be read straight
    // away.
    QMouseEvent move(QEvent::MouseMove, p, m_renderer->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_renderer.get(), &move);
}

void tst_ZebImageViewController::viewRects_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QSize>("view");
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<QSize>("maxima");
    QTest::addColumn<QSize>("pageSteps");
    QTest::addColumn<QRect>("source");
    QTest::addColumn<QRect>("destination");

    // Page steps keep their last value (the default 10) while the image fits.
    QTest::newRow("640x480 fits 800x600") << QSize(640, 480) << 1.0 << QSize(800, 600) << QPoint(0, 0)
                                          << QSize(0, 0) << QSize(10, 10) << QRect(0, 0, 640, 480)
                                          << QRect(0, 0, 640, 480);
    // The zoomed image is 4000 x 2000, and less the view that leaves 3200 x 1400 to scroll. The
    // source is scroll and view divided by the zoom: 1000 / 2 = 500, 100 / 2 = 50, 800 / 2 = 400,
    // 600 / 2 = 300.
    QTest::newRow("2000x1000 at 2.0 scrolled") << QSize(2000, 1000) << 2.0 << QSize(800, 600) << QPoint(1000, 100)
                                               << QSize(3200, 1400) << QSize(800, 600) << QRect(500, 50, 400, 300)
                                               << QRect(0, 0, 800, 600);
    // 800 / 1.125 = 711.1 and 600 / 1.125 = 533.3 are rounded up to 712 x 534, so the partly
    // visible last column and row belong to the source.
    QTest::newRow("2000x1000 at 1.125") << QSize(2000, 1000) << 1.125 << QSize(800, 600) << QPoint(0, 0)
                                        << QSize(1450, 525) << QSize(800, 600) << QRect(0, 0, 712, 534)
                                        << QRect(0, 0, 800, 600);
    // 2448 * 0.4875 = 1193.4 and 2048 * 0.4875 = 998.4 give 1193 x 998, which fits, so both bars
    // have nothing to scroll.
    QTest::newRow("2448x2048 fitted in 1600x1000") << QSize(2448, 2048) << 0.4875 << QSize(1600, 1000)
                                                  << QPoint(0, 0) << QSize(0, 0) << QSize(10, 10)
                                                  << QRect(0, 0, 2448, 2048) << QRect(0, 0, 1193, 998);
    QTest::newRow("scroll clamps to the maximum") << QSize(1000, 700) << 1.0 << QSize(800, 600)
                                                  << QPoint(5000, 5000) << QSize(200, 100) << QSize(800, 600)
                                                  << QRect(200, 100, 800, 600) << QRect(0, 0, 800, 600);
}

void tst_ZebImageViewController::viewRects()
{
    QFETCH(QSize, image);
    QFETCH(double, zoom);
    QFETCH(QSize, view);
    QFETCH(QPoint, scroll);
    QFETCH(QSize, maxima);
    QFETCH(QSize, pageSteps);
    QFETCH(QRect, source);
    QFETCH(QRect, destination);

    m_renderer->resize(view);
    ZebTestImage pixels(image.width(), image.height(), kMono8);
    m_controller->setImageSize(image.width(), image.height(), zoom);
    m_controller->setImage(pixels.record());
    // Scrolling comes last: a scroll bar clamps setValue() to its present range, which has to
    // reflect the image size and zoom by then.
    m_horizontal->setValue(scroll.x());
    m_vertical->setValue(scroll.y());

    QCOMPARE(m_horizontal->minimum(), 0);
    QCOMPARE(m_vertical->minimum(), 0);
    QCOMPARE(QSize(m_horizontal->maximum(), m_vertical->maximum()), maxima);
    QCOMPARE(QSize(m_horizontal->pageStep(), m_vertical->pageStep()), pageSteps);
    QCOMPARE(m_renderer->sourceRect(), source);
    QCOMPARE(m_renderer->destinationRect(), destination);
    // record() gives the same address on each call, so equal pointers show that the renderer was
    // handed this image's own memory.
    QCOMPARE(m_renderer->image().data, pixels.record().data);
}

void tst_ZebImageViewController::cursorPosition_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<QPoint>("mouse");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<int>("cursorShape");

    // The pixel is (scroll + mouse) / zoom: (1000 + 10) / 2 = 505 and (100 + 20) / 2 = 60.
    QTest::newRow("zoom 2 scrolled") << 2.0 << QPoint(1000, 100) << QPoint(10, 20) << QPoint(505, 60)
                                     << int(Qt::CrossCursor);
    QTest::newRow("zoom 1 origin") << 1.0 << QPoint(0, 0) << QPoint(0, 0) << QPoint(0, 0) << int(Qt::CrossCursor);
    QTest::newRow("zoom 0.5") << 0.5 << QPoint(0, 0) << QPoint(301, 99) << QPoint(602, 198) << int(Qt::CrossCursor);
    // The image is 2000 * 0.25 = 500 widget pixels wide. Mouse x 500 still counts as inside and
    // reports 2000, one more than the last column, so receivers of the signal have to expect the
    // width itself.
    QTest::newRow("right edge gives width") << 0.25 << QPoint(0, 0) << QPoint(500, 10) << QPoint(2000, 40)
                                            << int(Qt::CrossCursor);
    // 501 / 0.25 = 2004 exceeds the width of 2000, so the position becomes (-1, -1) and the cross
    // turns back into an arrow.
    QTest::newRow("beyond the image") << 0.25 << QPoint(0, 0) << QPoint(501, 10) << QPoint(-1, -1)
                                      << int(Qt::ArrowCursor);
    QTest::newRow("below the image") << 0.25 << QPoint(0, 0) << QPoint(10, 251) << QPoint(-1, -1)
                                     << int(Qt::ArrowCursor);
}

void tst_ZebImageViewController::cursorPosition()
{
    QFETCH(double, zoom);
    QFETCH(QPoint, scroll);
    QFETCH(QPoint, mouse);
    QFETCH(QPoint, pixel);
    QFETCH(int, cursorShape);

    ZebTestImage pixels(2000, 1000, kMono8);
    m_controller->setImageSize(2000, 1000, zoom);
    m_controller->setImage(pixels.record());
    m_horizontal->setValue(scroll.x());
    m_vertical->setValue(scroll.y());

    // The spy is created after the set-up, so that its count covers the mouse move alone.
    QSignalSpy spy(m_controller.get(), &ZebImageViewController::cursorPosChange);
    moveMouse(mouse);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toPoint(), pixel);
    QCOMPARE(int(m_renderer->cursor().shape()), cursorShape);
}

void tst_ZebImageViewController::leavingReportsOutside()
{
    ZebTestImage pixels(640, 480, kMono8);
    m_controller->setImageSize(640, 480, 1.0);
    m_controller->setImage(pixels.record());
    QSignalSpy spy(m_controller.get(), &ZebImageViewController::cursorPosChange);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_renderer.get(), &leave);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toPoint(), QPoint(-1, -1));
}

void tst_ZebImageViewController::gridSpacingFollowsZoom_data()
{
    QTest::addColumn<int>("gridSize");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("spacing");
    QTest::newRow("8 at 0.0125 gives no grid") << 8 << 0.0125 << 0;
    QTest::newRow("32 at 2") << 32 << 2.0 << 64;
    // 64 * 0.4875 = 31.2 is cut to 31; in the first row 8 * 0.0125 = 0.1 is cut to 0, which means
    // no grid.
    QTest::newRow("64 at 0.4875") << 64 << 0.4875 << 31;
    QTest::newRow("16 at 100") << 16 << 100.0 << 1600;
}

void tst_ZebImageViewController::gridSpacingFollowsZoom()
{
    QFETCH(int, gridSize);
    QFETCH(double, zoom);
    QFETCH(int, spacing);
    m_controller->setGridSize(gridSize);
    m_controller->setZoomFactor(zoom);
    QCOMPARE(m_renderer->gridSpacing(), spacing);
    // The other order gives the same spacing.
    m_controller->setGridSize(1);
    // Size 1 gave another spacing in between, 2 in the row with zoom 2, so the expected value must
    // be worked out anew and cannot be left over from the first check.
    m_controller->setGridSize(gridSize);
    QCOMPARE(m_renderer->gridSpacing(), spacing);
}

void tst_ZebImageViewController::imageSizeResetsView()
{
    ZebTestImage pixels(640, 480, kMono8);
    m_controller->setImageSize(640, 480, 1.0);
    m_controller->setImage(pixels.record());
    QVERIFY(m_renderer->image().data);

    // Odd sizes at 0.5 tell two roundings apart: 500.5 x 166.5 becomes 501 x 167 in
    // imageSize(true) but 500 x 166 in the destination rectangle.
    m_controller->setImageSize(1001, 333, 0.5);
    QCOMPARE(m_controller->imageSize(false), QSize(1001, 333));
    QCOMPARE(m_controller->imageSize(true), QSize(501, 167));
    QCOMPARE(m_renderer->sourceRect(), QRect(0, 0, 0, 0));
    QCOMPARE(m_renderer->destinationRect(), QRect(0, 0, 500, 166));
    // A new size drops the old record, so the renderer no longer points at memory whose width and
    // height may not match.
    QVERIFY(!m_renderer->image().data);
    // A new widget counts as hidden until it is shown explicitly, so this fails if nobody shows
    // the renderer.
    QVERIFY(!m_renderer->isHidden());
    QVERIFY(m_label->isHidden());
}

void tst_ZebImageViewController::emptyImageShowsUnsupportedFormat()
{
    ZebTestImage pixels(640, 480, kMono8);
    m_controller->setImageSize(640, 480, 1.0);
    m_controller->setImage(pixels.record());

    ZK_BUFFER_INFO empty;
    std::memset(&empty, 0, sizeof empty);
    m_controller->setImage(empty);
    QVERIFY(m_renderer->isHidden());
    QVERIFY(!m_label->isHidden());
    QCOMPARE(m_label->text(), QStringLiteral("PIXEL FORMAT NOT SUPPORTED"));

    // While the label shows, nothing changes, and a good image does not bring the picture back.
    m_label->setText(QStringLiteral("other"));
    m_controller->setImage(empty);
    QCOMPARE(m_label->text(), QStringLiteral("other"));
    m_controller->setImage(pixels.record());
    QVERIFY(m_renderer->isHidden());

    // Setting the image size brings the picture back, even when size and zoom are the same as
    // before.
    m_controller->setImageSize(640, 480, 1.0);
    QVERIFY(!m_renderer->isHidden());
    QVERIFY(m_label->isHidden());
}

void tst_ZebImageViewController::zeroImageSizeShowsLabelOnly()
{
    m_controller->setImageSize(640, 480, 2.0);
    // One zero side is enough to refuse the size. The call then leaves the old size and zoom in
    // place, so the 1.0 given here is not taken over.
    m_controller->setImageSize(0, 480, 1.0);
    QVERIFY(m_renderer->isHidden());
    QVERIFY(!m_label->isHidden());
    // The text is still the one from init(), which tells this case from an unsupported pixel
    // format.
    QCOMPARE(m_label->text(), QStringLiteral("Streaming not available"));
    QCOMPARE(m_controller->imageSize(false), QSize(640, 480));
    QCOMPARE(m_controller->zoomFactor(), 2.0);
}

// Creates the QApplication that widgets need. The moc file is included after it because the
// Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(tst_ZebImageViewController)
#include "tst_ZebImageViewController.moc"
