/*
 * Aligns sorted trapezoids between two sequences and gathers local-alignment segments, sharing its
 * state with the aligner through the globals below. AlignTraps resets that state and copies the
 * trapezoid pointers into Tarray, each with a zeroed Covered flag. It sorts them by TSORT and
 * passes each unflagged one that passes a height test to Align_Recursion. The segments then in
 * SegSols, which AddSegment appends to, are sorted by StSORT and thinned, sorted by FnSORT and
 * thinned again, then compacted. AddSegment quits unless a run has allocated SegSols.
 */
#include "aligntraps.h"

#include <algorithm>

#include "support/aligner.h"
#include "support/genome.h"
#include "support/mem.h"
#include "support/messages.h"

namespace tolme {

Trapezoid** Tarray = nullptr;
int* Covered = nullptr;
int TarMax = 0;
DPHit* SegSols = nullptr;
int SegMax = -1;
int NumSegs = 0;

namespace {

// Both the first capacity of SegSols and the amount added to twice the old capacity on each
// growth: 1000, then 3000, then 7000.
constexpr int FIRST_SEG_MAX = 1000;

bool SameStart(const DPHit& x, const DPHit& y) { return x.TargetLo == y.TargetLo && x.QueryLo == y.QueryLo; }

bool SameEnd(const DPHit& x, const DPHit& y) { return x.TargetHi == y.TargetHi && x.QueryHi == y.QueryHi; }

// In every run of segments that are the same by the test, keeps the best
// score and sets the others' to -1; on a tie the earlier one stays.
void DropDuplicates(bool (*same)(const DPHit&, const DPHit&)) {
    // Runs are found only among neighbours, so equal segments must have been sorted next to each
    // other; each is compared with its run's first. Example: scores 5, 7, 7 with one start become
    // -1, 7, -1, since the second 7 does not beat the first.
    int i = 0;
    while (i < NumSegs) {
        int best = i;
        int j = i + 1;
        for (; j < NumSegs && same(SegSols[i], SegSols[j]); ++j) {
            if (SegSols[j].HitScore > SegSols[best].HitScore) {
                SegSols[best].HitScore = -1;
                best = j;
            } else {
                SegSols[j].HitScore = -1;
            }
        }
        i = j;
    }
}

}  // namespace

void AddSegment(const DPHit& seg) {
    if (SegSols == nullptr || SegMax < 0) Quit("AddSegment: no alignment running");
    if (NumSegs >= SegMax) {
        // Computed in 64 bits so that doubling a large capacity is caught by the check below
        // instead of wrapping.
        const int64_t grown = static_cast<int64_t>(SegMax) * 2 + FIRST_SEG_MAX;
        if (grown > INT32_MAX) Quit("Too many alignment segments");
        SegSols = static_cast<DPHit*>(ckrealloc(SegSols, ArrayBytes(grown, sizeof(DPHit)), "Segement alignment array"));
        SegMax = static_cast<int>(grown);
    }
    SegSols[NumSegs++] = seg;
}

DPHit* AlignTraps(const char* A, int lenA, const char* B, int lenB, Trapezoid* list, int count, int X,
                  const DPParams& params, int* segCount) {
    Tarray = nullptr;
    Covered = nullptr;
    SegSols = nullptr;
    SegMax = -1;
    NumSegs = 0;
    if (count < 0) Quit("AlignTraps: invalid trapezoid count %d", count);

    // Room for 20% more trapezoids plus 500 slots, e.g. 620 for 100, computed in 64 bits so a
    // count whose slot number passes INT32_MAX is refused.
    const int64_t tarMax = static_cast<int64_t>(1.2 * count + 500);
    if (tarMax > INT32_MAX) Quit("AlignTraps: too many trapezoids (%d)", count);
    TarMax = static_cast<int>(tarMax);
    // One block: TarMax trapezoid pointers followed by TarMax flags.
    void* block = ckrealloc(nullptr, ArrayBytes(tarMax, sizeof(Trapezoid*) + sizeof(int)), "Trapezoid array");
    Tarray = static_cast<Trapezoid**>(block);
    Covered = reinterpret_cast<int*>(Tarray + TarMax);
    SegSols = static_cast<DPHit*>(ckalloc(FIRST_SEG_MAX * sizeof(DPHit), "Segement alignment array"));
    SegMax = FIRST_SEG_MAX;

    Trapezoid* t = list;
    for (int i = 0; i < count; ++i) {
        if (t == nullptr) Quit("AlignTraps: %d trapezoids expected, list holds %d", count, i);
        Tarray[i] = t;
        Covered[i] = 0;
        t = t->Next;
    }
    // stable_sort keeps list order among trapezoids that TSORT ranks equal; TSORT's three-way
    // result becomes a less-than test.
    std::stable_sort(Tarray, Tarray + count, [](Trapezoid* a, Trapezoid* b) { return TSORT(&a, &b) < 0; });

    // The aligner may set flags of later trapezoids (and move the block), so
    // both are read anew for every trapezoid.
    for (int i = 0; i < count; ++i) {
        if (Covered[i] != 0) continue;
        if (static_cast<int64_t>(Tarray[i]->Top) - Tarray[i]->Bot < k) continue;
        // The aligner gets the sorted index i and the difference 1 - MinId, e.g. 0.1 for MinId
        // 0.9.
        Align_Recursion(A, lenA, B, lenB, Tarray[i], i, X, params.AlignArg, 1.0 - params.MinId, count);
    }

    std::stable_sort(SegSols, SegSols + NumSegs, [](const DPHit& a, const DPHit& b) { return StSORT(&a, &b) < 0; });
    DropDuplicates(SameStart);
    std::stable_sort(SegSols, SegSols + NumSegs, [](const DPHit& a, const DPHit& b) { return FnSORT(&a, &b) < 0; });
    DropDuplicates(SameEnd);
    // A segment dropped in either pass has score -1 and is left out; the rest keep their FnSORT
    // order.
    int kept = 0;
    for (int i = 0; i < NumSegs; ++i)
        if (SegSols[i].HitScore >= 0) SegSols[kept++] = SegSols[i];
    NumSegs = kept;

    // Only the trapezoid block is released; SegSols passes to the caller, and the global still
    // points at it.
    freemem(Tarray);
    Tarray = nullptr;
    Covered = nullptr;
    *segCount = NumSegs;
    return SegSols;
}

int64_t SumDPLengths(const DPHit* hits, int count) {
    if (count < 1) return 0;
    int64_t sum = 0;
    for (int i = 0; i < count; ++i) {
        // The span is Hi - Lo without +1, e.g. 5 for 10..15; the 64-bit sum keeps long totals from
        // overflowing.
        const int64_t length = static_cast<int64_t>(hits[i].TargetHi) - hits[i].TargetLo;
        if (length < 0) Quit("SumDPLengths, Length < 0");
        sum += length;
    }
    return sum;
}

}  // namespace tolme
