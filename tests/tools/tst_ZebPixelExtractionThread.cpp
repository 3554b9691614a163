/*
 * Checks how pixel values are counted into histogram bands, first through the static functions of
 * ZebPixelExtractionThread, then through the running thread. The static tests build small images
 * from a formula and compare the counts with a plain recount or with numbers worked out by hand.
 * The thread tests feed images with setImage and regions with setRoi, and a CountRecorder collects
 * what pixelCountReady emits. Its slot runs in the extraction thread, so its list is locked, and
 * its semaphores can hold the thread inside a count. That fixes the order of events where a test
 * feeds images during a pass.
 */
#include "ZebHistogramTestImage.h"
#include "ZebPixelExtractionThread.h"
#include "ZebPixelTypes.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <memory>

Q_DECLARE_METATYPE(QRect)

namespace {

// In these GenICam codes bits 16 to 23 hold the bits per pixel: 0x0C is 12 for the packed formats,
// 0x10 is 16 and 0x08 is 8.
constexpr quint64 kMono10Packed = 0x010C0004;
constexpr quint64 kMono12Format = 0x01100005;
constexpr quint64 kBayerGR8 = 0x01080008;
constexpr quint64 kBayerGB8 = 0x0108000A;
constexpr quint64 kBayerBG8 = 0x0108000B;
constexpr quint64 kBayerRG10 = 0x0110000D;
constexpr quint64 kBayerRG12Packed = 0x010C002B;
constexpr quint64 kBayerBG12Packed = 0x010C002D;
constexpr quint64 kBayerGR16 = 0x0110002E;
constexpr quint64 kBayerRG16 = 0x0110002F;
constexpr quint64 kBayerGB16 = 0x01100030;
constexpr quint64 kBayerBG16 = 0x01100031;

using Bands = std::vector<std::vector<quint64>>;

// Colour letters of the 2 x 2 cell positions dx + 2 * dy.
QByteArray cellOf(quint64 format)
{
    // The low 16 bits tell the formats apart. Formats not listed fall to RGGB, monochrome ones
    // among them, but recount uses the letters only for colour.
    switch (format & 0xFFFF) {
    case 0x0008: case 0x000C: case 0x0010: case 0x002A: case 0x002E: return "GRBG";
    case 0x000A: case 0x000E: case 0x0012: case 0x002C: case 0x0030: return "GBRG";
    case 0x000B: case 0x000F: case 0x0013: case 0x002D: case 0x0031: return "BGGR";
    default: return "RGGB";
    }
}

// Highest value that gets a bin. The bits per pixel alone do not settle it: Mono10Packed has 12
// there but ends at 1023, and formats with 16-bit words end at 1023, 4095 or 65535.
int largest(quint64 format)
{
    const quint32 bits = ZebUtil::bitsPerPixel(format);
    if (bits == 8)
        return 255;
    if (format == kMono10 || format == kMono10Packed || format == kBayerRG10 || format == 0x0110000C
        || format == 0x0110000E || format == 0x0110000F)
        return 1023;
    if (format == kMono16 || format == kBayerGR16 || format == kBayerRG16 || format == kBayerGB16
        || format == kBayerBG16)
        return 65535;
    return 4095;
}

// The counts written out plainly, pixel by pixel.
Bands recount(quint64 format, const std::function<quint32(int, int)>& sample, const QRect& region)
{
    const bool color = ZebUtil::isColor(format);
    const int max = largest(format);
    // Packed formats arrive as 16-bit words with the value in the upper 12 bits, so the word
    // 0x1234 counts as 0x123.
    const int shift = ZebUtil::bitsPerPixel(format) == 12 ? 4 : 0;
    const QByteArray cell = cellOf(format);
    Bands bands(color ? 3 : 1, std::vector<quint64>(size_t(max) + 1, 0));
    for (int r = 0; r < region.height(); ++r) {
        for (int c = 0; c < region.width(); ++c) {
            const int v = int(sample(region.left() + c, region.top() + r) >> shift);
            // Values above the last bin are left out, not clamped: with a limit of 1023 the value
            // 1500 adds to no bin.
            if (v > max)
                continue;
            int band = 0;
            if (color) {
                // c and r count from the region's corner, so the cell pattern starts there and not
                // at the image's origin. A region at an odd column therefore counts pixels under
                // other colours than their own.
                const char letter = cell.at((c % 2) + 2 * (r % 2));
                band = letter == 'R' ? 0 : letter == 'G' ? 1 : 2;
            }
            ++bands[size_t(band)][size_t(v)];
        }
    }
    return bands;
}

// R 10, first green 20, second green 30, B 40 at the image's own cell positions.
std::function<quint32(int, int)> phases(quint64 format)
{
    const QByteArray cell = cellOf(format);
    const int shift = ZebUtil::bitsPerPixel(format) == 12 ? 4 : 0;
    return [cell, shift](int x, int y) {
        // Image coordinates here, region coordinates in recount: that difference is what the rows
        // with an odd offset test.
        const int position = (x % 2) + 2 * (y % 2);
        const char letter = cell.at(position);
        // indexOf finds the earlier green. In GBRG that is position 0, and the second green is
        // position 3.
        const bool firstGreen = letter == 'G' && cell.indexOf('G') == position;
        const quint32 v = letter == 'R' ? 10 : letter == 'B' ? 40 : firstGreen ? 20 : 30;
        // Shifted up for the packed formats so that the shift down in the count restores the
        // value: 10 becomes 160 and then 10 again.
        return v << shift;
    };
}

// Maps the fill name of a data row to a function of x and y. A name not listed gives zeros
// everywhere and no error, so keep the names in new rows in step with this list.
std::function<quint32(int, int)> fillOf(const QString& name, quint64 format)
{
    if (name == "phases")
        return phases(format);
    if (name == "ramp8")
        return [](int x, int y) { return quint32(x * 37 + y * 101 + 5) & 0xFF; };
    if (name == "ramp10over") // half the words above 1023
        return [](int x, int y) { return quint32(x * 97 + y * 31) & 0x7FF; };
    if (name == "ramp12")
        return [](int x, int y) { return quint32(x * 37 + y * 101) & 0xFFF; };
    // The shift by four drops the noise, so a count that kept the low bits would differ from the
    // recount.
    if (name == "packed12") // the value in the upper 12 bits, noise below
        return [](int x, int y) { return ((quint32(x * 37 + y * 101) & 0xFFF) << 4) | quint32(x & 0xF); };
    if (name == "ramp16")
        return [](int x, int y) { return quint32(x * 4099 + y * 257) & 0xFFFF; };
    return [](int, int) { return 0u; };
}


} // namespace

class tst_ZebPixelExtractionThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void countsEqualAPlainRecount_data();
    void countsEqualAPlainRecount();
    void regionOutsideTheImageCountsNothing_data();
    void regionOutsideTheImageCountsNothing();
    void recordsWithoutCountableSamplesGiveNoPlane_data();
    void recordsWithoutCountableSamplesGiveNoPlane();
    void countsAddToTheBandsGiven();

    void threadCountsTheImageItWasGiven();
    void callerMemoryIsFreeOnceSetImageReturns();
    void regionChangeRecountsTheImageHeld();
    void regionChangeBeforeAnyImageEmitsNothing();
    void regionPastTheEdgeEmitsNothing();
    void imageFedDuringACountIsCountedAfterIt();
    void monochromeAfterColourPassesTheOldColourArrays();
    void destroyingDuringALargeCountReturnsQuickly();
    void startRefusesARunningThread();
};

void tst_ZebPixelExtractionThread::initTestCase()
{
    qRegisterMetaType<QRect>();
}

void tst_ZebPixelExtractionThread::countsEqualAPlainRecount_data()
{
    QTest::addColumn<quint64>("format");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QRect>("region");
    QTest::addColumn<QString>("fill");
    // "band:value=count" triples that must hold, beside the whole recount.
    QTest::addColumn<QString>("spikes");

    const QRect full(0, 0, 8, 6);
    QTest::newRow("Mono8") << kMono8 << 13 << 7 << QRect(0, 0, 13, 7) << "ramp8" << "";
    // Five columns out of 13: the step from one row to the next must be the image's width, not the
    // region's.
    QTest::newRow("Mono8 inner region") << kMono8 << 13 << 7 << QRect(3, 2, 5, 4) << "ramp8" << "";
    QTest::newRow("Mono10 words above 1023 not counted") << kMono10 << 16 << 8 << QRect(0, 0, 16, 8) << "ramp10over"
                                                         << "";
    QTest::newRow("Mono12") << kMono12Format << 9 << 5 << QRect(1, 1, 8, 4) << "ramp12" << "";
    QTest::newRow("Mono12Packed word >> 4") << kMono12Packed << 17 << 5 << QRect(0, 0, 17, 5) << "packed12" << "";
    QTest::newRow("Mono10Packed word >> 4 up to 1023") << kMono10Packed << 17 << 5 << QRect(0, 0, 17, 5)
                                                       << "packed12" << "";
    QTest::newRow("Mono16") << kMono16 << 31 << 9 << QRect(0, 0, 31, 9) << "ramp16" << "";

    // The 8 x 6 image has 12 cells, so each of the four phase values appears 12 times: red in band
    // 0, both greens in band 1, blue in band 2. One string serves the whole table, because phases
    // follows each format's own letters.
    const QString spikes = "0:10=12;1:20=12;1:30=12;2:40=12";
    const struct { const char* name; quint64 format; } bayer[] = {
        {"BayerRG8", kBayerRG8},         {"BayerGR8", kBayerGR8},         {"BayerGB8", kBayerGB8},
        {"BayerBG8", kBayerBG8},         {"BayerRG12Packed", kBayerRG12Packed},
        {"BayerGR12Packed", kBayerGR12Packed}, {"BayerGB12Packed", kBayerGB12Packed},
        {"BayerBG12Packed", kBayerBG12Packed}, {"BayerRG16", kBayerRG16}, {"BayerGR16", kBayerGR16},
        {"BayerGB16", kBayerGB16},       {"BayerBG16", kBayerBG16},
    };
    for (const auto& row : bayer)
        QTest::newRow(row.name) << row.format << 8 << 6 << full << "phases" << spikes;

    // Cells begin at the region's corner: one column in, red counts the first green.
    QTest::newRow("BayerRG8 odd column") << kBayerRG8 << 8 << 6 << QRect(1, 0, 6, 6) << "phases"
                                         << "0:20=9;1:10=9;1:40=9;2:30=9";
    // In GRBG this region's first pixel is red, 10, but it sits where the pattern says green, so
    // it lands in band 1. The 6 x 6 region has 9 cells, hence nine of each value.
    QTest::newRow("BayerGR16 odd column") << kBayerGR16 << 8 << 6 << QRect(1, 0, 6, 6) << "phases"
                                          << "0:20=9;1:10=9;1:40=9;2:30=9";
    // One row down in BGGR the first pixel is the second green, 30, and is counted as blue. The 8
    // x 4 pixels make 8 cells.
    QTest::newRow("BayerBG12Packed odd row") << kBayerBG12Packed << 8 << 6 << QRect(0, 1, 8, 4) << "phases"
                                             << "0:20=8;1:10=8;1:40=8;2:30=8";
    // A region of 7 x 5 leaves cut cells at its right and bottom edges, and their pixels still
    // count.
    QTest::newRow("BayerRG8 odd size") << kBayerRG8 << 9 << 7 << QRect(0, 0, 7, 5) << "ramp8" << "";
    QTest::newRow("BayerRG10 words above 1023") << kBayerRG10 << 12 << 6 << QRect(0, 0, 12, 6) << "ramp10over"
                                                << "";
    QTest::newRow("BayerGB16 full range") << kBayerGB16 << 21 << 11 << QRect(2, 3, 15, 7) << "ramp16" << "";
}

void tst_ZebPixelExtractionThread::countsEqualAPlainRecount()
{
    QFETCH(quint64, format);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QRect, region);
    QFETCH(QString, fill);
    QFETCH(QString, spikes);

    const auto sample = fillOf(fill, format);
    const ZebHistogramTestImage image(width, height, format, sample);
    ZebPixelExtractionThread::Plane plane;
    QVERIFY(ZebPixelExtractionThread::copyPlane(image.record(), plane));

    const int bins = ZebPixelExtractionThread::binCount(format);
    QCOMPARE(bins, largest(format) + 1);
    Bands counted(3, std::vector<quint64>(size_t(bins), 0));
    QVERIFY(ZebPixelExtractionThread::countPixels(plane, region, counted[0].data(), counted[1].data(),
                                                  counted[2].data()));

    const Bands expected = recount(format, sample, region);
    // A monochrome recount has one band, so bands 1 and 2 are compared only for colour formats.
    for (size_t band = 0; band < expected.size(); ++band) {
        for (size_t v = 0; v < expected[band].size(); ++v) {
            if (counted[band][v] != expected[band][v])
                QFAIL(qPrintable(QStringLiteral("band %1 value %2: %3, expected %4")
                                     .arg(band).arg(v).arg(counted[band][v]).arg(expected[band][v])));
        }
    }
    // Checks the fill as well: some values must be counted and some dropped, or the row would not
    // reach the limit.
    if (fill == "ramp10over") {
        quint64 total = 0;
        for (const auto& band : counted)
            for (quint64 n : band)
                total += n;
        QVERIFY(total > 0);
        QVERIFY(total < quint64(region.width()) * quint64(region.height()));
    }
    for (const QString& spike : spikes.split(';', Qt::SkipEmptyParts)) {
        // For 0:20=9 this gives band 0, value 20 and count 9.
        const int band = spike.section(':', 0, 0).toInt();
        const int value = spike.section(':', 1).section('=', 0, 0).toInt();
        const quint64 count = spike.section('=', 1).toULongLong();
        QCOMPARE(counted[size_t(band)][size_t(value)], count);
    }
    if (!spikes.isEmpty()) {
        // Nothing beside the spikes.
        quint64 total = 0;
        for (const auto& band : counted)
            for (quint64 n : band)
                total += n;
        // A pixel is counted in one band only, so a sum equal to the region's area leaves no room
        // for other values. For 8 x 6 that is 4 * 12 = 48.
        QCOMPARE(total, quint64(region.width()) * quint64(region.height()));
    }
}

void tst_ZebPixelExtractionThread::regionOutsideTheImageCountsNothing_data()
{
    QTest::addColumn<quint64>("format");
    QTest::addColumn<QRect>("region");
    QTest::newRow("one pixel past the right edge") << kMono8 << QRect(1, 0, 16, 8);
    QTest::newRow("one pixel past the bottom edge") << kMono8 << QRect(0, 1, 16, 8);
    QTest::newRow("one column too wide") << kMono16 << QRect(0, 0, 17, 8);
    QTest::newRow("Bayer one row too high") << kBayerRG8 << QRect(0, 0, 16, 9);
    QTest::newRow("negative offset") << kMono8 << QRect(-1, 0, 4, 4);
    QTest::newRow("empty region") << kMono8 << QRect(0, 0, 0, 4);
    QTest::newRow("null region") << kMono8 << QRect();
}

void tst_ZebPixelExtractionThread::regionOutsideTheImageCountsNothing()
{
    QFETCH(quint64, format);
    QFETCH(QRect, region);
    const ZebHistogramTestImage image(16, 8, format, [](int x, int) { return quint32(x); });
    ZebPixelExtractionThread::Plane plane;
    QVERIFY(ZebPixelExtractionThread::copyPlane(image.record(), plane));
    // 65536 entries fit the largest bin count among the rows. The sevens show that a refused
    // region leaves the bands untouched, where zeros would hide a clearing.
    Bands bands(3, std::vector<quint64>(65536, 7));
    QVERIFY(!ZebPixelExtractionThread::countPixels(plane, region, bands[0].data(), bands[1].data(),
                                                   bands[2].data()));
    for (const auto& band : bands)
        QVERIFY(std::all_of(band.begin(), band.end(), [](quint64 n) { return n == 7; }));
}

void tst_ZebPixelExtractionThread::recordsWithoutCountableSamplesGiveNoPlane_data()
{
    QTest::addColumn<quint64>("format");
    QTest::addColumn<bool>("dropData");
    QTest::addColumn<bool>("dropRaw");
    QTest::addColumn<bool>("shortSize");
    // Mono8 is taken from data, Mono16 and Bayer from data2, so these rows drop the pointer that
    // their format reads.
    QTest::newRow("Mono8 without pixels") << kMono8 << true << false << false;
    QTest::newRow("Mono8 shorter than its geometry") << kMono8 << false << false << true;
    QTest::newRow("Mono16 without raw words") << kMono16 << false << true << false;
    QTest::newRow("BayerRG8 without raw bytes") << kBayerRG8 << false << true << false;
    QTest::newRow("RGB8 has no countable depth") << kRgb24 << false << false << false;
    QTest::newRow("format 0") << quint64(0) << false << false << false;
}

void tst_ZebPixelExtractionThread::recordsWithoutCountableSamplesGiveNoPlane()
{
    QFETCH(quint64, format);
    QFETCH(bool, dropData);
    QFETCH(bool, dropRaw);
    QFETCH(bool, shortSize);
    const ZebHistogramTestImage image(8, 4, format, [](int, int) { return 1u; });
    ZK_BUFFER_INFO record = image.record();
    if (dropData)
        record.data = nullptr;
    if (dropRaw)
        record.data2 = nullptr;
    // The geometry needs 8 * 4 = 32 bytes, so a single missing byte is enough for a refusal.
    if (shortSize)
        record.size = 31;
    ZebPixelExtractionThread::Plane plane;
    QVERIFY(!ZebPixelExtractionThread::copyPlane(record, plane));
    QVERIFY(!plane.valid);
    quint64 band[3][256] = {};
    QVERIFY(!ZebPixelExtractionThread::countPixels(plane, QRect(0, 0, 8, 4), band[0], band[1], band[2]));
}

void tst_ZebPixelExtractionThread::countsAddToTheBandsGiven()
{
    const ZebHistogramTestImage image(4, 4, kMono8, [](int, int) { return 9u; });
    ZebPixelExtractionThread::Plane plane;
    QVERIFY(ZebPixelExtractionThread::copyPlane(image.record(), plane));
    std::vector<quint64> band(256, 0);
    band[9] = 100;
    // Monochrome needs only the first band. The 16 new nines add to the 100 already there, since
    // the function does not clear; a caller who wants a fresh count zeroes the bands first.
    QVERIFY(ZebPixelExtractionThread::countPixels(plane, QRect(0, 0, 4, 4), band.data(), nullptr, nullptr));
    QCOMPARE(band[9], quint64(116));
    // A colour count needs all three bands.
    const ZebHistogramTestImage bayer(4, 4, kBayerRG8, [](int, int) { return 9u; });
    QVERIFY(ZebPixelExtractionThread::copyPlane(bayer.record(), plane));
    QVERIFY(!ZebPixelExtractionThread::countPixels(plane, QRect(0, 0, 4, 4), band.data(), nullptr, nullptr));
}

namespace {

// What one emitted count held, copied in the extraction thread.
struct Emission
{
    QRect region;
    int bins = 0;
    // Copies, because the arrays behind the signal's pointers belong to the thread, which uses
    // them again for the next count and frees them when the bin count changes.
    std::vector<quint64> bands[3];
    bool present[3] = {};
};

// Records every count of a thread, as the window's direct slot would.
class CountRecorder : public QObject
{
public:
    explicit CountRecorder(ZebPixelExtractionThread* thread)
    {
        // The direct connection runs the slot in the extraction thread during the emit, while the
        // arrays hold this count and the thread can be made to wait. A queued slot would read them
        // later, when the next count may have changed them.
        connect(thread, &ZebPixelExtractionThread::pixelCountReady, this,
                [this](QRect region, qulonglong* b0, qulonglong* b1, qulonglong* b2, int bins) {
                    Emission e;
                    e.region = region;
                    e.bins = bins;
                    qulonglong* given[3] = {b0, b1, b2};
                    for (int i = 0; i < 3; ++i) {
                        e.present[i] = given[i] != nullptr;
                        if (given[i])
                            e.bands[i].assign(given[i], given[i] + bins);
                    }
                    // Tells the test that the thread is inside the slot. This happens before the
                    // count is stored, so check size() with a retry and not straight after
                    // waitEntered().
                    if (m_hold)
                        m_entered.release();
                    {
                        // The lock ends with this block, so the test can still read the list while
                        // the thread waits below.
                        QMutexLocker locker(&m_lock);
                        m_emissions.push_back(std::move(e));
                    }
                    if (m_hold)
                        m_release.acquire();
                },
                Qt::DirectConnection);
    }

    int size()
    {
        QMutexLocker locker(&m_lock);
        return int(m_emissions.size());
    }
    Emission at(int i)
    {
        // Returns a copy, since the list may grow and move its elements once the lock is gone.
        QMutexLocker locker(&m_lock);
        return m_emissions.at(size_t(i));
    }
    // While holding, each count waits in the slot until released.
    void hold(bool on) { m_hold = on; }
    bool waitEntered() { return m_entered.tryAcquire(1, 10000); }
    // Call hold(false) first: otherwise the next count stops in the slot again and needs a release
    // of its own.
    void release() { m_release.release(); }

private:
    QMutex m_lock;
    std::vector<Emission> m_emissions;
    std::atomic<bool> m_hold{false};
    QSemaphore m_entered;
    QSemaphore m_release;
};

quint64 countAt(const Emission& e, int band, int value)
{
    // A band that was not sent reads as 0. The value must lie below the emission's bin count.
    return e.present[band] ? e.bands[band][size_t(value)] : 0;
}

} // namespace

void tst_ZebPixelExtractionThread::threadCountsTheImageItWasGiven()
{
    ZebPixelExtractionThread thread;
    CountRecorder counts(&thread);
    QVERIFY(thread.startExtraction(QThread::InheritPriority));
    const ZebHistogramTestImage image(10, 6, kBayerGR8, phases(kBayerGR8));
    thread.setImage(image.record(), QRect(0, 0, 10, 6));
    QTRY_COMPARE_WITH_TIMEOUT(counts.size(), 1, 10000);
    const Emission e = counts.at(0);
    QCOMPARE(e.region, QRect(0, 0, 10, 6));
    QCOMPARE(e.bins, 256);
    // 10 x 6 pixels make 15 cells, each with one 10, 20, 30 and 40.
    QCOMPARE(countAt(e, 0, 10), quint64(15));
    QCOMPARE(countAt(e, 1, 20), quint64(15));
    QCOMPARE(countAt(e, 1, 30), quint64(15));
    QCOMPARE(countAt(e, 2, 40), quint64(15));
}

// The record's memory may change or go once setImage returns (a display
// buffer rewritten or replaced): the count is still the image's.
void tst_ZebPixelExtractionThread::callerMemoryIsFreeOnceSetImageReturns()
{
    ZebPixelExtractionThread thread;
    CountRecorder counts(&thread);
    counts.hold(true);
    QVERIFY(thread.startExtraction(QThread::InheritPriority));
    auto first = std::make_unique<ZebHistogramTestImage>(64, 32, kMono16, [](int, int) { return 700u; });
    thread.setImage(first->record(), QRect(0, 0, 64, 32));
    // Freed at once, perhaps before the thread has begun to count: only a copy made inside
    // setImage can still give the 700s.
    first.reset();
    QVERIFY(counts.waitEntered());
    // Fed while the thread sits in the slot: counted after it, from its own copy.
    auto second = std::make_unique<ZebHistogramTestImage>(64, 32, kMono16, [](int, int) { return 900u; });
    // A null region keeps the one set before, so the second count also covers 64 x 32 = 2048
    // pixels.
    thread.setImage(second->record(), QRect());
    second->scribble();
    second.reset();
    counts.hold(false);
    counts.release();
    QTRY_COMPARE_WITH_TIMEOUT(counts.size(), 2, 10000);
    QCOMPARE(countAt(counts.at(0), 0, 700), quint64(64 * 32));
    QCOMPARE(countAt(counts.at(1), 0, 900), quint64(64 * 32));
}

void tst_ZebPixelExtractionThread::regionChangeRecountsTheImageHeld()
{
    ZebPixelExtractionThread thread;
    CountRecorder counts(&thread);
    QVERIFY(thread.startExtraction(QThread::InheritPriority));
    const ZebHistogramTestImage image(20, 10, kMono8, [](int x, int) { return quint32(x); });
    thread.setImage(image.record(), QRect(0, 0, 20, 10));
    QTRY_COMPARE_WITH_TIMEOUT(counts.size(), 1, 10000);
    thread.setRoi(QRect(5, 2, 3, 4));
    QTRY_COMPARE_WITH_TIMEOUT(counts.size(), 2, 10000);
    const Emission e = counts.at(1);
    QCOMPARE(e.region, QRect(5, 2, 3, 4));
    // Each pixel holds its column number, so columns 5 to 7 over 4 rows give four each of 5, 6 and
    // 7.
    for (int v = 0; v < 256; ++v)
        QCOMPARE(countAt(e, 0, v), quint64(v >= 5 && v <= 7 ? 4 : 0));
    // A new image with a null region keeps the region.
    const ZebHistogramTestImage next(20, 10, kMono8, [](int, int) { return 3u; });
    thread.setImage(next.record(), QRect());
    QTRY_COMPARE_WITH_TIMEOUT(counts.size(), 3, 10000);
    QCOMPARE(counts.at(2).region, QRect(5, 2, 3, 4));
    QCOMPARE(countAt(counts.at(2), 0, 3), quint64(12));
}

void tst_ZebPixelExtractionThread::regionChangeBeforeAnyImageEmitsNothing()
{
    ZebPixelExtractionThread thread;
    CountRecorder counts(&thread);
    QVERIFY(thread.startExtraction(QThread::InheritPriority));
    thread.setRoi(QRect(0, 0, 4, 4));
    // The first image then comes with its own region; its count is the first one.
    const ZebHistogramTestImage image(4, 4, kMono8, [](int, int) { return 1u; });
    thread.setImage(image.record(), QRect(0, 0, 2, 2));
    QTRY_COMPARE_WITH_TIMEOUT(counts.size(), 1, 10000);
    // A count made for the earlier setRoi would come first in the list and show 4 x 4 here.
    QCOMPARE(counts.at(0).region, QRect(0, 0, 2, 2));
    QCOMPARE(countAt(counts.at(0), 0, 1), quint64(4));
}

void tst_ZebPixelExtractionThread::regionPastTheEdgeEmitsNothing()
{
    ZebPixelExtractionThread thread;
    CountRecorder counts(&thread);
    QVERIFY(thread.startExtraction(QThread::InheritPriority));
    const ZebHistogramTestImage image(16, 8, kMono8, [](int, int) { return 1u; });
    // The image is 16 x 8, so this region and the next one overrun it by one and give no signal.
    thread.setImage(image.record(), QRect(1, 0, 16, 8));
    thread.setRoi(QRect(0, 1, 16, 8));
    thread.setRoi(QRect(0, 0, 3, 3));
    // Whether or not the passes ran one by one, only the last one has a result.
    QTRY_COMPARE_WITH_TIMEOUT(counts.size(), 1, 10000);
    QCOMPARE(counts.at(0).region, QRect(0, 0, 3, 3));
    thread.setRoi(QRect(0, 0, 17, 8));
    thread.setRoi(QRect(1, 1, 2, 2));
    QTRY_COMPARE_WITH_TIMEOUT(counts.size(), 2, 10000);
    QCOMPARE(counts.at(1).region, QRect(1, 1, 2, 2));
}

void tst_ZebPixelExtractionThread::imageFedDuringACountIsCountedAfterIt()
{
    ZebPixelExtractionThread thread;
    CountRecorder counts(&thread);
    counts.hold(true);
    QVERIFY(thread.startExtraction(QThread::InheritPriority));
    const ZebHistogramTestImage a(8, 8, kMono8, [](int, int) { return 1u; });
    const ZebHistogramTestImage b(8, 8, kMono8, [](int, int) { return 2u; });
    const ZebHistogramTestImage c(8, 8, kMono8, [](int, int) { return 3u; });
    thread.setImage(a.record(), QRect(0, 0, 8, 8));
    // The thread now waits in the slot, so both images below are sure to arrive during the first
    // one's pass.
    QVERIFY(counts.waitEntered());
    // Two images during the pass: the newest one is counted next, the other skipped.
    thread.setImage(b.record(), QRect());
    thread.setImage(c.record(), QRect());
    counts.hold(false);
    counts.release();
    QTRY_COMPARE_WITH_TIMEOUT(counts.size(), 2, 10000);
    QCOMPARE(countAt(counts.at(0), 0, 1), quint64(64));
    // Threes at index 1 mean that b never got a count of its own.
    QCOMPARE(countAt(counts.at(1), 0, 3), quint64(64));
    QCOMPARE(counts.size(), 2);
}

void tst_ZebPixelExtractionThread::monochromeAfterColourPassesTheOldColourArrays()
{
    ZebPixelExtractionThread thread;
    CountRecorder counts(&thread);
    QVERIFY(thread.startExtraction(QThread::InheritPriority));
    const ZebHistogramTestImage bayer(4, 4, kBayerRG8, phases(kBayerRG8));
    thread.setImage(bayer.record(), QRect(0, 0, 4, 4));
    QTRY_COMPARE_WITH_TIMEOUT(counts.size(), 1, 10000);
    const ZebHistogramTestImage mono(4, 4, kMono8, [](int, int) { return 5u; });
    thread.setImage(mono.record(), QRect());
    QTRY_COMPARE_WITH_TIMEOUT(counts.size(), 2, 10000);
    const Emission e = counts.at(1);
    QCOMPARE(countAt(e, 0, 5), quint64(16));
    // Both formats have 256 bins, so the colour arrays stay allocated and are sent again with the
    // Bayer image's counts. A receiver cannot tell from the pointers alone which bands are
    // current.
    QVERIFY(e.present[1] && e.present[2]);
    QCOMPARE(countAt(e, 1, 20), quint64(4));
    QCOMPARE(countAt(e, 2, 40), quint64(4));
    // A new bin count frees them.
    const ZebHistogramTestImage wide(4, 4, kMono16, [](int, int) { return 5u; });
    thread.setImage(wide.record(), QRect());
    QTRY_COMPARE_WITH_TIMEOUT(counts.size(), 3, 10000);
    QCOMPARE(counts.at(2).bins, 65536);
    // Going from 256 to 65536 bins replaces the arrays, and a monochrome count needs only the
    // first.
    QVERIFY(!counts.at(2).present[1] && !counts.at(2).present[2]);
}

void tst_ZebPixelExtractionThread::destroyingDuringALargeCountReturnsQuickly()
{
    auto thread = std::make_unique<ZebPixelExtractionThread>();
    CountRecorder counts(thread.get());
    QVERIFY(thread->startExtraction(QThread::InheritPriority));
    const ZebHistogramTestImage image(2448, 2048, kBayerRG16, [](int x, int y) { return quint32(x * 31 + y); });
    thread->setImage(image.record(), QRect(0, 0, 2448, 2048));
    // Waits for one full count of about five million pixels, so that the thread holds the image
    // and setRoi has something to recount.
    QTRY_COMPARE_WITH_TIMEOUT(counts.size(), 1, 30000);
    // Recounts back to back; the thread is deleted in the middle of one.
    thread->setRoi(QRect(0, 0, 2448, 2047));
    thread->setRoi(QRect(0, 0, 2447, 2048));
    QElapsedTimer timer;
    timer.start();
    // The destructor has to cut short the pass under way; the limit below allows it one second in
    // all.
    thread.reset();
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
}

void tst_ZebPixelExtractionThread::startRefusesARunningThread()
{
    ZebPixelExtractionThread thread;
    QVERIFY(thread.startExtraction(QThread::InheritPriority));
    QVERIFY(!thread.startExtraction(QThread::InheritPriority));
}

// There are no widgets here, so an application object without a GUI is enough. The QTRY waits
// still use it to process events.
QTEST_GUILESS_MAIN(tst_ZebPixelExtractionThread)
#include "tst_ZebPixelExtractionThread.moc"
