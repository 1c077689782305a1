// Filter-hit files: one "%d;%d;%d" line per hit (Lo, Hi, NegDiag).
#pragma once

#include <cstdio>

namespace tolme {

// A short diagonal match between sequences A and B reported by the seed
// filter. The diagonal of a match of A position a with B position b is
// b - a.
struct FilterHit {
    int Lo;       // low B position (sort key)
    int Hi;       // high B position
    int NegDiag;  // minus the hit's diagonal
};

// Reads n hits from the start of an open hit file; null when n is 0.
// The caller frees the array with freemem. A line that does not hold three
// integers ends the program. Positions are checked against the sequences
// when the hits are merged.
FilterHit* ReadFilterHits(FILE* f, int n);

}  // namespace tolme
