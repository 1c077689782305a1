// Pile GFF files: one "pile" line per pile, contig-local.
#pragma once

namespace tolme {

// One pile in global coordinates (0-based, inclusive).
struct PileData {
    int From;
    int To;
    int FamIndex;
    int GroupIndex;  // -1: the pile belongs to no family
    int Rev;         // non-zero: minus strand
};

// Writes "label<TAB>tolme<TAB>pile<TAB>start<TAB>end<TAB>0<TAB>strand<TAB>.<TAB>Pile i"
// for every pile i, converting From with GlobalToContig.
void WritePiles(const char* name, const PileData* piles, int count);

}  // namespace tolme
