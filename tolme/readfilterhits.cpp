#include "readfilterhits.h"
