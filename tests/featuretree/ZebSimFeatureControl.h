#pragma once
// Feature controls of the simulated SDK that the camera tests do not reach.

#include "zksim.h"

#include <cstdlib>
#include <dlfcn.h>

#include <QByteArray>

class ZebSimFeatureControl
{
public:
    ZebSimFeatureControl()
    {
        const QByteArray path = QByteArray(std::getenv("KRV_SDK_BIN_64")) + "/libZkapi64.so";
        m_library = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
        if (m_library) {
            m_invalidate = reinterpret_cast<PFN_ZKSimInvalidateFeature>(dlsym(m_library, "ZKSimInvalidateFeature"));
            m_wait = reinterpret_cast<PFN_ZKSimWaitCallbacks>(dlsym(m_library, "ZKSimWaitCallbacks"));
            m_setCallbackThread =
                reinterpret_cast<PFN_ZKSimSetCallbackThread>(dlsym(m_library, "ZKSimSetCallbackThread"));
        }
    }
    ~ZebSimFeatureControl()
    {
        if (m_library)
            dlclose(m_library);
    }
    ZebSimFeatureControl(const ZebSimFeatureControl&) = delete;
    ZebSimFeatureControl& operator=(const ZebSimFeatureControl&) = delete;

    bool isValid() const { return m_invalidate && m_wait && m_setCallbackThread; }
    // Fires the feature's invalidation callbacks as the camera would.
    int invalidate(ZK_HANDLE module, const char* name) { return m_invalidate(module, name, 1); }
    int waitCallbacks() { return m_wait(); }
    // ZKSIM_CALLBACKS_*: the thread that the callbacks run on.
    int setCallbackThread(int mode) { return m_setCallbackThread(mode); }

private:
    void* m_library = nullptr;
    PFN_ZKSimInvalidateFeature m_invalidate = nullptr;
    PFN_ZKSimWaitCallbacks m_wait = nullptr;
    PFN_ZKSimSetCallbackThread m_setCallbackThread = nullptr;
};
