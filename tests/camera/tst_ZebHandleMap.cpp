/*
 * Checks that a handle map refuses a zero handle, keeps entries with equal keys in insertion order
 * and matches keys by exact case; each test builds its own map.
 */
#include "ZebHandleMap.h"

#include <QtTest>

class tst_ZebHandleMap : public QObject
{
    Q_OBJECT

private slots:
    void nullHandleIsRefused();
    void takeRemovesTheFirstOfEqualKeys();
    void keysAreCaseSensitive();
};

void tst_ZebHandleMap::nullHandleIsRefused()
{
    ZebHandleMap map;
    QVERIFY(!map.add("if0", 0));
    QCOMPARE(map.count(), 0);
    QVERIFY(!map.find("if0"));
}

void tst_ZebHandleMap::takeRemovesTheFirstOfEqualKeys()
{
    ZebHandleMap map;
    QVERIFY(map.add("if0/dev0", 11));
    QVERIFY(map.add("if0/dev1", 12));
    QVERIFY(map.add("if0/dev0", 13));

    ZebHandleMap::Entry entry;
    QVERIFY(map.take("if0/dev0", &entry));
    QCOMPARE(entry.handle, ZK_HANDLE(11));
    // Taking 11 must leave the later entry of the same key, 13, to be found.
    QVERIFY(map.find("if0/dev0", &entry));
    QCOMPARE(entry.handle, ZK_HANDLE(13));
    QVERIFY(map.take("if0/dev0", &entry));
    QCOMPARE(entry.handle, ZK_HANDLE(13));
    QVERIFY(!map.take("if0/dev0", &entry));
    // Three added, two taken: if0/dev1 with 12 stays.
    QCOMPARE(map.count(), 1);
}

void tst_ZebHandleMap::keysAreCaseSensitive()
{
    ZebHandleMap map;
    QVERIFY(map.add("IF0", 1));
    QVERIFY(!map.find("if0"));
    QVERIFY(!map.take("if0"));
    QVERIFY(map.find("IF0"));
}

// Creates no application object, so tests here can't rely on one.
QTEST_APPLESS_MAIN(tst_ZebHandleMap)
#include "tst_ZebHandleMap.moc"
