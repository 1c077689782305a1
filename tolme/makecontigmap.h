// Contig index map of a contig table: one int per 1024 global positions, the
// index in the table of the contig in that bin, -1 where none lies.
#pragma once

#include "readmfa.h"

namespace tolme {

// The map has (last contig's From + Length + 1023) / 1024 entries (caller
// frees with freemem); null when count < 1. The contigs must be in ascending
// global order, each starting on a multiple of 1024.
int* MakeContigMap(const ContigData* contigs, int count);

}  // namespace tolme
