#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SetupPlatform;

namespace Utilities {

// The installed driver packages: every entry of the rules folder whose name
// ends in ".rules" (any letter case), sorted by name, as folder + "/" + name.
// False when the folder cannot be searched or holds none (the paths found so
// far stay in the list).
bool GetOemInfFilePathNamesList(std::vector<std::string>& list, const std::string& rulesDir);

// Leaves <runtime folder>/<key>/<value name> holding the data as a decimal
// line. The runtime folder is a tmpfs emptied at log-out, so the value lives
// as long as the user's session. False with errno set when the key folder
// cannot be made or opened, or the value cannot be written.
bool RegistryKeySetVolatile(const std::string& runtimeDir, const std::string& key, const std::string& valueName,
                            uint32_t data);

// The folder of the running program; empty (logged) when it is unknown.
std::string GetCurrentModulePath(const SetupPlatform& platform);

} // namespace Utilities
