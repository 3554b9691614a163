/*
 * Keeps the state of one simulated camera under a single mutex, while the counters, the event mask
 * and the running flag are atomics that can be read without it. Setters store raw settings, and
 * brightness, payload size and resulting frame rate are worked out from them on each read. One
 * condition variable links control calls to the frame loop: start, stop, endFrame and wake signal
 * it, and the two timed waits and stop sleep on it. A frame belongs between a beginFrame that
 * returned true and its endFrame.
 */
#include "SimAcquisition.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kReferenceExposureUs = 10000.0;
constexpr unsigned kFirstEventId = 0x9000;
} // namespace

SimAcquisition::SimAcquisition(int64_t sensorWidth, int64_t sensorHeight, bool colour)
    : m_sensorWidth(sensorWidth)
    , m_sensorHeight(sensorHeight)
    , m_colour(colour)
{
    m_format.width = sensorWidth;
    m_format.height = sensorHeight;
    m_format.pixelFormat = colour ? 0x01080009 /* BayerRG8 */ : 0x01080001 /* Mono8 */;
}

void SimAcquisition::setFormat(const Format& format)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_format = format;
}

SimAcquisition::Format SimAcquisition::format() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Format f = m_format;
    // Twice the exposure or +6 dB: twice the signal, saturating in the pattern.
    const double exposure = m_exposureUs / kReferenceExposureUs;
    // 20000 us at 6 dB gives 2.0 * 1.995, about 3.99; 10000 us at 0 dB gives exactly 1.
    for (int c = 0; c < 3; ++c)
        f.brightness[c] = exposure * std::pow(10.0, m_gainDb[c] / 20.0);
    return f;
}

void SimAcquisition::setGainsDb(double red, double green, double blue)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_gainDb[0] = red;
    m_gainDb[1] = green;
    m_gainDb[2] = blue;
}

void SimAcquisition::setEventSink(EventSink sink)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_eventSink = std::move(sink);
}

void SimAcquisition::setEventNotification(uint16_t eventId, bool on)
{
    // The subtraction is unsigned, so an ID below the first one wraps to a huge number and the
    // single range check rejects it too. 0x9005 gives bit 5.
    const unsigned bit = unsigned(eventId) - kFirstEventId;
    if (bit >= 32)
        return;
    if (on)
        m_eventMask.fetch_or(1u << bit);
    else
        m_eventMask.fetch_and(~(1u << bit));
}

bool SimAcquisition::eventNotification(uint16_t eventId) const
{
    const unsigned bit = unsigned(eventId) - kFirstEventId;
    return bit < 32 && (m_eventMask.load() & (1u << bit)) != 0;
}

void SimAcquisition::raiseEvent(uint16_t eventId, uint64_t blockId)
{
    if (!eventNotification(eventId))
        return;
    EventSink sink;
    {
        // The sink is copied under the lock and called after its release, so it may call back into
        // this object without deadlocking on the non-recursive mutex.
        std::lock_guard<std::mutex> lock(m_mutex);
        sink = m_eventSink;
    }
    if (sink)
        sink(eventId, blockId,
             static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                       std::chrono::steady_clock::now().time_since_epoch())
                                       .count()));
}

uint64_t SimAcquisition::payloadSize() const
{
    return payloadSize(format());
}

uint64_t SimAcquisition::payloadSize(const Format& format)
{
    const uint64_t pixels = static_cast<uint64_t>(std::max<int64_t>(0, format.width))
        * static_cast<uint64_t>(std::max<int64_t>(0, format.height));
    // Bits 16 to 23 of a PFNC code hold the bits per pixel: 0x010C0004 gives 12, so 5 pixels take
    // 60 bits, rounded up to 8 bytes.
    const uint64_t bits = (format.pixelFormat >> 16) & 0xFF;
    return (pixels * bits + 7) / 8;
}

void SimAcquisition::setFrameRate(double framesPerSecond)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_frameRate = std::max(0.0, framesPerSecond);
}

double SimAcquisition::frameRate() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frameRate;
}

void SimAcquisition::setExposureTimeUs(double exposureUs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_exposureUs = std::max(0.0, exposureUs);
}

double SimAcquisition::exposureTimeUs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_exposureUs;
}

double SimAcquisition::resultingFrameRate() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_frameRate <= 0.0)
        return 0.0;
    // An exposure of 50000 us allows 20 frames per second, which caps a set rate of 30; a zero
    // exposure sets no limit.
    const double exposureLimit = m_exposureUs > 0.0 ? 1e6 / m_exposureUs : m_frameRate;
    return std::min(m_frameRate, exposureLimit);
}

void SimAcquisition::start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_running = true;
    m_changed.notify_all();
}

void SimAcquisition::stop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_running = false;
    m_changed.notify_all();
    // Clearing the flag first makes beginFrame refuse new frames, so this wait ends with the
    // current one. Calling stop from the thread that is inside a frame would block forever.
    m_changed.wait(lock, [&] { return !m_inFrame; });
}

bool SimAcquisition::beginFrame()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_running)
        return false;
    m_inFrame = true;
    return true;
}

void SimAcquisition::endFrame()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_inFrame = false;
    m_changed.notify_all();
}

void SimAcquisition::waitForStart(const std::atomic<bool>& cancel)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait_for(lock, std::chrono::seconds(1), [&] { return m_running.load() || cancel.load(); });
}

bool SimAcquisition::sleepUntil(std::chrono::steady_clock::time_point deadline, const std::atomic<bool>& cancel)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The wait returns its predicate's value, so a deadline already past still yields false if the
    // camera has stopped.
    return !m_changed.wait_until(lock, deadline, [&] { return !m_running.load() || cancel.load(); });
}

void SimAcquisition::wake()
{
    // Set the cancel flag before calling this. Taking the mutex keeps the signal from falling
    // between a waiter's check of its condition and its sleep, where it would be lost.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_changed.notify_all();
}

bool SimAcquisition::running() const
{
    return m_running;
}

uint64_t SimAcquisition::deliveredFrames() const
{
    return m_delivered;
}

uint64_t SimAcquisition::lostFrames() const
{
    return m_lost;
}

uint64_t SimAcquisition::frameLoss() const
{
    return m_frameLoss;
}

void SimAcquisition::countFrameLoss(uint64_t frames)
{
    m_frameLoss += frames;
}

void SimAcquisition::countDelivered()
{
    ++m_delivered;
}

void SimAcquisition::countLost()
{
    ++m_lost;
}

void SimAcquisition::resetCounters()
{
    m_delivered = 0;
    m_lost = 0;
    m_frameLoss = 0;
}
