/*
 * Reads process memory from getrusage and the data-segment limit from getrlimit. GetMemUseBytes
 * converts the kilobyte peak with MemFigureFromKb and keeps the running maximum, which
 * GetPeakMemUseBytes returns without a new query.
 */
#include "utils_unix.h"

#include <sys/resource.h>

#include <climits>

namespace tolme {

unsigned g_uPeakMemUseBytes = 1000000;

unsigned MemFigureFromKb(long long kb) {
    if (kb <= 0) return 0;
    // Saturates instead of wrapping: with a 32-bit unsigned, any value over 4294967 kb returns
    // UINT_MAX.
    if (kb > static_cast<long long>(UINT_MAX / 1000u)) return UINT_MAX;
    return static_cast<unsigned>(kb) * 1000u;
}

unsigned GetMemUseBytes() {
    struct rusage usage;
    unsigned bytes = 1000000;
    if (getrusage(RUSAGE_SELF, &usage) == 0) bytes = MemFigureFromKb(usage.ru_maxrss);
    if (bytes > g_uPeakMemUseBytes) g_uPeakMemUseBytes = bytes;
    return bytes;
}

unsigned GetPeakMemUseBytes() { return g_uPeakMemUseBytes; }

double GetRAMSize() {
    struct rlimit limit;
    if (getrlimit(RLIMIT_DATA, &limit) != 0) return 1e9;
    double size = limit.rlim_cur == RLIM_INFINITY ? 1.8e9 : static_cast<double>(limit.rlim_cur);
    return size > 1.8e9 ? 1.8e9 : size;
}

}  // namespace tolme
