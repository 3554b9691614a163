#pragma once

// Unplugging and plugging back simulated cameras at run time (tests).
// Unplugging sends a connection event with state 0 to the connection events
// registered on the camera's open device handles, then closes those handles
// (with the remote device and stream below them), so every later call on
// them fails with -1006 and pending event and stream waits end with -1012;
// the camera leaves its interface's device list until it is plugged back.
class SimConnection
{
public:
    // 0, -1002 without library, -1009 for a null ID, -1007 for an unknown or unplugged camera.
    static int unplug(const char* deviceId);
    // 0, -1002 without library, -1009 for a null ID, -1007 when not unplugged.
    static int replug(const char* deviceId);
    // Plugs back every camera unplugged in the current library.
    static void reset();
};
