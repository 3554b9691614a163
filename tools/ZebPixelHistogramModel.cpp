/*
 * Presents pixel counts as a read-out table whose shape follows the pixel format. The format has
 * to come first: setHeaderData sizes the bands inside a model reset, and setData then copies
 * counts into these bands without changing their size. Counts that arrive before a format find
 * only empty bands and are dropped. data and headerData serve the views from the same bands and
 * format, and also hand out the region and the format under roles of their own.
 */
#include "ZebPixelHistogramModel.h"

#include "ZebPixelHistogramData.h"
#include "ZebUtil.h"

#include <QFont>

#include <algorithm>

ZebPixelHistogramModel::ZebPixelHistogramModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

QFont ZebPixelHistogramModel::headerFont()
{
    QFont font(QStringLiteral("sans"), 10);
    font.setWeight(QFont::Bold);
    return font;
}

// The null string for other formats is what headerData tests for to leave the header empty.
QString ZebPixelHistogramModel::monoFormatName(quint64 format)
{
    switch (format) {
    case 0x01080001: return QStringLiteral("Mono8");
    case 0x010C0006: return QStringLiteral("Mono12Packed");
    case 0x01100003: return QStringLiteral("Mono10");
    case 0x01100005: return QStringLiteral("Mono12");
    case 0x01100007: return QStringLiteral("Mono16");
    default: return QString();
    }
}

int ZebPixelHistogramModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent has none; columnCount follows the same rule.
    if (parent.isValid())
        return 0;
    return int(ZebUtil::maxPixelValue(m_format)) + 1;
}

int ZebPixelHistogramModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // Before a format is set there is only the value column.
    if (m_format == 0)
        return 1;
    return ZebUtil::isColor(m_format) ? 4 : 2;
}

const QVector<quint64>& ZebPixelHistogramModel::bandCounts(int column) const
{
    // Gives columns outside 1 to 3 something to refer to. For a real band the reference is to the
    // model's own counts, which a later setData changes.
    static const QVector<quint64> none;
    return column >= 1 && column <= 3 ? m_bands[column - 1] : none;
}

QVariant ZebPixelHistogramModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    // Answered before the index is checked, so the region can be asked for with an invalid index
    // too.
    if (role == RegionRole)
        return m_region;
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    // The row number is the pixel value itself, so column 0 needs no storage.
    if (index.column() == 0)
        return uint(index.row());
    const QVector<quint64>& band = bandCounts(index.column());
    // A format without a known maximum has no counts to show.
    if (index.row() >= band.size())
        return QVariant();
    return qulonglong(band.at(index.row()));
}

// The index plays no part: one call replaces the counts of the whole table.
bool ZebPixelHistogramModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Q_UNUSED(index)
    if (role != CountsRole)
        return false;
    const ZebPixelHistogramData counts =
        value.canConvert<ZebPixelHistogramData>() ? value.value<ZebPixelHistogramData>() : ZebPixelHistogramData();
    const QVector<quint64>* given[3] = {&counts.band0, &counts.band1, &counts.band2};
    for (int i = 0; i < 3; ++i) {
        QVector<quint64>& own = m_bands[i];
        // An empty band of the model's own means that the format has no such band; an empty given
        // band leaves the counts as they are.
        if (own.isEmpty() || given[i]->isEmpty())
            continue;
        // Clears values the new counts do not reach: with 1024 own entries and 256 given ones,
        // rows 256 to 1023 show 0.
        own.fill(0);
        const int n = std::min(own.size(), given[i]->size());
        std::copy_n(given[i]->constBegin(), n, own.begin());
    }
    m_region = counts.region;
    // One signal for the whole table spares the views a signal per cell.
    emit dataChanged(this->index(0, 0), this->index(rowCount() - 1, columnCount() - 1));
    return true;
}

QVariant ZebPixelHistogramModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return QVariant();
    if (role == Qt::FontRole)
        return headerFont();
    if (role == FormatRole)
        return qulonglong(m_format);
    if (role != Qt::DisplayRole)
        return QVariant();
    const bool color = m_format != 0 && ZebUtil::isColor(m_format);
    switch (section) {
    case 0:
        return QStringLiteral("Pixel Value");
    case 1:
        if (color)
            return QStringLiteral("R");
        if (!monoFormatName(m_format).isNull())
            return monoFormatName(m_format);
        return QVariant();
    case 2:
        return color ? QVariant(QStringLiteral("G")) : QVariant();
    case 3:
        return color ? QVariant(QStringLiteral("B")) : QVariant();
    default:
        return QVariant();
    }
}

bool ZebPixelHistogramModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    Q_UNUSED(section)
    Q_UNUSED(orientation)
    if (role != FormatRole)
        return false;
    const quint64 format = value.toULongLong();
    // Setting the same format again keeps the counts and causes no reset.
    if (format == m_format)
        return true;
    // A reset, so that every view takes the new numbers of rows and columns.
    beginResetModel();
    m_format = format;
    // All three are emptied first, so that a change from colour to monochrome leaves bands 1 and 2
    // without counts.
    for (QVector<quint64>& band : m_bands)
        band = QVector<quint64>();
    const quint32 max = ZebUtil::maxPixelValue(format);
    // With a maximum of 0 the bands stay empty, and later counts are ignored. A maximum of 255
    // gives 256 counters, matching rowCount.
    if (max > 0) {
        const int bands = ZebUtil::isColor(format) ? 3 : 1;
        for (int i = 0; i < bands; ++i)
            m_bands[i] = QVector<quint64>(int(max) + 1, 0);
    }
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    return true;
}
