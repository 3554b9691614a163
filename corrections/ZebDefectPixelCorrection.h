#pragma once

#include "ZebDefectMatchTemplate.h"
#include "ZebDefectPixelMap.h"

#include <QPointer>
#include <QScopedPointer>
#include <QVariant>
#include <QWidget>

class QSettings;
class ZebFeatureManager;

namespace Ui {
class ZebDefectPixelCorrection;
}

// The defect-pixel correction tool of one camera: it holds a defect-pixel
// map, reads and writes it as a text file, codes it for revision-4 cameras
// and moves it to and from the camera, through features or, when asked,
// registers. The camera window also calls the map and camera operations
// for its Assistants menu while the window is hidden.
class ZebDefectPixelCorrection : public QWidget
{
    Q_OBJECT

public:
    ZebDefectPixelCorrection(ZebFeatureManager* deviceModule, ZebFeatureManager* remoteDevice,
                             const QString& cameraName, bool useRegisters, QWidget* parent);
    ~ZebDefectPixelCorrection() override;

    // Camera settings: features, or registers when built with useRegisters.
    void setSwapRegisterBytes(bool on) { m_swapBytes = on; }
    bool _getMapSelect(QVariant& value);
    bool _getMapSize(QVariant& value);
    bool _getMapMaxSize(QVariant& value);
    bool _setMapSelect(const QVariant& value);
    // on is left as the caller set it when the camera cannot be read.
    void _getCorrectionEnable(bool& on);
    bool _setCorrectionEnable(bool on);
    bool _isTLParamsLocked();

    // The map and the camera.
    bool _downloadMap();
    bool _uploadMapToCamera();
    // The map and its text file.
    bool _importMap();
    bool _exportMap();

    bool _addMapEntry(int x, int y, int value) { return m_map.add(x, y, value); }
    void _resetMap();
    void _loadPatterns(QSettings* settings);
    void _computePatternCodes();
    int _matchPattern(const ZebDefectMatchTemplate::Neighbourhood& cells) const
    {
        return ZebDefectPixelMap::match(m_templates, cells);
    }

    const ZebDefectPixelMap& map() const { return m_map; }
    const QList<ZebDefectMatchTemplate>& templates() const { return m_templates; }
    int revision() const { return m_revision; }
    bool usesRegisters() const { return m_useRegisters; }
    bool swapsRegisterBytes() const { return m_swapBytes; }
    bool isColour() const { return m_colour; }
    QString lastFolder() const { return m_lastFolder; }

signals:
    void actionViewerUpdateProcessBar(bool finished, int percent);

private slots:
    void on_btnUploadMapToCam_clicked();
    void on_btnSaveMapToFile_clicked();

private:
    bool _readRegister(quint64 address, quint32* value);
    bool _writeRegister(quint64 address, quint32 value);
    // A setting by feature, or by its register as an unsigned 32-bit number.
    bool _readSetting(const char* feature, quint64 address, QVariant& value);
    // The camera's capacity, false when it cannot be read.
    bool _readCapacity(quint32* capacity);
    QByteArray _wordBytes(quint32 word) const;
    quint32 _wordAt(const uchar* bytes) const;
    QSize _sensorFrame();
    void _rememberFolder(const QString& filePath);
    // The map becomes this one; upload and save wait for a new generation.
    void _replaceMap(const ZebDefectPixelMap& map);

    QScopedPointer<Ui::ZebDefectPixelCorrection> m_ui;
    QPointer<ZebFeatureManager> m_deviceModule;
    QPointer<ZebFeatureManager> m_remoteDevice;
    bool m_useRegisters = false;
    bool m_swapBytes = true;
    bool m_colour = false;
    int m_revision = 3;
    ZebDefectPixelMap m_map;
    QList<ZebDefectMatchTemplate> m_templates;
    QString m_lastFolder;
};
