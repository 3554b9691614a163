// The block shading map: generation against a plain per-block reference,
// the running mean of the images, the map text file and the camera words.

#include "ZebShadingAccumulator.h"
#include "ZebShadingMap.h"

#include <QBuffer>
#include <QtTest>

#include <cmath>

namespace {
// An 8-bit image with one value everywhere, so every full or partly covered block of it has that
// value as its mean.
QImage grey(int w, int h, int value)
{
    QImage image(w, h, QImage::Format_Grayscale8);
    image.fill(uint(value));
    return image;
}

// A scene darker towards the corners, and some zero pixels.
QImage vignetted(int w, int h)
{
    // The brightness falls with the squared distance from the centre. d is 0 in the middle and 1
    // in the corners, which gives 220 and 220 * 0.4 = 88 before the small pattern is added. The
    // image needs more than one pixel, since r2 is a divisor.
    QImage image(w, h, QImage::Format_Grayscale8);
    const double cx = (w - 1) / 2.0;
    const double cy = (h - 1) / 2.0;
    const double r2 = cx * cx + cy * cy;
    for (int y = 0; y < h; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const double d = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / r2;
            // The pattern adds 0 to 4, so neighbouring pixels differ and a block mean has a
            // fraction. The largest value is 224, which still fits a uchar, and the smallest is
            // 88, so zero pixels come only from the loop below.
            row[x] = uchar(std::lround(220.0 * (1.0 - 0.6 * d)) + (x * 7 + y * 3) % 5);
        }
    }
    // The modulo keeps the 50 positions inside an image of any size. On the 7 x 3 image they reach
    // all 21 pixels, so that data row runs without a single lit pixel.
    for (int i = 0; i < 50; ++i)
        image.scanLine((i * 131) % h)[(i * 257) % w] = 0;
    return image;
}

// Block by block, pixel by pixel, in the plainest terms.
ZebShadingMap reference(const QImage& mean, int alignX, int alignY)
{
    // The grid starts alignX pixels left of the image and alignY above it, and the division rounds
    // up so that a partly covered last block counts. With w = 1280 and alignX = 13 that is 1308 /
    // 16 = 81 columns: the first holds pixels 0 to 2, the last 1267 to 1279.
    const int w = mean.width();
    const int h = mean.height();
    const int cols = (w + alignX + 15) / 16;
    const int rows = (h + alignY + 15) / 16;
    QVector<float> values;
    float largest = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            double sum = 0;
            int number = 0;
            // The loop walks the full 16 x 16 block, including positions outside the image. The
            // test inside drops those and the zero pixels, so neither enters the sum or the number
            // to divide by.
            for (int y = 16 * r - alignY; y < 16 * r - alignY + 16; ++y)
                for (int x = 16 * c - alignX; x < 16 * c - alignX + 16; ++x)
                    if (x >= 0 && x < w && y >= 0 && y < h && mean.constScanLine(y)[x] != 0) {
                        sum += mean.constScanLine(y)[x];
                        ++number;
                    }
            // A block without a lit pixel gets mean 1.0, which also keeps the division by v below
            // away from zero.
            const float v = number ? float(sum / number) : 1.0f;
            values << v;
            largest = std::max(largest, v);
        }
    }
    // The gain lifts each block to the brightest one. Means of 200 and 100 become gains of 1.0 and
    // 2.0. It needs a second pass because the largest mean is known only after the last block.
    for (float& v : values)
        v = largest / v;
    return ZebShadingMap(quint32(cols), quint32(rows), values);
}

// Lower-case hex with a blank between bytes, the spelling the packing rows use, so a failure
// prints readable bytes.
QByteArray hex(const QByteArray& bytes)
{
    return bytes.toHex(' ');
}
} // namespace

// Qt Test runs the private slots as tests, in the order declared. A slot ending in _data is not a
// test itself: it fills the table over which the slot of the same name is repeated.
class tst_ZebShadingMap : public QObject
{
    Q_OBJECT

private slots:
    void generationMatchesTheReference_data();
    void generationMatchesTheReference();
    void flatAndEmptyImages();
    void noMapWithoutAnImage();
    void meanOfTwoImagesAndRemoval();
    void meanOfAnRgbImage();
    void textFileIsExact();
    void textFileReadsBack();
    void readAcceptsAnyLayout();
    void readRefusals_data();
    void readRefusals();
    void fixedPoint_data();
    void fixedPoint();
    void packing_data();
    void packing();
    void packingReportsProgress();
};

void tst_ZebShadingMap::generationMatchesTheReference_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("alignX");
    QTest::addColumn<int>("alignY");
    // The type streamed into a row has to be exactly the column's type, hence the u suffix on the
    // last two numbers of each row.
    QTest::addColumn<quint32>("cols");
    QTest::addColumn<quint32>("rows");
    QTest::newRow("1280 x 1024") << 1280 << 1024 << 0 << 0 << 80u << 64u;
    QTest::newRow("1281 x 1024") << 1281 << 1024 << 0 << 0 << 81u << 64u;
    // Registers X = 3, Y = 0 on revision 5: (W + 28) / 16 columns.
    QTest::newRow("aligned 13, 0") << 1280 << 1024 << 13 << 0 << 81u << 64u;
    QTest::newRow("aligned 5, 11") << 1000 << 700 << 5 << 11 << 63u << 45u;
    QTest::newRow("smaller than a block") << 7 << 3 << 15 << 15 << 2u << 2u;
}

void tst_ZebShadingMap::generationMatchesTheReference()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, alignX);
    QFETCH(int, alignY);
    QFETCH(quint32, cols);
    QFETCH(quint32, rows);
    const QImage mean = vignetted(width, height);
    const ZebShadingMap map = ZebShadingMap::generate(mean, alignX, alignY);
    QCOMPARE(map.cols(), cols);
    QCOMPARE(map.rows(), rows);
    QCOMPARE(map.count(), cols * rows);
    const ZebShadingMap expected = reference(mean, alignX, alignY);
    // Vectors are compared element by element with ==, without the tolerance QCOMPARE allows for a
    // single float. Summing or rounding in another way than the reference can therefore fail here.
    QCOMPARE(map.values(), expected.values());
    // The brightest block is 1.0, the corners need more gain than the centre.
    QCOMPARE(*std::min_element(map.values().begin(), map.values().end()), 1.0f);
    // Only a map with more than four blocks each way has a corner block well apart from the
    // centre; the 2 x 2 map is left out.
    if (cols > 4 && rows > 4) {
        QVERIFY(map.value(0, 0) > 1.5f);
        QVERIFY(map.value(cols / 2, rows / 2) < 1.05f);
    }
}

void tst_ZebShadingMap::flatAndEmptyImages()
{
    const ZebShadingMap flat = ZebShadingMap::generate(grey(1280, 1024, 117), 0, 0);
    QCOMPARE(flat.count(), 5120u);
    QCOMPARE(flat.values(), QVector<float>(5120, 1.0f));
    // No lit pixel anywhere: every block mean is 1.0, so is every gain.
    const ZebShadingMap dark = ZebShadingMap::generate(grey(64, 32, 0), 0, 0);
    QCOMPARE(dark.values(), QVector<float>(8, 1.0f));
    // A black block among lit ones counts as mean 1.0: it gets the largest gain.
    QImage mixed = grey(32, 16, 200);
    for (int y = 0; y < 16; ++y)
        memset(mixed.scanLine(y) + 16, 0, 16);
    const ZebShadingMap m = ZebShadingMap::generate(mixed, 0, 0);
    QCOMPARE(m.values(), (QVector<float>{1.0f, 200.0f}));
}

void tst_ZebShadingMap::noMapWithoutAnImage()
{
    // A null image gives an empty map instead of a failure, and an empty map writes no text at
    // all, not even a header with two zeros.
    QVERIFY(ZebShadingMap::generate(QImage(), 0, 0).isEmpty());
    QVERIFY(ZebShadingMap().text().isEmpty());
}

void tst_ZebShadingMap::meanOfTwoImagesAndRemoval()
{
    ZebShadingAccumulator acc;
    // The entries setColorCount adds to the colour table are all 0, so the expected mean of 10 can
    // only come from the pixel bytes, not from a colour lookup.
    QImage a(4, 2, QImage::Format_Indexed8);
    a.setColorCount(256);
    a.fill(10);
    QImage b = a;
    b.fill(13);
    // The pixels of this image are not initialised. The first accumulate has to overwrite them,
    // not mix them in.
    QImage mean(a.size(), QImage::Format_Grayscale8);
    QVERIFY(acc.accumulate(mean, a, 1));
    QCOMPARE(mean.constScanLine(1)[3], uchar(10));
    QVERIFY(acc.accumulate(mean, b, 1));
    QCOMPARE(acc.count(), 2);
    QCOMPARE(QSize(acc.width(), acc.height()), QSize(4, 2));
    // 10 + 13 = 23 over two images is 11 with remainder 1. The remainder is kept per pixel, so 11
    // * 2 + 1 restores the exact sum, and removing b leaves 23 - 13 = 10 with remainder 0.
    QCOMPARE(mean.constScanLine(0)[0], uchar(11));
    QCOMPARE(acc.runningMean().remainder().value(0), 1u);
    QVERIFY(acc.accumulate(mean, b, -1));
    QCOMPARE(mean.constScanLine(0)[0], uchar(10));
    QCOMPARE(acc.runningMean().remainder().value(0), 0u);
    // The last one out frees the remainders.
    QVERIFY(acc.accumulate(mean, a, -1));
    QCOMPARE(acc.count(), 0);
    QVERIFY(acc.runningMean().remainder().isEmpty());
    // Nothing goes below 0: removing an image never added leaves the count.
    QVERIFY(!acc.accumulate(mean, a, -1));
    QCOMPARE(acc.count(), 0);
}

void tst_ZebShadingMap::meanOfAnRgbImage()
{
    ZebShadingAccumulator acc;
    QImage rgb(3, 1, QImage::Format_RGB32);
    rgb.setPixel(0, 0, qRgb(10, 20, 31)); // 61 / 3 = 20.33
    rgb.setPixel(1, 0, qRgb(255, 255, 255));
    rgb.setPixel(2, 0, qRgb(0, 0, 2));
    QImage mean(rgb.size(), QImage::Format_Grayscale8);
    QVERIFY(acc.accumulate(mean, rgb, 1));
    // The three channels are averaged with equal weight and the fraction is dropped: 20.33 becomes
    // 0x14 and 2 / 3 becomes 0. The length of 3 is given because the last expected byte is a zero,
    // which would otherwise end the string.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(mean.constScanLine(0)), 3), QByteArray("\x14\xff\x00", 3));
}

void tst_ZebShadingMap::textFileIsExact()
{
    QCOMPARE(ZebShadingMap(2, 1, {1.5f, 1.0f}).text(), QByteArray("2; 1; \r\n1.5; 1; \r\n"));
    // One column and three rows give one value per line. Numbers have six significant digits and
    // change to an exponent when very small or very large.
    QCOMPARE(ZebShadingMap(1, 3, {1.234567f, 0.00001f, 123456789.0f}).text(),
             QByteArray("1; 3; \r\n1.23457; \r\n1e-05; \r\n1.23457e+08; \r\n"));
    QByteArray out;
    QBuffer buffer(&out);
    // Opened without QIODevice::Text, so the device does not translate the line ends under test.
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(ZebShadingMap(2, 1, {1.5f, 1.0f}).write(buffer));
    QCOMPARE(out, QByteArray("2; 1; \r\n1.5; 1; \r\n"));
}

void tst_ZebShadingMap::textFileReadsBack()
{
    const ZebShadingMap generated = ZebShadingMap::generate(vignetted(1280, 1024), 13, 0);
    ZebShadingMap read;
    QCOMPARE(ZebShadingMap::read(QString::fromLatin1(generated.text()), &read), ZebShadingMap::ReadStatus::Ok);
    QCOMPARE(read.cols(), generated.cols());
    QCOMPARE(read.rows(), generated.rows());
    // Six digits: each value within half a unit of the sixth digit.
    for (quint32 i = 0; i < read.count(); ++i)
        QVERIFY(std::fabs(read.values()[int(i)] - generated.values()[int(i)]) <= generated.values()[int(i)] * 5e-6f);
}

void tst_ZebShadingMap::readAcceptsAnyLayout()
{
    // Line breaks carry no meaning, blanks around a field are ignored, empty fields are skipped
    // and the last separator may be missing. The four texts are therefore the same 2 x 1 map.
    for (const char* text : {"2;1;1.5;1", "2; 1; \r\n1.5; 1; \r\n", "  2 ;\n1;;  1.5;\t1e0 ;\n\n", "2;1;1.5;1;"}) {
        ZebShadingMap map;
        QCOMPARE(ZebShadingMap::read(QString::fromLatin1(text), &map), ZebShadingMap::ReadStatus::Ok);
        QCOMPARE(map.cols(), 2u);
        QCOMPARE(map.rows(), 1u);
        QCOMPARE(map.values(), (QVector<float>{1.5f, 1.0f}));
    }
}

void tst_ZebShadingMap::readRefusals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("status");
    const int comment = int(ZebShadingMap::ReadStatus::Comment);
    const int few = int(ZebShadingMap::ReadStatus::TooFewFields);
    const int invalid = int(ZebShadingMap::ReadStatus::Invalid);
    QTest::newRow("comment") << "# map\n2;1;1.5;1" << comment;
    QTest::newRow("comment after blanks") << "\r\n  #2;1;1;1" << comment;
    QTest::newRow("empty") << "" << few;
    // Columns, rows and at least one value are needed, and only fields that are not blank count
    // towards these three.
    QTest::newRow("two fields") << "1; 1;" << few;
    QTest::newRow("blank fields only") << " ; ;\n; 1" << few;
    QTest::newRow("one value too few") << "2;2;1;1;1" << invalid;
    QTest::newRow("one value too many") << "2;1;1;1;1" << invalid;
    // 65536 * 65537 is 65536 more than 2^32, so a product cut to 32 bits would be 65536, exactly
    // the number of values supplied. The row fails unless the size is checked in a wider type.
    QTest::newRow("product past 32 bits") << QString("65536;65537;") + QString("1;").repeated(65536) << invalid;
    QTest::newRow("value abc") << "2;1;1.5;abc" << invalid;
    QTest::newRow("value nan") << "2;1;nan;1" << invalid;
    QTest::newRow("value inf") << "2;1;1;inf" << invalid;
    // 1e39 is a valid double but lies above the largest float, about 3.4e38.
    QTest::newRow("value past float") << "2;1;1;1e39" << invalid;
    QTest::newRow("zero columns") << "0;1;1" << invalid;
    QTest::newRow("zero rows") << "1;0;1" << invalid;
    QTest::newRow("negative columns") << "-1;1;1" << invalid;
    QTest::newRow("columns not a number") << "x;1;1" << invalid;
    QTest::newRow("fractional rows") << "1;1.5;1" << invalid;
}

void tst_ZebShadingMap::readRefusals()
{
    QFETCH(QString, text);
    QFETCH(int, status);
    // The map starts with known contents, so the checks below show that a refused text leaves the
    // target as it was.
    ZebShadingMap map(1, 1, {3.0f});
    QCOMPARE(int(ZebShadingMap::read(text, &map)), status);
    QCOMPARE(map.cols(), 1u);
    QCOMPARE(map.rows(), 1u);
    QCOMPARE(map.values(), QVector<float>{3.0f});
}

void tst_ZebShadingMap::fixedPoint_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("1.0") << 1.0f << 0x1000;
    QTest::newRow("0.5") << 0.5f << 0x0800;
    // The value is scaled by 4096 and cut, not rounded: 1.00024 * 4096 = 4096.98 gives 4096.
    QTest::newRow("truncated") << 1.00024f << 0x1000;
    QTest::newRow("largest") << 15.9998f << 65535;
    // 16 * 4096 = 65536 is one more than 16 bits can hold, and a plain cut would turn the largest
    // gain into 0.
    QTest::newRow("16 clamps") << 16.0f << 65535;
    QTest::newRow("huge clamps") << 1e30f << 65535;
    QTest::newRow("0") << 0.0f << 0;
    QTest::newRow("negative clamps") << -2.0f << 0;
}

void tst_ZebShadingMap::fixedPoint()
{
    QFETCH(float, value);
    QFETCH(int, expected);
    QCOMPARE(int(ZebShadingMap::fixedPoint(value)), expected);
}

void tst_ZebShadingMap::packing_data()
{
    QTest::addColumn<bool>("bigEndian");
    QTest::addColumn<QByteArray>("bytes");
    // Two values share a 32-bit word, the first in the upper half, and an odd last value is padded
    // with zero. Both rows hold the words 0x10002000 and 0x08000000; only the byte order within a
    // word differs.
    QTest::newRow("GEV, big-endian") << true << QByteArray("10 00 20 00 08 00 00 00");
    QTest::newRow("U3V, little-endian") << false << QByteArray("00 20 00 10 00 00 00 08");
}

void tst_ZebShadingMap::packing()
{
    QFETCH(bool, bigEndian);
    QFETCH(QByteArray, bytes);
    QCOMPARE(hex(ZebShadingMap(3, 1, {1.0f, 2.0f, 0.5f}).pack(bigEndian)), bytes);
}

void tst_ZebShadingMap::packingReportsProgress()
{
    QList<int> percents;
    // The percentage is the index of the word's last value times 100 over the count, for example 3
    // * 100 / 5 = 60. It stays below 100, so a caller cannot wait for 100 as the sign of the end.
    ZebShadingMap(5, 1, {1, 1, 1, 1, 1}).pack(true, [&](int p) { percents << p; });
    // Words end at the values 1, 3 and 4 of five.
    QCOMPARE(percents, (QList<int>{20, 60, 80}));
}

QTEST_GUILESS_MAIN(tst_ZebShadingMap)
#include "tst_ZebShadingMap.moc"
