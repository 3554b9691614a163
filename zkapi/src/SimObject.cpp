/*
 * Fixes an object's kind at construction and reads a kind back from a handle.
 */
#include "SimObject.h"

SimObject::SimObject(SimKind kind)
    : m_kind(kind)
{
}

SimObject::~SimObject() = default;

bool SimObject::isModule() const
{
    switch (m_kind) {
    case SimKind::System:
    case SimKind::Interface:
    case SimKind::Device:
    case SimKind::RemoteDevice:
    case SimKind::Stream:
        return true;
    default:
        return false;
    }
}

SimKind SimObject::kindOf(ZK_HANDLE handle)
{
    // The handle 0x0300000000000001 gives 3, Device.
    return static_cast<SimKind>(handle >> 56);
}
