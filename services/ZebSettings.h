#pragma once

#include <QMutex>
#include <QString>
#include <QVariant>

class QSettings;

// The one store of user preferences and owner of the user's data folders:
// the main ini "zebrant.ini" (by group and key), the colour profiles and the
// defect-match templates, all in the configuration folder.
//
// The program reaches the store through instance() only; tests build stores
// of their own over a private home folder.
class ZebSettings
{
public:
    ZebSettings();
    ~ZebSettings();
    ZebSettings(const ZebSettings&) = delete;
    ZebSettings& operator=(const ZebSettings&) = delete;

    static ZebSettings& instance();

    // Safe from any thread; one call never interleaves with another.
    QVariant value(const QString& group, const QString& key, const QVariant& fallback = QVariant());
    void setValue(const QString& group, const QString& key, const QVariant& value);

    QString dataFolder() const { return m_dataFolder; }
    QString configFolder() const { return m_configFolder; }

    // Read whole by the colour-correction and defect-pixel tools (GUI thread).
    QSettings* colorProfiles() const { return m_colorProfiles; }
    QSettings* defectMatch() const { return m_defectMatch; }

private:
    void _writeDefaults();
    void _loadAndRepair();
    bool _checkValue(const QString& key, const QVariant& value) const;
    void _writeDefaultColorProfiles();
    void _writeDefaultDefectMatch();

    QSettings* m_mainIni = nullptr;
    QSettings* m_colorProfiles = nullptr;
    QSettings* m_defectMatch = nullptr;
    QString m_dataFolder;
    QString m_imagesFolder;
    QString m_logsFolder;
    QString m_configFolder;
    QString m_defectPixelFolder;
    QString m_shadingFolder;
    QString m_fileAccessFolder;
    QMutex m_mutex; // guards m_mainIni: begin group, access and end group
};
