#include "HandleCall.h"

namespace zkapi {

const std::string& faultKey(const SimSystem&)
{
    static const std::string none;
    return none;
}

const std::string& faultKey(const SimInterface& iface)
{
    return iface.description().id;
}

const std::string& faultKey(const SimDevice& device)
{
    return device.camera()->id();
}

const std::string& faultKey(const SimStream& stream)
{
    return stream.camera()->id();
}

std::shared_ptr<SimProducer> faultProducer(const SimLibrary&, const SimSystem& system)
{
    return system.producer();
}

std::shared_ptr<SimProducer> faultProducer(const SimLibrary&, const SimInterface& iface)
{
    return iface.producer();
}

std::shared_ptr<SimProducer> faultProducer(const SimLibrary&, const SimDevice& device)
{
    return device.producer();
}

// A stream's producer is its device's.
std::shared_ptr<SimProducer> faultProducer(const SimLibrary& lib, const SimStream& stream)
{
    std::shared_ptr<SimDevice> dev = lib.find<SimDevice>(stream.parent(), SimKind::Device);
    return dev ? dev->producer() : nullptr;
}

} // namespace zkapi
