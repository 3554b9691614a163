#pragma once
// An in-process stand-in for the camera SDK: fills the binding's entry table
// with functions serving one remote device and one stream, with frames the
// test pushes (or a generator thread produces), scripted faults, a record of
// the calls and the log lines.

#include "zkapi.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

struct ZebSdkEntries;

class ZebFakeSdk
{
public:
    static constexpr ZK_HANDLE kRemote = 0x1100;
    static constexpr ZK_HANDLE kStream = 0x2200;

    ZebFakeSdk();
    ~ZebFakeSdk();
    ZebFakeSdk(const ZebFakeSdk&) = delete;
    ZebFakeSdk& operator=(const ZebFakeSdk&) = delete;

    static ZebFakeSdk* instance();

    // Features: integer, string or command, by module and name.
    void setInt(ZK_HANDLE module, const QByteArray& name, qint64 value);
    void setString(ZK_HANDLE module, const QByteArray& name, const QByteArray& value);
    void addCommand(ZK_HANDLE module, const QByteArray& name);
    void removeFeature(ZK_HANDLE module, const QByteArray& name);
    qint64 intValue(ZK_HANDLE module, const QByteArray& name);

    // Calls in order, as "name" or "name arg"; cleared by clearCalls.
    QStringList calls() const;
    void clearCalls();
    int callCount(const QString& call) const;
    // Log lines as "level text".
    QStringList logLines() const;
    bool logged(unsigned level, const QString& text) const;

    // Stream behaviour.
    int streamInfoResult = -1003;
    ZK_STREAM_INFO streamInfo = {};
    int announceFailsAt = -1;      // index of the announcement that fails
    int revokeResult = 0;          // non-zero: every revocation fails with it
    int acquisitionStartResult = 0;
    int bufferInfoResult = 0;
    QList<int> saveResults;        // results of the next saves, then 0

    // The image the next frames carry (data pointer set by the fake).
    struct Frame {
        quint64 frameId = 0;
        quint64 width = 64;
        quint64 height = 8;
        quint64 pixelType = 0x01080001;
        quint64 size = 512;        // the record's claimed size
        bool nullData = false;
        unsigned char fill = 0x5A;
    };
    // Fills the oldest queued buffer and hands it out; false when none is
    // queued (the frame is lost and counted as an underrun).
    bool pushFrame(const Frame& frame);
    // Frames with rising IDs every period while the camera's
    // AcquisitionStart command is in force.
    void startGenerator(int periodUs, const Frame& frame);
    void stopGenerator();
    quint64 generated() const { return m_generated; }

    int announced() const;
    int queuedCount() const;
    int outputCount() const;
    int underruns() const { return m_underruns; }
    int doubleQueues() const { return m_doubleQueues; }
    // Most buffers the caller held at once (handed out and not queued again).
    int maxHeld() const { return m_maxHeld; }
    bool cameraAcquiring() const { return m_acquiring; }

    // Saved images as (path, format) and the conversions as "name size".
    QList<QPair<QString, int>> saved() const;
    // Frame ID and first pixel byte of each saved image.
    QList<QPair<quint64, int>> savedImages() const;
    QList<quint64> savedSizes() const; // the size field of each saved record
    QStringList conversions() const;

    // Entry points (public for the table).
    struct Feature {
        int type = ZK_FEATURE_INTEGER;
        qint64 intValue = 0;
        QByteArray text;
    };
    struct Buffer {
        void* privateData = nullptr;
        std::vector<unsigned char> memory;
        ZK_BUFFER_INFO info = {};
    };

private:
    friend struct ZebFakeSdkEntries;
    void _call(const QString& text);
    Feature* _feature(ZK_HANDLE module, ZK_HANDLE feature, QByteArray* name = nullptr);

    mutable std::mutex m_mutex;
    std::condition_variable m_output;
    QStringList m_calls;
    QStringList m_log;
    std::map<QPair<ZK_HANDLE, QByteArray>, Feature> m_features;
    QList<QPair<ZK_HANDLE, QByteArray>> m_featureHandles; // handle = index + 1
    std::map<ZK_HANDLE, Buffer> m_buffers;
    std::deque<ZK_HANDLE> m_input;
    std::deque<ZK_HANDLE> m_outputQueue;
    ZK_HANDLE m_nextBuffer = 0x7000;
    int m_announceIndex = 0;
    bool m_aborted = false;
    int m_maxHeld = 0;
    bool m_streamStarted = false;
    std::atomic<bool> m_acquiring {false};
    std::atomic<int> m_underruns {0};
    std::atomic<int> m_doubleQueues {0};
    std::atomic<quint64> m_generated {0};
    QList<QPair<QString, int>> m_saved;
    QList<QPair<quint64, int>> m_savedImages;
    QList<quint64> m_savedSizes;
    QStringList m_conversions;
    std::thread m_generator;
    std::atomic<bool> m_generatorRun {false};
    ZebSdkEntries* m_previous = nullptr;
};
