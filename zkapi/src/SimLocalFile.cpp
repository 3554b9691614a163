#include "SimLocalFile.h"

#include "SimText.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

SimLocalFile::SimLocalFile(std::string target)
    : m_target(std::move(target))
{
}

SimLocalFile::~SimLocalFile()
{
    discard();
}

bool SimLocalFile::open()
{
    if (m_target.empty() || m_fd >= 0)
        return false;
    // Only a regular file (or nothing) may be replaced.
    struct stat st {};
    if (::stat(m_target.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return false;
    static std::atomic<unsigned> serial {0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_temporary = m_target + SimText::format(".%d.%u.tmp", int(::getpid()), serial.fetch_add(1));
        m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    m_temporary.clear();
    return false;
}

bool SimLocalFile::write(const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    for (size_t done = 0; m_ok && done < size;) {
        if (m_fd < 0) {
            m_ok = false;
            break;
        }
        const ssize_t n = ::write(m_fd, p + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        m_ok = n > 0;
        if (m_ok)
            done += size_t(n);
    }
    return m_ok;
}

bool SimLocalFile::commit()
{
    if (m_fd < 0)
        return false;
    bool ok = m_ok && ::fsync(m_fd) == 0;
    ok = ::close(m_fd) == 0 && ok;
    m_fd = -1;
    ok = ok && std::rename(m_temporary.c_str(), m_target.c_str()) == 0;
    if (!ok) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        return false;
    }
    m_temporary.clear();
    return true;
}

void SimLocalFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}
