// The defect-pixel map alone: adding, its text file, neighbourhood codes
// with the default templates, and the camera's map words.

#include "ZebDefectPixelMap.h"
#include "ZebSettings.h"

#include <QBuffer>
#include <QtTest>

namespace {
using Entries = QVector<ZebDefectPixelEntry>;

// words() compares a decoded entry with the expected one through this operator. It looks at value
// as well as position, so two entries at the same place with different codes count as different.
bool operator==(const ZebDefectPixelEntry& a, const ZebDefectPixelEntry& b)
{
    return a.x == b.x && a.y == b.y && a.value == b.value;
}

// Lists the entries in stored order, so a comparison of two texts checks order as well as content.
// An empty list gives an empty string.
QString text(const Entries& entries)
{
    QStringList out;
    for (const ZebDefectPixelEntry& e : entries)
        out << QStringLiteral("(%1,%2,%3)").arg(e.x).arg(e.y).arg(e.value);
    return out.join(QLatin1Char(' '));
}

// reset() has to come before add(), since it gives the map its storage and capacity. The results
// of add() are ignored: entries past the capacity are dropped, and a repeated position keeps its
// first value, so rows should list distinct positions if they count on indexes.
ZebDefectPixelMap mapOf(const Entries& entries, quint32 capacity = 100)
{
    ZebDefectPixelMap map;
    map.reset(capacity);
    for (const ZebDefectPixelEntry& e : entries)
        map.add(e.x, e.y, e.value);
    return map;
}

// The 25 cells as five rows of digits.
QString cellsText(const ZebDefectMatchTemplate::Neighbourhood& cells)
{
    QString out;
    for (int i = 0; i < ZebDefectMatchTemplate::kCells; ++i) {
        // Works for cell values 0 to 9, which become one character each.
        out += QChar('0' + cells[size_t(i)]);
        // A bar follows cells 4, 9, 14 and 19 but not 24, which gives 25 digits and 4 bars. The
        // entry itself is cell 12, the middle digit of the middle row.
        if (i % 5 == 4 && i < 24)
            out += QLatin1Char('|');
    }
    return out;
}
} // namespace

class tst_ZebDefectPixelMap : public QObject
{
    Q_OBJECT

private slots:
    void addKeepsPositionsDistinctUpToCapacity()
    {
        ZebDefectPixelMap map;
        QVERIFY(!map.hasStorage());
        map.reset(2);
        QVERIFY(map.add(5, 7, 1));
        // A repeated position is reported as success, yet it neither changes the stored value 1
        // nor uses up capacity: (3,4) still fits into the map of two afterwards.
        QVERIFY(map.add(5, 7, 2)); // kept as it was
        QVERIFY(map.add(3, 4, 0));
        QVERIFY(!map.add(9, 9, 0));
        QCOMPARE(text(map.entries()), QStringLiteral("(5,7,1) (3,4,0)"));
        // Storage and capacity are separate things: after reset(0) the map has storage, but no
        // entry fits.
        map.reset(0);
        QVERIFY(map.hasStorage());
        QVERIFY(!map.add(1, 1, 0));
    }

    void lines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("entry");
        QTest::addColumn<QString>("parsed");
        QTest::newRow("plain") << "12;345;0" << true << "(12,345,0)";
        // Blanks and a carriage return at either end of the line are tolerated, so files with
        // Windows line ends can be parsed.
        QTest::newRow("blanks around") << " 5;7;1 \r" << true << "(5,7,1)";
        QTest::newRow("negative value") << "5;7;-1" << true << "(5,7,-1)";
        QTest::newRow("two fields") << "5;7" << false << "";
        // The last separator opens a fourth, empty field, so the line no longer has exactly three.
        QTest::newRow("trailing separator") << "12;345;0;" << false << "";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("letters") << "a;7;1" << false << "";
        QTest::newRow("hex") << "0x10;7;1" << false << "";
        QTest::newRow("empty field") << "5;;1" << false << "";
        // 99999999999 is above 2147483647, the largest 32-bit int; the line is refused and not cut
        // down to some other value.
        QTest::newRow("too large") << "5;7;99999999999" << false << "";
    }

    void lines()
    {
        QFETCH(QString, line);
        QFETCH(bool, entry);
        QFETCH(QString, parsed);
        ZebDefectPixelEntry e;
        QCOMPARE(ZebDefectPixelMap::parseLine(line, &e), entry);
        // For a refused line the content of e is left unchecked, so nothing here promises what
        // parseLine leaves in it.
        if (entry)
            QCOMPARE(text({e}), parsed);
    }

    void readingAFile()
    {
        QByteArray data(" 5;7;1 \r\n5;7;2\n5;7\n\n12;345;0;\na;7;1\n3;4;1");
        QBuffer buffer(&data);
        QVERIFY(buffer.open(QIODevice::ReadOnly | QIODevice::Text));
        ZebDefectPixelMap map;
        map.reset(100);
        const ZebDefectPixelMap::ReadResult r = map.read(buffer);
        QVERIFY(r.complete);
        // Offered counts the lines that parse: 5;7;1, then 5;7;2 and the last line, which has no
        // line end. The malformed and empty lines between them are passed over without ending the
        // read.
        QCOMPARE(r.offered, 3);
        // 5;7;2 repeats a position and is not stored, but it does not count as dropped. Dropped is
        // about capacity, so offered minus dropped can exceed the number of entries, here 3
        // against 2.
        QCOMPARE(r.dropped, 0);
        QCOMPARE(text(map.entries()), QStringLiteral("(5,7,1) (3,4,1)"));
    }

    void readingStopsAtAHashLine()
    {
        QByteArray data("1;1;0\n  # comment\n2;2;0\n");
        QBuffer buffer(&data);
        QVERIFY(buffer.open(QIODevice::ReadOnly | QIODevice::Text));
        ZebDefectPixelMap map;
        map.reset(100);
        // The hash ends the read even with blanks before it, and the result then says that the
        // file was not read completely.
        QVERIFY(!map.read(buffer).complete);
    }

    void readingPastTheCapacityCountsTheDropped()
    {
        QByteArray data("1;1;0\n2;2;0\n3;3;0\n4;4;0\n5;5;0\n");
        QBuffer buffer(&data);
        QVERIFY(buffer.open(QIODevice::ReadOnly | QIODevice::Text));
        ZebDefectPixelMap map;
        map.reset(3);
        const ZebDefectPixelMap::ReadResult r = map.read(buffer);
        // Reading goes on after the map is full so that the rest can be counted: 5 offered, 3
        // stored, 2 dropped.
        QCOMPARE(r.offered, 5);
        QCOMPARE(r.dropped, 2);
        QCOMPARE(map.count(), 3u);
    }

    void writingAFile_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("two entries") << Entries{{12, 345, 0}, {5, 7, -1}} << QByteArray("12;345;0\n5;7;-1\n");
        // An empty map writes an empty file, with no header or blank line.
        QTest::newRow("empty map") << Entries{} << QByteArray();
    }

    void writingAFile()
    {
        QFETCH(Entries, entries);
        QFETCH(QByteArray, file);
        QByteArray data;
        QBuffer buffer(&data);
        QVERIFY(buffer.open(QIODevice::WriteOnly | QIODevice::Text));
        QVERIFY(mapOf(entries).write(buffer));
        QCOMPARE(data, file);
    }

    // Rows of the neighbourhood of the first entry, in a frame.
    void neighbourhood_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QString>("cells");
        const QSize small(1280, 1024);
        QTest::newRow("isolated") << Entries{{500, 400, 0}} << small << "00000|00000|00100|00000|00000";
        // The neighbour at x + 1 sets cell 13, to the right of the centre, so columns run with x.
        QTest::newRow("right neighbour") << Entries{{10, 10, 0}, {11, 10, 0}} << small
                                         << "00000|00000|00110|00000|00000";
        QTest::newRow("left neighbour") << Entries{{11, 10, 0}, {10, 10, 0}} << small
                                        << "00000|00000|01100|00000|00000";
        // Positions outside the frame count as defective. At x = 0 the columns for x = -2 and -1
        // are set in all five rows, in addition to the centre.
        QTest::newRow("left edge") << Entries{{0, 500, 0}} << small << "11000|11000|11100|11000|11000";
        QTest::newRow("second column") << Entries{{1, 500, 0}} << small << "10000|10000|10100|10000|10000";
        QTest::newRow("bottom right corner") << Entries{{1279, 1023, 0}} << small << "00011|00011|00111|11111|11111";
        // The border rule applies to entries inside the frame. An entry that lies outside itself
        // gets no border cells, although its whole surroundings are outside.
        QTest::newRow("outside the frame") << Entries{{2000, 500, 0}} << small << "00000|00000|00100|00000|00000";
        QTest::newRow("wide sensor, last column") << Entries{{1919, 600, 0}} << QSize(1920, 1200)
                                                  << "00011|00011|00111|00011|00011";
        // The border follows the frame passed in: column 1279 is the last one of a 1280 frame but
        // an inner one here.
        QTest::newRow("wide sensor, column 1279") << Entries{{1279, 600, 0}} << QSize(1920, 1200)
                                                  << "00000|00000|00100|00000|00000";
        // The window reaches two pixels each way. The entries at x + 3 and y - 3 fall outside it;
        // (98,102) is two left and two down, which is cell 20, the first of the last row.
        QTest::newRow("far entries") << Entries{{100, 100, 0}, {103, 100, 0}, {100, 97, 0}, {98, 102, 0}} << small
                                     << "00000|00000|00100|00000|10000";
    }

    void neighbourhood()
    {
        QFETCH(Entries, entries);
        QFETCH(QSize, frame);
        QFETCH(QString, cells);
        QCOMPARE(cellsText(mapOf(entries).neighbourhood(0, frame.width(), frame.height())), cells);
    }

    // Codes with the templates the settings store writes by default.
    void codesWithTheDefaultTemplates_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QString>("coded");
        const QSize small(1280, 1024);
        QTest::newRow("isolated") << Entries{{500, 400, 0}} << small << "(500,400,111)";
        QTest::newRow("horizontal pair") << Entries{{10, 10, 0}, {11, 10, 0}} << small
                                         << "(10,10,112) (11,10,112)";
        // The 7 that came with the entry has no influence; a matching template overwrites it.
        QTest::newRow("file values replaced") << Entries{{500, 400, 7}} << small << "(500,400,111)";
    }

    void codesWithTheDefaultTemplates()
    {
        QFETCH(Entries, entries);
        QFETCH(QSize, frame);
        QFETCH(QString, coded);
        const QList<ZebDefectMatchTemplate> templates =
            ZebDefectMatchTemplate::load(ZebSettings::instance().defectMatch());
        // A changed number of default templates shows up here, before the codes are compared.
        QCOMPARE(templates.size(), 34);
        ZebDefectPixelMap map = mapOf(entries);
        map.computeCodes(templates, frame.width(), frame.height());
        QCOMPARE(text(map.entries()), coded);
        // The hashed computation agrees with matching each linear neighbourhood.
        for (int i = 0; i < entries.size(); ++i)
            QCOMPARE(ZebDefectPixelMap::match(templates, map.neighbourhood(i, frame.width(), frame.height())),
                     map.entries()[i].value);
    }

    void noTemplateKeepsTheValue()
    {
        ZebDefectPixelMap map = mapOf({{500, 400, 5}});
        // With no template to match, the value of the entry stays as it was added.
        map.computeCodes({}, 1280, 1024);
        QCOMPARE(map.entries()[0].value, 5);
    }

    void words_data()
    {
        QTest::addColumn<ZebDefectPixelEntry>("entry");
        QTest::addColumn<int>("revision");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<uint>("word");
        const int word = int(ZebDefectPixelMap::Encoding::Word);
        const int notSent = int(ZebDefectPixelMap::Encoding::NotSent);
        const int out = int(ZebDefectPixelMap::Encoding::OutOfRange);
        // Revision 4 packs x into bits 0 to 13, y into bits 14 to 27 and the code minus 100 into
        // the top four. Here 3 + (5 << 14) + (7 << 28) gives 0x70014003.
        QTest::newRow("rev 4 code") << ZebDefectPixelEntry{3, 5, 107} << 4 << word << 0x70014003u;
        QTest::newRow("rev 4 largest") << ZebDefectPixelEntry{16383, 16383, 115} << 4 << word << 0xFFFFFFFFu;
        QTest::newRow("rev 4 x too large") << ZebDefectPixelEntry{16384, 5, 107} << 4 << out << 0u;
        QTest::newRow("rev 4 negative y") << ZebDefectPixelEntry{3, -1, 107} << 4 << out << 0u;
        // Four bits hold 0 to 15, so codes 100 to 115 can be sent; 99 and 116 lie just outside.
        QTest::newRow("rev 4 value 99") << ZebDefectPixelEntry{3, 5, 99} << 4 << out << 0u;
        QTest::newRow("rev 4 value 116") << ZebDefectPixelEntry{3, 5, 116} << 4 << out << 0u;
        // The earlier revisions use 16 bits for x and 16 for y, so (3,5) becomes 0x00050003 and
        // the value has no place in the word.
        QTest::newRow("rev 3") << ZebDefectPixelEntry{3, 5, 0} << 3 << word << 0x00050003u;
        // The value still decides whether the entry is sent: 0 and -1 give a word, 4 gives none.
        QTest::newRow("rev 3 value 4") << ZebDefectPixelEntry{3, 5, 4} << 3 << notSent << 0u;
        QTest::newRow("rev 3 x too large") << ZebDefectPixelEntry{65536, 5, 0} << 3 << out << 0u;
        QTest::newRow("rev 2 negative value") << ZebDefectPixelEntry{65535, 65535, -1} << 2 << word << 0xFFFFFFFFu;
    }

    void words()
    {
        QFETCH(ZebDefectPixelEntry, entry);
        QFETCH(int, revision);
        QFETCH(int, encoding);
        QFETCH(uint, word);
        quint32 w = 0;
        QCOMPARE(int(ZebDefectPixelMap::encode(entry, revision, &w)), encoding);
        // The word column is a mere filler for entries that are not encoded.
        if (encoding != int(ZebDefectPixelMap::Encoding::Word))
            return;
        QCOMPARE(w, quint32(word));
        // A word equal to the end mark cannot be told from it, so it is not decoded. Before
        // revision 4 the value is not in the word and decodes as 0.
        if (w != ZebDefectPixelMap::kEndWord)
            QVERIFY(ZebDefectPixelMap::decode(w, revision) == (revision == 4 ? entry : ZebDefectPixelEntry{entry.x, entry.y, 0}));
    }
};

QTEST_MAIN(tst_ZebDefectPixelMap)
#include "tst_ZebDefectPixelMap.moc"
