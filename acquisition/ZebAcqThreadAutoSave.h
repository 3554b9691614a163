#pragma once

#include "zkapi.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

// Writes a series of images to numbered files in the image folder:
// folder + "/" + prefix + number + "." + format, numbers from 0.
class ZebAcqThreadAutoSave : public QThread
{
    Q_OBJECT

public:
    // Failed writes in a row that end a series.
    static constexpr int kMaxFailuresInARow = 3;

    explicit ZebAcqThreadAutoSave(QObject* parent = nullptr);
    ~ZebAcqThreadAutoSave() override;

    bool Start(int limit, const QString& prefix, QThread::Priority priority);
    // Producer thread: queues a private copy of the image.
    void Enqueue(const ZK_BUFFER_INFO& image);
    void stopThread();

    int savedCount() const;
    QString prefix() const { return m_prefix; }
    // Letters, digits, '-', '_' and '.' are kept, anything else becomes '_',
    // and no ".." survives: the name cannot leave its folder.
    static QString sanitizePrefix(const QString& prefix);

signals:
    void imageSaved();
    // The series ended after kMaxFailuresInARow failed writes; the last
    // file that could not be written and the SDK's code.
    void seriesFailed(QString path, int error);

protected:
    void run() override;

private:
    bool _isStopped();
    void _clearQueue();

    QMutex m_stopLock;
    bool m_stop = false;
    QList<ZK_BUFFER_INFO> m_queue;
    mutable QMutex m_queueLock;
    QWaitCondition m_queueCondition;
    // Images accepted and not yet written or failed.
    int m_queued = 0;
    int m_saved = 0;
    int m_limit = 0;
    QString m_prefix;
};
