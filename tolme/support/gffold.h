// The simple GFF reader used by the annotation-file readers: one record per
// call, with the columns they need copied into the record.
#pragma once

#include <cstdio>

namespace tolme {

constexpr int GFF_OLD_FIELD_MAX = 128;

struct GFFRecord {
    char SeqName[GFF_OLD_FIELD_MAX + 1];
    char Feature[GFF_OLD_FIELD_MAX + 1];
    int Start;  // 1-based
    int End;    // 1-based, inclusive
    char Strand;
    char Attrs[GFF_OLD_FIELD_MAX + 1];  // empty when the line has 8 columns
};

// Number of lines read so far; callers set it to 0 before the first record
// of a file. Every line read (comments and blank lines too) adds 1.
extern int GFFLineNr;

// Reads the next record, skipping comment ("#") and blank lines; false at
// end of file. Lines may be of any length and the last one may lack its line
// end. Fewer than 8 columns, a name, feature or attribute text of more than
// 128 characters, or a start or end that is not an integer end the program.
bool GetNextGFFRecord(FILE* f, GFFRecord& rec);

}  // namespace tolme
