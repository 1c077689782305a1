// Genome-wide data of tolme: the genome read as one global sequence
// registered in the contig table, and the query and target genomes, the
// seed-filter and alignment settings shared by the filter and aligner.
#pragma once

#include <array>

#include "readmfa.h"

namespace tolme {

// Reads a multi-FASTA genome and registers every contig in the contig table
// (AddContig, GlobalizeContigs, MakeContigMap). Returns the global sequence
// in the table's layout (caller frees with freemem): the letters of every
// contig lie at its global start, padding positions hold 'N'. A label used
// by two contigs ends the program, since positions could not be told apart.
char* ReadMFA(const char* name, int* length);

// Query and target genomes as ReadMFA (file name form) returns them.
extern int SeqLengthQ;
extern int SeqLengthT;
extern int* ContigMapQ;
extern int* ContigMapT;
extern ContigData* ContigsQ;
extern ContigData* ContigsT;
extern int ContigCountQ;
extern int ContigCountT;

// Minimum trapezoid height.
extern int k;
// Letter code per byte (A/C/G/T in either case 0..3), negative for bytes that
// are not letters.
extern std::array<int, 256> CharToLetter;
// Whether filter hits are against the reverse complement.
extern bool FilterComp;

}  // namespace tolme
