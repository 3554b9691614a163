#include "ZebFileTask.h"

#include "ZebFeatureManager.h"
#include "ZebLogTrace.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {
const QString kUserfile = QStringLiteral("Userfile");
}

ZebFileTask::ZebFileTask(ZebFeatureManager* deviceFeatures)
    : m_deviceFeatures(deviceFeatures)
{
}

QString ZebFileTask::localPathFor(const QString& folder, const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || folder.isEmpty())
        return QString();
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return QString();
    }
    QString base = QDir::cleanPath(folder);
    const QString path = QDir::cleanPath(QDir(base).filePath(name));
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    if (!path.startsWith(base) || path.size() == base.size())
        return QString();
    return path;
}

void ZebFileTask::downloadFiles(const QStringList& names, const QString& folder)
{
    for (const QString& name : names) {
        const QString path = localPathFor(folder, name);
        if (path.isEmpty()) {
            const QByteArray text = name.toUtf8();
            ZebLogTrace(ZebLogError, "%s Failed! not a plain file name:%s", "ZebFileTask::downloadFiles",
                        text.constData());
            m_failed << name;
        } else if (!m_deviceFeatures->DeviceSaveFile(path, name, kUserfile, &m_result)) {
            m_failed << name;
        }
        if (isCancelled())
            return;
    }
}

void ZebFileTask::saveFileAs(const QString& localPath, const QString& cameraFile, const QString& selector)
{
    if (!m_deviceFeatures->DeviceSaveFile(localPath, cameraFile, selector, &m_result))
        m_failed << (cameraFile.isEmpty() ? selector : cameraFile);
    if (!isCancelled())
        qDebug().noquote() << " saveAS " + cameraFile;
}

void ZebFileTask::uploadFiles(const QStringList& localPaths, const QString& selector)
{
    for (int i = 0; i < localPaths.size(); ++i) {
        const QString name = QFileInfo(localPaths.at(i)).fileName();
        if (!m_deviceFeatures->DeviceLoadFile(name, localPaths.at(i), selector, &m_result)) {
            m_failed << name;
            cancel();
        }
        if (isCancelled()) {
            for (int k = i + 1; k < localPaths.size(); ++k)
                m_notSent << QFileInfo(localPaths.at(k)).fileName();
            return;
        }
    }
}
