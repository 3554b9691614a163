#pragma once
// The setup tool's trace: every message goes to "KorvaneSetup.log" in the
// current folder and to stderr.

#include <cstdint>

// Appends the formatted text, exactly as formatted, to "KorvaneSetup.log"
// (skipped silently when the file cannot be opened; a symbolic link is not
// followed) and writes "KorvaneSetup: " + text + "\n" to stderr. Keeps errno.
void logMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Logs the symbolic name of a Windows error code, "<Unknown Error>\n" for
// codes without one.
void logWin32ErrorName(uint32_t code);

// The Windows error code that the log shows for an errno value; values
// without a counterpart stay as they are.
int winErrorCode(int errnum);
