#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QRect>
#include <QVector>

// The pixel counts of the histogram's region: one row per pixel value, the
// value in column 0 and one column per band. The pixel format, set through
// setHeaderData with role Qt::UserRole + 2, decides rows, columns and
// headers; new counts arrive as a ZebPixelHistogramData with role
// Qt::UserRole + 1. GUI thread only.
class ZebPixelHistogramModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int CountsRole = Qt::UserRole + 1;
    static constexpr int FormatRole = Qt::UserRole + 2;
    static constexpr int RegionRole = Qt::UserRole + 3;

    explicit ZebPixelHistogramModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

    quint64 pixelFormat() const { return m_format; }
    QRect region() const { return m_region; }
    // Counts of a band column (1 to 3); empty when the band has none.
    const QVector<quint64>& bandCounts(int column) const;

    // Bold "sans" 10 pt of the headers (and the statistics' band names).
    static QFont headerFont();
    // Header text of a format's count column ("Mono8" ... "Mono16"), or null.
    static QString monoFormatName(quint64 format);

private:
    QVector<quint64> m_bands[3];
    quint64 m_format = 0;
    QRect m_region;
};
