/*
 * Makes the frames of one stream on a thread of its own. run waits for the acquisition, keeps a
 * pattern that fits the current format, sleeps until the frame is due and calls produce between
 * beginFrame and endFrame. produce takes the faults, fills a stream buffer and raises the frame's
 * events. The counters and the ring index belong to that thread; stop reaches it through m_stop
 * and a wake-up.
 */
#include "SimFrameGenerator.h"

#include "SimFrameFaults.h"
#include "SimPixelFormat.h"
#include "SimStream.h"
#include "SimTestPattern.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

namespace {

uint64_t nowNs()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

} // namespace

SimFrameGenerator::SimFrameGenerator(SimStream& stream, SimAcquisition& acquisition, std::string deviceId,
                                     int64_t imageCount)
    : m_stream(stream)
    , m_acquisition(acquisition)
    , m_deviceId(std::move(deviceId))
    , m_imageCount(imageCount)
{
    // Started in the body, when the members that run uses are set.
    m_thread = std::thread([this] { run(); });
}

SimFrameGenerator::~SimFrameGenerator()
{
    stop();
}

void SimFrameGenerator::stop()
{
    // Set before the wake-up, or the thread could wake, see no stop and sleep again.
    m_stop = true;
    m_acquisition.wake();
    // A thread cannot join itself, so a call from the generator thread just leaves the flag for
    // run.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void SimFrameGenerator::run()
{
    using Clock = std::chrono::steady_clock;
    std::unique_ptr<SimTestPattern> pattern;
    Clock::time_point due = Clock::now();
    bool wasRunning = false;
    while (!m_stop) {
        if (!m_acquisition.running()) {
            wasRunning = false;
            m_acquisition.waitForStart(m_stop);
            continue;
        }
        // Dropped frames do not count towards imageCount. Once it is reached the thread idles in
        // 200 ms steps; m_delivered is never reset, so another acquisition start brings no more
        // frames.
        if (m_imageCount > 0 && m_delivered >= m_imageCount) {
            m_acquisition.sleepUntil(Clock::now() + std::chrono::milliseconds(200), m_stop);
            continue;
        }
        const SimAcquisition::Format format = m_acquisition.format();
        if (!pattern || !pattern->matches(format)) {
            pattern = std::make_unique<SimTestPattern>(format, m_acquisition.sensorWidth(),
                                                       m_acquisition.sensorHeight());
        }
        pattern->frame(m_ringIndex); // rendered before the frame's time
        const double rate = SimFrameFaults::instance().flatOut(m_deviceId) ? 0.0 : m_acquisition.resultingFrameRate();
        if (rate > 0.0) {
            const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
            // At 50 frames per second the period is 20 ms. With due at 100 ms and now at 130 ms,
            // 120 < 130 moves due to 150 ms; with now at 110 ms due stays 100 and the rhythm is
            // kept.
            const Clock::time_point now = Clock::now();
            // The first frame after AcquisitionStart comes one exposure later;
            // a generator that fell behind does not catch up in a burst.
            if (!wasRunning || due + period < now)
                due = now + period;
            if (!m_acquisition.sleepUntil(due, m_stop))
                continue;
            due += period;
        }
        wasRunning = true;
        if (!m_acquisition.beginFrame())
            continue;
        // Settings written since the pattern was chosen (a stop, a write, a
        // start while this thread slept) apply to this frame already.
        if (!pattern->matches(m_acquisition.format())) {
            // Each successful beginFrame needs its endFrame, on this path too.
            m_acquisition.endFrame();
            continue;
        }
        const bool delivered = produce(*pattern);
        m_acquisition.endFrame();
        // Flat out, a frame still takes the link the time of one frame: a
        // dropped frame costs what a delivered one did.
        if (!delivered && rate <= 0.0)
            m_acquisition.sleepUntil(Clock::now() + std::chrono::nanoseconds(m_frameNs), m_stop);
    }
}

bool SimFrameGenerator::produce(SimTestPattern& pattern)
{
    const SimFrameFaults::Frame fault = SimFrameFaults::instance().takeFrame(m_deviceId);
    // With 10 due and a gap of 3 the frame gets ID 13, the next one 14, and 3 goes to the frame
    // loss.
    const uint64_t frameId = (fault.setId != 0 ? fault.setId : m_nextFrameId) + fault.idGap;
    m_nextFrameId = frameId + 1;
    if (fault.idGap > 0)
        m_acquisition.countFrameLoss(fault.idGap);

    m_acquisition.raiseEvent(SimAcquisition::FrameStart, frameId);
    m_acquisition.raiseEvent(SimAcquisition::ExposureStart, frameId);
    m_acquisition.raiseEvent(SimAcquisition::ExposureEnd, frameId);
    SimStream::Fill fill;
    if (!m_stream.beginFill(&fill)) {
        // The ID is spent, but m_ringIndex and m_delivered stay, so the next frame uses the same
        // ring index.
        m_acquisition.countLost();
        m_acquisition.raiseEvent(SimAcquisition::FrameEnd, frameId);
        return false;
    }
    const SimAcquisition::Format& format = pattern.format();
    const uint64_t frameBytes = pattern.frameBytes();
    ZK_BUFFER_INFO info {};
    // A frame of 1000 bytes in a buffer of 600 copies 600 and is incomplete; with the incomplete
    // fault it copies 300.
    uint64_t bytes = std::min(frameBytes, fill.size);
    bool incomplete = bytes < frameBytes;
    if (fault.incomplete) {
        bytes /= 2;
        incomplete = true;
    }
    const uint64_t copyStart = nowNs();
    std::memcpy(fill.memory, pattern.frame(m_ringIndex++), static_cast<size_t>(bytes));
    m_frameNs = nowNs() - copyStart;
    info.data = fill.memory;
    info.width = static_cast<uint64_t>(format.width);
    info.height = static_cast<uint64_t>(format.height);
    info.size = bytes;
    info.status = incomplete ? ZK_BUFFER_STATUS_INCOMPLETE : ZK_BUFFER_STATUS_COMPLETE;
    const uint64_t pfnc = fault.pixelType != 0 ? fault.pixelType : format.pixelFormat;
    info.pixelType = SimFrameFaults::instance().pfncCodes(m_deviceId) ? pfnc : SimPixelFormat::sdkCode(pfnc);
    info.frameId = frameId;
    info.timestamp = nowNs();
    // The record alone is emptied; the filled buffer still goes back through endFill.
    if (fault.empty) {
        info.data = nullptr;
        info.width = 0;
        info.height = 0;
        info.size = 0;
    }
    m_stream.endFill(fill, info);
    m_acquisition.raiseEvent(SimAcquisition::FrameEnd, frameId);
    m_acquisition.countDelivered();
    ++m_delivered;
    return true;
}
