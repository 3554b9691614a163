/*
 * Walks the USB tree depth first through sysfs folders and sets a caller's flag when a hub port
 * supports USB 3. The controller listing leads from each root hub to EnumerateHub, which reads the
 * port count and passes its open folder to EnumerateHubPorts; that in turn calls EnumerateHub for
 * a hub found at a port. The flag is only ever set to true, so the caller must clear it first, and
 * the walk goes on after the first find. An error skips just the controller, hub or port
 * concerned.
 */
#include "UsbHubPortsEnum.h"

#include "SetupLog.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads a small sysfs attribute below a folder, without its trailing line end.
bool readAttribute(int dirFd, const char* name, std::string& value)
{
    const int fd = ::openat(dirFd, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // One read of at most 64 bytes, so longer text is cut; an empty attribute gives an empty value
    // and true.
    char buffer[64];
    ssize_t n;
    do {
        n = ::read(fd, buffer, sizeof buffer);
    } while (n < 0 && errno == EINTR);
    // close may change errno, which callers log after a false return.
    const int readErrno = errno;
    ::close(fd);
    if (n < 0) {
        errno = readErrno;
        return false;
    }
    value.assign(buffer, static_cast<size_t>(n));
    while (!value.empty() && (value.back() == '\n' || value.back() == ' ' || value.back() == '\t'))
        value.pop_back();
    return true;
}

// Reads digits from pos and leaves pos at the first other character; no digit at all is a failure.
// A digit after the value has passed 1000000 is refused, so the value stays at most 10000009 and
// fits a 32-bit long.
bool parseDecimal(const std::string& text, size_t& pos, long& value)
{
    const size_t start = pos;
    value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        if (value > 1000000)
            return false;
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    return pos > start;
}

// maxchild: the hub's port count, 0 to 255 (a hub descriptor's byte).
bool readPortCount(int hubFd, int& ports)
{
    std::string text;
    if (!readAttribute(hubFd, "maxchild", text))
        return false;
    size_t pos = 0;
    long value = 0;
    // The whole text must be digits: "4" gives 4 ports, while "4x", an empty text and "256" end in
    // EINVAL.
    if (!parseDecimal(text, pos, value) || pos != text.size() || value > 255) {
        errno = EINVAL;
        return false;
    }
    ports = static_cast<int>(value);
    return true;
}

// speed: the hub's speed in Mbit/s, "1.5", "12", "480", "5000", ...
bool readSpeedIsUsb3(int hubFd, bool& usb3)
{
    std::string text;
    if (!readAttribute(hubFd, "speed", text))
        return false;
    size_t pos = 0;
    long whole = 0;
    long fraction = 0;
    bool ok = parseDecimal(text, pos, whole);
    // The fraction is parsed just to check the form: "1.5" gives whole 1 and fraction 5, and whole
    // alone is compared with 5000.
    if (ok && pos < text.size() && text[pos] == '.') {
        ++pos;
        ok = parseDecimal(text, pos, fraction);
    }
    if (!ok || pos != text.size()) {
        errno = EINVAL;
        return false;
    }
    usb3 = whole >= 5000;
    return true;
}

// usb<N> with a decimal N: the root hub entries.
bool rootHubNumber(const char* name, long& number)
{
    const std::string text(name);
    // At least one character must follow "usb": "usb12" gives 12, while "usb" and "usb1a" are
    // refused.
    if (text.size() < 4 || text.compare(0, 3, "usb") != 0)
        return false;
    size_t pos = 3;
    return parseDecimal(text, pos, number) && pos == text.size();
}

// The device at a port: N-P below the root hub usb<N>, X.P below any other hub X.
std::string portDeviceName(const std::string& hubName, int port)
{
    // Port 3 of "usb2" is "2-3", and port 1 of the hub "2-3" is "2-3.1".
    const bool rootHub = hubName.compare(0, 3, "usb") == 0;
    return (rootHub ? hubName.substr(3) + "-" : hubName + ".") + std::to_string(port);
}

} // namespace

UsbHubPortsEnum::UsbHubPortsEnum(std::string sysfsRoot)
    : m_sysfsRoot(std::move(sysfsRoot))
{
}

std::string UsbHubPortsEnum::devicesDir() const
{
    return m_sysfsRoot + "/bus/usb/devices";
}

void UsbHubPortsEnum::EnumerateHostControllers(bool& usb3Found)
{
    logMessage("UsbHubPortsEnum::EnumerateHostControllers >>");

    const std::string devices = devicesDir();
    std::vector<std::pair<long, std::string>> roots;
    if (DIR* dir = ::opendir(devices.c_str())) {
        // readdir returns null both at the end and on an error; only errno tells them apart, so it
        // is zeroed before each call.
        errno = 0;
        while (const dirent* entry = ::readdir(dir)) {
            long number = 0;
            if (rootHubNumber(entry->d_name, number))
                roots.emplace_back(number, entry->d_name);
            errno = 0;
        }
        if (errno != 0)
            logMessage("UsbHubPortsEnum::EnumerateHostControllers SetupDiEnumDeviceInterfaces failed! %d\n", winErrorCode(errno));
        ::closedir(dir);
    } else if (errno != ENOENT) {
        // Without bus/usb there is simply no host controller.
        logMessage("UsbHubPortsEnum::EnumerateHostControllers SetupDiEnumDeviceInterfaces failed! %d\n", winErrorCode(errno));
    }
    // Sorting on the number puts usb2 before usb10, which sorting by name would not.
    std::sort(roots.begin(), roots.end());

    for (const auto& root : roots) {
        const std::string entry = devices + "/" + root.second;
        // realpath allocates the result here, hence the copy and the free.
        char* resolved = ::realpath(entry.c_str(), nullptr);
        if (!resolved)
            continue; // a controller that cannot be opened is passed over silently
        std::string path(resolved);
        std::free(resolved);
        // The parent of the resolved root hub folder is the controller's; the walk itself goes on
        // with the entry name.
        const size_t slash = path.find_last_of('/');
        path = slash == 0 ? std::string("/") : path.substr(0, slash);

        logMessage("Hosc Controller: %s\n", path.c_str());
        EnumerateHostController(usb3Found, HostController{path, root.second});
    }

    logMessage("UsbHubPortsEnum::EnumerateHostControllers <<");
}

void UsbHubPortsEnum::EnumerateHostController(bool& usb3Found, const HostController& controller)
{
    logMessage("UsbHubPortsEnum::EnumerateHostController >>");
    std::string rootHubName;
    GetRootHubName(controller, rootHubName);
    logMessage("Root Hub: %s\n", rootHubName.c_str());
    // GetRootHubName cuts at 128 characters, so a size of 128 means the name may be incomplete,
    // and it is not followed.
    if (rootHubName.size() < MaxHubName)
        EnumerateHub(usb3Found, rootHubName);
    logMessage("UsbHubPortsEnum::EnumerateHostController <<");
}

int UsbHubPortsEnum::GetRootHubName(const HostController& controller, std::string& name)
{
    logMessage("UsbHubPortsEnum::GetRootHubName >>");
    name = controller.rootHub.substr(0, MaxHubName);
    return 1;
}

void UsbHubPortsEnum::EnumerateHub(bool& usb3Found, const std::string& hubName)
{
    logMessage("UsbHubPortsEnum::EnumerateHub >>");

    const std::string hubPath = devicesDir() + "/" + hubName;
    const int hubFd = ::open(hubPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (hubFd < 0) {
        logMessage("UsbHubPortsEnum::EnumerateHub open %s failed! %d\n", hubPath.c_str(), winErrorCode(errno));
        logMessage("UsbHubPortsEnum::EnumerateHub <<");
        return;
    }

    int ports = 0;
    if (!readPortCount(hubFd, ports)) {
        logMessage("UsbHubPortsEnum::EnumerateHub DeviceIoControl IOCTL_USB_GET_NODE_INFORMATION failed! %d\n", winErrorCode(errno));
        ::close(hubFd);
        logMessage("UsbHubPortsEnum::EnumerateHub <<");
        return;
    }

    logMessage("Number of ports: %d\n", ports);
    // The folder stays open during the recursion below it, so one descriptor is in use per hub
    // level.
    EnumerateHubPorts(usb3Found, hubFd, hubName, ports);
    ::close(hubFd);
}

void UsbHubPortsEnum::EnumerateHubPorts(bool& usb3Found, int hubFd, const std::string& hubName, int ports)
{
    logMessage("UsbHubPortsEnum::EnumerateHubPorts >>");

    const std::string devices = devicesDir();
    for (int port = 1; port <= ports; ++port) {
        // The protocol query: what the port supports is its hub's speed.
        bool protocolAnswer = false;
        // Without a speed the port cannot set the flag, but a hub attached to it is still walked.
        bool usb3 = false;
        if (readSpeedIsUsb3(hubFd, usb3))
            protocolAnswer = true;
        else
            logMessage("UsbHubPortsEnum::EnumerateHubPorts DeviceIoControl IOCTL_USB_GET_NODE_CONNECTION_INFORMATION_EX_V2 failed! %d\n", winErrorCode(errno));

        // The connection query: is a device attached, and is it a hub?
        const std::string child = devices + "/" + portDeviceName(hubName, port);
        bool deviceIsHub = false;
        struct stat st;
        // A missing entry, ENOENT, is an empty port and goes on to the capability check. Another
        // error skips the port altogether, USB 3 or not.
        if (::stat(child.c_str(), &st) == 0) {
            std::string deviceClass;
            const int childFd = ::open(child.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            const bool read = childFd >= 0 && readAttribute(childFd, "bDeviceClass", deviceClass);
            // Holds the error of the open or of the read, whichever failed, before close can
            // change it.
            const int readErrno = errno;
            if (childFd >= 0)
                ::close(childFd);
            if (!read) {
                logMessage("UsbHubPortsEnum::EnumerateHubPorts DeviceIoControl IOCTL_USB_GET_NODE_CONNECTION_INFORMATION failed! %d\n", winErrorCode(readErrno));
                continue;
            }
            deviceIsHub = deviceClass == "09";
        } else if (errno != ENOENT) {
            logMessage("UsbHubPortsEnum::EnumerateHubPorts DeviceIoControl IOCTL_USB_GET_NODE_CONNECTION_INFORMATION failed! %d\n", winErrorCode(errno));
            continue;
        }

        // The port's capability counts; no device need be attached.
        if (protocolAnswer && usb3) {
            logMessage("UsbHubPortsEnum::EnumerateHubPorts USB 3.0 Found!!!\n");
            usb3Found = true;
        }

        if (deviceIsHub) {
            std::string externalHubName;
            // Each level below an external hub adds at least two characters, as ".1" does, so the
            // length limit ends the recursion.
            if (GetExternalHubName(hubName, port, externalHubName) && !externalHubName.empty()
                && externalHubName.size() < MaxHubName)
                EnumerateHub(usb3Found, externalHubName);
        }
    }

    logMessage("UsbHubPortsEnum::EnumerateHubPorts <<");
}

int UsbHubPortsEnum::GetExternalHubName(const std::string& hubName, int port, std::string& name)
{
    logMessage("UsbHubPortsEnum::GetExternalHubName >>");
    name = portDeviceName(hubName, port).substr(0, MaxHubName);
    return 1;
}
