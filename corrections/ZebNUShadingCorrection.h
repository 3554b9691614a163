#pragma once

#include "ZebImageSeriesList.h"
#include "ZebNUShadingInput.h"
#include "ZebShadingControl.h"
#include "zkapi.h"

#include <QPointer>
#include <QScopedPointer>
#include <QVariant>
#include <QWidget>

class QListWidgetItem;
class ZebFeatureManager;

namespace Ui {
class ZebNUShadingCorrection;
}

// The non-uniform shading tool of one camera: dark and bright BMP series give
// per-pixel offset and gain maps, kept in a map file and uploaded into the
// camera's map memory, after which the correction is on. The camera window
// also calls the map-file, upload and shading operations for its menus while
// the window is hidden.
class ZebNUShadingCorrection : public QWidget
{
    Q_OBJECT

public:
    enum Input { DarkInput, BrightInput };

    ZebNUShadingCorrection(ZebFeatureManager* deviceModule, ZebFeatureManager* remoteDevice,
                           const QString& cameraName, bool swapBytes, QWidget* parent);
    ~ZebNUShadingCorrection() override;

    // Map file and camera.
    bool LoadMap();
    // True when the last LoadMap failed on a chosen file (not cancelled).
    bool lastLoadFailed() const { return m_loadFailed; }
    bool exportMap();
    bool upload_shading_map();

    // Shading settings of the camera.
    bool _readControl(bool& enabled) { return m_control.readControl(enabled); }
    bool _selectMap(QVariant& value) { return m_control.selectMap(value); }
    bool _currentMap(const QVariant& value) { return m_control.currentMap(value); }
    bool _setControl(bool enable) { return m_control.setControl(enable); }
    bool _isTLParamsLocked() { return m_control.isTLParamsLocked(); }

    // Image series and maps.
    void _addImages(Input input);
    bool _addImage(const QString& path, Input input);
    void _removeSelectedImages(Input input);
    bool _makeMaps();

    const ZebNUShadingInput& darkInput() const { return m_dark; }
    const ZebNUShadingInput& brightInput() const { return m_bright; }
    QSize imageSize() const { return QSize(m_width, m_height); }
    bool swapsBytes() const { return m_swapBytes; }
    QString lastFolder() const { return m_lastFolder; }

signals:
    void actionViewerUpdateProcessBar(bool finished, int percent);

private slots:
    void on_listDarkImagePath_itemPressed(QListWidgetItem* item);
    void on_listBrightImagePath_itemPressed(QListWidgetItem* item);
    void on_btnAddBrightImage_clicked();
    void on_btnDeleteBrightImage_clicked();
    void on_btnAddDarkImage_clicked();
    void on_btnDeleteDarkImage_clicked();
    void on_btnGenerateMap_clicked();
    void on_btnUploadMapToCam_clicked();
    void on_btnSaveMapToFile_clicked();
    void on_Reset_clicked();
    void on_TargetOffsetEdit_editingFinished();
    void on_TargetGainEdit_editingFinished();

private:
    ZebNUShadingInput& _input(Input input) { return input == DarkInput ? m_dark : m_bright; }
    ZebImageSeriesList& _list(Input input) const;
    // False when the file no longer gives what it added to the mean.
    bool _removeImage(const QString& path, Input input, quint64 checksum);
    void _rememberFolder(const QString& filePath);
    bool _writeBlock(ZK_HANDLE buffer, const char* data, qint64 length, qint64 offset);
    static bool _targetGain(const QString& text, float* gain);
    static bool _targetOffset(const QString& text, quint16* offset);

    QScopedPointer<Ui::ZebNUShadingCorrection> m_ui;
    QScopedPointer<ZebImageSeriesList> m_darkImages;
    QScopedPointer<ZebImageSeriesList> m_brightImages;
    QPointer<ZebFeatureManager> m_deviceModule;
    QPointer<ZebFeatureManager> m_remoteDevice;
    ZebShadingControl m_control;
    bool m_swapBytes = true;
    ZebNUShadingInput m_dark;
    ZebNUShadingInput m_bright;
    int m_width = 0;
    int m_height = 0;
    QString m_lastFolder;
    quint64 m_lastChecksum = 0; // of the image _addImage took last
    bool m_loadFailed = false;
};
