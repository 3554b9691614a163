#pragma once

#include "zkapi.h"

#include <cstdint>
#include <memory>

// What a handle refers to; kept in the top byte of every handle.
enum class SimKind : uint8_t {
    None = 0,
    System = 1,
    Interface = 2,
    Device = 3,
    RemoteDevice = 4,
    Stream = 5,
    Buffer = 6,
    Feature = 7,
    Event = 8
};

// Anything the SDK hands out a handle for.
class SimObject : public std::enable_shared_from_this<SimObject>
{
public:
    explicit SimObject(SimKind kind);
    virtual ~SimObject();
    SimObject(const SimObject&) = delete;
    SimObject& operator=(const SimObject&) = delete;

    SimKind kind() const { return m_kind; }
    ZK_HANDLE handle() const { return m_handle; }
    void setHandle(ZK_HANDLE handle) { m_handle = handle; }

    bool isModule() const;
    static SimKind kindOf(ZK_HANDLE handle);

private:
    SimKind m_kind;
    ZK_HANDLE m_handle = 0;
};
