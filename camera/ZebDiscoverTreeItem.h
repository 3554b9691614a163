#pragma once

#include "ZebCameraInfo.h"

#include <QIcon>
#include <QStandardItem>
#include <QString>

// The camera node of the discovery tree, with its information rows; its
// text, icon and tool tip follow the camera's access status.
class ZebDiscoverTreeItem : public QStandardItem
{
public:
    enum Role {
        NodeKindRole = Qt::UserRole + 5,
        CameraInfoRole = Qt::UserRole + 6,
        CameraKeyRole = Qt::UserRole + 7
    };

    // The caller appends the node to vendorNode.
    ZebDiscoverTreeItem(const ZebCameraInfo& cameraInfo, QStandardItem* vendorNode);
    ~ZebDiscoverTreeItem() override;

    // Takes a newer record of the same camera; changes only on a new access status.
    void refresh(const ZebCameraInfo& cameraInfo);

    struct AccessStatus
    {
        QString text;
        QString iconPath;
        QString toolTip;
    };
    static AccessStatus accessStatus(const ZebCameraInfo& cameraInfo);

    static const QString kDeviceModelNode;
    static const QString kDeviceInfoNode;

private:
    void _applyStatus(const ZebCameraInfo& cameraInfo);
};
