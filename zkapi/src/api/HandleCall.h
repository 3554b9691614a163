#pragma once

#include "SimDevice.h"
#include "SimInterface.h"
#include "SimStream.h"
#include "SimSystem.h"
#include "ZkApiCommon.h"

#include <memory>
#include <optional>
#include <string>

namespace zkapi {

// What the fault switches on an object's calls are keyed by by default, and
// the producer they belong to (null when it is gone).
const std::string& faultKey(const SimSystem& system);
const std::string& faultKey(const SimInterface& iface);
const std::string& faultKey(const SimDevice& device);
const std::string& faultKey(const SimStream& stream);
std::shared_ptr<SimProducer> faultProducer(const SimLibrary& lib, const SimSystem& system);
std::shared_ptr<SimProducer> faultProducer(const SimLibrary& lib, const SimInterface& iface);
std::shared_ptr<SimProducer> faultProducer(const SimLibrary& lib, const SimDevice& device);
std::shared_ptr<SimProducer> faultProducer(const SimLibrary& lib, const SimStream& stream);

// The object behind a handle of one kind and its library, kept alive for one
// call, with the checks and fault switches that start the call.
template <class T, SimKind Kind>
class HandleCall
{
public:
    explicit HandleCall(ZK_HANDLE handle)
        : m_object(lookup<T>(handle, Kind, &m_library))
    {
    }

    explicit operator bool() const { return m_object != nullptr; }
    T* operator->() const { return m_object.get(); }
    SimLibrary& library() const { return *m_library; }

    // ZK_ERR_INVALID_HANDLE for a null, stale or foreign handle, then
    // ZK_ERR_INVALID_PARAMETER for arguments that are not valid.
    // A module that is closing or lost its device counts as closed.
    int check(bool argumentsValid = true) const
    {
        if (!m_object || m_object->isClosed())
            return ZK_ERR_INVALID_HANDLE;
        return argumentsValid ? ZK_SUCCESS : ZK_ERR_INVALID_PARAMETER;
    }

    // Only the handle: a stream of an unplugged camera still revokes its
    // buffers and closes.
    int checkHandle() const { return m_object ? ZK_SUCCESS : ZK_ERR_INVALID_HANDLE; }

    // The fault switch of a function on this object, by its own key or another.
    std::optional<int> fault(const char* function) const { return fault(function, faultKey(*m_object)); }
    std::optional<int> fault(const char* function, const std::string& key) const
    {
        return m_library->fault(function, key, faultProducer(*m_library, *m_object).get());
    }

    // The same, for calls that a fault with a success code lets go on.
    std::optional<int> failure(const char* function) const { return zkapi::failure(fault(function)); }
    std::optional<int> failure(const char* function, const std::string& key) const
    {
        return zkapi::failure(fault(function, key));
    }

private:
    std::shared_ptr<SimLibrary> m_library;
    std::shared_ptr<T> m_object;
};

using SystemCall = HandleCall<SimSystem, SimKind::System>;
using InterfaceCall = HandleCall<SimInterface, SimKind::Interface>;
using DeviceCall = HandleCall<SimDevice, SimKind::Device>;
using StreamCall = HandleCall<SimStream, SimKind::Stream>;

} // namespace zkapi
