// Gap joins: the overlap trust test, the join helpers (crossing reads, N
// padding, anchored tail cut) and the two-extension join ExpandConnect with its
// long-extension fill.
//
// ExpandConnect is a cascade of stages over one join state; each stage either
// settles the fill or falls through to the next. The stages are declared in
// join_stage so that the cascade's sources (and tests) can run one stage alone;
// callers outside the joins use only the functions of namespace vorn.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Common.h"
#include "gap.h"
#include "tr.h"

namespace vorn {

// ---- overlap trust test ----
// True when the overlap sequence can be trusted to place two pieces: longer
// than 100 bases always, shorter than min_align never, 8..12 bases when no read
// holds it twice, otherwise unless most of its 6-mers share one repeat distance
// in the tag table (a null table holds no repeat).
bool CheckOver(const std::string& patt, TagInfo*& tagInfo, const BlockReads& reads);
// True when no read holds patt more than once (reads shorter than patt hold it
// not at all).
bool ShortOverCheck(const std::string& patt, const BlockReads& reads);
// True when at least |patt| - 5 - changed of patt's 6-mers share one repeat
// distance longer than patt.
bool IsRepeatSeq(const std::string& patt, TagInfo*& tagInfo);

// ---- join helpers ----
// A block read (neither flank) whose start overlaps the end of seq and whose end
// overlaps the start of edge: seq is rewritten so that seq + edge is the join.
bool BeforeCrossCheck(std::string& seq, const BlockReads& reads, const std::string& edge, int threadId);
// A block read of at most `limit` bases whose start overlaps the end of edge and
// whose end overlaps the start of seq: seq is rewritten so that edge + seq is
// the join ("" when both overlaps cover all of seq).
bool AfterCrossCheck(const std::string& edge, const BlockReads& reads, std::string& seq, int limit, int threadId);
// Adds to match the agreement of seq1 and seq2 at pos (flag false: backwards
// from seq1's end placed at seq2[pos]; true: forwards from seq2's start placed
// at seq1[pos]) and writes match to standard error.
void get_match_len(const std::string& seq1, const std::string& seq2, int pos, int& match, bool flag);
// Whether a claimed overlap of `over` bases of seq1's end over seq2's start is real.
bool pass_minus_check(const std::string& seq1, const std::string& seq2, int over);
// gapsize - seqsize letters "N", never fewer than one.
std::string getN(int gapsize, int seqsize);
// len plus the equal positions of seq and after after pos1 + len and pos2 + len.
int GetForwardMatchLen(const std::string& seq, int pos1, const std::string& after, int pos2, int len);
// Replaces the tail of seq from a unique copy of after's start by after.
bool CutBefore(std::string& seq, const std::string& after);

// ---- two-extension join ----
// One extension longer than the gap plus the opposite flank: the gap sequence
// cut out of it at the opposite flank, into seq.
bool LongExpandFill(std::string& before, const std::string& after, const std::string& before_edge,
                    const std::string& after_edge, int gapsize, std::string& seq, int threadId);
// Joins the left extension `before` and the right extension `after` of a gap
// between the flanks before_edge and after_edge. Returns the fill: gapsize "N"
// when unresolved, "" when the flanks meet; a negative realgaplen means the
// flanks overlap by that many bases (the text is then discarded by callers).
std::string ExpandConnect(std::string& before, std::string& after, std::string& before_edge, std::string& after_edge,
                          int gapsize, BlockReads& reads, TagInfo*& tagInfo, bool noreadbreak1, bool noreadbreak2,
                          int& realgaplen, int threadId);

namespace join_stage {

// What a stage did: settled the fill (in JoinState::result) or fell through.
enum class Road { Done, Next };

// Everything the stages of one ExpandConnect call share.
struct JoinState {
    std::string& before;
    std::string& after;
    const std::string& before_edge;
    const std::string& after_edge;
    int gapsize;
    BlockReads& reads;
    TagInfo*& tagInfo;
    bool noreadbreak1;
    bool noreadbreak2;
    int& realgaplen;
    int threadId;

    JoinState(std::string& before_, std::string& after_, const std::string& before_edge_,
              const std::string& after_edge_, int gapsize_, BlockReads& reads_, TagInfo*& tagInfo_,
              bool noreadbreak1_, bool noreadbreak2_, int& realgaplen_, int threadId_)
        : before(before_), after(after_), before_edge(before_edge_), after_edge(after_edge_), gapsize(gapsize_),
          reads(reads_), tagInfo(tagInfo_), noreadbreak1(noreadbreak1_), noreadbreak2(noreadbreak2_),
          realgaplen(realgaplen_), threadId(threadId_), seq(n_run(gapsize_)) {}

    std::string seq;         // gapsize "N" at the start; stages replace it
    std::string before_seq;  // before_edge + before, built when the covering branch starts
    std::string after_seq;   // after + after_edge, likewise
    int Max = 0;             // |before| + |after| at that moment
    std::string result;      // the fill once a stage is done

    std::ostream& log() const;
    Road done(std::string fill) {
        result = std::move(fill);
        return Road::Done;
    }
};

// Stages in cascade order.
Road too_short(JoinState& st);               // both extensions under min_align
Road long_expand(JoinState& st);             // one extension beyond the opposite flank
Road direct_overlap(JoinState& st);          // extended flanks overlap (covering branch)
Road cross_without_cut(JoinState& st);       // a read crosses the extended flanks
Road before_over_gap(JoinState& st);         // left extension longer than the gap
Road after_over_gap(JoinState& st);          // right extension longer than the gap
Road overlapping_extensions(JoinState& st);  // the extensions overlap each other
Road left_edge_check(JoinState& st);
Road right_edge_check(JoinState& st);
Road zero_gap_check(JoinState& st);          // always done
Road short_extensions(JoinState& st);        // extensions short of the gap; always done

// 2 x ReadLen when either extension is shorter than ReadLen or reaches within
// ReadLen of the gap size, else ReadLen.
int cross_limit(int before_len, int after_len, int gapsize);

// Searches that count a pattern the search cannot take (shorter than 3 bases or
// longer than the text) as absent instead of ending the process.
int find_first(const std::string& patt, const std::string& str, int method);
std::vector<int> find_all(const std::string& patt, const std::string& str);
// GetMatchRatio, 0 for a length of 0 or less.
double match_ratio(const std::string& a, const std::string& b, int k);
// connect_plain and connect_limited under the names the join stages use.
int connect(const std::string& a, const std::string& b);
int connect(const std::string& a, const std::string& b, int Max);

}  // namespace join_stage
}  // namespace vorn
