#pragma once

class SimModule;
class SimNodeMap;

// The features of the system, interface, device and data-stream modules
// (the remote device's come from SimCameraProfile).
class SimModuleProfile
{
public:
    static void build(SimModule& module, SimNodeMap& map);

private:
    static void buildSystem(SimModule& module, SimNodeMap& map);
    static void buildInterface(SimModule& module, SimNodeMap& map);
    static void buildDevice(SimModule& module, SimNodeMap& map);
    static void buildStream(SimModule& module, SimNodeMap& map);
};
