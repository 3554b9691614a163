#pragma once

#include "zkapi.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class SimCamera;

// The file transfers of a camera's device module: downloads (camera to PC),
// uploads and firmware updates (PC to camera) and deletions over the
// camera's SimFileStore. A transfer moves 64 KiB chunks, reports its
// progress to the callbacks of the device handle on the calling thread
// (first the whole size, then what remains after each chunk, last 0) and
// blocks until it ends. See zkapi/README.md, "Files".
class SimFileTransfer
{
public:
    struct Call {
        ZK_HANDLE device = 0;
        SimCamera* camera = nullptr;
        bool writable = true;           // false: opened read-only
        std::function<bool()> aborted;  // true once the device handle closed
        std::optional<int> fault;       // a fault switch on this call (never a success code)
    };

    // The key fault switches of a transfer use: the camera file it works on.
    static std::string faultKey(const SimCamera& camera, const std::string& selector, const std::string& cameraFile);

    static int save(const Call& call, const std::string& localPath, const std::string& cameraFile,
                    const std::string& selector, int64_t* result);
    static int load(const Call& call, const std::string& cameraFile, const std::string& localPath,
                    const std::string& selector, int64_t* result);
    static int remove(const Call& call, const std::string& cameraFile, const std::string& selector);

    // Announces a change of the store to the file-list features of the camera.
    static void invalidateList(SimCamera& camera);
};
