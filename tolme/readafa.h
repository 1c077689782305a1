// Aligned FASTA: rows of equal length read into one block of letters.
#pragma once

#include <cstdio>

namespace tolme {

// Reads an open aligned FASTA file from its start: the letters of all rows
// concatenated (caller frees with freemem), the column and row counts.
// Header labels are not kept.
char* ReadAFA(FILE* f, int* columns, int* rows);
char* ReadAFA(const char* name, int* columns, int* rows);

}  // namespace tolme
