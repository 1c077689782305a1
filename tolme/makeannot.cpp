#include "makeannot.h"
