#pragma once
// The setup tool's actions: the USB 3 check and the removal and installation
// of the camera's device-access package.

#include <string>
#include <vector>

class SetupPlatform;

// Learns whether any hub port supports USB 3 and, when none does, leaves the
// marker "USB3NotAvailable" in the user's runtime folder. Returns 0.
int PreInstallCheckUsb3(const SetupPlatform& platform);

// Removes every installed rule whose resolved file name contains the package
// name (any letter case), then has udev reload its rules when one went.
void ForceDeleteLibUsb(const SetupPlatform& platform, const std::string& packageName);

// Runs the filter installer beside the program for the package rule beside
// it; hidden puts the installer's standard streams on /dev/null.
void LibUsb32Setup(const SetupPlatform& platform, bool hidden);

// Starts the program at the absolute path with the argument vector (no shell,
// no search path) and waits for it. False when it cannot be started.
bool Execute(const std::string& program, const std::vector<std::string>& arguments, bool hidden);
