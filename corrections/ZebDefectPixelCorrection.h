#pragma once

#include "ZebDefectMatchTemplate.h"
#include "ZebDefectPixelDetector.h"
#include "ZebDefectPixelMap.h"
#include "ZebImageSeriesList.h"

#include <QPointer>
#include <QScopedPointer>
#include <QVariant>
#include <QWidget>

class QLineEdit;
class QListWidgetItem;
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

    // Image series (list 1 dark, 2 bright) and map generation.
    enum ImageList { DarkList = 1, BrightList = 2 };
    void _addImages(int list);
    bool _addImage(const QString& path, int list);
    void _deleteSelectedImages(int list);
    // False when the file no longer gives what it added to the mean.
    bool _removeImage(const QString& path, int list, quint64 checksum);
    bool _generateMapDarkBright();
    bool _generateMapDarkOnly();

    const ZebDefectPixelDetector& darkDetector() const { return m_dark; }
    const ZebDefectPixelDetector& brightDetector() const { return m_bright; }
    QSize imageSize() const { return QSize(m_width, m_height); }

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
    void on_listDarkImagePath_itemPressed(QListWidgetItem* item);
    void on_listBrightImagePath_itemPressed(QListWidgetItem* item);
    void on_btnAddBrightImage_clicked();
    void on_btnDeleteBrightImage_clicked();
    void on_btnAddDarkImage_clicked();
    void on_btnDeleteDarkImage_clicked();
    void on_btnGenerateMap_clicked();
    void on_btnUploadMapToCam_clicked();
    void on_btnSaveMapToFile_clicked();
    void on_txtRelativeThreshold_editingFinished();
    void on_txtAbsoluteThreshold_editingFinished();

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
    ZebImageSeriesList& _list(int list) const;
    ZebDefectPixelDetector& _detector(int list) { return list == DarkList ? m_dark : m_bright; }
    void _afterDelete(int list);
    // Flagged pixels into the map in row order; the pixels a full map left out.
    int _collectMap(bool dark, bool bright);
    // Threshold edit: a number in 0 ... maximum is taken, else the current value is put back.
    static bool _takeThreshold(QLineEdit* edit, int maximum, int* value);

    QScopedPointer<Ui::ZebDefectPixelCorrection> m_ui;
    QScopedPointer<ZebImageSeriesList> m_darkImages;
    QScopedPointer<ZebImageSeriesList> m_brightImages;
    QPointer<ZebFeatureManager> m_deviceModule;
    QPointer<ZebFeatureManager> m_remoteDevice;
    bool m_useRegisters = false;
    bool m_swapBytes = true;
    bool m_colour = false;
    int m_revision = 3;
    ZebDefectPixelMap m_map;
    QList<ZebDefectMatchTemplate> m_templates;
    QString m_lastFolder;
    ZebDefectPixelDetector m_dark;
    ZebDefectPixelDetector m_bright;
    int m_width = 0;
    int m_height = 0;
    quint64 m_lastChecksum = 0; // of the image _addImage took last
    int m_leftOut = 0; // flagged pixels the last generation's full map left out
};
