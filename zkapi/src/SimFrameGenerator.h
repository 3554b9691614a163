#pragma once

#include "SimAcquisition.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

class SimStream;
class SimTestPattern;

// The frame generator thread of one started stream. While the camera runs
// (between its AcquisitionStart and AcquisitionStop commands) it makes a
// frame every 1 / resultingFrameRate() seconds, or as fast as it can at
// rate 0 or when a run-time control asks for it: it copies the next frame of
// the pre-rendered pattern ring into the first queued buffer of the stream.
// A frame that finds no queued buffer is dropped, uses up its frame ID and
// counts in lostFrames(). Frame IDs rise from 1 per stream start.
class SimFrameGenerator
{
public:
    // imageCount > 0: deliver that many frames, then make no more.
    SimFrameGenerator(SimStream& stream, SimAcquisition& acquisition, std::string deviceId, int64_t imageCount);
    ~SimFrameGenerator(); // stops and joins
    SimFrameGenerator(const SimFrameGenerator&) = delete;
    SimFrameGenerator& operator=(const SimFrameGenerator&) = delete;

    void stop();

private:
    void run();
    bool produce(SimTestPattern& pattern);

    SimStream& m_stream;
    SimAcquisition& m_acquisition;
    const std::string m_deviceId;
    const int64_t m_imageCount;
    std::atomic<bool> m_stop {false};
    uint64_t m_nextFrameId = 1;
    uint64_t m_ringIndex = 0;
    int64_t m_delivered = 0;
    uint64_t m_frameNs = 100000; // time of the last frame copy
    std::thread m_thread;
};
