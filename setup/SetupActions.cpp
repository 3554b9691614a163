#include "SetupActions.h"

#include "SetupLog.h"
#include "SetupPlatform.h"
#include "UsbHubPortsEnum.h"
#include "Utilities.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// What the driver-store query answers for a package that is not stored.
constexpr uint32_t ErrorDriverPackageNotInStore = 0xE0000302;

std::string lowerCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string fileName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The stored package of an installed rule: its resolved path.
bool driverPackageGetPath(const std::string& rule, std::string& storePath, uint32_t& error)
{
    char* resolved = ::realpath(rule.c_str(), nullptr);
    if (!resolved) {
        // A rule whose link leads nowhere has no stored package.
        error = errno == ENOENT ? ErrorDriverPackageNotInStore : static_cast<uint32_t>(winErrorCode(errno));
        return false;
    }
    storePath = resolved;
    std::free(resolved);
    return true;
}

// The argument vector as one line: an argument holding a blank in quotes.
std::string joinArguments(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty())
            line += ' ';
        if (argument.empty() || argument.find(' ') != std::string::npos)
            line += '"' + argument + '"';
        else
            line += argument;
    }
    return line;
}

} // namespace

int PreInstallCheckUsb3(const SetupPlatform& platform)
{
    logMessage(">>> PreInstallCheckUsb3\n");

    bool usb3Found = false;
    UsbHubPortsEnum(platform.sysfsRoot()).EnumerateHostControllers(usb3Found);
    logMessage("UsbHubPortsEnum::IsUSB3Available >>");
    logMessage("UsbHubPortsEnum::IsUSB3Available <<");
    logMessage("PreInstallCheckUsb3 IsUSB3Available = %d\n", usb3Found ? 1 : 0);

    if (!usb3Found && !Utilities::RegistryKeySetVolatile(platform.runtimeDir(), "Korvane", "USB3NotAvailable", 1))
        logMessage("Utilities::RegistryKeySetVolatile result = %d\n", winErrorCode(errno));

    logMessage("<<< PreInstallCheckUsb3\n");
    return 0;
}

void ForceDeleteLibUsb(const SetupPlatform& platform, const std::string& packageName)
{
    logMessage("ForceDeleteLibUsb >>>\n");

    const std::string rulesDir = platform.udevRulesDir();
    std::vector<std::string> rules;
    Utilities::GetOemInfFilePathNamesList(rules, rulesDir);

    const std::string package = lowerCase(packageName);
    bool removed = false;
    for (const std::string& rule : rules) {
        logMessage("%s\n", rule.c_str());

        std::string storePath;
        uint32_t error = 0;
        if (!driverPackageGetPath(rule, storePath, error)) {
            logMessage("DriverPackageGetPath failed! %d\n", static_cast<int32_t>(error));
            if (error == ErrorDriverPackageNotInStore)
                logMessage("ERROR_DRIVER_PACKAGE_NOT_IN_STORE\n");
            else
                logWin32ErrorName(error);
            continue;
        }

        logMessage("DifxApi::UninstallPackagesByOemInf enumerating %s \n", storePath.c_str());
        if (lowerCase(fileName(storePath)).find(package) == std::string::npos)
            continue;

        logMessage("DifxApi::UninstallPackagesByOemInf ---> uninstalling \n");
        // Only the rules folder's own entry goes (a link, not what it leads
        // to); the list holds nothing but direct entries of that folder.
        const std::string name = fileName(rule);
        if (rule != rulesDir + "/" + name || name.empty() || name == "." || name == "..") {
            logMessage("DifxApi::UninstallPackagesByOemInf unlink failed! %d\n", winErrorCode(EINVAL));
            continue;
        }
        if (::unlink(rule.c_str()) == 0)
            removed = true;
        else
            logMessage("DifxApi::UninstallPackagesByOemInf unlink failed! %d\n", winErrorCode(errno));
    }

    if (removed)
        Execute(platform.udevadm(), {"udevadm", "control", "--reload-rules"}, true);

    logMessage("ForceDeleteLibUsb <<<\n");
}

void LibUsb32Setup(const SetupPlatform& platform, bool hidden)
{
    logMessage(">>> LibUsb32Setup\n");
    const std::string folder = Utilities::GetCurrentModulePath(platform);
    Execute(folder + "/amd64/install-filter",
            {"install-filter", "install", "--inf=" + folder + "/MIRELO_U3V.rules"}, hidden);
    logMessage("<<< LibUsb32Setup\n");
}

bool Execute(const std::string& program, const std::vector<std::string>& arguments, bool hidden)
{
    logMessage("Execute >>>\n");

    int result = 0;
    pid_t pid = -1;
    if (program.empty() || program[0] != '/') {
        result = EINVAL; // never a path relative to the current folder
    } else {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (hidden) {
            posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        }
        result = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
    }
    if (result != 0) {
        logMessage("<<< Execute CreateProcess failed! %d\n", winErrorCode(result));
        return false;
    }

    int exitCode = -1;
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited == pid) {
        if (WIFEXITED(status))
            exitCode = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            exitCode = 128 + WTERMSIG(status);
    }

    logMessage("lpFile = %s\n", program.c_str());
    logMessage("lpParameters = %s\n", joinArguments(arguments).c_str());
    logMessage("exit code = %d\n", exitCode);
    logMessage("Execute <<<\n");
    return true;
}
