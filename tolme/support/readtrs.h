// Reader of the trs files that WriteTRSFile writes.
#pragma once

#include "trs2fasta.h"

namespace tolme {

// Reads every "trs" record of a GFF file: label, From = start - 1,
// To = end - 1, GroupIndex and FamIndex from "Family G.F", Rev for strand
// '-'. Records of other features are skipped. A start below 1, an end below
// the start, a strand other than '+' or '-' or a missing or malformed Family
// attribute (G and F are numbers of digits alone, as they name the family's
// file) ends the program. Returns null when there are no records.
TRSRecord* ReadTRS(const char* name, int* count);

}  // namespace tolme
