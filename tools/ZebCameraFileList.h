#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class ZebFeatureManager;

// The user-file list of a camera as its remote device reports it through
// FilenameCount, FilenameIndex, Filename and FileSize, and its free space.
// A row whose name cannot be read is left out; a size that cannot be read
// stays unknown, so no row shows what an earlier one read.
class ZebCameraFileList
{
public:
    struct File {
        QString name;
        bool hasSize = false;
        quint64 size = 0;
    };

    // Reads the list now; a camera without the features gives an empty list.
    static ZebCameraFileList read(ZebFeatureManager* remoteDeviceFeatures);

    // FilenameCount as the camera reports it (0 when it cannot be read).
    int count() const { return m_count; }
    const QList<File>& files() const { return m_files; }
    // FilesystemFreeSize (0 when it cannot be read).
    quint64 freeSize() const { return m_freeSize; }

    // "1.50 KB": the size in kilobytes with two decimals.
    static QString sizeCellText(quint64 bytes);

private:
    int m_count = 0;
    QList<File> m_files;
    quint64 m_freeSize = 0;
};
