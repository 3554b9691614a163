/*
 * Ties one camera to its window: image view, property panel, status bar, tool windows and the
 * saving of images and settings. The constructor connects the view and panel, then probes the
 * camera to decide which tools exist; the tools are made on demand and held by guarded pointers
 * that turn null when the user closes them. Starting connects the stream's signals and stopping
 * removes them again. Message boxes run nested event loops in which the camera can vanish, so
 * m_closing and ModalScope put off the window's deletion, and _releaseCamera sets the camera and
 * stream pointers to null, which the later slots test.
 */
#include "ZebCameraWindow.h"

#include "ZebAcqBufferManager.h"
#include "ZebAcqEngine.h"
#include "ZebAcqThreadAutoSave.h"
#include "ZebBalloonTip.h"
#include "ZebCamera.h"
#include "ZebCameraDataStream.h"
#include "ZebDefectPixelCorrection.h"
#include "ZebNUShadingCorrection.h"
#include "ZebShadingCorrection.h"
#include "ZebEventManager.h"
#include "ZebEventViewer.h"
#include "ZebSequencerWidget.h"
#include "ZebIOConfigWidget.h"
#include "ZebFileAccess.h"
#include "ZebColorCorrection.h"
#include "ZebLineStatusWidget.h"
#include "ZebStrobeControllerWidget.h"
#include "ZebLUTWidget.h"
#include "ZebFeatureData.h"
#include "ZebFeatureManager.h"
#include "ZebFileDialog.h"
#include "ZebImageViewWidget.h"
#include "ZebPixelHistogramWidget.h"
#include "ZebPixelReadout.h"
#include "ZebPropertyWidget.h"
#include "ZebSdkMetaTypes.h"
#include "ZebSettings.h"
#include "ZebTcpRequest.h"
#include "ZebThreadImageWriter.h"
#include "ZebUtil.h"
#include "ZebWaitCursor.h"

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QDir>
#include <QDockWidget>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTcpSocket>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {
const char* const kImageFilter = "BMP (*.bmp *.BMP);;PNG (*.png *.PNG);;RAW (*.raw *.RAW)";
const char* const kSettingsFilter = "txt (*.txt *.TXT)";
// Used both to subscribe to the event and to filter it in _onConnectionStatusChanged, so the two
// cannot drift apart.
constexpr int kConnectionEvent = 4000;
constexpr quint64 kDefectPixelRegister = 0x10004040;

QString text(const char* chars)
{
    return QString::fromUtf8(chars);
}

// Reads a remembered folder. _onSaveImage and _onSaveSettings write the same "Directory" entries
// under the same keys, so a renamed key has to change in both places.
QString directory(const char* key)
{
    return ZebSettings::instance().value(QStringLiteral("Directory"), QString::fromLatin1(key)).toString();
}
} // namespace

// Counts the window's modal dialogs and message boxes. Each runs its own
// event loop, with the dialog perhaps on the stack as the window's child, so
// a window that must close meanwhile goes only when the last one returned.
class ZebCameraWindow::ModalScope
{
public:
    explicit ModalScope(ZebCameraWindow* window)
        : m_window(window)
    {
        ++window->m_modalDepth;
    }
    ~ModalScope()
    {
        // With two scopes nested, the inner one takes the depth from 2 to 1 and does nothing; the
        // outer one reaches 0 and deletes the window if it is closing. deleteLater is used because
        // methods of the window are still on the stack here.
        if (m_window && --m_window->m_modalDepth == 0 && m_window->m_closing)
            m_window->deleteLater();
    }
    // A copy would lower the depth twice for one increment, and the window could go while a dialog
    // is still open.
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

    // False once the window closes: the caller stops there.
    bool windowStays() const { return m_window && !m_window->m_closing; }

private:
    // Guarded, because the window can be destroyed inside the nested event loop while this scope
    // is still on the stack.
    QPointer<ZebCameraWindow> m_window;
};

// The order matters. The title is set before _probeCapabilities, since the tools made there
// receive it, and the view's status slots are connected before it, since the probe already emits
// the first states.
ZebCameraWindow::ZebCameraWindow(ZebCamera* camera, int accessMode, QWidget* parent)
    : QMainWindow(parent)
    , m_camera(camera)
{
    // Closing the window deletes it, so the destructor is where acquisition stops and the tools
    // are taken down.
    setAttribute(Qt::WA_DeleteOnClose);
    _buildForm();
    // Lets eventFilter hide an open balloon tip when the dock is moved or resized.
    m_dockWidget->installEventFilter(this);

    m_connectionEvents = new ZebEventManager(m_camera->deviceHandle(), kConnectionEvent);
    connect(m_connectionEvents, &ZebEventManager::triggered, this,
            &ZebCameraWindow::_onConnectionStatusChanged);
    m_connectionEvents->Enable();

    // Other access modes get no stream. The window then stays read-only and has no image writer,
    // which is why the slots below test m_dataStream or m_imageWriter first.
    if (accessMode == 3 || accessMode == 4)
        m_dataStream = m_camera->dataStream();
    m_readOnly = (m_dataStream == nullptr);

    connect(m_imageView, &ZebImageViewWidget::cursorPosChange, this, &ZebCameraWindow::_onUpdateStatusPos);
    connect(m_imageView, &ZebImageViewWidget::zoomEvent, this, &ZebCameraWindow::_onUpdateZoomPercentage);
    connect(m_imageView, &ZebImageViewWidget::actionFeatureTreeShow, this,
            &ZebCameraWindow::_onShowFeatureTree);
    // The signal comes from a child of this window, so the deletion waits for the event loop;
    // deleting at once would destroy the sender while it is still emitting.
    connect(m_imageView, &ZebImageViewWidget::actionViewerClose, this, &QObject::deleteLater);
    connect(m_imageView, &ZebImageViewWidget::actionShowEventViewerWidget, this,
            &ZebCameraWindow::onShowEventViewerWidget);
    connect(m_imageView, &ZebImageViewWidget::actionShowPixelHistogramWidget, this,
            &ZebCameraWindow::onShowPixelHistogramWidget);
    connect(m_imageView, &ZebImageViewWidget::actionShowSequencerWidget, this,
            &ZebCameraWindow::onShowSequencerWidget);
    connect(m_imageView, &ZebImageViewWidget::actionShowIOConfigWidget, this,
            &ZebCameraWindow::onShowIOConfigWidget);
    connect(m_imageView, &ZebImageViewWidget::actionShowLineStatusWidget, this,
            &ZebCameraWindow::onShowLineStatusWidget);
    connect(m_imageView, &ZebImageViewWidget::actionShowStrobeControllerWidget, this,
            &ZebCameraWindow::onShowStrobeControllerWidget);
    connect(m_imageView, &ZebImageViewWidget::actionShowLUTWidget, this, &ZebCameraWindow::onShowLutWidget);
    connect(m_imageView, &ZebImageViewWidget::actionShowFileAccess, this, &ZebCameraWindow::onShowFileAccess);
    connect(m_imageView, &ZebImageViewWidget::actionViewerInitColorCorrection, this,
            &ZebCameraWindow::onShowColorCorrection);
    connect(m_imageView, &ZebImageViewWidget::actionShowColorCorrectionWidget, this,
            &ZebCameraWindow::onShowColorCorrectionWidget);
    connect(m_imageView, &ZebImageViewWidget::actionViewerInitDefectPixelCorrection, this,
            &ZebCameraWindow::onShowDefectPixelCorrection);
    // Defect-pixel correction from the view's context menu.
    connect(m_imageView, &ZebImageViewWidget::actionViewerSelectCustomMap, this, &ZebCameraWindow::onSelectCustomMap);
    connect(m_imageView, &ZebImageViewWidget::actionViewerSelectFactory, this, &ZebCameraWindow::onSelectFactoryMap);
    connect(m_imageView, &ZebImageViewWidget::actionViewerActionsLoadMap, this, &ZebCameraWindow::onImportMap);
    connect(m_imageView, &ZebImageViewWidget::actionViewerActionsSaveMap, this, &ZebCameraWindow::onExportMap);
    connect(m_imageView, &ZebImageViewWidget::actionViewerActionGenerateMap, this,
            &ZebCameraWindow::onShowDefectPixelCorrectionWidget);
    connect(m_imageView, &ZebImageViewWidget::actionViewerActionEnableCorrection, this,
            &ZebCameraWindow::onEnableCorrection);
    // Shading correction from the view's context menu.
    connect(m_imageView, &ZebImageViewWidget::actionViewerInitShadingCorrection, this,
            &ZebCameraWindow::onShowShadingCorrection);
    connect(m_imageView, &ZebImageViewWidget::actionViewerSelectMap0, this, &ZebCameraWindow::onSelectMap0);
    connect(m_imageView, &ZebImageViewWidget::actionViewerSelectMap1, this, &ZebCameraWindow::onSelectMap1);
    connect(m_imageView, &ZebImageViewWidget::actionViewerSelectMap2, this, &ZebCameraWindow::onSelectMap2);
    connect(m_imageView, &ZebImageViewWidget::actionViewerActionsLoadShadingMap, this,
            &ZebCameraWindow::onImportShadingMap);
    connect(m_imageView, &ZebImageViewWidget::actionViewerActionGenerateShadingMap, this,
            &ZebCameraWindow::onShowShadingCorrectionWidget);
    connect(m_imageView, &ZebImageViewWidget::actionViewerActionShadingEnableCorrection, this,
            &ZebCameraWindow::onEnableShadingCorrection);
    // The view's correction menus follow the camera's state.
    connect(this, SIGNAL(updateDefectPixelStatus(bool, bool, bool)), m_imageView,
            SLOT(_onViewerInitDefectPixelCorection(bool, bool, bool)));
    // These text-based connections are resolved at run time. A changed slot name or argument list
    // still compiles, prints a warning and leaves the menu without updates.
    connect(this, SIGNAL(updateShadingStatus(bool, int, bool)), m_imageView,
            SLOT(_onViewerInitShadingCorection(bool, int, bool)));
    connect(this, SIGNAL(enableColorCorrection(bool)), m_imageView, SLOT(_onViewerEnableColorCorrection(bool)));
    connect(this, SIGNAL(enableFileAccess(bool)), m_imageView, SLOT(_onViewerEnableFileAccess(bool)));

    if (m_dataStream) {
        m_imageView->setImageSize(int(m_dataStream->width()), int(m_dataStream->height()));
        // Has no parent, so the destructor deletes it explicitly. It is started right away and
        // sleeps until a file name is set.
        m_imageWriter = new ZebThreadImageWriter;
        connect(m_imageWriter, &ZebThreadImageWriter::imageWriteComplete, this,
                &ZebCameraWindow::_onImageSaveCompleted);
        m_imageWriter->startThread(QThread::InheritPriority);
        m_dockWidget->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                                  | QDockWidget::DockWidgetFloatable);
    } else {
        m_imageView->setImageSize(0, 0);
        m_dockWidget->setFeatures(QDockWidget::NoDockWidgetFeatures);
    }
    m_imageView->setToolActionsEnabled(!m_readOnly);

    m_propertyWidget->setFeatureManagers(m_camera->remoteDeviceFeatureManager(),
                                         m_camera->systemFeatureManager(),
                                         m_camera->interfaceFeatureManager(),
                                         m_camera->deviceFeatureManager(),
                                         m_camera->streamFeatureManager(), m_readOnly,
                                         m_dataStream != nullptr);
    connect(m_propertyWidget, &ZebPropertyWidget::startButtonClicked, this, &ZebCameraWindow::_onStartCapture);
    connect(m_propertyWidget, &ZebPropertyWidget::stopButtonClicked, this, &ZebCameraWindow::_onStopCapture);
    connect(m_propertyWidget, &ZebPropertyWidget::snapButtonClicked, this, &ZebCameraWindow::_onSnap);
    connect(m_propertyWidget, &ZebPropertyWidget::saveButtonClicked, this, &ZebCameraWindow::_onSaveImage);
    connect(m_propertyWidget, &ZebPropertyWidget::saveSettingsButtonClicked, this,
            &ZebCameraWindow::_onSaveSettings);
    connect(m_propertyWidget, &ZebPropertyWidget::loadSettingsButtonClicked, this,
            &ZebCameraWindow::_onLoadSettings);
    connect(m_propertyWidget, &ZebPropertyWidget::discoverButtonClicked, this,
            &ZebCameraWindow::discoverButtonClicked);
    connect(m_propertyWidget, &ZebPropertyWidget::deviceResetCommandExecute, this,
            &ZebCameraWindow::_onDeviceResetClicked);
    connect(m_propertyWidget, &ZebPropertyWidget::ButtonRefresh, this, &ZebCameraWindow::_onRefreshClicked);
    // Panel and stream are connected directly to each other, so disconnecting this window does not
    // cut these links; the destructor and _releaseCamera remove two of them by name.
    if (m_dataStream) {
        connect(m_propertyWidget, &ZebPropertyWidget::autoSaveEnable, m_dataStream,
                &ZebCameraDataStream::onEnableAutoSave);
        connect(m_dataStream, &ZebCameraDataStream::imageSaved, m_propertyWidget,
                &ZebPropertyWidget::OnImageSaveComplete);
        connect(m_dataStream, &ZebCameraDataStream::autoSaveFailed, this, &ZebCameraWindow::_onAutoSaveFailed);
    }

    _buildStatusBar();

    const ZK_DEVICE_INFO info = m_camera->deviceInfo();
    m_windowTitle = makeWindowTitle(text(info.model), text(info.serial), m_camera->manufacturerInfo());
    setWindowTitle(m_windowTitle);

    _probeCapabilities();

    // The window receives its own request signals, so a request is made by emitting a signal on
    // the window, and the slot sends the reply to the socket that came with it.
    connect(this, &ZebCameraWindow::tcpSetFeatureValue, this, &ZebCameraWindow::onSetFeatureValue);
    connect(this, &ZebCameraWindow::tcpGetFeatureValue, this, &ZebCameraWindow::onGetFeatureValue);
}

// Acquisition stops first, while the view and the panel still exist to be updated. After that the
// panel is cut off from this window, so nothing it emits while its trees are released runs a slot
// here. If _releaseCamera ran before, the stream pointer is null and the stream steps are skipped.
ZebCameraWindow::~ZebCameraWindow()
{
    // Ends a snap that is still waiting, so that its nested wait can return.
    if (m_dataStream && m_dataStream->isSnapping())
        m_dataStream->abortSnap();
    _onStopCapture();
    disconnect(m_propertyWidget, nullptr, this, nullptr);
    if (m_dataStream) {
        disconnect(m_propertyWidget, &ZebPropertyWidget::autoSaveEnable, m_dataStream,
                   &ZebCameraDataStream::onEnableAutoSave);
        disconnect(m_dataStream, &ZebCameraDataStream::imageSaved, m_propertyWidget,
                   &ZebPropertyWidget::OnImageSaveComplete);
    }
    m_propertyWidget->releaseFeatureTrees();
    // Tool windows go while this is still a camera window.
    delete m_eventViewer.data();
    delete m_pixelHistogram.data();
    delete m_sequencerWidget.data();
    delete m_ioConfigWidget.data();
    delete m_lineStatusWidget.data();
    delete m_strobeWidget.data();
    // Otherwise the editor's destruction would call _onAssistantWidgetDestroyed, which refreshes
    // the feature tree released a few lines above.
    if (m_lutWidget)
        disconnect(m_lutWidget, &QObject::destroyed, this, &ZebCameraWindow::_onAssistantWidgetDestroyed);
    delete m_lutWidget.data();
    delete m_defectPixelCorrection.data();
    delete m_shadingCorrection.data();
    delete m_nuShadingCorrection.data();
    delete m_colorCorrection.data();
    delete m_fileAccess.data();
    delete m_connectionEvents;
    m_connectionEvents = nullptr;
    // The writer's own destructor waits for its thread, so a save already under way is finished
    // before the window goes.
    delete m_imageWriter;
    m_imageWriter = nullptr;
}

void ZebCameraWindow::_buildForm()
{
    setObjectName(QStringLiteral("ZebCameraWindow"));
    resize(800, 600);
    setCursor(Qt::ArrowCursor);
    setMouseTracking(false);
    setWindowIcon(QIcon(QStringLiteral(":/res/icon/ms-icon-144x144.png")));

    m_imageView = new ZebImageViewWidget(this);
    m_imageView->setObjectName(QStringLiteral("ViewerWidget"));
    m_imageView->setCursor(Qt::ArrowCursor);
    setCentralWidget(m_imageView);

    m_dockWidget = new QDockWidget(this);
    m_dockWidget->setObjectName(QStringLiteral("dockWidget"));
    m_dockWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_dockWidget->setCursor(Qt::ArrowCursor);
    m_dockWidget->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_propertyWidget = new ZebPropertyWidget(m_dockWidget);
    m_propertyWidget->setObjectName(QStringLiteral("PropertyWidget"));
    m_dockWidget->setWidget(m_propertyWidget);
    addDockWidget(Qt::LeftDockWidgetArea, m_dockWidget);

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("statusBar"));
    // The mirrored direction puts the permanent labels on the left; _buildStatusBar sets the
    // labels themselves back to left-to-right.
    bar->setLayoutDirection(Qt::RightToLeft);
    setStatusBar(bar);
    setWindowTitle(tr("MainWindow"));
    // Connects slots named after the pattern on_object_signal, so it has to come after the object
    // names are set.
    QMetaObject::connectSlotsByName(this);
}

// A width of 0 or less sets no fixed width, which the message label uses so that it can stretch.
// The object name is what statusText searches for later.
QLabel* ZebCameraWindow::_addLabel(QLabel& label, const QString& name, const QString& initial, int width)
{
    label.setObjectName(name);
    label.setText(initial);
    label.setFixedHeight(20);
    label.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (width > 0)
        label.setFixedWidth(width);
    return &label;
}

void ZebCameraWindow::_buildStatusBar()
{
    // Each label at least its designed width, and room for its widest likely
    // value in the current font: IDs of seven digits, time stamps of fifteen,
    // rates of four digits before the point.
    const auto fit = [](const QLabel& label, int designed, const QString& widest) {
        // The wider of the two wins: with a designed width of 120 and a widest text of 130 pixels
        // the label gets 136, while a text of 100 pixels leaves it at 120.
        return std::max(designed, label.fontMetrics().horizontalAdvance(widest) + 6);
    };
    _addLabel(m_imageIdLabel, QStringLiteral("imageIdLabel"), QStringLiteral("Image ID: "),
              fit(m_imageIdLabel, 120, QStringLiteral("Image ID: 9999999")));
    _addLabel(m_imageLostLabel, QStringLiteral("imageLostLabel"), QStringLiteral("Image Lost: "),
              fit(m_imageLostLabel, 120, QStringLiteral("Image Lost: 99999")));
    _addLabel(m_timestampLabel, QStringLiteral("timestampLabel"), QStringLiteral("Timestamp: "),
              fit(m_timestampLabel, 230, QStringLiteral("Timestamp: 999999999999999")));
    _addLabel(m_xLabel, QStringLiteral("xLabel"), QStringLiteral("X"), fit(m_xLabel, 60, QStringLiteral("X: 65535")));
    _addLabel(m_yLabel, QStringLiteral("yLabel"), QStringLiteral("Y"), fit(m_yLabel, 60, QStringLiteral("Y: 65535")));
    _addLabel(m_pixelValueLabel, QStringLiteral("pixelValueLabel"), QString(),
              fit(m_pixelValueLabel, 140, QStringLiteral("RGB: R=255 G=255 B=255")));
    _addLabel(m_cameraFpsLabel, QStringLiteral("cameraFpsLabel"), QStringLiteral("Camera FPS: "),
              fit(m_cameraFpsLabel, 120, QStringLiteral("Camera FPS: 9999.9")));
    _addLabel(m_dataRateLabel, QStringLiteral("dataRateLabel"), QStringLiteral("Data Rate(MB/s)"),
              fit(m_dataRateLabel, 200, QStringLiteral("Data Rate(MB/s): 9999.9999")));
    _addLabel(m_zoomLabel, QStringLiteral("zoomLabel"), QStringLiteral("Zoom: 100%"),
              fit(m_zoomLabel, 120, QStringLiteral("Zoom: 1600.00%")));
    _addLabel(m_messageLabel, QStringLiteral("messageLabel"), QString(), 0);
    // The labels keep their reading order left to right in the mirrored bar.
    for (QLabel* label : {&m_imageIdLabel, &m_imageLostLabel, &m_timestampLabel, &m_xLabel, &m_yLabel,
                          &m_pixelValueLabel, &m_cameraFpsLabel, &m_dataRateLabel, &m_zoomLabel,
                          &m_messageLabel})
        label->setLayoutDirection(Qt::LeftToRight);

    QStatusBar* bar = statusBar();
    // The bar becomes the parent of labels that are members of this window. Members are destroyed
    // before the base class deletes its children, and each label then removes itself from the bar,
    // so none is deleted twice.
    bar->addWidget(&m_messageLabel, 1);
    // Added in reverse: in the mirrored bar the label added last stands leftmost. The image ID
    // therefore comes first, the zoom last, and the stretching message fills the space to the
    // right.
    for (QLabel* label : {&m_zoomLabel, &m_dataRateLabel, &m_cameraFpsLabel, &m_pixelValueLabel, &m_yLabel,
                          &m_xLabel, &m_timestampLabel, &m_imageLostLabel, &m_imageIdLabel})
        bar->addPermanentWidget(label);
}

// Finds a label by the object name given in _addLabel; an unknown name gives an empty string.
QString ZebCameraWindow::statusText(const QString& labelName) const
{
    const QLabel* label = statusBar()->findChild<QLabel*>(labelName);
    return label ? label->text() : QString();
}

// Empty parts are left out together with their dash: model "M1", serial "123" and no manufacturer
// text give "M1 - 123". Without a model the title is empty, whatever the other two hold.
QString ZebCameraWindow::makeWindowTitle(const QString& model, const QString& serial,
                                         const QString& manufacturerInfo)
{
    if (model.isEmpty())
        return QString();
    QString title = model;
    if (!serial.isEmpty())
        title += QStringLiteral(" - ") + serial;
    if (!manufacturerInfo.isEmpty())
        title += QStringLiteral(" - ") + manufacturerInfo;
    return title;
}

QString ZebCameraWindow::settingsFileBaseName(const QString& model, const QString& tlType,
                                              const QString& version)
{
    // Characters that could act as path separators or are refused by file systems become
    // underscores: model "A/B", type "U3V" and version "1:0" give "A_B_U3V_1_0".
    QString name = model + QLatin1Char('_') + tlType + QLatin1Char('_') + version;
    for (QChar& c : name) {
        const bool allowed = c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')
            || c == QLatin1Char('.') || c == QLatin1Char(' ');
        if (!allowed)
            c = QLatin1Char('_');
    }
    // Dots alone would name the folder itself or its parent.
    if (name.count(QLatin1Char('.')) == name.size())
        name.fill(QLatin1Char('_'));
    return name;
}

// ---- Capabilities -------------------------------------------------------

namespace {
// True when the manager exists, the read succeeded and the value is valid, so callers may use the
// value without further tests. Callers reuse one variable, so it must not be read after a false
// result.
bool readValue(ZebFeatureManager* manager, const char* name, QVariant& value)
{
    return manager && manager->GetValue(QString::fromLatin1(name), value) && value.isValid();
}
} // namespace

// Decides once, at construction, which optional tools this camera gets. The byte order and the
// legacy flag are settled first, because onInitDefectPixelCorection passes both on to the tool it
// creates.
void ZebCameraWindow::_probeCapabilities()
{
    ZebFeatureManager* remote = m_camera->remoteDeviceFeatureManager();
    const ZK_DEVICE_INFO info = m_camera->deviceInfo();
    // Register bytes are swapped for transports other than U3V. On a little-endian host the bytes
    // 00 00 00 03 read as 0x03000000, and swapping turns them into 3.
    m_swapRegisterBytes = text(info.tlType).compare(QLatin1String("U3V"), Qt::CaseInsensitive) != 0;

    QVariant value;
    const bool newRevision = readValue(remote, "DefectPixelCorrection_Revision", value) && value.toLongLong() >= 3;
    m_legacyDefectPixel = !newRevision;

    bool registerSupport = false;
    QString vendor;
    if (readValue(remote, "DeviceVendorName", value))
        vendor = value.toString();
    if (QStringLiteral("Korvane").contains(vendor, Qt::CaseSensitive) && m_camera->deviceFeatureManager()) {
        // A second way to find the correction, for cameras that do not report a new enough
        // revision. A failed read leaves the support flag false.
        quint32 raw = 0;
        if (m_camera->deviceFeatureManager()->DeviceRead(kDefectPixelRegister, &raw, sizeof raw)) {
            const quint32 support = m_swapRegisterBytes ? qbswap(raw) : raw;
            registerSupport = support >= 3;
        }
    }
    m_defectPixelAvailable = newRevision || registerSupport;
    // The tool is made now but not shown, because the view's menu needs its state before the user
    // opens the window.
    if (m_defectPixelAvailable)
        onInitDefectPixelCorection();

    // Being able to read the free size is the test for file access; the value itself is not used.
    m_fileAccessAvailable = readValue(remote, "FilesystemFreeSize", value);
    emit enableFileAccess(m_fileAccessAvailable);

    // The two shading tools exclude each other, and the revision test goes first, so a camera that
    // passes both tests gets the NU tool. Each flag is set before the call because
    // onInitShadingCorection chooses the tool by it.
    if (isNUShadingAvailable()) {
        m_nuShadingAvailable = true;
        onInitShadingCorection();
    } else if (isShadingMapSelectAvailable()) {
        m_shadingAvailable = true;
        onInitShadingCorection();
    }
    m_colorCorrectionAvailable = isColorCorrectionAvailable();
}

// Here the availability flag in the feature's data decides, not a readable value as for the
// shading tests.
bool ZebCameraWindow::isColorCorrectionAvailable() const
{
    if (!m_camera)
        return false;
    ZebFeatureManager* remote = m_camera->remoteDeviceFeatureManager();
    ZebFeatureData data;
    return remote && remote->GetData(QStringLiteral("ColorTransformationControl"), data)
        && data.info.isAvailable;
}

// Exactly revision 4 selects this tool; other revisions fall through to the map selection test.
bool ZebCameraWindow::isNUShadingAvailable() const
{
    QVariant value;
    return m_camera && readValue(m_camera->remoteDeviceFeatureManager(), "Shading_Revision", value)
        && value.toInt() == 4;
}

bool ZebCameraWindow::isShadingMapSelectAvailable() const
{
    QVariant value;
    return m_camera && readValue(m_camera->remoteDeviceFeatureManager(), "Shading_MapSelect", value);
}

// Creates the tool if the user has closed it or it never existed, then reads the camera again and
// reports the state. Calling it repeatedly is therefore the way to refresh the menu.
void ZebCameraWindow::onInitDefectPixelCorection()
{
    if (!m_camera)
        return;
    if (!m_defectPixelCorrection) {
        m_defectPixelCorrection = new ZebDefectPixelCorrection(m_camera->deviceFeatureManager(),
                                                               m_camera->remoteDeviceFeatureManager(),
                                                               m_windowTitle, m_legacyDefectPixel, this);
        m_defectPixelCorrection->setSwapRegisterBytes(m_swapRegisterBytes);
        connect(m_defectPixelCorrection, &QObject::destroyed, this, &ZebCameraWindow::_onAssistantWidgetDestroyed);
        connect(m_defectPixelCorrection, &ZebDefectPixelCorrection::actionViewerUpdateProcessBar, this,
                &ZebCameraWindow::onProgressBarValueChanged);
    }
    // Starts as false, so a state that cannot be read is shown as switched off.
    bool enabled = false;
    m_defectPixelCorrection->_getCorrectionEnable(enabled);
    QVariant selected;
    // Map 1 is the custom map and 0 the factory map, the same numbers the two select slots write.
    // An unreadable selection counts as not custom.
    const bool custom = m_defectPixelCorrection->_getMapSelect(selected) && selected.toLongLong() == 1;
    emit updateDefectPixelStatus(enabled, custom, m_defectPixelCorrection->_isTLParamsLocked());
}

ZebDefectPixelCorrection* ZebCameraWindow::defectPixelCorrection() const
{
    return m_defectPixelCorrection.data();
}

void ZebCameraWindow::onShowDefectPixelCorrection()
{
    if (m_defectPixelAvailable)
        onInitDefectPixelCorection();
}

void ZebCameraWindow::onShowDefectPixelCorrectionWidget()
{
    // A window closed by the user comes back fresh.
    if (!m_defectPixelCorrection)
        onShowDefectPixelCorrection();
    if (!m_defectPixelCorrection)
        return;
    m_defectPixelCorrection->showNormal();
    m_defectPixelCorrection->activateWindow();
}

// The upload depends on a successful import, so a cancelled or failed import leaves the camera's
// map alone.
void ZebCameraWindow::onImportMap()
{
    if (!m_defectPixelCorrection)
        return;
    ZebWaitCursor cursor;
    if (m_defectPixelCorrection->_importMap())
        m_defectPixelCorrection->_uploadMapToCamera();
}

void ZebCameraWindow::onExportMap()
{
    if (!m_defectPixelCorrection)
        return;
    // The map is fetched from the camera before the file is written, so the file holds what the
    // camera uses. If the download fails, no export is tried.
    if (m_defectPixelCorrection->_downloadMap() && m_defectPixelCorrection->_exportMap())
        QMessageBox::information(this, QStringLiteral("Save Map To File"), QStringLiteral("  Save Successful  "));
}

// Of the two menu entries, one turns on as the other turns off. Ignoring the unchecked signal
// keeps this to one write, for the newly chosen map.
void ZebCameraWindow::onSelectCustomMap(bool checked)
{
    if (checked && m_defectPixelCorrection)
        m_defectPixelCorrection->_setMapSelect(1);
}

void ZebCameraWindow::onSelectFactoryMap(bool checked)
{
    if (checked && m_defectPixelCorrection)
        m_defectPixelCorrection->_setMapSelect(0);
}

void ZebCameraWindow::onEnableCorrection(bool on)
{
    if (!m_defectPixelCorrection)
        return;
    ZebWaitCursor cursor;
    m_defectPixelCorrection->_setCorrectionEnable(on);
}

// Shared by the defect-pixel tool and both shading tools. While done is false it moves the bar;
// with done true the value is ignored and the user is asked whether to store the map. The progress
// dialog exists only on cameras with a shading tool, hence the null tests, and the question
// appears without it too.
void ZebCameraWindow::onProgressBarValueChanged(bool done, int value)
{
    if (!done) {
        if (m_uploadProgress) {
            if (!m_uploadProgress->isVisible())
                m_uploadProgress->show();
            m_uploadProgress->setValue(value);
        }
        return;
    }
    if (m_uploadProgress)
        m_uploadProgress->setLabelText(QStringLiteral(" upload to Camera finished (Save Current  Settings) "));
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, QStringLiteral("Upload Map To Camera"),
        QStringLiteral("Upload Map Successful:  do you want to store the map and current camera settings to the "
                       "active User Set ? ( if <Default User Set> is active the changes will be stored in "
                       "<User Set 1> )"),
        QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes)
        _storeUserSet();
    if (m_uploadProgress) {
        // The text is put back for the next upload before cancel hides the dialog, which is reused
        // and not made again.
        m_uploadProgress->setLabelText(QStringLiteral(" Upload Map To Camera...... "));
        m_uploadProgress->cancel();
    }
}

// Saves to the active user set, except that set 0 is replaced by set 1: with selector 2 the save
// goes to set 2, with selector 0 the selector is moved to 1 first. If the selector cannot be read
// nothing is saved, and the success message appears only after a completed save.
void ZebCameraWindow::_storeUserSet()
{
    ZebFeatureManager* remote = m_camera ? m_camera->remoteDeviceFeatureManager() : nullptr;
    if (!remote)
        return;
    const ZebWaitCursor cursor;
    // The user's heartbeat comes back at the end, whatever happens between.
    QVariant heartbeat;
    const bool haveHeartbeat = remote->GetValue(QStringLiteral("GevHeartbeatTimeout"), heartbeat)
        && heartbeat.isValid();
    QVariant selector;
    const bool haveSelector = remote->GetValue(QStringLiteral("UserSetSelector"), selector) && selector.isValid();
    // The old timeout was read above, before this overwrites it; the longer one applies while the
    // save runs.
    remote->SetValue(QStringLiteral("GevHeartbeatTimeout"), 30000);
    bool saved = false;
    if (haveSelector && selector.toLongLong() != 0) {
        saved = remote->SetValue(QStringLiteral("UserSetSave"), 1);
    } else if (haveSelector) {
        // After a failed save, loading the set would replace the camera's
        // settings by whatever the set held before.
        remote->SetValue(QStringLiteral("UserSetSelector"), 1);
        saved = remote->SetValue(QStringLiteral("UserSetSave"), 1)
            && remote->SetValue(QStringLiteral("UserSetLoad"), 0);
    }
    // Runs on every path that got this far, saved or not. If the old value could not be read, 3000
    // is written, so the long timeout does not stay in the camera.
    remote->SetValue(QStringLiteral("GevHeartbeatTimeout"), haveHeartbeat ? heartbeat : QVariant(3000));
    if (saved)
        QMessageBox::information(this, QStringLiteral("User Set Control    "),
                                 QStringLiteral("   Save Setting successful     "));
}

// Creates the shading tool that the probe selected, if it is not there, and reports its state to
// the view's menu. Without either shading flag it does nothing, so callers need not check first.
void ZebCameraWindow::onInitShadingCorection()
{
    if (!m_camera)
        return;
    if (m_nuShadingAvailable) {
        if (!m_nuShadingCorrection) {
            m_nuShadingCorrection = new ZebNUShadingCorrection(m_camera->deviceFeatureManager(),
                                                               m_camera->remoteDeviceFeatureManager(), m_windowTitle,
                                                               m_swapRegisterBytes, this);
            connect(m_nuShadingCorrection, &QObject::destroyed, this,
                    &ZebCameraWindow::_onAssistantWidgetDestroyed);
            connect(m_nuShadingCorrection, &ZebNUShadingCorrection::actionViewerUpdateProcessBar, this,
                    &ZebCameraWindow::onProgressBarValueChanged);
        }
        bool enabled = false;
        m_nuShadingCorrection->_readControl(enabled);
        QVariant selected;
        // With -1 no map is checked in the menu, as opposed to 0, which is a real map.
        const int map = m_nuShadingCorrection->_selectMap(selected) ? selected.toInt() : -1;
        emit updateShadingStatus(enabled, map, m_nuShadingCorrection->_isTLParamsLocked());
    } else if (m_shadingAvailable) {
        if (!m_shadingCorrection) {
            m_shadingCorrection = new ZebShadingCorrection(m_camera->deviceFeatureManager(),
                                                           m_camera->remoteDeviceFeatureManager(), m_windowTitle,
                                                           m_swapRegisterBytes, this);
            connect(m_shadingCorrection, &QObject::destroyed, this, &ZebCameraWindow::_onAssistantWidgetDestroyed);
            connect(m_shadingCorrection, &ZebShadingCorrection::actionViewerUpdateProcessBar, this,
                    &ZebCameraWindow::onProgressBarValueChanged);
        }
        bool enabled = false;
        m_shadingCorrection->_readControl(enabled);
        // An unreadable selection checks no map.
        QVariant selected;
        const int map = m_shadingCorrection->_selectMap(selected) ? selected.toInt() : -1;
        emit updateShadingStatus(enabled, map, m_shadingCorrection->_isTLParamsLocked());
    }
    // The shading tools report their state once they exist; the upload
    // progress dialog is made once per camera window.
    if ((m_shadingAvailable || m_nuShadingAvailable) && !m_uploadProgress) {
        m_uploadProgress = new QProgressDialog(m_imageView);
        m_uploadProgress->setWindowFlags(m_uploadProgress->windowFlags() & ~Qt::WindowContextHelpButtonHint);
        m_uploadProgress->setWindowModality(Qt::WindowModal);
        m_uploadProgress->setWindowTitle(QStringLiteral("Uploading Map..."));
        m_uploadProgress->setLabelText(QStringLiteral("Uploading....."));
        // No cancel button: the dialog just displays progress, and nothing here listens for a
        // cancel by the user.
        m_uploadProgress->setCancelButton(nullptr);
        m_uploadProgress->setRange(0, 100);
        m_uploadProgress->setMinimumDuration(0);
        // A new progress dialog starts its own timer and would pop up by itself. Cancelling it at
        // once keeps it hidden until onProgressBarValueChanged shows it.
        m_uploadProgress->cancel();
    }
}

ZebShadingCorrection* ZebCameraWindow::shadingCorrection() const
{
    return m_shadingCorrection.data();
}

ZebNUShadingCorrection* ZebCameraWindow::nuShadingCorrection() const
{
    return m_nuShadingCorrection.data();
}

void ZebCameraWindow::onShowShadingCorrection()
{
    onInitShadingCorection();
}

void ZebCameraWindow::onShowShadingCorrectionWidget()
{
    ZebWaitCursor cursor;
    if (m_nuShadingAvailable) {
        // The user may have closed the tool since the probe, which leaves the guarded pointer
        // null; it is then made again with fresh state.
        if (!m_nuShadingCorrection)
            onInitShadingCorection();
        if (!m_nuShadingCorrection)
            return;
        m_nuShadingCorrection->showNormal();
        m_nuShadingCorrection->activateWindow();
        return;
    }
    // A window closed by the user comes back fresh.
    if (!m_shadingCorrection)
        onInitShadingCorection();
    if (!m_shadingCorrection)
        return;
    m_shadingCorrection->showNormal();
    m_shadingCorrection->activateWindow();
}

// Loads a map from a file and sends it to the camera only if loading worked. The NU branch returns
// early, so the two tools are not both tried.
void ZebCameraWindow::onImportShadingMap()
{
    ZebWaitCursor cursor;
    if (m_nuShadingAvailable) {
        if (!m_nuShadingCorrection)
            return;
        // A cancelled dialog is no failure: the window shows nothing for it.
        if (m_nuShadingCorrection->LoadMap())
            m_nuShadingCorrection->upload_shading_map();
        else if (m_nuShadingCorrection->lastLoadFailed())
            QMessageBox::information(this, QStringLiteral("Load Map"), QStringLiteral("Load Map failed!"));
        return;
    }
    if (m_shadingCorrection && m_shadingCorrection->importMap())
        m_shadingCorrection->uploadMapToCamera();
}

// Shared by the three map slots. Unchecked signals are ignored, so changing from map 0 to map 2
// results in one write, for index 2. The probe enables at most one shading tool, so the order of
// the two tests does not matter.
void ZebCameraWindow::_selectShadingMap(bool checked, int index)
{
    if (!checked)
        return;
    if (m_shadingCorrection) {
        m_shadingCorrection->_currentMap(index);
        return;
    }
    if (m_nuShadingCorrection)
        m_nuShadingCorrection->_currentMap(index);
}

void ZebCameraWindow::onSelectMap0(bool checked)
{
    _selectShadingMap(checked, 0);
}

void ZebCameraWindow::onSelectMap1(bool checked)
{
    _selectShadingMap(checked, 1);
}

void ZebCameraWindow::onSelectMap2(bool checked)
{
    _selectShadingMap(checked, 2);
}

// Passes the switch to whichever shading tool exists; with neither, for example after the user
// closed it, nothing is written.
void ZebCameraWindow::onEnableShadingCorrection(bool on)
{
    ZebWaitCursor cursor;
    if (m_shadingCorrection) {
        m_shadingCorrection->_setControl(on);
        return;
    }
    if (m_nuShadingCorrection)
        m_nuShadingCorrection->_setControl(on);
}

void ZebCameraWindow::onShowEventViewerWidget()
{
    if (!m_camera)
        return;
    ZebWaitCursor cursor;
    if (!m_eventViewer) {
        m_eventViewer = new ZebEventViewer(m_camera->deviceHandle(), m_camera->streamHandle(), m_windowTitle, this);
        // A widget with a parent would be drawn inside this window; the extra flag makes it a
        // window of its own while the parent still owns it.
        m_eventViewer->setWindowFlags(m_eventViewer->windowFlags() | Qt::Window);
    }
    QVariant value;
    // Read again on each call, so it also applies to a viewer that is already open. An unreadable
    // text counts as not RDMA and leaves the stream events as they are.
    const bool rdma = readValue(m_camera->remoteDeviceFeatureManager(), "DeviceManufacturerInfo", value)
        && value.toString().contains(QLatin1String("RDMA"), Qt::CaseInsensitive);
    if (rdma)
        m_eventViewer->setDataStreamEventsSupported(false);
    m_eventViewer->showNormal();
    m_eventViewer->activateWindow();
}

// Once created, the histogram is fed by the image slot with the same converted image the view
// shows, so it stays empty until the next image arrives.
void ZebCameraWindow::onShowPixelHistogramWidget()
{
    ZebWaitCursor cursor;
    if (!m_pixelHistogram)
        m_pixelHistogram = new ZebPixelHistogramWidget(m_camera->deviceId(), this);
    m_pixelHistogram->showNormal();
    m_pixelHistogram->activateWindow();
}

void ZebCameraWindow::onShowSequencerWidget()
{
    const ZebWaitCursor cursor;
    if (!m_sequencerWidget) {
        m_sequencerWidget = new ZebSequencerWidget(m_camera->remoteDeviceFeatureManager(), m_windowTitle, this);
        // Moving or resizing this window hides an open balloon tip, as for the dock; see
        // eventFilter.
        m_sequencerWidget->installEventFilter(this);
    }
    m_sequencerWidget->showNormal();
    m_sequencerWidget->activateWindow();
}

void ZebCameraWindow::onShowIOConfigWidget()
{
    const ZebWaitCursor cursor;
    if (!m_ioConfigWidget) {
        m_ioConfigWidget = new ZebIOConfigWidget(m_camera->remoteDeviceFeatureManager(), m_windowTitle, this);
        // The tool can change camera features that the property tree displays, so its request runs
        // the same full refresh as the panel's own button.
        connect(m_ioConfigWidget, &ZebIOConfigWidget::requestInvalidate, this, &ZebCameraWindow::_onRefreshClicked);
    }
    m_ioConfigWidget->showNormal();
    m_ioConfigWidget->activateWindow();
}

void ZebCameraWindow::onShowLineStatusWidget()
{
    const ZebWaitCursor cursor;
    if (!m_lineStatusWidget)
        m_lineStatusWidget = new ZebLineStatusWidget(m_camera->remoteDeviceFeatureManager(), m_windowTitle, this);
    m_lineStatusWidget->showNormal();
    m_lineStatusWidget->activateWindow();
}

void ZebCameraWindow::onShowStrobeControllerWidget()
{
    const ZebWaitCursor cursor;
    if (!m_strobeWidget)
        m_strobeWidget = new ZebStrobeControllerWidget(m_camera->remoteDeviceFeatureManager(), m_windowTitle, this);
    m_strobeWidget->showNormal();
    m_strobeWidget->activateWindow();
}

void ZebCameraWindow::onShowLutWidget()
{
    const ZebWaitCursor cursor;
    if (!m_lutWidget) {
        m_lutWidget = new ZebLUTWidget(m_camera->remoteDeviceFeatureManager(), m_windowTitle, this);
        // This connection is what makes the property tree read the camera again when the editor
        // closes. The destructor removes it first, so the refresh happens only while the window
        // lives on.
        connect(m_lutWidget, &QObject::destroyed, this, &ZebCameraWindow::_onAssistantWidgetDestroyed);
    }
    m_lutWidget->showNormal();
    m_lutWidget->activateWindow();
}

// Needs both the camera, which is null after a disconnect, and the file access found by the probe.
void ZebCameraWindow::onShowFileAccess()
{
    if (!m_camera || !m_fileAccessAvailable)
        return;
    const ZebWaitCursor cursor;
    if (!m_fileAccess) {
        m_fileAccess = new ZebFileAccess(m_camera->deviceFeatureManager(), m_camera->remoteDeviceFeatureManager(),
                                         m_camera->deviceId(), this);
        connect(m_fileAccess, &QObject::destroyed, this, &ZebCameraWindow::_onAssistantWidgetDestroyed);
    }
    m_fileAccess->showNormal();
    m_fileAccess->activateWindow();
}

// When destroyed is emitted the object is no more than a QObject, so the tool is recognised by its
// object name; a cast to its class would not work any more. Renaming the LUT window's object would
// silently end the refresh.
void ZebCameraWindow::_onAssistantWidgetDestroyed(QObject* widget)
{
    // The guarded pointers are already null; the LUT editor wrote the camera's table, so the tree re-reads.
    if (widget && widget->objectName() == QLatin1String("ZebLUTWidget"))
        m_propertyWidget->refreshCurrentTree();
}

// Returns at once if the tool exists, so the live-image signal is connected once per tool and one
// request does not deliver several images.
void ZebCameraWindow::_createColorCorrection()
{
    if (m_colorCorrection)
        return;
    m_colorCorrection = new ZebColorCorrection(m_camera->remoteDeviceFeatureManager(), m_windowTitle, this);
    connect(m_colorCorrection, &ZebColorCorrection::importLiveImg, this, &ZebCameraWindow::onUpdateCCMSourceImage);
}

void ZebCameraWindow::onShowColorCorrection()
{
    if (!m_camera)
        return;
    _createColorCorrection();
    // Tells the menu what the probe found, so the entry follows the camera although the tool is
    // created either way.
    emit enableColorCorrection(m_colorCorrectionAvailable);
}

void ZebCameraWindow::onShowColorCorrectionWidget()
{
    if (!m_camera)
        return;
    const ZebWaitCursor cursor;
    _createColorCorrection();
    m_colorCorrection->showNormal();
    m_colorCorrection->activateWindow();
}

// Hands over a copy of the converted image, not the display buffer itself, because later images
// are converted into that same memory. Without a current image or a successful copy the tool keeps
// what it has.
void ZebCameraWindow::onUpdateCCMSourceImage()
{
    ZebAcqBuffer* display = m_currentBuffer ? m_currentBuffer->displayBuffer() : nullptr;
    if (!m_colorCorrection || !display)
        return;
    ZK_BUFFER_INFO copy = display->copyImage();
    if (copy.data)
        m_colorCorrection->setLiveImage(&copy);
}

// ---- Images and status bar ----------------------------------------------

void ZebCameraWindow::_onNewImageRecieved(ZebAcqBufferPtr buffer)
{
    // A null buffer clears the view: the zeroed description has no data and no size. The current
    // buffer and the labels keep their last state.
    if (!buffer) {
        ZK_BUFFER_INFO empty;
        std::memset(&empty, 0, sizeof empty);
        m_imageView->setImage(empty);
        return;
    }
    // Kept after this slot returns, for the pixel readout, the colour correction and saving once
    // the stream has stopped.
    m_currentBuffer = buffer;
    if (m_imagesMissing) {
        m_imagesMissing = false;
        m_messageLabel.clear();
    }
    const ZK_BUFFER_INFO info = buffer->getInfo();
    // Done once after each start. Saving is enabled here and not at the start, because before the
    // first image there is nothing to save.
    if (m_firstImage) {
        if (qint64(info.width) != m_lastImageWidth || qint64(info.height) != m_lastImageHeight)
            m_imageView->setImageSize(int(info.width), int(info.height));
        m_propertyWidget->setSaveEnabled(true);
        m_firstImage = false;
        m_lastImageWidth = qint64(info.width);
        m_lastImageHeight = qint64(info.height);
    }
    // Pixels come from the converted display buffer, while the ID and time stamp below come from
    // the stream buffer itself.
    if (ZebAcqBuffer* display = buffer->displayBuffer()) {
        const ZK_BUFFER_INFO shown = display->getInfo();
        m_imageView->setImage(shown);
        // The histogram copies what it counts before this returns.
        if (m_pixelHistogram)
            m_pixelHistogram->onNewImage(shown, m_pixelBitDepth);
    }
    m_imageIdLabel.setText(QStringLiteral("Image ID: ") + QString::number(info.frameId));
    m_timestampLabel.setText(QStringLiteral("Timestamp: ") + QString::number(info.timestamp));
    // The image changes under a cursor that stands still, and no move event would come, so the
    // value is read again at the last known position.
    if (m_imageView->rect().contains(m_imageView->mapFromGlobal(QCursor::pos())))
        _updatePixelValue();
}

void ZebCameraWindow::_onUpdateFrameRate(QString fps)
{
    m_cameraFpsLabel.setText(QStringLiteral("Camera FPS: ") + fps);
}

void ZebCameraWindow::_onUpdateDataRate(QString rate)
{
    m_dataRateLabel.setText(QStringLiteral("Data Rate(MB/s): ") + rate);
}

void ZebCameraWindow::_onUpdateImageLost(QString lost)
{
    m_imageLostLabel.setText(QStringLiteral("Image Lost: ") + lost);
}

// A coordinate of -1 stands for a cursor outside the image. The position is stored even then,
// because later images read the pixel value at the stored place.
void ZebCameraWindow::_onUpdateStatusPos(QPoint pos)
{
    m_lastCursorPos = pos;
    if (pos.x() == -1 || pos.y() == -1) {
        m_xLabel.clear();
        m_yLabel.clear();
        m_pixelValueLabel.clear();
        return;
    }
    m_xLabel.setText(QStringLiteral("X: ") + QString::number(pos.x()));
    m_yLabel.setText(QStringLiteral("Y: ") + QString::number(pos.y()));
    _updatePixelValue();
}

void ZebCameraWindow::_updatePixelValue()
{
    if (!m_currentBuffer)
        return;
    ZebAcqBuffer* display = m_currentBuffer->displayBuffer();
    if (!display)
        return;
    const QString value = ZebPixelReadout::text(display->getInfo(), m_lastCursorPos.x(), m_lastCursorPos.y());
    // A null text leaves the label unchanged, whereas an empty one that is not null would clear
    // it.
    if (!value.isNull())
        m_pixelValueLabel.setText(value);
}

void ZebCameraWindow::_onUpdateZoomPercentage(double zoom)
{
    m_zoomLabel.setText(QStringLiteral("Zoom: ") + QString::number(zoom, 'f', 2) + QLatin1Char('%'));
}

// ---- Acquisition --------------------------------------------------------

void ZebCameraWindow::_connectStream()
{
    connect(m_dataStream, &ZebCameraDataStream::imageReady, this, &ZebCameraWindow::_onNewImageRecieved);
    connect(m_dataStream, &ZebCameraDataStream::dataRateReady, this, &ZebCameraWindow::_onUpdateDataRate);
    connect(m_dataStream, &ZebCameraDataStream::frameRateReady, this, &ZebCameraWindow::_onUpdateFrameRate);
    connect(m_dataStream, &ZebCameraDataStream::imageLost, this, &ZebCameraWindow::_onUpdateImageLost);
    connect(m_dataStream, &ZebCameraDataStream::acquisitionError, this, &ZebCameraWindow::_onImagesMissing);
}

// Has to list the same pairs as _connectStream. A pair forgotten here would be connected again at
// the next start, and its slot would then run twice for each signal.
void ZebCameraWindow::_disconnectStream()
{
    disconnect(m_dataStream, &ZebCameraDataStream::imageReady, this, &ZebCameraWindow::_onNewImageRecieved);
    disconnect(m_dataStream, &ZebCameraDataStream::dataRateReady, this, &ZebCameraWindow::_onUpdateDataRate);
    disconnect(m_dataStream, &ZebCameraDataStream::frameRateReady, this, &ZebCameraWindow::_onUpdateFrameRate);
    disconnect(m_dataStream, &ZebCameraDataStream::imageLost, this, &ZebCameraWindow::_onUpdateImageLost);
    disconnect(m_dataStream, &ZebCameraDataStream::acquisitionError, this, &ZebCameraWindow::_onImagesMissing);
}

// Brings a stopped stream into operation for both start and snap. It returns false if the stream
// already runs or does not start, and both callers test isRunning first, so for them false means a
// failed start.
bool ZebCameraWindow::_prepareStart()
{
    if (m_dataStream->isRunning())
        return false;
    m_propertyWidget->setSaveEnabled(false);
    m_imageView->setImageSize(int(m_dataStream->width()), int(m_dataStream->height()));
    m_imageLostLabel.setText(QStringLiteral("Image Lost: "));
    // The last image of the previous run is let go before the stream starts again.
    m_currentBuffer = nullptr;

    // Connected before the start so that the first image and early errors are not missed; a failed
    // start takes the connections back, or the next try would double them.
    _connectStream();
    if (!m_dataStream->Start(-1)) {
        _disconnectStream();
        return false;
    }

    ZebFeatureData pixelSize;
    ZebFeatureManager* remote = m_camera->remoteDeviceFeatureManager();
    if (remote && remote->GetData(QStringLiteral("PixelSize"), pixelSize)) {
        // The feature's value is an index into its entries: index 2 in "Bpp8", "Bpp10", "Bpp12"
        // gives 12 bits for the histogram. An index outside the list or an unknown name keeps the
        // depth from before.
        const int index = pixelSize.value.toInt();
        if (pixelSize.value.isValid() && index >= 0 && index < pixelSize.entries.size()) {
            const QString entry = pixelSize.entries.at(index);
            static const struct { const char* name; qint64 bits; } depths[] = {
                {"Bpp8", 8}, {"Bpp10", 10}, {"Bpp12", 12}, {"Bpp16", 16}};
            for (const auto& depth : depths) {
                if (entry.compare(QLatin1String(depth.name), Qt::CaseInsensitive) == 0)
                    m_pixelBitDepth = depth.bits;
            }
        }
    }
    m_firstImage = true;
    m_propertyWidget->refreshCurrentTree();
    return true;
}

// If the stream already runs, as after a snap, preparation is skipped and just the start command
// is sent.
void ZebCameraWindow::_onStartCapture()
{
    if (!m_dataStream)
        return;
    ModalScope modal(this);
    ZebWaitCursor cursor;
    if (!m_dataStream->isRunning() && !_prepareStart()) {
        // The box waits for the user, so the busy cursor is taken off before it opens.
        cursor.restore();
        QMessageBox::critical(this, QString(), QStringLiteral("StartAcquisition failed!"));
        return;
    }
    if (m_dataStream->startCommand()) {
        m_propertyWidget->setAcquisitionState(ZebPropertyWidget::Running);
    } else {
        cursor.restore();
        QMessageBox::critical(this, QString(), QStringLiteral("StartAcquisition failed!"));
    }
}

void ZebCameraWindow::_onSnap()
{
    if (!m_dataStream)
        return;
    // Tells after the nested wait whether this object still exists; no member may be touched
    // before that test.
    QPointer<ZebCameraWindow> self(this);
    ZebWaitCursor cursor;
    if (!m_dataStream->isRunning() && !_prepareStart()) {
        cursor.restore();
        ModalScope modal(this);
        QMessageBox::critical(this, QString(), QStringLiteral("StartAcquisition failed!"));
        return;
    }
    // The wait runs events: the window may be gone when it returns.
    const bool arrived = m_dataStream->Snap();
    if (!self)
        return;
    // After a snap the stream is still running, so the panel shows paused and not stopped. If no
    // image arrived the panel stays as it was.
    if (arrived)
        m_propertyWidget->setAcquisitionState(ZebPropertyWidget::Paused);
}

// Does nothing when the stream is not running, so the destructor may call it again after
// _releaseCamera. The signals are disconnected before Stop, so what the stream emits while it
// shuts down no longer reaches the window.
void ZebCameraWindow::_onStopCapture()
{
    if (!m_dataStream || !m_dataStream->isRunning())
        return;
    ZebWaitCursor cursor;
    if (m_dataStream->isSnapping())
        m_dataStream->abortSnap();
    _disconnectStream();
    m_dataStream->Stop();
    m_propertyWidget->setAcquisitionState(ZebPropertyWidget::Stopped);
    m_propertyWidget->refreshCurrentTree();
}

// The producer's failed waits (a time-out every second without an image, or
// a wait that fails at once): the status bar says so until the next image.
void ZebCameraWindow::_onImagesMissing(int error)
{
    // The code -1012 is left out because the producer ends its loop on it and does not wait again.
    // A late report after the stop is dropped too, or the message would remain with no image
    // coming to clear it.
    if (error == -1012 || !m_dataStream || !m_dataStream->isRunning())
        return;
    // Remembered so that the next image clears the label once, and does not wipe other messages
    // with each frame.
    m_imagesMissing = true;
    m_messageLabel.setText(error == -1011 ? QStringLiteral("No images arrive (time-out)")
                                          : QStringLiteral("No images arrive (error %1)").arg(error));
}

// The stream is stopped before the box opens; otherwise images and further errors would go on
// arriving in the box's event loop.
void ZebCameraWindow::_onAcquisitionError(int error)
{
    _onStopCapture();
    ModalScope modal(this);
    QMessageBox::critical(this, QString(),
                          QStringLiteral("<p align='center'>Acquisition Error!<br>")
                              + QStringLiteral("%1<br></p>").arg(error));
}

// ---- TCP requests --------------------------------------------------------

void ZebCameraWindow::onGetFeatureValue(QTcpSocket* socket, QString featurename)
{
    // Tested up front, because a closed or missing socket suppresses just the reply; the feature
    // is still read from the camera.
    const bool open = socket && socket->isOpen();
    if (!m_camera) {
        if (open)
            socket->write(ZebTcpRequest::getReply(featurename, QStringLiteral("0"), ZebTcpRequest::NoCamera));
        return;
    }
    QVariant value;
    ZebFeatureManager* features = m_camera->remoteDeviceFeatureManager();
    const bool ok = features && features->GetValueExt(featurename, value);
    // A failed read answers with the value "0" and a failure status, so a client has to look at
    // the status to tell it from a real zero.
    const QByteArray reply = ok ? ZebTcpRequest::getReply(featurename, value.toString(), ZebTcpRequest::Done)
                                : ZebTcpRequest::getReply(featurename, QStringLiteral("0"), ZebTcpRequest::Failed);
    if (open) {
        qDebug().noquote() << QStringLiteral("--------socket write---------") + featurename;
        socket->write(reply);
    }
}

void ZebCameraWindow::onSetFeatureValue(QTcpSocket* socket, QString featurename, QVariant value)
{
    const bool open = socket && socket->isOpen();
    // The reply echoes the requested value as text, not one read back from the camera. The name
    // hides the helper function text within this method.
    const QString text = value.toString();
    if (!m_camera) {
        if (open)
            socket->write(ZebTcpRequest::setReply(featurename, text, ZebTcpRequest::NoCamera));
        return;
    }
    ZebFeatureManager* features = m_camera->remoteDeviceFeatureManager();
    // The write goes ahead even if the socket is closed; the socket only decides whether the
    // outcome is reported.
    const bool ok = features && features->SetValueExt(featurename, value, true);
    if (open)
        socket->write(ZebTcpRequest::setReply(featurename, text, ok ? ZebTcpRequest::Done : ZebTcpRequest::Failed));
}

// ---- Saving -------------------------------------------------------------

void ZebCameraWindow::_onSaveImage()
{
    if (!m_imageWriter)
        return;
    m_messageLabel.clear();

    // The buffer in use stays out of the SDK queue while it is copied; a
    // buffer already handed back may be refilled at any time.
    ZK_BUFFER_INFO copy;
    std::memset(&copy, 0, sizeof copy);
    bool copied = m_dataStream->engine()->bufferManager()->copyInUseImage(copy);
    // Used when no buffer is in use. The last image's memory is read only while the stream is
    // stopped, when it is not being refilled.
    if (!copied && m_currentBuffer && !m_dataStream->isRunning())
        copied = ZebUtil::copyImageBuffer(copy, m_currentBuffer->getInfo());
    if (copied) {
        // The writer makes its own copy, so this one is freed right away. It is taken before the
        // file dialog opens, so the image saved is the one shown at the click and not one that
        // arrives during the dialog.
        m_imageWriter->addImage(copy, false);
        delete[] static_cast<unsigned char*>(copy.data);
    }

    ZebSettings& settings = ZebSettings::instance();
    const QString lastFolder = directory("SaveImageDir");
    ModalScope modal(this);
    const QString path = ZebFileDialog::getSaveFileName(this, QStringLiteral("Save image"), lastFolder,
                                                        QString::fromLatin1(kImageFilter));
    if (!modal.windowStays())
        return;
    if (path.isEmpty()) {
        // The image is already queued; if it stayed there, the next save would write this old one,
        // since the writer takes the oldest first.
        m_imageWriter->clearImages();
        return;
    }
    // Saving stays off until _onImageSaveCompleted reports the result. That report comes even when
    // no image could be copied, because the writer answers an empty queue with -1.
    m_propertyWidget->setSaveEnabled(false);
    m_imageWriter->setFileName(path);
    const QString folder = QFileInfo(path).absolutePath();
    if (folder != lastFolder)
        settings.setValue(QStringLiteral("Directory"), QStringLiteral("SaveImageDir"), folder);
}

void ZebCameraWindow::_onAutoSaveFailed(const QString& path, int error)
{
    if (!m_propertyWidget || m_closing)
        return;
    ModalScope modal(this);
    // The panel's auto-save state is reset before the box opens, so it is already right while the
    // box waits.
    m_propertyWidget->OnAutoSaveEnded();
    QString reason;
    switch (error) {
    case ZK_ERR_IO:
        reason = QStringLiteral("the file could not be created; is the folder there and writable?");
        break;
    case ZK_ERR_INVALID_PARAMETER:
        reason = QStringLiteral("the image format cannot be saved in this file type");
        break;
    default:
        reason = QStringLiteral("the SDK refused the image");
        break;
    }
    QMessageBox::critical(m_propertyWidget, QStringLiteral("Auto Save"),
                          QStringLiteral("Auto Save stopped after %1 failed writes.\n\n%2 could not be written:\n%3 (error %4)")
                              .arg(ZebAcqThreadAutoSave::kMaxFailuresInARow)
                              .arg(QDir::toNativeSeparators(path), reason)
                              .arg(error));
}

void ZebCameraWindow::_onImageSaveCompleted(int status, QString fileName)
{
    Q_UNUSED(fileName)
    if (m_closing)
        return;
    // The result can arrive while another dialog is open. The scope counts this box as well, so a
    // closing window waits for both.
    ModalScope modal(this);
    if (status == 0)
        QMessageBox::information(m_propertyWidget, QStringLiteral("Save Image"), QStringLiteral("Save Successful!"));
    else
        QMessageBox::critical(m_propertyWidget, QStringLiteral("Save Image"), QStringLiteral("Save Failed!"));
    // Tested after the box, because the window may have begun to close or be gone by then, and the
    // panel with it.
    if (modal.windowStays())
        m_propertyWidget->setSaveEnabled(true);
}

// Runs the action between clearing and setting the remote manager's flag. The flag goes back to 1
// whether the action worked or not, so later changes are signalled again.
bool ZebCameraWindow::_withRemoteFlagCleared(const std::function<bool()>& action)
{
    // No invalidation signals from the remote device while the SDK walks its features.
    ZebFeatureManager* remote = m_camera->remoteDeviceFeatureManager();
    if (remote)
        remote->setFlag(0);
    const bool done = action();
    if (remote)
        remote->setFlag(1);
    return done;
}

void ZebCameraWindow::_onSaveSettings()
{
    if (m_closing)
        return;
    ModalScope modal(this);
    const QString lastFolder = directory("SettingsFileDir");
    const ZK_DEVICE_INFO info = m_camera->deviceInfo();
    // The folder and a file name made from the device's own texts form the proposal; the name is
    // cleaned of characters such as slashes, which would point to another folder.
    const QString proposed = lastFolder + QLatin1Char('/')
        + settingsFileBaseName(text(info.model), text(info.tlType), text(info.version));
    const QString path = ZebFileDialog::getSaveFileName(this, QStringLiteral("Save Settings"), proposed,
                                                        QString::fromLatin1(kSettingsFilter));
    // If the camera was disconnected while the dialog was open, m_camera may be null by now, so
    // this test has to come before the camera is used.
    if (path.isEmpty() || !modal.windowStays())
        return;
    const bool saved = _withRemoteFlagCleared([&] { return m_camera->SaveSettings(path); });
    if (saved)
        QMessageBox::information(m_propertyWidget, QStringLiteral("Save Settings"), QStringLiteral("Save Successful!"));
    else
        QMessageBox::critical(m_propertyWidget, QStringLiteral("Save Settings"), QStringLiteral("Save Failed!"));
    if (!modal.windowStays())
        return;
    // The folder is remembered after a failed save too, since the user has chosen it either way.
    const QString folder = QFileInfo(path).absolutePath();
    if (folder != lastFolder)
        ZebSettings::instance().setValue(QStringLiteral("Directory"), QStringLiteral("SettingsFileDir"), folder);
}

void ZebCameraWindow::_onLoadSettings()
{
    if (m_closing)
        return;
    ModalScope modal(this);
    const QString path = ZebFileDialog::getOpenFileName(this, QStringLiteral("Load Settings"),
                                                        directory("SettingsFileDir"),
                                                        QString::fromLatin1(kSettingsFilter));
    if (path.isEmpty() || !modal.windowStays())
        return;
    const bool loaded = _withRemoteFlagCleared([&] { return m_camera->LoadSettings(path); });
    // The tree still shows the values from before, so it reads the camera again once the new
    // settings are in place.
    if (loaded)
        m_propertyWidget->refreshCurrentTree();
    QMessageBox::information(m_propertyWidget, QStringLiteral("Load Settings"),
                             loaded ? QStringLiteral("Load Successful!") : QStringLiteral("Load Failed!"));
}

// ---- Window -------------------------------------------------------------

void ZebCameraWindow::_onShowFeatureTree()
{
    // A hidden dock is shown where it was and a floating one is docked again; a dock already in
    // place is left alone. One that is both hidden and floating needs two calls.
    if (m_dockWidget->isHidden())
        m_dockWidget->show();
    else if (m_dockWidget->isFloating())
        m_dockWidget->setFloating(false);
}

void ZebCameraWindow::_onConnectionStatusChanged(int eventType, QVariant info)
{
    if (eventType != kConnectionEvent)
        return;
    ZK_EVENT_DEVICE_CONNECTION_DATA data;
    std::memset(&data, 0, sizeof data);
    if (info.canConvert<ZK_EVENT_DEVICE_CONNECTION_DATA>())
        data = info.value<ZK_EVENT_DEVICE_CONNECTION_DATA>();
    // States 0 and 3 go on to the disconnect handling; the others are ignored.
    if (data.state != 0 && data.state != 3)
        return;
    if (m_closing)
        return;
    // Set before anything else, so a second event stops at the test above and the dialogs' callers
    // see a closing window. The scope at the end reads it too, to decide on the deletion.
    m_closing = true;
    // Read now because _releaseCamera sets m_camera to null, and the title is needed for the box
    // afterwards.
    const QString title = m_camera->deviceId();
    // Closing the open boxes lets their nested event loops return, which in turn lets their scopes
    // count down.
    const auto boxes = findChildren<QMessageBox*>();
    for (QMessageBox* box : boxes)
        box->close();
    // The camera goes at once; the window when no dialog of it runs any more.
    // A waiting snap still uses the stream: the window goes after it.
    if (!m_dataStream || !m_dataStream->isSnapping())
        _releaseCamera();
    ModalScope modal(this);
    QMessageBox::critical(this, title, QStringLiteral("<p align='center'>Camera Disconnected!<br>"));
}

// Detaches the window from the camera while the window itself stays open. The stream stops first,
// because that step needs the pointers set to null further down.
void ZebCameraWindow::_releaseCamera()
{
    _onStopCapture();
    m_propertyWidget->releaseFeatureTrees();
    m_propertyWidget->setEnabled(false);
    m_imageView->setToolActionsEnabled(false);
    // The viewer was built with the camera's device and stream handles, so it is deleted and not
    // just told to stop.
    delete m_eventViewer.data();
    // The camera and its managers go at once; a transfer must not outlive them.
    if (m_fileAccess)
        m_fileAccess->releaseCamera();
    // Polling tools stop reading the camera.
    if (m_ioConfigWidget)
        m_ioConfigWidget->releaseCamera();
    if (m_lineStatusWidget)
        m_lineStatusWidget->releaseCamera();
    m_currentBuffer = nullptr;
    if (m_dataStream) {
        disconnect(m_propertyWidget, &ZebPropertyWidget::autoSaveEnable, m_dataStream,
                   &ZebCameraDataStream::onEnableAutoSave);
        disconnect(m_dataStream, &ZebCameraDataStream::imageSaved, m_propertyWidget,
                   &ZebPropertyWidget::OnImageSaveComplete);
    }
    // From here on the slots that test these pointers return early, and the destructor skips the
    // stream steps already done above.
    m_dataStream = nullptr;
    m_camera = nullptr;
    // Emitted last, when the window's stream is stopped and its camera pointer cleared, so a
    // receiver may dispose of the camera.
    emit cameraReleased();
}

void ZebCameraWindow::_onDeviceResetClicked()
{
    ModalScope modal(this);
    QMessageBox::information(this, QStringLiteral("Device Reset"),
                             QStringLiteral("<p align='center'>Camera will reboot<br>")
                                 + QStringLiteral("Please Wait Shortly and discover it again<br></p>"));
    // Set after the user has closed the box. The scope ends right after this line and, if it is
    // the outermost one, schedules the window's deletion.
    m_closing = true;
}

// Lifts the transport lock while the tree is read again and puts it back only if it was set
// before. Both ways out remove one override cursor, so they have to stay matched.
void ZebCameraWindow::_onRefreshClicked()
{
    if (!m_camera) {
        QApplication::restoreOverrideCursor();
        return;
    }
    ZebFeatureManager* remote = m_camera->remoteDeviceFeatureManager();
    QVariant locked;
    const bool wasLocked = readValue(remote, "TLParamsLocked", locked) && locked.toLongLong() == 1;
    if (remote)
        remote->SetValue(QStringLiteral("TLParamsLocked"), QVariant(qint64(0)));
    m_propertyWidget->refreshCurrentTree();
    // A true wasLocked implies that the remote manager exists, because readValue returns false for
    // a null one.
    if (wasLocked)
        remote->SetValue(QStringLiteral("TLParamsLocked"), QVariant(qint64(1)));
    QApplication::restoreOverrideCursor();
}

// Watches the dock and the sequencer window. A balloon tip does not move along with them, so it is
// hidden; the event itself is passed on to the base class.
bool ZebCameraWindow::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && ZebBalloonTip::isBalloonVisible())
        ZebBalloonTip::hideBalloon();
    return QMainWindow::eventFilter(watched, event);
}
