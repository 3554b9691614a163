// The image utilities: conversions and image files, checked against
// hand-computed values and a plain reference demosaic, files read back with
// Qt's image reader.

#include "ZkTestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <sched.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Checks pixel conversions and image saving by building buffers with known samples, running the
// library on them and comparing the result with values computed independently here. A typical test
// packs samples into bytes, wraps them with record() under a pixel type code, converts or saves,
// and compares with plain arithmetic, referenceDemosaic() or Qt's reader. The records only point
// at the byte vectors, which must therefore outlive them. Bits 16 to 23 of a type code hold the
// bits per pixel, which conversionRefusals uses to compute image sizes. Tests of the thread pool
// start a separate probe process, because CPU affinity and environment belong to a process.
enum : uint64_t {
    Mono8 = 0x01080001,
    Mono10 = 0x01100003,
    Mono10Packed = 0x010C0004,
    Mono12 = 0x01100005,
    Mono12Packed = 0x010C0006,
    Mono16 = 0x01100007,
    Rgb24 = 0x02180000
};

// Bayer codes by order (RG, GR, GB, BG) and depth.
uint64_t bayerCode(const QByteArray& order, int depth, bool packed = false)
{
    // The position in this list is added to a base code, so the sequence matters and differs from
    // the one in cellColour. RG at depth 8 gives 0x01080008 + 1 = 0x01080009. The order must be
    // one of the four listed.
    const int o = QByteArrayList {"GR", "RG", "GB", "BG"}.indexOf(order);
    // Packed codes exist here for 12 bits only, so depth is not looked at: packed RG gives
    // 0x010C002B.
    if (packed)
        return 0x010C002A + o;
    switch (depth) {
    case 8: return 0x01080008 + o;
    case 10: return 0x0110000C + o;
    case 12: return 0x01100010 + o;
    // Serves depth 16, the one remaining depth the tests use.
    default: return 0x0110002E + o;
    }
}

// The record borrows the vector's storage without copying, so the vector must not be resized or
// destroyed while the record is in use. The size is that of the whole vector; tests that need
// another size overwrite it afterwards.
ZK_BUFFER_INFO record(std::vector<uint8_t>& bytes, uint64_t w, uint64_t h, uint64_t type)
{
    ZK_BUFFER_INFO r {};
    r.data = bytes.data();
    r.width = w;
    r.height = h;
    r.size = bytes.size();
    r.pixelType = type;
    return r;
}

// GigE Vision 12-bit packing: two pixels in three bytes, pixel pairs run on
// across rows.
std::vector<uint8_t> pack12(const std::vector<unsigned>& v)
{
    // Rounds up for an odd count: 9 values need 14 bytes, since the last one fills only the first
    // two bytes of its group of three.
    std::vector<uint8_t> out((v.size() * 3 + 1) / 2, 0);
    for (size_t i = 0; i < v.size(); ++i) {
        uint8_t* p = out.data() + (i / 2) * 3;
        // The middle byte carries the low four bits of both pixels, the first in its lower half
        // and the second in its upper half; the masks keep the half already written. 0x123 and
        // 0xABC become 12 C3 AB.
        if (i % 2 == 0) {
            p[0] = uint8_t(v[i] >> 4);
            p[1] = uint8_t((p[1] & 0xF0) | (v[i] & 0xF));
        } else {
            p[2] = uint8_t(v[i] >> 4);
            p[1] = uint8_t((p[1] & 0x0F) | ((v[i] & 0xF) << 4));
        }
    }
    return out;
}

// Writes each sample as two bytes, low byte first, whatever the host's byte order: 0x1234 becomes
// 34 12.
std::vector<uint8_t> words(const std::vector<unsigned>& v)
{
    std::vector<uint8_t> out;
    for (unsigned x : v) {
        out.push_back(uint8_t(x));
        out.push_back(uint8_t(x >> 8));
    }
    return out;
}

// Colour (0 R, 1 G, 2 B) of a Bayer cell position.
int cellColour(const QByteArray& order, int x, int y)
{
    // Each string lists a 2 by 2 cell row by row, and the order list below must stay in step with
    // it. For GB, position (1, 0) is index 1 of GBRG, so blue. Only the lowest bit of x and y
    // counts, so a position just past the right edge is valid too.
    static const char* layouts[] = {"RGGB", "GRBG", "GBRG", "BGGR"};
    const int o = QByteArrayList {"RG", "GR", "GB", "BG"}.indexOf(order);
    const char k = layouts[o][(y & 1) * 2 + (x & 1)];
    return k == 'R' ? 0 : (k == 'G' ? 1 : 2);
}

// A Bayer mosaic of a flat colour, stored at a depth (samples MSB of the depth).
std::vector<uint8_t> flatBayer(const QByteArray& order, int depth, bool packed, int w, int h, const int rgb8[3])
{
    std::vector<unsigned> v;
    // Shifting puts the 8-bit colour in the top bits of the sample: 200 at depth 12 becomes 3200.
    // The low bits stay zero, so reducing back to 8 bits loses nothing.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            v.push_back(unsigned(rgb8[cellColour(order, x, y)]) << (depth - 8));
    // pack12 always packs 12-bit samples, so packed must go with depth 12.
    if (packed)
        return pack12(v);
    if (depth == 8)
        return std::vector<uint8_t>(v.begin(), v.end());
    return words(v);
}

// Reference bilinear demosaic with mirrored borders, B, G, R, 255.
std::vector<uint8_t> referenceDemosaic(const std::vector<uint8_t>& m, const QByteArray& order, int w, int h)
{
    // Mirrors around the edge pixel: x = -1 reads column 1 and x = w reads column w - 2. Both are
    // an even distance away, so the mirrored sample has the same Bayer colour as the missing one.
    // This covers one step outside and needs at least two rows and two columns.
    auto at = [&](int x, int y) {
        x = x < 0 ? 1 : (x >= w ? w - 2 : x);
        y = y < 0 ? 1 : (y >= h ? h - 2 : y);
        return unsigned(m[size_t(y * w + x)]);
    };
    std::vector<uint8_t> out(size_t(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Indexed as cellColour numbers the colours. Red is 0 and blue is 2, so 2 - c turns
            // either into the other.
            unsigned rgb[3];
            const int c = cellColour(order, x, y);
            if (c == 1) {
                // A green cell has red on one axis and blue on the other; the right-hand neighbour
                // tells which colour is horizontal, and the vertical pair then gives the other.
                const int horizontal = cellColour(order, x + 1, y);
                rgb[1] = at(x, y);
                // Adding 1 before halving rounds a half upwards: neighbours 10 and 13 give 12.
                rgb[horizontal] = (at(x - 1, y) + at(x + 1, y) + 1) / 2;
                rgb[2 - horizontal] = (at(x, y - 1) + at(x, y + 1) + 1) / 2;
            } else {
                rgb[c] = at(x, y);
                // Adding 2 before dividing by 4 rounds to nearest: 10, 11, 12 and 13 give 48 / 4 =
                // 12. The four direct neighbours are green, the four diagonal ones the opposite
                // colour.
                rgb[1] = (at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1) + 2) / 4;
                rgb[2 - c] = (at(x - 1, y - 1) + at(x + 1, y - 1) + at(x - 1, y + 1) + at(x + 1, y + 1) + 2) / 4;
            }
            uint8_t* o = out.data() + (y * w + x) * 4;
            o[0] = uint8_t(rgb[2]);
            o[1] = uint8_t(rgb[1]);
            o[2] = uint8_t(rgb[0]);
            o[3] = 255;
        }
    return out;
}

// Red, green and blue in that order. The three values differ, so swapped channels cannot go
// unnoticed.
const int kColour[3] = {200, 100, 50};

} // namespace

// Has no fields: the tests build their own buffers and folders, so they depend neither on each
// other nor on the order in which they run.
class tst_ZkImageUtil : public QObject
{
    Q_OBJECT

private slots:
    void packed12Conversions_data();
    void packed12Conversions();
    void wordsTo8_data();
    void wordsTo8();
    void conversionRefusals_data();
    void conversionRefusals();
    void bayerFlatColour_data();
    void bayerFlatColour();
    void bayerMatchesReference_data();
    void bayerMatchesReference();
    void largeFramesMatchReference_data();
    void largeFramesMatchReference();
    void poolFollowsTheUsableCpus();
    void oneThreadConvertsWholeFrames();
    void rgb24ToRgb32();
    void savePngAndBmp_data();
    void savePngAndBmp();
    void saveRawWritesTheImageBytes();
    void saveKeepsTheGivenName();
    void saveFailures_data();
    void saveFailures();
};

void tst_ZkImageUtil::packed12Conversions_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("even width") << 4 << 2;
    // Nine pixels in rows of three: the third and fourth share a byte group although they lie on
    // different rows, and the ninth has no partner.
    QTest::newRow("odd width: pairs span rows") << 3 << 3;
}

// 12BitTo8Bit gives value >> 4, 12BitTo16Bit value << 4 (MSB-aligned), for
// Mono12Packed and Bayer12Packed alike.
void tst_ZkImageUtil::packed12Conversions()
{
    QFETCH(int, width);
    QFETCH(int, height);
    std::vector<unsigned> values;
    // Spreads varied bits over the 12-bit range; for i = 2 it gives 0x369 + 0xA5 = 0x40E.
    for (int i = 0; i < width * height; ++i)
        values.push_back((0x123u * unsigned(i + 1) + 0xA5u) & 0xFFF);
    // Two edge values replace the pattern. 0xFFF must give 0xFF and 0xFFF0. 0x00F must give 0 and
    // 0x0F0, which shows that the 8-bit result is cut off, not rounded.
    values[0] = 0xFFF;
    values[1] = 0x00F;
    // The same bytes run under both codes, since a Bayer mosaic is packed just like mono.
    for (uint64_t type : {uint64_t(Mono12Packed), bayerCode("RG", 12, true)}) {
        std::vector<uint8_t> bytes = pack12(values);
        const ZK_BUFFER_INFO r = record(bytes, uint64_t(width), uint64_t(height), type);
        std::vector<uint8_t> out8(values.size(), 0xEE);
        std::vector<uint16_t> out16(values.size(), 0xEEEE);
        QCOMPARE(ZKUtilBuffer12BitTo8Bit(r, out8.data(), out8.size()), 0);
        // The destination size counts bytes, not 16-bit elements, hence the factor of two.
        QCOMPARE(ZKUtilBuffer12BitTo16Bit(r, out16.data(), out16.size() * 2), 0);
        for (size_t i = 0; i < values.size(); ++i) {
            QCOMPARE(unsigned(out8[i]), values[i] >> 4);
            QCOMPARE(unsigned(out16[i]), values[i] << 4);
        }
    }
}

void tst_ZkImageUtil::wordsTo8_data()
{
    QTest::addColumn<quint64>("type");
    QTest::addColumn<int>("shift");
    // The shift is the significant bits less eight, so 10-bit samples lose their two lowest bits.
    QTest::newRow("Mono10") << quint64(Mono10) << 2;
    QTest::newRow("Mono12") << quint64(Mono12) << 4;
    QTest::newRow("Mono16") << quint64(Mono16) << 8;
    QTest::newRow("BayerGB10") << quint64(bayerCode("GB", 10)) << 2;
    QTest::newRow("BayerBG12") << quint64(bayerCode("BG", 12)) << 4;
}

// 16BitTo8Bit shifts by the format's significant bits; out-of-range samples saturate.
void tst_ZkImageUtil::wordsTo8()
{
    QFETCH(quint64, type);
    QFETCH(int, shift);
    // The largest sample of the format: a shift of 2 gives 1023.
    const unsigned maxValue = (1u << (8 + shift)) - 1;
    // 1u << shift is the smallest sample that gives 1. The last value lies outside the 10 and
    // 12-bit ranges: as Mono10, 0xFFFF >> 2 is 16383 and must be clamped to 255. The six values
    // fill the 3 by 2 image below.
    std::vector<unsigned> values {0, 1u << shift, maxValue, maxValue / 3, maxValue / 2 + 7, 0xFFFF};
    std::vector<uint8_t> bytes = words(values);
    const ZK_BUFFER_INFO r = record(bytes, 3, 2, type);
    std::vector<uint8_t> out(6, 0xEE);
    QCOMPARE(ZKUtilBuffer16BitTo8Bit(r, out.data(), out.size()), 0);
    for (size_t i = 0; i < values.size(); ++i)
        QCOMPARE(unsigned(out[i]), std::min(255u, values[i] >> shift));
}

void tst_ZkImageUtil::conversionRefusals_data()
{
    QTest::addColumn<int>("function"); // 0 12To8, 1 12To16, 2 16To8, 3 BayerToRGB32
    QTest::addColumn<quint64>("type");
    QTest::addColumn<int>("sizeDelta");   // to the image size
    QTest::addColumn<int>("destDelta");   // to the destination size
    QTest::addColumn<bool>("nullData");
    QTest::addColumn<int>("result");
    // One byte too few in the destination gives -1016. An image that is too short, of the wrong
    // type or without data gives -1009.
    QTest::newRow("12To8 short destination") << 0 << quint64(Mono12Packed) << 0 << -1 << false << -1016;
    QTest::newRow("12To16 short destination") << 1 << quint64(Mono12Packed) << 0 << -1 << false << -1016;
    QTest::newRow("16To8 short destination") << 2 << quint64(Mono12) << 0 << -1 << false << -1016;
    QTest::newRow("Bayer short destination") << 3 << quint64(bayerCode("RG", 8)) << 0 << -1 << false << -1016;
    QTest::newRow("12To8 short image") << 0 << quint64(Mono12Packed) << -1 << 0 << false << -1009;
    QTest::newRow("Bayer short image") << 3 << quint64(bayerCode("RG", 16)) << -1 << 0 << false << -1009;
    QTest::newRow("12To8 of Mono8") << 0 << quint64(Mono8) << 0 << 0 << false << -1009;
    // Mono10Packed also takes 12 bits per pixel, so its image size is right for a 12-bit image;
    // only the type can reveal the mismatch.
    QTest::newRow("12To8 of Mono10Packed") << 0 << quint64(Mono10Packed) << 0 << 0 << false << -1009;
    QTest::newRow("16To8 of Mono12Packed") << 2 << quint64(Mono12Packed) << 0 << 0 << false << -1009;
    QTest::newRow("Bayer of Mono8") << 3 << quint64(Mono8) << 0 << 0 << false << -1009;
    QTest::newRow("no pixels") << 2 << quint64(Mono16) << 0 << 0 << true << -1009;
}

void tst_ZkImageUtil::conversionRefusals()
{
    QFETCH(int, function);
    QFETCH(quint64, type);
    QFETCH(int, sizeDelta);
    QFETCH(int, destDelta);
    QFETCH(bool, nullData);
    QFETCH(int, result);
    const uint64_t w = 8, h = 4;
    // Takes the bits per pixel from the type code and rounds up to bytes: 8 by 4 pixels of
    // Mono12Packed need (384 + 7) / 8 = 48.
    const uint64_t need = (w * h * ((type >> 16) & 0xFF) + 7) / 8;
    // The spare bytes keep memory valid past the image, because the short-image rows only lower
    // the size stated in the record.
    std::vector<uint8_t> bytes(need + 16, 0x55);
    ZK_BUFFER_INFO r = record(bytes, w, h, type);
    // Widening -1 through a signed type wraps it in unsigned arithmetic, so the addition takes one
    // off: 48 becomes 47.
    r.size = need + uint64_t(int64_t(sizeDelta));
    if (nullData)
        r.data = nullptr;
    // Indexed by the function column; for 32 pixels the sizes are 32, 64, 32 and 128 bytes.
    const uint64_t outBytes[] = {w * h, w * h * 2, w * h, w * h * 4};
    std::vector<uint8_t> out(outBytes[function] + 16, 0xEE);
    const uint64_t destSize = outBytes[function] + uint64_t(int64_t(destDelta));
    int got = 0;
    switch (function) {
    case 0: got = ZKUtilBuffer12BitTo8Bit(r, out.data(), destSize); break;
    case 1: got = ZKUtilBuffer12BitTo16Bit(r, out.data(), destSize); break;
    case 2: got = ZKUtilBuffer16BitTo8Bit(r, out.data(), destSize); break;
    default: got = ZKUtilBufferBayerToRGB32(r, out.data(), destSize); break;
    }
    QCOMPARE(got, result);
    // Includes the 16 spare bytes, so a refused call may touch neither the image area nor what
    // follows it.
    for (uint8_t b : out)
        QCOMPARE(b, uint8_t(0xEE)); // nothing written
}

void tst_ZkImageUtil::bayerFlatColour_data()
{
    QTest::addColumn<QByteArray>("order");
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("packed");
    for (const QByteArray order : {"RG", "GR", "GB", "BG"}) {
        for (int depth : {8, 10, 12, 16})
            QTest::newRow(QByteArray("Bayer" + order + QByteArray::number(depth)).constData()) << order << depth << false;
        // The extra packed row brings each order to five, twenty rows in all.
        QTest::newRow(QByteArray("Bayer" + order + "12Packed").constData()) << order << 12 << true;
    }
}

// A flat colour comes back exactly, as B, G, R, 255 (32-bit) and B, G, R
// (24-bit), for every order and depth; the borders too.
void tst_ZkImageUtil::bayerFlatColour()
{
    QFETCH(QByteArray, order);
    QFETCH(int, depth);
    QFETCH(bool, packed);
    const int w = 10, h = 6;
    // Averages of equal samples are equal, so this test shows wrong colour positions, channel
    // order or bit scaling, but not which neighbours were averaged. bayerMatchesReference covers
    // that.
    std::vector<uint8_t> bytes = flatBayer(order, depth, packed, w, h, kColour);
    const ZK_BUFFER_INFO r = record(bytes, w, h, bayerCode(order, depth, packed));
    std::vector<uint8_t> out32(w * h * 4), out24(w * h * 3);
    QCOMPARE(ZKUtilBufferBayerToRGB32(r, out32.data(), out32.size()), 0);
    // Same pixels without the fourth byte, hence a step of three when reading them.
    QCOMPARE(ZKUtilBufferBayerToRGB(r, out24.data(), out24.size()), 0);
    for (int i = 0; i < w * h; ++i) {
        QCOMPARE(int(out32[i * 4]), kColour[2]);
        QCOMPARE(int(out32[i * 4 + 1]), kColour[1]);
        QCOMPARE(int(out32[i * 4 + 2]), kColour[0]);
        QCOMPARE(int(out32[i * 4 + 3]), 255);
        QCOMPARE(int(out24[i * 3]), kColour[2]);
        QCOMPARE(int(out24[i * 3 + 1]), kColour[1]);
        QCOMPARE(int(out24[i * 3 + 2]), kColour[0]);
    }
}

void tst_ZkImageUtil::bayerMatchesReference_data()
{
    QTest::addColumn<QByteArray>("order");
    QTest::addColumn<int>("width");
    for (const QByteArray order : {"RG", "GR", "GB", "BG"}) {
        QTest::newRow(order.constData()) << order << 38;
        // An odd width ends in the middle of a Bayer cell, so the right border mirrors onto the
        // other column colour.
        QTest::newRow((order + " odd width").constData()) << order << 13;
    }
}

// On a random mosaic the output equals a plain bilinear demosaic.
void tst_ZkImageUtil::bayerMatchesReference()
{
    QFETCH(QByteArray, order);
    QFETCH(int, width);
    const int h = 7;
    std::vector<uint8_t> bytes(size_t(width * h));
    // A fixed seed makes the mosaic the same on every run, so a reported pixel can be looked up
    // again. The bytes come from the upper half of the state, whose bits vary more than the lowest
    // ones of such a generator.
    uint32_t seed = 12345;
    for (uint8_t& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
    const ZK_BUFFER_INFO r = record(bytes, uint64_t(width), h, bayerCode(order, 8));
    std::vector<uint8_t> out(size_t(width * h * 4));
    QCOMPARE(ZKUtilBufferBayerToRGB32(r, out.data(), out.size()), 0);
    const std::vector<uint8_t> expected = referenceDemosaic(bytes, order, width, h);
    // Reports the first differing byte by position. At width 38, index 157 is channel 1 of pixel
    // 39, which lies at column 1 of row 1.
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i] != expected[i])
            QFAIL(qPrintable(QString("pixel %1 channel %2: %3, expected %4")
                                 .arg(i / 4).arg(i % 4).arg(out[i]).arg(expected[i])));
}

void tst_ZkImageUtil::largeFramesMatchReference_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("offset"); // of the destination from an aligned address
    // Large frames take the vector loops, several threads and, for large
    // outputs, streaming stores; odd sizes and unaligned destinations the
    // ends and the way in.
    QTest::newRow("5 MP") << 2448 << 2048 << 0;
    // The random seed depends on the width alone, so this row converts the same samples as the one
    // above and differs only in where the output starts.
    QTest::newRow("5 MP, destination off by 8") << 2448 << 2048 << 8;
    // Both sides are odd, so the pixel count is odd too and the last packed pixel stands without a
    // partner.
    QTest::newRow("odd width, destination off by 1") << 1283 << 517 << 1;
    QTest::newRow("odd width, destination off by 4") << 2047 << 1201 << 4;
}

// Every conversion of a large random frame equals a plain one-pixel-at-a-time reference.
void tst_ZkImageUtil::largeFramesMatchReference()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, offset);
    const size_t n = size_t(width) * size_t(height);
    std::vector<unsigned> values(n);
    // The shift and xor steps below would stay at zero forever if started from zero, so the seed
    // must not be zero.
    uint32_t seed = 2463534242u + uint32_t(width);
    for (unsigned& v : values) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        v = seed & 0xFFFF;
    }
    // Sixteen-bit words with stray high bits too, so that saturation shows.
    std::vector<uint8_t> words16 = words(values);
    // Keeps only the low 12 bits, as packing has no room for more: 0xFABC becomes 0xABC here,
    // while words16 still holds all 16 bits.
    std::vector<unsigned> v12(n);
    std::transform(values.begin(), values.end(), v12.begin(), [](unsigned v) { return v & 0xFFF; });
    std::vector<uint8_t> packed = pack12(v12);
    std::vector<uint8_t> mosaic(n);
    std::transform(values.begin(), values.end(), mosaic.begin(), [](unsigned v) { return uint8_t(v >> 3); });

    // The 192 extra bytes hold 64 in front, up to 63 to reach a 64-byte boundary and an offset of
    // up to 8. Even then 57 bytes remain behind the largest output, four bytes per pixel.
    std::vector<uint8_t> buffer(n * 4 + 192);
    // A margin before and after, to see that nothing is written there.
    uint8_t* out = buffer.data() + 64 + (64 - reinterpret_cast<uintptr_t>(buffer.data()) % 64) % 64 + offset;
    const uint64_t w = uint64_t(width), h = uint64_t(height);

    // 8-bit outputs.
    struct Case {
        const char* name;
        std::vector<uint8_t>* bytes;
        uint64_t type;
        // The conversions in the table share this signature, so one loop can run them all.
        int (*convert)(ZK_BUFFER_INFO, void*, uint64_t);
        // Computes the expected value per pixel from the source samples, so no second output
        // buffer is needed.
        std::function<unsigned(size_t)> expected;
    };
    // The Mono12 and Mono10 entries clamp because their words carry stray high bits: 0x1234 >> 4
    // is 291 and becomes 255. Mono16 shifted by 8 cannot exceed 255.
    const Case cases[] = {
        {"Mono12Packed to 8", &packed, Mono12Packed, ZKUtilBuffer12BitTo8Bit, [&](size_t i) { return v12[i] >> 4; }},
        {"Mono12 to 8", &words16, Mono12, ZKUtilBuffer16BitTo8Bit,
         [&](size_t i) { return std::min(255u, values[i] >> 4); }},
        {"Mono16 to 8", &words16, Mono16, ZKUtilBuffer16BitTo8Bit, [&](size_t i) { return values[i] >> 8; }},
        {"Mono10 to 8", &words16, Mono10, ZKUtilBuffer16BitTo8Bit,
         [&](size_t i) { return std::min(255u, values[i] >> 2); }},
    };
    for (const Case& c : cases) {
        // Refilled for each case, so that output left over from the one before cannot pass as a
        // result.
        std::fill(buffer.begin(), buffer.end(), 0xEE);
        // States exactly n bytes although the buffer is larger, so the byte after the image must
        // keep its fill.
        QCOMPARE(c.convert(record(*c.bytes, w, h, c.type), out, n), 0);
        for (size_t i = 0; i < n; ++i)
            if (out[i] != c.expected(i))
                QFAIL(qPrintable(QString("%1: pixel %2 is %3, expected %4").arg(c.name).arg(i).arg(out[i]).arg(c.expected(i))));
        QCOMPARE(out[n], uint8_t(0xEE)); // nothing written past the image
        QCOMPARE(out[-1], uint8_t(0xEE));
    }

    // Packed 12 to 16-bit words.
    std::fill(buffer.begin(), buffer.end(), 0xEE);
    QCOMPARE(ZKUtilBuffer12BitTo16Bit(record(packed, w, h, Mono12Packed), out, n * 2), 0);
    for (size_t i = 0; i < n; ++i) {
        // Put together from single bytes, since with an odd offset the output is not aligned for
        // 16-bit reads.
        const unsigned got = out[2 * i] | (out[2 * i + 1] << 8);
        if (got != v12[i] << 4)
            QFAIL(qPrintable(QString("12 to 16: pixel %1 is %2, expected %3").arg(i).arg(got).arg(v12[i] << 4)));
    }

    // Bayer to B, G, R, 255 from 8 bits, 12-bit words and 12-bit packed.
    std::vector<uint8_t> top8(n);
    // The reference works on 8-bit samples, so 12-bit ones are cut to their top eight bits before
    // interpolation: 0x12F becomes 0x12. Averaging first and cutting afterwards could give
    // different results.
    std::transform(v12.begin(), v12.end(), top8.begin(), [](unsigned v) { return uint8_t(v >> 4); });
    std::vector<uint8_t> words12 = words(v12);
    const struct {
        const char* name;
        std::vector<uint8_t>* bytes;
        QByteArray order;
        int depth;
        bool packed;
        // The 8-bit mosaic handed to the reference; for 8-bit input it is the converted data
        // itself.
        const std::vector<uint8_t>* samples;
    } bayers[] = {
        {"BayerRG8", &mosaic, "RG", 8, false, &mosaic},
        {"BayerGR12", &words12, "GR", 12, false, &top8},
        {"BayerBG12Packed", &packed, "BG", 12, true, &top8},
    };
    for (const auto& b : bayers) {
        std::fill(buffer.begin(), buffer.end(), 0xEE);
        QCOMPARE(ZKUtilBufferBayerToRGB32(record(*b.bytes, w, h, bayerCode(b.order, b.depth, b.packed)), out, n * 4), 0);
        const std::vector<uint8_t> expected = referenceDemosaic(*b.samples, b.order, width, height);
        // Stops at the first difference within the n * 4 expected bytes; the margins are checked
        // separately afterwards.
        const auto mismatch = std::mismatch(expected.begin(), expected.end(), out);
        if (mismatch.first != expected.end()) {
            const size_t i = size_t(mismatch.first - expected.begin());
            QFAIL(qPrintable(QString("%1: pixel %2 channel %3 is %4, expected %5")
                                 .arg(b.name).arg(i / 4).arg(i % 4).arg(*mismatch.second).arg(*mismatch.first)));
        }
        QCOMPARE(out[n * 4], uint8_t(0xEE));
        QCOMPARE(out[-1], uint8_t(0xEE));
    }
}

// The conversion pool has one thread per CPU the process may use, the
// caller included: none of its own on one CPU.
void tst_ZkImageUtil::poolFollowsTheUsableCpus()
{
    // The probe must lie in the same folder as the test program.
    const QString probe = QCoreApplication::applicationDirPath() + QStringLiteral("/zk_pool_probe");
    // Runs the probe with CPU numbers as arguments and returns its output line. ZKSIM_THREADS is
    // removed first, so a value set outside cannot change the result. A failure comes back as
    // text, which makes the comparison fail and show the probe's error output.
    auto run = [&](const QStringList& cpus, const QByteArray& cap = QByteArray()) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("ZKSIM_THREADS"));
        if (!cap.isEmpty())
            env.insert(QStringLiteral("ZKSIM_THREADS"), QString::fromLatin1(cap));
        p.setProcessEnvironment(env);
        p.start(probe, cpus);
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return QByteArray("probe failed: ") + p.readAllStandardError();
        return p.readAllStandardOutput().trimmed();
    };
    // Lists the CPUs this process may use, so that the probe is asked only for ones it can get,
    // even on a restricted machine.
    cpu_set_t set;
    CPU_ZERO(&set);
    QCOMPARE(sched_getaffinity(0, sizeof set, &set), 0);
    QStringList mine;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set))
            mine << QString::number(cpu);
    // With all its CPUs: never above the affinity (a cgroup quota may lower it).
    const QByteArray all = run({});
    QVERIFY2(all.endsWith(" result=0"), all.constData());
    // Skips the eight characters of "workers=" and reads up to the space: "workers=3 result=0"
    // gives 3.
    const int workers = all.mid(8, all.indexOf(' ') - 8).toInt();
    // The caller counts as one thread and the total is capped at 16, so 4 CPUs allow at most 3
    // workers and 32 allow at most 15.
    QVERIFY2(workers >= 0 && workers <= std::min(int(mine.size()), 16) - 1, all.constData());
    QCOMPARE(run({mine.first()}), QByteArray("workers=0 result=0"));
    // Two CPUs, or a cap of two threads: one worker, unless a quota allows one thread only.
    const QByteArray two = workers >= 1 ? QByteArray("workers=1 result=0") : QByteArray("workers=0 result=0");
    // Left out on a machine with a single usable CPU, where there is no second one to name.
    if (mine.size() >= 2)
        QCOMPARE(run({mine.at(0), mine.at(1)}), two);
    // The cap needs no second CPU to be named. On one CPU, two already expects no workers, so the
    // check holds there too.
    QCOMPARE(run({}, "2"), two);
}

// On one CPU a frame is converted in one piece, which takes the longest
// vector runs (interleaved parts, their ends and an unaligned way in) and,
// for a frame larger than the last-level cache, streaming stores from a
// single thread: the mono conversions to 8 bits and the Bayer conversion
// to 32 bits still equal the plain reference everywhere.
void tst_ZkImageUtil::oneThreadConvertsWholeFrames()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    QCOMPARE(sched_getaffinity(0, sizeof set, &set), 0);
    int cpu = 0;
    // Finds the first permitted CPU, which need not be number 0. The loop ends because a running
    // process has at least one.
    while (!CPU_ISSET(cpu, &set))
        ++cpu;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("ZKSIM_THREADS"));
    p.setProcessEnvironment(env);
    // The probe compares the pixels itself and prints only a count, so no image data passes
    // between the processes. Its output line must show both that no worker was running and that
    // nothing differed.
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zk_pool_probe"),
            {QStringLiteral("--check"), QString::number(cpu)});
    QVERIFY2(p.waitForFinished(120000), "probe did not finish");
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardOutput().trimmed(), QByteArray("workers=0 mismatches=0"));
}

// The SDK's 24-bit RGB code (R, G, B bytes) gives B, G, R, 255.
void tst_ZkImageUtil::rgb24ToRgb32()
{
    std::vector<uint8_t> bytes {10, 20, 30, 40, 50, 60};
    const ZK_BUFFER_INFO r = record(bytes, 2, 1, Rgb24);
    std::vector<uint8_t> out(8);
    // This type uses the Bayer entry point too, but there is nothing to interpolate: the bytes of
    // each pixel are reversed and 255 is added.
    QCOMPARE(ZKUtilBufferBayerToRGB32(r, out.data(), out.size()), 0);
    QCOMPARE(out, (std::vector<uint8_t> {30, 20, 10, 255, 60, 50, 40, 255}));
}

void tst_ZkImageUtil::savePngAndBmp_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("kind"); // mono8, mono12, mono12p, bayer8, bayer12, bayer12p, rgb
    for (int format : {0, 1}) {
        const QByteArray f = format == 0 ? "PNG " : "BMP ";
        // The test derives its setup from these names: the digits set the depth, a final p means
        // packed, and a bayer prefix means colour. A new kind has to follow the same pattern.
        // Sixteen rows in all.
        for (const QByteArray kind : {"mono8", "mono12", "mono12p", "mono16", "bayer8", "bayer12", "bayer12p", "rgb"})
            QTest::newRow((f + kind).constData()) << format << kind;
    }
}

// The files open in Qt's reader with the right size and pixel values: mono
// 8-bit as grey, deeper mono in PNG as 16-bit grey (value scaled to 16
// bits), in BMP as 8 bits; Bayer demosaiced; width 5 exercises BMP row padding.
void tst_ZkImageUtil::savePngAndBmp()
{
    QFETCH(int, format);
    QFETCH(QByteArray, kind);
    const int w = 5, h = 4;
    std::vector<unsigned> grey;
    // The largest value is 19 * 13 = 247, so every grey fits into 8 bits.
    for (int i = 0; i < w * h; ++i)
        grey.push_back(unsigned(i * 13));
    const bool colour = kind.startsWith("bayer") || kind == "rgb";
    const int depth = kind.contains("12") ? 12 : (kind.contains("16") ? 16 : 8);
    std::vector<uint8_t> bytes;
    uint64_t type = Mono8;
    std::vector<unsigned> samples; // at the depth
    // Deeper samples get 5 in their low bits, to show whether those survive. Grey 13 at depth 12
    // becomes 213: a 16-bit PNG must hold 213 << 4 = 3408, while a BMP must fall back to 13.
    for (unsigned g : grey)
        samples.push_back(g << (depth - 8) | (depth > 8 ? 5u : 0u));
    if (kind == "mono8") {
        bytes.assign(samples.begin(), samples.end());
    } else if (kind == "mono12") {
        bytes = words(samples);
        type = Mono12;
    } else if (kind == "mono16") {
        bytes = words(samples);
        type = Mono16;
    } else if (kind == "mono12p") {
        bytes = pack12(samples);
        type = Mono12Packed;
    } else if (kind == "rgb") {
        for (int i = 0; i < w * h; ++i)
            bytes.insert(bytes.end(), {uint8_t(kColour[0]), uint8_t(kColour[1]), uint8_t(kColour[2])});
        type = Rgb24;
    } else {
        const bool packed = kind.endsWith("p");
        bytes = flatBayer("GR", depth, packed, w, h, kColour);
        type = bayerCode("GR", depth, packed);
    }
    ZK_BUFFER_INFO r = record(bytes, w, h, type);
    QTemporaryDir dir;
    const QString path = dir.filePath(format == 0 ? "image.png" : "image.bmp");
    QCOMPARE(ZKUtilSaveImageToFile(&r, QFile::encodeName(path).constData(), format), 0);
    // The format is named explicitly, so the file must really be of that kind and not merely carry
    // the ending.
    QImage image(path, format == 0 ? "PNG" : "BMP");
    QVERIFY2(!image.isNull(), "the reader does not open the file");
    QCOMPARE(image.size(), QSize(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int i = y * w + x;
            const QColor c = image.pixelColor(x, y);
            // Must come before the general colour branch, which sees only 8 bits per channel. Red
            // 200 was stored as 3200 at depth 12 and is scaled by another four bits, giving 51200,
            // or 200 << 8.
            if (colour && format == 0 && depth > 8) {
                QCOMPARE(image.depth(), 64); // 16 bits per channel
                QCOMPARE(int(c.rgba64().red()), kColour[0] << 8);
                QCOMPARE(int(c.rgba64().green()), kColour[1] << 8);
                QCOMPARE(int(c.rgba64().blue()), kColour[2] << 8);
            } else if (colour) {
                QCOMPARE(qRed(image.pixel(x, y)), kColour[0]);
                QCOMPARE(qGreen(image.pixel(x, y)), kColour[1]);
                QCOMPARE(qBlue(image.pixel(x, y)), kColour[2]);
            } else if (format == 0 && depth > 8) {
                QCOMPARE(image.format(), QImage::Format_Grayscale16);
                // Reads the stored 16-bit words directly, because qGray returns 8 bits and would
                // hide the low ones.
                const quint16 v = reinterpret_cast<const quint16*>(image.constScanLine(y))[x];
                QCOMPARE(unsigned(v), samples[size_t(i)] << (16 - depth));
            } else {
                // Reached by 8-bit mono and by deeper mono in BMP; in the latter the added 5 must
                // be gone.
                QCOMPARE(unsigned(qGray(image.pixel(x, y))), grey[size_t(i)]);
            }
        }
}

void tst_ZkImageUtil::saveRawWritesTheImageBytes()
{
    std::vector<uint8_t> bytes = pack12({1, 2, 3, 4, 5, 6, 7, 0xFFF});
    // Eight pixels at 12 bits fill exactly the 12 bytes that pack12 makes. The same type is
    // refused for PNG and BMP in saveFailures.
    ZK_BUFFER_INFO r = record(bytes, 4, 2, Mono10Packed); // any format: the bytes as they are
    QTemporaryDir dir;
    const QString path = dir.filePath("image.raw");
    QCOMPARE(ZKUtilSaveImageToFile(&r, QFile::encodeName(path).constData(), 2), 0);
    QCOMPARE(ZkTestSupport::readFile(path), QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));
}

// The name is used exactly (PNG data under ".jpg"; a UTF-8 name), and the
// PNG-only entry point writes the same file.
void tst_ZkImageUtil::saveKeepsTheGivenName()
{
    std::vector<uint8_t> bytes(16, 77);
    ZK_BUFFER_INFO r = record(bytes, 4, 4, Mono8);
    QTemporaryDir dir;
    const QString jpg = dir.filePath("snap.jpg");
    const QString utf8 = dir.filePath(QString::fromUtf8("Bild \xc3\xa4\xc3\xb6 \xe2\x82\xac.png"));
    const QString png = dir.filePath("direct");
    QCOMPARE(ZKUtilSaveImageToFile(&r, QFile::encodeName(jpg).constData(), 0), 0);
    // Hands over UTF-8 bytes directly, whereas the other two names go through Qt's file name
    // encoding.
    QCOMPARE(ZKUtilSaveImageToFile(&r, utf8.toUtf8().constData(), 0), 0);
    QCOMPARE(ZKUtilSaveImageToPNGFile(&r, QFile::encodeName(png).constData()), 0);
    for (const QString& p : {jpg, utf8, png}) {
        // Looks at the leading PNG signature bytes, since neither "snap.jpg" nor "direct" says
        // what the file contains.
        QVERIFY2(ZkTestSupport::readFile(p).startsWith("\x89PNG\r\n"), qPrintable(p));
        QCOMPARE(QImage(p, "PNG").pixelColor(3, 3), QColor(77, 77, 77));
    }
    // Exactly three files: no ending was added to a name, and no temporary file remains.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}

void tst_ZkImageUtil::saveFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint64>("type");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("result");
    // A path that cannot be created gives -1010, whether the format is PNG or raw; a type or file
    // format that cannot be written gives -1009.
    QTest::newRow("missing folder") << "no/such/folder/a.png" << quint64(Mono8) << 0 << -1010;
    QTest::newRow("missing folder raw") << "no/such/folder/a.raw" << quint64(Mono8) << 2 << -1010;
    QTest::newRow("Mono10Packed as PNG") << "a.png" << quint64(Mono10Packed) << 0 << -1009;
    QTest::newRow("Mono10Packed as BMP") << "a.bmp" << quint64(Mono10Packed) << 1 << -1009;
    QTest::newRow("unknown file format") << "a.tif" << quint64(Mono8) << 3 << -1009;
}

// A failed save returns non-zero and leaves no file behind.
void tst_ZkImageUtil::saveFailures()
{
    QFETCH(QString, name);
    QFETCH(quint64, type);
    QFETCH(int, format);
    QFETCH(int, result);
    // 64 bytes are more than 4 by 4 pixels need in either type, 16 or 24 bytes, so a short image
    // cannot be the cause of the refusal.
    std::vector<uint8_t> bytes(64, 1);
    ZK_BUFFER_INFO r = record(bytes, 4, 4, type);
    QTemporaryDir dir;
    QCOMPARE(ZKUtilSaveImageToFile(&r, QFile::encodeName(dir.filePath(name)).constData(), format), result);
    QVERIFY(!QFile::exists(dir.filePath(name)));
}

// Creates a QCoreApplication, which the probe tests need for the program's folder and for running
// processes. QImage works without a GUI application.
QTEST_GUILESS_MAIN(tst_ZkImageUtil)
#include "tst_ZkImageUtil.moc"
