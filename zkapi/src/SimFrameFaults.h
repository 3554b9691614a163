#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// Run-time frame faults of the ZKSim controls, by device ID (empty: every
// camera). Process-wide: they survive ZKLibClose and ZKLibInit and are
// cleared by ZKSimReset. The generator asks once per frame.
class SimFrameFaults
{
public:
    enum Kind {
        IdGap = 1,       // the frame's ID skips value IDs (the skipped frames count in FrameLoss)
        Incomplete = 2,  // status incomplete, half the image delivered
        PixelType = 3,   // the record carries pixel type value (PFNC), pixels unchanged
        Empty = 4,       // width, height, size and data 0 in the record
        FlatOut = 5,     // value 1: generate as fast as possible, whatever the frame rate
        PfncCodes = 6,   // value 1: records carry PFNC codes instead of the SDK's numbers
        SetId = 7,       // the frame gets ID value (repeat, restart); later ones follow it
        Count_
    };

    // What applies to one frame.
    struct Frame {
        uint64_t idGap = 0;
        bool incomplete = false;
        uint64_t pixelType = 0; // 0: the camera's own
        bool empty = false;
        uint64_t setId = 0; // 0: the due ID
    };

    static SimFrameFaults& instance();

    // count > 0: for that many frames (IdGap: that many gaps); 0: every frame
    // until cleared. A value < 0 clears the kind for the key.
    int set(const std::string& key, int kind, int64_t value, int count);
    void clearAll();

    // Consumes the counted faults that apply to the next frame of a camera.
    Frame takeFrame(const std::string& deviceId);
    bool flatOut(const std::string& deviceId) const;
    bool pfncCodes(const std::string& deviceId) const;

private:
    struct Entry {
        std::string key;
        int kind = 0;
        int64_t value = 0;
        int remaining = -1; // -1: unlimited
    };
    int64_t valueOf(const std::string& deviceId, int kind) const;

    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    std::atomic<bool> m_any {false};
};
