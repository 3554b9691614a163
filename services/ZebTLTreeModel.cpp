/*
 * Turns the SDK's flat list of transport layers into a two-level tree of type groups and checkable
 * producers. The constructor builds everything with all boxes unchecked and only then connects the
 * change handler, which keeps each producer's font in step with its check state. Callers restore
 * or read the check states through producerItems.
 */
#include "ZebTLTreeModel.h"

#include "ZebSdkMetaTypes.h"
#include "ZebUtil.h"

#include <QFont>

namespace {
// The length is bounded by the field size, so a text that fills its array without a terminating
// zero is not read past its end.
QString sdkText(const char* text)
{
    return QString::fromUtf8(text, int(qstrnlen(text, ZK_TEXT_SIZE)));
}
} // namespace

ZebTLTreeModel::ZebTLTreeModel(const QList<ZK_TL_INFO>& tlList, QObject* parent)
    : QStandardItemModel(parent)
{
    for (const ZK_TL_INFO& info : tlList) {
        auto* item = new QStandardItem(sdkText(info.displayName));
        item->setData(QVariant::fromValue(info), kInfoRole);
        item->setData(ZebUtil::normalizePath(sdkText(info.fullPath)), kPathRole);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
        _group(sdkText(info.tlType))->appendRow(item);
    }
    connect(this, &QStandardItemModel::itemChanged, this, &ZebTLTreeModel::_onItemChanged);
}

QStandardItem* ZebTLTreeModel::_group(const QString& tlType)
{
    QStandardItem* root = invisibleRootItem();
    for (int row = 0; row < root->rowCount(); ++row) {
        QStandardItem* group = root->child(row);
        // Groups are matched by type text, not by title: two unknown types both show "Custom" but
        // stay separate.
        if (group->data(kInfoRole).toString().compare(tlType, Qt::CaseInsensitive) == 0)
            return group;
    }
    auto* group = new QStandardItem(ZebUtil::tlTypeDisplayName(tlType));
    group->setData(tlType, kInfoRole);
    QFont font = group->font();
    font.setPointSize(10);
    font.setBold(true);
    group->setFont(font);
    group->setFlags(Qt::ItemIsEnabled);
    root->appendRow(group);
    return group;
}

QList<QStandardItem*> ZebTLTreeModel::producerItems() const
{
    QList<QStandardItem*> items;
    QList<QStandardItem*> pending{invisibleRootItem()};
    while (!pending.isEmpty()) {
        QStandardItem* item = pending.takeFirst();
        QList<QStandardItem*> children;
        for (int row = 0; row < item->rowCount(); ++row)
            children << item->child(row);
        // The parent of a top-level item is null, so a group is left out even when it has no rows.
        if (item != invisibleRootItem() && children.isEmpty() && item->parent())
            items << item;
        // Children go to the front, which gives depth-first order: groups A(1, 2) and B(3) yield
        // 1, 2, 3.
        pending = children + pending;
    }
    return items;
}

void ZebTLTreeModel::_onItemChanged(QStandardItem* item)
{
    if (item->hasChildren() || item->checkState() == Qt::PartiallyChecked)
        return;
    QFont font = item->font();
    const bool checked = item->checkState() == Qt::Checked;
    font.setBold(checked);
    font.setItalic(checked);
    // Setting the font emits itemChanged again; the font is then already right.
    if (font != item->font())
        item->setFont(font);
}
