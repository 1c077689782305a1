// Merging filter hits into trapezoids: diagonal bands bounded by a low and a
// high B position, cut where either sequence has a run of more than 4
// non-letters.
#pragma once

#include <cstdint>

#include "readfilterhits.h"

namespace tolme {

struct Trapezoid {
    Trapezoid* Next;
    int Top;  // highest B position
    int Bot;  // lowest B position
    int Lft;  // lowest diagonal
    int Rgt;  // highest diagonal
};

// Settings of the seed filter; the merge reads the third and fourth.
struct FilterParams {
    int Unused1;
    int Unused2;
    int SelfDiagCutoff;
    int BandExtra;
};

// Merges n hits (sorted in place by HSORT) of B (lenB letters) against A
// (lenA letters) into trapezoids; with self set, hits on diagonals up to
// SelfDiagCutoff are dropped. A hit outside the sequences (Lo < 0, Hi < Lo,
// Hi >= lenB, or a diagonal on which no position of A meets a position of B)
// is skipped with a warning. Returns the head of the list and sets count to
// its length (null and 0 for no trapezoid). The trapezoids stay valid until
// the next merge, which releases them.
Trapezoid* MergeFilterHits(const char* A, int lenA, const char* B, int lenB, bool self, FilterHit* hits, int n,
                           const FilterParams& params, int* count);

// Sum of Top - Bot over the list.
int64_t SumTrapLengths(const Trapezoid* list);

// Orders two FilterHit by Lo, ascending (qsort style).
int HSORT(const void* p1, const void* p2);

}  // namespace tolme
