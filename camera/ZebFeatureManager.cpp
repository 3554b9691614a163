/*
 * Reads, writes and watches the features of one SDK module through its handle. Calls that take a
 * name first resolve it to a feature handle and then share the path of the calls that take a
 * handle. Where enumerations need their own treatment, the information record is read first to
 * learn the type: GetData and SetValue deal in entry indexes, GetValueExt and SetValueExt in entry
 * names. In the other direction the SDK calls two static functions with the manager as context,
 * and these turn the call into signals.
 */
#include "ZebFeatureManager.h"

#include "ZebLogTrace.h"
#include "ZebSdk.h"
#include "ZebUtil.h"

#include <cstring>

namespace {

// Stops at the first NUL or at size, whichever comes first, so a buffer filled to its last byte is
// not read past its end.
QString sdkText(const char* text, size_t size)
{
    return QString::fromUtf8(text, static_cast<int>(qstrnlen(text, size)));
}

} // namespace

ZebFeatureManager::ZebFeatureManager(ZK_HANDLE handle, QObject* parent)
    : QObject(parent)
    , m_handle(handle)
{
}

// An empty name is refused before the SDK is asked. 0 doubles as "not found", so callers must test
// for it before using the handle. Each miss is logged as an error; use FindByName to probe for a
// feature that may be absent.
ZK_HANDLE ZebFeatureManager::_resolve(const QString& name, const char* method)
{
    ZK_HANDLE feature = 0;
    if (name.isEmpty() || ZKFeatureGetByName(m_handle, name.toUtf8().constData(), &feature) != 0 || feature == 0) {
        ZebLogTrace(ZebLogError, "%s Feature not found:%s", method, name.toUtf8().constData());
        return 0;
    }
    return feature;
}

bool ZebFeatureManager::_info(ZK_HANDLE feature, ZK_FEATURE_INFO& info, const char* method)
{
    // Zeroed first, so fields the SDK leaves alone read as 0.
    std::memset(&info, 0, sizeof info);
    const int rc = ZKFeatureGetInfo(m_handle, feature, &info);
    if (rc != 0) {
        ZebLogTrace(ZebLogError, "%s Failed! ZKFeatureGetInfo:%d", method, rc);
        return false;
    }
    // The name goes into "%s" log lines later, which need a terminator within the array.
    info.name[sizeof info.name - 1] = '\0';
    return true;
}

// Returns the SDK's code instead of a bool, so that a caller counting up from 0 can tell the end
// of the list (ZK_ERR_NO_DATA, not logged) from a real failure. The feature is 0 unless the SDK
// sets it.
int ZebFeatureManager::Enum(uint32_t index, ZK_HANDLE& feature)
{
    feature = 0;
    const int rc = ZKFeatureGetByIndex(m_handle, index, &feature);
    if (rc != 0 && rc != ZK_ERR_NO_DATA)
        ZebLogTrace(ZebLogError, "%s Failed! ZKFeatureGetByIndex[%d]:%d", "ZebFeatureManager::Enum", int(index), rc);
    return rc;
}

ZK_HANDLE ZebFeatureManager::FindByName(const QString& name)
{
    ZK_HANDLE feature = 0;
    const QByteArray text = name.toUtf8();
    const int rc = ZKFeatureGetByName(m_handle, text.constData(), &feature);
    // A name the module does not have is no failure: 0, quietly.
    if (rc == ZK_ERR_INVALID_ID)
        return 0;
    if (rc != 0) {
        ZebLogTrace(ZebLogError, "%s Failed! ZKFeatureGetByName:%s %d", "ZebFeatureManager::FindByName",
                    text.constData(), rc);
        return 0;
    }
    return feature;
}

// Gathers everything in locals and fills data only at the end, so a false return leaves the
// caller's record as it was. A missing description is logged but does not fail the call.
bool ZebFeatureManager::GetData(ZK_HANDLE feature, ZebFeatureData& data, bool verify, bool ignoreCache)
{
    const char* method = "ZebFeatureManager::GetData";
    ZK_FEATURE_INFO info;
    if (!_info(feature, info, method))
        return false;
    char description[512] = {};
    const int rc = ZKFeatureGetDescription(m_handle, feature, description, sizeof description);
    if (rc != 0)
        ZebLogTrace(ZebLogError, "%s Failed! ZKFeatureGetInfo:%d", method, rc);

    QVariant value;
    QStringList entries;
    // An unavailable feature still succeeds: its value stays invalid and its entry list empty,
    // while the information record and description are filled.
    if (info.isAvailable) {
        if (!ZebUtil::GetFeatureValue(m_handle, feature, value, verify, ignoreCache)) {
            ZebLogTrace(ZebLogError, "%s Failed! GetFeatureValue:%d", method, int(ZK_ERR_ERROR));
            return false;
        }
        if (info.type == ZK_FEATURE_ENUMERATION) {
            // The number of entries is not known beforehand, so the loop runs until the SDK
            // returns an error. ZK_ERR_NO_DATA is the normal end; after another error the entries
            // read so far are kept and the call still succeeds.
            for (uint32_t index = 0;; ++index) {
                char name[512] = {};
                const int erc = ZKFeatureEnumSubFeatures(m_handle, feature, index, name, sizeof name, nullptr);
                if (erc != 0) {
                    if (erc != ZK_ERR_NO_DATA)
                        ZebLogTrace(ZebLogError, "%s Failed! ZKFeatureEnumSubFeatures:%s %d", method, info.name,
                                    erc);
                    break;
                }
                entries << sdkText(name, sizeof name);
            }
            // Replaces the value just read with the position in entries, the form SetValue expects
            // back. With the entries Off, Once, Continuous and an enumIndex of 2, the value is 2
            // and means Continuous.
            value = int(info.enumIndex);
        }
    }
    data.info = info;
    data.value = value;
    data.entries = entries;
    data.description = sdkText(description, sizeof description);
    return true;
}

bool ZebFeatureManager::GetData(const QString& name, ZebFeatureData& data, bool verify, bool ignoreCache)
{
    const ZK_HANDLE feature = _resolve(name, "ZebFeatureManager::GetData");
    return feature != 0 && GetData(feature, data, verify, ignoreCache);
}

// Does not look at the feature's type, so enumerations get neither the index of GetData nor the
// entry name of GetValueExt by any step taken here.
bool ZebFeatureManager::GetValue(ZK_HANDLE feature, QVariant& value, bool verify, bool ignoreCache)
{
    if (!ZebUtil::GetFeatureValue(m_handle, feature, value, verify, ignoreCache)) {
        ZebLogTrace(ZebLogError, "%s Failed! GetFeatureValue", "ZebFeatureManager::GetValue");
        return false;
    }
    return true;
}

bool ZebFeatureManager::GetValue(const QString& name, QVariant& value, bool verify, bool ignoreCache)
{
    const ZK_HANDLE feature = _resolve(name, "ZebFeatureManager::GetValue");
    return feature != 0 && GetValue(feature, value, verify, ignoreCache);
}

// Needs the type before it can choose a call: enumerations are read as text, other types go
// through GetValue. On a failed enumeration read, value is left unchanged. The text returned can
// be passed to SetValueExt as it is.
bool ZebFeatureManager::GetValueExt(const QString& name, QVariant& value, bool verify, bool ignoreCache)
{
    const char* method = "ZebFeatureManager::GetValueExt";
    const ZK_HANDLE feature = _resolve(name, method);
    if (feature == 0)
        return false;
    ZK_FEATURE_INFO info;
    if (!_info(feature, info, method))
        return false;
    if (info.type != ZK_FEATURE_ENUMERATION)
        return GetValue(feature, value, verify, ignoreCache);
    char entry[512] = {};
    const int rc = ZKFeatureGetValueEnum(m_handle, feature, entry, sizeof entry, true, ignoreCache);
    if (rc != 0) {
        ZebLogTrace(ZebLogError, "%s Failed! ZKFeatureGetValueEnum:%s %d", method, info.name, rc);
        return false;
    }
    value = sdkText(entry, sizeof entry);
    return true;
}

// For an enumeration the number passed in is a position, which is translated to the entry's own
// integer before writing. If the entries carry the values 0, 5 and 10, passing 1 writes 5. Other
// types are written as given.
bool ZebFeatureManager::SetValue(ZK_HANDLE feature, const QVariant& value, bool verify)
{
    const char* method = "ZebFeatureManager::SetValue";
    ZK_FEATURE_INFO info;
    if (!_info(feature, info, method))
        return false;
    QVariant written = value;
    if (info.type == ZK_FEATURE_ENUMERATION) {
        bool ok = false;
        const int index = value.toInt(&ok);
        char name[256] = {};
        int64_t entryValue = 0;
        // A value that is no number, or a negative one, never reaches the SDK: cast to uint32_t,
        // -1 would become 4294967295.
        const int rc = ok && index >= 0
            ? ZKFeatureEnumSubFeatures(m_handle, feature, uint32_t(index), name, sizeof name, &entryValue)
            : int(ZK_ERR_INVALID_INDEX);
        if (rc != 0) {
            ZebLogTrace(ZebLogError, "%s Failed! ZKFeatureEnumSubFeatures:%s %d", method, info.name, rc);
            return false;
        }
        // The cast to qint64 picks one QVariant constructor on every platform; where int64_t is
        // long, the assignment would be ambiguous.
        written = qint64(entryValue);
    }
    if (!ZebUtil::SetFeatureValue(m_handle, feature, written, verify)) {
        ZebLogTrace(ZebLogError, "%s Failed! SetFeatureValue:%s %d", method, info.name, int(ZK_ERR_ERROR));
        return false;
    }
    return true;
}

bool ZebFeatureManager::SetValue(const QString& name, const QVariant& value, bool verify)
{
    const ZK_HANDLE feature = _resolve(name, "ZebFeatureManager::SetValue");
    return feature != 0 && SetValue(feature, value, verify);
}

// Leaves the matching of the entry name to the SDK and does not check the feature's type first.
bool ZebFeatureManager::SetValueEnum(const QString& name, const QString& entry, bool verify)
{
    const char* method = "ZebFeatureManager::SetValueEnum";
    const ZK_HANDLE feature = _resolve(name, method);
    if (feature == 0)
        return false;
    const QByteArray text = entry.toUtf8();
    const int rc = ZKFeatureSetValueEnum(m_handle, feature, text.constData(), verify);
    if (rc != 0) {
        ZebLogTrace(ZebLogError, "%s Failed! ZKFeatureSetValueEnum:%s %d", method, text.constData(), rc);
        return false;
    }
    return true;
}

// An enumeration takes the value's text, not a position: the number 2 is looked up as an entry
// called "2", whereas SetValue would pick the third entry. Other types are passed on to SetValue.
bool ZebFeatureManager::SetValueExt(const QString& name, const QVariant& value, bool verify)
{
    const char* method = "ZebFeatureManager::SetValueExt";
    const ZK_HANDLE feature = _resolve(name, method);
    if (feature == 0)
        return false;
    ZK_FEATURE_INFO info;
    if (!_info(feature, info, method))
        return false;
    if (info.type != ZK_FEATURE_ENUMERATION)
        return SetValue(feature, value, verify);
    const QByteArray text = value.toString().toUtf8();
    const int rc = ZKFeatureSetValueEnum(m_handle, feature, text.constData(), true);
    if (rc != 0) {
        ZebLogTrace(ZebLogError, "%s Failed! ZKFeatureSetValueEnum:%s %d", method, text.constData(), rc);
        return false;
    }
    return true;
}

// False covers both the end of the entries and an error, and nothing is logged, so it suits a loop
// that stops at the first false. name and value change only on success.
bool ZebFeatureManager::EnumSubFeatures(ZK_HANDLE feature, uint32_t index, QString& name, qint64& value)
{
    char text[256] = {};
    int64_t entryValue = 0;
    if (ZKFeatureEnumSubFeatures(m_handle, feature, index, text, sizeof text, &entryValue) != 0)
        return false;
    name = sdkText(text, sizeof text);
    value = entryValue;
    return true;
}

// Hands the SDK a raw pointer to this manager as context, so the registration has to be ended with
// UnregisterInvalidateCB before the manager is destroyed.
bool ZebFeatureManager::RegisterInvalidateCB(const QString& name)
{
    const char* method = "ZebFeatureManager::RegisterInvalidateCB";
    const ZK_HANDLE feature = _resolve(name, method);
    if (feature == 0)
        return false;
    const int rc = ZKFeatureRegisterInvalidateCB(m_handle, feature, this, &ZebFeatureManager::_invalidateCallback);
    if (rc != 0) {
        ZebLogTrace(ZebLogError, "%s Failed! ZKFeatureRegisterInvalidateCB:%s %d", method,
                    name.toUtf8().constData(), rc);
        return false;
    }
    return true;
}

bool ZebFeatureManager::UnregisterInvalidateCB(const QString& name)
{
    const char* method = "ZebFeatureManager::UnregisterInvalidateCB";
    const ZK_HANDLE feature = _resolve(name, method);
    if (feature == 0)
        return false;
    const int rc = ZKFeatureUnRegisterInvalidateCB(m_handle, feature);
    if (rc != 0) {
        ZebLogTrace(ZebLogError, "%s Failed! ZKFeatureUnRegisterInvalidateCB:%s %d", method,
                    name.toUtf8().constData(), rc);
        return false;
    }
    return true;
}

void ZebFeatureManager::_invalidateCallback(void* context, const char* featureName)
{
    auto* manager = static_cast<ZebFeatureManager*>(context);
    // While the flag is 0 the notice is dropped, not stored: setting the flag again does not bring
    // back what was missed.
    if (manager == nullptr || featureName == nullptr || manager->flag() == 0)
        return;
    // fromUtf8 copies the name, so a queued receiver does not depend on the SDK's text.
    emit manager->featureInvalidated(QString::fromUtf8(featureName));
}

// Each argument may be null except that without a context there is no one to tell. A null counter
// is reported as 0 and null texts as empty strings, so a receiver cannot tell a missing counter
// from a finished one.
void ZebFeatureManager::_fileAccessCallback(void* context, int64_t* remaining, const char* fileName,
                                            const char* operation)
{
    auto* manager = static_cast<ZebFeatureManager*>(context);
    if (manager == nullptr)
        return;
    emit manager->updateTransferProcess(remaining != nullptr ? qlonglong(*remaining) : 0,
                                        QString::fromUtf8(fileName != nullptr ? fileName : ""),
                                        QString::fromUtf8(operation != nullptr ? operation : ""));
}

// Returns the SDK's code, where 0 is success, unlike the bool calls around it. The pair registered
// is this manager and _fileAccessCallback; _forwardToSdk takes its pair from the caller.
int ZebFeatureManager::_registerCallback()
{
    return ZKDeviceRegisterFileAccessCB(m_handle, this, &ZebFeatureManager::_fileAccessCallback);
}

int ZebFeatureManager::_forwardToSdk(void* context, ZK_FILE_ACCESS_CB callback)
{
    return ZKDeviceUnRegisterFileAccessCB(m_handle, context, callback);
}

int ZebFeatureManager::_callHandleOnly()
{
    return ZKFeatureListRefresh(m_handle);
}

// The SDK takes the length through a pointer, so it gets a local copy and the caller's length
// stays as it is. buffer must have room for length bytes.
bool ZebFeatureManager::DeviceRead(uint64_t address, void* buffer, uint64_t length)
{
    uint64_t size = length;
    return ZKDeviceRead(m_handle, address, buffer, &size) == 0;
}

bool ZebFeatureManager::DeviceWrite(uint64_t address, const void* buffer, uint64_t length)
{
    uint64_t size = length;
    return ZKDeviceWrite(m_handle, address, buffer, &size) == 0;
}

bool ZebFeatureManager::RegisterWrite(ZK_HANDLE feature, const void* data, uint64_t length, uint64_t offset)
{
    uint64_t size = length;
    return ZKRegisterDeviceWrite(m_handle, feature, data, &size, true, offset) == 0;
}

// The local path comes first here and second in DeviceLoadFile; both are strings, so the compiler
// does not notice a swap. The temporary UTF-8 arrays live until the whole expression ends, which
// is after the SDK call returns.
bool ZebFeatureManager::DeviceSaveFile(const QString& localPath, const QString& cameraFile, const QString& selector,
                                       int64_t* result)
{
    return ZKDeviceSaveFile(m_handle, localPath.toUtf8().constData(), cameraFile.toUtf8().constData(),
                            selector.toUtf8().constData(), result)
        == 0;
}

bool ZebFeatureManager::DeviceLoadFile(const QString& cameraFile, const QString& localPath, const QString& selector,
                                       int64_t* result)
{
    return ZKDeviceLoadFile(m_handle, cameraFile.toUtf8().constData(), localPath.toUtf8().constData(),
                            selector.toUtf8().constData(), result)
        == 0;
}

bool ZebFeatureManager::DeviceDeleteFile(const QString& cameraFile, const QString& selector)
{
    return ZKDeviceDeleteFile(m_handle, cameraFile.toUtf8().constData(), selector.toUtf8().constData()) == 0;
}
