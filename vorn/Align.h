// Sequence search and overlap primitives: pure functions of their arguments
// (and of the overlap configuration), safe to call from every worker.
#pragma once

#include <string>

namespace vorn {

// Local alignment of the end of a left contig (ctg1) with the start of a right
// contig (ctg2), both of equal length and upper case. Returns whether the edges
// overlap; over1/over2 receive the overlap measures, containing is set to 1 when
// one edge lies inside the other.
bool overlap_ctg_edge(const std::string& ctg1, const std::string& ctg2, int& over1, int& over2, int& containing);

}  // namespace vorn
