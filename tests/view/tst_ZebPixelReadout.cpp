/*
 * Checks the text built for one pixel of a buffer record, in mono and colour formats. The tests
 * make a ZebTestImage of a given size and pixel type, hand its record and a position to
 * ZebPixelReadout::text, and take the expected numbers from the same helper class. Mono formats
 * must give a single camera value, colour formats three converted bytes. A position outside the
 * image or a record without its pixel memory must give a null string.
 */
#include "ZebPixelReadout.h"
#include "ZebTestImage.h"

#include <QtTest>

// The status-bar text of the pixel under the cursor.
class tst_ZebPixelReadout : public QObject
{
    Q_OBJECT

private slots:
    void monoShowsCameraValue_data();
    void monoShowsCameraValue();
    void colourShowsConvertedBytes_data();
    void colourShowsConvertedBytes();
    void outsideGivesNoText_data();
    void outsideGivesNoText();
    void missingMemoryGivesNoText();
};

void tst_ZebPixelReadout::monoShowsCameraValue_data()
{
    QTest::addColumn<quint64>("pixelType");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("Mono8 display byte") << kMono8 << 7 << 3;
    QTest::newRow("Mono10 raw word") << kMono10 << 29 << 17;
    QTest::newRow("Mono12 raw word") << kMono12 << 30 << 19;
    QTest::newRow("Mono16 raw word") << kMono16 << 31 << 18;
    // Position 31, 19 is the last pixel of the 32 x 20 image, so this row reaches the end of the
    // packed data.
    QTest::newRow("Mono12Packed raw word >> 4") << kMono12Packed << 31 << 19;
    QTest::newRow("Mono12Packed origin") << kMono12Packed << 0 << 0;
}

void tst_ZebPixelReadout::monoShowsCameraValue()
{
    QFETCH(quint64, pixelType);
    QFETCH(int, x);
    QFETCH(int, y);
    ZebTestImage image(32, 20, pixelType);
    const QString expected = QStringLiteral("Mono: %1").arg(image.cameraValue(x, y));
    QCOMPARE(ZebPixelReadout::text(image.record(), x, y), expected);
}

void tst_ZebPixelReadout::colourShowsConvertedBytes_data()
{
    QTest::addColumn<quint64>("pixelType");
    QTest::newRow("BayerRG8") << kBayerRG8;
    QTest::newRow("BayerGB12Packed") << kBayerGB12Packed;
    QTest::newRow("RGB 24") << kRgb24;
}

void tst_ZebPixelReadout::colourShowsConvertedBytes()
{
    QFETCH(quint64, pixelType);
    ZebTestImage image(32, 20, pixelType);
    const int x = 13;
    const int y = 11;
    // The expected bytes depend on the position alone, so the three pixel types must give the same
    // text.
    const QString expected = QStringLiteral("RGB: R=%1 G=%2 B=%3")
                                 .arg(ZebTestImage::red(x, y))
                                 .arg(ZebTestImage::green(x, y))
                                 .arg(ZebTestImage::blue(x, y));
    QCOMPARE(ZebPixelReadout::text(image.record(), x, y), expected);
}

void tst_ZebPixelReadout::outsideGivesNoText_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    // Valid positions run from 0 to 31 and from 0 to 19, so 32 and 20 are the first ones past the
    // edge.
    QTest::newRow("x = width") << 32 << 0;
    QTest::newRow("y = height") << 0 << 20;
    QTest::newRow("left") << -1 << 5;
    QTest::newRow("above") << 5 << -1;
}

void tst_ZebPixelReadout::outsideGivesNoText()
{
    QFETCH(int, x);
    QFETCH(int, y);
    ZebTestImage mono(32, 20, kMono16);
    ZebTestImage colour(32, 20, kBayerRG8);
    QVERIFY(ZebPixelReadout::text(mono.record(), x, y).isNull());
    QVERIFY(ZebPixelReadout::text(colour.record(), x, y).isNull());
    // The last pixel must still give text; otherwise a readout that returned null for everything
    // would pass.
    QVERIFY(!ZebPixelReadout::text(mono.record(), 31, 19).isNull());
}

void tst_ZebPixelReadout::missingMemoryGivesNoText()
{
    ZebTestImage deep(8, 8, kMono12Packed);
    // The other fields of the copy stay filled, so the cleared data2 alone has to stop the
    // readout.
    ZK_BUFFER_INFO noRaw = deep.record();
    noRaw.data2 = nullptr;
    QVERIFY(ZebPixelReadout::text(noRaw, 1, 1).isNull());

    ZK_BUFFER_INFO empty;
    std::memset(&empty, 0, sizeof empty);
    QVERIFY(ZebPixelReadout::text(empty, 0, 0).isNull());
}

QTEST_GUILESS_MAIN(tst_ZebPixelReadout)
#include "tst_ZebPixelReadout.moc"
