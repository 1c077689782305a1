#include "support/messages.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <string>

#include "main.h"
#include "support/files.h"
#include "support/options.h"

namespace tolme {

namespace {

FILE* g_fLog = nullptr;
bool g_LogOwned = false;
std::string g_LogName;  // " file <name> given with -log" when it came from there

std::string VFormat(const char* fmt, va_list ap) {
    va_list copy;
    va_copy(copy, ap);
    char small[512];
    int n = vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return std::string(fmt);
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
    std::string s(static_cast<size_t>(n) + 1, '\0');
    vsnprintf(&s[0], s.size(), fmt, ap);
    s.resize(static_cast<size_t>(n));
    return s;
}

void ToLog(const std::string& s) {
    if (g_fLog == nullptr) return;
    if (fputs(s.c_str(), g_fLog) == EOF || fflush(g_fLog) != 0) {
        // A log that cannot be written is a failed run, not a quiet one.
        // Logging stops first, so that the report does not go to it again.
        int err = errno;
        g_fLog = nullptr;
        Quit("Error writing the log%s, errno=%d %s", g_LogName.c_str(), err, strerror(err));
    }
}

}  // namespace

void Quit(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string msg = VFormat(fmt, ap);
    va_end(ap);
    fflush(stdout);
    fprintf(stderr, "\nERROR: %s\n", msg.c_str());
    ToLog("\nERROR: " + msg + "\n");
    // Flush every stdio stream (family files included) and leave without
    // running exit handlers: a fatal error must not be turned into a
    // different status by anything registered with atexit.
    fflush(nullptr);
    _exit(1);
}

void Warning(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string msg = VFormat(fmt, ap);
    va_end(ap);
    fprintf(stderr, "WARNING: %s\n", msg.c_str());
    ToLog("WARNING: " + msg + "\n");
}

void Log(const char* fmt, ...) {
    if (g_fLog == nullptr) return;
    va_list ap;
    va_start(ap, fmt);
    std::string msg = VFormat(fmt, ap);
    va_end(ap);
    ToLog(msg);
}

void SetLog() {
    const char* name = ValueOpt("log");
    if (name == nullptr) return;
    FILE* f = OpenStdioFile(name, FILEIO_MODE_WriteOnly);
    if (g_LogOwned && g_fLog != nullptr) fclose(g_fLog);
    g_fLog = f;
    g_LogOwned = true;
    g_LogName = " file " + std::string(name) + " given with -log";
}

void SetLogFile(FILE* f) {
    if (g_LogOwned && g_fLog != nullptr) fclose(g_fLog);
    g_fLog = f;
    g_LogOwned = false;
    g_LogName.clear();
}

void ProgressStart(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string msg = VFormat(fmt, ap);
    va_end(ap);
    if (!g_Quiet) fprintf(stderr, "%s ... ", msg.c_str());
    ToLog(msg + " ...\n");
}

void Progress(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string msg = VFormat(fmt, ap);
    va_end(ap);
    if (!g_Quiet) fprintf(stderr, "%s\n", msg.c_str());
    ToLog(msg + "\n");
}

void ProgressDone() {
    if (!g_Quiet) fprintf(stderr, "done\n");
    ToLog("done\n");
}

}  // namespace tolme
