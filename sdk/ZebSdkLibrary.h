#pragma once

#include <QString>

// The one process-wide SDK holder. Initialised means ZKLibInit succeeded
// since the last unload.
class ZebSdkLibrary
{
public:
    static ZebSdkLibrary& instance();

    bool initialised = false;

private:
    ZebSdkLibrary() = default;
    ZebSdkLibrary(const ZebSdkLibrary&) = delete;
    ZebSdkLibrary& operator=(const ZebSdkLibrary&) = delete;
};

// Loads libZkapi64.so from the folder named by KRV_SDK_BIN_64 and resolves
// the entry table. 0, or -1001 when the variable is missing, the path does
// not fit, the library does not load or a required function is missing.
int zkLoadLibrary();

// Loads the library when needed and initialises the SDK with the GenTL
// search path and the GenICam folders. Shows a message box on failure.
bool zkInitSdk(ZebSdkLibrary& holder, const QString& genTLSearchPath);

// Closes the SDK and unloads the library (only when initialised).
void zkCloseSdk(ZebSdkLibrary& holder);

// True while a library is loaded.
bool zkIsLibraryLoaded();

// The message zkInitSdk shows for a failed initialisation result.
QString zkInitFailureText(int result);
