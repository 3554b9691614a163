#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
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
        int testPattern = 0; // TestPattern entry: 0 Off (the scene), 1..3 grey ramps
        // Brightness of the scene per colour channel (R, G, B): exposure
        // relative to 10 ms times the linear gain; 1 is the scene as drawn.
        double brightness[3] = {1.0, 1.0, 1.0};
    };

    // Event IDs the camera raises itself while their notification is on.
    enum Event : uint16_t {
        FrameStart = 0x9005,
        FrameEnd = 0x9006,
        ExposureStart = 0x9007,
        ExposureEnd = 0x9008,
        AcquisitionStartEvent = 0x9009,
        AcquisitionEndEvent = 0x900A,
    };
    // Receives a raised event: ID, block (frame) ID and time stamp in ns.
    using EventSink = std::function<void(uint16_t eventId, uint64_t blockId, uint64_t timestamp)>;

    SimAcquisition(int64_t sensorWidth, int64_t sensorHeight, bool colour);

    int64_t sensorWidth() const { return m_sensorWidth; }
    int64_t sensorHeight() const { return m_sensorHeight; }
    bool colour() const { return m_colour; }

    // The brightness fields of `format` are ignored: they follow the
    // exposure time and setGainsDb.
    void setFormat(const Format& format);
    Format format() const;
    // Gains in dB for the R, G and B channels (mono cameras: all three alike).
    void setGainsDb(double red, double green, double blue);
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

    // Remote-device events: the sink (set once by the camera) gets every
    // event whose notification is on (IDs 0x9000 to 0x901F).
    void setEventSink(EventSink sink);
    void setEventNotification(uint16_t eventId, bool on);
    bool eventNotification(uint16_t eventId) const;
    // Raises the event when its notification is on; never under a lock of ours.
    void raiseEvent(uint16_t eventId, uint64_t blockId);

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
    double m_gainDb[3] = {0.0, 0.0, 0.0};
    EventSink m_eventSink;
    std::atomic<uint32_t> m_eventMask {0};
    std::condition_variable m_changed;
    std::atomic<bool> m_running {false};
    bool m_inFrame = false;
    std::atomic<uint64_t> m_delivered {0};
    std::atomic<uint64_t> m_lost {0};
    std::atomic<uint64_t> m_frameLoss {0};
};
