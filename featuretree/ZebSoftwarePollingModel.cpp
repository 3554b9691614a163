/*
 * Serves the polling entries to a view cell by cell from item objects that have the model as their
 * parent. An edit goes through setData, which writes one field, tells the views that the row
 * changed and then sends the whole entry out through itemUpdated. Inserting, appending and
 * removing rows notify the views only, so the caller has to pass such changes on. Once a view is
 * attached, rows may enter or leave m_items only between the matching begin and end calls.
 */
#include "ZebSoftwarePollingModel.h"

#include "ZebSoftwarePollingItem.h"
#include "ZebSoftwarePollingManager.h"

ZebSoftwarePollingModel::ZebSoftwarePollingModel(const QList<ZebSoftwarePollingItemInfo>& items, QObject* parent)
    : QAbstractTableModel(parent)
{
    for (const ZebSoftwarePollingItemInfo& info : items)
        m_items.append(new ZebSoftwarePollingItem(info, this));
}

int ZebSoftwarePollingModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent means a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : m_items.size();
}

int ZebSoftwarePollingModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ZebSoftwarePollingModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return QVariant();
    const ZebSoftwarePollingItem* item = m_items.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case ColumnName:
            return item->name();
        case ColumnPollTime:
            return item->pollTime();
        case ColumnEnabled:
            return item->enabled() ? QStringLiteral("Enabled") : QStringLiteral("Disabled");
        case ColumnCondition:
            return item->condition();
        default:
            return QVariant();
        }
    }
    // The check box needs its own role; the same cell also shows its state as text through
    // DisplayRole.
    if (role == Qt::CheckStateRole && index.column() == ColumnEnabled)
        return item->enabled() ? Qt::Checked : Qt::Unchecked;
    return QVariant();
}

bool ZebSoftwarePollingModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= m_items.size())
        return false;
    // A check state is accepted in the enabled column only; every other column takes EditRole
    // alone.
    const bool checkState = role == Qt::CheckStateRole && index.column() == ColumnEnabled;
    if (role != Qt::EditRole && !checkState)
        return false;
    ZebSoftwarePollingItem* item = m_items.at(index.row());
    switch (index.column()) {
    case ColumnName:
        item->setName(value.toString());
        break;
    case ColumnPollTime:
        // Text that is no number converts to 0 and so ends up as the minimum: 5 or "abc" becomes
        // 10, while 250 stays 250.
        item->setPollTime(qMax(value.toInt(), ZebSoftwarePollingManager::kMinPollTime));
        break;
    case ColumnEnabled:
        // A check box delivers a Qt::CheckState, where only Checked counts as on; an EditRole
        // value is read as a plain bool.
        item->setEnabled(checkState ? value.toInt() == Qt::Checked : value.toBool());
        break;
    case ColumnCondition:
        item->setCondition(value.toString());
        break;
    default:
        return false;
    }
    // The whole row is announced, not just the edited cell. Both signals go out even when the new
    // value equals the old one.
    emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(ColumnCount - 1));
    emit itemUpdated(item->toInfo());
    return true;
}

QVariant ZebSoftwarePollingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case ColumnName:
        return QStringLiteral("Feature Name");
    case ColumnPollTime:
        return QStringLiteral("Polling Time(ms)");
    case ColumnEnabled:
        return QStringLiteral("Enable/Disable");
    case ColumnCondition:
        return QStringLiteral("Condition");
    default:
        return QVariant();
    }
}

bool ZebSoftwarePollingModel::insertRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || row > m_items.size() || count <= 0)
        return false;
    beginInsertRows(QModelIndex(), row, row + count - 1);
    // The new entries are blank and alike, so inserting each at the same row gives the same result
    // as counting upwards.
    for (int i = 0; i < count; ++i)
        m_items.insert(row, new ZebSoftwarePollingItem(QString(), 0, false, QString(), this));
    endInsertRows();
    return true;
}

bool ZebSoftwarePollingModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_items.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    // The list closes up after each removal, so the index stays put: row 2 with count 2 deletes
    // the former rows 2 and 3.
    for (int i = 0; i < count; ++i)
        delete m_items.takeAt(row);
    endRemoveRows();
    return true;
}

Qt::ItemFlags ZebSoftwarePollingModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (!index.isValid())
        return flags;
    // These flags only steer editing in the view. Name and condition get none, yet setData still
    // accepts them from code, which is how the condition dialog stores its result.
    if (index.column() == ColumnPollTime)
        flags |= Qt::ItemIsEditable;
    else if (index.column() == ColumnEnabled)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

void ZebSoftwarePollingModel::appendItem(const ZebSoftwarePollingItemInfo& info)
{
    ZebSoftwarePollingItemInfo entry = info;
    // Only the copy is raised to the minimum; the caller's entry keeps its own value.
    entry.pollTime = qMax(entry.pollTime, ZebSoftwarePollingManager::kMinPollTime);
    const int row = m_items.size();
    beginInsertRows(QModelIndex(), row, row);
    m_items.append(new ZebSoftwarePollingItem(entry, this));
    endInsertRows();
}

QList<ZebSoftwarePollingItemInfo> ZebSoftwarePollingModel::items() const
{
    QList<ZebSoftwarePollingItemInfo> infos;
    for (const ZebSoftwarePollingItem* item : m_items)
        infos.append(item->toInfo());
    return infos;
}
