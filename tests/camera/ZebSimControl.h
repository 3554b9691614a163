/*
 * Resolves the simulator's control functions by name and forwards test calls to them through the
 * stored pointers. A missing library or function leaves its pointer null, which isValid() reports.
 */
#pragma once
// Test controls of the simulated SDK, reached in the library the binding loaded.

#include "zksim.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>
#include <dlfcn.h>

class ZebSimControl
{
public:
    ZebSimControl()
    {
        const QByteArray path = QByteArray(std::getenv("KRV_SDK_BIN_64")) + "/libZkapi64.so";
        // RTLD_NOLOAD loads nothing new: it gives a handle only if the library is already in the
        // process, so faults and values set here act on that same instance. The SDK must therefore
        // be loaded before this object is made.
        m_library = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
        if (m_library) {
            m_reset = reinterpret_cast<PFN_ZKSimReset>(dlsym(m_library, "ZKSimReset"));
            m_setFault = reinterpret_cast<PFN_ZKSimSetFaultEx>(dlsym(m_library, "ZKSimSetFaultEx"));
            m_setValue = reinterpret_cast<PFN_ZKSimSetValue>(dlsym(m_library, "ZKSimSetValue"));
            m_getValue = reinterpret_cast<PFN_ZKSimGetValue>(dlsym(m_library, "ZKSimGetValue"));
        }
    }
    ~ZebSimControl()
    {
        if (m_library)
            dlclose(m_library);
    }
    ZebSimControl(const ZebSimControl&) = delete;
    ZebSimControl& operator=(const ZebSimControl&) = delete;

    // The calls below use the pointers unchecked, so this has to be true first.
    bool isValid() const { return m_reset && m_setFault && m_setValue && m_getValue; }

    int reset() { return m_reset(); }
    // count 0: every matching call fails.
    int setFault(const char* function, const QByteArray& key, int code, int count = 0)
    {
        return m_setFault(function, key.constData(), code, count);
    }
    int setValue(ZK_HANDLE remoteDevice, const char* name, const QByteArray& value)
    {
        return m_setValue(remoteDevice, name, value.constData());
    }
    QByteArray value(ZK_HANDLE remoteDevice, const char* name)
    {
        char buffer[512] = {};
        // A failed read gives a text of its own, so it can't be taken for an empty value.
        if (m_getValue(remoteDevice, name, buffer, sizeof buffer) != 0)
            return QByteArray("<no value>");
        return QByteArray(buffer);
    }

private:
    void* m_library = nullptr;
    PFN_ZKSimReset m_reset = nullptr;
    PFN_ZKSimSetFaultEx m_setFault = nullptr;
    PFN_ZKSimSetValue m_setValue = nullptr;
    PFN_ZKSimGetValue m_getValue = nullptr;
};
