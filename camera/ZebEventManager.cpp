/*
 * Registers for one event type of an SDK module and passes on what a waiting thread reports. A
 * non-zero event handle marks the registration as active, and destruction ends it through Disable.
 */
#include "ZebEventManager.h"

#include "ZebEventThread.h"
#include "ZebLogTrace.h"
#include "ZebSdk.h"

ZebEventManager::ZebEventManager(ZK_HANDLE moduleHandle, int eventType, QObject* parent)
    : QObject(parent)
    , m_moduleHandle(moduleHandle)
    , m_eventType(eventType)
{
}

ZebEventManager::~ZebEventManager()
{
    Disable();
}

bool ZebEventManager::Enable()
{
    const char* method = "ZebEventManager::Enable";
    // A second Enable returns false and leaves the active registration alone.
    if (m_eventHandle != 0)
        return false;
    ZK_HANDLE eventHandle = 0;
    const int rc = ZKEventRegister(m_moduleHandle, m_eventType, &eventHandle);
    if (rc != 0) {
        ZebLogTrace(ZebLogError, "%s Failed! ZKEventRegister type:%d error:%d", method, m_eventType, rc);
        return false;
    }
    m_eventHandle = eventHandle;
    m_thread = new ZebEventThread;
    // Connected before the start, so that no early event is lost.
    connect(m_thread, &ZebEventThread::triggered, this, &ZebEventManager::triggered, Qt::QueuedConnection);
    const bool started = m_thread->beginWait(m_moduleHandle, m_eventHandle, m_eventType, QThread::InheritPriority);
    if (!started)
        ZebLogTrace(ZebLogError, "%s Failed! EventThread Start Failed! type:%d", method, m_eventType);
    return started;
}

void ZebEventManager::Disable()
{
    if (m_eventHandle == 0)
        return;
    // The thread was given the event handle to wait on, so it goes before the handle is
    // unregistered. Zeroing the handle afterwards allows a new Enable and makes a repeated Disable
    // do nothing.
    delete m_thread;
    m_thread = nullptr;
    ZKEventUnRegister(m_moduleHandle, m_eventHandle);
    m_eventHandle = 0;
}
