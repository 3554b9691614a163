// The non-uniform shading inputs: running means against brute-force sums,
// offset and gain maps, the camera words and the map file.

#include "ZebGreyImages.h"
#include "ZebNUShadingInput.h"
#include "ZebNUShadingMapFile.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <cstring>

namespace {
// The generator comes in by reference, so successive calls go on in one sequence and give
// different pictures, while the caller's fixed seed keeps a run repeatable.
QImage randomImage(QRandomGenerator& rng, int w, int h, bool colour)
{
    QImage image = colour ? QImage(w, h, QImage::Format_RGB32) : zebGreyIndexed(w, h);
    for (int y = 0; y < h; ++y) {
        if (colour) {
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

// Reference grey value, written apart from the code under test. Colour pixels give the integer
// third of R + G + B, remainder dropped: 10, 20, 31 sum to 61 and give 20. An 8-bit pixel is taken
// as its stored byte, with no look at the colour table.
quint32 greyOf(const QImage& image, int x, int y)
{
    if (image.format() == QImage::Format_RGB32) {
        const QRgb p = image.pixel(x, y);
        return quint32(qRed(p) + qGreen(p) + qBlue(p)) / 3;
    }
    return image.constScanLine(y)[x];
}

// An input holding images whose float mean is the given values (one image
// per value set, mean of two images for the halves).
ZebNUShadingInput inputWithMean(const QVector<int>& twiceMean, int w, int h, QImage* meanOut = nullptr)
{
    ZebNUShadingInput input;
    QImage a = zebGreyIndexed(w, h);
    QImage b = zebGreyIndexed(w, h);
    // Splits the doubled mean over both images. An odd total puts the extra unit in the second
    // one: 401 becomes 200 and 201, whose mean is 200.5. Totals must stay within 0 to 510 so that
    // both halves fit a byte.
    for (int i = 0; i < w * h; ++i) {
        const int total = twiceMean.at(i);
        a.scanLine(i / w)[i % w] = uchar(total / 2);
        b.scanLine(i / w)[i % w] = uchar(total - total / 2);
    }
    // Created at the right size but not filled; accumulate() writes its pixels.
    QImage mean(w, h, QImage::Format_Grayscale8);
    input.accumulate(mean, a, 1);
    input.accumulate(mean, b, 1);
    if (meanOut)
        *meanOut = mean;
    return input;
}

using Map = ZebNUShadingInput::Map;

// Views the 16-bit words as bytes in memory order, two per word. QByteArray copies the data here,
// so the result stays valid when the words were a temporary.
QByteArray bytesOf(const ZebNUShadingInput::Words& words)
{
    return QByteArray(reinterpret_cast<const char*>(words.constData()), int(2 * words.size()));
}

// Lets a test compare floats bit by bit. QCOMPARE on two floats allows a small difference, and ==
// treats -0.0 as 0.0 and a NaN as unequal to itself.
quint32 bitsOf(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
} // namespace

// The class has no fields: each test builds its own inputs, so the tests can run alone or in
// another order. A slot ending in _data fills the table for the slot of the same name, which then
// runs once per row.
class tst_ZebNUShadingInput : public QObject
{
    Q_OBJECT

private slots:
    void runningMeanEqualsBruteForceSum_data();
    void runningMeanEqualsBruteForceSum();
    void removingEveryImageFreesTheInput();
    void offsetsForTheTargetOffset_data();
    void offsetsForTheTargetOffset();
    void offsetMapOfADarkMean();
    void gainsBringTheBrightMeanToTheTarget();
    void negativeTargetGainGivesUnitGains();
    void gainMapNeedsAnOffsetMapOfItsSize();
    void mapsOfALargeSensorMatchAPixelByPixelReference();
    void words_data();
    void words();
    void wordBytesInTheCameraOrder();
    void fileOfA1280x1024Map();
    void fileRoundTripIsBitExact();
    void fileRefusals_data();
    void fileRefusals();
};

void tst_ZebNUShadingInput::runningMeanEqualsBruteForceSum_data()
{
    // Column names and types must match the QFETCH lines of the test, since they are looked up at
    // run time.
    QTest::addColumn<bool>("colour");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // Widths 7 and 19 are no multiple of 4, so 8-bit scan lines carry padding: 7 pixels take 8
    // bytes. Code that walks such an image as one run of width x height bytes fails on these rows.
    QTest::newRow("8-bit 7 x 5") << false << 7 << 5;
    QTest::newRow("8-bit 64 x 33") << false << 64 << 33;
    QTest::newRow("32-bit 19 x 23") << true << 19 << 23;
}

void tst_ZebNUShadingInput::runningMeanEqualsBruteForceSum()
{
    QFETCH(bool, colour);
    QFETCH(int, width);
    QFETCH(int, height);
    QRandomGenerator rng(23);
    ZebNUShadingInput input;
    QImage mean(width, height, QImage::Format_Grayscale8);
    QVector<QImage> held;
    QVector<quint64> sum(width * height, 0);
    // Random adds and removes, more than 256 images at the peak.
    for (int step = 0; step < 420; ++step) {
        // The first 300 steps add; later ones remove about one time in three. At most 120 removals
        // can follow, so at least 180 images stay held and the division by n below never meets
        // zero.
        const bool add = held.isEmpty() || step < 300 || rng.bounded(3) != 0;
        if (add) {
            const QImage image = randomImage(rng, width, height, colour);
            QVERIFY(input.accumulate(mean, image, 1));
            held << image;
            for (int i = 0; i < width * height; ++i)
                sum[i] += greyOf(image, i % width, i / width);
        } else {
            // Takes a random held image, not the newest, so removal has to work in an order
            // unrelated to the adds. The same pixels go back in with sign -1.
            const QImage image = held.takeAt(int(rng.bounded(held.size())));
            QVERIFY(input.accumulate(mean, image, -1));
            for (int i = 0; i < width * height; ++i)
                sum[i] -= greyOf(image, i % width, i / width);
        }
        // Compares at steps 0, 37, 74 up to 407 and after the last step, 13 times in all; a full
        // comparison at each step would mostly repeat work.
        if (step % 37 != 0 && step != 419)
            continue;
        QCOMPARE(input.count(), held.size());
        QCOMPARE(input.width(), width);
        QCOMPARE(input.height(), height);
        const QVector<float> floatMean = input.mean();
        QCOMPARE(floatMean.size(), width * height);
        const quint64 n = quint64(held.size());
        for (int i = 0; i < width * height; ++i) {
            // The 8-bit mean drops the fraction: a sum of 7 over 2 images gives 3. Both sides are
            // cast to quint64 because QCOMPARE wants equal types.
            QCOMPARE(quint64(mean.constScanLine(i / width)[i % width]), sum[i] / n);
            // The float mean is the total over the count, divided in float.
            QCOMPARE(bitsOf(floatMean.at(i)), bitsOf(float(sum[i]) / float(n)));
        }
    }
}

void tst_ZebNUShadingInput::removingEveryImageFreesTheInput()
{
    QRandomGenerator rng(5);
    ZebNUShadingInput input;
    QImage mean(8, 4, QImage::Format_Grayscale8);
    const QImage a = randomImage(rng, 8, 4, false);
    // An 8-bit and a colour image of equal size may share one input, as both are reduced to grey.
    const QImage b = randomImage(rng, 8, 4, true);
    QVERIFY(input.accumulate(mean, a, 1));
    QVERIFY(input.accumulate(mean, b, 1));
    // A map is made here so that the later check can show that it goes away together with the last
    // image.
    QVERIFY(input.makeOffsetMap());
    QVERIFY(input.hasMap());
    // Adding two and removing the first leaves exactly the second.
    QVERIFY(input.accumulate(mean, a, -1));
    const QVector<float> second = input.mean();
    // With one image left the mean is that image's grey value itself, so no rounding enters; 32 is
    // 8 x 4 pixels.
    for (int i = 0; i < 32; ++i)
        QCOMPARE(second.at(i), float(greyOf(b, i % 8, i / 8)));
    QVERIFY(input.accumulate(mean, b, -1));
    QCOMPARE(input.count(), 0);
    QVERIFY(input.mean().isEmpty());
    QVERIFY(!input.hasMap());
    // Without images no map can be made, and the call reports this by returning false.
    QVERIFY(!input.makeOffsetMap());
    // Nothing to remove: refused, nothing below 0.
    QVERIFY(!input.accumulate(mean, a, -1));
    QCOMPARE(input.count(), 0);
}

// The offset is the dark mean less a quarter of the target, cut down to quarter steps and held
// within 0 to 15.75. For 10.0 and target 16 that is 10.0 - 4.0 = 6.0.
void tst_ZebNUShadingInput::offsetsForTheTargetOffset_data()
{
    QTest::addColumn<float>("darkMean");
    QTest::addColumn<int>("target");
    QTest::addColumn<float>("offset");
    QTest::newRow("10.0 -> 6.0") << 10.0f << 16 << 6.0f;
    QTest::newRow("3.0 -> 0") << 3.0f << 16 << 0.0f;
    // 30.0 - 4.0 = 26.0 exceeds the largest offset, 63 quarter steps or 15.75.
    QTest::newRow("30.0 -> clamped 15.75") << 30.0f << 16 << 15.75f;
    // A mean above 200 gives offset 0 instead of the upper limit. The next row shows that 200.0
    // itself still counts: 790 / 4 = 197.5, leaving 2.5.
    QTest::newRow("200.5 -> 0") << 200.5f << 16 << 0.0f;
    QTest::newRow("200.0 kept") << 200.0f << 790 << 2.5f;
    QTest::newRow("4.0 at the target -> 0") << 4.0f << 16 << 0.0f;
    // 10.4 - 4.0 = 6.4 becomes 6.25, the step below, although 6.5 lies nearer: steps are
    // truncated, not rounded.
    QTest::newRow("10.4 in quarter steps") << 10.4f << 16 << 6.25f;
    QTest::newRow("target 0") << 2.75f << 0 << 2.75f;
}

void tst_ZebNUShadingInput::offsetsForTheTargetOffset()
{
    QFETCH(float, darkMean);
    QFETCH(int, target);
    QFETCH(float, offset);
    QCOMPARE(ZebNUShadingInput::offsetOf(darkMean, quint16(target)), offset);
}

void tst_ZebNUShadingInput::offsetMapOfADarkMean()
{
    // Means 10.0, 3.0, 30.0, 200.5 (halves of two images).
    ZebNUShadingInput dark = inputWithMean({20, 6, 60, 401}, 2, 2);
    QCOMPARE(dark.mean(), (QVector<float>{10.0f, 3.0f, 30.0f, 200.5f}));
    // The targets are set before the map is made, since the map is computed from the target in
    // force at that moment.
    dark.setTargets(1.1f, 16);
    QVERIFY(dark.makeOffsetMap());
    QCOMPARE(dark.map().toVector(), (QVector<float>{6.0f, 0.0f, 15.75f, 0.0f}));
    // The offset 6.0 is 24 quarter steps: bits 15-10 of the word.
    QCOMPARE(ZebNUShadingInput::encodeWord(dark.map().at(0), 1.0f) >> 10, 24);
}

// Each gain is the average of mean less offset, times the target gain, divided by the pixel's own
// mean less offset, then held within 1.0 to 2.0. Here the average is (126 x 100 + 45 + 100.5) /
// 128, about 99.57, and the target level about 109.53.
void tst_ZebNUShadingInput::gainsBringTheBrightMeanToTheTarget()
{
    constexpr int w = 16;
    constexpr int h = 8;
    QVector<int> twice(w * h, 220);  // mean 110
    // 55 - 10 = 45 would need a gain of about 2.43, so this pixel ends at the limit 2.0 and is
    // left out of the loop below.
    twice[37] = 110;                 // 55 at one pixel
    twice[90] = 221;                 // 110.5
    ZebNUShadingInput bright = inputWithMean(twice, w, h);
    bright.setTargets(1.1f, 16);
    const Map offsets = Map::fromVector(QVector<float>(w * h, 10.0f));
    QVERIFY(bright.makeGainMap(&offsets));
    const QVector<float> gains = bright.map().toVector();
    QCOMPARE(gains.size(), w * h);
    // The mean less the offsets is slightly below 100 on average.
    const QVector<float> mean = bright.mean();
    double sum = 0;
    for (int i = 0; i < w * h; ++i)
        sum += double(mean.at(i)) - 10.0;
    // Follows the same roundings as the map: sum in double, average narrowed to float, then a
    // float product with 1.1f.
    const double target = float(sum / (w * h)) * 1.1f;
    QVERIFY(target < 110.0);
    QCOMPARE(gains.at(37), 2.0f);
    for (int i = 0; i < w * h; ++i) {
        if (i == 37)
            continue;
        QVERIFY2(gains.at(i) < 1.1f && gains.at(i) > 1.08f, qPrintable(QString::number(gains.at(i))));
        const double corrected = (double(mean.at(i)) - 10.0) * double(gains.at(i));
        // Checks the effect of the gain rather than its value. The relative tolerance, about 0.001
        // grey levels here, covers float rounding.
        QVERIFY2(std::abs(corrected - target) <= 1e-5 * target, qPrintable(QString::number(corrected)));
    }
    // The stored bright mean stays as it was.
    QCOMPARE(bright.mean().at(0), 110.0f);
    // Generating again gives the same map.
    QVERIFY(bright.makeGainMap(&offsets));
    // Would fail if making a map subtracted the offsets from the stored mean, as the second run
    // would then start from 100 instead of 110.
    QCOMPARE(bright.map().toVector(), gains);
}

// With target gain -1 the brightness differences no longer matter: means of 100, 120, 50 and 10
// all get gain 1.0.
void tst_ZebNUShadingInput::negativeTargetGainGivesUnitGains()
{
    ZebNUShadingInput bright = inputWithMean({200, 240, 100, 20}, 2, 2);
    bright.setTargets(-1.0f, 16);
    const Map offsets = Map::fromVector(QVector<float>(4, 0.0f));
    QVERIFY(bright.makeGainMap(&offsets));
    QCOMPARE(bright.map().toVector(), QVector<float>(4, 1.0f));
}

void tst_ZebNUShadingInput::gainMapNeedsAnOffsetMapOfItsSize()
{
    ZebNUShadingInput bright = inputWithMean({200, 240, 100, 20}, 2, 2);
    QVERIFY(!bright.makeGainMap(nullptr));
    // Three offsets for four pixels. After both refusals no map may exist, not even a partly
    // filled one.
    const Map wrong = Map::fromVector(QVector<float>(3, 0.0f));
    QVERIFY(!bright.makeGainMap(&wrong));
    QVERIFY(!bright.hasMap());
    // A zero pixel after the offsets gets the largest gain.
    const Map offsets = Map::fromVector({0.0f, 0.0f, 0.0f, 10.0f});
    QVERIFY(bright.makeGainMap(&offsets));
    QCOMPARE(bright.map().at(3), 2.0f);
}

void tst_ZebNUShadingInput::mapsOfALargeSensorMatchAPixelByPixelReference()
{
    // Several blocks of work, a partial one at the end.
    constexpr int w = 1001;
    constexpr int h = 700;
    QRandomGenerator rng(1001);
    ZebNUShadingInput dark;
    ZebNUShadingInput bright;
    QImage darkMean(w, h, QImage::Format_Grayscale8);
    QImage brightMean(w, h, QImage::Format_Grayscale8);
    for (int i = 0; i < 3; ++i) {
        QImage d = zebGreyIndexed(w, h);
        QImage b = zebGreyIndexed(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                d.scanLine(y)[x] = uchar(rng.bounded(40));
                // Bright pixels lie within 60 to 239 and an offset is at most 15.75, so the
                // difference stays above 44. The reference formula below therefore needs no case
                // for zero.
                b.scanLine(y)[x] = uchar(60 + rng.bounded(180));
            }
        QVERIFY(dark.accumulate(darkMean, d, 1));
        QVERIFY(bright.accumulate(brightMean, b, 1));
    }
    QVERIFY(dark.makeOffsetMap());
    // The dark map must exist first, as the gains are computed after its offsets are taken off.
    QVERIFY(bright.makeGainMap(&dark.map()));
    const QVector<float> darkMeans = dark.mean();
    const QVector<float> brightMeans = bright.mean();
    const QVector<float> offsets = dark.map().toVector();
    const QVector<float> gains = bright.map().toVector();
    QCOMPARE(offsets.size(), w * h);
    double sum = 0;
    for (int p = 0; p < w * h; ++p) {
        QCOMPARE(offsets[p], ZebNUShadingInput::offsetOf(darkMeans[p], 16));
        sum += double(brightMeans[p] - offsets[p]);
    }
    const float target = float(sum / (w * h)) * 1.1f;
    for (int p = 0; p < w * h; ++p) {
        const float expected = qBound(1.0f, target / (brightMeans[p] - offsets[p]), 2.0f);
        // The tolerance leaves a few of a float's last bits, so the sum may be added up in another
        // order than in this loop.
        QVERIFY2(qAbs(gains[p] - expected) <= 1e-6f * expected, qPrintable(QString::number(p)));
    }
    const ZebNUShadingInput::Words words = ZebNUShadingInput::encodeWords(dark.map(), bright.map(), false);
    QCOMPARE(words.size(), qint64(w) * h);
    // A step of 997 on lines of 1001 pixels moves one line down and four columns to the left, so
    // the 703 samples spread over the picture.
    for (int p = 0; p < w * h; p += 997)
        QCOMPARE(words[p], ZebNUShadingInput::encodeWord(offsets[p], gains[p]));
}

// A word holds the offset in quarter steps in bits 15-10 and the gain's fraction times 1024 in
// bits 9-0. For 6.0 and 1.5 that is 24 << 10 plus 512, or 0x6200.
void tst_ZebNUShadingInput::words_data()
{
    QTest::addColumn<float>("offset");
    QTest::addColumn<float>("gain");
    QTest::addColumn<int>("word");
    QTest::newRow("6.0, 1.5") << 6.0f << 1.5f << 0x6200;
    QTest::newRow("gain 1.0") << 0.0f << 1.0f << 0;
    QTest::newRow("gain 1.5") << 0.0f << 1.5f << 512;
    // A fraction of 1.0 would be 1024, one more than ten bits hold, so it is limited to 1023.
    QTest::newRow("gain 2.0") << 0.0f << 2.0f << 1023;
    QTest::newRow("gain below 1") << 0.0f << 0.5f << 0;
    QTest::newRow("offset 15.75") << 15.75f << 1.0f << (63 << 10);
    QTest::newRow("offset past the range") << 40.0f << 1.0f << (63 << 10);
    QTest::newRow("negative offset") << -3.0f << 1.0f << 0;
    QTest::newRow("offset 0.3 truncated") << 0.3f << 1.0f << (1 << 10);
    // 0.0009 x 1024 is about 0.92, which truncates to 0.
    QTest::newRow("gain 1.0009 truncated") << 0.0f << 1.0009f << 0;
    // A value that is not finite sets its own field to 0 and leaves the other field intact.
    // Infinity therefore gives 0 and not the upper limit.
    QTest::newRow("NaN offset") << std::nanf("") << 1.5f << 512;
    QTest::newRow("NaN gain") << 6.0f << std::nanf("") << 0x6000;
    QTest::newRow("infinite gain") << 0.0f << float(INFINITY) << 0;
    QTest::newRow("infinite offset") << float(INFINITY) << 2.0f << 1023;
}

void tst_ZebNUShadingInput::words()
{
    QFETCH(float, offset);
    QFETCH(float, gain);
    QFETCH(int, word);
    QCOMPARE(int(ZebNUShadingInput::encodeWord(offset, gain)), word);
}

// The words are 0x6200 and 0x03ff. With the flag set the high byte comes first in memory, without
// it the low byte. Maps of unequal length give an empty result.
void tst_ZebNUShadingInput::wordBytesInTheCameraOrder()
{
    const Map offsets = Map::fromVector({6.0f, 0.0f});
    const Map gains = Map::fromVector({1.5f, 2.0f});
    QCOMPARE(bytesOf(ZebNUShadingInput::encodeWords(offsets, gains, true)), QByteArray::fromHex("620003ff"));
    QCOMPARE(bytesOf(ZebNUShadingInput::encodeWords(offsets, gains, false)), QByteArray::fromHex("0062ff03"));
    QVERIFY(ZebNUShadingInput::encodeWords(offsets, Map::fromVector({1.0f}), true).isEmpty());
}

// The file is two 32-bit sizes followed by one offset-gain pair of 8 bytes per pixel: 8 + 8 x 1280
// x 1024 = 10485768 bytes.
void tst_ZebNUShadingInput::fileOfA1280x1024Map()
{
    ZebNUShadingMapFile::Maps maps;
    maps.width = 1280;
    maps.height = 1024;
    QRandomGenerator rng(1280);
    QVector<float> offsets;
    QVector<float> gains;
    for (int i = 0; i < 1280 * 1024; ++i) {
        offsets << float(rng.bounded(64)) / 4.0f;
        gains << 1.0f + float(rng.generateDouble());
    }
    maps.offsets = Map::fromVector(offsets);
    maps.gains = Map::fromVector(gains);
    QByteArray bytes;
    QBuffer out(&bytes);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QVERIFY(ZebNUShadingMapFile::write(out, maps));
    QCOMPARE(bytes.size(), 10485768);
    QCOMPARE(bytes.left(8), QByteArray::fromHex("0005000000040000"));
    // Pixel (1, 0): the second offset-gain pair, little-endian.
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 16), bitsOf(maps.offsets.at(1)));
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 20), bitsOf(maps.gains.at(1)));

    QBuffer in(&bytes);
    QVERIFY(in.open(QIODevice::ReadOnly));
    ZebNUShadingMapFile::Maps back;
    QVERIFY(ZebNUShadingMapFile::read(in, &back));
    QCOMPARE(back.width, 1280);
    QCOMPARE(back.height, 1024);
    QCOMPARE(std::memcmp(back.offsets.constData(), maps.offsets.constData(), 4 * 1280 * 1024), 0);
    QCOMPARE(std::memcmp(back.gains.constData(), maps.gains.constData(), 4 * 1280 * 1024), 0);
}

void tst_ZebNUShadingInput::fileRoundTripIsBitExact()
{
    ZebNUShadingMapFile::Maps maps;
    maps.width = 3;
    maps.height = 2;
    // Negative zero, NaN, infinity and a tiny value show that the file keeps floats as they are;
    // limiting to the word's range happens when words are encoded.
    maps.offsets = Map::fromVector({0.25f, -0.0f, std::nanf(""), 15.75f, 1e-30f, 3.0f});
    maps.gains = Map::fromVector({1.0f, 2.0f, float(INFINITY), 1.0009765625f, 1.5f, 1.25f});
    QByteArray bytes;
    QBuffer out(&bytes);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QVERIFY(ZebNUShadingMapFile::write(out, maps));
    QBuffer in(&bytes);
    QVERIFY(in.open(QIODevice::ReadOnly));
    ZebNUShadingMapFile::Maps back;
    QVERIFY(ZebNUShadingMapFile::read(in, &back));
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(bitsOf(back.offsets.at(i)), bitsOf(maps.offsets.at(i)));
        QCOMPARE(bitsOf(back.gains.at(i)), bitsOf(maps.gains.at(i)));
    }
    // Maps that do not fit their size are not written.
    maps.gains = Map::fromVector({1.0f, 2.0f, 1.0f, 1.0f, 1.5f});
    QByteArray none;
    QBuffer refused(&none);
    QVERIFY(refused.open(QIODevice::WriteOnly));
    QVERIFY(!ZebNUShadingMapFile::write(refused, maps));
}

void tst_ZebNUShadingInput::fileRefusals_data()
{
    QTest::addColumn<QByteArray>("content");
    auto header = [](qint32 w, qint32 h) {
        QByteArray b(8, '\0');
        qToLittleEndian(w, b.data());
        qToLittleEndian(h, b.data() + 4);
        return b;
    };
    // The well-formed 2 x 2 file, 40 bytes long, from which the next rows are made too short or
    // too long.
    const QByteArray valid = header(2, 2) + QByteArray(32, '\0');
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("half a header") << QByteArray("\x02\x00", 2);
    QTest::newRow("short") << valid.left(valid.size() - 1);
    QTest::newRow("4 extra bytes") << valid + QByteArray(4, '\0');
    QTest::newRow("W = -1") << header(-1, 2) + QByteArray(16, '\0');
    // The length agrees with zero pixels, so the size itself has to be refused.
    QTest::newRow("H = 0") << header(2, 0);
    // The product is 2^32 + 65536, which would shrink to 65536 in 32-bit arithmetic.
    QTest::newRow("W x H past 32 bits") << header(65536, 65537) + QByteArray(64, '\0');
    // The product is 2^32, which wraps to 0 in 32 bits and would then match a file holding just
    // the header.
    QTest::newRow("W x H wrapping to the file size") << header(65536, 65536) + QByteArray(0, '\0');
}

void tst_ZebNUShadingInput::fileRefusals()
{
    QFETCH(QByteArray, content);
    QBuffer in(&content);
    QVERIFY(in.open(QIODevice::ReadOnly));
    ZebNUShadingMapFile::Maps maps;
    // Recognisable values, not a consistent map: a refused read has to leave the caller's maps as
    // they were.
    maps.width = 9;
    maps.height = 1;
    maps.offsets = Map::fromVector({1.0f});
    maps.gains = Map::fromVector({2.0f});
    QVERIFY(!ZebNUShadingMapFile::read(in, &maps));
    QCOMPARE(maps.width, 9);
    QCOMPARE(maps.offsets.toVector(), QVector<float>{1.0f});
    QCOMPARE(maps.gains.toVector(), QVector<float>{2.0f});
}

// QImage and QBuffer work without an application object, so none is created. The .moc include is
// needed because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(tst_ZebNUShadingInput)
#include "tst_ZebNUShadingInput.moc"
