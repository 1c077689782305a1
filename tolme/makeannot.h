// Annotation text of the known repeats that overlap a region or an edge: a
// 20-character bar on which each repeat is drawn with a letter, followed by
// the repeats' names and the share of their consensus the region covers.
#pragma once

#include "readreps.h"

namespace tolme {

// Longest annotation text; longer texts are cut.
constexpr int ANNOT_MAX = 256;
// Most repeats drawn on one bar.
constexpr int ANNOT_MAX_HITS = 8;
// Characters of the bar.
constexpr int ANNOT_BAR = 20;

// A repeat kept for the bar: its overlap with the region and its index in
// the repeat array.
struct AnnotHit {
    int OverlapLength;
    int RepIndex;
};

// Number of repeats drawn by the last call.
extern int AnnotHitCount;

// Arguments of the last call, used by the comparators.
extern const RepData* g_Reps;
extern int g_RepCount;
extern bool g_Rev;
extern int g_Mid;

// Annotation of the interval [From, To] (0-based, inclusive) of the sequence
// label; Rev draws the bar mirrored. Only repeats that share at least one
// position with the interval, and at least 5% of its length, are drawn.
// The text lives in one module buffer, valid until the next call.
const char* MakeAnnot(const char* label, int From, int To, bool Rev, const RepData* reps, int count);

// Annotation of the window [From - 50, From + 50] around an edge; To only
// sets the middle (From + To) / 2 by which the repeats are ordered. Repeats
// sharing at least 32 positions with the window are drawn.
const char* MakeAnnotEdge(const char* label, int From, int To, bool Rev, const RepData* reps, int count);

// Comparators of two AnnotHit (qsort style). CmpAH: by the From of the
// repeat, ascending, descending when g_Rev is set. CmpAHEdge: by the distance
// of the repeat's nearer end to g_Mid, ascending. Ties go by repeat index.
int CmpAH(const void* p1, const void* p2);
int CmpAHEdge(const void* p1, const void* p2);

}  // namespace tolme
