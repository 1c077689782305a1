// Annotation text of the known repeats that overlap a region or an edge.
// The functions of this module are not built yet.
#pragma once

#include "readreps.h"
