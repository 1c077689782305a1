// Turning a read path into gap sequence and voting its bases: the gap sequence
// of a path, the two-flank, one-flank and middle-block base votes with their
// voters, the loop removal of a path, and the consensus extension of a flank
// without a walk. Every voted position writes one line to snp[threadId]; log
// lines go to logOf(threadId).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "gap.h"
#include "matrix.h"

namespace vorn {

// Indexes into a block's BlockReads, left to right; consecutive reads overlap.
using ReadPath = std::vector<int>;

// Where each voting sequence starts on the coordinate of the sequence being
// voted. Keys point at a read's seq (or at a caller's string, which must live
// as long as the map); assigning a read again keeps the last position.
using ReadPosMap = std::map<const std::string*, int>;

// ---- gap sequence of a path ----
// posit: 0 cut the left flank read, 1 the right flank read, 2 both, other none.
// `end[r] > 0` marks a read that already holds the whole right flank. With both
// flanks cut and overlapping each other by k bases, the result is k letters N.
std::string get_gap_seq(OverlapMatrix matrix, BlockReads& reads, std::vector<int>& order, int posit, int* end,
                        int threadId);
// Votes every base of the gap sequence of a path from read 0 to read n-1,
// flanks put back for the vote and cut off again; `start` and `end` unused.
void Get_snp(std::string& seq, std::vector<int>& order, OverlapMatrix matrix, BlockReads& reads, int* start, int* end,
             int threadId);

// ---- voters of one position (old base, its position, placed reads) ----
// Plain vote: keeps the old base without coverage or below 0.7 support.
char value_base(char seq_base, int posit, const ReadPosMap& read, int threadId);
// N when the winning base is seen by fewer than two reads.
char Enlong_value_base2(char seq_base, int posit, const ReadPosMap& read, int threadId);
// Like Enlong_value_base2, but an old base tied with the winner stays, and a
// lone old base against two others is voted N.
char Enlong_value_base(char seq_base, int posit, const ReadPosMap& read, int threadId);
// Strict vote of the flank extensions, decided by the number of map entries;
// the old base never survives.
char Enlong_value_base_restrict(char seq_base, int posit, const ReadPosMap& read, int threadId);

// ---- paths ----
std::vector<int> reverse_vector(const std::vector<int>& tmp);
// Removes loops: from a read that occurs again later, everything up to its
// later occurrence goes (0 5 7 5 9 -> 0 5 9).
void clearn_order(std::vector<int>& starts);
// starts + ends without loops when some read occurs in both (ends then
// emptied); otherwise starts unchanged. `matrix` unused.
std::vector<int> connect(std::vector<int>& starts, std::vector<int>& ends, OverlapMatrix matrix);
// Largest of num1 + num2 + num3, num1, num2, num3.
int min(int num1, int num2, int num3);

// ---- one-sided and middle votes ----
// seq grows rightwards from the left flank read 0 (flank already cut off);
// voted, possibly lengthened by the furthest-reaching read, cut at its first N.
void Get_snp_before(std::string& seq, std::vector<int>& order, OverlapMatrix matrix, BlockReads& reads, int* start,
                    bool noreadbreak, int threadId);
// seq grows leftwards from the right flank read n-1 (flank cut off).
void Get_snp_after(std::string& seq, std::vector<int>& order, OverlapMatrix matrix, BlockReads& reads, int* arr,
                   bool noreadbreak, int threadId);
// Sequence of a middle block without flanks, voted in place.
void Get_snp_middle(std::string& seq, std::vector<int>& order, OverlapMatrix matrix, BlockReads& reads, int threadId);
// True when the last (first) path read agrees with seq at its placed position
// in more than 90 % of the bases it shares with seq.
bool LastOrderCheck(const std::string& seq, const ReadPosMap& read, const BlockReads& reads,
                    const std::vector<int>& order);
bool FirstOrderCheck(const std::string& seq, const ReadPosMap& read, const BlockReads& reads,
                     const std::vector<int>& order);
// Trims seq to its A/C/G/T stretch and drops N runs towards the nearer end;
// returns the trimmed copy.
std::string Drop_NTail(std::string& seq);

// ---- flank extension by consensus (start/end: each read's overlap with the flank) ----
// Left flank (read 0) followed by its extension.
std::string forward_expand(int*& start, BlockReads& reads, int threadId);
// Extension followed by the right flank (read n-1).
std::string reward_expand(int*& end, BlockReads& reads, int threadId);

}  // namespace vorn
