#include "aligntraps.h"
