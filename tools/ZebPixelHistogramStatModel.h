#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QVector>

// One row of statistics per band of the histogram: band name, mean, and the
// most frequent value with its count. The pixel format, set through
// setHeaderData with role Qt::UserRole + 2, makes the rows; the window
// writes the numbers with Qt::EditRole.
class ZebPixelHistogramStatModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int FormatRole = Qt::UserRole + 2;

    explicit ZebPixelHistogramStatModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

    quint64 pixelFormat() const { return m_format; }

private:
    struct Row
    {
        QString band;
        double mean = 0.0;
        quint64 modalCount = 0;
        quint32 modalValue = 0;
    };

    bool _isColor() const;

    QVector<Row> m_rows;
    quint64 m_format = 0;
};
