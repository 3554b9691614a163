/*
 * Paints views and bare renderers into images and compares the pixels with colours computed from
 * the test image's formulas. A typical test sets the image size, brings the render widget to an
 * exact size, hands over the record, then zooms, scrolls and grabs. reference() states which image
 * pixel a widget pixel must show, and compareWithReference() applies it to whole regions. The
 * pixels are shared rather than copied, so a test image has to stay alive while its view paints.
 * Zooming moves the real mouse pointer and one test reads the screen, so a working desktop session
 * is needed.
 */
#include "ZebImageViewController.h"
#include "ZebImageViewRendererQt.h"
#include "ZebImageViewWidget.h"
#include "ZebTestImage.h"
#include "ZebViewTestSupport.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>

#include <cmath>

// What the Qt renderer puts on screen: grabs of a shown view compared pixel
// by pixel with the image it was handed.
class tst_ZebImageViewRenderer : public QObject
{
    Q_OBJECT

private slots:
    void wrapSharesTheDisplayMemory_data();
    void wrapSharesTheDisplayMemory();
    void grabMatchesImage_data();
    void grabMatchesImage();
    void drawsFromTheBufferAtPaintTime();
    void noImagePaintsBlack();
    void gridLines_data();
    void gridLines();
    void gridStaysWithTheWidgetWhenScrolling();
    void gridAppearsFromItsZoomLevel_data();
    void gridAppearsFromItsZoomLevel();
    void formatChangeOfTheSameSize();
    void samplingMatchesTheReference_data();
    void samplingMatchesTheReference();
    void largeViewSampledInBands_data();
    void largeViewSampledInBands();
    void windowMatchesTheGrab_data();
    void windowMatchesTheGrab();
    void recordShorterThanItsImagePaintsBlack_data();
    void recordShorterThanItsImagePaintsBlack();

private:
    static QScrollBar* scrollBar(ZebImageViewWidget& view, Qt::Orientation orientation);
    static void zoomTo(ZebImageViewWidget& view, double percent);
    static QColor reference(const ZebTestImage& image, const QRect& source, const QSize& destination, int x,
                            int y);
    static QString compareWithReference(const QImage& shot, const QPoint& at, const QRegion& region,
                                        const ZebTestImage& image, const QRect& source, const QSize& destination);
};

// Searches the view's children at all depths and returns the first bar with this orientation, or
// null when there is none.
QScrollBar* tst_ZebImageViewRenderer::scrollBar(ZebImageViewWidget& view, Qt::Orientation orientation)
{
    const auto bars = view.findChildren<QScrollBar*>();
    for (QScrollBar* bar : bars) {
        if (bar->orientation() == orientation)
            return bar;
    }
    return nullptr;
}

// Steps with Ctrl+plus / Ctrl+minus, the mouse on the render widget's top-left
// corner so that the image keeps its top-left corner in place.
void tst_ZebImageViewRenderer::zoomTo(ZebImageViewWidget& view, double percent)
{
    QCursor::setPos(view.renderWidget()->mapToGlobal(QPoint(0, 0)));
    // Climbs to the first level at or above the target; the second loop comes down if the view
    // started, or landed, higher. A percentage that is not a zoom level ends on the level below
    // it, so callers compare zoomPercentage() afterwards. The limit of 1000 ends the loop when key
    // presses have no effect.
    for (int i = 0; i < 1000 && view.zoomPercentage() < percent; ++i)
        QTest::keyClick(&view, Qt::Key_Plus, Qt::ControlModifier);
    for (int i = 0; i < 1000 && view.zoomPercentage() > percent; ++i)
        QTest::keyClick(&view, Qt::Key_Minus, Qt::ControlModifier);
}

// Nearest pixel: widget pixel (x, y) of the destination shows the image pixel
// under its centre, black outside the image; beyond the destination, grey.
QColor tst_ZebImageViewRenderer::reference(const ZebTestImage& image, const QRect& source, const QSize& destination,
                                           int x, int y)
{
    // Grey is decided before black, so it wins beyond the destination wherever the source lies.
    // With an empty destination this returns for x and y from 0 upwards, before the divisions
    // below could divide by zero.
    if (x >= destination.width() || y >= destination.height())
        return QColor(128, 128, 128);
    // The 0.5 takes the centre of the widget pixel: with 600 image columns on 293, x = 1 gives 1.5
    // * 600 / 293 = 3.07, so column 3. floor() matters left of the image, where -0.5 must become
    // -1 and not column 0.
    const int ix = int(std::floor(source.x() + (x + 0.5) * source.width() / destination.width()));
    const int iy = int(std::floor(source.y() + (y + 0.5) * source.height() / destination.height()));
    // Inside the destination but off the image: this happens when the source rectangle reaches
    // over an edge of the image.
    if (ix < 0 || iy < 0 || ix >= image.width() || iy >= image.height())
        return QColor(Qt::black);
    return image.color(ix, iy);
}

// Compares the widget pixels of region, found at shot pixel at + (x, y), with
// the reference; empty when all match.
QString tst_ZebImageViewRenderer::compareWithReference(const QImage& shot, const QPoint& at, const QRegion& region,
                                                       const ZebTestImage& image, const QRect& source,
                                                       const QSize& destination)
{
    int mismatches = 0;
    QString first;
    // The rectangles of a QRegion do not overlap, so a wrong pixel is counted once.
    for (const QRect& rect : region) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QColor seen = shot.pixelColor(at + QPoint(x, y));
                const QColor wanted = reference(image, source, destination, x, y);
                // The counter goes up for wrong pixels only, since && skips it for matching ones,
                // and the text is built just for the first.
                if (seen != wanted && mismatches++ == 0)
                    first = QStringLiteral("(%1, %2) shows %3, wanted %4")
                                .arg(x)
                                .arg(y)
                                .arg(seen.name(), wanted.name());
            }
        }
    }
    if (mismatches == 0)
        return QString();
    return QStringLiteral("%1 pixels wrong, first %2").arg(mismatches).arg(first);
}

void tst_ZebImageViewRenderer::wrapSharesTheDisplayMemory_data()
{
    QTest::addColumn<quint64>("pixelType");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("bytesPerLine");
    // A width of 37 is no multiple of 4 on purpose. QImage assumes lines padded to 4 bytes, here
    // 40, unless it is told the line length, while the display memory has no padding.
    QTest::newRow("Mono8") << kMono8 << int(QImage::Format_Grayscale8) << 37;
    // Packed 12-bit data is already converted to 8-bit grey in the display memory, so it is
    // wrapped just like Mono8.
    QTest::newRow("Mono12Packed") << kMono12Packed << int(QImage::Format_Grayscale8) << 37;
    QTest::newRow("BayerRG8") << kBayerRG8 << int(QImage::Format_RGB32) << 148;
    QTest::newRow("RGB 24") << kRgb24 << int(QImage::Format_RGB32) << 148;
}

void tst_ZebImageViewRenderer::wrapSharesTheDisplayMemory()
{
    QFETCH(quint64, pixelType);
    QFETCH(int, format);
    QFETCH(int, bytesPerLine);
    ZebTestImage image(37, 11, pixelType);
    const ZK_BUFFER_INFO record = image.record();
    const QImage wrapped = ZebImageViewRendererQt::wrap(record);
    QCOMPARE(int(wrapped.format()), format);
    QCOMPARE(wrapped.size(), QSize(37, 11));
    QCOMPARE(wrapped.bytesPerLine(), bytesPerLine);
    // Equal addresses show that no copy was made; constBits() does not detach, so the comparison
    // itself cannot cause one.
    QCOMPARE(static_cast<const void*>(wrapped.constBits()), static_cast<const void*>(record.data));
    // The last pixel comes out right only if line length, format and size all agree with the
    // memory.
    QCOMPARE(wrapped.pixelColor(36, 10), image.color(36, 10));

    ZK_BUFFER_INFO noData = record;
    noData.data = nullptr;
    QVERIFY(ZebImageViewRendererQt::wrap(noData).isNull());
}

void tst_ZebImageViewRenderer::grabMatchesImage_data()
{
    QTest::addColumn<quint64>("pixelType");
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<QSize>("viewSize");
    QTest::addColumn<double>("zoom"); // 0: fit to screen
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<double>("expectedZoom");
    // True where an image pixel covers a whole number of widget pixels, so that sample points stay
    // clear of pixel edges. At 50% the centre of widget pixel x falls on 2x + 1, exactly between
    // two image pixels, and either neighbour is acceptable.
    QTest::addColumn<bool>("exact");

    for (quint64 type : {kBayerRG8, kMono8}) {
        const QByteArray name = type == kMono8 ? "mono " : "colour ";
        QTest::newRow(name + "100% top-left") << type << QSize(300, 200) << QSize(256, 192) << 100.0 << QPoint(0, 0)
                                              << 100.0 << true;
        QTest::newRow(name + "100% scrolled") << type << QSize(300, 200) << QSize(256, 192) << 100.0
                                              << QPoint(30, 5) << 100.0 << true;
        QTest::newRow(name + "200% scrolled") << type << QSize(300, 200) << QSize(256, 192) << 200.0
                                              << QPoint(100, 50) << 200.0 << true;
        // 256 / 64 and 192 / 48 are both 4, so the image fills the widget without grey strips.
        QTest::newRow(name + "fit gives 400%") << type << QSize(64, 48) << QSize(256, 192) << 0.0 << QPoint(0, 0)
                                               << 400.0 << true;
        QTest::newRow(name + "112.5%") << type << QSize(300, 200) << QSize(256, 192) << 112.5 << QPoint(17, 9)
                                       << 112.5 << false;
        // The image shrinks to 150 x 100, which leaves grey strips 106 pixels wide on the right
        // and 92 high below.
        QTest::newRow(name + "50% with strips") << type << QSize(300, 200) << QSize(256, 192) << 50.0
                                                << QPoint(0, 0) << 50.0 << false;
        // The width limits the fit: 256 / 600 is 42.67%, and the expected level is 42.5%, just
        // below it, which gives 255 x 170.
        QTest::newRow(name + "fit gives 42.5%") << type << QSize(600, 400) << QSize(256, 192) << 0.0
                                                << QPoint(0, 0) << 42.5 << false;
    }
}

void tst_ZebImageViewRenderer::grabMatchesImage()
{
    QFETCH(quint64, pixelType);
    QFETCH(QSize, imageSize);
    QFETCH(QSize, viewSize);
    QFETCH(double, zoom);
    QFETCH(QPoint, scroll);
    QFETCH(double, expectedZoom);
    QFETCH(bool, exact);

    ZebImageViewWidget view;
    ZebTestImage image(imageSize.width(), imageSize.height(), pixelType);
    view.setImageSize(image.width(), image.height());
    QVERIFY(zebShowWithRenderSize(view, viewSize));
    // The record follows setImageSize(), which would make the view forget an image handed over
    // earlier.
    view.setImage(image.record());

    if (zoom > 0) {
        zoomTo(view, zoom);
    } else {
        // The menu entry is found by its text; the zoom check below shows whether triggering it
        // had the wanted effect.
        for (QAction* action : view.contextMenu()->actions()) {
            if (action->text() == QLatin1String("Fit To Screen"))
                action->trigger();
        }
    }
    QCOMPARE(view.zoomPercentage(), expectedZoom);
    // Scrolling waits until the zoom is set, because the zoom decides the range to which a bar
    // clamps its value.
    scrollBar(view, Qt::Horizontal)->setValue(scroll.x());
    scrollBar(view, Qt::Vertical)->setValue(scroll.y());

    const ZebImageViewRenderer* renderer = view.renderWidget();
    const QRect source = renderer->sourceRect();
    const QRect destination = renderer->destinationRect();
    const double z = expectedZoom / 100.0;
    // The destination is the scaled image cut to the widget: at 112.5% a width of 300 becomes
    // 337.5, and the widget limits it to 256.
    QCOMPARE(destination, QRect(0, 0, qMin(qRound(image.width() * z), viewSize.width()),
                                qMin(qRound(image.height() * z), viewSize.height())));

    const QImage grab = view.renderWidget()->grab().toImage();
    zebKeepGrab(grab, QString::fromLatin1(QTest::currentDataTag()));
    zebKeepGrab(view.grab().toImage(), QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(" view"));
    // A grab is made in device pixels, so this also fails on a scaled screen, where the
    // coordinates below would no longer match.
    QCOMPARE(grab.size(), viewSize);

    const QColor grey(128, 128, 128);
    int mismatches = 0;
    QString first;
    for (int y = 0; y < grab.height(); ++y) {
        for (int x = 0; x < grab.width(); ++x) {
            const QColor seen = grab.pixelColor(x, y);
            bool ok = false;
            QColor wanted = grey;
            if (x < destination.width() && y < destination.height()) {
                const int ix = int(std::floor(source.x() + (x + 0.5) * source.width() / destination.width()));
                const int iy = int(std::floor(source.y() + (y + 0.5) * source.height() / destination.height()));
                wanted = image.color(ix, iy);
                // For rows that are not exact, the 3 x 3 image pixels around the wanted one are
                // tried, with indices held inside the image. A shift of two or more pixels still
                // fails unless the colours happen to agree.
                if (exact) {
                    ok = seen == wanted;
                } else {
                    // Nearest-pixel sampling may round to a neighbour.
                    for (int dy = -1; dy <= 1 && !ok; ++dy)
                        for (int dx = -1; dx <= 1 && !ok; ++dx)
                            ok = seen == image.color(qBound(0, ix + dx, image.width() - 1),
                                                     qBound(0, iy + dy, image.height() - 1));
                }
            } else {
                ok = seen == grey;
            }
            if (!ok && mismatches++ == 0)
                first = QStringLiteral("(%1, %2) shows %3, wanted %4")
                            .arg(x)
                            .arg(y)
                            .arg(seen.name(), wanted.name());
        }
    }
    QVERIFY2(mismatches == 0, qPrintable(QStringLiteral("%1 pixels wrong, first %2").arg(mismatches).arg(first)));
}

void tst_ZebImageViewRenderer::drawsFromTheBufferAtPaintTime()
{
    ZebImageViewWidget view;
    ZebTestImage image(64, 48, kBayerRG8);
    view.setImageSize(64, 48);
    QVERIFY(zebShowWithRenderSize(view, QSize(128, 96)));
    view.setImage(image.record());
    // No zoom is set here: the test relies on a new view starting at 100%, where widget pixel (5,
    // 7) is image pixel (5, 7).
    QCOMPARE(view.renderWidget()->grab().toImage().pixelColor(5, 7), image.color(5, 7));

    // The renderer holds the record, not a copy of the pixels.
    uchar* pixel = image.displayBytes() + (7 * 64 + 5) * 4;
    // The bytes lie in the order blue, green, red, so 1, 2, 3 must appear as QColor(3, 2, 1). No
    // new setImage() call follows; the next paint alone has to pick up the change.
    pixel[0] = 1;
    pixel[1] = 2;
    pixel[2] = 3;
    QCOMPARE(view.renderWidget()->grab().toImage().pixelColor(5, 7), QColor(3, 2, 1));
}

void tst_ZebImageViewRenderer::noImagePaintsBlack()
{
    ZebImageViewWidget view;
    ZebTestImage image(64, 48, kMono8);
    view.setImageSize(64, 48);
    QVERIFY(zebShowWithRenderSize(view, QSize(128, 96)));
    view.setImage(image.record());
    // A new image size forgets the image until the next one arrives.
    view.setImageSize(100, 50);
    const QImage grab = view.renderWidget()->grab().toImage();
    zebKeepGrab(grab, QStringLiteral("reset view"));
    // The destination follows the new size of 100 x 50 at once: (99, 49) is its last black pixel,
    // and column 100 and row 50 are the first grey ones.
    QCOMPARE(grab.pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(grab.pixelColor(99, 49), QColor(Qt::black));
    QCOMPARE(grab.pixelColor(100, 10), QColor(128, 128, 128));
    QCOMPARE(grab.pixelColor(10, 50), QColor(128, 128, 128));
    QCOMPARE(grab.pixelColor(127, 95), QColor(128, 128, 128));
}

void tst_ZebImageViewRenderer::gridLines_data()
{
    QTest::addColumn<int>("gridColor");
    QTest::addColumn<QColor>("color");
    // The colour travels as an int, which a test table can hold without registering the enum and
    // which is what setGridColor() is given.
    QTest::newRow("white") << int(ZebImageViewRenderer::White) << QColor(255, 255, 255);
    QTest::newRow("black") << int(ZebImageViewRenderer::Black) << QColor(0, 0, 0);
    QTest::newRow("red") << int(ZebImageViewRenderer::Red) << QColor(255, 0, 0);
    QTest::newRow("green") << int(ZebImageViewRenderer::Green) << QColor(0, 255, 0);
    QTest::newRow("blue") << int(ZebImageViewRenderer::Blue) << QColor(0, 0, 255);
}

void tst_ZebImageViewRenderer::gridLines()
{
    QFETCH(int, gridColor);
    QFETCH(QColor, color);
    ZebImageViewWidget view;
    ZebTestImage image(64, 40, kBayerRG8);
    view.setImageSize(64, 40);
    QVERIFY(zebShowWithRenderSize(view, QSize(96, 64)));
    view.setImage(image.record());
    // At 100% the spacing equals the grid size, so lines are expected 8 widget pixels apart.
    view.controller()->setGridSize(8);
    view.controller()->setGridColor(gridColor);
    view.controller()->setGridEnabled(true);

    const QImage grab = view.renderWidget()->grab().toImage();
    zebKeepGrab(grab, QStringLiteral("grid ") + QString::fromLatin1(QTest::currentDataTag()));
    // Vertical lines at x = 8 .. 64 over the image's height, horizontal ones
    // at y = 8 .. 40 over its width; nothing at 0, and the last ones fall on
    // the grey beside and below the image.
    for (int x = 8; x <= 64; x += 8) {
        QCOMPARE(grab.pixelColor(x, 0), color);
        QCOMPARE(grab.pixelColor(x, 39), color);
        // The column beside a line must have another colour, which proves that lines are one pixel
        // wide.
        QCOMPARE(grab.pixelColor(x + 1, 3) == color, false);
    }
    QCOMPARE(grab.pixelColor(72, 5), QColor(128, 128, 128));
    // The last lines would cross here, but the vertical one stops at y = 39 and the horizontal one
    // at x = 63.
    QCOMPARE(grab.pixelColor(64, 40), QColor(128, 128, 128));
    for (int y = 8; y <= 40; y += 8) {
        QCOMPARE(grab.pixelColor(0, y), color);
        QCOMPARE(grab.pixelColor(63, y), color);
    }
    QCOMPARE(grab.pixelColor(0, 0), image.color(0, 0));
    QCOMPARE(grab.pixelColor(3, 5), image.color(3, 5));

    view.controller()->setGridEnabled(false);
    // Column 8 carried a line a moment ago; with the grid off the image pixel shows again, so
    // lines are not drawn into the image memory.
    QCOMPARE(view.renderWidget()->grab().toImage().pixelColor(8, 3), image.color(8, 3));
}

void tst_ZebImageViewRenderer::gridStaysWithTheWidgetWhenScrolling()
{
    ZebImageViewWidget view;
    ZebTestImage image(200, 100, kMono8);
    view.setImageSize(200, 100);
    QVERIFY(zebShowWithRenderSize(view, QSize(96, 64)));
    view.setImage(image.record());
    view.controller()->setGridSize(16);
    view.controller()->setGridEnabled(true);
    // Widget column x now shows image column x + 3. A grid tied to the image would move its line
    // from column 16 to 13.
    scrollBar(view, Qt::Horizontal)->setValue(3);

    const QImage grab = view.renderWidget()->grab().toImage();
    // The test chooses no grid colour, so this also pins white as the colour a new view starts
    // with.
    QCOMPARE(grab.pixelColor(16, 5), QColor(Qt::white));
    QCOMPARE(grab.pixelColor(17, 5), image.color(20, 5));
    QCOMPARE(grab.pixelColor(15, 5), image.color(18, 5));
}

void tst_ZebImageViewRenderer::gridAppearsFromItsZoomLevel_data()
{
    QTest::addColumn<QString>("sizeEntry");
    QTest::addColumn<double>("below");
    QTest::addColumn<double>("from");
    // The spacing, grid size x zoom truncated, reaches one widget pixel.
    QTest::newRow("8 pixels") << QStringLiteral("8 Pixels") << 11.25 << 12.5;
    QTest::newRow("16 pixels") << QStringLiteral("16 Pixels") << 5.0 << 6.25;
    QTest::newRow("32 pixels") << QStringLiteral("32 Pixels") << 2.5 << 3.75;
    // The threshold need not be hit exactly: 64 * 0.0125 = 0.8 gives 0, and the next value tested,
    // 64 * 0.025 = 1.6, is cut to 1.
    QTest::newRow("64 pixels") << QStringLiteral("64 Pixels") << 1.25 << 2.5;
}

void tst_ZebImageViewRenderer::gridAppearsFromItsZoomLevel()
{
    QFETCH(QString, sizeEntry);
    QFETCH(double, below);
    QFETCH(double, from);
    ZebImageViewWidget view;
    // Large enough to stay visible at the smallest zoom used: at 1.25% it still covers about 25 x
    // 12 widget pixels.
    ZebTestImage image(2000, 1000, kMono8);
    view.setImageSize(2000, 1000);
    QVERIFY(zebShowWithRenderSize(view, QSize(256, 192)));
    view.setImage(image.record());
    QMenu* grid = nullptr;
    for (QAction* action : view.contextMenu()->actions()) {
        if (action->text() == QLatin1String("Grid Lines"))
            grid = action->menu();
    }
    QVERIFY(grid);
    // The grid is switched on in a pass of its own, before size and colour are chosen; trigger()
    // does nothing for an entry that is disabled at that moment.
    for (QAction* action : grid->actions()) {
        if (action->text() == QLatin1String("Enable Grid Lines"))
            action->trigger();
    }
    for (QAction* action : grid->actions()) {
        if (action->text() == sizeEntry || action->text() == QLatin1String("Red"))
            action->trigger();
    }
    QVERIFY(view.renderWidget()->gridEnabled());

    // Counts pure red pixels. The image is mono, with equal channels, and the background is grey,
    // so red can only come from grid lines.
    auto redPixels = [&] {
        const QImage grab = view.renderWidget()->grab().toImage();
        int red = 0;
        for (int y = 0; y < grab.height(); ++y)
            for (int x = 0; x < grab.width(); ++x)
                red += grab.pixelColor(x, y) == QColor(255, 0, 0);
        return red;
    };
    zoomTo(view, below);
    QCOMPARE(view.zoomPercentage(), below);
    // The grid is still enabled here; a spacing of 0 alone has to keep the lines away.
    QCOMPARE(view.renderWidget()->gridSpacing(), 0);
    QCOMPARE(redPixels(), 0);

    zoomTo(view, from);
    QCOMPARE(view.zoomPercentage(), from);
    QCOMPARE(view.renderWidget()->gridSpacing(), 1);
    QVERIFY(redPixels() > 0);
    // There is no line at 0, so with a spacing of 1 the first vertical line falls on column 1.
    QCOMPARE(view.renderWidget()->grab().toImage().pixelColor(1, 0), QColor(255, 0, 0));
}

void tst_ZebImageViewRenderer::formatChangeOfTheSameSize()
{
    ZebImageViewWidget view;
    ZebTestImage mono(64, 48, kMono8);
    ZebTestImage colour(64, 48, kBayerRG8);
    view.setImageSize(64, 48);
    QVERIFY(zebShowWithRenderSize(view, QSize(64, 48)));
    // Both images have the same width and height but 1 and 4 bytes per pixel. A renderer that kept
    // its format while the size stayed the same would misread the memory, so the change is tried
    // in both directions.
    view.setImage(mono.record());
    QCOMPARE(view.renderWidget()->grab().toImage().pixelColor(40, 30), mono.color(40, 30));
    view.setImage(colour.record());
    QCOMPARE(view.renderWidget()->grab().toImage().pixelColor(40, 30), colour.color(40, 30));
    view.setImage(mono.record());
    QCOMPARE(view.renderWidget()->grab().toImage().pixelColor(63, 47), mono.color(63, 47));
}

void tst_ZebImageViewRenderer::samplingMatchesTheReference_data()
{
    QTest::addColumn<quint64>("pixelType");
    QTest::addColumn<QRect>("source");
    QTest::addColumn<QSize>("destination");

    // A 600 x 400 image in a 320 x 240 widget.
    for (quint64 type : {kBayerRG8, kMono8}) {
        const QByteArray name = type == kMono8 ? "mono " : "colour ";
        // 600 * 0.4875 = 292.5 is rounded to 293, so the true step between samples is 600 / 293
        // and not 1 / 0.4875.
        QTest::newRow(name + "whole image at 48.75%") << type << QRect(0, 0, 600, 400) << QSize(293, 195);
        QTest::newRow(name + "uneven reduction") << type << QRect(13, 7, 577, 391) << QSize(251, 170);
        // The source runs to column 700 and row 500 of a 600 x 400 image, so destination columns
        // from 100 and rows from 50 on are black.
        QTest::newRow(name + "reduction past the image") << type << QRect(400, 300, 300, 200) << QSize(150, 100);
        // Two image pixels per widget pixel, starting at (-10, -5): the first five columns and the
        // first two rows lie off the image and are black.
        QTest::newRow(name + "reduction left of the image") << type << QRect(-10, -5, 100, 80) << QSize(50, 40);
        QTest::newRow(name + "enlarged 3.3 times") << type << QRect(5, 5, 40, 30) << QSize(132, 99);
        // Only 20 columns and 10 rows of the source lie on the image; enlarged four times they
        // fill 80 x 40 widget pixels, and the rest is black.
        QTest::newRow(name + "enlarged past the image") << type << QRect(580, 390, 40, 30) << QSize(160, 120);
        QTest::newRow(name + "one to one") << type << QRect(20, 10, 200, 150) << QSize(200, 150);
        QTest::newRow(name + "one to one past the image") << type << QRect(550, 350, 100, 80) << QSize(100, 80);
        // The widget shows only 320 x 240 of this, but the step must still come from the full
        // destination: 600 / 400 = 1.5.
        QTest::newRow(name + "destination beyond the widget") << type << QRect(0, 0, 600, 400) << QSize(400, 300);
    }
}

// Every way the renderer may paint gives the reference's pixels: the widget's
// grab, a rendering at an offset into a 32-bit image, one limited to a region
// (nothing outside it changes), and one into a 24-bit image.
void tst_ZebImageViewRenderer::samplingMatchesTheReference()
{
    QFETCH(quint64, pixelType);
    QFETCH(QRect, source);
    QFETCH(QSize, destination);

    ZebTestImage image(600, 400, pixelType);
    ZebImageViewRendererQt renderer;
    renderer.resize(320, 240);
    renderer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&renderer));
    QCOMPARE(renderer.size(), QSize(320, 240));
    renderer.setImage(image.record());
    // The rectangles go straight to the renderer, which allows cases that scroll bars starting at
    // 0 do not give, such as a source left of the image.
    renderer.setViewRects(source, QRect(QPoint(0, 0), destination));
    const QRegion all(renderer.rect());

    const QImage grab = renderer.grab().toImage();
    zebKeepGrab(grab, QStringLiteral("sampled ") + QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(grab.size(), renderer.size());
    QString wrong = compareWithReference(grab, QPoint(0, 0), all, image, source, destination);
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("grab: ") + wrong));

    const QColor marker(1, 2, 3);
    const QPoint offset(10, 7);
    // Larger than offset plus widget, 330 x 247, so that there is room around the painted area to
    // check.
    QImage shifted(360, 260, QImage::Format_RGB32);
    shifted.fill(marker);
    renderer.render(&shifted, offset);
    wrong = compareWithReference(shifted, offset, all, image, source, destination);
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("at an offset: ") + wrong));
    // These two pixels touch the painted area diagonally at its top-left and bottom-right corners;
    // painting that ignores the offset or runs over the edge changes them.
    QCOMPARE(shifted.pixelColor(offset - QPoint(1, 1)), marker);
    QCOMPARE(shifted.pixelColor(offset + QPoint(320, 240)), marker);

    // Two separate rectangles: their bounding rectangle contains a lot that is not in the region,
    // so painting the whole bounding rectangle is caught by the count below.
    const QRegion part = QRegion(5, 3, 150, 60) + QRegion(100, 150, 200, 80);
    QImage limited(320, 240, QImage::Format_RGB32);
    limited.fill(marker);
    // The region's top-left corner goes to the offset given.
    renderer.render(&limited, part.boundingRect().topLeft(), part);
    wrong = compareWithReference(limited, QPoint(0, 0), part, image, source, destination);
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("in a region: ") + wrong));
    // The comparison above covers only pixels inside the region; this counts the ones outside it
    // that lost the marker colour.
    int touched = 0;
    for (const QRect& rect : all.subtracted(part)) {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                touched += limited.pixelColor(x, y) != marker;
    }
    QCOMPARE(touched, 0);

    // Three bytes per pixel instead of four: painting that writes 32-bit pixels directly into the
    // target cannot work here and needs another way.
    QImage rgb24(320, 240, QImage::Format_RGB888);
    rgb24.fill(marker);
    renderer.render(&rgb24);
    wrong = compareWithReference(rgb24, QPoint(0, 0), all, image, source, destination);
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("24-bit: ") + wrong));
}

void tst_ZebImageViewRenderer::largeViewSampledInBands_data()
{
    QTest::addColumn<quint64>("pixelType");
    QTest::addColumn<QRect>("source");
    QTest::addColumn<QSize>("destination");
    // A 2448 x 2048 image in a 1600 x 1000 widget: enough pixels for bands
    // on several threads.
    for (quint64 type : {kBayerRG8, kMono8}) {
        const QByteArray name = type == kMono8 ? "mono " : "colour ";
        QTest::newRow(name + "at fit") << type << QRect(0, 0, 2448, 2048) << QSize(1193, 998);
        QTest::newRow(name + "one to one") << type << QRect(400, 500, 1600, 1000) << QSize(1600, 1000);
        // Enlarged twice from (2000, 1700), the image ends after (2448 - 2000) * 2 = 896 columns
        // and (2048 - 1700) * 2 = 696 rows; some bands therefore lie wholly in the black part.
        QTest::newRow(name + "enlarged past the image") << type << QRect(2000, 1700, 800, 500) << QSize(1600, 1000);
    }
}

// Large paints, one after the other with other images, give the
// reference's pixels: every band is drawn once, from the image of its paint.
void tst_ZebImageViewRenderer::largeViewSampledInBands()
{
    QFETCH(quint64, pixelType);
    QFETCH(QRect, source);
    QFETCH(QSize, destination);

    ZebImageViewRendererQt renderer;
    renderer.resize(1600, 1000);
    renderer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&renderer));
    const QRegion all(renderer.rect());
    ZebTestImage first(2448, 2048, pixelType);
    // Has the other pixel layout, so a band drawn from the wrong image gives clearly different
    // colours.
    ZebTestImage second(2448, 2048, pixelType == kMono8 ? kBayerRG8 : kMono8);
    for (int round = 0; round < 3; ++round) {
        // Round 1 uses the second image and rounds 0 and 2 the first, so each paint follows one
        // with a different image and layout.
        ZebTestImage& image = round == 1 ? second : first;
        renderer.setImage(image.record());
        renderer.setViewRects(source, QRect(QPoint(0, 0), destination));
        QImage shot(renderer.size(), QImage::Format_RGB32);
        // No background is assumed: a band that is not painted stays magenta and fails the
        // comparison.
        shot.fill(Qt::magenta);
        renderer.render(&shot);
        const QString wrong = compareWithReference(shot, QPoint(0, 0), all, image, source, destination);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("round %1: ").arg(round) + wrong));
    }
}

void tst_ZebImageViewRenderer::windowMatchesTheGrab_data()
{
    QTest::addColumn<quint64>("pixelType");
    QTest::addColumn<double>("zoom"); // 0: fit to screen
    QTest::addColumn<QPoint>("scroll");
    for (quint64 type : {kBayerRG8, kMono8}) {
        const QByteArray name = type == kMono8 ? "mono " : "colour ";
        QTest::newRow(name + "fit") << type << 0.0 << QPoint(0, 0);
        QTest::newRow(name + "100% scrolled") << type << 100.0 << QPoint(70, 40);
        // An odd scroll value at 200% puts the widget's left edge at 333 / 2 = 166.5, in the
        // middle of an image pixel.
        QTest::newRow(name + "200% scrolled") << type << 200.0 << QPoint(333, 111);
    }
}

// The window's own pixels, painted on screen, are those of the render widget's grab.
void tst_ZebImageViewRenderer::windowMatchesTheGrab()
{
    QFETCH(quint64, pixelType);
    QFETCH(double, zoom);
    QFETCH(QPoint, scroll);

    ZebImageViewWidget view;
    ZebTestImage image(600, 400, pixelType);
    view.setImageSize(image.width(), image.height());
    QVERIFY(zebShowWithRenderSize(view, QSize(256, 192)));
    view.setImage(image.record());
    if (zoom > 0) {
        zoomTo(view, zoom);
        QCOMPARE(view.zoomPercentage(), zoom);
    } else {
        for (QAction* action : view.contextMenu()->actions()) {
            if (action->text() == QLatin1String("Fit To Screen"))
                action->trigger();
        }
        // A 600 x 400 image has to shrink to fit 256 x 192, so a zoom below 100% is the sign that
        // the menu entry worked.
        QVERIFY(view.zoomPercentage() < 100.0);
    }
    scrollBar(view, Qt::Horizontal)->setValue(scroll.x());
    scrollBar(view, Qt::Vertical)->setValue(scroll.y());

    ZebImageViewRenderer* renderer = view.renderWidget();
    // repaint() paints at once instead of queuing an update, so the window holds the final zoom
    // and scroll before the screen is read.
    renderer->repaint();
    // This reads what is on the screen rather than asking the widget to paint again, so the window
    // must not be covered.
    const QImage window = view.window()->screen()->grabWindow(view.window()->winId()).toImage();
    const QImage grab = renderer->grab().toImage();
    const QPoint at = renderer->mapTo(view.window(), QPoint(0, 0));
    QVERIFY(!window.isNull());
    // copy() fills any part outside the source image with blank pixels, so a render widget that is
    // not fully inside the grab is reported here first.
    QVERIFY(window.rect().contains(QRect(at, renderer->size())));
    // QImage treats different formats as unequal, so both sides are brought to the same one.
    QCOMPARE(window.copy(QRect(at, renderer->size())).convertToFormat(QImage::Format_RGB32),
             grab.convertToFormat(QImage::Format_RGB32));
    // Window and grab could agree and both be wrong, so the window is also held against the
    // reference.
    const QString wrong = compareWithReference(window, at, QRegion(renderer->rect()), image,
                                               renderer->sourceRect(), renderer->destinationRect().size());
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void tst_ZebImageViewRenderer::recordShorterThanItsImagePaintsBlack_data()
{
    QTest::addColumn<quint64>("pixelType");
    QTest::addColumn<double>("zoom");
    // 100% and 50% cover a one-to-one and a reduced paint, which may take different ways through
    // the renderer.
    QTest::newRow("mono 100%") << kMono8 << 100.0;
    QTest::newRow("colour 100%") << kBayerRG8 << 100.0;
    QTest::newRow("mono 50%") << kMono8 << 50.0;
    QTest::newRow("colour 50%") << kBayerRG8 << 50.0;
}

// A record whose memory is too small for its width and height is not read.
void tst_ZebImageViewRenderer::recordShorterThanItsImagePaintsBlack()
{
    QFETCH(quint64, pixelType);
    QFETCH(double, zoom);
    ZebTestImage image(64, 48, pixelType);
    ZK_BUFFER_INFO record = image.record();
    // Only the stated size is one byte short, 3071 instead of 3072 for mono; the memory itself is
    // whole. The record must therefore be turned down by comparing sizes, as reading it would not
    // fail.
    record.size -= 1;
    QVERIFY(ZebImageViewRendererQt::wrap(record).isNull());

    ZebImageViewWidget view;
    view.setImageSize(64, 48);
    QVERIFY(zebShowWithRenderSize(view, QSize(128, 96)));
    view.setImage(record);
    zoomTo(view, zoom);
    QCOMPARE(view.zoomPercentage(), zoom);
    const QImage grab = view.renderWidget()->grab().toImage();
    // The destination still follows the image size set on the view, 64 x 48 at 100% and 32 x 24 at
    // 50%: black inside it, grey around it.
    const QSize shown = view.renderWidget()->destinationRect().size();
    for (int y = 0; y < grab.height(); ++y) {
        for (int x = 0; x < grab.width(); ++x) {
            const QColor wanted = x < shown.width() && y < shown.height() ? QColor(Qt::black) : QColor(128, 128, 128);
            QCOMPARE(grab.pixelColor(x, y), wanted);
        }
    }
}

QTEST_MAIN(tst_ZebImageViewRenderer)
#include "tst_ZebImageViewRenderer.moc"
