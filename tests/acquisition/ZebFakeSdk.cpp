/*
 * Stands in for the camera SDK by replacing the global table g_zkEntries while a ZebFakeSdk object
 * lives. Table calls land in static functions that work on that object: a map of features, two
 * buffer queues, and records of calls, log lines, conversions and saves for a test to read. A
 * buffer is announced, put in the input queue, filled by pushFrame, handed out by waitBuffer and
 * then queued again. m_mutex guards the maps, queues and records, and m_output wakes a waiting
 * consumer.
 */
#include "ZebFakeSdk.h"

#include "ZebSdkEntries.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
// The table's functions get no argument that names the fake, so they find their object here. It is
// null unless a fake exists.
ZebFakeSdk* g_fake = nullptr;
} // namespace

struct ZebFakeSdkEntries
{
    using F = ZebFakeSdk;
    static F& fake() { return *g_fake; }

    // Formats before taking the lock; text beyond 8191 bytes is cut. Level 3 with "ready" is kept
    // as "3 ready", the form that logged() builds for its search.
    static int logTrace(const char*, uint32_t level, const char* format, ...)
    {
        char text[8192];
        va_list ap;
        va_start(ap, format);
        std::vsnprintf(text, sizeof text, format, ap);
        va_end(ap);
        std::lock_guard<std::mutex> lock(fake().m_mutex);
        fake().m_log.append(QString::number(level) + QLatin1Char(' ') + QString::fromUtf8(text));
        return 0;
    }

    // Features
    static int getByName(ZK_HANDLE module, const char* name, ZK_HANDLE* feature)
    {
        // A handle is the position in m_featureHandles plus one, so the first feature looked up
        // gets 1 and 0 is never handed out. Asking again returns the same handle.
        std::lock_guard<std::mutex> lock(fake().m_mutex);
        const auto key = qMakePair(module, QByteArray(name));
        if (fake().m_features.find(key) == fake().m_features.end())
            return -1001;
        int index = fake().m_featureHandles.indexOf(key);
        if (index < 0) {
            fake().m_featureHandles.append(key);
            index = fake().m_featureHandles.count() - 1;
        }
        *feature = ZK_HANDLE(index + 1);
        return 0;
    }
    static int getInfo(ZK_HANDLE module, ZK_HANDLE feature, ZK_FEATURE_INFO* info)
    {
        std::lock_guard<std::mutex> lock(fake().m_mutex);
        QByteArray name;
        F::Feature* f = fake()._feature(module, feature, &name);
        if (!f)
            return -1006;
        // Zeroing first leaves unset fields at 0 and ends the names, since strncpy adds no
        // terminator to a name that fills its limit.
        std::memset(info, 0, sizeof *info);
        info->type = uint8_t(f->type);
        std::strncpy(info->name, name.constData(), sizeof info->name - 1);
        std::strncpy(info->displayName, name.constData(), sizeof info->displayName - 1);
        info->isAvailable = 1;
        info->isReadable = 1;
        info->intMin = std::numeric_limits<int64_t>::min();
        info->intMax = std::numeric_limits<int64_t>::max();
        info->intIncrement = 1;
        return 0;
    }
    static int getInt(ZK_HANDLE module, ZK_HANDLE feature, int64_t* value, bool, bool)
    {
        std::lock_guard<std::mutex> lock(fake().m_mutex);
        F::Feature* f = fake()._feature(module, feature);
        if (!f)
            return -1006;
        *value = f->intValue;
        return 0;
    }
    static int getBool(ZK_HANDLE module, ZK_HANDLE feature, bool* value, bool, bool)
    {
        // getInt takes m_mutex itself, so it must not be held here. On failure v stays 0 and the
        // caller reads false along with the error.
        int64_t v = 0;
        const int result = getInt(module, feature, &v, false, false);
        *value = v != 0;
        return result;
    }
    static int getFloat(ZK_HANDLE module, ZK_HANDLE feature, double* value, bool, bool)
    {
        int64_t v = 0;
        const int result = getInt(module, feature, &v, false, false);
        *value = double(v);
        return result;
    }
    static int getString(ZK_HANDLE module, ZK_HANDLE feature, char* buffer, uint32_t size, bool, bool)
    {
        std::lock_guard<std::mutex> lock(fake().m_mutex);
        F::Feature* f = fake()._feature(module, feature);
        // A zero size is refused because size - 1 would wrap to 4294967295.
        if (!f || size == 0)
            return -1006;
        std::strncpy(buffer, f->text.constData(), size - 1);
        buffer[size - 1] = 0;
        return 0;
    }
    // Stores the value and records it, so that tests can check the order of writes: 1 written to
    // TLParamsLocked of the remote module becomes "set remote TLParamsLocked=1".
    static int setInt(ZK_HANDLE module, ZK_HANDLE feature, int64_t value, bool)
    {
        QByteArray name;
        {
            // The block ends before _call, which locks the same non-recursive mutex.
            std::lock_guard<std::mutex> lock(fake().m_mutex);
            F::Feature* f = fake()._feature(module, feature, &name);
            if (!f)
                return -1006;
            f->intValue = value;
        }
        fake()._call(QStringLiteral("set %1 %2=%3")
                         .arg(module == F::kRemote ? "remote" : "stream", QString::fromUtf8(name))
                         .arg(value));
        return 0;
    }
    static int setBool(ZK_HANDLE module, ZK_HANDLE feature, bool value, bool verify)
    {
        return setInt(module, feature, value ? 1 : 0, verify);
    }
    static int setFloat(ZK_HANDLE module, ZK_HANDLE feature, double value, bool verify)
    {
        return setInt(module, feature, int64_t(value), verify);
    }
    // Starting and stopping acquisition also switch m_acquiring, one of the two conditions under
    // which the generator delivers frames; other commands are merely recorded.
    static int command(ZK_HANDLE module, ZK_HANDLE feature, uint32_t, bool)
    {
        QByteArray name;
        {
            std::lock_guard<std::mutex> lock(fake().m_mutex);
            if (!fake()._feature(module, feature, &name))
                return -1006;
        }
        if (name == "AcquisitionStart")
            fake().m_acquiring = true;
        else if (name == "AcquisitionStop")
            fake().m_acquiring = false;
        fake()._call(QStringLiteral("execute %1").arg(QString::fromUtf8(name)));
        return 0;
    }

    // Stream
    static int streamGetInfo(ZK_HANDLE, ZK_STREAM_INFO* info)
    {
        fake()._call(QStringLiteral("ZKStreamGetInfo"));
        if (fake().streamInfoResult == 0)
            *info = fake().streamInfo;
        return fake().streamInfoResult;
    }
    static int announce(ZK_HANDLE stream, uint64_t size, void* privateData, ZK_HANDLE* buffer)
    {
        if (stream != F::kStream)
            return -1006;
        int index = 0;
        {
            std::lock_guard<std::mutex> lock(fake().m_mutex);
            // Counts failing calls too, so announceFailsAt picks out a single call by its position
            // and later calls succeed again.
            index = fake().m_announceIndex++;
        }
        fake()._call(QStringLiteral("ZKStreamAllocAndAnnounceBuffer %1").arg(size));
        if (index == fake().announceFailsAt)
            return -1001;
        std::lock_guard<std::mutex> lock(fake().m_mutex);
        const ZK_HANDLE handle = fake().m_nextBuffer++;
        F::Buffer& b = fake().m_buffers[handle];
        b.privateData = privateData;
        b.memory.assign(size, 0);
        *buffer = handle;
        return 0;
    }
    // Removes the buffer unless revokeResult is set to a failure, in which case it stays
    // announced. memory may be null and otherwise receives null, since the fake owns the storage.
    static int revoke(ZK_HANDLE, ZK_HANDLE buffer, void** memory, void** privateData)
    {
        fake()._call(QStringLiteral("ZKStreamRevokeBuffer"));
        if (fake().revokeResult != 0)
            return fake().revokeResult;
        std::lock_guard<std::mutex> lock(fake().m_mutex);
        auto it = fake().m_buffers.find(buffer);
        if (it == fake().m_buffers.end())
            return -1006;
        if (memory)
            *memory = nullptr;
        *privateData = it->second.privateData;
        fake().m_buffers.erase(it);
        // A revoked handle must leave both queues: pushFrame and waitBuffer index m_buffers with
        // what they take there, which would create an empty entry.
        auto drop = [buffer](std::deque<ZK_HANDLE>& queue) {
            for (auto q = queue.begin(); q != queue.end();)
                q = (*q == buffer) ? queue.erase(q) : q + 1;
        };
        drop(fake().m_input);
        drop(fake().m_outputQueue);
        return 0;
    }
    static int queue(ZK_HANDLE, ZK_HANDLE buffer)
    {
        std::lock_guard<std::mutex> lock(fake().m_mutex);
        if (fake().m_buffers.find(buffer) == fake().m_buffers.end())
            return -1006;
        // A buffer may be in one queue at most. One that the consumer took with waitBuffer is in
        // neither and is accepted again.
        auto contains = [buffer](const std::deque<ZK_HANDLE>& q) {
            return std::find(q.begin(), q.end(), buffer) != q.end();
        };
        if (contains(fake().m_input) || contains(fake().m_outputQueue)) {
            ++fake().m_doubleQueues;
            return -1004;
        }
        fake().m_input.push_back(buffer);
        return 0;
    }
    static int flush(ZK_HANDLE, uint32_t mode)
    {
        fake()._call(QStringLiteral("ZKStreamFlushQueue %1").arg(mode));
        std::lock_guard<std::mutex> lock(fake().m_mutex);
        // Mode 0 discards delivered frames, another mode the buffers waiting to be filled. They
        // remain announced and must be queued again before reuse.
        if (mode == 0)
            fake().m_outputQueue.clear();
        else
            fake().m_input.clear();
        return 0;
    }
    // Flags and count are recorded but do not limit the frames. A configured failure returns
    // before the stream state changes.
    static int start(ZK_HANDLE, uint32_t flags, int64_t count)
    {
        fake()._call(QStringLiteral("ZKStreamAcquisitionStart %1 %2").arg(flags).arg(count));
        if (fake().acquisitionStartResult != 0)
            return fake().acquisitionStartResult;
        std::lock_guard<std::mutex> lock(fake().m_mutex);
        // Without this, waits after an earlier stop would go on returning -1012.
        fake().m_aborted = false;
        fake().m_streamStarted = true;
        return 0;
    }
    static int stop(ZK_HANDLE, uint32_t flags)
    {
        fake()._call(QStringLiteral("ZKStreamAcquisitionStop %1").arg(flags));
        {
            std::lock_guard<std::mutex> lock(fake().m_mutex);
            fake().m_aborted = true;
            fake().m_streamStarted = false;
        }
        fake().m_output.notify_all();
        return 0;
    }
    static int waitBuffer(ZK_HANDLE, void** privateData, ZK_HANDLE* buffer, uint32_t timeoutMs)
    {
        std::unique_lock<std::mutex> lock(fake().m_mutex);
        const bool ready = fake().m_output.wait_for(lock, std::chrono::milliseconds(timeoutMs), [] {
            return fake().m_aborted || !fake().m_outputQueue.empty();
        });
        // Abort comes first, even with frames still in the output queue; stop leaves them there.
        if (fake().m_aborted)
            return -1012;
        if (!ready)
            return -1011;
        const ZK_HANDLE handle = fake().m_outputQueue.front();
        fake().m_outputQueue.pop_front();
        // Announced buffers in neither queue count as held, this one included: 5 announced, 3 in
        // input and 1 left in output make 1. m_maxHeld keeps the peak.
        const int held = int(fake().m_buffers.size() - fake().m_input.size() - fake().m_outputQueue.size());
        fake().m_maxHeld = std::max(fake().m_maxHeld, held);
        *buffer = handle;
        *privateData = fake().m_buffers[handle].privateData;
        return 0;
    }
    static int bufferInfo(ZK_HANDLE, ZK_HANDLE buffer, ZK_BUFFER_INFO* info)
    {
        if (fake().bufferInfoResult != 0)
            return fake().bufferInfoResult;
        std::lock_guard<std::mutex> lock(fake().m_mutex);
        auto it = fake().m_buffers.find(buffer);
        if (it == fake().m_buffers.end())
            return -1006;
        *info = it->second.info;
        return 0;
    }

    // Utilities: fill the destination with a mark of the conversion.
    static int convert(const char* name, unsigned char mark, void* destination, uint64_t size)
    {
        // The source image is not read. Each conversion passes a different mark, so the first byte
        // that save() keeps shows which one filled the picture.
        std::memset(destination, mark, size);
        std::lock_guard<std::mutex> lock(fake().m_mutex);
        fake().m_conversions.append(QStringLiteral("%1 %2").arg(name).arg(size));
        return 0;
    }
    static int to8(ZK_BUFFER_INFO, void* d, uint64_t s) { return convert("12To8", 0xC8, d, s); }
    static int to16(ZK_BUFFER_INFO, void* d, uint64_t s) { return convert("12To16", 0xC6, d, s); }
    static int sixteenTo8(ZK_BUFFER_INFO, void* d, uint64_t s) { return convert("16To8", 0x68, d, s); }
    static int bayer(ZK_BUFFER_INFO, void* d, uint64_t s) { return convert("BayerToRGB32", 0xB4, d, s); }
    // The path and format are recorded even for an image without data, which then returns -1009,
    // so m_saved can be longer than m_savedImages.
    static int save(const ZK_BUFFER_INFO* image, const char* path, int32_t format)
    {
        std::lock_guard<std::mutex> lock(fake().m_mutex);
        fake().m_saved.append(qMakePair(QString::fromUtf8(path), int(format)));
        if (!image || !image->data)
            return -1009;
        fake().m_savedImages.append(
            qMakePair(quint64(image->frameId), int(*static_cast<unsigned char*>(image->data))));
        fake().m_savedSizes.append(image->size);
        // Prepared results are used up one per call, in order; after the last one saving succeeds.
        return fake().saveResults.isEmpty() ? 0 : fake().saveResults.takeFirst();
    }
};

// Resets the table to its default state before filling it, so no entry of the earlier one stays in
// it. Use one fake at a time: the destructor sets g_fake to null, not to a predecessor.
ZebFakeSdk::ZebFakeSdk()
{
    m_previous = new ZebSdkEntries(g_zkEntries);
    g_fake = this;
    g_zkEntries = ZebSdkEntries();
    using E = ZebFakeSdkEntries;
    ZebSdkEntries& e = g_zkEntries;
    e.ZKLogTraceA = &E::logTrace;
    e.ZKFeatureGetByName = &E::getByName;
    e.ZKFeatureGetInfo = &E::getInfo;
    e.ZKFeatureGetValueInt64 = &E::getInt;
    e.ZKFeatureGetValueInt64Enum = &E::getInt;
    e.ZKFeatureGetValueBool = &E::getBool;
    e.ZKFeatureGetValueFloat = &E::getFloat;
    e.ZKFeatureGetValueString = &E::getString;
    e.ZKFeatureSetValueInt64 = &E::setInt;
    e.ZKFeatureSetValueInt64Enum = &E::setInt;
    e.ZKFeatureSetValueBool = &E::setBool;
    e.ZKFeatureSetValueFloat = &E::setFloat;
    e.ZKFeatureCommandExecute = &E::command;
    e.ZKStreamGetInfo = &E::streamGetInfo;
    e.ZKStreamAllocAndAnnounceBuffer = &E::announce;
    e.ZKStreamRevokeBuffer = &E::revoke;
    e.ZKStreamQueueBuffer = &E::queue;
    e.ZKStreamFlushQueue = &E::flush;
    e.ZKStreamAcquisitionStart = &E::start;
    e.ZKStreamAcquisitionStop = &E::stop;
    e.ZKStreamWaitForNewBuffer = &E::waitBuffer;
    e.ZKStreamBufferGetInfo = &E::bufferInfo;
    e.ZKUtilBuffer12BitTo8Bit = &E::to8;
    e.ZKUtilBuffer12BitTo16Bit = &E::to16;
    e.ZKUtilBuffer16BitTo8Bit = &E::sixteenTo8;
    e.ZKUtilBufferBayerToRGB32 = &E::bayer;
    e.ZKUtilSaveImageToFile = &E::save;

    // A camera with the features the acquisition uses.
    setInt(kRemote, "TLParamsLocked", 0);
    setInt(kStream, "TLParamsLocked", 0);
    // 512 equals Width 64 times Height 8, as set below. These setters bypass the table, so calls()
    // starts empty.
    setInt(kRemote, "PayloadSize", 512);
    setInt(kStream, "PayloadSize", 0);
    addCommand(kRemote, "AcquisitionStart");
    addCommand(kRemote, "AcquisitionStop");
    setInt(kStream, "StreamLostFrameCount", 0);
    setString(kRemote, "DeviceModelName", "Model");
    setString(kRemote, "DeviceID", "SN1");
    setInt(kRemote, "Width", 64);
    setInt(kRemote, "Height", 8);
}

// The generator thread uses this object, so it is stopped first; the table is restored before
// g_fake goes null.
ZebFakeSdk::~ZebFakeSdk()
{
    stopGenerator();
    g_zkEntries = *m_previous;
    delete m_previous;
    g_fake = nullptr;
}

ZebFakeSdk* ZebFakeSdk::instance()
{
    return g_fake;
}

// Creates the feature or overwrites it without adding to calls(), unlike the table's setter.
void ZebFakeSdk::setInt(ZK_HANDLE module, const QByteArray& name, qint64 value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Feature& f = m_features[qMakePair(module, name)];
    f.type = ZK_FEATURE_INTEGER;
    f.intValue = value;
}

void ZebFakeSdk::setString(ZK_HANDLE module, const QByteArray& name, const QByteArray& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Feature& f = m_features[qMakePair(module, name)];
    f.type = ZK_FEATURE_STRING;
    f.text = value;
}

void ZebFakeSdk::addCommand(ZK_HANDLE module, const QByteArray& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_features[qMakePair(module, name)].type = ZK_FEATURE_COMMAND;
}

// Its entry in m_featureHandles stays, so the handle fails with -1006 and works again if the
// feature is added back.
void ZebFakeSdk::removeFeature(ZK_HANDLE module, const QByteArray& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_features.erase(qMakePair(module, name));
}

qint64 ZebFakeSdk::intValue(ZK_HANDLE module, const QByteArray& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_features.find(qMakePair(module, name));
    return it == m_features.end() ? -1 : it->second.intValue;
}

// Refuses a handle obtained for another module. The caller must hold m_mutex and keep it while
// using the pointer, since removeFeature may erase the entry.
ZebFakeSdk::Feature* ZebFakeSdk::_feature(ZK_HANDLE module, ZK_HANDLE feature, QByteArray* name)
{
    const int index = int(feature) - 1;
    if (index < 0 || index >= m_featureHandles.count())
        return nullptr;
    const auto key = m_featureHandles.at(index);
    if (key.first != module)
        return nullptr;
    auto it = m_features.find(key);
    if (it == m_features.end())
        return nullptr;
    if (name)
        *name = key.second;
    return &it->second;
}

// Locks m_mutex, so a caller must have released it.
void ZebFakeSdk::_call(const QString& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.append(text);
}

QStringList ZebFakeSdk::calls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

void ZebFakeSdk::clearCalls()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
}

// Counts whole texts, arguments included: "ZKStreamFlushQueue" alone does not match
// "ZKStreamFlushQueue 0".
int ZebFakeSdk::callCount(const QString& call) const
{
    return calls().count(call);
}

QStringList ZebFakeSdk::logLines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_log;
}

bool ZebFakeSdk::logged(unsigned level, const QString& text) const
{
    return logLines().contains(QString::number(level) + QLatin1Char(' ') + text);
}

// Fills the buffer queued longest and moves it to the output queue. With nothing queued the frame
// is lost and counted as an underrun. Whether the stream is started is left to the caller.
bool ZebFakeSdk::pushFrame(const Frame& frame)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_input.empty()) {
            ++m_underruns;
            return false;
        }
        const ZK_HANDLE handle = m_input.front();
        m_input.pop_front();
        Buffer& b = m_buffers[handle];
        // The shorter length decides: a frame of 600 bytes fills just the 512 of a 512-byte
        // buffer.
        std::memset(b.memory.data(), frame.fill, std::min<size_t>(b.memory.size(), frame.size));
        ZK_BUFFER_INFO& info = b.info;
        std::memset(&info, 0, sizeof info);
        info.data = frame.nullData ? nullptr : b.memory.data();
        info.width = frame.width;
        info.height = frame.height;
        info.size = frame.size;
        info.pixelType = frame.pixelType;
        info.frameId = frame.frameId;
        info.timestamp = frame.frameId * 1000;
        m_outputQueue.push_back(handle);
    }
    m_output.notify_all();
    return true;
}

void ZebFakeSdk::startGenerator(int periodUs, const Frame& frame)
{
    // Assigning to a thread that is still joinable would end the program.
    stopGenerator();
    m_generatorRun = true;
    m_generator = std::thread([this, periodUs, frame] {
        Frame next = frame;
        auto due = std::chrono::steady_clock::now();
        while (m_generatorRun) {
            // Due times advance by a fixed step, so after a late round the next ones follow
            // without a pause until the schedule is met.
            due += std::chrono::microseconds(periodUs);
            std::this_thread::sleep_until(due);
            bool started = false;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                started = m_streamStarted;
            }
            if (!m_acquiring || !started) {
                // Restarting the schedule while idle prevents a burst of overdue frames once
                // acquisition begins.
                due = std::chrono::steady_clock::now();
                continue;
            }
            // The result is ignored: a lost frame still uses up its frameId, so the consumer sees
            // a gap, such as 4 followed by 6.
            pushFrame(next);
            ++m_generated;
            ++next.frameId;
        }
    });
}

// May be called when no generator runs. The thread first finishes its round, which may need
// m_mutex, so the caller must not hold it.
void ZebFakeSdk::stopGenerator()
{
    m_generatorRun = false;
    if (m_generator.joinable())
        m_generator.join();
}

// Includes buffers in a queue and those the consumer holds.
int ZebFakeSdk::announced() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_buffers.size());
}

int ZebFakeSdk::queuedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_input.size());
}

int ZebFakeSdk::outputCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_outputQueue.size());
}

QList<QPair<QString, int>> ZebFakeSdk::saved() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_saved;
}

QStringList ZebFakeSdk::conversions() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_conversions;
}

QList<quint64> ZebFakeSdk::savedSizes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_savedSizes;
}

// Pairs the frameId with the first data byte, for saves that had data, in the same order as
// savedSizes.
QList<QPair<quint64, int>> ZebFakeSdk::savedImages() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_savedImages;
}
