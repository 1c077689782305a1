// Filter-hit output and alignment-hit GFF lines.
// The functions of this module are not built yet.
#pragma once

#include "aligntraps.h"
