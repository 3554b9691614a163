#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// The acquisition state of one simulated camera: image format, frame rate,
// the AcquisitionStart/Stop commands and the stream counters. The camera's
// features read and write it; the stream's generator follows it.
// Thread-safe: features (GUI thread) and the generator use it at once.
class SimAcquisition
{
public:
    struct Format {
        int64_t width = 0;
        int64_t height = 0;
        int64_t offsetX = 0;
        int64_t offsetY = 0;
        uint64_t pixelFormat = 0x01080001; // PFNC code (Mono8)
        bool reverseX = false;
        bool reverseY = false;
        int testPattern = 0; // 0 moving pattern; others are the generator's choice
    };

    SimAcquisition(int64_t sensorWidth, int64_t sensorHeight, bool colour);

    int64_t sensorWidth() const { return m_sensorWidth; }
    int64_t sensorHeight() const { return m_sensorHeight; }
    bool colour() const { return m_colour; }

    void setFormat(const Format& format);
    Format format() const;
    // Bytes per image for the current format (packed formats included).
    uint64_t payloadSize() const;
    static uint64_t payloadSize(const Format& format);

    // Frames per second the camera generates; 0 means as fast as possible.
    void setFrameRate(double framesPerSecond);
    double frameRate() const;
    void setExposureTimeUs(double exposureUs);
    double exposureTimeUs() const;
    // The rate the camera actually runs at (frame rate, limited by exposure).
    double resultingFrameRate() const;

    // The camera's AcquisitionStart / AcquisitionStop commands: frames flow
    // only between them (and only into a started stream).
    void start();
    void stop();
    bool running() const;

    // For the stream's generator thread: wait until the camera runs (or
    // `cancel` is set, or a second passed); sleep until a deadline unless the
    // camera stops or `cancel` is set (true when the deadline was reached).
    // wake() ends both waits early, so `cancel` is seen at once.
    void waitForStart(const std::atomic<bool>& cancel);
    bool sleepUntil(std::chrono::steady_clock::time_point deadline, const std::atomic<bool>& cancel);
    void wake();
    // Brackets one frame of the generator: false when the camera does not
    // run. stop() waits for a frame in progress, so none follows it.
    bool beginFrame();
    void endFrame();

    // Stream counters, served by the data-stream features.
    uint64_t deliveredFrames() const;
    uint64_t lostFrames() const;        // StreamLostFrameCount: frames with no queued buffer
    uint64_t frameLoss() const;         // FrameLoss: frame IDs lost on the way (injected gaps)
    void countDelivered();
    void countLost();
    void countFrameLoss(uint64_t frames);
    void resetCounters();

private:
    const int64_t m_sensorWidth;
    const int64_t m_sensorHeight;
    const bool m_colour;
    mutable std::mutex m_mutex;
    Format m_format;
    double m_frameRate = 30.0;
    double m_exposureUs = 10000.0;
    std::condition_variable m_changed;
    std::atomic<bool> m_running {false};
    bool m_inFrame = false;
    std::atomic<uint64_t> m_delivered {0};
    std::atomic<uint64_t> m_lost {0};
    std::atomic<uint64_t> m_frameLoss {0};
};
