#pragma once

#include "zkapi.h"

#include <QMutex>
#include <QRect>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <vector>

// Counts, in a thread of its own, how often each pixel value occurs in a
// region of the latest image it was given, per band: one for monochrome,
// red, green (both positions) and blue for Bayer. It never reads the
// caller's memory after setImage returns: the samples a count needs are
// copied there, and the thread counts only its own copy.
class ZebPixelExtractionThread : public QThread
{
    Q_OBJECT

public:
    // The samples of one image that a count reads: the converted bytes of
    // Mono8, the camera's bytes of 8-bit Bayer, 16-bit words otherwise.
    struct Plane
    {
        std::vector<quint16> storage;
        quint64 width = 0;
        quint64 height = 0;
        quint64 format = 0; // PFNC
        bool valid = false;

        const uchar* bytes() const { return reinterpret_cast<const uchar*>(storage.data()); }
        const quint16* words() const { return storage.data(); }
    };

    explicit ZebPixelExtractionThread(QObject* parent = nullptr);
    ~ZebPixelExtractionThread() override;

    bool startExtraction(QThread::Priority priority);
    // A null or invalid region keeps the stored one. Copies the samples.
    void setImage(const ZK_BUFFER_INFO& image, const QRect& region);
    // Counts the image held again with this region.
    void setRoi(const QRect& region);

    // Fills plane from an image record, reusing its memory; false (plane
    // invalid) when the record holds nothing that can be counted.
    static bool copyPlane(const ZK_BUFFER_INFO& image, Plane& plane);
    // Counters per band for a PFNC format: largest value + 1.
    static int binCount(quint64 format);
    // Adds the counts of the region to the bands (binCount entries each;
    // a colour format needs all three). False when the region does not lie
    // inside the image or the format cannot be counted (bands untouched),
    // or when abort became set (bands then hold no whole count).
    static bool countPixels(const Plane& plane, const QRect& region, quint64* band0, quint64* band1,
                            quint64* band2, const std::atomic<bool>* abort = nullptr);

signals:
    // The arrays stay the thread's and are valid until the signal returns.
    void pixelCountReady(QRect AOI, qulonglong* pixelCountData0, qulonglong* pixelCountData1,
                         qulonglong* pixelCountData2, int bins);

protected:
    void run() override;

private:
    QMutex m_dataLock;
    QWaitCondition m_wake;
    // Guarded by m_dataLock.
    bool m_stopRequested = false;
    bool m_hasPending = false;
    bool m_recount = false;
    Plane m_pending;
    QRect m_region;
    // Ends a count in progress when the thread is asked to stop.
    std::atomic<bool> m_abort{false};
};
