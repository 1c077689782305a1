// Gap-type fill strategies: small gaps (no longer than the read length), middle
// gaps (up to 1499 bases) and large gaps (1500 bases or more). Each returns the
// fill text: the gap's N run when unfilled, "" when the flanking contigs are
// joined directly, gap sequence otherwise.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "gap.h"
#include "tr.h"

namespace vorn {

// Value of an undecided gap size.
constexpr int UNDECIDED_GAP = -1000;

// Reads the Gap really holds: greadSum, never past either array.
int gap_read_count(const Gap& gap);

std::string SmallGapAssemble(Gap& gap, std::string& contig1, std::string& contig2, int& realgaplen, int threadId);
std::string MiddleGapAssemble(Gap& gap, std::string& contig1, std::string& contig2, int& realgaplen, int threadId);
std::string BigGapAssemble(Gap& gap, std::string& contig1, std::string& contig2, int threadId);

// ---- gap size from the reads that cross a small gap ----
// reads: left flank first, right flank last (its pos is the gap length).
// `read` receives crossing read index -> offset of its first base from the
// left flank's first base. Returns the size (may be 0 or negative) or -1000.
int GetGapLen(std::vector<Read>& reads, std::map<int, int>& read, bool& Accept_Long, int threadId);
bool LongCheck(const std::string& over_part_before, const std::string& over_part_after, const std::string& read,
               int over1, int over2, int threadId);

// ---- small-gap fill ----
std::string AssembleSmallBlock(std::vector<Read>& reads, int gapsize, std::map<int, int>& read, int threadId);
std::string TwoReadCross(std::vector<Read>& reads, int gapsize, std::map<int, int>& read, int threadId);
std::string OneReadCross(std::vector<Read>& reads, int& gapsize, std::map<int, int>& read, int threadId);
bool MultiCrossCheck(std::vector<Read>& reads, int& gapsize, std::map<int, int>& read, TagInfo*& tagInfo,
                     int threadId);
bool CrossCheck(std::vector<Read>& reads, int& gapsize, int readid, int readpos, TagInfo*& tagInfo);
bool MinusCheck(int gapsize, std::vector<Read>& reads);
char value_base(char seq_base, int posit, std::map<int, int>& read, std::vector<Read>& reads, int threadId);

// Checks of the small-gap fill that its main road does not use.
bool ShortCheck(std::vector<Read>& reads, int gapsize, std::map<int, int>& read);
bool MultiCrossCheck(std::vector<Read>& reads, int& gapsize, std::map<int, int>& read, int threadId);
bool ZeroGapCheck(std::vector<Read>& reads, std::map<int, int>& read);
bool MinusCheck(std::vector<Read>& reads, const std::string& contig1, const std::string& contig2, int over1,
                int over2, int& check_num);

}  // namespace vorn

// ---- large gaps: one-block solvers, block order, joins and length fit ----
namespace vorn {

// One-block solvers. Each takes the Gap's reads without an upper-case 'N' and
// of at least Min_overlap bases and returns the block's sequence without the
// flank, "" when it cannot be built (contig shorter than ContigLen, fewer than
// three reads with the flank). solve_block_after's contig is the RIGHT one.
std::string solve_block_before(Gap& gap, std::string& contig1, int threadId);
std::string solve_block_after(Gap& gap, std::string& contig1, int threadId);
std::string solve_block_middle(Gap& gap, int threadId);
// Read rule of the one-block solvers and of a large gap's first block without
// a flank and its inner blocks: no upper-case 'N' (other letters and lower
// case pass) and at least Min_overlap bases.
bool takes_block_read(const std::string& r);

// Sorts the Gap's reads (and their positions) ascending by position in place,
// by the exchange sort whose order of equal positions the blocks rely on.
void SortReads(Gap& gap);
// Appends the blocks in order to contigSeqInGap: N runs over holes, one 'N'
// between blocks whose overlap is short or not found, accepted overlaps merged.
void GetContigSeqInGap(std::string& contigSeqInGap, std::vector<ContigInfo>& contigsInfo, int contigSum);
// Overlap of sequence1's end with sequence2's start for a block that starts
// -distance bases before the current end; -1 when none is accepted.
int GetOverlapLen(std::string& sequence1, std::string& sequence2, int distance);
// The part of a block longer than the gap (len) that lies between the left
// contig edge seq1 and the right one seq2; may shorten seq.
std::string check_middle_overlap(std::string& seq1, std::string& seq, std::string& seq2, int len);
// seq with its N runs lengthened or shortened towards gaplen.
std::string GapLenCheck(std::string& seq, int gaplen, int threadId);

}  // namespace vorn
