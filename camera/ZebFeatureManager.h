#pragma once

#include "ZebFeatureData.h"
#include "zkapi.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <atomic>

// Feature access of one SDK module handle: remote device, device, interface,
// system or data stream. The handle is fixed for the manager's life. All
// operations run on the caller's thread; failures are logged and reported
// as false or 0.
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

    // Feature at an index of the module's list; -1008 after the last one.
    int Enum(uint32_t index, ZK_HANDLE& feature);
    ZK_HANDLE FindByName(const QString& name);

    bool GetData(ZK_HANDLE feature, ZebFeatureData& data, bool verify = false, bool ignoreCache = false);
    bool GetData(const QString& name, ZebFeatureData& data, bool verify = false, bool ignoreCache = false);

    bool GetValue(ZK_HANDLE feature, QVariant& value, bool verify = false, bool ignoreCache = false);
    bool GetValue(const QString& name, QVariant& value, bool verify = false, bool ignoreCache = false);
    // An enumeration reads as its current entry name.
    bool GetValueExt(const QString& name, QVariant& value, bool verify = false, bool ignoreCache = false);

    // An enumeration takes an entry index and gets that entry's value.
    bool SetValue(ZK_HANDLE feature, const QVariant& value, bool verify = false);
    bool SetValue(const QString& name, const QVariant& value, bool verify = false);
    bool SetValueEnum(const QString& name, const QString& entry, bool verify = false);
    // An enumeration is set by the value's text as entry name.
    bool SetValueExt(const QString& name, const QVariant& value, bool verify = false);

    bool EnumSubFeatures(ZK_HANDLE feature, uint32_t index, QString& name, qint64& value);

    bool RegisterInvalidateCB(const QString& name);
    bool UnregisterInvalidateCB(const QString& name);

    // File-access progress callback (device module).
    int _registerCallback();
    int _forwardToSdk(void* context, ZK_FILE_ACCESS_CB callback);
    // Re-reads the module's feature list.
    int _callHandleOnly();

    bool DeviceRead(uint64_t address, void* buffer, uint64_t length);
    bool DeviceWrite(uint64_t address, const void* buffer, uint64_t length);
    bool RegisterWrite(ZK_HANDLE feature, const void* data, uint64_t length, uint64_t offset = 0);
    bool DeviceSaveFile(const QString& localPath, const QString& cameraFile, const QString& selector,
                        int64_t* result = nullptr);
    bool DeviceLoadFile(const QString& cameraFile, const QString& localPath, const QString& selector,
                        int64_t* result = nullptr);
    bool DeviceDeleteFile(const QString& cameraFile, const QString& selector);

    static void _invalidateCallback(void* context, const char* featureName);
    static void _fileAccessCallback(void* context, int64_t* remaining, const char* fileName,
                                    const char* operation);

signals:
    void featureInvalidated(QString featureName);
    void updateTransferProcess(qlonglong remainning, QString fileName, QString FileOperation);

private:
    // The feature of a name; logs "Feature not found" under the method's text.
    ZK_HANDLE _resolve(const QString& name, const char* method);
    bool _info(ZK_HANDLE feature, ZK_FEATURE_INFO& info, const char* method);

    const ZK_HANDLE m_handle;
    std::atomic<int> m_emitFlag{1};
};
