#pragma once

#include "zkapi.h"

#include <QString>
#include <QVariant>
#include <QWidget>

class QCloseEvent;
class ZebEventManager;

namespace Ui {
class ZebEventViewer;
}

// Lists, as text, the remote-device events of a camera and the acquisition
// events of its data stream; each kind is subscribed while its Enable box
// is checked. A separate window that deletes itself when closed.
class ZebEventViewer : public QWidget
{
    Q_OBJECT

public:
    ZebEventViewer(ZK_HANDLE deviceHandle, ZK_HANDLE streamHandle, const QString& cameraName,
                   QWidget* parent = nullptr);
    ~ZebEventViewer() override;

    // Cleared: enabling data-stream events fails at once.
    void setDataStreamEventsSupported(bool supported);

    // Blocks appended to the logs.
    static QString dataStreamBlock(const ZK_EVENT_DS_ACQUISITION_DATA& record);
    static QString remoteDeviceBlock(const ZK_EVENT_REMOTE_DEVICE_DATA& record);

public slots:
    void onDSAcquisitionEventTriggered(int eventType, QVariant value);
    void onRemoteDeviceEventTriggered(int eventType, QVariant value);
    void onChkDSAcquisitionToggled(bool bChecked);
    void onChkRemoteDeviceToggled(bool bChecked);

private slots:
    void on_btnClearRemoteDevice_clicked();
    void on_btnClearDatasStream_clicked();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void _releaseManagers();

    Ui::ZebEventViewer* m_ui;
    bool m_dataStreamEventsSupported = true;
    ZebEventManager* m_remoteDeviceEvents = nullptr;
    ZebEventManager* m_dataStreamEvents = nullptr;
};
