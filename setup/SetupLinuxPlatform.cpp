/*
 * Looks up locations, the program's path and the time afresh on each call, with fixed fallbacks
 * for unset variables; nothing is cached.
 */
#include "SetupLinuxPlatform.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace {

// A variable set to an empty string counts as unset.
std::string envOr(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : std::string(fallback);
}

} // namespace

std::string SetupLinuxPlatform::sysfsRoot() const
{
    return envOr("KRV_SYSFS_ROOT", "/sys");
}

std::string SetupLinuxPlatform::udevRulesDir() const
{
    return envOr("KRV_UDEV_RULES_DIR", "/etc/udev/rules.d");
}

std::string SetupLinuxPlatform::udevadm() const
{
    return envOr("KRV_UDEVADM", "/usr/bin/udevadm");
}

std::string SetupLinuxPlatform::runtimeDir() const
{
    const char* value = std::getenv("XDG_RUNTIME_DIR");
    if (value && *value)
        return value;
    return "/run/user/" + std::to_string(::getuid());
}

bool SetupLinuxPlatform::modulePath(std::string& path) const
{
    std::string buffer(256, '\0');
    for (;;) {
        // readlink cuts a long path silently and adds no terminator, so a result that fills the
        // buffer may be incomplete. A path of 300 bytes fills 256, then fits 512.
        const ssize_t n = ::readlink("/proc/self/exe", &buffer[0], buffer.size());
        if (n < 0)
            return false;
        if (static_cast<size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<size_t>(n));
            path = buffer;
            return true;
        }
        // Growth ends at 65536 bytes; path is left untouched on failure.
        if (buffer.size() >= 65536) {
            errno = ENAMETOOLONG;
            return false;
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::tm SetupLinuxPlatform::localTime() const
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return local;
}
