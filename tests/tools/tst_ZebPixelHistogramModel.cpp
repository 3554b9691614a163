/*
 * Checks the histogram table model, the statistics table model and the plot against formats and
 * counts made up in memory, with no image and no thread. A format goes in through setHeaderData
 * and sizes the tables, then counts go in through setData on an invalid index. The plot listens to
 * the histogram model and reports mean and mode through a signal, which the tests read with
 * QSignalSpy. Setting the format before the counts matters, because a new format clears the counts
 * and fixes how many of them fit.
 */
#include "ZebPixelHistogramData.h"
#include "ZebPixelHistogramModel.h"
#include "ZebPixelHistogramPlot.h"
#include "ZebPixelHistogramStatModel.h"
#include "ZebPixelTypes.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QFont>
#include <QSignalSpy>
#include <QtTest>

namespace {

constexpr quint64 kMono10Packed = 0x010C0004;
constexpr quint64 kMono12Format = 0x01100005;
// These role numbers must equal the ones the models use. kFormat goes through setHeaderData and
// headerData, while kCounts and kRegion go through setData and data with an invalid index, since
// they concern the whole table and not one cell.
constexpr int kCounts = Qt::UserRole + 1;
constexpr int kFormat = Qt::UserRole + 2;
constexpr int kRegion = Qt::UserRole + 3;

// Bands left out stay empty vectors, which the model takes as "no news for this band". That
// differs from a vector full of zeros, which overwrites the old counts.
QVariant countsValue(const QRect& region, QVector<quint64> band0, QVector<quint64> band1 = {},
                     QVector<quint64> band2 = {})
{
    ZebPixelHistogramData data;
    data.region = region;
    data.band0 = std::move(band0);
    data.band1 = std::move(band1);
    data.band2 = std::move(band2);
    return QVariant::fromValue(data);
}

// Builds a histogram that is zero except at the listed values, so spikes(256, {{7, 4}}) says that
// four pixels have the value 7. Each value must lie below bins, because the index is used as it
// comes. If a value is listed twice, the later count stands.
QVector<quint64> spikes(int bins, std::initializer_list<std::pair<int, quint64>> values)
{
    QVector<quint64> counts(bins, 0);
    for (const auto& v : values)
        counts[v.first] = v.second;
    return counts;
}

// One emission of pixelStatChanged. The fields stand in the order of the signal's arguments, and
// statsOf fills them by position, so the two must change together.
struct Stat
{
    // Counts from 1: a monochrome band reports 1 and the third Bayer band reports 3.
    int color;
    double average;
    int modalPixel;
    int modalCount;
};

QList<Stat> statsOf(const QSignalSpy& spy)
{
    QList<Stat> stats;
    for (const QList<QVariant>& args : spy)
        stats.append({args.at(0).toInt(), args.at(1).toDouble(), args.at(2).toInt(), args.at(3).toInt()});
    return stats;
}

} // namespace

class tst_ZebPixelHistogramModel : public QObject
{
    Q_OBJECT

private slots:
    // QSignalSpy can store the arguments of headerDataChanged only if the type of the first one is
    // registered with the meta-object system.
    void initTestCase() { qRegisterMetaType<Qt::Orientation>(); }
    void formatDecidesRowsColumnsAndHeaders_data();
    void formatDecidesRowsColumnsAndHeaders();
    void sameFormatTwiceChangesNothing();
    void newFormatEmptiesTheCounts();
    void countsAreCopiedUpToTheRowCount();
    void missingBandKeepsItsCounts();
    void colourFormatWithoutMaximumShowsEmptyCells();
    void modelPassesTheModelTester();

    void statRowsFollowTheFormat_data();
    void statRowsFollowTheFormat();
    void statModeValueIsHexadecimal_data();
    void statModeValueIsHexadecimal();
    void statRowWithoutRecordTakesNothing();

    void plotStatistics_data();
    void plotStatistics();
    void plotUniformRegionMeanAndKeyAxis();
    void plotGraphsFollowTheFormat();
    void plotKeyAxisStaysInsideTheValues();
};

// The row count is the number of values a pixel can take, so 10 bits give 1024 rows and 12 bits
// give 4096, packed or not. Two formats stand out: Mono10Packed gets its rows but no title for the
// count column, and RGB8 gets colour columns but a single row.
void tst_ZebPixelHistogramModel::formatDecidesRowsColumnsAndHeaders_data()
{
    QTest::addColumn<quint64>("format");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QStringList>("headers");
    QTest::newRow("none") << quint64(0) << 1 << 1 << QStringList{"Pixel Value"};
    QTest::newRow("Mono8") << kMono8 << 256 << 2 << QStringList{"Pixel Value", "Mono8"};
    QTest::newRow("Mono10") << kMono10 << 1024 << 2 << QStringList{"Pixel Value", "Mono10"};
    QTest::newRow("Mono12") << kMono12Format << 4096 << 2 << QStringList{"Pixel Value", "Mono12"};
    QTest::newRow("Mono12Packed") << kMono12Packed << 4096 << 2 << QStringList{"Pixel Value", "Mono12Packed"};
    QTest::newRow("Mono16") << kMono16 << 65536 << 2 << QStringList{"Pixel Value", "Mono16"};
    QTest::newRow("Mono10Packed has no count header") << kMono10Packed << 1024 << 2
                                                      << QStringList{"Pixel Value", QString()};
    QTest::newRow("BayerRG8") << kBayerRG8 << 256 << 4 << QStringList{"Pixel Value", "R", "G", "B"};
    QTest::newRow("BayerRG12") << kBayerRG12 << 4096 << 4 << QStringList{"Pixel Value", "R", "G", "B"};
    QTest::newRow("RGB8") << kRgb24 << 1 << 4 << QStringList{"Pixel Value", "R", "G", "B"};
}

// Runs once for each row of the data function, each time with a fresh model, so no format inherits
// anything from the one before it.
void tst_ZebPixelHistogramModel::formatDecidesRowsColumnsAndHeaders()
{
    QFETCH(quint64, format);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QStringList, headers);
    ZebPixelHistogramModel model;
    QVERIFY(model.setHeaderData(0, Qt::Horizontal, qulonglong(format), kFormat));
    QCOMPARE(model.rowCount(), rows);
    QCOMPARE(model.columnCount(), columns);
    // For a column without a title headerData may give an invalid QVariant. Its toString() is a
    // null string, which equals the QString() in the table.
    for (int c = 0; c < columns; ++c)
        QCOMPARE(model.headerData(c, Qt::Horizontal).toString(), headers.at(c));
    // One past the last column must give nothing. With Mono8 that is column 2, with a Bayer format
    // column 4.
    QVERIFY(!model.headerData(columns, Qt::Horizontal).isValid());
    QCOMPARE(model.headerData(0, Qt::Horizontal, kFormat).toULongLong(), format);
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
    const QFont font = model.headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>();
    QCOMPARE(font.family(), QStringLiteral("sans"));
    QCOMPARE(font.pointSize(), 10);
    QCOMPARE(font.weight(), int(QFont::Bold));
    // Column 0 shows the row number itself as the pixel value, so the last row of Mono8 reads 255.
    // Without a format the single row reads 0.
    QCOMPARE(model.data(model.index(rows - 1, 0)).toUInt(), uint(rows - 1));
    QCOMPARE(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    // The format is accepted under its own role alone. An ordinary header edit must be refused and
    // must not relabel the table.
    QVERIFY(!model.setHeaderData(0, Qt::Horizontal, qulonglong(kMono8), Qt::EditRole));
}

// Setting the format that is already set must succeed without a signal or a reset. Otherwise each
// new image of an unchanged format would wipe the counts and make attached views rebuild.
void tst_ZebPixelHistogramModel::sameFormatTwiceChangesNothing()
{
    ZebPixelHistogramModel model;
    QSignalSpy headers(&model, &QAbstractItemModel::headerDataChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QVERIFY(model.setHeaderData(0, Qt::Horizontal, qulonglong(kMono8), kFormat));
    QCOMPARE(headers.size(), 1);
    QCOMPARE(resets.size(), 1);
    // This count is the witness: if the second setHeaderData reset the model, row 7 would no
    // longer read 4.
    QVERIFY(model.setData(QModelIndex(), countsValue(QRect(0, 0, 2, 2), spikes(256, {{7, 4}})), kCounts));
    QVERIFY(model.setHeaderData(0, Qt::Horizontal, qulonglong(kMono8), kFormat));
    QCOMPARE(headers.size(), 1);
    QCOMPARE(resets.size(), 1);
    QCOMPARE(model.data(model.index(7, 1)).toULongLong(), quint64(4));
}

// Counts made under one format mean nothing under another, even when the row count stays at 256 as
// it does from Mono8 to BayerRG8. The old 4 in row 7 must not turn up as a red count.
void tst_ZebPixelHistogramModel::newFormatEmptiesTheCounts()
{
    ZebPixelHistogramModel model;
    model.setHeaderData(0, Qt::Horizontal, qulonglong(kMono8), kFormat);
    model.setData(QModelIndex(), countsValue(QRect(0, 0, 2, 2), spikes(256, {{7, 4}})), kCounts);
    model.setHeaderData(0, Qt::Horizontal, qulonglong(kBayerRG8), kFormat);
    for (int c = 1; c <= 3; ++c)
        QCOMPARE(model.data(model.index(7, c)).toULongLong(), quint64(0));
}

void tst_ZebPixelHistogramModel::countsAreCopiedUpToTheRowCount()
{
    ZebPixelHistogramModel model;
    model.setHeaderData(0, Qt::Horizontal, qulonglong(kMono12Format), kFormat);
    // Created after the format is set, so that it records just what setData sends. One record of
    // counts must give one dataChanged for the table, not one per row.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // A 16-bit count narrowed to 12 bits: the first 4096 values.
    QVERIFY(model.setData(QModelIndex(),
                          countsValue(QRect(1, 2, 3, 4), spikes(65536, {{0, 1}, {4095, 2}, {4096, 3}, {65535, 4}})),
                          kCounts));
    QCOMPARE(model.rowCount(), 4096);
    QCOMPARE(model.data(model.index(0, 1)).toULongLong(), quint64(1));
    QCOMPARE(model.data(model.index(4095, 1)).toULongLong(), quint64(2));
    QCOMPARE(model.data(QModelIndex(), kRegion).toRect(), QRect(1, 2, 3, 4));
    QCOMPARE(changed.size(), 1);
    // Shorter counts than rows: the rest reads 0.
    model.setData(QModelIndex(), countsValue(QRect(0, 0, 1, 1), spikes(256, {{3, 9}})), kCounts);
    QCOMPARE(model.data(model.index(3, 1)).toULongLong(), quint64(9));
    QCOMPARE(model.data(model.index(4095, 1)).toULongLong(), quint64(0));
    // Counts under the edit role are refused, and cells give nothing for that role either.
    QVERIFY(!model.setData(QModelIndex(), countsValue(QRect(), spikes(256, {})), Qt::EditRole));
    QVERIFY(!model.data(model.index(0, 1), Qt::EditRole).isValid());
}

// Each band is replaced as a whole or not touched at all, depending on whether its vector is
// empty.
void tst_ZebPixelHistogramModel::missingBandKeepsItsCounts()
{
    ZebPixelHistogramModel model;
    model.setHeaderData(0, Qt::Horizontal, qulonglong(kBayerRG8), kFormat);
    model.setData(QModelIndex(),
                  countsValue(QRect(0, 0, 4, 4), spikes(256, {{10, 4}}), spikes(256, {{20, 8}}),
                              spikes(256, {{40, 4}})),
                  kCounts);
    // Only band 0 is given. Its old spike at 10 must vanish and the new one at 11 appear, while
    // bands 1 and 2 keep their 8 at value 20 and 4 at value 40.
    model.setData(QModelIndex(), countsValue(QRect(0, 0, 4, 4), spikes(256, {{11, 4}})), kCounts);
    QCOMPARE(model.data(model.index(10, 1)).toULongLong(), quint64(0));
    QCOMPARE(model.data(model.index(11, 1)).toULongLong(), quint64(4));
    QCOMPARE(model.data(model.index(20, 2)).toULongLong(), quint64(8));
    QCOMPARE(model.data(model.index(40, 3)).toULongLong(), quint64(4));
    // A monochrome model ignores bands 1 and 2.
    model.setHeaderData(0, Qt::Horizontal, qulonglong(kMono8), kFormat);
    QVERIFY(model.setData(QModelIndex(),
                          countsValue(QRect(0, 0, 1, 1), spikes(256, {{1, 1}}), spikes(256, {{2, 2}})), kCounts));
    QCOMPARE(model.columnCount(), 2);
    // A monochrome table has columns 0 and 1, so index(2, 2) is itself invalid and data has no
    // cell to answer for.
    QVERIFY(!model.data(model.index(2, 2)).isValid());
    // Anything but counts empties nothing.
    QVERIFY(model.setData(QModelIndex(), QVariant(42), kCounts));
    QCOMPARE(model.data(model.index(1, 1)).toULongLong(), quint64(1));
}

// With RGB8 the model has colour columns but no range of values. The counts are accepted, yet the
// cells stay invalid instead of showing 0, so a reader can tell "not available" from "no pixels".
void tst_ZebPixelHistogramModel::colourFormatWithoutMaximumShowsEmptyCells()
{
    ZebPixelHistogramModel model;
    model.setHeaderData(0, Qt::Horizontal, qulonglong(kRgb24), kFormat);
    QVERIFY(model.setData(QModelIndex(), countsValue(QRect(0, 0, 1, 1), {5}, {6}, {7}), kCounts));
    QCOMPARE(model.data(model.index(0, 0)).toUInt(), 0u);
    for (int c = 1; c <= 3; ++c)
        QVERIFY(!model.data(model.index(0, c)).isValid());
}

void tst_ZebPixelHistogramModel::modelPassesTheModelTester()
{
    ZebPixelHistogramModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The order makes the table grow and shrink in both directions: 256 x 2, 4096 x 4, 1024 x 2, 1
    // x 1, 65536 x 2 and 1 x 4. The tester follows the model's signals, so a reset or a change
    // announced wrongly fails the test here.
    for (quint64 format : {kMono8, kBayerRG12, kMono10Packed, quint64(0), kMono16, kRgb24}) {
        model.setHeaderData(0, Qt::Horizontal, qulonglong(format), kFormat);
        model.setData(QModelIndex(), countsValue(QRect(0, 0, 1, 1), spikes(256, {{1, 1}})), kCounts);
    }
    ZebPixelHistogramStatModel stats;
    QAbstractItemModelTester statTester(&stats, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (quint64 format : {kMono8, kBayerRG12, kMono10Packed, quint64(0), kMono16}) {
        // The statistics table has one row per band, so its format is set on the vertical header,
        // not on the horizontal one as in the histogram model.
        stats.setHeaderData(0, Qt::Vertical, qulonglong(format), kFormat);
        // With format 0 there are no rows, so this index is invalid and the call must cope with
        // that as well.
        stats.setData(stats.index(0, 1), 2.5);
    }
}

// Here the colour bands carry full names, unlike the "R", "G" and "B" of the histogram table, and
// no format means no rows at all.
void tst_ZebPixelHistogramModel::statRowsFollowTheFormat_data()
{
    QTest::addColumn<quint64>("format");
    QTest::addColumn<QStringList>("bands");
    QTest::newRow("none") << quint64(0) << QStringList();
    QTest::newRow("Mono8") << kMono8 << QStringList{"Mono8"};
    QTest::newRow("Mono12Packed") << kMono12Packed << QStringList{"Mono12Packed"};
    QTest::newRow("Mono16") << kMono16 << QStringList{"Mono16"};
    QTest::newRow("BayerGB12Packed") << kBayerGB12Packed << QStringList{"Red", "Green", "Blue"};
}

void tst_ZebPixelHistogramModel::statRowsFollowTheFormat()
{
    QFETCH(quint64, format);
    QFETCH(QStringList, bands);
    ZebPixelHistogramStatModel stats;
    QSignalSpy headers(&stats, &QAbstractItemModel::headerDataChanged);
    QVERIFY(stats.setHeaderData(0, Qt::Vertical, qulonglong(format), kFormat));
    QCOMPARE(stats.rowCount(), bands.size());
    QCOMPARE(stats.columnCount(), 4);
    // Going from no format to no format changes nothing, so no signal is expected for that row.
    QCOMPARE(headers.size(), bands.isEmpty() ? 0 : 1);
    const QStringList titles{"Band", "Mean", "Mode (Count)", "Mode (Value)"};
    for (int c = 0; c < 4; ++c)
        QCOMPARE(stats.headerData(c, Qt::Horizontal).toString(), titles.at(c));
    // Three bands mean a colour format. Row 0 is then red and not black, and rows 1 and 2 exist
    // only in this case.
    const bool color = bands.size() == 3;
    for (int r = 0; r < bands.size(); ++r) {
        QCOMPARE(stats.data(stats.index(r, 0)).toString(), bands.at(r));
        QCOMPARE(stats.data(stats.index(r, 1)).toDouble(), 0.0);
        QCOMPARE(stats.data(stats.index(r, 2)).toULongLong(), quint64(0));
        QCOMPARE(stats.data(stats.index(r, 3)).toString(), QStringLiteral("0x0"));
        const QColor expected = r == 0 ? (color ? QColor(Qt::red) : QColor(Qt::black))
                                       : r == 1 ? QColor(Qt::green) : QColor(Qt::blue);
        QCOMPARE(stats.data(stats.index(r, 0), Qt::BackgroundRole).value<QBrush>().color(), expected);
        QVERIFY(!stats.data(stats.index(r, 1), Qt::BackgroundRole).isValid());
        QCOMPARE(stats.data(stats.index(r, 0), Qt::FontRole).value<QFont>().weight(), int(QFont::Bold));
    }
    // The monochrome band name stands on black, so its text has to be white to be readable.
    if (!bands.isEmpty() && !color)
        QCOMPARE(stats.data(stats.index(0, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::white));
    // The same format again keeps the numbers.
    if (!bands.isEmpty()) {
        // Repeating the format must not start the row anew: the mean of 12.5 would fall back to 0.
        stats.setData(stats.index(0, 1), 12.5);
        stats.setHeaderData(0, Qt::Vertical, qulonglong(format), kFormat);
        QCOMPARE(stats.data(stats.index(0, 1)).toDouble(), 12.5);
    }
}

// The prefix stays in lower case while the digits are in upper case, and there is no padding, so
// 200 reads 0xC8 and 0 reads 0x0.
void tst_ZebPixelHistogramModel::statModeValueIsHexadecimal_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0") << 0u << "0x0";
    QTest::newRow("200") << 200u << "0xC8";
    QTest::newRow("4095") << 4095u << "0xFFF";
    QTest::newRow("65535") << 65535u << "0xFFFF";
}

void tst_ZebPixelHistogramModel::statModeValueIsHexadecimal()
{
    QFETCH(uint, value);
    QFETCH(QString, shown);
    ZebPixelHistogramStatModel stats;
    // A format must be set first, since without one the table has no row to write to. Mono16 also
    // makes 65535 a value that can occur.
    stats.setHeaderData(0, Qt::Vertical, qulonglong(kMono16), kFormat);
    QSignalSpy changed(&stats, &QAbstractItemModel::dataChanged);
    QVERIFY(stats.setData(stats.index(0, 3), value));
    QCOMPARE(stats.data(stats.index(0, 3)).toString(), shown);
    QCOMPARE(changed.size(), 1);
}

// Mono10Packed yields a row but no record behind it. Such a row must refuse values and show
// nothing, in the name column as well as in the numbers.
void tst_ZebPixelHistogramModel::statRowWithoutRecordTakesNothing()
{
    ZebPixelHistogramStatModel stats;
    stats.setHeaderData(0, Qt::Vertical, qulonglong(kMono10Packed), kFormat);
    QCOMPARE(stats.rowCount(), 1);
    QVERIFY(!stats.setData(stats.index(0, 1), 3.0));
    QVERIFY(!stats.data(stats.index(0, 0)).isValid());
    QVERIFY(!stats.data(stats.index(0, 1)).isValid());
}

void tst_ZebPixelHistogramModel::plotStatistics_data()
{
    QTest::addColumn<QVector<quint64>>("counts");
    QTest::addColumn<double>("mean");
    QTest::addColumn<int>("modalPixel");
    QTest::addColumn<int>("modalCount");
    // The mean is (50 + 180 + 270) / 23, about 21.74. Values 20 and 30 both occur nine times, and
    // the lower one is reported as the mode.
    QTest::newRow("first of equal maxima wins") << spikes(256, {{10, 5}, {20, 9}, {30, 9}})
                                                << (10.0 * 5 + 20.0 * 9 + 30.0 * 9) / 23.0 << 20 << 9;
    // With no pixels the sum of counts is 0. Mean and mode must then be 0 and not the result of a
    // division by zero.
    QTest::newRow("all zero") << spikes(256, {}) << 0.0 << 0 << 0;
    // Puts all pixels in the last bin, which a loop ending one step early would miss.
    QTest::newRow("value 255") << spikes(256, {{255, 3}}) << 255.0 << 255 << 3;
}

void tst_ZebPixelHistogramModel::plotStatistics()
{
    QFETCH(QVector<quint64>, counts);
    QFETCH(double, mean);
    QFETCH(int, modalPixel);
    QFETCH(int, modalCount);
    ZebPixelHistogramModel model;
    ZebPixelHistogramPlot plot;
    // The plot is attached before the format is set, so that it builds its graph from the model's
    // own signals, as it does in use.
    plot.setModel(&model);
    model.setHeaderData(0, Qt::Horizontal, qulonglong(kMono8), kFormat);
    QSignalSpy stats(&plot, &ZebPixelHistogramPlot::pixelStatChanged);
    model.setData(QModelIndex(), countsValue(QRect(0, 0, 10, 10), counts), kCounts);
    QCOMPARE(stats.size(), 1);
    const Stat s = statsOf(stats).first();
    QCOMPARE(s.color, 1);
    QCOMPARE(s.average, mean);
    QCOMPARE(s.modalPixel, modalPixel);
    QCOMPARE(s.modalCount, modalCount);
    QCOMPARE(plot.graphCount(), 1);
    // The curve has a point for each value, including those with a count of 0.
    QCOMPARE(plot.graph(0)->data()->size(), 256);
}

void tst_ZebPixelHistogramModel::plotUniformRegionMeanAndKeyAxis()
{
    ZebPixelHistogramModel model;
    ZebPixelHistogramPlot plot;
    plot.setModel(&model);
    model.setHeaderData(0, Qt::Horizontal, qulonglong(kMono8), kFormat);
    QSignalSpy stats(&plot, &ZebPixelHistogramPlot::pixelStatChanged);
    model.setData(QModelIndex(), countsValue(QRect(0, 0, 100, 100), spikes(256, {{128, 10000}})), kCounts);
    // value(0) gives a Stat of zeros if nothing was emitted, so the comparisons below fail in the
    // normal way instead of stopping at an empty list.
    const Stat s = statsOf(stats).value(0);
    QCOMPARE(s.average, 128.0);
    QCOMPARE(s.modalPixel, 128);
    QCOMPARE(s.modalCount, 10000);
    QCOMPARE(plot.xAxis->range().lower, 0.0);
    QCOMPARE(plot.xAxis->range().upper, 255.0);
    auto ticker = plot.xAxis->ticker().dynamicCast<QCPAxisTickerFixed>();
    QVERIFY(ticker);
    // The step is an eighth of the range, 256 / 8 = 32. With ssNone the ticker keeps that step at
    // any zoom.
    QCOMPARE(ticker->tickStep(), 32.0);
    QCOMPARE(ticker->scaleStrategy(), QCPAxisTickerFixed::ssNone);
    // The value axis ends at the highest count, here all 10000 pixels in one bin.
    QCOMPARE(plot.yAxis->range().upper, 10000.0);
    QCOMPARE(plot.yAxis->tickLengthIn() + plot.yAxis->tickLengthOut(), 0);
    QVERIFY(!plot.yAxis->subTicks());
    QVERIFY(plot.yAxis->tickLabels());
    QCOMPARE(plot.graph(0)->data()->at(128)->value, 10000.0);
}

void tst_ZebPixelHistogramModel::plotGraphsFollowTheFormat()
{
    ZebPixelHistogramModel model;
    ZebPixelHistogramPlot plot;
    plot.setModel(&model);
    model.setHeaderData(0, Qt::Horizontal, qulonglong(kBayerRG12), kFormat);
    QCOMPARE(plot.graphCount(), 3);
    QCOMPARE(plot.graph(0)->pen().color(), QColor(Qt::red));
    QCOMPARE(plot.graph(1)->pen().color(), QColor(Qt::green));
    QCOMPARE(plot.graph(2)->pen().color(), QColor(Qt::blue));
    QCOMPARE(plot.graph(1)->selectionDecorator()->pen().widthF(), 3.0);
    QCOMPARE(plot.graph(0)->lineStyle(), QCPGraph::lsLine);
    QCOMPARE(plot.xAxis->range().upper, 4095.0);
    QCOMPARE(plot.xAxis->ticker().dynamicCast<QCPAxisTickerFixed>()->tickStep(), 512.0);

    // Bayer means are per band, over the band's own pixels.
    QSignalSpy stats(&plot, &ZebPixelHistogramPlot::pixelStatChanged);
    // The region has 16 pixels: 4 red, 8 green and 4 blue. The green mean is (200 x 4 + 300 x 4) /
    // 8 = 250; dividing by all 16 pixels would give 125. Its mode is 200, the first of two equal
    // counts.
    model.setData(QModelIndex(),
                  countsValue(QRect(0, 0, 4, 4), spikes(4096, {{100, 4}}), spikes(4096, {{200, 4}, {300, 4}}),
                              spikes(4096, {{4000, 4}})),
                  kCounts);
    const QList<Stat> s = statsOf(stats);
    QCOMPARE(s.size(), 3);
    QCOMPARE(s.at(0).average, 100.0);
    QCOMPARE(s.at(1).average, 250.0);
    QCOMPARE(s.at(1).modalPixel, 200);
    QCOMPARE(s.at(2).color, 3);
    QCOMPARE(s.at(2).average, 4000.0);

    // Back to monochrome, the three coloured graphs must give way to a single black one, and axis
    // and ticks follow: 65536 / 8 = 8192.
    model.setHeaderData(0, Qt::Horizontal, qulonglong(kMono16), kFormat);
    QCOMPARE(plot.graphCount(), 1);
    QCOMPARE(plot.graph(0)->pen().color(), QColor(Qt::black));
    QCOMPARE(plot.xAxis->range().upper, 65535.0);
    QCOMPARE(plot.xAxis->ticker().dynamicCast<QCPAxisTickerFixed>()->tickStep(), 8192.0);
    // No format: the graphs stay.
    model.setHeaderData(0, Qt::Horizontal, qulonglong(0), kFormat);
    QCOMPARE(plot.graphCount(), 1);
}

// The plot corrects the key axis whenever its range is set, so each setRange below can be checked
// at once, without events or repainting.
void tst_ZebPixelHistogramModel::plotKeyAxisStaysInsideTheValues()
{
    ZebPixelHistogramModel model;
    ZebPixelHistogramPlot plot;
    plot.setModel(&model);
    model.setHeaderData(0, Qt::Horizontal, qulonglong(kMono8), kFormat);
    // Panning left stops at 0 with the width kept.
    plot.xAxis->setRange(-50, 100);
    QCOMPARE(plot.xAxis->range().lower, 0.0);
    QCOMPARE(plot.xAxis->range().upper, 150.0);
    // Zooming out stops at 1.125 x bins - 1.
    plot.xAxis->setRange(-100, 1000);
    QCOMPARE(plot.xAxis->range().lower, 0.0);
    QCOMPARE(plot.xAxis->range().upper, 256 * 1.125 - 1);
    // The upper limit is 256 x 1.125 - 1 = 287. A range from 200 to 300 passes it by 13 and is
    // moved back to 187 to 287, with its width of 100 kept.
    plot.xAxis->setRange(200, 300);
    QCOMPARE(plot.xAxis->range().lower, 256 * 1.125 - 1 - 100);
    // A range inside the limits must come through untouched, or zooming in would not work.
    plot.xAxis->setRange(10, 20);
    QCOMPARE(plot.xAxis->range().lower, 10.0);
    QCOMPARE(plot.xAxis->range().upper, 20.0);
}

// The plot is a widget and needs an application object, which this macro creates in main. The moc
// file is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_ZebPixelHistogramModel)
#include "tst_ZebPixelHistogramModel.moc"
