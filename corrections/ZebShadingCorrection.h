#pragma once

#include "ZebImageSeriesList.h"
#include "ZebShadingAccumulator.h"
#include "ZebShadingControl.h"
#include "ZebShadingMap.h"

#include <QPointer>
#include <QScopedPointer>
#include <QVariant>
#include <QWidget>

class QListWidgetItem;
class ZebFeatureManager;

namespace Ui {
class ZebShadingCorrection;
}

// The block shading tool of one camera: the mean of a series of flat-field
// BMP images, the block gain map generated from it, its text file and its
// upload into the camera's map memory, after which the correction is on.
// The camera window also calls the map, switch and selection operations
// for its menus while the window is hidden.
class ZebShadingCorrection : public QWidget
{
    Q_OBJECT

public:
    static constexpr quint64 kMapAddress = 0x10100000;
    static constexpr quint64 kAlignXRegister = 0x105FFFC4;
    static constexpr quint64 kAlignYRegister = 0x105FFFC8;
    static constexpr int kBlockBytes = 504;

    ZebShadingCorrection(ZebFeatureManager* deviceModule, ZebFeatureManager* remoteDevice,
                         const QString& cameraName, bool swapBytes, QWidget* parent);
    ~ZebShadingCorrection() override;

    // Asks for a map file and reads it; true when a map was read.
    bool importMap();
    // Asks for a file name and writes the map; true when the file was written.
    bool exportMap();
    // Packs the map and writes it block by block, then switches the
    // correction on; progress through actionViewerUpdateProcessBar.
    bool uploadMapToCamera();

    // The camera's switch, map selection and lock.
    bool _readControl(bool& enabled) { return m_control.readControl(enabled); }
    bool _selectMap(QVariant& value) { return m_control.selectMap(value); }
    bool _currentMap(const QVariant& value) { return m_control.currentMap(value); }
    bool _setControl(bool enable) { return m_control.setControl(enable); }
    bool _isTLParamsLocked() { return m_control.isTLParamsLocked(); }

    // Image series and map.
    void _addImages();
    bool _addImage(const QString& path);
    // False, with the image's share kept in the mean, when the file no
    // longer gives what it added.
    bool _removeImage(const QString& path, quint64 checksum);
    bool _generateMap();

    const ZebShadingMap& map() const { return m_map; }
    const ZebShadingAccumulator& accumulator() const { return m_accumulator; }
    QImage meanImage() const;
    QSize imageSize() const { return QSize(m_width, m_height); }
    int revision() const { return m_revision; }
    int alignX() const { return m_alignX; }
    int alignY() const { return m_alignY; }
    bool swapsBytes() const { return m_swapBytes; }
    QString lastFolder() const { return m_lastFolder; }

signals:
    void actionViewerUpdateProcessBar(bool finished, int percent);

private slots:
    void on_listImagePath_itemPressed(QListWidgetItem* item);
    void on_btnAddImage_clicked();
    void on_btnDeleteImage_clicked();
    void on_btnGenerateMap_clicked();
    void on_btnUploadMapToCam_clicked();
    void on_btnSaveMapToFile_clicked();

private:
    // The map becomes this one; upload and save wait for a new generation.
    void _allocateMap(const ZebShadingMap& map);
    void _readAlignment();
    bool _readRegister(quint64 address, quint32* value);
    void _clearMean();
    void _showUploadFailure(const QString& text);

    QScopedPointer<Ui::ZebShadingCorrection> m_ui;
    QScopedPointer<ZebImageSeriesList> m_images;
    QPointer<ZebFeatureManager> m_deviceModule;
    QPointer<ZebFeatureManager> m_remoteDevice;
    ZebShadingControl m_control;
    bool m_swapBytes = true;
    int m_revision = 0;
    int m_alignX = 0;
    int m_alignY = 0;
    int m_width = 0;
    int m_height = 0;
    ZebShadingAccumulator m_accumulator;
    ZebShadingMap m_map;
    QString m_lastFolder;
    quint64 m_lastChecksum = 0; // of the image _addImage took last
    bool m_exportFailed = false; // a chosen file could not be written
};
