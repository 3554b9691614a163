/*
 * Prints data stream and remote device events as text blocks, each kind in its own pane. Ticking a
 * check box enables the matching ZebEventManager; its triggered signal reaches a slot through a
 * queued connection, and the slot checks the event type, unpacks the record and appends one block.
 * Both managers live from the constructor until the window closes or is destroyed, whichever comes
 * first. After that their pointers are null and the toggle slots return at once.
 */
#include "ZebEventViewer.h"
#include "ui_ZebEventViewer.h"

#include "ZebEventManager.h"
#include "ZebSdkMetaTypes.h"
#include "ZebUtil.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QStringList>
#include <QtEndian>

#include <cstring>

namespace {

const QString kRule = QStringLiteral("=====================================");
// Limits in text lines, since each line is one block of the pane; the oldest are dropped first. A
// remote device record takes 7 lines, so 14336 keeps 2048 records, and a data stream record takes
// 5, so 10240 keeps 2048 as well.
constexpr int kRemoteDeviceBlocks = 14336;
constexpr int kDataStreamBlocks = 10240;

// Gives an all-zero record when the variant does not hold this type, so the slots still print a
// block, with zeros in it. The memset limits Record to plain C structs.
template <class Record>
Record recordOf(const QVariant& value)
{
    Record record;
    if (value.canConvert<Record>())
        record = value.value<Record>();
    else
        std::memset(&record, 0, sizeof record);
    return record;
}

} // namespace

ZebEventViewer::ZebEventViewer(ZK_HANDLE deviceHandle, ZK_HANDLE streamHandle, const QString& cameraName,
                               QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_ui(new Ui::ZebEventViewer)
{
    m_ui->setupUi(this);
    m_ui->txtRemoteDevice->setMaximumBlockCount(kRemoteDeviceBlocks);
    m_ui->txtDataStream->setMaximumBlockCount(kDataStreamBlocks);
    setWindowTitle(QStringLiteral("Event Viewer(") + cameraName + QStringLiteral(")"));
    // Closing deletes the window, so it must be created with new and its pointer not used after
    // the close.
    setAttribute(Qt::WA_DeleteOnClose);

    // Created without a parent, so _releaseManagers() has to delete both managers.
    m_dataStreamEvents = new ZebEventManager(streamHandle, ZK_EVENT_DS_ACQUISITION);
    m_remoteDeviceEvents = new ZebEventManager(deviceHandle, ZK_EVENT_REMOTE_DEVICE);
    // Queued, so the slot runs in this window's thread whichever thread emits, and the text pane
    // is touched only there.
    connect(m_dataStreamEvents, &ZebEventManager::triggered, this, &ZebEventViewer::onDSAcquisitionEventTriggered,
            Qt::QueuedConnection);
    connect(m_remoteDeviceEvents, &ZebEventManager::triggered, this, &ZebEventViewer::onRemoteDeviceEventTriggered,
            Qt::QueuedConnection);
    connect(m_ui->chkEnableDataStream, &QCheckBox::toggled, this, &ZebEventViewer::onChkDSAcquisitionToggled);
    connect(m_ui->chkEnableRemoteDevice, &QCheckBox::toggled, this, &ZebEventViewer::onChkRemoteDeviceToggled);
}

ZebEventViewer::~ZebEventViewer()
{
    // Managers go before m_ui, because the slots they feed write through it.
    _releaseManagers();
    delete m_ui;
}

void ZebEventViewer::setDataStreamEventsSupported(bool supported)
{
    // Read only when the data stream box is ticked; clearing it does not stop events already
    // enabled.
    m_dataStreamEventsSupported = supported;
}

QString ZebEventViewer::dataStreamBlock(const ZK_EVENT_DS_ACQUISITION_DATA& record)
{
    const QStringList lines = {
        kRule,
        QStringLiteral("SignalType\t: ") + QString::number(record.signalType) + QStringLiteral(" ")
            + QStringLiteral("(") + ZebUtil::bufferStatusName(record.signalType) + QStringLiteral(")"),
        QStringLiteral("ImageId\t: ") + QString::number(record.imageId),
        QStringLiteral("TimeStamp\t: ") + QString::number(quint64(record.timestamp)),
        kRule,
    };
    return lines.join(QLatin1Char('\n'));
}

QString ZebEventViewer::remoteDeviceBlock(const ZK_EVENT_REMOTE_DEVICE_DATA& record)
{
    // The fields of this record are big-endian, unlike those of the data stream record, which are
    // printed as they are. The bytes 0x12 0x34 become 0x1234, and the event ID is shown in
    // hexadecimal as "1234".
    const quint16 eventId = qFromBigEndian<quint16>(record.eventId);
    const quint16 blockId = qFromBigEndian<quint16>(record.blockId);
    const quint16 channel = qFromBigEndian<quint16>(record.streamChannel);
    const quint32 low = qFromBigEndian<quint32>(record.timestampLow);
    const quint32 high = qFromBigEndian<quint32>(record.timestampHigh);
    const QStringList lines = {
        kRule,
        QStringLiteral("EventID\t: ") + QString::number(eventId, 16) + QStringLiteral(" ") + QStringLiteral("(")
            + ZebUtil::eventTypeName(eventId) + QStringLiteral(")"),
        QStringLiteral("BlockID\t: ") + QString::number(blockId),
        QStringLiteral("Stream Channel\t: ") + QString::number(channel),
        QStringLiteral("TimeStampLow\t: ") + QString::number(low),
        QStringLiteral("TimeStampHigh\t: ") + QString::number(high),
        kRule,
    };
    return lines.join(QLatin1Char('\n'));
}

void ZebEventViewer::onDSAcquisitionEventTriggered(int eventType, QVariant value)
{
    if (eventType != ZK_EVENT_DS_ACQUISITION)
        return;
    m_ui->txtDataStream->appendPlainText(dataStreamBlock(recordOf<ZK_EVENT_DS_ACQUISITION_DATA>(value)));
}

void ZebEventViewer::onRemoteDeviceEventTriggered(int eventType, QVariant value)
{
    if (eventType != ZK_EVENT_REMOTE_DEVICE)
        return;
    m_ui->txtRemoteDevice->appendPlainText(remoteDeviceBlock(recordOf<ZK_EVENT_REMOTE_DEVICE_DATA>(value)));
}

void ZebEventViewer::onChkDSAcquisitionToggled(bool bChecked)
{
    if (!m_dataStreamEvents)
        return;
    if (!bChecked) {
        m_dataStreamEvents->Disable();
        return;
    }
    // Enable() is not called at all when the stream has no event support; both cases end in the
    // same message.
    if (m_dataStreamEventsSupported && m_dataStreamEvents->Enable())
        return;
    QMessageBox::critical(this, QStringLiteral("Event Viewer"), QStringLiteral("Data Stream Events Not Supported!"),
                          QMessageBox::Ok);
    // Without the blocker, clearing the box would call this slot again with false and disable a
    // manager that was never enabled.
    const QSignalBlocker blocker(m_ui->chkEnableDataStream);
    m_ui->chkEnableDataStream->setChecked(false);
}

void ZebEventViewer::onChkRemoteDeviceToggled(bool bChecked)
{
    if (!m_remoteDeviceEvents)
        return;
    if (!bChecked) {
        m_remoteDeviceEvents->Disable();
        return;
    }
    if (m_remoteDeviceEvents->Enable())
        return;
    QMessageBox::critical(this, QStringLiteral("Event Viewer"),
                          QStringLiteral("Remote Device Events Not Supported!"), QMessageBox::Ok);
    // Keeps the reset of the box from running this slot again, as for the data stream box.
    const QSignalBlocker blocker(m_ui->chkEnableRemoteDevice);
    m_ui->chkEnableRemoteDevice->setChecked(false);
}

void ZebEventViewer::on_btnClearRemoteDevice_clicked()
{
    m_ui->txtRemoteDevice->clear();
}

void ZebEventViewer::on_btnClearDatasStream_clicked()
{
    m_ui->txtDataStream->clear();
}

void ZebEventViewer::closeEvent(QCloseEvent* event)
{
    // Stops the events at the close itself, as the deletion that follows it comes later.
    _releaseManagers();
    QWidget::closeEvent(event);
}

// Runs at the close and again in the destructor; the null pointers make the second call do
// nothing. Disconnecting first keeps anything a manager emits during its own destruction from
// being queued for this window.
void ZebEventViewer::_releaseManagers()
{
    if (m_dataStreamEvents)
        disconnect(m_dataStreamEvents, &ZebEventManager::triggered, this,
                   &ZebEventViewer::onDSAcquisitionEventTriggered);
    if (m_remoteDeviceEvents)
        disconnect(m_remoteDeviceEvents, &ZebEventManager::triggered, this,
                   &ZebEventViewer::onRemoteDeviceEventTriggered);
    delete m_dataStreamEvents;
    m_dataStreamEvents = nullptr;
    delete m_remoteDeviceEvents;
    m_remoteDeviceEvents = nullptr;
}
