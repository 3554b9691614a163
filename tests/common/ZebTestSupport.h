#pragma once
// Small helpers shared by the viewer's tests.

#include "ZebMessageBoxCatcher.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QDir>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

// Sets an environment variable for the life of the object and restores it.
class ZebScopedEnv
{
public:
    ZebScopedEnv(const char* name, const QByteArray& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    // Unsets the variable for the life of the object.
    explicit ZebScopedEnv(const char* name)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qunsetenv(name);
    }
    ~ZebScopedEnv()
    {
        if (m_had)
            qputenv(m_name.constData(), m_old);
        else
            qunsetenv(m_name.constData());
    }

private:
    QByteArray m_name;
    bool m_had;
    QByteArray m_old;
};

// Folder of the built SDK and its test variants.
inline QString zebTestBinDir()
{
    return QString::fromLocal8Bit(qgetenv("ZEB_TEST_BIN_DIR"));
}

inline QStringList zebReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

inline QByteArray zebReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool zebWriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// Screenshots for a person to look at: saved into $ZEB_SHOT_DIR, and only
// when that is set.
inline void zebSaveShot(const QPixmap& shot, const QString& name)
{
    const QString folder = QString::fromLocal8Bit(qgetenv("ZEB_SHOT_DIR"));
    if (!folder.isEmpty())
        shot.save(QDir(folder).filePath(name));
}
