/*
 * Builds a producer, with its interfaces, cameras and fault switches, from an INI text, then
 * serves lookups and changes to its camera list. Parsing reads interfaces before devices, because
 * a device must name an accepted interface. Text that is no description, cannot be parsed or has
 * no type fails as a whole, while a bad interface or device section is skipped with a warning. The
 * live camera list is used under a mutex once parsed; a second list keeps the described cameras so
 * that they can be restored.
 */
#include "SimProducer.h"

#include "SimIni.h"
#include "SimText.h"

#include <optional>

namespace {

bool hasPrefix(const std::string& s, const char* prefix)
{
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. Both sides are lowered, so case does not matter.
    return SimText::lower(s).rfind(SimText::lower(prefix), 0) == 0;
}

// "<id>" or "<id>:<code>"; the code defaults to -1001.
bool splitTarget(const std::string& item, std::string* id, int* code)
{
    *code = ZK_ERR_ERROR;
    *id = item;
    // The last colon is used so that ids may contain colons: "a:b:-1005" gives id "a:b" and code
    // -1005. If no number follows it, the whole item is the id. An id that itself ends in a colon
    // and a number therefore needs an explicit code after it.
    size_t colon = item.rfind(':');
    if (colon != std::string::npos) {
        std::optional<int64_t> c = SimText::toInt(item.substr(colon + 1));
        if (c) {
            *code = static_cast<int>(*c);
            *id = SimText::trim(item.substr(0, colon));
        }
    }
    // An item such as ":-1005" leaves no id and is refused; parseFaults then skips it.
    return !id->empty();
}

} // namespace

bool SimProducer::looksLikeDescription(const std::string& text)
{
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos)
            nl = text.size();
        std::string line = SimText::trim(text.substr(pos, nl - pos));
        // For a last line without a newline this goes past the end and stops the loop.
        pos = nl + 1;
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        // The first line that is neither blank nor a comment decides; later ones are not looked
        // at.
        return SimText::equalsIgnoreCase(line, "[TransportLayer]");
    }
    return false;
}

std::string SimProducer::canonicalType(const std::string& type)
{
    static const char* const known[] = {"GEV", "CL", "IIDC", "UVC", "CXP", "CLHS", "U3V", "Ethernet", "PCI", "Mixed", "Custom"};
    for (const char* k : known)
        if (SimText::equalsIgnoreCase(type, k))
            return k;
    // Unlisted types pass through as written. Listed ones get the table's spelling, which parse
    // relies on when it compares the type with "U3V" exactly.
    return type;
}

std::shared_ptr<SimProducer> SimProducer::parse(const std::string& text, const std::string& folder,
                                                const std::string& fileName, std::string* error)
{
    if (!looksLikeDescription(text)) {
        if (error)
            *error = "not a simulated producer description";
        return nullptr;
    }
    SimIni ini;
    std::string iniError;
    if (!ini.parse(text, &iniError)) {
        if (error)
            *error = iniError;
        return nullptr;
    }
    // The check at the top lets through only text that starts with [TransportLayer], so the first
    // section is taken to be that one.
    const SimIni::Section& tl = ini.sections().front();
    auto p = std::make_shared<SimProducer>();
    p->m_folder = folder;
    p->m_fileName = fileName;
    p->m_fullPath = folder + "/" + fileName;
    p->m_type = canonicalType(tl.value("type"));
    if (p->m_type.empty()) {
        if (error)
            *error = "[TransportLayer] has no type";
        return nullptr;
    }
    // Drops the last four characters, whatever they are, as the extension: "demo.abc" gives the
    // default id "DEMO". A name shorter than four characters is kept whole.
    std::string stem = fileName.substr(0, fileName.size() >= 4 ? fileName.size() - 4 : fileName.size());
    p->m_id = tl.value("id", SimText::upper(stem));
    p->m_vendor = tl.value("vendor", "Korvane");
    p->m_model = tl.value("model", "Simulated " + p->m_type + " Producer");
    p->m_version = tl.value("version", "1.0");
    p->m_displayName = tl.value("displayName", p->m_model);

    int deviceNo = 0;
    // A pass of its own, so that device sections may stand before the interface they name.
    for (const SimIni::Section& s : ini.sections()) {
        if (hasPrefix(s.name, "Interface.") || SimText::equalsIgnoreCase(s.name, "Interface")) {
            InterfaceDescription i;
            i.id = s.value("id");
            if (i.id.empty()) {
                p->m_warnings.push_back(SimText::format("line %d: interface without id skipped", s.line));
                continue;
            }
            // The first section with an id wins; later ones with the same id are dropped.
            if (p->findInterface(i.id) != nullptr) {
                p->m_warnings.push_back(SimText::format("line %d: duplicate interface %s skipped", s.line, i.id.c_str()));
                continue;
            }
            i.displayName = s.value("displayName", i.id);
            i.ipAddress = s.value("ip");
            i.subnet = s.value("subnet");
            i.gateway = s.value("gateway");
            p->m_interfaces.push_back(i);
        }
    }
    for (const SimIni::Section& s : ini.sections()) {
        if (!(hasPrefix(s.name, "Device.") || SimText::equalsIgnoreCase(s.name, "Device")))
            continue;
        // Counts skipped sections too, so a default serial follows the section's position: if the
        // second of three devices is skipped, the third still gets ZK000003.
        ++deviceNo;
        SimCamera::Description d;
        d.id = s.value("id");
        d.interfaceId = s.value("interface");
        // With exactly one accepted interface a device may leave the key out. Otherwise an empty
        // interface id matches nothing, since none is accepted without an id, and the device is
        // skipped below.
        if (d.interfaceId.empty() && p->m_interfaces.size() == 1)
            d.interfaceId = p->m_interfaces.front().id;
        if (d.id.empty() || p->findInterface(d.interfaceId) == nullptr) {
            p->m_warnings.push_back(SimText::format("line %d: device without id or known interface skipped", s.line));
            continue;
        }
        // Ids need to be unique per interface only; the same id may appear on two interfaces.
        if (p->findCamera(d.interfaceId, d.id)) {
            p->m_warnings.push_back(SimText::format("line %d: duplicate device %s skipped", s.line, d.id.c_str()));
            continue;
        }
        d.tlType = p->m_type;
        d.vendor = s.value("vendor", d.vendor);
        d.model = s.value("model", d.model);
        d.serial = s.value("serial", SimText::format("ZK%06d", deviceNo));
        d.version = s.value("version", d.version);
        d.displayName = s.value("displayName", d.model + " (" + d.serial + ")");
        d.userName = s.value("userName");
        d.accessStatus = static_cast<int>(SimText::toInt(s.value("accessStatus", "1")).value_or(1));
        std::string order = SimText::lower(s.value("byteOrder", p->m_type == "U3V" ? "native" : "big"));
        // Any word other than "native" or "little" means big-endian, a misspelt one included.
        d.bigEndian = order != "native" && order != "little";
        std::string profile = SimText::lower(s.value("profile", "mono"));
        d.colour = profile == "colour" || profile == "color";
        d.sensorWidth = SimText::toInt(s.value("sensorWidth", "1280")).value_or(1280);
        d.sensorHeight = SimText::toInt(s.value("sensorHeight", "1024")).value_or(1024);
        // Text that is no number has already become the default without a warning. One size out of
        // range replaces both: 8 x 600 becomes 1280 x 1024.
        if (d.sensorWidth < 16 || d.sensorHeight < 2 || d.sensorWidth > 65536 || d.sensorHeight > 65536) {
            p->m_warnings.push_back(SimText::format("line %d: bad sensor size, 1280 x 1024 used", s.line));
            d.sensorWidth = 1280;
            d.sensorHeight = 1024;
        }
        const char* defaultFormats = d.colour
            ? "BayerRG8,BayerRG10,BayerRG12,BayerRG12Packed,BayerRG16"
            : "Mono8,Mono10,Mono12,Mono12Packed,Mono16";
        d.pixelFormats = SimText::split(s.value("pixelFormats", defaultFormats), ",; ");
        // A value that yields no names falls back to the profile's list.
        if (d.pixelFormats.empty())
            d.pixelFormats = SimText::split(defaultFormats, ",");
        d.ipAddress = s.value("ip");
        d.subnet = s.value("subnet");
        d.macAddress = s.value("mac");
        // A bad address costs the device only its address, not its place in the list.
        if (!d.macAddress.empty() && !SimText::macAddress(d.macAddress)) {
            p->m_warnings.push_back(SimText::format("line %d: bad MAC address, none used", s.line));
            d.macAddress.clear();
        }
        // Hands over the section's entries whole, including the keys already read above.
        d.keys = s.entries;
        p->m_cameras.push_back(std::make_shared<SimCamera>(d));
    }
    if (const SimIni::Section* f = ini.section("Faults"))
        p->parseFaults(f->entries);
    // Copies the pointers, not the cameras: both lists share the same objects, so this preserves
    // which cameras exist but not their state.
    p->m_describedCameras = p->m_cameras;
    return p;
}

// [Faults] keys: systemGetInfoFails=<code|true>, systemOpenFails=<code|true>,
// interfaceOpenFails=<id>[:<code>],...  (a bare <code> hits every target)  deviceOpenFails=<id>[:<code>],...
// streamIdFails=<device id>[:<code>],...  streamOpenFails=<device id>[:<code>],...
// updateLatencyMs=<ms>, and any switch of the ZKSIM_FAULTS syntax whose name
// is an exported function (ZKInterfaceUpdateDeviceList=-1010, ...).
bool SimProducer::parseFaults(const std::vector<std::pair<std::string, std::string>>& entries)
{
    // Sets one fault for the function as a whole. A value read as false sets nothing. The number 1
    // counts as "true" rather than as a code, so both give ZK_ERR_ERROR, while -1005 is used as it
    // stands.
    auto wholeProducer = [&](const std::string& function, const std::string& value) {
        std::optional<bool> b = SimText::toBool(value);
        std::optional<int64_t> c = SimText::toInt(value);
        if (b && !*b)
            return;
        int code = (c && *c != 1) ? static_cast<int>(*c) : ZK_ERR_ERROR;
        m_faults.set(function, "", code, 0);
    };
    auto perTarget = [&](const std::string& function, const std::string& value) {
        for (const std::string& item : SimText::split(value, ", ")) {
            std::string id;
            int code;
            // A bare number is tried first and taken as a code for every target, so an all-digit
            // id needs its own code, as in "7:-1005". In "cam1:-1005, cam2" the first gets -1005
            // and the second the default code.
            if (std::optional<int64_t> all = SimText::toInt(item))
                m_faults.set(function, "", static_cast<int>(*all), 0);
            else if (splitTarget(item, &id, &code))
                m_faults.set(function, id, code, 0);
        }
    };
    for (const auto& kv : entries) {
        const std::string& key = kv.first;
        const std::string& value = kv.second;
        if (SimText::equalsIgnoreCase(key, "systemGetInfoFails"))
            wholeProducer("ZKLibSystemGetInfo", value);
        else if (SimText::equalsIgnoreCase(key, "systemOpenFails"))
            wholeProducer("ZKLibSystemOpen", value);
        else if (SimText::equalsIgnoreCase(key, "interfaceOpenFails"))
            perTarget("ZKSystemInterfaceOpen", value);
        else if (SimText::equalsIgnoreCase(key, "deviceOpenFails"))
            perTarget("ZKInterfaceDeviceOpen", value);
        else if (SimText::equalsIgnoreCase(key, "streamIdFails"))
            perTarget("ZKDeviceGetStreamId", value);
        else if (SimText::equalsIgnoreCase(key, "streamOpenFails"))
            perTarget("ZKDeviceStreamOpen", value);
        else if (SimText::equalsIgnoreCase(key, "updateLatencyMs"))
            m_updateLatencyMs = static_cast<uint32_t>(SimText::toInt(value).value_or(0));
        else if (hasPrefix(key, "ZK")) {
            std::string err;
            // Rebuilds the "key=value" form so that the general switch parser can read it; its
            // error text joins the warnings.
            m_faults.add(SimFaultTable::parseSwitches(key + "=" + value, &err));
            if (!err.empty())
                m_warnings.push_back(err);
        } else {
            m_warnings.push_back("unknown fault switch " + key);
        }
    }
    // Unknown keys and switch errors end up in m_warnings, so they do not make the description
    // fail.
    return true;
}

void SimProducer::fillInfo(ZK_TL_INFO* info) const
{
    // Each copy is given the size of its destination field as the limit.
    SimText::copyField(info->id, sizeof info->id, m_id);
    SimText::copyField(info->vendor, sizeof info->vendor, m_vendor);
    SimText::copyField(info->model, sizeof info->model, m_model);
    SimText::copyField(info->version, sizeof info->version, m_version);
    SimText::copyField(info->tlType, sizeof info->tlType, m_type);
    SimText::copyField(info->fileName, sizeof info->fileName, m_fileName);
    SimText::copyField(info->fullPath, sizeof info->fullPath, m_fullPath);
    SimText::copyField(info->displayName, sizeof info->displayName, m_displayName);
    info->charEncoding = 0;
    // Every producer reports 1.5 here; only the version field above comes from the description.
    info->gentlVersionMajor = 1;
    info->gentlVersionMinor = 5;
}

// The result points into m_interfaces, so it holds only while that vector is unchanged. No lock is
// taken here.
const SimProducer::InterfaceDescription* SimProducer::findInterface(const std::string& id) const
{
    for (const auto& i : m_interfaces)
        if (i.id == id)
            return &i;
    return nullptr;
}

std::vector<std::shared_ptr<SimCamera>> SimProducer::camerasOn(const std::string& interfaceId) const
{
    std::lock_guard<std::mutex> lock(m_camerasMutex);
    // The copy shares ownership, so the caller can go through it without the lock, and a camera
    // removed meanwhile stays alive.
    std::vector<std::shared_ptr<SimCamera>> out;
    for (const auto& c : m_cameras)
        if (c->interfaceId() == interfaceId)
            out.push_back(c);
    return out;
}

std::shared_ptr<SimCamera> SimProducer::findCamera(const std::string& interfaceId, const std::string& deviceId) const
{
    std::lock_guard<std::mutex> lock(m_camerasMutex);
    for (const auto& c : m_cameras)
        if (c->interfaceId() == interfaceId && c->id() == deviceId)
            return c;
    return nullptr;
}

bool SimProducer::addCamera(const std::shared_ptr<SimCamera>& camera)
{
    // A camera must sit on a described interface, as it does after parse.
    if (!camera || findInterface(camera->interfaceId()) == nullptr)
        return false;
    // One lock covers the duplicate check and the insertion, so two concurrent calls cannot both
    // add the same id. The search is written out because findCamera locks this same non-recursive
    // mutex.
    std::lock_guard<std::mutex> lock(m_camerasMutex);
    for (const auto& c : m_cameras)
        if (c->interfaceId() == camera->interfaceId() && c->id() == camera->id())
            return false;
    m_cameras.push_back(camera);
    return true;
}

bool SimProducer::removeCamera(const std::string& interfaceId, const std::string& deviceId)
{
    std::lock_guard<std::mutex> lock(m_camerasMutex);
    for (auto it = m_cameras.begin(); it != m_cameras.end(); ++it) {
        if ((*it)->interfaceId() == interfaceId && (*it)->id() == deviceId) {
            // Drops only this list's reference; a described camera is still held for restoring.
            // Erasing invalidates the iterator, so the loop must end here.
            m_cameras.erase(it);
            return true;
        }
    }
    return false;
}

void SimProducer::restoreDescribedCameras()
{
    std::lock_guard<std::mutex> lock(m_camerasMutex);
    // Cameras added since parsing drop out, and removed ones return in their described order.
    m_cameras = m_describedCameras;
    // The objects are the same ones used before, so a changed access status has to be set back
    // explicitly.
    for (const auto& c : m_cameras)
        c->setAccessStatus(c->description().accessStatus);
}
