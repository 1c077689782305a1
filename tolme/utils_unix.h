// Memory and resource queries.
#pragma once

namespace tolme {

// Highest value GetMemUseBytes has returned; 1,000,000 at start.
extern unsigned g_uPeakMemUseBytes;

// Peak resident size of the process in bytes (kilobytes from getrusage times
// 1000), saturated at the largest unsigned value; 1,000,000 when it cannot
// be read. Raises g_uPeakMemUseBytes.
unsigned GetMemUseBytes();
unsigned GetPeakMemUseBytes();

// The data-segment limit as a double, at most 1.8e9; 1e9 when it cannot be
// read.
double GetRAMSize();

// Kilobytes to the byte figure GetMemUseBytes reports.
unsigned MemFigureFromKb(long long kb);

}  // namespace tolme
