#include "savefilterhit.h"
