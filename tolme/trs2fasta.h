// Family export of a trs file: the members of every repeat family written
// as FASTA, one file per family.
#pragma once

namespace tolme {

// One member of a repeat family, contig-local.
struct TRSRecord {
    char* Label;     // contig label
    int From;        // 0-based
    int To;          // 0-based, inclusive
    int FamIndex;    // the family
    int GroupIndex;  // the number written before the family number
    bool Rev;        // minus strand
    int Line;        // GFF line of the record, named in messages
};

// Command -trs2fasta: reads its options itself (-trs2fasta, -seq, -path,
// -maxfam, -prefix).
void TRS2Fasta();

// The family file name "path/GroupIndex.FamIndex"; points to one buffer
// that the next call overwrites. A name longer than 252 characters ends the
// program.
const char* FamFileName(const char* path, int FamIndex, int GroupIndex);

// qsort-style order of TRSRecord by FamIndex.
int CmpTRS(const void* a, const void* b);

// Releases an array returned by ReadTRS.
void FreeTRSRecords(TRSRecord* recs, int count);

}  // namespace tolme
