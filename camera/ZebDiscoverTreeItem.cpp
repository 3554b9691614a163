/*
 * Builds the tree node of one camera and turns its numeric access status into text, icon and tool
 * tip. The constructor stores the camera's key and record under item roles and adds the
 * information rows; the tree model later finds the node by that key and passes newer records to
 * refresh. Construction and refresh both go through _applyStatus, so what is shown and the stored
 * record change together.
 */
#include "ZebDiscoverTreeItem.h"

#include "ZebCameraManager.h"

#include <QFont>
#include <QHostAddress>
#include <QImage>
#include <QPixmap>

const QString ZebDiscoverTreeItem::kDeviceModelNode = QStringLiteral("DeviceModelNode");
const QString ZebDiscoverTreeItem::kDeviceInfoNode = QStringLiteral("DeviceInfoNode");

namespace {

QFont nodeFont(bool bold)
{
    QFont font;
    font.setBold(bold);
    return font;
}

} // namespace

ZebDiscoverTreeItem::ZebDiscoverTreeItem(const ZebCameraInfo& cameraInfo, QStandardItem* vendorNode)
{
    Q_UNUSED(vendorNode)
    setFont(nodeFont(true));
    // Without the editable flag, which a standard item has by default, the user cannot rename the
    // node in the view.
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    setData(kDeviceModelNode, NodeKindRole);
    // The key is set once and stays: refresh expects a record of the same camera, and the model
    // matches nodes by this role.
    setData(cameraInfo.key(), CameraKeyRole);
    _applyStatus(cameraInfo);

    const QStringList rows = {
        QStringLiteral("Type: ") + QString(cameraInfo.deviceInfo.tlType),
        QStringLiteral("Serial: ") + QString(cameraInfo.deviceInfo.serial),
        QStringLiteral("Version: ") + QString(cameraInfo.deviceInfo.version),
        QStringLiteral("Interface Id: ") + QString(cameraInfo.interfaceInfo.id),
        QStringLiteral("Transport Layer: ") + QString(cameraInfo.tlInfo.fileName),
    };
    // Each row carries the whole camera record, so a selected row leads to its camera without a
    // walk up to the parent node. NodeKindRole tells the two kinds of node apart.
    const QVariant record = QVariant::fromValue(cameraInfo);
    for (const QString& text : rows) {
        auto* row = new QStandardItem(text);
        row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        row->setFont(nodeFont(false));
        row->setData(kDeviceInfoNode, NodeKindRole);
        row->setData(record, CameraInfoRole);
        appendRow(row);
    }
}

ZebDiscoverTreeItem::~ZebDiscoverTreeItem() = default;

void ZebDiscoverTreeItem::refresh(const ZebCameraInfo& cameraInfo)
{
    // The stored record serves as the memory of what is shown. A new status 1 over a stored 1
    // changes nothing; 4096 over 1 turns "(Ready)" into "(Already Opened!)". Differences in other
    // fields alone are ignored.
    const ZebCameraInfo stored = data(CameraInfoRole).value<ZebCameraInfo>();
    if (stored.deviceInfo.accessStatus == cameraInfo.deviceInfo.accessStatus)
        return;
    _applyStatus(cameraInfo);
    emitDataChanged();
}

void ZebDiscoverTreeItem::_applyStatus(const ZebCameraInfo& cameraInfo)
{
    const AccessStatus status = accessStatus(cameraInfo);
    setText(QString(cameraInfo.deviceInfo.model) + QStringLiteral(" (") + status.text
            + QLatin1Char(')'));
    // Storing the record here gives the next refresh the right status to compare with; without it,
    // the comparison would go on using the old one.
    setData(QVariant::fromValue(cameraInfo), CameraInfoRole);
    setData(QPixmap::fromImage(QImage(status.iconPath)), Qt::DecorationRole);
    setData(status.toolTip, Qt::ToolTipRole);
}

ZebDiscoverTreeItem::AccessStatus ZebDiscoverTreeItem::accessStatus(const ZebCameraInfo& cameraInfo)
{
    switch (cameraInfo.deviceInfo.accessStatus) {
    case 1:
        return {QStringLiteral("Ready"), QStringLiteral(":/res/icon/status_access.png"),
                QStringLiteral("Device is available for read/write access")};
    case 2:
        return {QStringLiteral("Read-Only"), QStringLiteral(":/res/icon/status_readonly.png"),
                QStringLiteral("Device is available for read only access")};
    case 3: {
        // Status 3 has two explanations, told apart by subnet. The device's text is parsed and
        // written out again, which gives it the usual notation before it is compared with the
        // interface's text as it stands. Equal texts mean that another application holds the
        // device, different ones that the addresses do not fit.
        const QString deviceSubnet = QHostAddress(QString(cameraInfo.deviceInfo.subnet)).toString();
        const QString toolTip = deviceSubnet == QString(cameraInfo.interfaceInfo.subnet)
            ? QStringLiteral("Device is opened exclusively by another application")
            : QStringLiteral("Device subnet does not match the connected interface.")
                + QStringLiteral("Please use ZKIPConfig tool to configure");
        return {QStringLiteral("Not Accessible"), QStringLiteral(":/res/icon/status_no_access.png"),
                toolTip};
    }
    // This value comes from ZebCameraManager::DiscoverCameras, which writes it over the status the
    // SDK reported.
    case ZebCameraManager::kAccessStatusOpenHere:
        return {QStringLiteral("Already Opened!"), QStringLiteral(":/res/icon/status_access.png"),
                QStringLiteral("Device is already opened")};
    default:
        return {QStringLiteral("Unknown"), QStringLiteral(":/res/icon/status_unknown.png"),
                QStringLiteral("Device Access status is Unkown")};
    }
}
