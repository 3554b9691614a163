/*
 * Registers a static callback with the SDK together with this object's address, so that SDK log
 * text lands in a list guarded by a mutex, from which tests take copies.
 */
#pragma once
// Keeps the SDK's log lines ("<level> <text>") while it lives.

#include "ZebSdk.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

class ZebSdkLogCatcher
{
public:
    explicit ZebSdkLogCatcher(uint32_t mask = 0x2A)
    {
        ZKLogSetGlobalDebugLevel(mask);
        ZKLogRegister(this, &ZebSdkLogCatcher::callback);
    }
    // The body runs before m_lines and m_mutex are destroyed, so the callback is unregistered
    // while both still exist.
    ~ZebSdkLogCatcher() { ZKLogRegister(nullptr, nullptr); }
    ZebSdkLogCatcher(const ZebSdkLogCatcher&) = delete;
    ZebSdkLogCatcher& operator=(const ZebSdkLogCatcher&) = delete;

    QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    // Compares whole lines, level included, as in "2 text".
    int count(const QString& line) const { return lines().count(line); }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_lines.clear();
    }

private:
    static void callback(void* context, const char*, uint32_t level, const char* text)
    {
        auto* self = static_cast<ZebSdkLogCatcher*>(context);
        if (self == nullptr || text == nullptr)
            return;
        QMutexLocker lock(&self->m_mutex);
        self->m_lines << QString::number(level) + QLatin1Char(' ') + QString::fromUtf8(text);
    }

    mutable QMutex m_mutex;
    QStringList m_lines;
};
