// Tandem-repeat detection and fill: 6-mer distance tables over a gap's reads,
// repeat unit and copy number, and the fills of gaps inside a repeat.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gap.h"

namespace vorn {

constexpr int TAG = 16384;  // entries of a tag table, indexed by a 6-mer's 2-bit code
constexpr int TAGL = 6;     // tag length

// For one 6-mer: the distinct distances between its occurrences inside one
// read, with how many occurrence pairs were seen at each.
struct TagInfo {
    int differentDistanceNum;
    int* distancesArr;
    int* timesArr;
};

// TAG entries, allocated zeroed by the strategy that fills the gap.
using TagTable = TagInfo*;
// TAG ints: occurrences of each 6-mer code over the gap's reads.
using TagFreqTable = int*;
// Repeat unit -> estimated copy number; ordered, so the first entry is the
// smallest unit.
using TRUnitMap = std::map<std::string, int>;
// Every cyclic rotation of one or more repeat units.
using UnitSet = std::set<std::string>;

// ---- detection ----
// Unit length of the tandem repeat in `reads` (0: none). Fills freq and the
// tag table, corrects isolated errors at repeat borders in place, stores the
// unit(s) and copy number(s) in TRSeq and sets isMultiTR to 1 when several
// units of one length were found.
int find_type(std::vector<std::string>& reads, TagInfo*& tagInfo, TRUnitMap& TRSeq, int*& freq, int& isMultiTR,
              int threadId);
// The dominant unit length of a filled tag table (first `total` entries), 0 for none.
int IsTandemRepeat(TagInfo*& tagInfo, int total, int& isMultiTR, std::vector<std::string>& reads, int threadId);
// TRLen when some read shows it, else 0.
int CheckAnotherTRLen(std::vector<std::string>& reads, TagInfo*& tagInfo, int TRLen, int threadId);
// Stores the unit of length TRLen and its copy number in TRSeq.
void GetTRInfo(TRUnitMap& TRSeq, int TRLen, TagInfo*& tagInfo, int total, int*& freq,
               std::vector<std::string>& reads, int threadId);
// One correction pass over the reads; returns the number of bases changed.
int CorrectReads(std::vector<std::string>& reads, TagInfo*& tagInfo, int TRLen, int*& freq, int threadId);
// Sets the base at subEndPos-1 to newBase when no 6-mer starting in
// [startPos, endPos) of the changed read is rare; keeps freq current.
bool Replace(std::string& readSeq, char newBase, int startPos, int endPos, int subEndPos, int*& freq, int threadId);
// Records one occurrence pair of the 6-mer tagBit at `distance`.
void AddDistance(TagInfo*& tagInfo, uint64_t tagBit, int distance);
// 1 when TRLen is among the entry's distances.
int ExistTRLen(const TagInfo& tag, int TRLen);
// Pair count of the entry at distance TRLen, 0 when not listed.
int GetAppearedTimes(const TagInfo& tag, int TRLen);
// Code of the 6-mer starting at p (clamped at the read's end).
uint64_t tag_at(const std::string& s, int p);
// Whether the 6-mer `code` recurs at distance TRLen in the tag table.
bool is_tr_tag(TagInfo* tagInfo, uint64_t code, int TRLen);

// Releases a tag table and every distance list in it; the handle becomes null,
// so a second release does nothing.
void FreetagInfo(TagInfo*& tagInfo);

// The tandem-repeat check of one block's reads, owning the tables it fills:
// a zeroed tag table and the 6-mer counts, both released when the check goes
// out of scope. tagInfo is the nullable handle the fills take; a fill that
// releases the table itself (solve_MTR_block) leaves it null, and nothing is
// then released twice.
struct RepeatCheck {
    TagInfo* tagInfo = new TagInfo[TAG]();
    int* freq = new int[TAG]();
    TRUnitMap TRSeq;
    int isMultiTR = 0;

    RepeatCheck() = default;
    RepeatCheck(const RepeatCheck&) = delete;
    RepeatCheck& operator=(const RepeatCheck&) = delete;
    ~RepeatCheck() {
        delete[] freq;
        FreetagInfo(tagInfo);
    }
};
// find_type over reads into the check's tables; returns the unit length (0: none).
int check_repeat(RepeatCheck& check, std::vector<std::string>& reads, int threadId);

// Fills a tag table from Read sequences, leaving out 6-mers holding 'N'.
void GetTagInfo(std::vector<Read>& reads, TagInfo*& tagInfo, int threadId);
// Logs the occurrence counts of the four edge patterns over the reads; always true.
bool FreqCheckPass(std::vector<Read>& reads, const std::string& patt1, const std::string& patt11,
                   const std::string& patt2, const std::string& patt20, int threadId);
// Histogram of 6-mer counts on standard error; true when the most common count
// is at most half the largest.
bool PossbleTR(int*& freq, int total);
// A repeat distance of seq in the reads (short seq) or in the tag table, 0 for none.
int IsRepeatSeq(const std::string& seq, TagInfo*& tagInfo, std::vector<std::string>& reads);

// ---- run measures against a set of unit rotations ----
// Adds every cyclic rotation of `unit` (rotating left one base at a time,
// stopping at the first one already present); an empty unit adds nothing.
void add_unit_rotations(UnitSet& units, const std::string& unit);

// Length of the repeat run at the end of seq (-1: none); last_unit becomes the
// last unit of seq and last_num the copies of it in the run.
int tail_check(const std::string& seq, const UnitSet& units, int unitlen, int& last_num, std::string& last_unit);
// End of the last copy of last_unit in the repeat run at the start of seq (-1: none).
int tail_check(const UnitSet& units, const std::string& seq, int unitlen, int& last_num, std::string& last_unit);
// Repeat part at the end of an extension grown from a left flank of `limit`
// bases (0: none); expand_num1 gains the copies of last_unit in it.
int tail_check(const std::string& before, const UnitSet& units, int unit_len, int& expand_num1,
               std::string last_unit, int limit);
// End of the last copy of last_unit before a right flank of `limit` bases
// (0: none); expand_num2 gains the copies.
int tail_check(const UnitSet& units, const std::string& after, int unit_len, int& expand_num2,
               std::string last_unit, int limit);
// Like the fourth tail_check on any rotation; an empty last_unit becomes the
// last rotation window met.
int tail_checknolast(const UnitSet& units, const std::string& after, int unit_len, int& expand_num2,
                     std::string& last_unit, int limit);
// True when seq is not made only of rotations.
bool Unit_check(const std::string& seq, const UnitSet& units, int unitlen);

// ---- several units of one length ----
// 1 when TRSeq is a rotation of some key of the map.
int GotSameTR(const TRUnitMap& isMultiTRSeq, const std::string& TRSeq);
// 1 when querySeq is a rotation of targetSeq.
int IsSameTR(const std::string& targetSeq, std::string querySeq);
// Fill the map with every distinct unit of length TRLen (at most 6 / above 6)
// and its copy number.
void GetMultiShortTRInfo(TRUnitMap& isMultiTRSeq, int TRLen, TagInfo*& tagInfo, int total, int*& freq,
                         std::vector<std::string>& reads, int threadId);
void GetMultiLongTRInfo(TRUnitMap& isMultiTRSeq, int TRLen, TagInfo*& tagInfo, int total, int*& freq,
                        std::vector<std::string>& reads, int threadId);
// Repeat run at the end of seq (-1: none), optionally stopping at position limit.
int Multi_tail_check(const std::string& seq, const UnitSet& units, int unitlen);
int Multi_tail_check(const std::string& seq, const UnitSet& units, int unitlen, int limit);
// End of the repeat run at the start of seq, optionally capped by limit.
int Multi_tail_check(const UnitSet& units, const std::string& seq, int unitlen, int limit);
int Multi_tail_check(const UnitSet& units, const std::string& seq, int unitlen);

// ---- fills of gaps inside a repeat ----
// A whole gap (left flank reads[0], right flank last) inside a repeat of
// repeat_unit: both flanks are extended through the repeat and joined where the
// extensions meet outside pure repeat; otherwise the non-repeat parts of the
// extensions with an N run between them. TRNum comes back reduced by the copies
// accounted for; type and realgaplen change only when the block assembly takes
// the gap (or, negative, when the joined flanks overlap). freq is not read.
std::string solve_TR_block(BlockReads& reads, TagInfo*& tagInfo, std::string& repeat_unit, int& TRNum, int gap_len,
                           int*& freq, int& type, int& realgaplen, int threadId);
// A block with only the left flank (reads[0]): its non-repeat part, an N run,
// then the remaining copies of the unit. freq is not read.
std::string before_TR_assemble(BlockReads& reads, TagInfo*& tagInfo, std::string& unit, int& TRNum, int*& freq,
                               int threadId);
// A block with only the right flank (last read): the remaining copies of the
// unit, then its non-repeat part. freq is not read.
std::string after_TR_assemble(BlockReads& reads, TagInfo*& tagInfo, std::string& unit, int& TRNum, int*& freq,
                              int threadId);
// A whole gap holding several units of one length. On every return the tag
// table is released (the handle is null) and the caller's reads and map are
// emptied; the caller must not release the table again.
std::string solve_MTR_block(BlockReads& reads, TagInfo*& tagInfo, TRUnitMap& TRSeq, int gap_len, int& type,
                            int& realgaplen, int threadId);

}  // namespace vorn
