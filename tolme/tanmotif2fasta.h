// Family export of a tandem-motif file: the members of every motif family
// (pyramid) written as FASTA, one file per family.
#pragma once

namespace tolme {

// Command -tanmotif2fasta: reads its options itself (-tanmotif2fasta, -seq,
// -path, -maxfam, -prefix).
void Tanmotif2Fasta();

// The family file name "path/PyramidIndex"; points to one buffer that the
// next call overwrites. A name longer than 252 characters ends the program.
const char* FamFileName(const char* path, int PyramidIndex);

// qsort-style order of MotifRecord by PyramidIndex.
int CmpMotif(const void* a, const void* b);

}  // namespace tolme
