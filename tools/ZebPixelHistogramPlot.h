#pragma once

#include <QModelIndex>
#include <QPointer>
#include <QVector>

#include <qcustomplot.h>

class ZebPixelHistogramModel;

// The histogram curves: one per band of the model, pixel value against
// count. With every new count it works out each band's mean and most
// frequent value and reports them through pixelStatChanged. The key axis
// pans and zooms, held inside the pixel value range.
class ZebPixelHistogramPlot : public QCustomPlot
{
    Q_OBJECT

public:
    explicit ZebPixelHistogramPlot(QWidget* parent = nullptr);

    void setModel(ZebPixelHistogramModel* model);
    ZebPixelHistogramModel* model() const { return m_model; }

signals:
    // color: the band's model column (1 to 3).
    void pixelStatChanged(int color, double average, int modalPixel, int modalPixelCount);

public slots:
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles);
    void onHeaderDataChanged(Qt::Orientation orientation, int first, int last);

private slots:
    void _onXAxisRangeChanged(const QCPRange& range);

private:
    void _setupColorGraphs();
    void _addGraph(const QColor& color);
    void _setupKeyAxis(int bins);

    QPointer<ZebPixelHistogramModel> m_model;
    QVector<double> m_keys;
};
