/*
 * Saves images on a worker thread that sleeps until a file name arrives. addImage fills the queue
 * and setFileName triggers one write, so the image has to be added before its name is given. The
 * queue has its own lock, apart from the one for the path and the pending flag, so images can be
 * added while a file is being written.
 */
#include "ZebThreadImageWriter.h"

#include "ZebLogTrace.h"
#include "ZebUtil.h"

#include <QMutexLocker>

#include <new>

namespace {
// The pixel memory is deleted as the unsigned char array it is, since deleting through the void
// pointer would be undefined.
void destroyImage(ZK_BUFFER_INFO* image)
{
    if (image)
        delete[] static_cast<unsigned char*>(image->data);
    delete image;
}
} // namespace

ZebThreadImageWriter::ZebThreadImageWriter(QObject* parent)
    : QThread(parent)
{
}

ZebThreadImageWriter::~ZebThreadImageWriter()
{
    if (isRunning()) {
        {
            // The flag is set first and the wake-up sent under the writer lock. The thread is then
            // either before its check of the flag or already waiting, and misses neither.
            QMutexLocker locker(&m_stopLock);
            m_stop = true;
        }
        QMutexLocker locker(&m_writerLock);
        m_writerCondition.wakeAll();
    }
    wait();
    clearImages();
}

bool ZebThreadImageWriter::startThread(QThread::Priority priority)
{
    if (isRunning())
        return false;
    {
        QMutexLocker locker(&m_stopLock);
        m_stop = false;
    }
    {
        QMutexLocker locker(&m_writerLock);
        m_pending = false;
    }
    start(priority);
    return true;
}

// Without a running thread or enough memory the image is dropped silently; the next setFileName
// may then find the queue empty and report -1.
void ZebThreadImageWriter::addImage(const ZK_BUFFER_INFO& image, bool atFront)
{
    if (!isRunning())
        return;
    auto* copy = new (std::nothrow) ZK_BUFFER_INFO;
    if (!copy)
        return;
    if (!ZebUtil::copyImageBuffer(*copy, image)) {
        delete copy;
        return;
    }
    QMutexLocker locker(&m_queueLock);
    if (atFront)
        m_queue.prepend(copy);
    else
        m_queue.append(copy);
}

void ZebThreadImageWriter::setFileName(const QString& path)
{
    QMutexLocker locker(&m_writerLock);
    m_path = path;
    m_pending = true;
    m_writerCondition.wakeOne();
}

void ZebThreadImageWriter::clearImages()
{
    QMutexLocker locker(&m_queueLock);
    for (ZK_BUFFER_INFO* image : qAsConst(m_queue))
        destroyImage(image);
    m_queue.clear();
}

int ZebThreadImageWriter::queuedCount() const
{
    QMutexLocker locker(&m_queueLock);
    return m_queue.count();
}

bool ZebThreadImageWriter::_isStopped()
{
    QMutexLocker locker(&m_stopLock);
    return m_stop;
}

void ZebThreadImageWriter::run()
{
    ZebLogTrace(ZebLogEntryExit, "%s Entry!", "ZebThreadImageWriter::run");
    QMutexLocker writer(&m_writerLock);
    for (;;) {
        // Only a file name or the stop request ends the wait; a spurious
        // wake-up writes nothing.
        while (!m_pending && !_isStopped())
            m_writerCondition.wait(&m_writerLock);
        if (_isStopped())
            break;
        m_pending = false;

        ZK_BUFFER_INFO* image = nullptr;
        {
            QMutexLocker locker(&m_queueLock);
            if (!m_queue.isEmpty())
                image = m_queue.takeFirst();
        }
        if (!image) {
            // Nothing to write (a dropped copy): report it and keep serving.
            emit imageWriteComplete(-1, m_path);
            continue;
        }
        // The writer lock stays held during the save, so the path cannot change before it is
        // reported.
        const bool written = ZebUtil::saveImageToFile(m_path, *image);
        emit imageWriteComplete(written ? 0 : -1, m_path);
        destroyImage(image);
    }
    ZebLogTrace(ZebLogEntryExit, "%s Exit!", "ZebThreadImageWriter::run");
}
