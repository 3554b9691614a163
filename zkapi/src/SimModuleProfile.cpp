#include "SimModuleProfile.h"

#include "SimDevice.h"
#include "SimFeatureBuilder.h"
#include "SimInterface.h"
#include "SimNodeMap.h"
#include "SimStream.h"
#include "SimSystem.h"
#include "SimText.h"

#include <memory>

namespace {

using Value = SimFeature::Value;

constexpr int B = ZK_VISIBILITY_BEGINNER;
constexpr int E = ZK_VISIBILITY_EXPERT;
constexpr int G = ZK_VISIBILITY_GURU;
constexpr int I = ZK_VISIBILITY_INVISIBLE;

void addPort(SimFeatureBuilder& b, const char* name)
{
    SimFeature port(SimFeature::Register, name, "Port");
    port.vis(I).desc("Register port of the module.");
    b.outside(std::move(port), "Port");
}

SimFeatureBuilder::Entries tlTypes()
{
    return {{"GigEVision", "GigE Vision"}, {"CameraLink", "Camera Link"}, {"USB3Vision", "USB3 Vision"},
            {"CoaXPress", "CoaXPress"}, {"CameraLinkHS", "Camera Link HS"}, {"Custom", "Custom"}};
}

int tlTypeIndex(const std::string& type)
{
    if (type == "GEV")
        return 0;
    if (type == "CL")
        return 1;
    if (type == "U3V")
        return 2;
    if (type == "CXP")
        return 3;
    if (type == "CLHS")
        return 4;
    return 5;
}

} // namespace

void SimModuleProfile::build(SimModule& module, SimNodeMap& map)
{
    switch (module.kind()) {
    case SimKind::System:
        buildSystem(module, map);
        break;
    case SimKind::Interface:
        buildInterface(module, map);
        break;
    case SimKind::Device:
        buildDevice(module, map);
        break;
    case SimKind::Stream:
        buildStream(module, map);
        break;
    default:
        break;
    }
}

void SimModuleProfile::buildSystem(SimModule& module, SimNodeMap& map)
{
    auto& sys = static_cast<SimSystem&>(module);
    std::shared_ptr<SimProducer> producer = sys.producer();
    ZK_TL_INFO tl {};
    producer->fillInfo(&tl);
    SimFeatureBuilder b(map);
    b.category("SystemInformation", "System Information", B, "Information about the transport layer.");
    b.string("TLID", "TL ID", tl.id, 64).readOnly().desc("Unique identifier of the transport layer.");
    b.string("TLVendorName", "Vendor Name", tl.vendor, 64).readOnly();
    b.string("TLModelName", "Model Name", tl.model, 64).readOnly();
    b.string("TLVersion", "Version", tl.version, 64).readOnly();
    b.string("TLDisplayName", "Display Name", tl.displayName, 128).readOnly().vis(E);
    b.string("TLFileName", "File Name", tl.fileName, 256).readOnly().vis(G);
    b.string("TLPath", "Full Path", tl.fullPath, 512).readOnly().vis(G).tip("Full path of the producer file.");
    b.enumeration("TLType", "TL Type", tlTypes(), tlTypeIndex(producer->tlType())).readOnly();
    b.integer("GenTLVersionMajor", "GenTL Version Major", tl.gentlVersionMajor, 0, 255).readOnly().vis(G);
    b.integer("GenTLVersionMinor", "GenTL Version Minor", tl.gentlVersionMinor, 0, 255).readOnly().vis(G);
    b.end();
    b.category("InterfaceEnumeration", "Interface Enumeration", E, "The interfaces of the transport layer.");
    b.command("InterfaceUpdateList", "Update Interface List").vis(E);
    const int count = static_cast<int>(producer->interfaces().size());
    b.integer("InterfaceSelector", "Interface Selector", 0, 0, count > 0 ? count - 1 : 0).vis(E).streamable(false);
    const int sel = b.last();
    b.string("InterfaceID", "Interface ID", "", 128).readOnly().vis(E).selectedBy(sel);
    const int idNode = b.last();
    b.string("InterfaceDisplayName", "Interface Display Name", "", 128).readOnly().vis(E).selectedBy(sel);
    const int nameNode = b.last();
    b.integer("GevInterfaceSubnetIPAddress", "Interface IP Address", 0, 0, 0xFFFFFFFFLL).readOnly()
        .repr(ZK_REPRESENTATION_IPV4).vis(G).selectedBy(sel);
    const int ipNode = b.last();
    const bool gev = producer->tlType() == "GEV";
    for (int k = 0; k < count; ++k) {
        const SimProducer::InterfaceDescription& i = producer->interfaces()[size_t(k)];
        map.at(idNode).selected[uint64_t(k)].s = i.id;
        map.at(nameNode).selected[uint64_t(k)].s = i.displayName;
        map.at(ipNode).selected[uint64_t(k)].i = SimText::ipv4(i.ipAddress);
    }
    map.at(ipNode).available = [gev](const SimNodeMap&) { return gev; };
    b.end();
    addPort(b, "TLPort");
}

void SimModuleProfile::buildInterface(SimModule& module, SimNodeMap& map)
{
    auto& iface = static_cast<SimInterface&>(module);
    const SimProducer::InterfaceDescription& d = iface.description();
    std::shared_ptr<SimProducer> producer = iface.producer();
    const bool gev = producer->tlType() == "GEV";
    SimFeatureBuilder b(map);
    b.category("InterfaceInformation", "Interface Information", B, "Information about the interface.");
    b.string("InterfaceID", "Interface ID", d.id, 128).readOnly();
    b.string("InterfaceDisplayName", "Display Name", d.displayName, 128).readOnly();
    b.enumeration("InterfaceType", "Interface Type", tlTypes(), tlTypeIndex(producer->tlType())).readOnly().vis(E);
    b.integer("GevInterfaceSubnetIPAddress", "IP Address", SimText::ipv4(d.ipAddress), 0, 0xFFFFFFFFLL).readOnly()
        .repr(ZK_REPRESENTATION_IPV4).vis(E);
    map.at(b.last()).available = [gev](const SimNodeMap&) { return gev; };
    b.integer("GevInterfaceSubnetMask", "Subnet Mask", SimText::ipv4(d.subnet), 0, 0xFFFFFFFFLL).readOnly()
        .repr(ZK_REPRESENTATION_IPV4).vis(E);
    map.at(b.last()).available = [gev](const SimNodeMap&) { return gev; };
    b.integer("GevInterfaceGateway", "Gateway", SimText::ipv4(d.gateway), 0, 0xFFFFFFFFLL).readOnly()
        .repr(ZK_REPRESENTATION_IPV4).vis(G);
    map.at(b.last()).available = [gev](const SimNodeMap&) { return gev; };
    b.end();
    b.category("DeviceEnumeration", "Device Enumeration", E, "The cameras on this interface.");
    b.command("DeviceUpdateList", "Update Device List").vis(E);
    std::vector<std::shared_ptr<SimCamera>> cameras = producer->camerasOn(d.id);
    const int count = static_cast<int>(cameras.size());
    b.integer("DeviceSelector", "Device Selector", 0, 0, count > 0 ? count - 1 : 0).vis(E).streamable(false);
    const int sel = b.last();
    b.string("DeviceID", "Device ID", "", 128).readOnly().selectedBy(sel).vis(E);
    const int idNode = b.last();
    b.string("DeviceVendorName", "Device Vendor Name", "", 64).readOnly().selectedBy(sel).vis(E);
    const int vendorNode = b.last();
    b.string("DeviceModelName", "Device Model Name", "", 64).readOnly().selectedBy(sel).vis(E);
    const int modelNode = b.last();
    b.enumeration("DeviceAccessStatus", "Device Access Status",
                  {{"Unknown", "Unknown"}, {"ReadWrite", "Read/Write"}, {"ReadOnly", "Read Only"}, {"NoAccess", "No Access"}})
        .readOnly().volatileValue().selectedBy(sel).vis(E);
    const int statusNode = b.last();
    std::vector<std::weak_ptr<SimCamera>> weak;
    for (int k = 0; k < count; ++k) {
        const SimCamera::Description& c = cameras[size_t(k)]->description();
        map.at(idNode).selected[uint64_t(k)].s = c.id;
        map.at(vendorNode).selected[uint64_t(k)].s = c.vendor;
        map.at(modelNode).selected[uint64_t(k)].s = c.model;
        weak.push_back(cameras[size_t(k)]);
    }
    map.at(statusNode).read = [weak, sel](const SimNodeMap& m, Value& v) {
        Value s;
        m.readLocked(sel, s);
        v.i = 0;
        if (s.i >= 0 && size_t(s.i) < weak.size())
            if (std::shared_ptr<SimCamera> c = weak[size_t(s.i)].lock()) {
                const int st = c->accessStatus();
                v.i = st >= 1 && st <= 3 ? st : 0;
            }
    };
    b.end();
    addPort(b, "InterfacePort");
}

void SimModuleProfile::buildDevice(SimModule& module, SimNodeMap& map)
{
    auto& dev = static_cast<SimDevice&>(module);
    std::shared_ptr<SimCamera> camera = dev.camera();
    const SimCamera::Description& d = camera->description();
    const bool gev = d.tlType == "GEV";
    std::weak_ptr<SimCamera> weak = camera;
    SimFeatureBuilder b(map);
    b.category("DeviceInformation", "Device Information", B, "The device as the transport layer sees it.");
    b.string("DeviceID", "Device ID", d.id, 128).readOnly();
    b.string("DeviceVendorName", "Vendor Name", d.vendor, 64).readOnly();
    b.string("DeviceModelName", "Model Name", d.model, 64).readOnly();
    b.string("DeviceSerialNumber", "Serial Number", d.serial, 64).readOnly();
    b.string("DeviceVersion", "Device Version", d.version, 64).readOnly().vis(E);
    b.string("DeviceDisplayName", "Display Name", d.displayName, 128).readOnly().vis(E);
    b.enumeration("DeviceType", "Device Type", tlTypes(), tlTypeIndex(d.tlType)).readOnly().vis(E);
    b.enumeration("DeviceAccessStatus", "Access Status",
                  {{"Unknown", "Unknown"}, {"ReadWrite", "Read/Write"}, {"ReadOnly", "Read Only"}, {"NoAccess", "No Access"}})
        .readOnly().volatileValue().vis(E);
    map.at(b.last()).read = [weak](const SimNodeMap&, Value& v) {
        std::shared_ptr<SimCamera> c = weak.lock();
        const int st = c ? c->accessStatus() : 0;
        v.i = st >= 1 && st <= 3 ? st : 0;
    };
    b.enumeration("DeviceEndianessMechanism", "Endianess Mechanism", {{"Legacy", "Legacy"}, {"Standard", "Standard"}}, 1)
        .readOnly().vis(G);
    b.integer("GevDeviceIPAddress", "IP Address", SimText::ipv4(d.ipAddress), 0, 0xFFFFFFFFLL).readOnly()
        .repr(ZK_REPRESENTATION_IPV4).vis(E);
    map.at(b.last()).available = [gev](const SimNodeMap&) { return gev; };
    b.integer("GevDeviceSubnetMask", "Subnet Mask", SimText::ipv4(d.subnet), 0, 0xFFFFFFFFLL).readOnly()
        .repr(ZK_REPRESENTATION_IPV4).vis(E);
    map.at(b.last()).available = [gev](const SimNodeMap&) { return gev; };
    b.end();
    b.category("StreamEnumeration", "Stream Enumeration", E, "The data streams of the device.");
    b.integer("StreamSelector", "Stream Selector", 0, 0, 0).vis(E).streamable(false);
    b.string("StreamID", "Stream ID", SimDevice::streamId(), 64).readOnly().vis(E);
    b.end();
    b.category("DeviceControl", "Device Control", G, "Control of the device's description.");
    b.command("UpdateXML", "Update XML").vis(G).desc("Reloads the device's feature description.");
    b.end();
    addPort(b, "DevicePort");
}

void SimModuleProfile::buildStream(SimModule& module, SimNodeMap& map)
{
    auto& stream = static_cast<SimStream&>(module);
    std::shared_ptr<SimCamera> camera = stream.camera();
    SimAcquisition* acq = &camera->acquisition(); // the stream holds the camera
    SimFeatureBuilder b(map);
    b.category("StreamInformation", "Stream Information", B, "The data stream.");
    b.string("StreamID", "Stream ID", stream.id(), 64).readOnly();
    b.enumeration("StreamType", "Stream Type", tlTypes(), tlTypeIndex(camera->description().tlType)).readOnly().vis(E);
    b.integer("PayloadSize", "Payload Size", 0, 0, INT64_MAX).readOnly().volatileValue().unitText("B").vis(E)
        .desc("Bytes of one buffer the stream delivers.");
    map.at(b.last()).read = [acq](const SimNodeMap&, Value& v) { v.i = int64_t(acq->payloadSize()); };
    b.integer("TLParamsLocked", "TL Params Locked", 0, 0, 1).vis(I).streamable(false);
    b.end();
    b.category("BufferHandlingControl", "Buffer Handling Control", E, "How the stream hands out buffers.");
    b.enumeration("StreamBufferHandlingMode", "Buffer Handling Mode", {{"OldestFirst", "Oldest First"}}).readOnly().vis(E);
    b.integer("StreamAnnounceBufferMinimum", "Minimum Buffers", 1, 1, 1).readOnly().vis(G);
    b.end();
    b.category("StreamStatistics", "Stream Statistics", E, "Counters of the stream.");
    b.integer("StreamDeliveredFrameCount", "Delivered Frames", 0, 0, INT64_MAX).readOnly().volatileValue().vis(E);
    map.at(b.last()).read = [acq](const SimNodeMap&, Value& v) { v.i = int64_t(acq->deliveredFrames()); };
    b.integer("StreamLostFrameCount", "Lost Frames", 0, 0, INT64_MAX).readOnly().volatileValue().vis(E)
        .desc("Frames dropped because no buffer was queued.");
    map.at(b.last()).read = [acq](const SimNodeMap&, Value& v) { v.i = int64_t(acq->lostFrames()); };
    b.end();
    addPort(b, "StreamPort");
}
