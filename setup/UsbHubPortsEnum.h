#pragma once

#include <string>

// Walks every USB host controller of a sysfs tree, its root hub and every hub
// below it, and tells whether any hub port supports USB 3.
//
// The host controllers are the entries usb<N> of <sysfs>/bus/usb/devices in
// the order of N; the root hub of one is named usb<N>. A hub X has the ports
// 1 ... maxchild; the device at port P is N-P below usb<N> and X.P below X,
// and it is a hub when its bDeviceClass reads "09". A port supports USB 3
// when its hub's speed is 5000 (Mbit/s) or more.
class UsbHubPortsEnum
{
public:
    // Hub names are held in 128 characters; longer ones are not followed,
    // which also bounds the depth of the walk.
    static constexpr size_t MaxHubName = 128;

    explicit UsbHubPortsEnum(std::string sysfsRoot);

    void EnumerateHostControllers(bool& usb3Found);

private:
    struct HostController {
        std::string path;    // resolved folder of the controller
        std::string rootHub; // the root hub's entry, usb<N>
    };

    void EnumerateHostController(bool& usb3Found, const HostController& controller);
    int GetRootHubName(const HostController& controller, std::string& name);
    void EnumerateHub(bool& usb3Found, const std::string& hubName);
    void EnumerateHubPorts(bool& usb3Found, int hubFd, const std::string& hubName, int ports);
    int GetExternalHubName(const std::string& hubName, int port, std::string& name);

    std::string devicesDir() const;

    std::string m_sysfsRoot;
};
