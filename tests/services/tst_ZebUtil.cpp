/*
 * Checks the ZebUtil helpers with Qt Test: number parsing, pixel format codes, paths, display
 * names, log files, axis ranges and image copies. Most checks come in pairs: a _data slot fills a
 * table, then the slot of the same name runs once per row and fetches the columns by name. A
 * column's name and type must therefore agree in both slots. Checks that write files do so in a
 * temporary folder of their own, so no files carry over from one slot or row to the next.
 */
#include "ZebUtil.h"

#include "ZebTestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <qcustomplot.h>

#include <cstring>

class tst_ZebUtil : public QObject
{
    Q_OBJECT

private slots:
    void toDouble_data();
    void toDouble();
    void toPfnc_data();
    void toPfnc();
    void colorAndDisplaySize_data();
    void colorAndDisplaySize();
    void maxPixelValue_data();
    void maxPixelValue();
    void supportedFormats_data();
    void supportedFormats();
    void imageFileFormat_data();
    void imageFileFormat();
    void saveImageFailsWithoutSdk();
    void genTLSearchPath();
    void featureRepresentation_data();
    void featureRepresentation();
    void tlTypeDisplayName_data();
    void tlTypeDisplayName();
    void normalizePath_data();
    void normalizePath();
    void samePathIsCaseSensitive();
    void folderWritable();
    void logFileName();
    void pruneLogFiles_data();
    void pruneLogFiles();
    void clampAxisRange_data();
    void clampAxisRange();
    void copyImageBuffer();
    void copyImageBufferWithoutImage();
};

// Comma and point both act as the decimal separator and neither as a thousands separator, so
// "1,500" gives 1.5 and not 1500. The result does not depend on which of the two the user types.
void tst_ZebUtil::toDouble_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("ok");
    QTest::newRow("comma") << "1,5" << 1.5 << true;
    QTest::newRow("point") << "1.5" << 1.5 << true;
    QTest::newRow("point three decimals") << "1.500" << 1.5 << true;
    QTest::newRow("comma three decimals") << "1,500" << 1.5 << true;
    QTest::newRow("integer") << "42" << 42.0 << true;
    QTest::newRow("negative") << "-0,25" << -0.25 << true;
    QTest::newRow("exponent") << "2.5e3" << 2500.0 << true;
    // A text with both separators is refused as a whole, with 0.0 and a false flag, rather than
    // read up to the second separator.
    QTest::newRow("grouped German") << "1.500,5" << 0.0 << false;
    QTest::newRow("grouped English") << "1,500.5" << 0.0 << false;
    QTest::newRow("text") << "abc" << 0.0 << false;
    QTest::newRow("empty") << "" << 0.0 << false;
}

void tst_ZebUtil::toDouble()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(bool, ok);
    bool parsed = !ok;
    QCOMPARE(ZebUtil::toDouble(text, &parsed), value);
    QCOMPARE(parsed, ok);
    // The flag pointer may be left out. A failed parse then shows only as 0.0, which looks the
    // same as a parsed zero.
    QCOMPARE(ZebUtil::toDouble(text), value);
}

void tst_ZebUtil::toPfnc_data()
{
    QTest::addColumn<quint64>("sdk");
    QTest::addColumn<quint64>("pfnc");
    const QList<QPair<quint64, quint64>> table = {
        {257, 0x01080001}, {258, 0x01100003}, {259, 0x01100005}, {261, 0x01100007},
        {785, 0x01080008}, {786, 0x0110000C}, {787, 0x01100010}, {789, 0x0110002E},
        {801, 0x01080009}, {802, 0x0110000D}, {803, 0x01100011}, {805, 0x0110002F},
        {817, 0x0108000A}, {818, 0x0110000E}, {819, 0x01100012}, {821, 0x01100030},
        {833, 0x0108000B}, {834, 0x0110000F}, {835, 0x01100013}, {837, 0x01100031},
    };
    for (const auto& row : table)
        QTest::addRow("%llu", row.first) << row.first << row.second;
    // A code outside the table comes back unchanged: 260 lies in the gap between 259 and 261 and
    // must not be mapped like its neighbours.
    QTest::newRow("unknown small") << quint64(260) << quint64(260);
    // A code that is already converted maps to itself, so a second conversion does no harm.
    QTest::newRow("already PFNC") << quint64(0x01080001) << quint64(0x01080001);
    // This is 257 with bit 32 set. A cut to 32 bits would leave 257 and wrongly give 0x01080001,
    // so the full width has to take part in the lookup.
    QTest::newRow("64-bit") << quint64(0x100000101ULL) << quint64(0x100000101ULL);
}

void tst_ZebUtil::toPfnc()
{
    QFETCH(quint64, sdk);
    QFETCH(quint64, pfnc);
    QCOMPARE(ZebUtil::toPfnc(sdk), pfnc);
}

// The bit count equals the third and fourth hex digits of the code: 0x08 is 8, 0x0C is 12, 0x10 is
// 16 and 0x18 is 24. The display size takes one byte per pixel for mono, 640 * 480 = 307200, and
// four for colour, 1228800, whatever the depth of the source.
void tst_ZebUtil::colorAndDisplaySize_data()
{
    QTest::addColumn<quint64>("code");
    QTest::addColumn<quint32>("bits");
    QTest::addColumn<bool>("color");
    QTest::addColumn<quint64>("size"); // of a 640 x 480 image
    QTest::newRow("Mono8") << quint64(0x01080001) << 8u << false << quint64(307200);
    QTest::newRow("Mono16") << quint64(0x01100007) << 16u << false << quint64(307200);
    // The count is the space a pixel takes, here 12 bits, not its 10 significant bits.
    // maxPixelValue gives 1023 for the same code.
    QTest::newRow("Mono10Packed") << quint64(0x010C0004) << 12u << false << quint64(307200);
    // Bayer codes count as colour although they share the leading digits 0x0108 with Mono8, so
    // those digits alone cannot decide it.
    QTest::newRow("BayerGR8") << quint64(0x01080008) << 8u << true << quint64(1228800);
    QTest::newRow("BayerBG16") << quint64(0x01100031) << 16u << true << quint64(1228800);
    // Colour and depth must come out right even when the low 16 bits are 0.
    QTest::newRow("RGB range low bits 0") << quint64(0x02180000) << 24u << true << quint64(1228800);
    QTest::newRow("RGB8") << quint64(0x02180014) << 24u << true << quint64(1228800);
}

void tst_ZebUtil::colorAndDisplaySize()
{
    QFETCH(quint64, code);
    QFETCH(quint32, bits);
    QFETCH(bool, color);
    QFETCH(quint64, size);
    QCOMPARE(ZebUtil::bitsPerPixel(code), bits);
    QCOMPARE(ZebUtil::isColor(code), color);
    QCOMPARE(ZebUtil::displaySize(640, 480, code), size);
}

// The maximum is 2 to the power of the significant bits, less 1: 10 bits give 1023, 12 give 4095
// and 16 give 65535.
void tst_ZebUtil::maxPixelValue_data()
{
    QTest::addColumn<quint64>("code");
    QTest::addColumn<quint32>("max");
    QTest::newRow("Mono8") << quint64(0x01080001) << 255u;
    QTest::newRow("BayerRG8") << quint64(0x01080009) << 255u;
    QTest::newRow("Mono10") << quint64(0x01100003) << 1023u;
    // The packed form has the same maximum as Mono10, though it takes 12 bits per pixel instead of
    // 16.
    QTest::newRow("Mono10Packed") << quint64(0x010C0004) << 1023u;
    // The four Bayer codes of one depth are consecutive, so an inclusive range covers them. The
    // code goes into the row name to tell the rows apart.
    for (quint64 c = 0x0110000C; c <= 0x0110000F; ++c)
        QTest::addRow("Bayer10 %llx", c) << c << 1023u;
    QTest::newRow("Mono12") << quint64(0x01100005) << 4095u;
    QTest::newRow("Mono12Packed") << quint64(0x010C0006) << 4095u;
    for (quint64 c = 0x01100010; c <= 0x01100013; ++c)
        QTest::addRow("Bayer12 %llx", c) << c << 4095u;
    for (quint64 c = 0x010C002A; c <= 0x010C002D; ++c)
        QTest::addRow("Bayer12Packed %llx", c) << c << 4095u;
    QTest::newRow("Mono16") << quint64(0x01100007) << 65535u;
    for (quint64 c = 0x0110002E; c <= 0x01100031; ++c)
        QTest::addRow("Bayer16 %llx", c) << c << 65535u;
    // A format without a known maximum gives 0, not the 16383 that 14 bits would allow. The result
    // must be checked before it is used as a divisor.
    QTest::newRow("Mono14") << quint64(0x01100025) << 0u;
    QTest::newRow("RGB8") << quint64(0x02180014) << 0u;
}

void tst_ZebUtil::maxPixelValue()
{
    QFETCH(quint64, code);
    QFETCH(quint32, max);
    QCOMPARE(ZebUtil::maxPixelValue(code), max);
}

void tst_ZebUtil::supportedFormats_data()
{
    QTest::addColumn<quint64>("code");
    QTest::addColumn<bool>("supported");
    // The loop variable is quint64 because a streamed value must have exactly the type of its
    // column; the int literals would not match it.
    for (quint64 c : {0x01080001, 0x01100003, 0x01100005, 0x01100007, 0x010C0006, 0x02180000})
        QTest::addRow("%llx", c) << c << true;
    for (quint64 c = 0x01080008; c <= 0x0108000B; ++c)
        QTest::addRow("Bayer8 %llx", c) << c << true;
    // One run covers two depths: 0x0110000C to 0x0110000F have 10 bits and 0x01100010 to
    // 0x01100013 have 12.
    for (quint64 c = 0x0110000C; c <= 0x01100013; ++c)
        QTest::addRow("Bayer10/12 %llx", c) << c << true;
    for (quint64 c = 0x0110002E; c <= 0x01100031; ++c)
        QTest::addRow("Bayer16 %llx", c) << c << true;
    for (quint64 c = 0x010C002A; c <= 0x010C002D; ++c)
        QTest::addRow("Bayer12Packed %llx", c) << c << true;
    // Support is narrower than what the other helpers can describe: bitsPerPixel and maxPixelValue
    // both handle Mono10Packed, yet it is refused here.
    QTest::newRow("Mono10Packed") << quint64(0x010C0004) << false;
    // Only the RGB code with low bits 0 is accepted, so a match on the leading digits 0x0218 would
    // be too wide.
    QTest::newRow("RGB8") << quint64(0x02180014) << false;
    // An SDK code has to pass through toPfnc first: 257 is refused, while its counterpart
    // 0x01080001 is accepted.
    QTest::newRow("SDK Mono8") << quint64(257) << false;
    QTest::newRow("zero") << quint64(0) << false;
}

void tst_ZebUtil::supportedFormats()
{
    QFETCH(quint64, code);
    QFETCH(bool, supported);
    QCOMPARE(ZebUtil::isSupportedFormat(code), supported);
}

// The suffix alone decides, in any letter case: 0 for png, 1 for bmp, 2 for raw. Any other suffix,
// or none, falls back to 0.
void tst_ZebUtil::imageFileFormat_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("format");
    QTest::newRow("png") << "/tmp/a.png" << 0;
    QTest::newRow("PNG") << "/tmp/a.PNG" << 0;
    QTest::newRow("Bmp") << "/tmp/a.Bmp" << 1;
    QTest::newRow("bMP") << "/tmp/a.bMP" << 1;
    QTest::newRow("raw") << "/tmp/a.raw" << 2;
    QTest::newRow("RaW") << "/tmp/a.RaW" << 2;
    QTest::newRow("jpg saves PNG") << "/tmp/a.jpg" << 0;
    QTest::newRow("no suffix") << "/tmp/a" << 0;
    QTest::newRow("last suffix counts") << "/tmp/a.bmp.png" << 0;
    // A dot in a folder name must not count. Searching the whole path for its last dot would find
    // "bmp/a" here instead of no suffix.
    QTest::newRow("dotted folder") << "/tmp/x.bmp/a" << 0;
}

void tst_ZebUtil::imageFileFormat()
{
    QFETCH(QString, path);
    QFETCH(int, format);
    QCOMPARE(ZebUtil::imageFileFormat(path), format);
}

void tst_ZebUtil::saveImageFailsWithoutSdk()
{
    // Four bytes make up a 2 x 2 image at one byte per pixel, so size, width and height agree and
    // the refusal cannot be put down to a malformed image.
    unsigned char pixels[4] = {};
    ZK_BUFFER_INFO image;
    std::memset(&image, 0, sizeof(image));
    image.data = pixels;
    image.width = 2;
    image.height = 2;
    image.size = 4;
    // The image carries the SDK code, not the PFNC one; toPfnc turns 257 into 0x01080001.
    image.pixelType = 257;
    QTemporaryDir dir;
    QVERIFY(!ZebUtil::saveImageToFile(dir.filePath("a.png"), image));
}

void tst_ZebUtil::genTLSearchPath()
{
    {
        // A value in the variable replaces the default folder, and the extra path goes to the end,
        // so it is searched last. The parts are joined by a semicolon, not the colon usual in Unix
        // path lists.
        ZebScopedEnv env("GENICAM_GENTL64_PATH", "/opt/a;/opt/b");
        QCOMPARE(ZebUtil::getGenTLSearchPath(), QString("/opt/a;/opt/b"));
        QCOMPARE(ZebUtil::getGenTLSearchPath("/extra"), QString("/opt/a;/opt/b;/extra"));
    }
    {
        // Without a value, the cti folder beside the program takes its place. An extra path that
        // already holds several folders is appended as it is.
        ZebScopedEnv env("GENICAM_GENTL64_PATH");
        const QString cti = QCoreApplication::applicationDirPath() + "/cti";
        QCOMPARE(ZebUtil::getGenTLSearchPath(), cti);
        QCOMPARE(ZebUtil::getGenTLSearchPath("/x;/y"), cti + ";/x;/y");
    }
}

// The result is 5 for the IP-style features, 6 for the MAC address and 7 for every other name,
// including the empty one. Names must match in letter case.
void tst_ZebUtil::featureRepresentation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("representation");
    for (const char* name : {"GevMCDA", "GevSCDA", "GevCurrentIPAddress", "GevCurrentSubnetMask",
                             "GevCurrentDefaultGateway", "GevPersistentIPAddress", "GevPersistentSubnetMask",
                             "GevPersistentDefaultGateway"})
        QTest::newRow(name) << name << 5;
    QTest::newRow("GevMACAddress") << "GevMACAddress" << 6;
    QTest::newRow("other") << "ExposureTime" << 7;
    QTest::newRow("case differs") << "gevmacaddress" << 7;
    QTest::newRow("empty") << "" << 7;
}

void tst_ZebUtil::featureRepresentation()
{
    QFETCH(QString, name);
    QFETCH(int, representation);
    // QSettings treats a missing file as empty instead of failing, so a resource left out of the
    // build would otherwise show up only as wrong numbers.
    QVERIFY(QFile::exists(":/settings.ini"));
    QSettings settings(":/settings.ini", QSettings::IniFormat);
    QCOMPARE(ZebUtil::featureRepresentation(settings, name), representation);
}

// Types match in any letter case but only as a whole, without trimming: "GEV " with its blank is
// unknown. Unknown types share the name "Custom", so isKnownTLType is needed to tell them apart.
void tst_ZebUtil::tlTypeDisplayName_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("known");
    QTest::newRow("GEV") << "GEV" << "GigE Vision" << true;
    QTest::newRow("gev") << "gev" << "GigE Vision" << true;
    QTest::newRow("CL") << "CL" << "Camera Link" << true;
    QTest::newRow("IIDC") << "IIDC" << "IIDC 1394" << true;
    QTest::newRow("UVC") << "UVC" << "USB Video Class" << true;
    QTest::newRow("CXP") << "CXP" << "CoaXPress" << true;
    QTest::newRow("clhs") << "clhs" << "Camera Link HS" << true;
    QTest::newRow("U3V") << "U3V" << "USB3 Vision" << true;
    QTest::newRow("ethernet") << "ethernet" << "Generic Ethernet" << true;
    QTest::newRow("PCI") << "PCI" << "PCI/PCIe" << true;
    QTest::newRow("MIXED") << "MIXED" << "Mixed" << true;
    QTest::newRow("USB") << "USB" << "Custom" << false;
    QTest::newRow("GEV with blank") << "GEV " << "Custom" << false;
    QTest::newRow("empty") << "" << "Custom" << false;
}

void tst_ZebUtil::tlTypeDisplayName()
{
    QFETCH(QString, type);
    QFETCH(QString, name);
    QFETCH(bool, known);
    QCOMPARE(ZebUtil::tlTypeDisplayName(type), name);
    QCOMPARE(ZebUtil::isKnownTLType(type), known);
}

void tst_ZebUtil::normalizePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("normalized");
    QTest::newRow("unchanged") << "/home/user/x" << "/home/user/x";
    QTest::newRow("backslashes") << "C:\\data\\img" << "C:/data/img";
    // In the C++ literal four backslashes stand for two in the path, and the pair becomes a single
    // slash.
    QTest::newRow("double backslashes") << "C:\\\\data\\\\img" << "C:/data/img";
    QTest::newRow("double slash") << "/home//user" << "/home/user";
    // Runs collapse at the start of the path as well, so the two leading backslashes leave one
    // slash.
    QTest::newRow("mixed") << "\\\\server\\share//x" << "/server/share/x";
}

void tst_ZebUtil::normalizePath()
{
    QFETCH(QString, path);
    QFETCH(QString, normalized);
    QCOMPARE(ZebUtil::normalizePath(path), normalized);
}

// Paths that differ only in the kind or number of separators are the same. Letter case counts, and
// a folder is not the same as one inside it.
void tst_ZebUtil::samePathIsCaseSensitive()
{
    QVERIFY(ZebUtil::samePath("/home/a\\b", "/home//a/b"));
    QVERIFY(!ZebUtil::samePath("/home/A", "/home/a"));
    QVERIFY(!ZebUtil::samePath("/home/a", "/home/a/b"));
}

void tst_ZebUtil::folderWritable()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(ZebUtil::isFolderWritable(dir.path()));
    // The check may leave nothing behind. Hidden entries are listed too, so a leftover probe file
    // with a leading dot would also show.
    QVERIFY(!QFile::exists(dir.filePath("Empty.txt")));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

    // A file of the user's with the name of the old probe is left alone.
    QFile user(dir.filePath("Empty.txt"));
    QVERIFY(user.open(QIODevice::WriteOnly));
    user.write("keep me");
    user.close();
    QVERIFY(ZebUtil::isFolderWritable(dir.path()));
    QVERIFY(user.open(QIODevice::ReadOnly));
    QCOMPARE(user.readAll(), QByteArray("keep me"));
    user.close();
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"Empty.txt"});

    QVERIFY(!ZebUtil::isFolderWritable(dir.filePath("missing")));
    // QDir takes an empty path as the current folder, which may well be writable, so the empty
    // path needs a refusal of its own.
    QVERIFY(!ZebUtil::isFolderWritable(QString()));
    QFile file(dir.filePath("plain"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The file can be written, but it is no folder, so write permission alone is not enough.
    QVERIFY(!ZebUtil::isFolderWritable(file.fileName()));
}

void tst_ZebUtil::logFileName()
{
    // The times before and after the call enclose the stamp, so the check needs no fixed clock.
    const QDateTime before = QDateTime::currentDateTime();
    const QString name = ZebUtil::makeLogFileName();
    const QDateTime after = QDateTime::currentDateTime();
    const QRegularExpression pattern("^Zebrant_(\\d{8}\\(\\d{6}\\))\\.log$");
    const QRegularExpressionMatch match = pattern.match(name);
    QVERIFY2(match.hasMatch(), qPrintable(name));
    // The month comes first, so name order is not age order: 12312023 sorts after 01012024. Hours
    // run from 0 to 23, as the format has no AM/PM mark.
    const QDateTime stamp = QDateTime::fromString(match.captured(1), "MMddyyyy(hhmmss)");
    QVERIFY(stamp.isValid());
    // The stamp holds whole seconds, so the milliseconds are taken off the lower limit. With a
    // start at 10:00:00.700 the stamp reads 10:00:00, which would otherwise seem too early.
    QVERIFY(stamp >= before.addMSecs(-before.time().msec()) && stamp <= after);
    QVERIFY(ZebUtil::makeLogFileName("Tool").startsWith("Tool_"));
}

// One file fewer than keep stays, which leaves room for a new log within the limit: keep 3 leaves
// 2 of the five files, and keep 6 leaves all 5. The count never falls below 0, so keep 0 acts like
// keep 1.
void tst_ZebUtil::pruneLogFiles_data()
{
    QTest::addColumn<int>("keep");
    QTest::addColumn<int>("remaining"); // newest files left
    QTest::newRow("keep 1 deletes all") << 1 << 0;
    QTest::newRow("keep 0 deletes all") << 0 << 0;
    QTest::newRow("keep 3") << 3 << 2;
    QTest::newRow("keep 5") << 5 << 4;
    QTest::newRow("keep 6") << 6 << 5;
}

void tst_ZebUtil::pruneLogFiles()
{
    QFETCH(int, keep);
    QFETCH(int, remaining);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Oldest first; the age order differs from the name order.
    const QStringList finalNames = {"Zebrant_c.log", "Zebrant_a.log", "Zebrant_e.log", "Zebrant_b.log",
                                    "Zebrant_d.log"};
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
    for (int i = 0; i < 5; ++i) {
        QFile f(dir.filePath(finalNames[i]));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The times lie a minute apart, so no two files tie for age. Qt can set a file time only
        // while the file is open.
        QVERIFY(f.setFileTime(base.addSecs(60 * i), QFileDevice::FileModificationTime));
    }
    // Neither the suffix alone nor the prefix alone makes a file a log to delete.
    for (const char* other : {"Other.log", "Zebrant.txt"}) {
        QFile f(dir.filePath(other));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // A folder with a matching name must survive too, even when keep asks for every log to go.
    QVERIFY(QDir(dir.path()).mkdir("Zebrant_dir.log"));

    ZebUtil::pruneLogFiles(dir.path(), keep);

    // finalNames is oldest first; the newest ones survive.
    QStringList expected;
    // With 2 remaining the loop starts at 3 and expects Zebrant_b.log and Zebrant_d.log, the last
    // two by age.
    for (int i = 5 - remaining; i < 5; ++i)
        expected << finalNames[i];
    expected << "Other.log" << "Zebrant.txt";
    expected.sort();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), expected);
    // The listing above holds files only, so the folder needs its own check.
    QVERIFY(QDir(dir.filePath("Zebrant_dir.log")).exists());
}

void tst_ZebUtil::clampAxisRange_data()
{
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("expectedLower");
    QTest::addColumn<double>("expectedUpper");
    // bounds are 0 .. 100
    QTest::newRow("inside") << 10.0 << 20.0 << 10.0 << 20.0;
    // A range that sticks out is moved, not cut, so the zoom stays the same: -15 .. 5 is 20 wide
    // and becomes 0 .. 20.
    QTest::newRow("below") << -15.0 << 5.0 << 0.0 << 20.0;
    // The same holds at the upper end: 90 .. 130 is 40 wide and becomes 60 .. 100.
    QTest::newRow("above") << 90.0 << 130.0 << 60.0 << 100.0;
    QTest::newRow("exactly bounds") << 0.0 << 100.0 << 0.0 << 100.0;
    // A width of 210 cannot fit into 100, so moving is not enough and the range becomes the bounds
    // themselves.
    QTest::newRow("wider") << -10.0 << 200.0 << 0.0 << 100.0;
}

void tst_ZebUtil::clampAxisRange()
{
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(double, expectedLower);
    QFETCH(double, expectedUpper);
    QCustomPlot plot;
    QCPAxis* axis = plot.xAxis;
    // This start range differs from every expected result, so an axis left untouched would fail.
    // It is set before the connection, so it does not count as an emission.
    axis->setRange(40, 50);
    int emitted = 0;
    connect(axis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [&emitted] { ++emitted; });

    ZebUtil::clampAxisRange(axis, QCPRange(lower, upper), QCPRange(0, 100));

    QCOMPARE(axis->range().lower, expectedLower);
    QCOMPARE(axis->range().upper, expectedUpper);
    // The clamp stays silent, so a handler of rangeChanged can call it without being called again.
    // The axis must be able to emit again afterwards.
    QCOMPARE(emitted, 0);
    QVERIFY(!axis->signalsBlocked());
}

void tst_ZebUtil::copyImageBuffer()
{
    unsigned char pixels[6] = {1, 2, 3, 4, 5, 6};
    ZK_BUFFER_INFO in;
    // Both structures start with different non-zero bytes, so a field that is merely copied along
    // or never written shows up in the checks for zero below.
    std::memset(&in, 0xAB, sizeof(in));
    in.data = pixels;
    in.data2 = pixels;
    in.width = 3;
    in.height = 2;
    in.size = sizeof(pixels);
    in.status = 1;
    in.pixelType = 0x01080001;
    in.frameId = 77;
    in.timestamp = 123456789;
    ZK_BUFFER_INFO out;
    std::memset(&out, 0xCD, sizeof(out));

    QVERIFY(ZebUtil::copyImageBuffer(out, in));
    // The pixels must lie in a buffer of their own, so the copy outlives the input's buffer.
    QVERIFY(out.data != nullptr && out.data != in.data);
    QCOMPARE(std::memcmp(out.data, pixels, sizeof(pixels)), 0);
    // Only the data buffer is duplicated. A copied data2 pointer would still refer to the input's
    // memory.
    QVERIFY(out.data2 == nullptr);
    QCOMPARE(out.width, quint64(3));
    QCOMPARE(out.height, quint64(2));
    QCOMPARE(out.size, quint64(6));
    QCOMPARE(out.status, 1u);
    QCOMPARE(out.reserved0, 0u);
    QCOMPARE(out.pixelType, quint64(0x01080001));
    QCOMPARE(out.frameId, quint64(77));
    QCOMPARE(out.timestamp, quint64(123456789));
    for (unsigned char byte : out.reserved1)
        QCOMPARE(int(byte), 0);
    // The copy belongs to the caller, who frees it with delete[] as unsigned char.
    delete[] static_cast<unsigned char*>(out.data);
}

void tst_ZebUtil::copyImageBufferWithoutImage()
{
    ZK_BUFFER_INFO in;
    std::memset(&in, 0, sizeof(in));
    // A size without data must not count as an image; going by the size alone would read 16 bytes
    // from a null pointer.
    in.size = 16;
    ZK_BUFFER_INFO out;
    std::memset(&out, 0, sizeof(out));
    QVERIFY(!ZebUtil::copyImageBuffer(out, in));
    // After a failure there is no buffer for the caller to free.
    QVERIFY(out.data == nullptr);
}

// QCustomPlot is a widget and needs a QApplication, which this macro creates when the widgets
// module is in use.
QTEST_MAIN(tst_ZebUtil)
#include "tst_ZebUtil.moc"
