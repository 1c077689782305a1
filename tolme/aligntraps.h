// Alignment of trapezoids into local-alignment segments.
#pragma once

#include <cstdint>

#include "mergefilterhits.h"

namespace tolme {

// One alignment segment in global positions; A is the target, B the query.
struct DPHit {
    int TargetLo;
    int QueryLo;
    int TargetHi;
    int QueryHi;
    int Unused1;
    int Unused2;
    int HitScore;
    float HitError;
};
static_assert(sizeof(DPHit) == 32, "segments are 32-byte records");

struct DPParams {
    int AlignArg;  // passed on to the aligner
    double MinId;  // minimum identity
};

// State of the running alignment, shared with the aligner (Align_Recursion):
// the trapezoids being aligned (TarMax slots), one flag per trapezoid set by
// the aligner when the trapezoid needs no alignment of its own, and the
// segments found so far (SegMax slots, -1 when none are allocated).
extern Trapezoid** Tarray;
extern int* Covered;
extern int TarMax;
extern DPHit* SegSols;
extern int SegMax;
extern int NumSegs;

// Appends a segment to SegSols, growing it when full.
void AddSegment(const DPHit& seg);

// Aligns the first count trapezoids of the list between A (lenA) and B
// (lenB) with Align_Recursion, drops segments that share their start or
// their end with a better one (the first stays on a tie), and returns the
// segments (caller frees with freemem) with their number in segCount.
DPHit* AlignTraps(const char* A, int lenA, const char* B, int lenB, Trapezoid* list, int count, int X,
                  const DPParams& params, int* segCount);

// Sum of TargetHi - TargetLo over the hits; 0 for count < 1.
int64_t SumDPLengths(const DPHit* hits, int count);

}  // namespace tolme
