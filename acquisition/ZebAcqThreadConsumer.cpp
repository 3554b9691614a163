/*
 * Takes filled buffers off the ready list, checks them, converts them into display buffers and
 * announces the result with imageReady. Two display buffers are used in turn from pass to pass and
 * are rebuilt when the geometry or pixel type changes. A rejected buffer goes straight back to the
 * SDK, while an accepted one goes through SetInUse, which sends its predecessor back. A null entry
 * ends the inner loop of run, and the stop flag, set before that entry is added, ends the thread.
 */
#include "ZebAcqThreadConsumer.h"

#include "ZebAcqBufferManager.h"
#include "ZebLogTrace.h"
#include "ZebSdk.h"
#include "ZebUtil.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace {
constexpr qint64 kShortPassMs = 16;
constexpr unsigned long kPauseMs = 15;
constexpr quint64 kRateWindow = 100;
const char* const kConsume = "ZebAcqThreadConsumer::_consumeNewImage";

void copyBytes(void* destination, quint64 destinationSize, const void* source, quint64 sourceSize)
{
    // The smaller size wins: 100 source bytes into 80 copy 80. A null pointer on either side means
    // no copy.
    if (destination && source)
        std::memcpy(destination, source, std::min(destinationSize, sourceSize));
}
} // namespace

ZebAcqThreadConsumer::ZebAcqThreadConsumer(ZebAcqEngine* engine,
                                           ZebAcqBufferManager* bufferManager, QObject* parent)
    : QThread(parent)
    , m_engine(engine)
    , m_bufferManager(bufferManager)
{
}

ZebAcqThreadConsumer::~ZebAcqThreadConsumer()
{
    if (isRunning())
        stopThread();
    // run writes into the display buffers, so they may be deleted only after it has ended.
    wait();
    delete m_display[0];
    delete m_display[1];
}

bool ZebAcqThreadConsumer::startThread(QThread::Priority priority)
{
    if (isRunning())
        return false;
    m_displayCount = 0;
    // Display buffers outlive a stop, so the last image can still be read between runs. Pointers
    // to them become invalid here.
    delete m_display[0];
    delete m_display[1];
    m_display[0] = m_display[1] = nullptr;
    {
        QMutexLocker locker(&m_stopLock);
        m_stop = false;
    }
    start(priority);
    return true;
}

void ZebAcqThreadConsumer::stopThread()
{
    if (!isRunning())
        return;
    {
        // The flag must be set before the null entry is added; the other way round, run could take
        // the null, see no stop and block again on an empty list.
        QMutexLocker locker(&m_stopLock);
        m_stop = true;
    }
    m_bufferManager->wakeReady(nullptr);
}

ZebAcqBuffer* ZebAcqThreadConsumer::displayBufferAt(int index) const
{
    return (index == 0 || index == 1) ? m_display[index] : nullptr;
}

bool ZebAcqThreadConsumer::_isStopped()
{
    QMutexLocker locker(&m_stopLock);
    return m_stop;
}

void ZebAcqThreadConsumer::run()
{
    ZebLogTrace(ZebLogEntryExit, "%s Entry!", "ZebAcqThreadConsumer::run");
    bool first = true;
    QElapsedTimer passTimer;
    while (!_isStopped()) {
        for (;;) {
            passTimer.restart();
            // False comes only from a null entry, so buffers queued ahead of it are still handled
            // after a stop request.
            if (!_consumeNewImage(first))
                break;
            first = !first;
            // Time spent waiting for a buffer counts too, so slow streams are not held back. A
            // pass of 5 ms is stretched to at least 20 ms, about 50 images a second.
            if (passTimer.elapsed() < kShortPassMs)
                QThread::msleep(kPauseMs);
        }
    }
    ZebLogTrace(ZebLogEntryExit, "%s Exit!", "ZebAcqThreadConsumer::run");
}

bool ZebAcqThreadConsumer::_consumeNewImage(bool first)
{
    ZebAcqBuffer* buffer = m_bufferManager->takeReady();
    if (!buffer)
        return false;

    ZK_BUFFER_INFO image = buffer->getInfo();
    if (image.width == 0 || image.height == 0 || !image.data) {
        ZebLogTrace(ZebLogError, "%s GetBufferInfo Failed (ignore)!", kConsume);
        // Every path that drops an image has to queue its buffer back, or the SDK would have one
        // fewer to fill from then on.
        m_bufferManager->Queue(buffer);
        return true;
    }
    if (!ZebUtil::isSupportedFormat(image.pixelType)) {
        ZebLogTrace(ZebLogError, "%s Unusupported format (ignore)!", kConsume);
        // Receivers must expect null: it reports an image that cannot be shown.
        emit imageReady(nullptr);
        m_bufferManager->Queue(buffer);
        return true;
    }
    // The SDK's sizes are checked before anything is read: never past the
    // announced memory, and never less than the geometry needs.
    if (!buffer->clampToCapacity(image)) {
        ZebLogTrace(ZebLogError, "%s Invalid image size (ignore)! %llu < %llu", kConsume,
                    static_cast<unsigned long long>(image.size),
                    static_cast<unsigned long long>(ZebAcqBuffer::imageBytes(image.width, image.height, image.pixelType)));
        m_bufferManager->Queue(buffer);
        return true;
    }

    // A reference to the member, so the delete and new below change the slot itself and not a
    // local copy.
    ZebAcqBuffer*& display = m_display[first ? 0 : 1];
    if (display) {
        const ZK_BUFFER_INFO current = display->getInfo();
        // convert relies on the display buffer's memory having been sized for this same geometry
        // and pixel type.
        if (current.width != image.width || current.height != image.height
            || current.pixelType != image.pixelType) {
            delete display;
            display = nullptr;
        }
    }
    if (!display)
        display = new ZebAcqBuffer(image.width, image.height, image.pixelType);

    // Converted and linked before the signal goes out, so a receiver finds the finished image
    // through displayBuffer.
    convert(image, display);

    buffer->setDisplayBuffer(display);
    emit imageReady(buffer);
    // From here on the SDK may refill the previous buffer; this one is held back until the next
    // accepted image.
    m_bufferManager->SetInUse(buffer);
    _emitDisplayRate();
    return true;
}

void ZebAcqThreadConsumer::convert(const ZK_BUFFER_INFO& image, ZebAcqBuffer* display)
{
    const ZK_BUFFER_INFO target = display->getInfo();
    const quint64 displaySize = display->capacity();
    const quint64 rawSize = display->rawCapacity();
    // A byte count despite the name: 640 x 480 gives 614400, cut to 307200 when the raw block
    // holds one byte per pixel.
    const quint64 words = std::min<quint64>(image.width * image.height * 2, rawSize);
    const quint32 bits = ZebUtil::bitsPerPixel(image.pixelType);

    // Colour images get RGB32 for display, while the raw block keeps the Bayer samples, with
    // 12-bit ones widened to 16 bits.
    if (ZebUtil::isColor(image.pixelType)) {
        ZKUtilBufferBayerToRGB32(image, target.data, displaySize);
        if (bits == 12)
            ZKUtilBuffer12BitTo16Bit(image, target.data2, words);
        else
            copyBytes(target.data2, rawSize, image.data, image.size);
    } else if (bits == 8) {
        // 8-bit grey needs no conversion, and only the display block is written.
        copyBytes(target.data, displaySize, image.data, image.size);
    } else if (bits == 12) {
        ZKUtilBuffer12BitTo8Bit(image, target.data, displaySize);
        ZKUtilBuffer12BitTo16Bit(image, target.data2, words);
    } else if (bits == 16) {
        ZKUtilBuffer16BitTo8Bit(image, target.data, displaySize);
        copyBytes(target.data2, words, image.data, image.size);
    }
}

void ZebAcqThreadConsumer::_emitDisplayRate()
{
    // The first image has no running timer and gives 0, so no rate is sent and nothing is divided
    // by zero.
    const int elapsedMs = int(m_displayTimer.isValid() ? m_displayTimer.elapsed() : 0);
    if (elapsedMs != 0)
        emit frameRateReady(
            QString::number(double(m_displayCount) / (double(elapsedMs) / 1000.0), 'f', 1));
    // The image that restarts the timer becomes number 1 of the new window. At 40 ms per image the
    // second call sends 1 / 0.04 = 25.0, and at a count of 100 it is 100 / 4.0 before the window
    // starts over.
    if (m_displayCount % kRateWindow == 0) {
        m_displayTimer.restart();
        m_displayCount = 0;
    }
    ++m_displayCount;
}
