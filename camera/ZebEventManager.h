#pragma once

#include "zkapi.h"

#include <QObject>
#include <QVariant>

class ZebEventThread;

// Subscribes one SDK event type on one module handle (device or data
// stream) and emits every event in the thread the manager lives in.
class ZebEventManager : public QObject
{
    Q_OBJECT

public:
    ZebEventManager(ZK_HANDLE moduleHandle, int eventType, QObject* parent = nullptr);
    ~ZebEventManager() override;

    // Registers and starts the waiting thread; false when already
    // registered or on failure.
    bool Enable();
    // Ends the subscription; blocks until the waiting thread has ended.
    void Disable();

    bool isRegistered() const { return m_eventHandle != 0; }
    int eventType() const { return m_eventType; }

signals:
    void triggered(int eventType, QVariant info);

private:
    const ZK_HANDLE m_moduleHandle;
    const int m_eventType;
    ZK_HANDLE m_eventHandle = 0;
    ZebEventThread* m_thread = nullptr;
};
