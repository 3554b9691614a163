#include "SimLogger.h"

#include "SimText.h"

#include <chrono>
#include <ctime>

SimLogger& SimLogger::instance()
{
    static SimLogger* logger = new SimLogger;
    return *logger;
}

void SimLogger::setMask(uint32_t mask)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mask = mask;
}

uint32_t SimLogger::mask() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mask;
}

int SimLogger::enableFile(bool enable, const char* path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!enable)
        return ZK_SUCCESS;
    if (path == nullptr || *path == '\0')
        return ZK_ERR_INVALID_PARAMETER;
    m_file = std::fopen(path, "a");
    return m_file != nullptr ? ZK_SUCCESS : ZK_ERR_IO;
}

void SimLogger::enableStderr(bool enable)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stderr = enable;
}

void SimLogger::setCallback(void* context, ZK_LOG_CB callback)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cbContext = context;
    m_callback = callback;
}

void SimLogger::write(const char* module, uint32_t level, const std::string& text)
{
    const std::string mod = module != nullptr ? module : "";
    ZK_LOG_CB cb = nullptr;
    void* ctx = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if ((level & m_mask) == 0)
            return;
        if (m_file != nullptr || m_stderr) {
            auto now = std::chrono::system_clock::now();
            std::time_t t = std::chrono::system_clock::to_time_t(now);
            long ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            now.time_since_epoch()).count() % 1000);
            std::tm tm {};
            localtime_r(&t, &tm);
            char stamp[32];
            std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
            std::string line = SimText::format("%s.%03ld [%s] [%u] ", stamp, ms, mod.c_str(), level);
            line += text;
            line += '\n';
            if (m_file != nullptr) {
                std::fwrite(line.data(), 1, line.size(), m_file);
                std::fflush(m_file);
            }
            if (m_stderr)
                std::fwrite(line.data(), 1, line.size(), stderr);
        }
        cb = m_callback;
        ctx = m_cbContext;
    }
    // Never call out while holding the lock.
    if (cb != nullptr)
        cb(ctx, mod.c_str(), level, text.c_str());
}

void SimLogger::sdk(uint32_t level, const std::string& text)
{
    write("Zkapi", level, text);
}
