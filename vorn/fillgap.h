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
