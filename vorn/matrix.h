// The read overlap matrix of one block and the 2-bit code it is built with,
// plus the candidate-list filters, drop rules and contradiction tests that the
// read walks use on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gap.h"
#include "hashSet.h"

namespace vorn {

// n x n cells over the n reads of a block; [a][b] > 0: the end of read a
// overlaps the start of read b by that many bases. Row 0 holds the left
// flank's edges and column n-1 the right flank's, for the flanks the block has.
using OverlapMatrix = uint16_t**;

// Which flanks a block has: 0 none (middle block), 1 left only, 2 right only,
// 3 both; -1 once a read walk has failed.
using BlockType = int;

// ---- 2-bit code: A 0, C 1, G 2, T 3, first base in the high bits ----
uint64_t seq2bit(const std::string& seq);
std::string bit2seq(uint64_t mer);
std::string Kmer2Seq(uint64_t mer);
void seq2Kmer(uint64_t& kmer, const std::string& seq);
void Seq2Kmer(uint64_t* kmer, const std::string& seq);

// ---- the matrix ----
void fill_hash_set31(HashSet* hash, const std::string& read, uint16_t read_num);
void fill_hash(HashSet* hash, BlockReads& reads);
OverlapMatrix hash2matrix(HashSet* hash, uint16_t read_number);
void overlap_matrix(OverlapMatrix matrix, BlockReads& reads, int method, int type, int threadId);
void free_matrix(OverlapMatrix matrix, uint16_t num);
void correct_matrix(OverlapMatrix matrix, uint16_t num);
void show_over(int start, OverlapMatrix matrix, uint16_t num, int threadId);
void show_over(OverlapMatrix matrix, int end, uint16_t num, int threadId);
void show_matrix(OverlapMatrix matrix, uint16_t num, int threadId);

// ---- candidate lists of the read walks ----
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

// ---- drop filters: each removes one kind of candidate and returns whether the list shrank ----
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

// ---- contradiction tests of a choice among several candidates ----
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
