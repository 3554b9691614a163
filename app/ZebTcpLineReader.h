#pragma once

#include <QByteArray>
#include <QList>

// Cuts one TCP client's byte stream into request lines. A line ends at
// '\n'; bytes without a line end wait in the reader until it arrives (or
// until the caller decides, after a pause, to take them as a line). A line
// is over-long once kMaxLineBytes bytes arrived without '\n' (the line end
// counts): it is reported once and everything up to and including its line
// end is dropped as it arrives. The reader never holds more than
// kMaxLineBytes bytes, whatever a client sends.
class ZebTcpLineReader
{
public:
    static constexpr int kMaxLineBytes = 511;

    struct Item
    {
        QByteArray line;    // without its '\n'
        bool overLong = false;
    };

    // Consumes every byte; complete lines and over-long marks are appended
    // to items in stream order.
    void append(const char* data, qint64 size, QList<Item>& items);

    // Bytes of a line whose end has not arrived yet.
    bool hasPending() const { return !m_pending.isEmpty(); }
    QByteArray takePending();
    int bufferedBytes() const { return m_pending.size(); }
    // True while the rest of an over-long line is being dropped.
    bool isDiscarding() const { return m_discarding; }

private:
    QByteArray m_pending;
    bool m_discarding = false;
};
