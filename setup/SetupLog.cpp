/*
 * Formats each message once and sends the text to two places: a log file opened and closed again
 * for each message, then stderr. Failures of either output are swallowed, so the caller does not
 * notice them. The two error-code functions are tables for the trace, one from errno to a Windows
 * number, the other from such a number to its name.
 */
#include "SetupLog.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tries a stack buffer first; n is the full length without the terminator, so 511 characters fit
// and 512 take a second pass into a string of 513 bytes.
std::string formatText(const char* format, va_list args)
{
    va_list copy;
    // The first vsnprintf uses up its list, and the second pass needs args unread.
    va_copy(copy, args);
    char small[512];
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return std::string();
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, args);
    text.resize(static_cast<size_t>(n));
    return text;
}

void writeAll(int fd, const std::string& text)
{
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        // Any other error drops the rest of the text without a report.
        if (n <= 0)
            return;
        data += n;
        left -= static_cast<size_t>(n);
    }
}

void appendToLogFile(const std::string& text)
{
    // No symbolic link is followed, and nothing but a regular file is written
    // (O_NONBLOCK: a FIFO without a reader must not hang the installer).
    const int fd = ::open("KorvaneSetup.log", O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    struct stat st;
    // fstat looks at the opened file itself, not at the name again.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        writeAll(fd, text);
    ::close(fd);
}

} // namespace

void logMessage(const char* format, ...)
{
    // Callers may log first and hand errno on afterwards, as Utilities::RegistryKeySetVolatile
    // does.
    const int savedErrno = errno;
    va_list args;
    va_start(args, format);
    const std::string text = formatText(format, args);
    va_end(args);

    appendToLogFile(text);
    writeAll(STDERR_FILENO, "KorvaneSetup: " + text + "\n");
    errno = savedErrno;
}

void logWin32ErrorName(uint32_t code)
{
    switch (code) {
    case 2: logMessage("ERROR_FILE_NOT_FOUND\n"); break;
    case 5: logMessage("ERROR_ACCESS_DENIED\n"); break;
    case 10: logMessage("ERROR_BAD_ENVIRONMENT\n"); break;
    case 14: logMessage("ERROR_OUTOFMEMORY\n"); break;
    case 87: logMessage("ERROR_INVALID_PARAMETER\n"); break;
    case 122: logMessage("ERROR_INSUFFICIENT_BUFFER\n"); break;
    case 123: logMessage("ERROR_INVALID_NAME\n"); break;
    case 206: logMessage("ERROR_FILENAME_EXCED_RANGE\n"); break;
    case 1630: logMessage("ERROR_UNSUPPORTED_TYPE\n"); break;
    case 1920: logMessage("ERROR_CANT_ACCESS_FILE\n"); break;
    case 0x80092003: logMessage("CRYPT_E_FILE_ERROR\n"); break;
    default: logMessage("<Unknown Error>\n"); break;
    }
}

int winErrorCode(int errnum)
{
    switch (errnum) {
    case ENOENT: return 2;
    case EACCES:
    case EPERM: return 5;
    case ENOMEM: return 14;
    case EINVAL: return 87;
    case ERANGE: return 122;
    case ENAMETOOLONG: return 206;
    default: return errnum;
    }
}
