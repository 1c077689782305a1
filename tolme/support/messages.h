// Fatal errors, warnings, the log and progress lines of tolme.
//
// Every message is printf-style with a literal format; text taken from input
// files is only ever passed as an argument, never as the format.
#pragma once

#include <cstdio>

#define TOLME_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

namespace tolme {

// Reports a fatal error on standard error and in the log, flushes every open
// output file and ends the process with status 1.
[[noreturn]] void Quit(const char* fmt, ...) TOLME_PRINTF(1, 2);

// Reports a problem on standard error and in the log and returns.
void Warning(const char* fmt, ...) TOLME_PRINTF(1, 2);

// Writes the formatted text to the log (nothing when no log is open).
void Log(const char* fmt, ...) TOLME_PRINTF(1, 2);

// Opens the log named by the option -log, if it was given. Call after
// ProcessArgVect.
void SetLog();

// Sends the log to an already open file (nullptr: no log). The caller keeps
// ownership of the file.
void SetLogFile(FILE* f);

// Progress lines on standard error (suppressed by -quiet) and in the log:
// a step start, a one-line message, and the end of the running step.
void ProgressStart(const char* fmt, ...) TOLME_PRINTF(1, 2);
void Progress(const char* fmt, ...) TOLME_PRINTF(1, 2);
void ProgressDone();

}  // namespace tolme
