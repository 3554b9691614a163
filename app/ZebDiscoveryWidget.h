#pragma once

#include "ZebCameraInfo.h"

#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace Ui {
class ZebDiscoveryWidget;
}

class ZebCameraManager;
class ZebDiscoveryController;

// Where the user picks the camera to open: the tree of discovered cameras
// of one transport-layer type, kept current while the window is visible,
// and the probe of one Camera Link port.
class ZebDiscoveryWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZebDiscoveryWidget(const QList<ZebCameraManager*>& managers, QWidget* parent = nullptr);
    ~ZebDiscoveryWidget() override;

    // Takes a new set of camera managers; discoverNow runs one synchronous
    // pass at once and fills the Camera Link port list.
    void initialize(const QList<ZebCameraManager*>& managers, bool discoverNow);
    // Drops the models and the controller, before the managers go away.
    void reset();
    // Removes a camera (interface ID + "/" + device ID) from the tree of the current type.
    void removeCamera(const QString& key);
    // Why no transport layer is enabled (shown in place of an empty type
    // list); empty when there are transport layers.
    void setNoTransportLayerReason(const QString& reason);

    ZebDiscoveryController* controller() const { return m_controller; }

    // How the IP configuration tool is started here; false when it is not installed.
    static bool ipConfigToolCommand(QString* program, QStringList* arguments);
    static const char* const kIpConfigToolFile;

signals:
    void cameraSelected(ZebCameraInfo cameraInfo);
    void actionShowTLManagerWidget();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void on_treeViewDiscover_doubleClicked(const QModelIndex& index);
    void on_btnOk_clicked();
    void on_btnCLProbeDevice_clicked();
    void on_cmbCLPortID_currentIndexChanged(const QString& arg1);
    void on_treeViewDiscover_clicked(const QModelIndex& index);
    void on_btnRefresh_clicked();
    void _onCameraTypeChange(int index);
    void _onDiscoveredCameraChanged(const QString& tlType, const ZebCameraInfoList& cameras);
    void _onShowIPConfigTool();

private:
    void _fillCameraTypes(const QList<ZebCameraManager*>& managers);
    void _fillCameraLinkPorts(const ZebInterfaceInfoList& interfaces);
    void _discoverOnce(ZebCameraManager* manager, ZebInterfaceInfoList& interfaces);
    // A synchronous pass over every manager; refills the port list.
    void _discoverAll();
    void _stopDiscovery(const QList<ZebCameraManager*>& managers);
    void _showTreeOrStatus(const QString& tlType);
    QString _currentType() const;
    static QModelIndex _cameraNode(const QModelIndex& index);

    Ui::ZebDiscoveryWidget* ui;
    ZebDiscoveryController* m_controller = nullptr;
    QString m_noCameraText; // the status label's own text
    // The camera node under the last press, and whether it was selected then.
    QPersistentModelIndex m_pressedCamera;
    bool m_pressedCameraWasSelected = false;
};
