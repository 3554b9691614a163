/*
 * Looks up the ZKSim functions of the simulated SDK at run time and wraps them in Qt-friendly
 * calls, so tests can change camera state, plant faults and read raw registers back. It attaches
 * only to a library that is in the process already, so the SDK has to be loaded before a
 * ZebSimControl is built. A function that is not found leaves a null pointer, and the wrappers
 * over stored pointers call through without a check; isValid() and hasEventControls() tell
 * beforehand which groups may be used. Results are int codes, with 0 taken as success.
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
    // Opens the library by the full path built from KRV_SDK_BIN_64. If no library of that path is
    // loaded, the handle and all pointers stay null and no error is raised here.
    ZebSimControl()
    {
        const QByteArray path = QByteArray(std::getenv("KRV_SDK_BIN_64")) + "/libZkapi64.so";
        // RTLD_NOLOAD makes dlopen succeed only for a library already in the process, so the
        // pointers act on the same simulator state as the binding. A successful call still adds a
        // reference.
        m_library = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
        if (m_library) {
            m_reset = reinterpret_cast<PFN_ZKSimReset>(dlsym(m_library, "ZKSimReset"));
            m_setFault = reinterpret_cast<PFN_ZKSimSetFaultEx>(dlsym(m_library, "ZKSimSetFaultEx"));
            m_setFaultAfter = reinterpret_cast<PFN_ZKSimSetFaultAfter>(dlsym(m_library, "ZKSimSetFaultAfter"));
            m_setLineLevels = reinterpret_cast<PFN_ZKSimSetLineLevels>(dlsym(m_library, "ZKSimSetLineLevels"));
            m_setValue = reinterpret_cast<PFN_ZKSimSetValue>(dlsym(m_library, "ZKSimSetValue"));
            m_getValue = reinterpret_cast<PFN_ZKSimGetValue>(dlsym(m_library, "ZKSimGetValue"));
            m_raiseRemoteDeviceEvent = reinterpret_cast<PFN_ZKSimRaiseRemoteDeviceEvent>(
                dlsym(m_library, "ZKSimRaiseRemoteDeviceEvent"));
            m_raiseStreamEvent = reinterpret_cast<PFN_ZKSimRaiseStreamEvent>(dlsym(m_library, "ZKSimRaiseStreamEvent"));
            m_unplug = reinterpret_cast<PFN_ZKSimUnplugCamera>(dlsym(m_library, "ZKSimUnplugCamera"));
            m_replug = reinterpret_cast<PFN_ZKSimReplugCamera>(dlsym(m_library, "ZKSimReplugCamera"));
            m_addCamera = reinterpret_cast<PFN_ZKSimAddCamera>(dlsym(m_library, "ZKSimAddCamera"));
            m_removeCamera = reinterpret_cast<PFN_ZKSimRemoveCamera>(dlsym(m_library, "ZKSimRemoveCamera"));
            m_setAccessStatus =
                reinterpret_cast<PFN_ZKSimSetAccessStatus>(dlsym(m_library, "ZKSimSetAccessStatus"));
            m_readRegisters = reinterpret_cast<PFN_ZKSimReadRegisters>(dlsym(m_library, "ZKSimReadRegisters"));
            m_writeRegisters = reinterpret_cast<PFN_ZKSimWriteRegisters>(dlsym(m_library, "ZKSimWriteRegisters"));
            m_setUpdateLatency =
                reinterpret_cast<PFN_ZKSimSetUpdateLatency>(dlsym(m_library, "ZKSimSetUpdateLatency"));
        }
    }
    ~ZebSimControl()
    {
        // Gives back the reference that dlopen added; while it is held, closing the SDK elsewhere
        // cannot unmap the library.
        if (m_library)
            dlclose(m_library);
    }
    // A copy would release the same reference twice.
    ZebSimControl(const ZebSimControl&) = delete;
    ZebSimControl& operator=(const ZebSimControl&) = delete;

    // Covers the stored pointers except the four for events and connections, which
    // hasEventControls() checks. The camera file functions are looked up at each call and are in
    // neither check.
    bool isValid() const
    {
        return m_reset && m_setFault && m_setFaultAfter && m_setLineLevels && m_setValue && m_getValue && m_addCamera && m_removeCamera
            && m_setAccessStatus && m_setUpdateLatency && m_readRegisters && m_writeRegisters;
    }

    int reset() { return m_reset(); }
    // count 0: every matching call fails.
    int setFault(const char* function, const QByteArray& key, int code, int count = 0)
    {
        return m_setFault(function, key.constData(), code, count);
    }
    // The first skip matching calls pass, then count fail (0: every later one).
    // Pins the line levels the camera reads (bit i = line i); negative: simulated again.
    int setLineLevels(ZK_HANDLE remoteDevice, int64_t levels) { return m_setLineLevels(remoteDevice, levels); }
    // With skip 2 and count 1, the first two matching calls pass, the third returns code and later
    // ones pass again.
    int setFaultAfter(const char* function, const QByteArray& key, int code, int skip, int count = 0)
    {
        return m_setFaultAfter(function, key.constData(), code, skip, count);
    }
    int setValue(ZK_HANDLE remoteDevice, const char* name, const QByteArray& value)
    {
        return m_setValue(remoteDevice, name, value.constData());
    }
    // Reads a value as text straight from the simulator, without the viewer's feature classes. A
    // failure gives "<no value>", so a comparison fails with a readable text and an empty value
    // stays distinct from an error.
    QByteArray value(ZK_HANDLE remoteDevice, const char* name)
    {
        char buffer[512] = {};
        if (m_getValue(remoteDevice, name, buffer, sizeof buffer) != 0)
            return QByteArray("<no value>");
        return QByteArray(buffer);
    }

    // Hot-plug: pairs are the key=value lines of a [Device] section, separated by ';'.
    int addCamera(const QByteArray& interfaceId, const QByteArray& pairs)
    {
        return m_addCamera(interfaceId.constData(), pairs.constData());
    }
    // An empty interface ID is handed over as null instead of an empty string; the device ID is
    // passed as it is.
    int removeCamera(const QByteArray& interfaceId, const QByteArray& deviceId)
    {
        return m_removeCamera(interfaceId.isEmpty() ? nullptr : interfaceId.constData(), deviceId.constData());
    }
    int setAccessStatus(const QByteArray& interfaceId, const QByteArray& deviceId, int status)
    {
        return m_setAccessStatus(interfaceId.isEmpty() ? nullptr : interfaceId.constData(), deviceId.constData(),
                                 status);
    }
    // Empty key: every list update; a negative latency removes it.
    int setUpdateLatency(const QByteArray& key, int latencyMs)
    {
        return m_setUpdateLatency(key.isEmpty() ? nullptr : key.constData(), latencyMs);
    }

    // Raw register bytes of a camera (by device ID), in the camera's order,
    // past access rules, faults and the call log.
    QByteArray readRegisters(const QByteArray& deviceId, uint64_t address, int length)
    {
        // The buffer has its full size before the call, as the function fills it in place. length
        // must not be negative: QByteArray would be empty while the cast to uint64_t gives a huge
        // count.
        QByteArray bytes(length, '\0');
        if (m_readRegisters(deviceId.constData(), address, bytes.data(), uint64_t(length)) != 0)
            return QByteArray();
        return bytes;
    }
    int writeRegisters(const QByteArray& deviceId, uint64_t address, const QByteArray& bytes)
    {
        return m_writeRegisters(deviceId.constData(), address, bytes.constData(), uint64_t(bytes.size()));
    }
    // One 32-bit word in the camera's order (bigEndian: most significant byte first).
    int writeRegisterWord(const QByteArray& deviceId, uint64_t address, uint32_t value, bool bigEndian)
    {
        return writeRegisters(deviceId, address, wordBytes(value, bigEndian));
    }
    // Byte i of the value, counted from the least significant, goes to index i, or to 3 - i for
    // bigEndian. 0x12345678 gives 78 56 34 12, and 12 34 56 78 with bigEndian, whatever the byte
    // order of the host.
    static QByteArray wordBytes(uint32_t value, bool bigEndian)
    {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[bigEndian ? 3 - i : i] = char((value >> (8 * i)) & 0xFF);
        return b;
    }

    // A file of a camera's store (by device ID): under "Userfile" the named file, under a
    // single-file entry its file, under "Firmware" the last image taken; "<none>" when absent.
    QByteArray cameraFile(const QByteArray& deviceId, const QByteArray& selector, const QByteArray& name = QByteArray())
    {
        auto read = reinterpret_cast<PFN_ZKSimReadCameraFile>(m_library ? dlsym(m_library, "ZKSimReadCameraFile") : nullptr);
        uint64_t size = 0;
        // First of two calls: a null buffer asks for the size alone, which then dimensions the
        // array for the second call.
        if (!read || read(deviceId.constData(), selector.constData(), name.constData(), nullptr, &size) != 0)
            return QByteArray("<none>");
        QByteArray bytes(int(size), '\0');
        if (read(deviceId.constData(), selector.constData(), name.constData(), bytes.data(), &size) != 0)
            return QByteArray("<none>");
        return bytes;
    }
    // Plants a file into a camera's store (a user file is added or replaced).
    int plantCameraFile(const QByteArray& deviceId, const QByteArray& selector, const QByteArray& name,
                        const QByteArray& content)
    {
        auto write = reinterpret_cast<PFN_ZKSimWriteCameraFile>(m_library ? dlsym(m_library, "ZKSimWriteCameraFile") : nullptr);
        // Gives -1003 without calling anything when the library or the function is missing,
        // otherwise the function's own result.
        return write ? write(deviceId.constData(), selector.constData(), name.constData(), content.constData(),
                             uint64_t(content.size()))
                     : -1003;
    }

    // Events and connections.
    bool hasEventControls() const { return m_raiseRemoteDeviceEvent && m_raiseStreamEvent && m_unplug && m_replug; }
    // This call, raiseStreamEvent(), unplug() and replug() need hasEventControls() to be true
    // first; isValid() does not cover their pointers.
    int raiseRemoteDeviceEvent(ZK_HANDLE device, uint16_t eventId, uint16_t streamChannel, uint16_t blockId,
                               uint64_t timestamp)
    {
        return m_raiseRemoteDeviceEvent(device, eventId, streamChannel, blockId, timestamp);
    }
    int raiseStreamEvent(ZK_HANDLE stream, int32_t signalType, uint32_t imageId, uint64_t timestamp)
    {
        return m_raiseStreamEvent(stream, signalType, imageId, timestamp);
    }
    int unplug(const char* deviceId) { return m_unplug(deviceId); }
    int replug(const char* deviceId) { return m_replug(deviceId); }

private:
    // Null when the library was not loaded at construction; otherwise the reference that the
    // destructor releases.
    void* m_library = nullptr;
    PFN_ZKSimReset m_reset = nullptr;
    PFN_ZKSimSetFaultEx m_setFault = nullptr;
    PFN_ZKSimSetFaultAfter m_setFaultAfter = nullptr;
    PFN_ZKSimSetLineLevels m_setLineLevels = nullptr;
    PFN_ZKSimSetValue m_setValue = nullptr;
    PFN_ZKSimGetValue m_getValue = nullptr;
    PFN_ZKSimRaiseRemoteDeviceEvent m_raiseRemoteDeviceEvent = nullptr;
    PFN_ZKSimRaiseStreamEvent m_raiseStreamEvent = nullptr;
    PFN_ZKSimUnplugCamera m_unplug = nullptr;
    PFN_ZKSimReplugCamera m_replug = nullptr;
    PFN_ZKSimAddCamera m_addCamera = nullptr;
    PFN_ZKSimRemoveCamera m_removeCamera = nullptr;
    PFN_ZKSimSetAccessStatus m_setAccessStatus = nullptr;
    PFN_ZKSimSetUpdateLatency m_setUpdateLatency = nullptr;
    PFN_ZKSimReadRegisters m_readRegisters = nullptr;
    PFN_ZKSimWriteRegisters m_writeRegisters = nullptr;
};

// Any run-time control of the simulated SDK the binding loaded, by name; null when absent.
inline void* zebSimFunction(const char* name)
{
    const QByteArray path = QByteArray(std::getenv("KRV_SDK_BIN_64")) + "/libZkapi64.so";
    void* library = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return nullptr;
    void* function = dlsym(library, name);
    // Only the reference taken here is dropped. The returned pointer holds only as long as the
    // binding keeps the library loaded, and must not be kept over an unload.
    dlclose(library);
    return function;
}
