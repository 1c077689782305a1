// Alignment of trapezoids into local-alignment segments.
// The functions of this module are not built yet.
#pragma once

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

struct DPParams {
    int AlignArg;
    double MinId;  // minimum identity
};

}  // namespace tolme
