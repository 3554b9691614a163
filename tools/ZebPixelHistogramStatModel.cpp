/*
 * Keeps one row of statistics per band; the pixel format decides which rows exist and setData
 * fills in their numbers. setHeaderData with FormatRole has to come first, because setData refuses
 * rows that are not stored yet. A changed format resets the model and drops the old numbers. Row
 * count, band names and cell colours all depend on _isColor(), so they change together.
 */
#include "ZebPixelHistogramStatModel.h"

#include "ZebPixelHistogramModel.h"
#include "ZebUtil.h"

#include <QBrush>
#include <QColor>
#include <QFont>

ZebPixelHistogramStatModel::ZebPixelHistogramStatModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

bool ZebPixelHistogramStatModel::_isColor() const
{
    return m_format != 0 && ZebUtil::isColor(m_format);
}

int ZebPixelHistogramStatModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || m_format == 0)
        return 0;
    return _isColor() ? 3 : 1;
}

int ZebPixelHistogramStatModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant ZebPixelHistogramStatModel::data(const QModelIndex& index, int role) const
{
    // The check is against the stored rows, not rowCount(): a format that is not colour and has no
    // mono name counts as one row but stores none, and its cells stay empty.
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0: return row.band;
        case 1: return row.mean;
        case 2: return qulonglong(row.modalCount);
        // Only the digits are put in upper case, so 171 reads 0xAB.
        case 3: return QStringLiteral("0x") + QString::number(row.modalValue, 16).toUpper();
        default: return QVariant();
        }
    case Qt::FontRole:
        return index.column() == 0 ? QVariant(ZebPixelHistogramModel::headerFont()) : QVariant();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::BackgroundRole:
        if (index.column() != 0)
            return QVariant();
        if (index.row() == 0)
            return QBrush(_isColor() ? Qt::red : Qt::black);
        return QBrush(index.row() == 1 ? Qt::green : Qt::blue);
    case Qt::ForegroundRole:
        // The single band of a mono format has a black name cell, which needs white text to be
        // readable.
        if (index.column() == 0 && index.row() == 0 && !_isColor())
            return QBrush(Qt::white);
        return QVariant();
    default:
        return QVariant();
    }
}

bool ZebPixelHistogramStatModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.size())
        return false;
    Row& row = m_rows[index.row()];
    switch (index.column()) {
    case 1: row.mean = value.toDouble(); break;
    case 2: row.modalCount = value.toULongLong(); break;
    case 3: row.modalValue = value.toUInt(); break;
    default: break;
    }
    // The signal carries no role list, so views refresh the cell for all roles.
    emit dataChanged(index, index);
    return true;
}

QVariant ZebPixelHistogramStatModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return QVariant();
    if (role == Qt::FontRole)
        return ZebPixelHistogramModel::headerFont();
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0: return QStringLiteral("Band");
    case 1: return QStringLiteral("Mean");
    case 2: return QStringLiteral("Mode (Count)");
    case 3: return QStringLiteral("Mode (Value)");
    default: return QVariant();
    }
}

bool ZebPixelHistogramStatModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                               int role)
{
    Q_UNUSED(section)
    Q_UNUSED(orientation)
    if (role != FormatRole)
        return false;
    const quint64 format = value.toULongLong();
    // Setting the same format again keeps the rows and their numbers; a reset here would blank the
    // statistics until the next count.
    if (format == m_format)
        return true;
    beginResetModel();
    // The format must be stored before _isColor() is asked below, since that reads m_format. Both
    // it and the rows change inside the reset, so no view sees one without the other.
    m_format = format;
    m_rows.clear();
    const QString mono = ZebPixelHistogramModel::monoFormatName(format);
    if (_isColor()) {
        for (const char* name : {"Red", "Green", "Blue"})
            m_rows.append(Row{QString::fromLatin1(name)});
    } else if (!mono.isNull()) {
        // Only the band name is given; mean, modal count and modal value start at zero.
        m_rows.append(Row{mono});
    }
    endResetModel();
    // Sent after the reset has ended, so a listener that asks for the row count gets the new one.
    if (rowCount() > 0)
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    return true;
}
