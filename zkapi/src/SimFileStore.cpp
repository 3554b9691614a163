#include "SimFileStore.h"

#include "SimText.h"
#include "zkapi.h"

#include <algorithm>

namespace {

const char* const kUserFiles = "Userfile";
const char* const kFirmware = "Firmware";
const int64_t kEntryFileBytes = 2048;
// A store larger than this is not simulated (contents live in memory).
const int64_t kMaxCapacity = int64_t(1) << 30;

bool endsWithIgnoreCase(const std::string& s, const std::string& suffix)
{
    return s.size() >= suffix.size() && SimText::equalsIgnoreCase(s.substr(s.size() - suffix.size()), suffix);
}

} // namespace

SimFileStore::FileList SimFileStore::parseFiles(const std::string& text, std::vector<std::string>* warnings)
{
    FileList files;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t comma = text.find(',', pos);
        if (comma == std::string::npos)
            comma = text.size();
        const std::string item = SimText::trim(text.substr(pos, comma - pos));
        pos = comma + 1;
        if (item.empty())
            continue;
        const size_t colon = item.rfind(':');
        const std::string name = colon == std::string::npos ? std::string() : SimText::trim(item.substr(0, colon));
        const std::optional<int64_t> size =
            colon == std::string::npos ? std::nullopt : SimText::toInt(item.substr(colon + 1));
        if (name.empty() || !size || *size < 0) {
            if (warnings)
                warnings->push_back("files: item \"" + item + "\" skipped (name:size expected)");
            continue;
        }
        if (std::any_of(files.begin(), files.end(), [&](const auto& f) { return f.first == name; })) {
            if (warnings)
                warnings->push_back("files: duplicate name \"" + name + "\" skipped");
            continue;
        }
        files.emplace_back(name, *size);
    }
    return files;
}

SimFileStore::Description SimFileStore::describe(const std::vector<std::pair<std::string, std::string>>& keys,
                                                 std::vector<std::string>* warnings)
{
    Description d;
    for (const auto& kv : keys) {
        const std::string& k = kv.first;
        const std::string value = SimText::trim(kv.second);
        if (SimText::equalsIgnoreCase(k, "fileSelector")) {
            d.selectors.clear();
            if (!value.empty() && !SimText::equalsIgnoreCase(value, "none"))
                for (const std::string& entry : SimText::split(value, ","))
                    if (std::find(d.selectors.begin(), d.selectors.end(), entry) == d.selectors.end())
                        d.selectors.push_back(entry);
            d.hasSelector = !d.selectors.empty();
            if (!d.hasSelector)
                d.selectors = Description().selectors; // the store itself stays as it is
        } else if (SimText::equalsIgnoreCase(k, "files")) {
            d.files = parseFiles(value, warnings);
        } else if (SimText::equalsIgnoreCase(k, "fileStoreSize")) {
            const std::optional<int64_t> v = SimText::toInt(value);
            if (v && *v >= 0 && *v <= kMaxCapacity)
                d.capacity = *v;
            else if (warnings)
                warnings->push_back("fileStoreSize: \"" + value + "\" is no size up to 1 GiB; 8 MiB used");
        } else if (SimText::equalsIgnoreCase(k, "fileChunkDelayMs")) {
            const std::optional<int64_t> v = SimText::toInt(value);
            if (v && *v >= 0 && *v <= 60000)
                d.chunkDelayMs = uint32_t(*v);
            else if (warnings)
                warnings->push_back("fileChunkDelayMs: \"" + value + "\" is no delay up to 60000 ms; 0 used");
        } else if (SimText::equalsIgnoreCase(k, "filesystemFreeSize")) {
            d.hasFreeSize = !SimText::equalsIgnoreCase(value, "none");
        }
    }
    // The described files that fit, in their order.
    FileList fitting;
    int64_t used = 0;
    for (const auto& f : d.files) {
        if (f.second > d.capacity - used) {
            if (warnings)
                warnings->push_back("files: \"" + f.first + "\" does not fit into the store; skipped");
            continue;
        }
        used += f.second;
        fitting.push_back(f);
    }
    d.files = fitting;
    return d;
}

std::string SimFileStore::pattern(const std::string& name, int64_t size)
{
    std::string out;
    if (name.empty() || size <= 0)
        return out;
    out.reserve(size_t(size));
    while (int64_t(out.size()) + int64_t(name.size()) <= size)
        out += name;
    out.append(name, 0, size_t(size - int64_t(out.size())));
    return out;
}

bool SimFileStore::acceptsFirmware(const std::string& cameraFile, const std::string& image)
{
    return endsWithIgnoreCase(cameraFile, ".ge3") && image.compare(0, 5, "KRVFW") == 0;
}

SimFileStore::SimFileStore(Description description)
    : m_description(std::move(description))
{
    restore();
}

SimFileStore::Kind SimFileStore::kind(const std::string& selector) const
{
    const auto& s = m_description.selectors;
    if (std::find(s.begin(), s.end(), selector) == s.end())
        return Kind::Unknown;
    if (selector == kUserFiles)
        return Kind::UserFiles;
    if (selector == kFirmware)
        return Kind::Firmware;
    return Kind::SingleFile;
}

int64_t SimFileStore::limit(const std::string& selector) const
{
    return kind(selector) == Kind::Firmware ? kMaxFirmwareBytes : m_description.capacity;
}

std::string SimFileStore::fileName(const std::string& selector, const std::string& cameraFile) const
{
    return kind(selector) == Kind::SingleFile ? selector : cameraFile;
}

void SimFileStore::restore()
{
    std::vector<std::pair<std::string, Content>> users;
    for (const auto& f : m_description.files)
        users.emplace_back(f.first, std::make_shared<const std::string>(pattern(f.first, f.second)));
    std::vector<std::pair<std::string, Content>> entries;
    for (const std::string& s : m_description.selectors)
        if (kind(s) == Kind::SingleFile)
            entries.emplace_back(s, std::make_shared<const std::string>(pattern(s, kEntryFileBytes)));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_userFiles.swap(users);
    m_entryFiles.swap(entries);
    m_firmware = {};
}

int SimFileStore::read(const std::string& selector, const std::string& cameraFile, Content* content) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    switch (kind(selector)) {
    case Kind::Unknown:
        return ZK_ERR_INVALID_PARAMETER;
    case Kind::Firmware:
        return ZK_ERR_NOT_AVAILABLE;
    case Kind::UserFiles:
        for (const auto& f : m_userFiles)
            if (f.first == cameraFile) {
                *content = f.second;
                return ZK_SUCCESS;
            }
        return ZK_ERR_INVALID_ID;
    case Kind::SingleFile:
        for (const auto& f : m_entryFiles)
            if (f.first == selector) {
                *content = f.second;
                return ZK_SUCCESS;
            }
        return ZK_ERR_INVALID_ID;
    }
    return ZK_ERR_ERROR;
}

int64_t SimFileStore::usedLocked() const
{
    int64_t used = 0;
    for (const auto& f : m_userFiles)
        used += int64_t(f.second->size());
    return used;
}

int SimFileStore::fits(const std::string& selector, const std::string& cameraFile, int64_t size) const
{
    const Kind k = kind(selector);
    if (k == Kind::Unknown)
        return ZK_ERR_INVALID_PARAMETER;
    if (size < 0 || size > limit(selector))
        return ZK_ERR_RESOURCE_EXHAUSTED;
    if (k != Kind::UserFiles)
        return ZK_SUCCESS;
    std::lock_guard<std::mutex> lock(m_mutex);
    int64_t available = m_description.capacity - usedLocked();
    for (const auto& f : m_userFiles)
        if (f.first == cameraFile)
            available += int64_t(f.second->size()); // replaced
    return size <= available ? ZK_SUCCESS : ZK_ERR_RESOURCE_EXHAUSTED;
}

int SimFileStore::write(const std::string& selector, const std::string& cameraFile, Content content)
{
    if (!content)
        return ZK_ERR_INVALID_PARAMETER;
    const int64_t size = int64_t(content->size());
    const Kind k = kind(selector);
    if (k == Kind::Unknown)
        return ZK_ERR_INVALID_PARAMETER;
    if (size > limit(selector))
        return ZK_ERR_RESOURCE_EXHAUSTED;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (k == Kind::Firmware) {
        m_firmware = {cameraFile, std::move(content)};
        return ZK_SUCCESS;
    }
    std::vector<std::pair<std::string, Content>>& list = k == Kind::UserFiles ? m_userFiles : m_entryFiles;
    const std::string& name = k == Kind::UserFiles ? cameraFile : selector;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& f) { return f.first == name; });
    if (k == Kind::UserFiles) {
        const int64_t replaced = it != list.end() ? int64_t(it->second->size()) : 0;
        if (size > m_description.capacity - usedLocked() + replaced)
            return ZK_ERR_RESOURCE_EXHAUSTED;
    }
    if (it != list.end())
        it->second = std::move(content);
    else
        list.emplace_back(name, std::move(content));
    return ZK_SUCCESS;
}

int SimFileStore::remove(const std::string& selector, const std::string& cameraFile)
{
    switch (kind(selector)) {
    case Kind::Unknown:
        return ZK_ERR_INVALID_PARAMETER;
    case Kind::UserFiles:
        break;
    default:
        return ZK_ERR_NOT_AVAILABLE;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = std::find_if(m_userFiles.begin(), m_userFiles.end(), [&](const auto& f) { return f.first == cameraFile; });
    if (it == m_userFiles.end())
        return ZK_ERR_INVALID_ID;
    m_userFiles.erase(it);
    return ZK_SUCCESS;
}

int64_t SimFileStore::count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int64_t(m_userFiles.size());
}

std::string SimFileStore::nameAt(int64_t index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return index >= 0 && index < int64_t(m_userFiles.size()) ? m_userFiles[size_t(index)].first : std::string();
}

int64_t SimFileStore::sizeAt(int64_t index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return index >= 0 && index < int64_t(m_userFiles.size()) ? int64_t(m_userFiles[size_t(index)].second->size()) : 0;
}

int64_t SimFileStore::freeSize() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_description.capacity - usedLocked();
}

SimFileStore::Content SimFileStore::firmware(std::string* cameraFile) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (cameraFile != nullptr)
        *cameraFile = m_firmware.first;
    return m_firmware.second;
}
