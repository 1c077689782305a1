// Hit GFF files of the pile images: one "hit" line per hit, contig-local,
// with the piles of its query and target start.
#pragma once

#include "gff2.h"

namespace tolme {

// Writes one line per hit; pileIndex is indexed by global position (one
// entry per position of the global sequence).
void WriteImages(const char* name, const HitData* hits, int count, const int* pileIndex);

}  // namespace tolme
