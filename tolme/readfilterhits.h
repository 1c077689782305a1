// Filter-hit files: one "%d;%d;%d" line per hit.
// The functions of this module are not built yet.
#pragma once

namespace tolme {

// A short diagonal match between sequences A and B reported by the seed
// filter.
struct FilterHit {
    int Lo;       // low B position (sort key)
    int Hi;       // high B position
    int NegDiag;  // minus the hit's diagonal
};

}  // namespace tolme
