// Multi-FASTA genomes as one global sequence: every contig starts on a
// multiple of 1024 and is followed by a run of N (at least 50) up to the next
// one; the last contig has none after it.
#pragma once

#include <cstdio>

namespace tolme {

struct ContigData {
    int From;     // global start
    int Length;
    int Index;    // position in the file, from 0
    char* Label;  // own copy, cut at the first blank
};

// Reads an open multi-FASTA file from its start. Returns the global sequence
// (caller frees with freemem) and its length, the contig table (caller frees
// the labels and the table) and its size.
char* ReadMFA(FILE* f, int* length, ContigData** contigs, int* count);

// Opens and reads the file, and also returns its contig index map (see
// MakeContigMap; null when the file has no contig).
char* ReadMFA(const char* name, int* length, ContigData** contigs, int* count, int** indexMap);

// Lists a contig table in the log.
void LogContigs(const ContigData* contigs, int count);

// Releases a contig table returned by ReadMFA.
void FreeContigData(ContigData* contigs, int count);

}  // namespace tolme
