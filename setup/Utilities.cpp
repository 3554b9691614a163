/*
 * Lists rule files, stores a session value as a small file and finds the program's folder. The
 * helpers share no state; each reports trouble through its return value and a log line with a
 * Windows-style error number. Closing a folder or file can change errno, so an error needed later
 * is saved first.
 */
#include "Utilities.h"

#include "SetupLog.h"
#include "SetupPlatform.h"

#include <algorithm>
#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool endsWithRulesNoCase(const std::string& name)
{
    static const char suffix[] = ".rules";
    const size_t n = sizeof suffix - 1;
    // A name that is just ".rules" is refused; "99-cam.RULES" passes.
    if (name.size() <= n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char c = name[name.size() - n + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i])
            return false;
    }
    return true;
}

} // namespace

namespace Utilities {

bool GetOemInfFilePathNamesList(std::vector<std::string>& list, const std::string& rulesDir)
{
    DIR* dir = ::opendir(rulesDir.c_str());
    if (!dir) {
        logMessage("Utilities::GetOemInfFilePathNamesList FindFirstFile failed %d", winErrorCode(errno));
        return false;
    }
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (endsWithRulesNoCase(entry->d_name))
            names.emplace_back(entry->d_name);
        // Zeroed again so that a null from the next readdir with errno still 0 means the end of
        // the folder.
        errno = 0;
    }
    const int readErrno = errno;
    ::closedir(dir);

    // Sorted apart from list, whose earlier entries stay in front.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        list.push_back(rulesDir + "/" + name);

    if (readErrno != 0) {
        logMessage("Utilities::GetOemInfFilePathNamesList GetFindNextFile failed %d", winErrorCode(readErrno));
        return false;
    }
    if (names.empty()) {
        // As a file search that matches nothing.
        logMessage("Utilities::GetOemInfFilePathNamesList FindFirstFile failed %d", winErrorCode(ENOENT));
        return false;
    }
    return true;
}

bool RegistryKeySetVolatile(const std::string& runtimeDir, const std::string& key, const std::string& valueName,
                            uint32_t data)
{
    // The key folder is the user's alone and must be a real folder, no link.
    const std::string keyPath = runtimeDir + "/" + key;
    int keyFd = -1;
    if (runtimeDir.empty()) {
        // Gives the shared failure branch below an errno to report.
        errno = ENOENT;
    } else if (::mkdir(keyPath.c_str(), 0700) == 0 || errno == EEXIST) {
        // EEXIST also covers a link or a plain file of that name, which this open then refuses.
        keyFd = ::open(keyPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (keyFd < 0) {
        logMessage("Utilities::RegistryKeySetVolatile RegCreateKeyEx failed! Error: %d", winErrorCode(errno));
        return false;
    }

    const std::string text = std::to_string(data) + "\n";
    bool written = false;
    // Opening relative to keyFd keeps to the folder just opened, even if its path is replaced
    // meanwhile. O_TRUNC removes a longer earlier value: 7 after 120 leaves "7\n".
    const int fd = ::openat(keyFd, valueName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                            0600);
    int error = errno;
    if (fd >= 0) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        // A short write sets no errno, so EIO stands for it.
        error = n < 0 ? errno : EIO;
        written = n == static_cast<ssize_t>(text.size());
        // Some file systems report a write error only at close.
        if (::close(fd) != 0 && written) {
            error = errno;
            written = false;
        }
    }
    ::close(keyFd);
    if (!written) {
        logMessage("Utilities::RegistryKeySetVolatile RegSetValueEx failed! Error: %d", winErrorCode(error));
        // Restores the error of the write, which closing keyFd may have replaced.
        errno = error;
        return false;
    }
    return true;
}

std::string GetCurrentModulePath(const SetupPlatform& platform)
{
    std::string path;
    if (!platform.modulePath(path)) {
        logMessage(" Utilities::GetCurrentModulePath GetModuleFileNameW failed with 0x%x", static_cast<unsigned>(winErrorCode(errno)));
        return std::string();
    }
    // "/opt/tool/setup" gives "/opt/tool", without the final slash.
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        logMessage(" Utilities::GetCurrentModulePath PathRemoveFileSpec failed with 0x%x", static_cast<unsigned>(winErrorCode(EINVAL)));
        return std::string();
    }
    return path.substr(0, slash);
}

} // namespace Utilities
