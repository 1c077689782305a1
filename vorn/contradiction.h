// Contradiction tests of a next read chosen among several candidates.
#pragma once

#include <vector>

#include "gap.h"
#include "matrix.h"

namespace vorn {

// True when the other candidates contradict the chosen read; `ratio` gets the
// share of contradicting candidates.
bool PassMinForward(int start, int last, const std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix,
                    int threadId, double& ratio);
bool PassMaxForward(int start, int last, const std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix,
                    int threadId, double& ratio);
bool PassMinReward(int end, int first, const std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix,
                   int threadId, double& ratio);
bool PassMaxReward(int end, int first, const std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix,
                   int threadId, double& ratio);

}  // namespace vorn
