/*
 * Keeps a two-level lookup over the tree: vendors by their text, then cameras by their key.
 * Updates only add or refresh nodes, so a camera absent from a newer list stays until removeCamera
 * is called for it. The filter text is only stored here; updateModel does not check the cameras
 * against it.
 */
#include "ZebDiscoverTreeModel.h"

#include "ZebDiscoverTreeItem.h"

#include <QFont>

ZebDiscoverTreeModel::ZebDiscoverTreeModel(const QString& filterText, QObject* parent)
    : QStandardItemModel(parent)
    , m_filterText(filterText)
{
}

// The answer is one column for each parent, even for an item without children, where the base
// class would report none.
int ZebDiscoverTreeModel::columnCount(const QModelIndex& parent) const
{
    Q_UNUSED(parent)
    return 1;
}

void ZebDiscoverTreeModel::updateModel(const ZebCameraInfoList& cameras)
{
    for (const ZebCameraInfo& info : cameras) {
        const QString vendor(info.tlInfo.vendor);
        QStandardItem* vendorNode = nullptr;
        for (int row = 0; row < rowCount(); ++row) {
            if (item(row)->text() == vendor) {
                vendorNode = item(row);
                break;
            }
        }
        if (!vendorNode) {
            vendorNode = new QStandardItem(vendor);
            QFont font = vendorNode->font();
            font.setBold(true);
            vendorNode->setFont(font);
            // Enabled but not selectable: a vendor is only a heading.
            vendorNode->setFlags(Qt::ItemIsEnabled);
            appendRow(vendorNode);
        }

        const QString key = info.key();
        ZebDiscoverTreeItem* cameraNode = nullptr;
        for (int row = 0; row < vendorNode->rowCount(); ++row) {
            QStandardItem* child = vendorNode->child(row);
            if (child->data(ZebDiscoverTreeItem::CameraKeyRole).toString() == key) {
                // The cast relies on vendor nodes having only ZebDiscoverTreeItem children, as
                // updateModel adds them.
                cameraNode = static_cast<ZebDiscoverTreeItem*>(child);
                break;
            }
        }
        if (cameraNode)
            cameraNode->refresh(info);
        else
            vendorNode->appendRow(new ZebDiscoverTreeItem(info, vendorNode));
    }
}

void ZebDiscoverTreeModel::removeCamera(const QString& key)
{
    // Both loops run from the last row to the first, so removing a row does not shift those still
    // to be visited.
    for (int vendorRow = rowCount() - 1; vendorRow >= 0; --vendorRow) {
        QStandardItem* vendorNode = item(vendorRow);
        for (int row = vendorNode->rowCount() - 1; row >= 0; --row) {
            if (vendorNode->child(row)->data(ZebDiscoverTreeItem::CameraKeyRole).toString() == key)
                vendorNode->removeRow(row);
        }
        if (vendorNode->rowCount() == 0)
            removeRow(vendorRow);
    }
}
