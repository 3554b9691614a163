#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SimCamera;
class SimNodeMap;

// The remote-device features of a simulated camera, built from its
// description: the standard categories for every camera, plus the tool
// groups its profile keys ask for (see zkapi/README.md, "Feature profiles").
class SimCameraProfile
{
public:
    struct Options {
        bool gev = false;
        bool colour = false;
        bool lut = false;
        bool sequencer = false;
        bool strobe = false;
        bool userSets = true;
        bool fileAccess = false;
        int64_t defectPixelRevision = 0; // 0: no defect-pixel features
        int64_t shadingRevision = 0;     // 0: none, 4: non-uniform, other: block shading
        bool shadingMapBuffer = true;    // revision 4: Shading_MapBuffer over the map memory
        std::string manufacturerInfo;
        std::string firmwareVersion;
        std::vector<std::string> lines;  // LineSelector entries, in order
        int64_t sequencerCapacity = 16;  // SeqCount's maximum
        int64_t strobeChannels = 2;      // StrobeSelector entries, 1 … 8
    };

    static Options options(const SimCamera& camera);
    static void build(SimCamera& camera, SimNodeMap& map);
};
