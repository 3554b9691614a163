/*
 * Appends whole lines to the file named by ZKSIM_CALL_LOG under one mutex and shows through
 * m_enabled whether that file is open.
 */
#include "SimCallLog.h"

#include <cstdlib>

SimCallLog& SimCallLog::instance()
{
    // Never deleted, so calls made while static objects are destroyed still find the log.
    static SimCallLog* log = new SimCallLog;
    return *log;
}

void SimCallLog::configureFromEnvironment()
{
    const char* env = std::getenv("ZKSIM_CALL_LOG");
    std::string path = env != nullptr ? env : "";
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_path = path;
    if (!path.empty())
        m_file = std::fopen(path.c_str(), "a");
    m_enabled.store(m_file != nullptr, std::memory_order_relaxed);
}

void SimCallLog::write(const std::string& line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file == nullptr)
        return;
    std::fwrite(line.data(), 1, line.size(), m_file);
    std::fputc('\n', m_file);
    std::fflush(m_file);
}
