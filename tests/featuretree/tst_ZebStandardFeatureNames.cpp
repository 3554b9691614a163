/*
 * Checks the list of 524 standard feature names as a whole, by its groups, and against a fresh
 * build. The data rows give each group's start position, length and end names, and the rows join
 * without a gap: 0 + 35 = 35, 35 + 10 = 45, and so on up to 509 + 15 = 524. A name added to or
 * taken from one group therefore moves the position of every later row and changes the expected
 * total. The tests only read the shared list, so they do not depend on each other's order.
 */
#include "ZebStandardFeatureNames.h"

#include <QSet>
#include <QtTest>

class tst_ZebStandardFeatureNames : public QObject
{
    Q_OBJECT

private slots:
    void holdsDistinctNames();
    void groupsInOrder_data();
    void groupsInOrder();
    void builtListEqualsTheStartupList();
};

void tst_ZebStandardFeatureNames::holdsDistinctNames()
{
    QCOMPARE(standardFeatureNames.size(), 524);
    // A set drops repeated names, so it keeps the list's size only if no name occurs twice.
    const QSet<QString> distinct(standardFeatureNames.cbegin(), standardFeatureNames.cend());
    QCOMPARE(distinct.size(), 524);
    QCOMPARE(standardFeatureNames.first(), QStringLiteral("AcquisitionControl"));
    QCOMPARE(standardFeatureNames.last(), QStringLiteral("LensControlLensInit"));
    // The name passed to QVERIFY2 goes into the failure message, which would otherwise not tell
    // which of the 524 entries broke the rule.
    for (const QString& name : standardFeatureNames)
        QVERIFY2(!name.isEmpty() && !name.contains(QLatin1Char(' ')), qPrintable(name));
}

// Each group starts and ends at its place in the list.
void tst_ZebStandardFeatureNames::groupsInOrder_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("Acquisition control") << 0 << 35 << QStringLiteral("AcquisitionControl") << QStringLiteral("MultiSlopeExposureGradient");
    QTest::newRow("Software signal and action control") << 35 << 10 << QStringLiteral("SoftwareSignalControl") << QStringLiteral("ActionGroupKey");
    QTest::newRow("Analog control") << 45 << 15 << QStringLiteral("AnalogControl") << QStringLiteral("Gamma");
    QTest::newRow("Chunk data and test control") << 60 << 65 << QStringLiteral("ChunkDataControl") << QStringLiteral("TestEventGenerate");
    QTest::newRow("Color transformation control") << 125 << 5 << QStringLiteral("ColorTransformationControl") << QStringLiteral("ColorTransformationValue");
    QTest::newRow("Counter and timer control") << 130 << 21 << QStringLiteral("CounterAndTimerControl") << QStringLiteral("TimerTriggerActivation");
    QTest::newRow("Device control") << 151 << 69 << QStringLiteral("DeviceControl") << QStringLiteral("TimestampLatchValue");
    QTest::newRow("Digital I/O control") << 220 << 12 << QStringLiteral("DigitalIOControl") << QStringLiteral("UserOutputValueAllMask");
    QTest::newRow("Encoder control") << 232 << 14 << QStringLiteral("EncoderControl") << QStringLiteral("EncoderValueAtReset");
    QTest::newRow("Event control") << 246 << 19 << QStringLiteral("EventControl") << QStringLiteral("EventTestTimestamp");
    QTest::newRow("File access control") << 265 << 11 << QStringLiteral("FileAccessControl") << QStringLiteral("FileSize");
    QTest::newRow("Transport layer control") << 276 << 98 << QStringLiteral("Root") << QStringLiteral("CxpPoCxpStatus");
    QTest::newRow("Image format control") << 374 << 51 << QStringLiteral("ImageFormatControl") << QStringLiteral("ImageCompressionJPEGFormatOption");
    QTest::newRow("Logic block control") << 425 << 11 << QStringLiteral("LogicBlockControl") << QStringLiteral("LogicBlockLUTSelector");
    QTest::newRow("LUT control") << 436 << 6 << QStringLiteral("LUTControl") << QStringLiteral("LUTValueAll");
    QTest::newRow("3D scan control") << 442 << 19 << QStringLiteral("Scan3dControl") << QStringLiteral("Scan3dCoordinateReferenceValue");
    QTest::newRow("Sequencer control") << 461 << 14 << QStringLiteral("SequencerControl") << QStringLiteral("SequencerTriggerActivation");
    QTest::newRow("Source and transfer control") << 475 << 26 << QStringLiteral("SourceControl") << QStringLiteral("TransferStreamChannel");
    QTest::newRow("User set control") << 501 << 8 << QStringLiteral("UserSetControl") << QStringLiteral("UserSetFeatureEnable");
    QTest::newRow("Lens control") << 509 << 15 << QStringLiteral("MFTLensAvailable") << QStringLiteral("LensControlLensInit");
}

void tst_ZebStandardFeatureNames::groupsInOrder()
{
    QFETCH(int, position);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QCOMPARE(standardFeatureNames.at(position), first);
    // The index starts at zero, so the last entry lies at position + count - 1: the group at 35
    // with 10 names ends at 44, right before the next group's start at 45.
    QCOMPARE(standardFeatureNames.at(position + count - 1), last);
}

void tst_ZebStandardFeatureNames::builtListEqualsTheStartupList()
{
    // Compares whole lists, so the same names in another order would fail too.
    QCOMPARE(buildStandardFeatureNames(), standardFeatureNames);
    const int gain = standardFeatureNames.indexOf(QStringLiteral("Gain"));
    const int reverseX = standardFeatureNames.indexOf(QStringLiteral("ReverseX"));
    // indexOf() gives -1 for a missing name, so gain > 0 proves that Gain is present and not
    // first, and reverseX > gain proves that ReverseX is present as well and comes later.
    QVERIFY(gain > 0 && reverseX > gain);
    QVERIFY(standardFeatureNames.contains(QStringLiteral("GevCurrentIPConfigurationPersistentIP")));
}

// The list needs no window, so this test runs on a QCoreApplication and works without a display.
QTEST_GUILESS_MAIN(tst_ZebStandardFeatureNames)
#include "tst_ZebStandardFeatureNames.moc"
