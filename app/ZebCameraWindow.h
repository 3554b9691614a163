#pragma once

#include "ZebAcqBuffer.h"
#include "zkapi.h"

#include <QLabel>
#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

class QDockWidget;
class QProgressDialog;
class ZebDefectPixelCorrection;
class ZebNUShadingCorrection;
class ZebShadingCorrection;
class QTcpSocket;
class ZebCamera;
class ZebCameraDataStream;
class ZebEventManager;
class ZebEventViewer;
class ZebSequencerWidget;
class ZebIOConfigWidget;
class ZebColorCorrection;
class ZebFileAccess;
class ZebLineStatusWidget;
class ZebStrobeControllerWidget;
class ZebLUTWidget;
class ZebImageViewWidget;
class ZebPixelHistogramWidget;
class ZebPropertyWidget;
class ZebThreadImageWriter;

// The window of one opened camera: the live image view, the property panel
// in a dock and a status bar with the image and rate read-outs. Drives the
// camera's data stream, saves single images and camera settings and goes
// away when its camera disconnects. A camera opened without stream access
// gives a read-only window.
class ZebCameraWindow : public QMainWindow
{
    Q_OBJECT

public:
    ZebCameraWindow(ZebCamera* camera, int accessMode, QWidget* parent = nullptr);
    ~ZebCameraWindow() override;

    ZebPropertyWidget* propertyWidget() const { return m_propertyWidget; }
    ZebImageViewWidget* imageView() const { return m_imageView; }
    QDockWidget* dockWidget() const { return m_dockWidget; }
    ZebCamera* camera() const { return m_camera; }
    ZebCameraDataStream* dataStream() const { return m_dataStream; }
    ZebThreadImageWriter* imageWriter() const { return m_imageWriter; }
    bool isReadOnly() const { return m_readOnly; }
    qint64 pixelBitDepth() const { return m_pixelBitDepth; }
    QString statusText(const QString& labelName) const;

    // Capabilities of the camera.
    bool isDefectPixelAvailable() const { return m_defectPixelAvailable; }
    bool isFileAccessAvailable() const { return m_fileAccessAvailable; }
    bool isColorCorrectionAvailable() const;
    bool isNUShadingAvailable() const;
    bool isShadingMapSelectAvailable() const;
    bool swapsRegisterBytes() const { return m_swapRegisterBytes; }
    bool isLegacyDefectPixel() const { return m_legacyDefectPixel; }
    ZebDefectPixelCorrection* defectPixelCorrection() const;
    ZebShadingCorrection* shadingCorrection() const;
    ZebNUShadingCorrection* nuShadingCorrection() const;
    QProgressDialog* uploadProgressDialog() const { return m_uploadProgress; }

    // Title parts: model, " - " serial, " - " manufacturer information; empty without a model.
    static QString makeWindowTitle(const QString& model, const QString& serial,
                                   const QString& manufacturerInfo);
    // Model "_" transport-layer type "_" version, every character other than
    // letters, digits, '-', '_', '.' and blanks replaced by '_'.
    static QString settingsFileBaseName(const QString& model, const QString& tlType,
                                        const QString& version);

    // True once the camera is gone (disconnected); the window closes as soon
    // as no modal dialog of it runs any more.
    bool isClosing() const { return m_closing; }

signals:
    void discoverButtonClicked();
    // The window no longer uses its camera (it disconnected while a dialog
    // of the window was open): the owner closes the camera now, the window
    // goes when the dialog returns.
    void cameraReleased();
    void updateDefectPixelStatus(bool enablecorrection, bool isCustomMap, bool isParamlocked);
    void updateShadingStatus(bool enablecorrection, int mapindex, bool isParamlock);
    void enableColorCorrection(bool enable);
    void enableFileAccess(bool enable);
    void tcpSetFeatureValue(QTcpSocket* socket, QString featurename, QVariant value);
    void tcpGetFeatureValue(QTcpSocket* socket, QString featurename);

public slots:
    // TCP requests routed here by the main window: the reply goes to the
    // socket before the slot returns.
    void onSetFeatureValue(QTcpSocket* socket, QString featurename, QVariant value);
    void onGetFeatureValue(QTcpSocket* socket, QString featurename);
    void onShowEventViewerWidget();
    void onShowPixelHistogramWidget();
    void onShowSequencerWidget();
    void onShowIOConfigWidget();
    void onShowLineStatusWidget();
    void onShowStrobeControllerWidget();
    void onShowLutWidget();
    // Only for a camera that offers file access.
    void onShowFileAccess();
    // Colour correction: created hidden for the view's menu, shown from the
    // Assistants; the live image goes to it on its request.
    void onShowColorCorrection();
    void onShowColorCorrectionWidget();
    void onUpdateCCMSourceImage();
    void onInitDefectPixelCorection();
    void onInitShadingCorection();
    // Defect-pixel correction: the tool window and the menu's map operations.
    void onShowDefectPixelCorrection();
    void onShowDefectPixelCorrectionWidget();
    void onImportMap();
    void onExportMap();
    void onSelectCustomMap(bool checked);
    void onSelectFactoryMap(bool checked);
    void onEnableCorrection(bool on);
    void onProgressBarValueChanged(bool done, int value);
    // Shading correction: the tool window and the menu's map operations.
    void onShowShadingCorrection();
    void onShowShadingCorrectionWidget();
    void onImportShadingMap();
    void onSelectMap0(bool checked);
    void onSelectMap1(bool checked);
    void onSelectMap2(bool checked);
    void onEnableShadingCorrection(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void _onNewImageRecieved(ZebAcqBufferPtr buffer);
    void _onUpdateFrameRate(QString fps);
    void _onUpdateDataRate(QString rate);
    void _onUpdateImageLost(QString lost);
    void _onUpdateStatusPos(QPoint pos);
    void _onUpdateZoomPercentage(double zoom);
    void _onStartCapture();
    void _onStopCapture();
    void _onSnap();
    void _onSaveImage();
    void _onImageSaveCompleted(int status, QString fileName);
    void _onAutoSaveFailed(const QString& path, int error);
    void _onSaveSettings();
    void _onLoadSettings();
    void _onShowFeatureTree();
    void _onConnectionStatusChanged(int eventType, QVariant info);
    void _onDeviceResetClicked();
    void _onRefreshClicked();
    void _onAcquisitionError(int error);
    void _onImagesMissing(int error);
    void _onAssistantWidgetDestroyed(QObject* widget);

private:
    class ModalScope;
    friend class ModalScope;

    void _buildForm();
    void _releaseCamera();
    void _buildStatusBar();
    void _probeCapabilities();
    bool _prepareStart();
    void _connectStream();
    void _disconnectStream();
    void _updatePixelValue();
    bool _withRemoteFlagCleared(const std::function<bool()>& action);
    QLabel* _addLabel(QLabel& label, const QString& name, const QString& text, int width);
    // Stores the camera's settings in its active user set (user set 1 for the default set).
    void _storeUserSet();
    void _selectShadingMap(bool checked, int index);

    QProgressDialog* m_uploadProgress = nullptr;
    ZebImageViewWidget* m_imageView = nullptr;
    QDockWidget* m_dockWidget = nullptr;
    ZebPropertyWidget* m_propertyWidget = nullptr;
    ZebCamera* m_camera;
    QLabel m_imageIdLabel;
    QLabel m_imageLostLabel;
    QLabel m_timestampLabel;
    QLabel m_xLabel;
    QLabel m_yLabel;
    QLabel m_pixelValueLabel;
    QLabel m_cameraFpsLabel;
    QLabel m_zoomLabel;
    QLabel m_dataRateLabel;
    QPoint m_lastCursorPos;
    QLabel m_messageLabel;
    ZebCameraDataStream* m_dataStream = nullptr;
    ZebAcqBuffer* m_currentBuffer = nullptr;
    QString m_windowTitle;
    QPointer<ZebEventViewer> m_eventViewer;
    QPointer<ZebPixelHistogramWidget> m_pixelHistogram;
    QPointer<ZebSequencerWidget> m_sequencerWidget;
    QPointer<ZebIOConfigWidget> m_ioConfigWidget;
    QPointer<ZebLineStatusWidget> m_lineStatusWidget;
    QPointer<ZebStrobeControllerWidget> m_strobeWidget;
    QPointer<ZebLUTWidget> m_lutWidget;
    QPointer<ZebDefectPixelCorrection> m_defectPixelCorrection;
    QPointer<ZebShadingCorrection> m_shadingCorrection;
    QPointer<ZebNUShadingCorrection> m_nuShadingCorrection;
    QPointer<ZebColorCorrection> m_colorCorrection;
    QPointer<ZebFileAccess> m_fileAccess;
    void _createColorCorrection();
    ZebThreadImageWriter* m_imageWriter = nullptr;
    ZebEventManager* m_connectionEvents = nullptr;
    bool m_readOnly = false;
    int m_modalDepth = 0;
    bool m_closing = false;
    bool m_firstImage = true;
    bool m_imagesMissing = false; // the message label tells that no images arrive
    qint64 m_pixelBitDepth = 0;
    qint64 m_lastImageWidth = -1;
    qint64 m_lastImageHeight = -1;
    bool m_swapRegisterBytes = false;
    bool m_legacyDefectPixel = false;
    bool m_defectPixelAvailable = false;
    bool m_shadingAvailable = false;
    bool m_nuShadingAvailable = false;
    bool m_colorCorrectionAvailable = false;
    bool m_fileAccessAvailable = false;
};
