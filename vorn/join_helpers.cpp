// Join helpers: crossing reads between two pieces, N padding, the anchored
// tail cut of an over-long extension, and the overlap check no join uses.
#include <algorithm>
#include <iostream>

#include "Align.h"
#include "Common.h"
#include "assemble.h"
#include "join.h"

namespace vorn {

// Looks for a middle read whose start overlaps the end of seq and whose end overlaps the start of
// edge, and uses the first such read to join them. est_len = rlen - over1 - over2 is the number of
// read bases between the two overlaps. For example, rlen 100, over1 40 and over2 30 give 30, so
// read[40, 70) is appended to seq. With over1 60 and over2 50 the result is -10, and seq loses its
// last 10 bases. Returns false when no read qualifies, leaving seq unchanged.
bool BeforeCrossCheck(std::string& seq, const BlockReads& reads, const std::string& edge, int threadId) {
    std::ostream& log = logOf(threadId);
    // Only the last 2 x |edge| bases of seq are searched, so a read can only anchor near seq's
    // end.
    const std::string tmp = tail(seq, 2LL * slen(edge));
    const int n = static_cast<int>(reads.size());
    // Indices 1 to n-2 skip the first and last entries, which hold the flanks.
    for (int i = 1; i <= n - 2; ++i) {
        const std::string& read = reads[static_cast<size_t>(i)].seq;
        const int rlen = slen(read);
        if (rlen < Min_overlap) continue;
        int over1 = forward_overlap(tmp, read, 1, 0.97);
        if (over1 == rlen) over1 = 0;  // the read ends where tmp ends
        // over1 must also stay below rlen, so the read reaches past tmp and into the gap.
        if (!(Min_overlap <= over1 && over1 < rlen && over1 <= slen(tmp))) continue;
        const int over2 = forward_overlap(read, edge, 1, 0.99);
        if (!(over2 >= Min_overlap && over2 != rlen && over2 <= slen(edge))) continue;
        const int est_len = rlen - over1 - over2;
        log << "read cross the two sequence: " << read << "\n";
        if (est_len >= 0) {
            log << "The two sequence have no overlap!\t" << est_len << "\t" << over1 << "\t" << over2 << "\n";
            seq += mid(read, over1, est_len);
        } else {
            log << "The two sequence have overlap!\t" << est_len << "\t" << over1 << "\t" << over2 << "\n";
            log << head(read, rlen - over2) << "\t" << rlen - over2 << "\n";
            seq = drop_tail(seq, -est_len);
        }
        return true;
    }
    return false;
}

// The mirror of BeforeCrossCheck: the read's start overlaps edge's end and the read's end overlaps
// seq's start. The read's middle bases are prepended to seq, or -est_len bases are dropped from
// seq's head. Reads longer than limit are skipped, and the edge overlap needs only min_align
// bases.
bool AfterCrossCheck(const std::string& edge, const BlockReads& reads, std::string& seq, int limit, int threadId) {
    std::ostream& log = logOf(threadId);
    const int n = static_cast<int>(reads.size());
    for (int i = 1; i <= n - 2; ++i) {
        const std::string& read = reads[static_cast<size_t>(i)].seq;
        const int rlen = slen(read);
        if (rlen > limit) continue;
        const int over1 = forward_overlap(edge, read, 1, 0.99);
        if (!(min_align <= over1 && over1 < rlen && over1 <= slen(edge))) continue;
        const int over2 = forward_overlap(read, seq, 1, 0.95);
        if (!(Min_overlap <= over2 && over2 < rlen && over2 <= slen(seq))) continue;
        const int est_len = rlen - over1 - over2;
        // Both overlaps equal all of seq, so seq adds nothing between the pieces; it is emptied
        // and the join still counts as made.
        if (over1 == over2 && over2 == slen(seq)) {
            log << "Gap size is zero!\n";
            seq.clear();
            return true;
        }
        log << "read cross the two sequence: " << read << "\n";
        if (est_len >= 0) {
            log << "The two sequence have no overlap!\t" << est_len << "\t" << over1 << "\t" << over2 << "\n";
            seq = mid(read, over1, est_len) + seq;
        } else {
            log << "The two sequence have overlap!\t" << est_len << "\t" << over1 << "\t" << over2 << "\n";
            seq = drop_head(seq, -est_len);
        }
        return true;
    }
    return false;
}

// Adds to match rather than resetting it, so two calls sum into one count. Without flag it walks
// seq1 backwards from its last base against seq2 backwards from pos. With flag it walks seq2
// forwards from its start against seq1 from pos. Either walk stops at the first mismatch or at
// either string's end.
void get_match_len(const std::string& seq1, const std::string& seq2, int pos, int& match, bool flag) {
    const int n1 = slen(seq1), n2 = slen(seq2);
    if (!flag) {
        for (int k = 0; pos - k >= 0 && n1 - 1 - k >= 0; ++k) {
            if (pos - k >= n2) break;  // pos beyond seq2: nothing to compare
            if (seq1[static_cast<size_t>(n1 - 1 - k)] != seq2[static_cast<size_t>(pos - k)]) break;
            ++match;
        }
    } else {
        for (int k = 0; k < n2 && pos + k < n1; ++k) {
            if (pos + k < 0) break;
            if (seq2[static_cast<size_t>(k)] != seq1[static_cast<size_t>(pos + k)]) break;
            ++match;
        }
    }
    std::cerr << match << "\n";
}

// patt1 is seq1's last min_align + 1 bases, found in seq2 at pos1, so seq1's last base lines up
// with seq2[min_align + pos1]. Both extension counts are pooled against over. For example, over 20
// with 19 matches gives 0.95 and passes, while 18 matches gives exactly 0.9 and fails.
bool pass_minus_check(const std::string& seq1, const std::string& seq2, int over) {
    if (over < min_align) return false;
    const std::string patt1 = tail(seq1, min_align + 1);
    const std::string patt2 = head(seq2, min_align + 1);
    const int pos1 = join_stage::find_first(patt1, seq2, 1);
    const int pos2 = join_stage::find_first(patt2, seq1, 1);
    int match_len = 0;
    if (pos1 >= 0) get_match_len(seq1, seq2, min_align + pos1, match_len, false);
    if (pos2 >= 0) get_match_len(seq1, seq2, pos2, match_len, true);
    return static_cast<double>(match_len) / over > 0.9;
}

// Returns gapsize - seqsize Ns when the sequence is shorter than the gap, e.g. gap 50 and sequence
// 30 give 20 Ns; otherwise it returns a single N.
std::string getN(int gapsize, int seqsize) {
    if (seqsize < gapsize) return n_run(static_cast<long long>(gapsize) - seqsize);
    return "N";
}

// Counts every equal position after the first len bases without stopping at mismatches, then adds
// len. A negative start returns len alone.
int GetForwardMatchLen(const std::string& seq, int pos1, const std::string& after, int pos2, int len) {
    const int start1 = pos1 + len, start2 = pos2 + len;
    if (start1 < 0 || start2 < 0) return len;
    const int span = std::min(slen(seq) - start1, slen(after) - start2);
    int result = len;
    for (int i = 0; i < span; ++i)
        if (seq[static_cast<size_t>(start1 + i)] == after[static_cast<size_t>(start2 + i)]) ++result;
    return result;
}

// Grows after's head by 1.5 times while it occurs more than once in seq. With ReadLen 100 the
// lengths run 20, 30, 45, 67, 100, then 150, which ends the search with no cut. A unique hit is
// accepted only when the forward match exceeds ReadLen. On success, seq is kept up to the hit and
// after replaces the rest.
bool CutBefore(std::string& seq, const std::string& after) {
    int len = ReadLen / 5;
    std::string tmp = head(after, len);
    std::vector<int> pvec = join_stage::find_all(tmp, seq);
    while (pvec.size() > 1 && len <= ReadLen) {
        len = static_cast<int>(len * 1.5);
        tmp = head(after, len);
        pvec = join_stage::find_all(tmp, seq);
    }
    if (pvec.size() == 1 && len <= ReadLen) {
        const int p = pvec[0];
        const int matchlen = GetForwardMatchLen(seq, p, after, 0, len);
        if (matchlen > len && matchlen > ReadLen) {
            seq = head(seq, p) + after;
            return true;
        }
    }
    return false;
}

namespace join_stage {

std::ostream& JoinState::log() const { return logOf(threadId); }

// Allows reads up to 2 x ReadLen when either flank is shorter than ReadLen or a flank plus ReadLen
// exceeds the gap; otherwise the limit is ReadLen.
int cross_limit(int before_len, int after_len, int gapsize) {
    if (before_len < ReadLen || after_len < ReadLen || before_len + ReadLen > gapsize ||
        after_len + ReadLen > gapsize)
        return 2 * ReadLen;
    return ReadLen;
}

int find_first(const std::string& patt, const std::string& str, int method) {
    // Patterns shorter than 3 bases, or longer than the text, are not searched.
    if (patt.size() < 3 || patt.size() > str.size()) return -1;
    return string_match(patt, str, method);
}

std::vector<int> find_all(const std::string& patt, const std::string& str) {
    if (patt.size() < 3 || patt.size() > str.size()) return {};
    return PattNum(patt, str);
}

double match_ratio(const std::string& a, const std::string& b, int k) {
    // A zero ratio is returned when k is not positive or both strings are shorter than k.
    if (k <= 0 || (slen(a) < k && slen(b) < k)) return 0.0;
    return GetMatchRatio(a, b, k);
}

int connect(const std::string& a, const std::string& b) { return connect_plain(a, b); }

int connect(const std::string& a, const std::string& b, int Max) { return connect_limited(a, b, Max); }

}  // namespace join_stage
}  // namespace vorn
