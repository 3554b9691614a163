#pragma once
// Where the driver setup tool finds the system it works on. Every location
// can be moved (by environment variables on Linux), so that tests run
// the tool over fixture folders and never over the real system.

#include <ctime>
#include <string>

class SetupPlatform
{
public:
    virtual ~SetupPlatform() = default;

    // Root of the sysfs tree holding bus/usb/devices.
    virtual std::string sysfsRoot() const = 0;
    // Folder of the installed udev rules (the installed driver packages).
    virtual std::string udevRulesDir() const = 0;
    // Absolute path of udevadm.
    virtual std::string udevadm() const = 0;
    // The user's runtime folder (tmpfs, emptied at log-out); empty when unknown.
    virtual std::string runtimeDir() const = 0;
    // Absolute path of the running program; false with errno set on failure.
    virtual bool modulePath(std::string& path) const = 0;
    virtual std::tm localTime() const = 0;
};
