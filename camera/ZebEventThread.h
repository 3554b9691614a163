#pragma once

#include "zkapi.h"

#include <QMutex>
#include <QThread>
#include <QVariant>
#include <QWaitCondition>

// Waits in the SDK for the events of one subscription and emits each
// record, copied into a QVariant, from its own thread. It ends when the SDK
// answers a wait with -1012 (the destructor flushes and kills the wait).
class ZebEventThread : public QThread
{
    Q_OBJECT

public:
    explicit ZebEventThread(QObject* parent = nullptr);
    ~ZebEventThread() override;

    // False while the thread runs; else stores the three values and starts it.
    bool beginWait(ZK_HANDLE moduleHandle, ZK_HANDLE eventHandle, int eventType, QThread::Priority priority);

    // Record size of an event type; 0 for types without a record.
    static quint64 recordSize(int eventType);
    // A copy of the record as a QVariant of its type; invalid for other types.
    static QVariant recordVariant(int eventType, const QByteArray& record);

signals:
    void triggered(int eventType, QVariant info);

protected:
    void run() override;

private:
    bool _stopRequested();
    // Pause after a failed wait, cut short by a stop request.
    void _pauseAfterError();

    ZK_HANDLE m_moduleHandle = 0;
    ZK_HANDLE m_eventHandle = 0;
    int m_eventType = 0;
    QMutex m_mutex;
    QWaitCondition m_stopCondition;
    bool m_stop = false;
};
