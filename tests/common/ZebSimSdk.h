#pragma once
// The simulated SDK loaded through the viewer's binding, and its call log.

#include "ZebSdk.h"
#include "ZebSdkLibrary.h"
#include "ZebSimControl.h"
#include "ZebTestSupport.h"
#include "ZebUtil.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

// The SDK loaded over a GenTL search path. Its test controls are reached
// through -> while it is loaded; unloaded again on destruction.
class ZebSimSdk
{
public:
    ZebSimSdk() = default;
    ~ZebSimSdk() { unload(); }
    ZebSimSdk(const ZebSimSdk&) = delete;
    ZebSimSdk& operator=(const ZebSimSdk&) = delete;

    bool load(const QString& searchPath = ZebUtil::getGenTLSearchPath())
    {
        if (!zkInitSdk(ZebSdkLibrary::instance(), searchPath))
            return false;
        m_loaded = true;
        m_controls.reset(new ZebSimControl);
        return true;
    }
    void unload()
    {
        m_controls.reset();
        if (m_loaded)
            zkCloseSdk(ZebSdkLibrary::instance());
        m_loaded = false;
    }
    bool isLoaded() const { return m_loaded; }

    ZebSimControl* operator->() const { return m_controls.get(); }
    ZebSimControl& operator*() const { return *m_controls; }

private:
    bool m_loaded = false;
    std::unique_ptr<ZebSimControl> m_controls;
};

// The SDK's call log (a line per call) in a temporary folder of its own; the
// SDK writes it from its next load on.
class ZebCallLog
{
public:
    ZebCallLog()
    {
        if (!m_folder.isValid())
            return;
        m_path = m_folder.filePath(QStringLiteral("calls.log"));
        qputenv("ZKSIM_CALL_LOG", QFile::encodeName(m_path));
    }
    ZebCallLog(const ZebCallLog&) = delete;
    ZebCallLog& operator=(const ZebCallLog&) = delete;

    bool isValid() const { return m_folder.isValid(); }
    QStringList lines() const { return zebReadLines(m_path); }
    void clear() const
    {
        QFile file(m_path);
        file.resize(0);
    }
    // Lines written since the last mark.
    void mark() { m_mark = lines().size(); }
    QStringList sinceMark() const { return lines().mid(m_mark); }

private:
    QTemporaryDir m_folder;
    QString m_path;
    int m_mark = 0;
};
