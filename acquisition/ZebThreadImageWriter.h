#pragma once

#include "zkapi.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

// Writes single images to files away from the GUI thread: each file name
// given writes the oldest queued image and reports the outcome.
class ZebThreadImageWriter : public QThread
{
    Q_OBJECT

public:
    explicit ZebThreadImageWriter(QObject* parent = nullptr);
    ~ZebThreadImageWriter() override;

    bool startThread(QThread::Priority priority);
    // Queues a private copy of the image; does not write it.
    void addImage(const ZK_BUFFER_INFO& image, bool atFront);
    // Asks for one write to this path; blocks while a write is in progress.
    void setFileName(const QString& path);
    void clearImages();

    int queuedCount() const;

signals:
    // 0 when the file was written, -1 when not.
    void imageWriteComplete(int status, QString fileName);

protected:
    void run() override;

private:
    bool _isStopped();

    QMutex m_stopLock;
    bool m_stop = false;
    QMutex m_writerLock;
    QWaitCondition m_writerCondition;
    // A file name waits to be served; guarded by the writer lock.
    bool m_pending = false;
    QList<ZK_BUFFER_INFO*> m_queue;
    mutable QMutex m_queueLock;
    QString m_path;
};
