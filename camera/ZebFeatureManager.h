#pragma once

#include "zkapi.h"

#include <QObject>
#include <QString>

#include <atomic>

// Feature access of one SDK module handle: remote device, device, interface,
// system or data stream. The handle is fixed for the manager's life.
class ZebFeatureManager : public QObject
{
    Q_OBJECT

public:
    explicit ZebFeatureManager(ZK_HANDLE handle, QObject* parent = nullptr);

    ZK_HANDLE handle() const { return m_handle; }

    // Invalidation callbacks become featureInvalidated only while the flag
    // is non-zero (default 1). Read from the SDK's threads without a lock.
    void setFlag(int flag) { m_emitFlag.store(flag, std::memory_order_relaxed); }
    int flag() const { return m_emitFlag.load(std::memory_order_relaxed); }

signals:
    void featureInvalidated(QString featureName);
    void updateTransferProcess(qlonglong remainning, QString fileName, QString FileOperation);

private:
    const ZK_HANDLE m_handle;
    std::atomic<int> m_emitFlag{1};
};
