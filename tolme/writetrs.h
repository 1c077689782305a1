// Trs GFF files: one "trs" line per pile that belongs to a family.
#pragma once

#include "writepiles.h"

namespace tolme {

// Writes "label<TAB>tolme<TAB>trs<TAB>start<TAB>end<TAB>0<TAB>strand<TAB>.<TAB>Family G.F ; Pile i"
// for every pile i whose GroupIndex is not -1 (i counts every pile).
void WriteTRSFile(const char* name, const PileData* piles, int count);

}  // namespace tolme
