/*
 * Copies images into a queue on the caller's thread and writes them to disk on its own thread. A
 * series ends when the wanted number of files is written, on a stop request, or after too many
 * failed writes in a row. Saved plus queued images are held against the limit, so copies are not
 * made for files already covered. Each queued record owns its pixels until they are written or the
 * queue is cleared, and a record with null data is the stop request.
 */
#include "ZebAcqThreadAutoSave.h"

#include "ZebLogTrace.h"
#include "ZebSettings.h"
#include "ZebUtil.h"

#include <QMutexLocker>

#include <cstring>

namespace {
void freeImage(ZK_BUFFER_INFO& image)
{
    // The pixels were allocated as an unsigned char array and must be released as one; data is a
    // void pointer, which delete[] cannot take.
    delete[] static_cast<unsigned char*>(image.data);
    image.data = nullptr;
}
} // namespace

ZebAcqThreadAutoSave::ZebAcqThreadAutoSave(QObject* parent)
    : QThread(parent)
{
}

ZebAcqThreadAutoSave::~ZebAcqThreadAutoSave()
{
    if (isRunning())
        stopThread();
    // The thread has to be finished before its members go; a write in progress is allowed to
    // complete.
    wait();
    _clearQueue();
}

QString ZebAcqThreadAutoSave::sanitizePrefix(const QString& prefix)
{
    QString result;
    result.reserve(prefix.size());
    // Path separators turn into '_': "../a" becomes ".._a" here and "._a" after the loop below.
    for (const QChar c : prefix) {
        const bool kept = c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')
                          || c == QLatin1Char('.');
        result.append(kept ? c : QLatin1Char('_'));
    }
    // One pass can leave a new pair behind: "a....b" becomes "a..b", and the second pass makes it
    // "a.b".
    while (result.contains(QLatin1String("..")))
        result.replace(QLatin1String(".."), QLatin1String("."));
    return result;
}

bool ZebAcqThreadAutoSave::Start(int limit, const QString& prefix, QThread::Priority priority)
{
    if (isRunning())
        return false;
    // An image queued while the last run was ending may still be here; it must not enter the new
    // series uncounted.
    _clearQueue();
    m_prefix = sanitizePrefix(prefix);
    {
        QMutexLocker locker(&m_queueLock);
        m_limit = limit;
        m_queued = 0;
        m_saved = 0;
    }
    {
        QMutexLocker locker(&m_stopLock);
        m_stop = false;
    }
    start(priority);
    return true;
}

void ZebAcqThreadAutoSave::Enqueue(const ZK_BUFFER_INFO& image)
{
    if (!isRunning())
        return;
    {
        // A failed write makes room for another image, so a series always
        // gets its count of files; never more copies than files missing.
        QMutexLocker locker(&m_queueLock);
        // With a limit of 10, 7 saved and 3 queued, an image is refused; once a queued one fails,
        // 7 + 2 lets the next in. As unsigned, a limit of -1 becomes 4294967295, in practice no
        // limit.
        if (unsigned(m_saved + m_queued) >= unsigned(m_limit))
            return;
    }
    ZK_BUFFER_INFO copy;
    // Copied outside the lock so the writer is not held up. The limit holds across this gap as
    // long as one thread does the queueing.
    if (!ZebUtil::copyImageBuffer(copy, image))
        return;
    {
        QMutexLocker locker(&m_queueLock);
        m_queue.append(copy);
        ++m_queued;
    }
    m_queueCondition.wakeOne();
}

void ZebAcqThreadAutoSave::stopThread()
{
    if (!isRunning())
        return;
    ZK_BUFFER_INFO empty;
    std::memset(&empty, 0, sizeof empty);
    {
        QMutexLocker locker(&m_queueLock);
        // The empty record wakes a writer sleeping on an empty queue; the flag set below ends a
        // busy one before it reaches the images still waiting.
        m_queue.append(empty);
    }
    m_queueCondition.wakeOne();
    QMutexLocker locker(&m_stopLock);
    m_stop = true;
}

int ZebAcqThreadAutoSave::savedCount() const
{
    QMutexLocker locker(&m_queueLock);
    return m_saved;
}

bool ZebAcqThreadAutoSave::_isStopped()
{
    QMutexLocker locker(&m_stopLock);
    return m_stop;
}

void ZebAcqThreadAutoSave::run()
{
    ZebLogTrace(ZebLogEntryExit, "%s Entry!", "ZebAcqThreadAutoSave::run");
    int failuresInARow = 0;
    for (;;) {
        {
            QMutexLocker locker(&m_queueLock);
            if (unsigned(m_saved) >= unsigned(m_limit))
                break;
        }
        if (_isStopped())
            break;
        ZK_BUFFER_INFO image;
        int number = 0;
        {
            QMutexLocker locker(&m_queueLock);
            while (m_queue.isEmpty())
                m_queueCondition.wait(&m_queueLock);
            image = m_queue.takeFirst();
            // The number is the count of saved files, so a failed one is tried again with the next
            // image: if number 4 fails, the next image becomes 4 and the series has no gap.
            number = m_saved;
        }
        if (!image.data)
            break;

        ZebSettings& settings = ZebSettings::instance();
        const QString path =
            settings.value(QStringLiteral("Directory"), QStringLiteral("SaveImageDir")).toString()
            + QLatin1Char('/') + m_prefix + QString::number(number) + QLatin1Char('.')
            + settings.value(QStringLiteral("Settings"), QStringLiteral("AutoSaveFormat"),
                             QStringLiteral("PNG"))
                  .toString();
        int error = 0;
        const bool written = ZebUtil::saveImageToFile(path, image, &error);
        freeImage(image);
        {
            QMutexLocker locker(&m_queueLock);
            // Uncounted on failure as well, which is what lets Enqueue accept a replacement.
            --m_queued;
            if (written)
                ++m_saved;
        }
        if (written) {
            failuresInARow = 0;
            emit imageSaved();
            continue;
        }
        ZebLogTrace(ZebLogError, "%s SaveImageToFile Failed!", "ZebAcqThreadAutoSave::run");
        // A success sets the count back to 0, so two failures, a success and another failure count
        // as 1.
        if (++failuresInARow >= kMaxFailuresInARow) {
            ZebLogTrace(ZebLogError, "%s Auto-save ended after %d failed writes!",
                        "ZebAcqThreadAutoSave::run", failuresInARow);
            emit seriesFailed(path, error);
            break;
        }
    }
    // Frees the images still waiting after an early end.
    _clearQueue();
    ZebLogTrace(ZebLogEntryExit, "%s Exit!", "ZebAcqThreadAutoSave::run");
}

void ZebAcqThreadAutoSave::_clearQueue()
{
    QMutexLocker locker(&m_queueLock);
    for (ZK_BUFFER_INFO& image : m_queue)
        freeImage(image);
    m_queue.clear();
}
