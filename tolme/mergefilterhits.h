// Merging filter hits into trapezoids (diagonal bands bounded by a low and a
// high B position). The functions of this module are not built yet.
#pragma once

#include "readfilterhits.h"

namespace tolme {

struct Trapezoid {
    Trapezoid* Next;
    int Top;  // highest B position
    int Bot;  // lowest B position
    int Lft;  // lowest diagonal
    int Rgt;  // highest diagonal
};

}  // namespace tolme
