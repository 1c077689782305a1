/*
 * Holds qsort comparators that compare field by field with Cmp and return the first difference.
 * TSORT gets pointers into an array of Trapezoid pointers, so it dereferences twice. StSORT and
 * FnSORT get DPHit elements directly.
 */
#include "support/aligner.h"

namespace tolme {

namespace {

// This is a three-way compare without subtraction, so extreme values such as INT_MIN cannot
// overflow.
int Cmp(int x, int y) { return x < y ? -1 : (x > y ? 1 : 0); }

}  // namespace

int TSORT(const void* p1, const void* p2) {
    const Trapezoid* x = *static_cast<Trapezoid* const*>(p1);
    const Trapezoid* y = *static_cast<Trapezoid* const*>(p2);
    if (int c = Cmp(x->Bot, y->Bot)) return c;
    if (int c = Cmp(x->Top, y->Top)) return c;
    if (int c = Cmp(x->Lft, y->Lft)) return c;
    return Cmp(x->Rgt, y->Rgt);
}

int StSORT(const void* p1, const void* p2) {
    const DPHit* x = static_cast<const DPHit*>(p1);
    const DPHit* y = static_cast<const DPHit*>(p2);
    if (int c = Cmp(x->TargetLo, y->TargetLo)) return c;
    return Cmp(x->QueryLo, y->QueryLo);
}

int FnSORT(const void* p1, const void* p2) {
    const DPHit* x = static_cast<const DPHit*>(p1);
    const DPHit* y = static_cast<const DPHit*>(p2);
    if (int c = Cmp(x->TargetHi, y->TargetHi)) return c;
    return Cmp(x->QueryHi, y->QueryHi);
}

}  // namespace tolme
