#pragma once

// What the process sets up before the application object exists: the value
// types that travel through queued signals and the application's identity
// and style.
class ZebApplicationSetup
{
public:
    ZebApplicationSetup() = delete;

    static void registerMetaTypes();
    static void setIdentity();
};
