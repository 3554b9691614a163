#pragma once

#include "SetupPlatform.h"

// The Linux system: KRV_SYSFS_ROOT ("/sys"), KRV_UDEV_RULES_DIR
// ("/etc/udev/rules.d"), KRV_UDEVADM ("/usr/bin/udevadm") and XDG_RUNTIME_DIR
// ("/run/user/<uid>") move it; /proc/self/exe names the program.
class SetupLinuxPlatform : public SetupPlatform
{
public:
    std::string sysfsRoot() const override;
    std::string udevRulesDir() const override;
    std::string udevadm() const override;
    std::string runtimeDir() const override;
    bool modulePath(std::string& path) const override;
    std::tm localTime() const override;
};
