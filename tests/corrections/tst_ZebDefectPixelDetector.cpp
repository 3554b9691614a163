// The running mean of an image series and the defect-pixel detector against
// brute-force references.

#include "ZebDefectPixelDetector.h"
#include "ZebRunningMean.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {
// The colour table of the indexed format maps each index to the same grey, so the stored byte is
// the grey value itself. Any format other than RGB32 is filled with one byte per pixel, so it must
// be an 8-bit one.
QImage randomImage(QRandomGenerator& rng, int w, int h, QImage::Format format)
{
    QImage image(w, h, format);
    if (format == QImage::Format_Indexed8) {
        QVector<QRgb> grey;
        for (int i = 0; i < 256; ++i)
            grey << qRgb(i, i, i);
        image.setColorTable(grey);
    }
    for (int y = 0; y < h; ++y) {
        if (format == QImage::Format_RGB32) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x)
                row[x] = qRgb(rng.bounded(256), rng.bounded(256), rng.bounded(256));
        } else {
            uchar* row = image.scanLine(y);
            for (int x = 0; x < w; ++x)
                row[x] = uchar(rng.bounded(256));
        }
    }
    return image;
}

// The reference for the grey value: the plain mean of the three channels, rounded down, so
// (10,20,31) gives 61 / 3 = 20. In the 8-bit formats the byte counts as it is.
quint32 greyOf(const QImage& image, int x, int y)
{
    if (image.format() == QImage::Format_RGB32) {
        const QRgb p = image.pixel(x, y);
        return quint32(qRed(p) + qGreen(p) + qBlue(p)) / 3;
    }
    return image.constScanLine(y)[x];
}

// The values come row by row without padding and must number at least w * h. They are cut to 8
// bits, so they should lie in 0 ... 255.
QImage greyImage(int w, int h, const QVector<int>& values)
{
    QImage image(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.scanLine(y)[x] = uchar(values.at(y * w + x));
    return image;
}

// Every window recomputed, each pass rounded down.
QByteArray naiveMask(const QImage& mean, bool absolute, int threshold)
{
    const int w = mean.width();
    const int h = mean.height();
    QVector<int> horizontal(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sum = 0;
            int n = 0;
            // The window reaches from 9 to the left to 10 to the right, 20 pixels in all. At the
            // border it shrinks, and the sum is divided by the pixels really inside: at x = 0
            // these are columns 0 ... 10, so n is 11.
            for (int i = qMax(0, x - 9); i <= qMin(w - 1, x + 10); ++i, ++n)
                sum += mean.constScanLine(y)[i];
            horizontal[y * w + x] = sum / n;
        }
    QByteArray mask(w * h, '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sum = 0;
            int n = 0;
            for (int j = qMax(0, y - 9); j <= qMin(h - 1, y + 10); ++j, ++n)
                sum += horizontal[j * w + x];
            const int v = sum / n;
            // The relative threshold is a share of the local mean, cut toward zero: 12 % of 30 is
            // 3.6 and gives 3. The detector must cut in the same way, or pixels at the edge of the
            // band change sides.
            const int t = absolute ? threshold : int(v * (threshold * 0.01));
            const int p = mean.constScanLine(y)[x];
            // Both limits belong to the band, so p == v + t is not flagged. A negative t makes the
            // limits cross: for v = 100 and t = -3 each p is below 103 or above 97, and all pixels
            // are flagged.
            mask[y * w + x] = char(p < v - t || p > v + t ? 0xFF : 0);
        }
    return mask;
}
} // namespace

class tst_ZebDefectPixelDetector : public QObject
{
    Q_OBJECT

private slots:
    void runningMeanIsExact_data();
    void runningMeanIsExact();
    void addTwoRemoveFirstLeavesTheSecond_data();
    void addTwoRemoveFirstLeavesTheSecond();
    void runningMeanRefusals();
    void sumsPastSixteenBits();
    void sumsPastThirtyTwoBits();
    void foreignRemovalsStayInRange_data();
    void foreignRemovalsStayInRange();
    void detectionEqualsReference_data();
    void detectionEqualsReference();
    void uniformMeanFlagsNothing_data();
    void uniformMeanFlagsNothing();
    void thresholdZeroFlagsEveryPixelOffItsLocalMean();
    void relativeBand_data();
    void relativeBand();
    void nullMeanAndReset();
};

void tst_ZebDefectPixelDetector::runningMeanIsExact_data()
{
    QTest::addColumn<int>("format"); // 0: 8-bit, 1: 32-bit, 2: both mixed
    QTest::addColumn<int>("images");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("8-bit, 20") << 0 << 20 << 1u;
    // More than 257 images, because 257 * 255 = 65535 is the largest sum that fits 16 bits.
    QTest::newRow("8-bit, 300") << 0 << 300 << 2u;
    QTest::newRow("24-bit, 300") << 1 << 300 << 3u;
    QTest::newRow("mixed, 300") << 2 << 300 << 4u;
}

// Random adds and removes against a uint32 sum: M = S / n, R = S mod n.
void tst_ZebDefectPixelDetector::runningMeanIsExact()
{
    QFETCH(int, format);
    QFETCH(int, images);
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    const int w = 11;
    const int h = 7;
    QList<QImage> pool;
    for (int i = 0; i < images; ++i) {
        const bool rgb = format == 1 || (format == 2 && rng.bounded(2));
        pool << randomImage(rng, w, h, rgb ? QImage::Format_RGB32 : QImage::Format_Indexed8);
    }
    ZebRunningMean running;
    QImage mean(w, h, QImage::Format_Grayscale8);
    mean.fill(0);
    // The reference sums. 300 images of at most 255 stay far below the range of 32 bits.
    QVector<quint32> sum(w * h, 0);
    QList<int> inside;
    int next = 0;
    int steps = 0;
    // A failing QCOMPARE leaves just the lambda, which is why the loop asks currentTestFailed()
    // after it.
    auto check = [&]() {
        const int n = inside.size();
        QCOMPARE(running.count(), n);
        // No images means no mean, and a division by zero below.
        if (n == 0)
            return;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const quint32 s = sum[y * w + x];
                QCOMPARE(quint32(mean.constScanLine(y)[x]), s / quint32(n));
                // The remainder is packed at w values per row, whereas the rows of the image may
                // be padded, hence scan lines for one and y * w + x for the other.
                QCOMPARE(running.remainder().at(y * w + x), s % quint32(n));
            }
    };
    while (next < pool.size() || !inside.isEmpty()) {
        // Mostly adds until all were added, then removes.
        const bool add = next < pool.size() && (inside.isEmpty() || rng.bounded(4) != 0);
        const int index = add ? next++ : inside.takeAt(int(rng.bounded(inside.size())));
        const QImage& image = pool.at(index);
        QVERIFY(running.accumulate(mean, image, add ? 1 : -1));
        // The unsigned value of -g is 2^32 - g, so adding it wraps around and takes g off the sum.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                sum[y * w + x] += add ? greyOf(image, x, y) : quint32(-qint32(greyOf(image, x, y)));
        if (add)
            inside << index;
        // Every 7th step is checked, and each step once the whole pool has been added.
        if (++steps % 7 == 0 || next == pool.size())
            check();
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(running.count(), 0);
    // Removing the last image drops the remainder altogether; it does not stay as a field of
    // zeros.
    QVERIFY(running.remainder().isEmpty());
}

void tst_ZebDefectPixelDetector::addTwoRemoveFirstLeavesTheSecond_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("8-bit") << int(QImage::Format_Indexed8);
    QTest::newRow("24-bit") << int(QImage::Format_RGB32);
}

// With a = 10 and b = 21 at some pixel, the sum 31 gives mean 15 and remainder 1. Taking 10 away
// must lead back to 21 over one image, which works because the remainder keeps what the rounding
// cut off.
void tst_ZebDefectPixelDetector::addTwoRemoveFirstLeavesTheSecond()
{
    QFETCH(int, format);
    QRandomGenerator rng(7);
    const QImage a = randomImage(rng, 33, 17, QImage::Format(format));
    const QImage b = randomImage(rng, 33, 17, QImage::Format(format));
    ZebDefectPixelDetector detector;
    // Not filled: the first image has to set the mean whatever the buffer held before.
    QImage mean(33, 17, QImage::Format_Grayscale8);
    QVERIFY(detector.accumulate(mean, a, 1));
    QVERIFY(detector.accumulate(mean, b, 1));
    QCOMPARE(detector.imageCount(), 2);
    QVERIFY(detector.accumulate(mean, a, -1));
    QCOMPARE(detector.imageCount(), 1);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 33; ++x)
            QCOMPARE(quint32(mean.constScanLine(y)[x]), greyOf(b, x, y));
    for (quint32 r : detector.runningMean().remainder())
        QCOMPARE(r, 0u);
}

void tst_ZebDefectPixelDetector::runningMeanRefusals()
{
    QRandomGenerator rng(9);
    ZebRunningMean running;
    QImage mean(8, 8, QImage::Format_Grayscale8);
    mean.fill(0);
    QVERIFY(running.accumulate(mean, randomImage(rng, 8, 8, QImage::Format_Indexed8), 1));
    // A copy that shares its pixels until mean is written to, and then keeps the old ones. It
    // shows that a refused call changes no pixel.
    const QImage before = mean;
    // Another size, an unsupported format, a removal past the first image.
    QVERIFY(!running.accumulate(mean, randomImage(rng, 9, 8, QImage::Format_Indexed8), 1));
    QVERIFY(!running.accumulate(mean, QImage(8, 8, QImage::Format_RGB888), 1));
    QCOMPARE(running.count(), 1);
    QCOMPARE(mean, before);
    // This is not the image that was added. Removal is accepted by count, size and format; the
    // content is not compared. What that does to the sums is the subject of
    // foreignRemovalsStayInRange().
    QVERIFY(running.accumulate(mean, randomImage(rng, 8, 8, QImage::Format_Indexed8), -1));
    QCOMPARE(running.count(), 0);
    QVERIFY(!running.accumulate(mean, randomImage(rng, 8, 8, QImage::Format_Indexed8), -1));
    QCOMPARE(running.count(), 0);
}

// Bright images: the sums outgrow 16 bits and stay exact, on the way up and down.
void tst_ZebDefectPixelDetector::sumsPastSixteenBits()
{
    QRandomGenerator rng(11);
    const int w = 13;
    const int h = 3;
    ZebRunningMean running;
    QImage mean(w, h, QImage::Format_Grayscale8);
    QVector<quint64> sum(w * h, 0);
    QList<QImage> added;
    const auto check = [&]() {
        const quint64 n = quint64(added.size());
        for (int i = 0; i < w * h; ++i) {
            QCOMPARE(quint64(mean.constScanLine(i / w)[i % w]), sum[i] / n);
            QCOMPARE(quint64(running.remainder().at(i)), sum[i] % n);
        }
    };
    for (int k = 0; k < 600; ++k) {
        // Each fifth image is a colour one and stays as drawn. The others are raised to at least
        // 240 below, so the sums pass 65535 well before the 600 images are in.
        QImage image = randomImage(rng, w, h, k % 5 ? QImage::Format_Indexed8 : QImage::Format_RGB32);
        if (image.format() == QImage::Format_Indexed8)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    image.scanLine(y)[x] = uchar(qMax(int(image.scanLine(y)[x]), 240));
        QVERIFY(running.accumulate(mean, image, 1));
        added << image;
        for (int i = 0; i < w * h; ++i)
            sum[i] += greyOf(image, i % w, i / w);
        // These are the counts 257 and 258, between which a sum can first leave 16 bits (257 * 255
        // = 65535, 258 * 255 = 65790), and the full 600.
        if (k == 256 || k == 257 || k == 599) {
            check();
            if (QTest::currentTestFailed())
                return;
        }
    }
    // Stops at one image, so that check() does not divide by zero. On the way the sums fall back
    // below 65536.
    while (added.size() > 1) {
        const QImage image = added.takeAt(int(rng.bounded(added.size())));
        QVERIFY(running.accumulate(mean, image, -1));
        for (int i = 0; i < w * h; ++i)
            sum[i] -= greyOf(image, i % w, i / w);
        if (added.size() % 97 == 0 || added.size() < 3) {
            check();
            if (QTest::currentTestFailed())
                return;
        }
    }
    QCOMPARE(running.count(), 1);
}

// Past 2^32 / 255 white images a sum needs more than 32 bits; it stays exact.
void tst_ZebDefectPixelDetector::sumsPastThirtyTwoBits()
{
    // Two pixels are enough, and they keep the millions of steps short: one runs past 32 bits, the
    // other counts the images.
    QImage white(2, 1, QImage::Format_Grayscale8);
    white.scanLine(0)[0] = 255;
    white.scanLine(0)[1] = 1;
    QImage black(2, 1, QImage::Format_Grayscale8);
    black.fill(0);
    ZebRunningMean running;
    QImage mean(2, 1, QImage::Format_Grayscale8);
    // 0xFFFFFFFF / 255 is exactly 16843009, so that many white images just fill 32 bits. Three
    // more give 255 * 16843012 = 4294968060, which no longer fits.
    const quint64 whites = 0xFFFFFFFFull / 255 + 3;
    for (quint64 k = 0; k < whites; ++k)
        if (!running.accumulate(mean, white, 1))
            QFAIL("refused");
    // With a black image among them the sum is no longer a multiple of the count. The mean drops
    // to 254 and the remainder to whites - 254, so a sum cut to 32 bits would show.
    QVERIFY(running.accumulate(mean, black, 1));
    const quint64 n = whites + 1;
    QCOMPARE(running.count(), int(n));
    QCOMPARE(quint64(mean.constScanLine(0)[0]), 255 * whites / n);
    QCOMPARE(quint64(running.remainder().at(0)), 255 * whites % n);
    QCOMPARE(quint64(mean.constScanLine(0)[1]), 0u);
    // The second pixel has sum whites over whites + 1 images: mean 0, and the whole sum stands in
    // the remainder.
    QCOMPARE(quint64(running.remainder().at(1)), whites);
    QVERIFY(running.accumulate(mean, white, -1));
    // One white less is still past 32 bits (255 * 16843011 = 4294967805), so this checks a removal
    // in the wide range.
    QCOMPARE(quint64(mean.constScanLine(0)[0]), 255 * (whites - 1) / (n - 1));
    QCOMPARE(quint64(running.remainder().at(0)), 255 * (whites - 1) % (n - 1));
}

// Removing images that were never added: no sum goes below 0, and a mean
// above 255 reads 255 with the rest in the remainder; in 16 and 32 bits.
void tst_ZebDefectPixelDetector::foreignRemovalsStayInRange_data()
{
    QTest::addColumn<int>("whites"); // 300 whites first: 32-bit sums
    QTest::newRow("16-bit sums") << 0;
    QTest::newRow("32-bit sums") << 300;
}

void tst_ZebDefectPixelDetector::foreignRemovalsStayInRange()
{
    QFETCH(int, whites);
    const int w = 37; // whole steps of 16 pixels and a rest
    const auto uniform = [w](int value) {
        QImage image(w, 2, QImage::Format_Grayscale8);
        image.fill(uchar(value));
        return image;
    };
    ZebRunningMean running;
    QImage mean(w, 2, QImage::Format_Grayscale8);
    for (int k = 0; k < whites; ++k)
        QVERIFY(running.accumulate(mean, uniform(255), 1));
    QVERIFY(running.accumulate(mean, uniform(10), 1));
    QVERIFY(running.accumulate(mean, uniform(20), 1));
    // A bright image never added takes everything.
    const quint64 left = quint64(whites) * 255 + 30;
    QVERIFY(running.accumulate(mean, uniform(200), -1));
    const quint64 sum = left > 200 ? left - 200 : 0;
    const quint64 n = quint64(whites) + 1;
    for (int i = 0; i < 2 * w; ++i) {
        QCOMPARE(quint64(mean.constScanLine(i / w)[i % w]), qMin<quint64>(sum / n, 255));
        // The part of the sum that the capped mean cannot show must be found in the remainder, so
        // that mean * n + remainder is still the sum.
        QCOMPARE(quint64(running.remainder().at(i)), sum - n * qMin<quint64>(sum / n, 255));
    }
    // The rest needs small sums. At this point one image is counted and its sum is 0, so the steps
    // below start from nothing.
    if (whites > 0)
        return;
    // Two whites, a black one never added taken away: 510 over one image.
    QVERIFY(running.accumulate(mean, uniform(255), 1));
    QVERIFY(running.accumulate(mean, uniform(255), 1));
    QVERIFY(running.accumulate(mean, uniform(0), -1));
    QCOMPARE(running.count(), 2);
    QVERIFY(running.accumulate(mean, uniform(0), -1));
    QCOMPARE(running.count(), 1);
    for (int i = 0; i < 2 * w; ++i) {
        QCOMPARE(mean.constScanLine(i / w)[i % w], uchar(255));
        QCOMPARE(running.remainder().at(i), 255u);
    }
}

void tst_ZebDefectPixelDetector::detectionEqualsReference_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("absolute");
    QTest::addColumn<int>("threshold");
    // Sizes around the window of 20: smaller than it in both directions, one below, exactly as
    // wide, just over twice as large, and a full picture. In the smallest, each window is cut off
    // at a border.
    for (const QSize s : {QSize(7, 5), QSize(19, 23), QSize(20, 21), QSize(41, 45), QSize(640, 480)}) {
        const QString name = QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
        // 300 lies past the range of 8 bits and flags nothing; -3 flags everything.
        for (int t : {0, 16, 60, -3, 300})
            QTest::newRow(qPrintable(name + QStringLiteral(" absolute %1").arg(t))) << s << true << t;
        // 58 % and those off 0 ... 100 take the band table, the others a scale.
        for (int t : {0, 12, 29, 40, 58, 100, -10, 150})
            QTest::newRow(qPrintable(name + QStringLiteral(" relative %1").arg(t))) << s << false << t;
    }
}

void tst_ZebDefectPixelDetector::detectionEqualsReference()
{
    QFETCH(QSize, size);
    QFETCH(bool, absolute);
    QFETCH(int, threshold);
    QRandomGenerator rng(quint32(size.width() * 1000 + threshold));
    QImage mean(size, QImage::Format_Grayscale8);
    // Smooth ground with spikes, so that both flagged and unflagged pixels occur.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            mean.scanLine(y)[x] = uchar(rng.bounded(20) == 0 ? rng.bounded(256) : 100 + rng.bounded(30));
    ZebDefectPixelDetector detector;
    if (absolute)
        detector.setAbsoluteThreshold(threshold);
    else
        detector.setRelativeThresholdPercent(threshold);
    QVERIFY(detector.detect(mean, absolute));
    const QByteArray expected = naiveMask(mean, absolute, threshold);
    QCOMPARE(detector.mask().size(), expected.size());
    QVERIFY2(detector.mask() == expected, "mask differs from the reference");
    // A second detection overwrites every pixel of the kept mask (a negative
    // threshold flags every pixel of a uniform mean, any other none).
    mean.fill(uchar(77));
    QVERIFY(detector.detect(mean, absolute));
    // For the uniform 77 and -10 %, t is -7, and 77 is below 77 + 7, so each pixel is flagged. The
    // threshold 0 leaves the band at 77 alone, and nothing is.
    QCOMPARE(detector.mask(), QByteArray(size.width() * size.height(), threshold < 0 ? '\xFF' : '\0'));
}

void tst_ZebDefectPixelDetector::uniformMeanFlagsNothing_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("absolute");
    QTest::addColumn<int>("threshold");
    // At level 0 the lower limit is -16 and at level 255 the upper one is 271. Limits kept in 8
    // bits would wrap around and flag the whole image.
    for (int level : {0, 128, 255})
        for (int t : {0, 16}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 absolute %2").arg(level).arg(t))) << level << true << t;
            QTest::newRow(qPrintable(QStringLiteral("%1 relative %2").arg(level).arg(t))) << level << false << t;
        }
}

void tst_ZebDefectPixelDetector::uniformMeanFlagsNothing()
{
    QFETCH(int, level);
    QFETCH(bool, absolute);
    QFETCH(int, threshold);
    QImage mean(45, 31, QImage::Format_Grayscale8);
    mean.fill(uchar(level));
    ZebDefectPixelDetector detector;
    // Both thresholds are set; the flag given to detect() picks the one that counts.
    detector.setAbsoluteThreshold(threshold);
    detector.setRelativeThresholdPercent(threshold);
    QVERIFY(detector.detect(mean, absolute));
    QCOMPARE(detector.mask(), QByteArray(45 * 31, '\0'));
}

// With threshold 0 the band is the local mean alone, so the mask must agree with localAverage()
// pixel by pixel.
void tst_ZebDefectPixelDetector::thresholdZeroFlagsEveryPixelOffItsLocalMean()
{
    QRandomGenerator rng(11);
    QImage mean(50, 40, QImage::Format_Grayscale8);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x)
            mean.scanLine(y)[x] = uchar(60 + rng.bounded(3));
    ZebDefectPixelDetector detector;
    detector.setAbsoluteThreshold(0);
    QVERIFY(detector.detect(mean, true));
    const QByteArray local = ZebDefectPixelDetector::localAverage(mean);
    int flagged = 0;
    for (int i = 0; i < 50 * 40; ++i) {
        // The rows of a QImage are padded to 4 bytes, 52 for 50 pixels, so the image is addressed
        // through bytesPerLine(), while the mask and the local average are packed.
        const bool off = mean.constBits()[(i / 50) * mean.bytesPerLine() + i % 50] != uchar(local.at(i));
        QCOMPARE(detector.isFlagged(i), off);
        flagged += off;
    }
    // Without a flagged pixel the comparison above would prove little.
    QVERIFY(flagged > 0);
}

void tst_ZebDefectPixelDetector::relativeBand_data()
{
    QTest::addColumn<int>("pixel");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("flagged");
    // Local average 30: 12 % gives t = 3, the band 27 ... 33.
    QTest::newRow("40 at 12 %") << 40 << 12 << true;
    QTest::newRow("33 at 12 %") << 33 << 12 << false;
    QTest::newRow("34 at 12 %") << 34 << 12 << true;
    QTest::newRow("27 at 12 %") << 27 << 12 << false;
    QTest::newRow("26 at 12 %") << 26 << 12 << true;
    // 34 % of 30 is 10.2 and gives t = 10. The band reaches to 40, and 40 itself still belongs to
    // it.
    QTest::newRow("40 at 34 %") << 40 << 34 << false;
}

// A row of 20 pixels whose local average at column 9 is 30.
void tst_ZebDefectPixelDetector::relativeBand()
{
    QFETCH(int, pixel);
    QFETCH(int, percent);
    QFETCH(bool, flagged);
    QVector<int> row(20);
    // What the other 19 pixels must add up to for a total of 600. Dividing the rest anew at each
    // pixel spreads it without loss: for pixel 40, 560 over 19 pixels starts with 29, and the
    // larger values come at the end.
    int rest = 20 * 30 - pixel;
    for (int x = 0, others = 19; x < 20; ++x) {
        if (x == 9) {
            row[x] = pixel;
            continue;
        }
        row[x] = rest / others;
        rest -= row[x];
        --others;
    }
    const QImage mean = greyImage(20, 1, row);
    QCOMPARE(int(uchar(ZebDefectPixelDetector::localAverage(mean).at(9))), 30);
    ZebDefectPixelDetector detector;
    detector.setRelativeThresholdPercent(percent);
    QVERIFY(detector.detect(mean, false));
    QCOMPARE(detector.isFlagged(9), flagged);
}

// A null mean is refused and leaves the mask empty. reset() must drop the image count, the mask
// and the remainder together, or the next series would start from old sums.
void tst_ZebDefectPixelDetector::nullMeanAndReset()
{
    ZebDefectPixelDetector detector;
    QVERIFY(!detector.detect(QImage(), true));
    QVERIFY(detector.mask().isEmpty());
    QImage mean(4, 4, QImage::Format_Grayscale8);
    QImage image(4, 4, QImage::Format_Grayscale8);
    image.fill(uchar(9));
    QVERIFY(detector.accumulate(mean, image, 1));
    QVERIFY(detector.detect(mean, true));
    QCOMPARE(detector.mask().size(), 16);
    detector.reset();
    QCOMPARE(detector.imageCount(), 0);
    QVERIFY(detector.mask().isEmpty());
    QVERIFY(detector.runningMean().remainder().isEmpty());
}

// QImage works without a window system, so the core application object is enough here.
QTEST_GUILESS_MAIN(tst_ZebDefectPixelDetector)
#include "tst_ZebDefectPixelDetector.moc"
