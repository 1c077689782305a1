#include "Align.h"

namespace vorn {

// Edge alignment is not available yet: no edges are reported as overlapping.
bool overlap_ctg_edge(const std::string&, const std::string&, int&, int&, int&) { return false; }

}  // namespace vorn
