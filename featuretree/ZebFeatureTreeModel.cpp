/*
 * Turns the feature manager's flat enumeration into a tree of items and serves it to Qt views. The
 * tree is built once in the constructor; later only the records inside the items are replaced, so
 * the item pointers carried by the model indexes stay good for the model's life. Edits enter
 * through setData, go to the feature manager first and reach the item only when the write
 * succeeded. Changes from the other side arrive as featureInvalidated, which re-reads the one row
 * with that name. A failed read leaves its row in place but unavailable and without a value.
 */
#include "ZebFeatureTreeModel.h"

#include "ZebFeatureManager.h"
#include "ZebFeatureTreeItem.h"
#include "ZebLogTrace.h"

#include <QFont>
#include <QHostAddress>
#include <QLocale>
#include <QVector>

#include <functional>

namespace {

QString text(const char* field, size_t size)
{
    return QString::fromUtf8(field, int(qstrnlen(field, size)));
}

} // namespace

ZebFeatureTreeModel::ZebFeatureTreeModel(ZebFeatureManager* featureManager, int level, bool readOnly,
                                         QObject* parent)
    : QAbstractItemModel(parent)
    , m_level(level)
    , m_readOnly(readOnly)
    , m_featureManager(featureManager)
{
    qRegisterMetaType<ZebFeatureData>("ZebFeatureData");
    // The tree is complete before the signal is connected, and no view is attached yet, so no
    // reset signals are needed around the build.
    buildTree();
    if (m_featureManager)
        connect(m_featureManager, &ZebFeatureManager::featureInvalidated, this,
                &ZebFeatureTreeModel::OnFeatureInvalidated);
}

ZebFeatureTreeModel::~ZebFeatureTreeModel()
{
    // The QPointer is null once the manager is gone, and then there is nothing left to unregister
    // from.
    if (m_root && m_featureManager) {
        const std::function<void(ZebFeatureTreeItem*)> unregister = [&](ZebFeatureTreeItem* item) {
            for (int i = 0; i < item->childCount(); ++i) {
                ZebFeatureTreeItem* child = item->child(i);
                // Unregisters each feature below the root, whether or not its branch was open.
                // Categories are left out, as the widget registers none for them.
                if (child->storedData().info.type != ZK_FEATURE_CATEGORY)
                    m_featureManager->UnregisterInvalidateCB(child->nameText());
                unregister(child);
            }
        };
        unregister(m_root);
    }
    delete m_root;
}

void ZebFeatureTreeModel::buildTree()
{
    if (!m_featureManager)
        return;
    QVector<ZebFeatureTreeItem*> stack;
    int current = 0;
    // The enumeration has no known length: the first index that Enum refuses ends it.
    for (uint32_t i = 0;; ++i) {
        ZK_HANDLE feature = 0;
        if (m_featureManager->Enum(i, feature) != 0)
            break;
        ZebFeatureData data;
        if (!m_featureManager->GetData(feature, data)) {
            if (i == 0)
                break; // no root: the tree stays empty
            continue;
        }
        // The first feature becomes the hidden root without passing the filter below, so the stack
        // holds at least one entry for all later features.
        if (i == 0) {
            m_root = new ZebFeatureTreeItem(data);
            stack.append(m_root);
            continue;
        }
        const bool kept = text(data.info.treeName, sizeof data.info.treeName)
                              .compare(QLatin1String("Root"), Qt::CaseInsensitive)
                == 0
            && int(data.info.visibility) <= m_level && data.info.isAvailable != 0;
        if (!kept)
            continue;
        const int depth = data.info.depth;
        // The stack holds the open ancestors. With depths 1, 2, 1 for A, B, C: A goes below the
        // root, B is deeper, so A is pushed and takes B, then C pops A and lands below the root
        // again. The first step from 0 to 1 pushes nothing, because the root has no child yet.
        if (depth > current) {
            ZebFeatureTreeItem* top = stack.last();
            if (top->childCount() > 0)
                stack.append(top->child(top->childCount() - 1));
        } else if (depth < current) {
            // Pops one entry per level climbed, but the size test keeps the root on the stack.
            for (int n = 0; n < current - depth && stack.size() > 1; ++n)
                stack.removeLast();
        }
        stack.last()->appendChild(new ZebFeatureTreeItem(data, stack.last()));
        current = depth;
    }
}

ZebFeatureTreeItem* ZebFeatureTreeModel::itemFor(const QModelIndex& index) const
{
    // An invalid index means the root, as Qt expects of a parent argument; the result is null when
    // no tree was built.
    return index.isValid() ? static_cast<ZebFeatureTreeItem*>(index.internalPointer()) : m_root;
}

QModelIndex ZebFeatureTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    // Checks row and column against rowCount and columnCount, so the child lookup below gets a row
    // in range.
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    ZebFeatureTreeItem* parentItem = itemFor(parent);
    if (!parentItem)
        return QModelIndex();
    ZebFeatureTreeItem* child = parentItem->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex ZebFeatureTreeModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    ZebFeatureTreeItem* parentItem = itemFor(index)->parentItem();
    // The root is not shown, so its children report no parent.
    if (!parentItem || parentItem == m_root)
        return QModelIndex();
    // Parents are given in column 0, the only column whose cells have children according to
    // rowCount.
    return createIndex(parentItem->row(), 0, parentItem);
}

int ZebFeatureTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0 || !m_root)
        return 0;
    ZebFeatureTreeItem* item = itemFor(parent);
    return item ? item->childCount() : 0;
}

int ZebFeatureTreeModel::columnCount(const QModelIndex& /*parent*/) const
{
    return 2;
}

QVariant ZebFeatureTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section == 0)
        return QStringLiteral("Property");
    if (section == 1)
        return QStringLiteral("Value");
    return QVariant();
}

Qt::ItemFlags ZebFeatureTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsSelectable;
    ZebFeatureTreeItem* item = itemFor(index);
    if (!item) {
        ZebLogTrace(ZebLogError, "%s Failed! Feature tree item not found!", "ZebFeatureTreeModel::flags");
        return Qt::NoItemFlags;
    }
    const ZebFeatureData data = item->featureData();
    // A feature that could not be read again is greyed until a read succeeds.
    if (!data.info.isAvailable)
        return Qt::ItemIsSelectable;
    if (index.column() == 0)
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Both the feature and the whole model must allow writing. A value cell that may not be
    // written also loses ItemIsEnabled and is drawn greyed, while its name cell stays enabled.
    const bool writable = data.info.isReadOnly == 0 && !m_readOnly;
    if (data.info.type == ZK_FEATURE_BOOLEAN) {
        return writable ? Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled
                        : Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    }
    return writable ? Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled : Qt::ItemIsSelectable;
}

QVariant ZebFeatureTreeModel::data(const QModelIndex& index, int role) const
{
    if (!m_root || !index.isValid())
        return QVariant();
    // Cells in column 1 have no children, so only the name of a parent row turns bold.
    if (role == Qt::FontRole && hasChildren(index)) {
        QFont font;
        font.setBold(true);
        return font;
    }
    const ZebFeatureTreeItem* item = itemFor(index);
    // These roles are answered before the record is copied; the name lookup in
    // OnFeatureInvalidated asks for FeatureNameRole row by row.
    switch (role) {
    case RefreshRole:
        return item->refresh();
    case FeatureNameRole:
        return item->nameText();
    default:
        break;
    }
    const ZebFeatureData data = item->featureData();
    const QString name = text(data.info.name, sizeof data.info.name);
    switch (role) {
    case FeatureDataRole:
        return QVariant::fromValue(data);
    case Qt::ToolTipRole: {
        // The longer description wins over the tool tip field when there is one.
        const QString head = data.description.isEmpty() ? text(data.info.toolTip, sizeof data.info.toolTip)
                                                         : data.description;
        return head + QStringLiteral("\n") + QStringLiteral("GenICam Name: ") + name + QStringLiteral("\n");
    }
    case Qt::CheckStateRole:
        if (data.info.type == ZK_FEATURE_BOOLEAN && index.column() == 1 && data.info.isAvailable)
            return data.value.toBool() ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::DisplayRole:
        if (index.column() == 0)
            return text(data.info.displayName, sizeof data.info.displayName);
        if (index.column() == 1)
            return data.info.isAvailable ? valueText(data) : QVariant();
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant ZebFeatureTreeModel::valueText(const ZebFeatureData& data)
{
    const ZK_FEATURE_INFO& info = data.info;
    if (info.type == ZK_FEATURE_ENUMERATION) {
        // The value is an index into the entries. Taken as unsigned, -1 becomes 4294967295, so the
        // one comparison catches negative and too large values alike and gives an empty text.
        const quint32 entry = quint32(quint64(data.value.toLongLong()) & 0xFFFFFFFFu);
        return entry < quint32(data.entries.count()) ? data.entries.at(int(entry)) : QString();
    }
    // Stands before the validity test, so a command shows its label even without a value.
    if (info.type == ZK_FEATURE_COMMAND)
        return QStringLiteral("(command)");
    if (!data.value.isValid())
        return QVariant();
    switch (info.type) {
    case ZK_FEATURE_STRING:
        return data.value;
    case ZK_FEATURE_BOOLEAN:
        return data.value.toBool() ? QStringLiteral("On") : QStringLiteral("Off");
    case ZK_FEATURE_INTEGER: {
        const qint64 value = data.value.toLongLong();
        switch (info.representation) {
        case 4:
            // 255 gives 0xFF; a negative value shows as its 64-bit two's complement, so -1 gives
            // sixteen F digits.
            return QStringLiteral("0x") + QString::number(quint64(value), 16).toUpper();
        case 5:
            // Uses the low 32 bits as an IPv4 address, highest byte first.
            return QHostAddress(quint32(quint64(value) & 0xFFFFFFFFu)).toString();
        case 6: {
            QStringList bytes;
            // Takes the low 48 bits as six bytes, highest first, each padded to two digits:
            // 0x0A0B0C gives 00-00-00-0A-0B-0C.
            for (int shift = 40; shift >= 0; shift -= 8)
                bytes << QStringLiteral("%1").arg((quint64(value) >> shift) & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
            return bytes.join(QLatin1Char('-'));
        }
        default:
            return QString::number(value, 10);
        }
    }
    case ZK_FEATURE_FLOAT: {
        const QLocale locale;
        // With 'f' and 'e' the precision counts digits after the point, with 'g' the significant
        // digits.
        const char format = info.notation == 1 ? 'f' : info.notation == 2 ? 'e' : 'g';
        QString number = locale.toString(data.value.toDouble(), format, info.precision);
        // Drops the grouping but keeps the locale's decimal point: in an English locale 12,345.5
        // becomes 12345.5.
        number.remove(locale.groupSeparator());
        return number + QStringLiteral(" ") + text(info.unit, sizeof info.unit);
    }
    default:
        return QVariant();
    }
}

bool ZebFeatureTreeModel::valueDiffers(const ZebFeatureData& data, const QVariant& value)
{
    switch (data.info.type) {
    case ZK_FEATURE_INTEGER:
        return data.value.toLongLong() != value.toLongLong();
    case ZK_FEATURE_BOOLEAN:
        return data.value.toBool() != value.toBool();
    case ZK_FEATURE_COMMAND:
        // The stored value plays no part: a true value runs the command each time it is written.
        return value.toBool();
    case ZK_FEATURE_FLOAT:
        // NaN equals nothing, so it counts as a difference on either side.
        return !(data.value.toDouble() == value.toDouble());
    case ZK_FEATURE_STRING:
        return data.value.toString() != value.toString();
    case ZK_FEATURE_ENUMERATION:
        return data.value.toInt() != value.toInt();
    default:
        return false;
    }
}

bool ZebFeatureTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_root || !index.isValid())
        return false;
    ZebFeatureTreeItem* item = itemFor(index);
    switch (role) {
    case Qt::EditRole:
    case Qt::CheckStateRole:
    case SetValueRole: {
        const ZebFeatureData data = item->featureData();
        QVariant written = value;
        if (role == Qt::CheckStateRole) {
            if (data.info.type != ZK_FEATURE_BOOLEAN)
                return false;
            // Only Checked gives true; a partial state is written as false.
            written = value.toInt() == Qt::Checked;
        }
        // An unchanged value counts as success without a write to the feature manager.
        if (!valueDiffers(data, written))
            return true;
        if (!m_featureManager)
            return false;
        if (!m_featureManager->SetValue(item->nameText(), written)) {
            // The write was refused, so the row goes back to what the camera now reports.
            reread(index, item);
            return false;
        }
        item->setValue(written);
        // An empty role list tells views that all roles of the cell may have changed.
        emit dataChanged(index, index, {});
        if (data.info.type == ZK_FEATURE_COMMAND)
            emit commandFeatureClicked(item->name());
        return true;
    }
    case SetRefreshRole:
        // While the flag is off, OnFeatureInvalidated leaves the row alone. Nothing visible
        // changes, so no signal is sent.
        item->setRefresh(value.toBool());
        return true;
    case SetFeatureDataRole: {
        const int type = qMetaTypeId<ZebFeatureData>();
        ZebFeatureData data;
        if (value.userType() == type) {
            data = value.value<ZebFeatureData>();
        } else {
            QVariant converted = value;
            if (converted.convert(type))
                data = converted.value<ZebFeatureData>();
        }
        item->setFeatureData(data);
        emit dataChanged(index, index, {});
        return true;
    }
    default:
        return false;
    }
}

void ZebFeatureTreeModel::reread(const QModelIndex& index, ZebFeatureTreeItem* item)
{
    ZebFeatureData fresh;
    if (m_featureManager && m_featureManager->GetData(item->nameText(), fresh, false, true))
        item->setFeatureData(fresh);
    else
        _markUnreadable(item);
    // Sent even when the record came back the same, so that a view drops the refused input.
    emit dataChanged(index, index.sibling(index.row(), 1), {});
}

bool ZebFeatureTreeModel::_markUnreadable(ZebFeatureTreeItem* item)
{
    // Starts from the stored record, not featureData(), so the representation override is not
    // written into it.
    ZebFeatureData data = item->storedData();
    // Already unavailable and empty: false spares the caller a repeated signal while reads keep
    // failing.
    if (!data.info.isAvailable && !data.value.isValid())
        return false;
    // No stale value stays on show: the row is unavailable until a read succeeds.
    data.info.isAvailable = 0;
    data.value = QVariant();
    item->setFeatureData(data);
    return true;
}

void ZebFeatureTreeModel::OnFeatureInvalidated(QString featureName)
{
    if (!m_root || !m_featureManager || m_root->childCount() == 0)
        return;
    // Starts at the first row and searches all levels for the exact name, stopping at the first
    // hit, so the count is 0 or 1.
    const QModelIndexList hits = match(index(0, 0), FeatureNameRole, featureName, 1, Qt::MatchRecursive);
    if (hits.count() != 1)
        return;
    const QModelIndex found = hits.first();
    ZebFeatureTreeItem* item = itemFor(found);
    if (!item->refresh())
        return;
    ZebFeatureData fresh;
    if (!m_featureManager->GetData(featureName, fresh, false, true)) {
        if (_markUnreadable(item))
            emit dataChanged(found, found.sibling(found.row(), 1), {});
        return;
    }
    // Kept for the comparison below. An unreadable integer has no value and compares as 0, so when
    // it comes back as 0 only the availability shows the change.
    const ZebFeatureData old = item->featureData();
    item->setFeatureData(fresh);
    // The whole row, so the value cell and an open editor follow.
    if (valueDiffers(old, fresh.value) || old.info.isAvailable != fresh.info.isAvailable)
        emit dataChanged(found, found.sibling(found.row(), 1), {});
}
