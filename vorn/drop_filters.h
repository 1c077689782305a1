// Drop filters of the read walks: each removes one kind of candidate from a
// candidate list when the first choice of a next read is contradicted.
#pragma once

#include <string>
#include <vector>

#include "gap.h"
#include "matrix.h"

namespace vorn {

// Each filter returns whether the list shrank.
// Candidates reaching the right flank (read num-1); from the left flank (start 0)
// their cells in row 0 are cleared too.
bool DropEdgeRead(int start, std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix, int num,
                  bool& changenode);
// Candidates that the left flank (read 0) already overlaps.
bool DropEdgeRead(int end, std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix, bool& changenode);
// Candidates that overlap drop_seq exactly (DropEdgeRead) or that do not (DropUnseqRead).
bool DropEdgeRead(const std::string& drop_seq, int end, std::vector<int>& accept, const BlockReads& reads,
                  OverlapMatrix matrix, bool& changenode);
bool DropUnseqRead(const std::string& drop_seq, int end, std::vector<int>& accept, const BlockReads& reads,
                   OverlapMatrix matrix, bool& changenode);
bool DropPosRead(int start, std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix);
bool DropPosRead(std::vector<int>& accept, int end, const BlockReads& reads, OverlapMatrix matrix);
bool DropLongRead(std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix);
bool DropShortRead(std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix);
// Candidates whose overlap is short for their length; at least `dropcut` go, but not all.
bool DropRatioRead(int start, std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix, int dropcut);
bool DropRatioRead(std::vector<int>& accept, int end, const BlockReads& reads, OverlapMatrix matrix, int dropcut);

}  // namespace vorn
