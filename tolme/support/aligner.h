// The banded aligner used by AlignTraps, and the sort orders of trapezoids
// and segments. Align_Recursion lives alone in aligner.cpp so that a test
// program can link the driver with an aligner of its own; the sort orders
// are in alignsort.cpp.
#pragma once

#include "aligntraps.h"

namespace tolme {

// Finds the local alignments of A (target) and B (query) inside the
// trapezoid Tarray[index] (B positions Bot .. Top, diagonals b - a from Lft
// to Rgt) and appends them to SegSols with AddSegment. Scoring: a match 1,
// a mismatch or a base of a gap -P, where P is the least penalty that makes
// an alignment above maxError errors per column score below 0. The best
// alignment is taken; when it scores at least X it is reported if it spans
// at least minLength positions of B and has at most maxError errors per
// column, and the parts of the trapezoid below and above it in B are
// searched the same way. Marks the trapezoid covered, and with it every
// later one of the count trapezoids of Tarray (in TSORT order) that lies
// wholly inside it, since searching it again could only find parts of what
// was found here.
void Align_Recursion(const char* A, int lenA, const char* B, int lenB, Trapezoid* trap, int index, int X,
                     int minLength, double maxError, int count);

// qsort-style orders. TSORT: trapezoid pointers by Bot, then Top, Lft, Rgt.
// StSORT: segments by TargetLo, then QueryLo. FnSORT: segments by TargetHi,
// then QueryHi.
int TSORT(const void* p1, const void* p2);
int StSORT(const void* p1, const void* p2);
int FnSORT(const void* p1, const void* p2);

}  // namespace tolme
