#include "mergefilterhits.h"
