/*
 * Splits a byte stream into newline-ended lines, keeping an unfinished one for the next call and
 * reporting an over-long one once, without its text.
 */
#include "ZebTcpLineReader.h"

#include <cstring>

void ZebTcpLineReader::append(const char* data, qint64 size, QList<Item>& items)
{
    const char* p = data;
    const char* const end = data + (size > 0 ? size : 0);
    while (p < end) {
        const auto* newline = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (m_discarding) {
            if (!newline)
                return;
            m_discarding = false;
            p = newline + 1;
            continue;
        }
        const char* const stop = newline ? newline : end;
        const qint64 room = kMaxLineBytes - m_pending.size();
        // A line must stay below kMaxLineBytes, counting what is pending.
        if (stop - p >= room) {
            // The line would reach the limit without its end: over-long.
            items.append(Item{QByteArray(), true});
            m_pending.clear();
            m_discarding = true;
            // Stops at or before the newline, so the discarding branch still finds it.
            p += room;
            continue;
        }
        m_pending.append(p, int(stop - p));
        if (!newline)
            return;
        items.append(Item{m_pending, false});
        m_pending.clear();
        p = newline + 1;
    }
}

// Hands over the unfinished line and leaves the buffer empty.
QByteArray ZebTcpLineReader::takePending()
{
    QByteArray line;
    line.swap(m_pending);
    return line;
}
