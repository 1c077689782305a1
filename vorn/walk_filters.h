// Small operations on the candidate lists of the read walks: choice by overlap,
// position checks, the break test, the cleanings and the search for a longer
// read that contains the chosen one.
#pragma once

#include <string>
#include <vector>

#include "gap.h"
#include "matrix.h"

namespace vorn {

// A candidate list holds BlockReads indexes of the reads that overlap the
// current read: for a forward walk from `start` a candidate c is scored by
// [start][c], for a reverse walk towards `end` by [c][end]. List order decides
// ties. Log lines go to logOf(threadId).

// Choice by overlap: the smallest overlap above Min_overlap (optionally only
// among candidates of at most `limit` bases), or the largest non-zero one;
// -1 when none.
int min_forward(int start, const std::vector<int>& accept, OverlapMatrix matrix);
int min_forward(int start, const std::vector<int>& accept, OverlapMatrix matrix, const BlockReads& reads, int limit);
int min_reward(int end, const std::vector<int>& accept, OverlapMatrix matrix);
int min_reward(int end, const std::vector<int>& accept, OverlapMatrix matrix, const BlockReads& reads, int limit);
int max_forward(int start, const std::vector<int>& accept, OverlapMatrix matrix);
int max_reward(int end, const std::vector<int>& accept, OverlapMatrix matrix);
// Set the chosen read (-1: none) and return whether a choice among several was made.
bool creat_last(int start, const std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix, int& last);
bool creat_first(int end, const std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix, int& first);
bool creat_max_last(int start, const std::vector<int>& accept, OverlapMatrix matrix, int& last);
bool creat_max_first(int end, const std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix,
                     int& first);

// Whether the recorded pos of the chosen read lies within ReadLen/2 of where its overlap places it.
bool ForwardPosCheck(int start, int last, const BlockReads& reads, OverlapMatrix matrix);
bool RewardPosCheck(int end, int first, const BlockReads& reads, OverlapMatrix matrix);
// Remove candidates recorded far from where their overlap places them.
void PosCleanAccept(int start, std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix, int threadId);
void PosCleanAccept(std::vector<int>& accept, int end, const BlockReads& reads, OverlapMatrix matrix, int threadId);

// True when some other candidate disagrees with the chosen one.
bool IsForwardBreak(int start, int last, const std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix,
                    int threadId);
bool IsRewardBreak(int end, int first, const std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix,
                   int threadId);

// Keep only candidates whose overlap with the current read is exact; true when
// a list of at least two was emptied.
bool ForwardCleanAccept(int start, std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix);
bool RewardCleanAccept(int end, std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix);
// Remove candidates with no edge to any other candidate (never below 2 left).
void clean_accept(std::vector<int>& accept, OverlapMatrix matrix, int threadId);
// Remove candidates with no exact overlap with any other candidate (never
// below 2 left); clears `clean`; true when something was removed.
bool clean_accept(std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix, bool& clean, int threadId);

// With most candidates overlapping by less than ReadLen/2, drop those short ones.
bool AcceptShortOverCheck(int start, std::vector<int>& accept, OverlapMatrix matrix);
bool AcceptShortOverCheck(std::vector<int>& accept, int end, OverlapMatrix matrix);

// First candidate strictly longer than `now` that contains it; -1 when none.
int GetLonger(int now, const std::vector<int>& accept, const BlockReads& reads);

void drop(int last, std::vector<int>& accept);
bool Find(int value, const std::vector<int>& accept);
bool check_min_forward(int start, int last, const std::vector<int>& accept, OverlapMatrix matrix);
bool check_min_reward(int end, int first, const std::vector<int>& accept, OverlapMatrix matrix);
bool RatioCheck(int end, int first, const BlockReads& reads, OverlapMatrix matrix);
// Picture of the candidates of `end`, on standard error.
void ShowRewardBreak(const std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix, int end,
                     int threadId);

}  // namespace vorn
