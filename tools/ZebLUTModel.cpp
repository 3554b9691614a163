/*
 * Holds the table values for the LUT view and answers its queries, including the largest index and
 * value through extra header roles. setData changes values without a signal, so whoever writes
 * must call notifyRows afterwards; this lets many rows be announced at once.
 */
#include "ZebLUTModel.h"

#include <QFont>

#include <cmath>

ZebLUTModel::ZebLUTModel(const QVector<double>& values, double maxValue, QObject* parent)
    : QAbstractListModel(parent)
    , m_values(values)
    , m_maxValue(maxValue)
{
}

int ZebLUTModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : m_values.size();
}

QVariant ZebLUTModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_values.size() || role != Qt::DisplayRole)
        return QVariant();
    return m_values.at(index.row());
}

QVariant ZebLUTModel::headerData(int, Qt::Orientation orientation, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        if (orientation == Qt::Horizontal)
            return QStringLiteral("LUTIndex");
        if (orientation == Qt::Vertical)
            return QStringLiteral("LUTValue");
        return QVariant();
    case Qt::FontRole: {
        QFont font(QStringLiteral("sans"), 10);
        font.setWeight(QFont::Bold);
        font.setItalic(false);
        return font;
    }
    // The section number is ignored, so a caller may pass 0 even for an empty table, where the
    // largest index is -1.
    case MaxIndexRole:
        return int(m_values.size() - 1);
    case MaxValueRole:
        return m_maxValue;
    default:
        return QVariant();
    }
}

bool ZebLUTModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role == Qt::EditRole) {
        if (!index.isValid() || index.row() < 0 || index.row() >= m_values.size())
            return false;
        m_values[index.row()] = value.toDouble();
        return true;
    }
    // Inversion covers the whole table; index and value are not looked at, so an invalid index is
    // fine.
    if (role == InvertRole) {
        // The fraction goes before the subtraction: 100.7 of 4095 gives 3995.
        for (double& v : m_values)
            v = std::trunc(m_maxValue - std::trunc(v));
        return true;
    }
    return false;
}

void ZebLUTModel::notifyRows(int first, int last)
{
    // A range that does not fit the table is dropped whole, not cut to size. An empty table
    // therefore announces nothing.
    if (first < 0 || last < first || last >= m_values.size())
        return;
    emit dataChanged(index(first), index(last));
}
