/*
 * Moves files between the PC and a camera's store on the calling thread. A download takes the
 * content from the store, writes it chunk by chunk to a local file and commits that at the end. An
 * upload reads the local file into memory, passes its checks, spends the chunk time and then
 * changes the store in a single write. Both share the start step, look for a closed device at each
 * chunk and send progress through one Reports object; a deletion has neither chunks nor reports.
 */
#include "SimFileTransfer.h"

#include "SimCamera.h"
#include "SimFileProgress.h"
#include "SimFileStore.h"
#include "SimLocalFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const char* const kDownload = "Download";
const char* const kUpload = "Upload";
const char* const kFirmwareUpdate = "Firmware Update";

// Reads a local regular file of at most limit bytes: 0, -1010 when it
// cannot be read, -1020 when it is larger than limit.
int readLocal(const std::string& path, int64_t limit, std::string* out)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return ZK_ERR_IO;
    struct stat st {};
    int rc = ZK_SUCCESS;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        rc = ZK_ERR_IO;
    else if (int64_t(st.st_size) > limit)
        rc = ZK_ERR_RESOURCE_EXHAUSTED;
    out->clear();
    char buffer[64 * 1024];
    while (rc == ZK_SUCCESS) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            rc = ZK_ERR_IO;
        else if (n == 0)
            break;
        else if (int64_t(out->size()) + n > limit)
            rc = ZK_ERR_RESOURCE_EXHAUSTED; // grew while read
        else
            out->append(buffer, size_t(n));
    }
    ::close(fd);
    return rc;
}

// The reports of one transfer: how many it makes in all, how many it made.
class Reports
{
public:
    // A transfer of n chunks makes n + 1 reports: the whole size, one after each chunk but the
    // last, and the final 0. With 64 KiB chunks, 150000 bytes need 3 chunks, so m_total is 4 and a
    // faulted download stops after 2 reports. An empty file makes 1 report, and half of that is 0,
    // so it fails before any.
    Reports(const SimFileTransfer::Call& call, int64_t size, std::string fileName, const char* operation)
        : m_call(call)
        , m_total(size > 0 ? 1 + (size + SimFileStore::kChunkBytes - 1) / SimFileStore::kChunkBytes : 1)
        , m_fileName(std::move(fileName))
        , m_operation(operation)
    {
    }
    // A failing transfer stops once it made half its reports.
    bool failsNow() const { return m_call.fault.has_value() && m_made == m_total / 2; }
    void report(int64_t remaining)
    {
        ++m_made;
        SimFileProgress::instance().report(m_call.device, remaining, m_fileName, m_operation);
    }

private:
    // A reference, not a copy: the Call must outlive this object.
    const SimFileTransfer::Call& m_call;
    const int64_t m_total;
    int64_t m_made = 0;
    const std::string m_fileName;
    const char* const m_operation;
};

// One chunk's simulated time; false when the device closed meanwhile.
bool nextChunk(const SimFileTransfer::Call& call, const SimFileStore& store)
{
    // The sleep comes first, so a close during it stops the transfer before this chunk counts.
    if (const uint32_t ms = store.description().chunkDelayMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    // An empty function means that nothing can abort; calling it would throw.
    return !(call.aborted && call.aborted());
}

// The shared start of a transfer: nothing moved yet, the camera's store, a local path.
int start(const SimFileTransfer::Call& call, const std::string& localPath, int64_t* result, SimFileStore** store)
{
    // Cleared ahead of the checks, so a failure at any later point leaves 0 bytes.
    if (result != nullptr)
        *result = 0;
    *store = call.camera->files().get();
    if (*store == nullptr)
        return ZK_ERR_NOT_AVAILABLE;
    return localPath.empty() ? ZK_ERR_INVALID_PARAMETER : ZK_SUCCESS;
}

} // namespace

// The store turns selector and name into its own file name, the same one the progress reports
// carry; without a store the given name is the key.
std::string SimFileTransfer::faultKey(const SimCamera& camera, const std::string& selector,
                                      const std::string& cameraFile)
{
    const std::shared_ptr<SimFileStore>& store = camera.files();
    return store ? store->fileName(selector, cameraFile) : cameraFile;
}

void SimFileTransfer::invalidateList(SimCamera& camera)
{
    SimNodeMap& remote = camera.remoteValues();
    for (const char* name : {"FilenameCount", "FilenameIndex", "Filename", "FileSize", "FilesystemFreeSize"})
        remote.invalidate(name);
}

int SimFileTransfer::save(const Call& call, const std::string& localPath, const std::string& cameraFile,
                          const std::string& selector, int64_t* result)
{
    SimFileStore* store = nullptr;
    if (int rc = start(call, localPath, result, &store))
        return rc;
    SimFileStore::Content content;
    if (int rc = store->read(selector, cameraFile, &content))
        return rc;
    // Opened after the store gave the content, so a failed read leaves the local path alone.
    SimLocalFile file(localPath);
    if (!file.open())
        return ZK_ERR_IO;
    const int64_t size = int64_t(content->size());
    Reports reports(call, size, store->fileName(selector, cameraFile), kDownload);
    int64_t done = 0;
    // A failed download delivers nothing (*result stays 0).
    auto fail = [&](int code) {
        file.discard();
        return code;
    };
    if (size > 0) {
        if (reports.failsNow())
            return fail(*call.fault);
        reports.report(size);
    }
    while (done < size) {
        const int64_t n = std::min(SimFileStore::kChunkBytes, size - done);
        if (!nextChunk(call, *store))
            return fail(ZK_ERR_ABORT);
        if (!file.write(content->data() + done, size_t(n)))
            return fail(ZK_ERR_IO);
        done += n;
        // With 150000 bytes, 84464 and 18928 are reported here; the 0 waits for the commit.
        if (done < size) {
            if (reports.failsNow())
                return fail(*call.fault);
            reports.report(size - done);
        }
    }
    // Catches files of one chunk or none, whose halfway point falls after the loop: one chunk
    // makes 2 reports and fails after the first.
    if (reports.failsNow())
        return fail(*call.fault);
    // Commit comes before the result and the last report, so a callback told that 0 bytes remain
    // runs after it succeeded.
    if (!file.commit())
        return fail(ZK_ERR_IO);
    if (result != nullptr)
        *result = size;
    reports.report(0);
    return ZK_SUCCESS;
}

int SimFileTransfer::load(const Call& call, const std::string& cameraFile, const std::string& localPath,
                          const std::string& selector, int64_t* result)
{
    SimFileStore* store = nullptr;
    if (int rc = start(call, localPath, result, &store))
        return rc;
    const SimFileStore::Kind kind = store->kind(selector);
    // An empty name is refused for user files and let through for the other known kinds.
    if (kind == SimFileStore::Kind::Unknown || (kind == SimFileStore::Kind::UserFiles && cameraFile.empty()))
        return ZK_ERR_INVALID_PARAMETER;
    if (!call.writable)
        return ZK_ERR_ACCESS_DENIED;
    // Unlike a download, a faulted upload ends here, with the local file unread and no report
    // made.
    if (call.fault)
        return *call.fault;
    std::string bytes;
    if (int rc = readLocal(localPath, store->limit(selector), &bytes))
        return rc;
    const bool firmware = kind == SimFileStore::Kind::Firmware;
    if (firmware && !SimFileStore::acceptsFirmware(cameraFile, bytes))
        return ZK_ERR_INVALID_VALUE;
    // Taken now because the bytes are moved away before the size is last used.
    const int64_t size = int64_t(bytes.size());
    if (int rc = store->fits(selector, cameraFile, size))
        return rc;
    Reports reports(call, size, store->fileName(selector, cameraFile), firmware ? kFirmwareUpdate : kUpload);
    if (size > 0)
        reports.report(size);
    // Nothing is stored in this loop; it spends the time and reports. An abort in the middle
    // therefore leaves the store as it was.
    for (int64_t done = 0; done < size;) {
        if (!nextChunk(call, *store))
            return ZK_ERR_ABORT;
        done += std::min(SimFileStore::kChunkBytes, size - done);
        if (done < size)
            reports.report(size - done);
    }
    if (int rc = store->write(selector, cameraFile, std::make_shared<const std::string>(std::move(bytes))))
        return rc;
    if (!firmware)
        invalidateList(*call.camera);
    if (result != nullptr)
        *result = size;
    reports.report(0);
    return ZK_SUCCESS;
}

int SimFileTransfer::remove(const Call& call, const std::string& cameraFile, const std::string& selector)
{
    const std::shared_ptr<SimFileStore>& store = call.camera->files();
    if (!store)
        return ZK_ERR_NOT_AVAILABLE;
    if (store->kind(selector) == SimFileStore::Kind::Unknown)
        return ZK_ERR_INVALID_PARAMETER;
    if (!call.writable)
        return ZK_ERR_ACCESS_DENIED;
    if (call.fault)
        return *call.fault;
    if (int rc = store->remove(selector, cameraFile))
        return rc;
    invalidateList(*call.camera);
    return ZK_SUCCESS;
}
