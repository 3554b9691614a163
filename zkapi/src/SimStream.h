#pragma once

#include "SimCamera.h"
#include "SimModule.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SimFrameGenerator;

// A data stream of an opened camera (stream handle). Holds the camera's
// single stream channel until closed. Buffers are announced (SDK memory or
// the caller's), queued into the input queue, filled in order by the frame
// generator, and wait in the output queue until a wait takes them.
// Thread-safe: control calls, waits, queue and info calls may come from
// several threads at once.
class SimStream : public SimModule
{
public:
    SimStream(ZK_HANDLE device, std::shared_ptr<SimCamera> camera, std::string id);
    ~SimStream() override;

    const std::shared_ptr<SimCamera>& camera() const { return m_camera; }
    const std::string& id() const { return m_id; }

    // ---- the stream functions (ZK result codes) ------------------------
    // memory null: the SDK allocates size bytes.
    int announce(void* memory, uint64_t size, void* privateData, ZK_HANDLE* buffer);
    // Removes a buffer from every queue; waits while it is being filled.
    int revoke(ZK_HANDLE buffer, void** memory, void** privateData);
    int queue(ZK_HANDLE buffer);
    int bufferId(uint32_t index, ZK_HANDLE* buffer) const;
    // 0 input to output, 1 discard output, 2 all to input, 3 unqueued to
    // input, 4 discard all.
    int flush(uint32_t mode);
    // 0 with a filled buffer, -1011 after the time-out, -1012 when the stream
    // acquisition stopped, the waits were aborted or the stream closed.
    int wait(void** privateData, ZK_HANDLE* buffer, uint32_t timeoutMs);
    int bufferInfo(ZK_HANDLE buffer, ZK_BUFFER_INFO* info) const;
    // Arms the stream (frame IDs from 1, counters reset); -1004 when armed.
    int startAcquisition(int64_t imageCount);
    // Disarms it; pending waits return -1012. Harmless when not armed.
    int stopAcquisition();
    bool armed() const;
    void fillInfo(ZK_STREAM_INFO* info) const;
    uint64_t announcedCount() const;
    uint64_t queuedCount() const;
    uint64_t awaitingCount() const;

    // Pending waits return -1012 at once (unplug, close).
    void abortWaits();
    // The camera was unplugged: the stream disarms, pending waits return
    // -1012 and every later call but revoke and close fails with -1006. The
    // announced memory stays valid until revoked, or the stream or the
    // library is closed, since the client may still be reading a buffer.
    void loseDevice();

    void onClose() override;
    // The profile's stream features, plus FrameLoss and the buffer counters;
    // the description switches ZKStreamFrameLoss = 0 (no FrameLoss) and
    // ZKStreamPayloadSize = <value> (PayloadSize reads the value) apply.
    SimNodeMap* nodeMap() override;

    // ---- the generator's side ------------------------------------------
    struct Fill {
        ZK_HANDLE handle = 0;
        uint8_t* memory = nullptr;
        uint64_t size = 0;
    };
    // Takes the first queued buffer for filling; false when none is queued.
    bool beginFill(Fill* fill);
    // Stores the record and moves the buffer to the output queue.
    void endFill(const Fill& fill, const ZK_BUFFER_INFO& info);

private:
    enum class State { Unqueued, Input, Filling, Output };
    struct Buffer {
        ZK_HANDLE handle = 0;
        uint8_t* memory = nullptr;
        uint64_t size = 0;
        bool owned = false;
        void* privateData = nullptr;
        State state = State::Unqueued;
        ZK_BUFFER_INFO info {};
    };

    Buffer* findLocked(ZK_HANDLE handle);
    const Buffer* findLocked(ZK_HANDLE handle) const;
    void removeFromQueuesLocked(ZK_HANDLE handle);
    static void freeMemory(Buffer& buffer);
    void stopGenerator();

    const std::shared_ptr<SimCamera> m_camera;
    const std::string m_id;
    std::atomic<bool> m_released {false};
    std::once_flag m_ownNodes;

    std::mutex m_control; // start, stop, close: one at a time
    std::unique_ptr<SimFrameGenerator> m_generator;

    mutable std::mutex m_mutex;
    std::condition_variable m_outputReady;
    std::condition_variable m_fillDone;
    std::vector<std::unique_ptr<Buffer>> m_buffers; // announcement order
    std::vector<ZK_HANDLE> m_input;
    std::vector<ZK_HANDLE> m_output;
    uint64_t m_abortEpoch = 0;
    bool m_armed = false;
    bool m_closed = false;
    uint64_t m_delivered = 0;
};
