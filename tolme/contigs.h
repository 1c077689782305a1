// The program-wide contig table: every contig of the genome on one global
// coordinate line, each starting on a multiple of 1024, with a bin map (one
// entry per 1024 global positions) for global-to-local lookups.
//
// Labels are keyed as stored: cut at the first blank, for hashing and for
// comparison alike, so "chr1 some text" and "chr1" name the same contig.
#pragma once

namespace tolme {

struct ContigEntry {
    int From;    // global start
    int Length;
    char* Label;  // own copy, cut at the first blank
    ContigEntry* Next;
};

// Longest contig the table takes.
constexpr int MAX_CONTIG_LENGTH = 499999999;

// Adds a contig (no duplicate check) at the head of its bucket.
void AddContig(const char* label, int from, int length);

// Records that the label has the 0-based position pos: a known contig grows
// to pos + 1 when shorter, a new one gets Length pos + 1 (its start is set by
// GlobalizeContigs).
void AddContigPos(const char* label, int pos);

// Lays the contigs end to end in bucket order, each on a multiple of 1024;
// returns the global length.
int GlobalizeContigs();

void SetSeqLength(int n);

// Builds the bin map; call after the contigs have their global starts.
void MakeContigMap();

// Global position to contig label and local position.
const char* GlobalToContig(int pos, int* local);

// Local position of a contig to global position; an unknown contig or a
// position outside the contig ends the program.
int ContigToGlobal(int local, const char* label);

// Length of the contig, looked up as ContigToGlobal does; -1 when there is
// no such contig.
int ContigLength(const char* label);

// Lists the table in the log.
void LogContigs();

// Forgets every contig, the bin map and the global length.
void ClearContigs();

}  // namespace tolme
