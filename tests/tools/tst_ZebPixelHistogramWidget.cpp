/*
 * Drives the whole histogram window with synthetic images, from onNewImage through the counting
 * thread to the tables and the plot. Formats and labels change within the call that delivers the
 * image, while counts arrive later through the event loop. For this reason the tests compare
 * labels at once but wait for counts with the QTRY macros. The rest covers the region controls,
 * images freed straight after delivery, and closing the window while a count is running.
 */
#include "ZebHistogramTestImage.h"
#include "ZebPixelExtractionThread.h"
#include "ZebPixelHistogramData.h"
#include "ZebPixelHistogramModel.h"
#include "ZebPixelHistogramPlot.h"
#include "ZebPixelHistogramStatModel.h"
#include "ZebPixelHistogramWidget.h"
#include "ZebPixelTypes.h"
#include "ZebTestSupport.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

constexpr quint64 kMono10Packed = 0x010C0004;
constexpr quint64 kBayerRG16 = 0x0110002F;

// A camera-like picture: a diagonal ramp with finer structure, so the curves have shape.
quint32 scene(int x, int y)
{
    // The remainder by 23 adds a texture of 0 to 22 to the ramp, and the outer remainder keeps the
    // result within 8 bits. For x = 4 and y = 2 this is 1 + 1 + 54 % 23 = 10.
    return quint32((x / 3 + y / 2 + ((x * 7 + y * 13) % 23)) % 256);
}

} // namespace

// Each test gets its own window from init. The helpers reach its parts by object name or through
// the models, so the checks see what a user of the window would see.
class tst_ZebPixelHistogramWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowAsBuilt();
    void fullAoiCountsEveryNewSizeWhole();
    void uncheckingRecountsTheLastImageWithTheSpinBoxRegion();
    void spinRegionPastTheImageKeepsTheLastCounts();
    void formatChangesRelabelBothViews();
    void sameImageFormatTouchesNoModel();
    void statisticsTableShowsTheModeInHexadecimal();
    void bayerMeansAreThoseOfEachBand();
    void changingImagesWhileTheRegionChangesCountOnlyWholeImages();
    void destroyingDuringALargeCountReturnsQuickly();
    void screenshot();

private:
    // Gives null if no child has both this name and this type. Renaming a control in the window
    // therefore breaks the tests that look it up.
    template <class T>
    T* child(const char* name) const
    {
        return m_widget->findChild<T*>(name);
    }
    QSpinBox* spin(const char* name) const { return child<QSpinBox>(name); }
    ZebPixelHistogramModel* model() const { return m_widget->histogramModel(); }
    // Column 1 is the monochrome or red band, 2 is green and 3 is blue. An empty or missing cell
    // also reads as 0, so a 0 alone doesn't prove that a count has arrived.
    quint64 count(int value, int column = 1) const
    {
        return model()->data(model()->index(value, column)).toULongLong();
    }
    // The model stores the region along with the counts, so this is the region of the counts on
    // show and not the one set in the spin boxes.
    QRect shownRegion() const { return model()->data(QModelIndex(), Qt::UserRole + 3).toRect(); }
    // bits is the number of significant bits in a sample. With 0 the format is shown as it stands.
    void feed(const ZebHistogramTestImage& image, qint64 bits = 0) { m_widget->onNewImage(image.record(), bits); }

    // Becomes null by itself when the window is deleted, so a test may destroy the window and
    // cleanup can still run.
    QPointer<ZebPixelHistogramWidget> m_widget;
};

// Qt can carry these types through queued connections or store them in a signal spy only after
// they are registered, so this has to happen before the first window exists.
void tst_ZebPixelHistogramWidget::initTestCase()
{
    qRegisterMetaType<Qt::Orientation>();
    qRegisterMetaType<ZebPixelHistogramData>("ZebPixelHistogramData");
    qRegisterMetaType<QVector<int>>("QVector<int>");
}

void tst_ZebPixelHistogramWidget::init()
{
    m_widget = new ZebPixelHistogramWidget(QStringLiteral("ZKG500C-21B0042"));
}

void tst_ZebPixelHistogramWidget::cleanup()
{
    // Does nothing if the test has deleted the window already, since the pointer is null by then.
    delete m_widget;
}

// Pins down the window before any image has arrived: full AOI is on, so the spin boxes show their
// starting values but can't be edited.
void tst_ZebPixelHistogramWidget::windowAsBuilt()
{
    QCOMPARE(m_widget->windowTitle(), QStringLiteral("Pixel Histogram (ZKG500C-21B0042)"));
    QVERIFY(m_widget->isWindow());
    QVERIFY(m_widget->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(m_widget->size(), QSize(820, 480));
    QCOMPARE(m_widget->minimumWidth(), 800);
    QVERIFY(child<QCheckBox>("chkFullAOI")->isChecked());
    QCOMPARE(child<QCheckBox>("chkFullAOI")->text(), QStringLiteral("Full AOI"));
    const struct { const char* name; int value; } boxes[] = {
        {"spinOffsetX", 0}, {"spinOffsetY", 0}, {"spinWidth", 640}, {"spinHeight", 480}};
    for (const auto& box : boxes) {
        QVERIFY2(spin(box.name), box.name);
        QCOMPARE(spin(box.name)->value(), box.value);
        QVERIFY(!spin(box.name)->isEnabled());
        QVERIFY(spin(box.name)->minimumWidth() >= 70);
    }
    auto* tabs = child<QTabWidget>("tabWidget");
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Graph"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Numeric"));
    QCOMPARE(tabs->currentIndex(), 0);
    QVERIFY(child<ZebPixelHistogramPlot>("graphView"));
    auto* pixels = child<QTableView>("tableViewPixel");
    auto* stats = child<QTableView>("tableViewStat");
    // Both sides of QCOMPARE must have the same type, hence the cast to the base class.
    QCOMPARE(pixels->model(), static_cast<QAbstractItemModel*>(model()));
    QCOMPARE(child<ZebPixelHistogramPlot>("graphView")->model(), model());
    QCOMPARE(stats->model(), static_cast<QAbstractItemModel*>(m_widget->statModel()));
    QVERIFY(!pixels->verticalHeader()->isVisible());
    QVERIFY(!stats->verticalHeader()->isVisible());
    QCOMPARE(stats->maximumHeight(), 120);
    QCOMPARE(stats->horizontalHeader()->height(), 28);
    QCOMPARE(stats->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(stats->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(pixels->selectionMode(), QAbstractItemView::SingleSelection);
}

void tst_ZebPixelHistogramWidget::fullAoiCountsEveryNewSizeWhole()
{
    // All pixels share one value, so the whole image lands in one bin and its count is the area:
    // 40 x 30 = 1200.
    const ZebHistogramTestImage large(40, 30, kMono8, [](int, int) { return 7u; });
    feed(large);
    // The count is made in another thread and delivered through the event loop. QTRY_COMPARE keeps
    // that loop running until the value fits or the time is up.
    QTRY_COMPARE(count(7), quint64(1200));
    QCOMPARE(shownRegion(), QRect(0, 0, 40, 30));
    const ZebHistogramTestImage small(20, 10, kMono8, [](int, int) { return 9u; });
    feed(small);
    QTRY_COMPARE(count(9), quint64(200));
    QCOMPARE(shownRegion(), QRect(0, 0, 20, 10));
    // The earlier image's bin must be empty again: counts are replaced and not added up.
    QCOMPARE(count(7), quint64(0));
    // The spin boxes take the new image's limits.
    QCOMPARE(spin("spinWidth")->maximum(), 20);
    QCOMPARE(spin("spinHeight")->maximum(), 10);
    QCOMPARE(spin("spinOffsetX")->maximum(), 20);
    QCOMPARE(spin("spinOffsetY")->maximum(), 10);
    QCOMPARE(spin("spinWidth")->minimum(), 1);
}

// The pixel value is the column number here, so the histogram shows directly which columns were
// counted, and each bin gives the height of the region.
void tst_ZebPixelHistogramWidget::uncheckingRecountsTheLastImageWithTheSpinBoxRegion()
{
    const ZebHistogramTestImage image(40, 30, kMono8, [](int x, int) { return quint32(x); });
    feed(image);
    QTRY_COMPARE(shownRegion(), QRect(0, 0, 40, 30));
    child<QCheckBox>("chkFullAOI")->setChecked(false);
    QVERIFY(spin("spinWidth")->isEnabled());
    spin("spinOffsetX")->setValue(5);
    spin("spinOffsetY")->setValue(3);
    spin("spinWidth")->setValue(10);
    spin("spinHeight")->setValue(4);
    // Each of the four changes above can set off a count of its own. Waiting for the final region
    // skips the results in between.
    QTRY_COMPARE(shownRegion(), QRect(5, 3, 10, 4));
    // Columns 5 to 14 lie in the region and are 4 pixels high, so their bins hold 4 and the others
    // 0.
    for (int v = 0; v < 40; ++v)
        QCOMPARE(count(v), quint64(v >= 5 && v < 15 ? 4 : 0));
    child<QCheckBox>("chkFullAOI")->setChecked(true);
    QVERIFY(!spin("spinWidth")->isEnabled());
    QTRY_COMPARE(shownRegion(), QRect(0, 0, 40, 30));
    // Value 0 occurs only in column 0, which the small region left out. In the full image it has
    // 30 pixels.
    QCOMPARE(count(0), quint64(30));
    // No new image: unchecking counts the last one again at once.
    child<QCheckBox>("chkFullAOI")->setChecked(false);
    QTRY_COMPARE(shownRegion(), QRect(5, 3, 10, 4));
    QCOMPARE(count(0), quint64(0));
    QCOMPARE(count(14), quint64(4));
    // New images keep the spin-box region.
    const ZebHistogramTestImage next(40, 30, kMono8, [](int, int) { return 1u; });
    feed(next);
    // The region is still 10 x 4, so 40 pixels and not 1200 are counted.
    QTRY_COMPARE(count(1), quint64(40));
}

void tst_ZebPixelHistogramWidget::spinRegionPastTheImageKeepsTheLastCounts()
{
    QList<QRect> regions;
    // Notes the region of each result as it reaches the model, so that a wrong one in between is
    // caught even if a later result replaces it.
    connect(model(), &QAbstractItemModel::dataChanged, this, [&] { regions.append(shownRegion()); });
    const ZebHistogramTestImage image(40, 30, kMono8, [](int, int) { return 2u; });
    feed(image);
    QTRY_COMPARE(count(2), quint64(1200));
    child<QCheckBox>("chkFullAOI")->setChecked(false);
    spin("spinWidth")->setValue(10);
    spin("spinHeight")->setValue(10);
    QTRY_COMPARE(shownRegion(), QRect(0, 0, 10, 10));
    spin("spinOffsetX")->setValue(31); // 31 + 10 > 40
    const ZebHistogramTestImage later(40, 30, kMono8, [](int, int) { return 3u; });
    feed(later);
    // The region doesn't fit, so the table must still show the 10 x 10 pixels of the first image.
    QCOMPARE(count(2), quint64(100));
    spin("spinOffsetX")->setValue(30); // fits again
    QTRY_COMPARE(shownRegion(), QRect(30, 0, 10, 10));
    // Value 3 belongs to the image that arrived while the region didn't fit. That image must have
    // been remembered, because no other one was fed since.
    QCOMPARE(count(3), quint64(100));
    // right() is the last column inside the region, 39 for a region that starts at 30 and is 10
    // wide.
    for (const QRect& region : qAsConst(regions))
        QVERIFY(region.right() < 40);
}

void tst_ZebPixelHistogramWidget::formatChangesRelabelBothViews()
{
    struct Step
    {
        quint64 format;
        qint64 bits;
        int rows;
        QString header;
    };
    // The steps run in one window, so each format follows a different one. For the 16-bit formats
    // 10 or 12 bits narrow the table, while 0 and 16 leave all 65536 rows. Mono12Packed stays what
    // it is even with 12 bits.
    const Step steps[] = {
        {kMono16, 12, 4096, "Mono12"},    {kMono16, 0, 65536, "Mono16"},   {kMono16, 10, 1024, "Mono10"},
        {kMono16, 16, 65536, "Mono16"},   {kMono10Packed, 0, 1024, QString()}, {kMono8, 8, 256, "Mono8"},
        {kBayerRG16, 12, 4096, "R"},      {kBayerRG16, 0, 65536, "R"},     {kMono12Packed, 12, 4096, "Mono12Packed"},
    };
    auto* pixels = child<QTableView>("tableViewPixel");
    auto* stats = child<QTableView>("tableViewStat");
    m_widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_widget));
    for (const Step& step : steps) {
        const QString what = QStringLiteral("%1/%2").arg(step.format, 0, 16).arg(step.bits);
        const ZebHistogramTestImage image(16, 8, step.format, [](int x, int) { return quint32(x << 4); });
        feed(image, step.bits);
        // Checked without waiting: the format must be in the models by the time onNewImage
        // returns, before any count is ready. The message names format and bits, since all steps
        // share this line.
        QVERIFY2(model()->rowCount() == step.rows, qPrintable(what));
        QCOMPARE(model()->headerData(1, Qt::Horizontal).toString(), step.header);
        QCOMPARE(model()->headerData(1, Qt::Horizontal).isValid(), !step.header.isNull());
        const int columns = ZebUtil::isColor(step.format) ? 4 : 2;
        QCOMPARE(model()->columnCount(), columns);
        // The header views keep their own number of sections. If a model changed its size without
        // telling the views properly, these numbers would drift apart.
        QCOMPARE(pixels->horizontalHeader()->count(), model()->columnCount());
        QCOMPARE(pixels->verticalHeader()->count(), model()->rowCount());
        QCOMPARE(stats->verticalHeader()->count(), m_widget->statModel()->rowCount());
        QCOMPARE(stats->horizontalHeader()->count(), 4);
        QCOMPARE(m_widget->statModel()->rowCount(), columns == 4 ? 3 : 1);
        // Column 0 holds the pixel values, and each further column has its own curve.
        QCOMPARE(child<ZebPixelHistogramPlot>("graphView")->graphCount(), columns - 1);
        QCOMPARE(child<ZebPixelHistogramPlot>("graphView")->xAxis->range().upper, double(step.rows - 1));
    }
    // The number of bits matters only for 16-bit formats. The fourth call passes a format that is
    // 12 bits already, and it comes back unchanged although 10 bits are given.
    QCOMPARE(ZebPixelHistogramWidget::shownFormat(0x0110002E, 10), quint64(0x0110000C));
    QCOMPARE(ZebPixelHistogramWidget::shownFormat(0x01100030, 12), quint64(0x01100012));
    QCOMPARE(ZebPixelHistogramWidget::shownFormat(0x01100031, 10), quint64(0x0110000F));
    QCOMPARE(ZebPixelHistogramWidget::shownFormat(0x01100005, 10), quint64(0x01100005));
    // The SDK's own numbers are mapped first.
    QCOMPARE(ZebPixelHistogramWidget::shownFormat(261, 12), quint64(0x01100005));
}

void tst_ZebPixelHistogramWidget::sameImageFormatTouchesNoModel()
{
    const ZebHistogramTestImage first(16, 8, kMono16, [](int, int) { return 1u; });
    feed(first, 12);
    // The first image has set the format by now, so the spies start from a settled state and see
    // only what the second image causes.
    QSignalSpy headers(model(), &QAbstractItemModel::headerDataChanged);
    QSignalSpy statHeaders(m_widget->statModel(), &QAbstractItemModel::headerDataChanged);
    QSignalSpy resets(model(), &QAbstractItemModel::modelReset);
    const ZebHistogramTestImage second(16, 8, kMono16, [](int, int) { return 2u; });
    feed(second, 12);
    // All 16 x 8 = 128 pixels hold the new value, so the second image was really counted and the
    // quiet spies aren't due to a lost image.
    QTRY_COMPARE(count(2), quint64(128));
    QCOMPARE(headers.size(), 0);
    QCOMPARE(statHeaders.size(), 0);
    QCOMPARE(resets.size(), 0);
    // Another bit count relabels even with the same size and format.
    feed(second, 0);
    QCOMPARE(headers.size(), 1);
    QCOMPARE(model()->rowCount(), 65536);
}

void tst_ZebPixelHistogramWidget::statisticsTableShowsTheModeInHexadecimal()
{
    ZebPixelHistogramStatModel* stats = m_widget->statModel();
    // 0 must not come first. A new row already shows 0x0, so the wait below would end before
    // anything was counted.
    const struct { quint32 value; const char* shown; } cases[] = {{0xC8, "0xC8"}, {0, "0x0"}, {0xFFF, "0xFFF"}};
    for (const auto& c : cases) {
        // The test image takes samples aligned to 16 bits, so a 12-bit value is shifted up by 4:
        // 0xC8 goes in as 0xC80 and is counted as 200.
        const ZebHistogramTestImage image(10, 10, kMono12Packed, [&](int, int) { return c.value << 4; });
        feed(image);
        QTRY_COMPARE(stats->data(stats->index(0, 3)).toString(), QString::fromLatin1(c.shown));
        QCOMPARE(stats->data(stats->index(0, 2)).toULongLong(), quint64(100));
        QCOMPARE(stats->data(stats->index(0, 1)).toDouble(), double(c.value));
        QCOMPARE(stats->data(stats->index(0, 0)).toString(), QStringLiteral("Mono12Packed"));
    }
}

void tst_ZebPixelHistogramWidget::bayerMeansAreThoseOfEachBand()
{
    // The odd width makes the bands unequal: 19 even and 18 odd columns over 11 rows of each kind
    // give 209 red, 407 green and 198 blue pixels. A mean divided by the wrong number of pixels
    // would show.
    const int w = 37;
    const int h = 22;
    const ZebHistogramTestImage image(w, h, kBayerRG8, scene);
    double sum[3] = {};
    int n[3] = {};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Red sits where both coordinates are even, blue where both are odd, and green on the
            // other two places of each 2 x 2 block.
            const int band = (x % 2 == 0 && y % 2 == 0) ? 0 : (x % 2 == 1 && y % 2 == 1) ? 2 : 1;
            sum[band] += scene(x, y);
            ++n[band];
        }
    }
    feed(image);
    ZebPixelHistogramStatModel* stats = m_widget->statModel();
    // Row 0 has a mode count of 0 until the first result arrives, so a positive count tells that
    // the statistics are there.
    QTRY_VERIFY(stats->data(stats->index(0, 2)).toULongLong() > 0);
    for (int band = 0; band < 3; ++band) {
        const double mean = stats->data(stats->index(band, 1)).toDouble();
        QVERIFY2(qAbs(mean - sum[band] / n[band]) < 1e-9,
                 qPrintable(QStringLiteral("band %1: %2 vs %3").arg(band).arg(mean).arg(sum[band] / n[band])));
    }
    QCOMPARE(stats->data(stats->index(1, 0)).toString(), QStringLiteral("Green"));
}

// Each image holds one value (even for monochrome, odd for Bayer); a count
// that mixes images, or read freed memory, shows more than one value or the
// wrong total. Every image's memory is scribbled over and freed as soon as
// onNewImage returns.
void tst_ZebPixelHistogramWidget::changingImagesWhileTheRegionChangesCountOnlyWholeImages()
{
    // Atomic because the slot below runs in the thread that emits the signal, while this function
    // reads the totals at the end.
    std::atomic<int> counted{0};
    std::atomic<int> broken{0};
    connect(
        m_widget->extractionThread(), &ZebPixelExtractionThread::pixelCountReady, this,
        [&](QRect region, qulonglong* b0, qulonglong* b1, qulonglong* b2, int bins) {
            const quint64 area = quint64(region.width()) * quint64(region.height());
            int value = -1;
            quint64 total = 0;
            for (int v = 0; v < bins; ++v) {
                // value is -1 until a filled bin is found. A second filled bin in band 0 means
                // that pixels of two images were mixed.
                if (!b0[v])
                    continue;
                if (value >= 0)
                    ++broken;
                value = v;
                total += b0[v];
            }
            // An odd value marks a Bayer image, whose green and blue pixels must fall into the
            // same bin as the red ones. For monochrome the further bands aren't looked at.
            if (value >= 0 && value % 2 == 1) {
                for (qulonglong* band : {b1, b2}) {
                    for (int v = 0; band && v < bins; ++v) {
                        if (band[v] && v != value)
                            ++broken;
                        total += band[v];
                    }
                }
            }
            // Each pixel belongs to one band, so the bands together must add up to the area of the
            // region.
            if (total != area)
                ++broken;
            ++counted;
        },
        Qt::DirectConnection);

    struct Kind
    {
        int width;
        int height;
        quint64 format;
        bool odd;
        quint32 range;
    };
    const Kind kinds[] = {{64, 48, kMono8, false, 256},        {320, 240, kMono16, false, 65536},
                          {33, 17, kBayerRG8, true, 256},      {128, 64, kBayerRG16, true, 65536},
                          {48, 40, kMono12Packed, false, 4096}};
    auto* fullAoi = child<QCheckBox>("chkFullAOI");
    for (int k = 0; k < 400; ++k) {
        const Kind& kind = kinds[k % 5];
        // All ranges are even, so the remainder doesn't change odd to even or back. With k = 132
        // the kind is BayerRG8, and 265 % 256 = 9 is still odd.
        quint32 value = (quint32(k) * 2 + (kind.odd ? 1 : 0)) % kind.range;
        if (kind.format == kMono12Packed)
            value <<= 4;
        auto image = std::make_unique<ZebHistogramTestImage>(kind.width, kind.height, kind.format,
                                                             [value](int, int) { return value; });
        feed(*image);
        // The window can't rely on the caller's memory after onNewImage returns. Overwriting and
        // then freeing it makes any later read show up as wrong counts or a crash.
        image->scribble();
        image.reset();
        // The steps of 7, 3 and 50 have no common divisor, so switching, moving the region and
        // handling events meet in changing combinations over the 400 rounds.
        if (k % 7 == 0)
            fullAoi->setChecked(!fullAoi->isChecked());
        if (k % 3 == 0) {
            spin("spinOffsetX")->setValue(k % 11);
            spin("spinWidth")->setValue(1 + k % 21);
            spin("spinHeight")->setValue(1 + k % 16);
        }
        // Events are handled rarely on purpose, so new images and regions keep arriving while
        // earlier results are still waiting.
        if (k % 50 == 0)
            QCoreApplication::processEvents();
    }
    // The last image is counted; the model shows one whole image too.
    fullAoi->setChecked(true);
    const ZebHistogramTestImage last(64, 48, kMono8, [](int, int) { return 100u; });
    feed(last);
    QTRY_COMPARE(count(100), quint64(64 * 48));
    // Without this check the test would also pass if the slot had never run and broken had stayed
    // 0 for that reason.
    QVERIFY(counted.load() > 0);
    QCOMPARE(broken.load(), 0);
}

void tst_ZebPixelHistogramWidget::destroyingDuringALargeCountReturnsQuickly()
{
    // About five million pixels, so that a count takes long enough to be interrupted.
    const ZebHistogramTestImage image(2448, 2048, kBayerRG16, [](int x, int y) { return quint32(x * 29 + y * 3); });
    feed(image);
    // Pixel (1, 0) has the value 29 and is green, so column 2 must fill at that row. This proves
    // that the thread works before it is stopped.
    QTRY_VERIFY_WITH_TIMEOUT(count(29, 2) > 0, 30000);
    // Both switches ask for a new count of the remembered image. The window is then deleted at
    // once, without returning to the event loop.
    child<QCheckBox>("chkFullAOI")->setChecked(false);
    child<QCheckBox>("chkFullAOI")->setChecked(true);
    QElapsedTimer timer;
    timer.start();
    // The destructor has to end the thread's work early. Waiting for whole counts to finish could
    // hold up the user interface when the window is closed.
    delete m_widget;
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
}

void tst_ZebPixelHistogramWidget::screenshot()
{
    m_widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_widget));
    const ZebHistogramTestImage image(640, 480, kBayerRG8, [](int x, int y) {
        // Numbers the places in a 2 x 2 block from 0 to 3, with red at 0 and blue at 3. Red
        // reaches at most 191 + 40 = 231 and blue at most 127, so the three curves differ visibly.
        const int position = (x % 2) + 2 * (y % 2);
        const quint32 base = scene(x, y);
        return position == 0 ? (base * 3 / 4 + 40) : position == 3 ? base / 2 : (base + 30) % 256;
    });
    feed(image, 8);
    ZebPixelHistogramStatModel* stats = m_widget->statModel();
    // Row 2 is the blue band. Once it has a count, the picture shows real statistics and not the
    // zeros of a new table.
    QTRY_VERIFY(stats->data(stats->index(2, 2)).toULongLong() > 0);
    QTRY_VERIFY(child<ZebPixelHistogramPlot>("graphView")->graph(0)->data()->size() == 256);
    QCoreApplication::processEvents();
    // Taken before the tab is switched, because grab renders the window as it is at that moment.
    const QPixmap graph = m_widget->grab();
    child<QTabWidget>("tabWidget")->setCurrentIndex(1);
    child<QTableView>("tableViewPixel")->scrollTo(model()->index(100, 0), QAbstractItemView::PositionAtTop);
    QCoreApplication::processEvents();
    const QPixmap numeric = m_widget->grab();
    QPixmap both(graph.width(), graph.height() + numeric.height());
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawPixmap(0, 0, graph);
    painter.drawPixmap(0, graph.height(), numeric);
    // The painter must let go of the pixmap before it is passed on to be saved.
    painter.end();
    zebSaveShot(both, QStringLiteral("pixel_histogram.png"));
}

QTEST_MAIN(tst_ZebPixelHistogramWidget)
#include "tst_ZebPixelHistogramWidget.moc"
