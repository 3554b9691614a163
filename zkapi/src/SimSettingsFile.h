#pragma once

#include "SimCamera.h"

#include <string>

// The camera-settings text of ZKDeviceSaveSettings / ZKDeviceLoadSettings:
//   #ZKSettings 1
//   #Model=<model>
//   #Serial=<serial>
//   #Version=<version>
//   Name=Value         one line per writable value, in the camera's order
class SimSettingsFile
{
public:
    static std::string compose(SimCamera& camera);
    // Applies every line or none: a foreign header (another model), a
    // malformed line, an unknown name or a refused value changes nothing.
    static int apply(SimCamera& camera, const std::string& text);

    static int save(SimCamera& camera, const char* path);
    static int load(SimCamera& camera, const char* path);
};
