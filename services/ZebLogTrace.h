#pragma once

// Log levels used by the viewer.
enum ZebLogLevel : unsigned {
    ZebLogError = 2,    // a failed SDK call, a missing feature, an invalid parameter
    ZebLogWarning = 8,  // time-outs, lost images, notices
    ZebLogEntryExit = 32 // "%s Entry!" / "%s Exit!"
};

// printf-style log line handed to the SDK's log under the module "Zebrant2".
// The message is formatted here (at most 8191 characters) and passed on as
// the single argument of "%s", so the SDK formats nothing a second time.
// Safe from any thread. Returns the SDK's result, or -1003 when the SDK's
// trace function is not loaded.
int ZebLogTrace(unsigned level, const char* format, ...) __attribute__((format(printf, 2, 3)));
