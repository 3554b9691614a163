/*
 * Draws the band counts of a ZebPixelHistogramModel as curves and works out each band's mean and
 * mode on the way. A header change chooses the graphs and the key axis from the pixel format; a
 * data change then fills those graphs and emits the statistics. Graph i belongs to model column i
 * + 1, as column 0 is skipped. Both slots rely on m_keys having one entry per model row. Replots
 * are queued, so several changes in one pass of the event loop are drawn together.
 */
#include "ZebPixelHistogramPlot.h"

#include "ZebPixelHistogramModel.h"
#include "ZebUtil.h"

ZebPixelHistogramPlot::ZebPixelHistogramPlot(QWidget* parent)
    : QCustomPlot(parent)
{
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom | QCP::iSelectPlottables);
    axisRect()->setRangeDrag(Qt::Horizontal);
    axisRect()->setRangeZoom(Qt::Horizontal);
    // Counts keep their labels but draw no tick marks (QCustomPlot draws
    // labels only with ticks on, so the marks get no length instead).
    yAxis->setTickLength(0, 0);
    yAxis->setSubTicks(false);
    xAxis->setLabel(QStringLiteral("Pixel Value"));
    yAxis->setLabel(QStringLiteral("Count"));
    connect(xAxis, QOverload<const QCPRange&>::of(&QCPAxis::rangeChanged), this,
            &ZebPixelHistogramPlot::_onXAxisRangeChanged);
}

void ZebPixelHistogramPlot::setModel(ZebPixelHistogramModel* model)
{
    // The old model is disconnected first, otherwise it would go on driving this plot. Setting a
    // model draws nothing by itself; the graphs appear with its next header change.
    if (m_model) {
        disconnect(m_model, &QAbstractItemModel::dataChanged, this, &ZebPixelHistogramPlot::onDataChanged);
        disconnect(m_model, &QAbstractItemModel::headerDataChanged, this,
                   &ZebPixelHistogramPlot::onHeaderDataChanged);
    }
    m_model = model;
    if (m_model) {
        connect(m_model, &QAbstractItemModel::dataChanged, this, &ZebPixelHistogramPlot::onDataChanged);
        connect(m_model, &QAbstractItemModel::headerDataChanged, this, &ZebPixelHistogramPlot::onHeaderDataChanged);
    }
}

void ZebPixelHistogramPlot::_addGraph(const QColor& color)
{
    QCPGraph* graph = addGraph();
    graph->setPen(QPen(color));
    QCPSelectionDecorator* decorator = graph->selectionDecorator();
    decorator->setPen(QPen(QBrush(color), 3.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    graph->setLineStyle(QCPGraph::lsLine);
    graph->setVisible(true);
}

void ZebPixelHistogramPlot::_setupColorGraphs()
{
    // Clearing restarts the graph index at 0, so red, green and blue land on model columns 1, 2
    // and 3.
    clearGraphs();
    _addGraph(Qt::red);
    _addGraph(Qt::green);
    _addGraph(Qt::blue);
    replot(rpQueuedReplot);
}

void ZebPixelHistogramPlot::_setupKeyAxis(int bins)
{
    QSharedPointer<QCPAxisTickerFixed> ticker(new QCPAxisTickerFixed);
    // 256 bins give a tick every 32 values; fewer than 8 bins would give a step of 0, hence the
    // lower bound of 1.
    ticker->setTickStep(std::max(1, bins / 8));
    ticker->setScaleStrategy(QCPAxisTickerFixed::ssNone);
    xAxis->setTicker(ticker);
    // Changing the range also runs _onXAxisRangeChanged. The upper end is at least 1 because
    // QCustomPlot ignores a range of no width.
    xAxis->setRange(0, std::max(1, bins - 1));
    m_keys.resize(bins);
    for (int i = 0; i < bins; ++i)
        m_keys[i] = i;
}

void ZebPixelHistogramPlot::onHeaderDataChanged(Qt::Orientation, int, int)
{
    if (!m_model)
        return;
    const quint64 format = m_model->headerData(0, Qt::Horizontal, ZebPixelHistogramModel::FormatRole).toULongLong();
    if (format != 0 && ZebUtil::isColor(format)) {
        _setupColorGraphs();
    } else if (format != 0) {
        clearGraphs();
        _addGraph(Qt::black);
        replot(rpQueuedReplot);
    }
    _setupKeyAxis(m_model->rowCount());
}

void ZebPixelHistogramPlot::onDataChanged(const QModelIndex&, const QModelIndex&, const QVector<int>&)
{
    if (!m_model)
        return;
    const int rows = m_model->rowCount();
    const int columns = m_model->columnCount();
    if (m_keys.size() != rows)
        _setupKeyAxis(rows);
    quint64 max = 0;
    for (int c = 1; c < columns; ++c) {
        const QVector<quint64>& counts = m_model->bandCounts(c);
        // Bins that a short or empty band does not supply stay zero, so values matches m_keys in
        // length.
        QVector<double> values(rows, 0.0);
        double weighted = 0.0;
        quint64 total = 0;
        quint32 modalValue = 0;
        quint64 modalCount = 0;
        // Counts 0, 5, 5, 2 give a total of 12, a weighted sum of 21, a mean of 1.75 and the modal
        // value 1 with count 5.
        for (int j = 0; j < rows && j < counts.size(); ++j) {
            const quint64 v = counts.at(j);
            max = std::max(max, v);
            // The first of equal maxima wins.
            if (v > modalCount) {
                modalValue = quint32(j);
                modalCount = v;
            }
            values[j] = double(v);
            weighted += double(v) * double(j);
            total += v;
        }
        // The keys ascend from 0, which is what the final true promises QCustomPlot: it does not
        // sort them again.
        if (QCPGraph* curve = graph(c - 1))
            curve->setData(m_keys, values, true);
        // A band's own pixels: a Bayer band holds only part of the region.
        const double mean = total ? weighted / double(total) : 0.0;
        emit pixelStatChanged(c, mean, int(modalValue), int(modalCount));
    }
    // All bands share one scale, set by the highest count. With no counts at all the range is
    // still 0 to 1.
    yAxis->setRange(0, double(std::max<quint64>(max, 1)));
    replot(rpQueuedReplot);
}

void ZebPixelHistogramPlot::_onXAxisRangeChanged(const QCPRange& range)
{
    const int rows = m_model ? m_model->rowCount() : 1;
    auto* axis = qobject_cast<QCPAxis*>(sender());
    // The limit leaves an eighth of the range free on the right: 256 rows allow panning up to 287.
    ZebUtil::clampAxisRange(axis ? axis : xAxis, range, QCPRange(0, rows * 1.125 - 1));
}
