// Block assembly: one block of reads (flank reads first and last, as the block
// has them) becomes gap sequence. The entry builds the block's overlap matrix,
// fills the flank row and column (cutting, in place, every read that holds a
// whole flank), and dispatches by block type: greedy walks for blocks with one
// flank or none, the two-flank strategy for a whole gap, with the greedy
// fallback behind it.
#pragma once

#include <string>
#include <vector>

#include "gap.h"
#include "matrix.h"
#include "tr.h"

namespace vorn {

// type: 0 middle block (no flank), 1 left flank only, 2 right flank only, 3 both;
// the two-flank strategy sets -1 when a walk found no first read. Returns the
// block's sequence without its flanks; realgaplen < 0 on return means the
// flanks overlap by that many bases (type 3 only).
std::string assemble_block(BlockReads& reads, int method, int& type, TagInfo*& tagInfo, int& realgaplen, int threadId);
// start/end: per read, 0 unless it holds the whole left (right) flank.
std::string solve_block_matrix(OverlapMatrix& matrix, BlockReads& reads, int& type, int*& start, int*& end,
                               TagInfo*& tagInfo, int& realgaplen, int threadId);

// ---- two-flank strategy ----
std::string solve_matrix(OverlapMatrix& matrix, BlockReads& reads, int*& start, int*& end, int& type,
                         TagInfo*& tagInfo, int& realgaplen, int threadId);
// A reverse piece spanning the gap checked against the forward piece; the
// flanks are reads[0] and reads[n-1]. `support`: the forward piece backs the result.
std::string RewardCheck(std::string& before, std::string& after, int gapsize, BlockReads& reads, TagInfo*& tagInfo,
                        bool& support, int threadId);
// Removes from a spanning sequence the copies of the flanks it holds.
void LongCut(std::string& seq, const std::string& before, const std::string& after, int gapsize, int threadId);
// Whether the flank support is one-sided; no strategy uses it.
bool UndistriCheck(OverlapMatrix matrix, int num, int threadId);

// A path from the left flank straight to the right flank: the flanks overlap
// by the cell between them, reported through realgaplen. False for any other path.
bool flanks_meet(const std::vector<int>& path, OverlapMatrix matrix, int n, int& realgaplen);
// The fill of a path that runs from the left flank to the right one: "" when
// the flanks meet directly (see flanks_meet); the path's text, realgaplen set
// to minus its length, when that text holds an 'N'; else the text after the
// vote of its reads.
std::string spanning_seq(std::vector<int>& path, OverlapMatrix matrix, BlockReads& reads, int* start, int* end,
                         int& realgaplen, int threadId);

// ---- greedy fallback of a whole gap ----
std::string solve_matrix3(OverlapMatrix& matrix, BlockReads& reads, int*& start, int*& end, TagInfo*& tagInfo,
                          int& realgaplen, int threadId);

}  // namespace vorn
