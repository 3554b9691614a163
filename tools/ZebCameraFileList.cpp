/*
 * Walks the camera's file table by writing each index to FilenameIndex and then reading the name
 * and size the camera gives for it. The index is state held by the camera, so each write must come
 * before its reads, and nothing restores it afterwards.
 */
#include "ZebCameraFileList.h"

#include "ZebFeatureManager.h"
#include "ZebLogTrace.h"

#include <QVariant>

ZebCameraFileList ZebCameraFileList::read(ZebFeatureManager* remote)
{
    ZebCameraFileList list;
    const ZK_HANDLE fileSize = remote->FindByName(QStringLiteral("FileSize"));
    const ZK_HANDLE fileIndex = remote->FindByName(QStringLiteral("FilenameIndex"));
    const ZK_HANDLE fileName = remote->FindByName(QStringLiteral("Filename"));
    const ZK_HANDLE fileCount = remote->FindByName(QStringLiteral("FilenameCount"));
    const ZK_HANDLE freeSize = remote->FindByName(QStringLiteral("FilesystemFreeSize"));

    QVariant count = 0;
    if (remote->GetValue(fileCount, count, true, true))
        list.m_count = count.toInt();

    // With a count of 3 and a failure at index 1, files() holds two rows while count() still gives
    // 3.
    for (int i = 0; i < list.m_count; ++i) {
        // A row is only as good as its index: a failed write would read the previous row again.
        QVariant name, size;
        if (!remote->SetValue(fileIndex, qint64(i), false) || !remote->GetValue(fileName, name, false, false)
            || !name.isValid()) {
            ZebLogTrace(ZebLogError, "%s Failed! Filename at index %d left out", "ZebCameraFileList::read", i);
            continue;
        }
        // Made afresh for each row, so a failed size read leaves hasSize false.
        File file;
        file.name = name.toString();
        if (remote->GetValue(fileSize, size, false, false) && size.isValid()) {
            file.hasSize = true;
            file.size = size.toULongLong();
        }
        list.m_files.append(file);
    }

    QVariant free = 0;
    if (remote->GetValue(freeSize, free, true, true))
        list.m_freeSize = free.toULongLong();
    return list;
}

QString ZebCameraFileList::sizeCellText(quint64 bytes)
{
    // 1536 bytes give "1.50 KB"; an integer division would lose the fraction.
    return QString::number(double(bytes) / 1024.0, 'f', 2) + QStringLiteral(" KB");
}
