// Contradiction tests of a next read chosen among several candidates: every
// other candidate overlaps the current read too, so it must agree with the
// chosen read where the two should overlap. A Min test checks a choice by the
// smallest overlap (the others should lie between the current read and the
// chosen one), a Max test a choice by the largest overlap (the others should
// lie beyond it). Each returns true when the choice is contradicted and writes
// the share of contradicting candidates to `ratio`.
#include "contradiction.h"

#include "Align.h"
#include "Common.h"

namespace vorn {

namespace {

// Counts of one test over the other candidates.
struct Tally {
    int un_accept_num = 0;
    bool longread = false;
    void count(int len) {
        ++un_accept_num;
        if (len > ReadLen) longread = true;
    }
};

void log_ratio(int threadId, const Tally& t, double ratio) {
    logOf(threadId) << "un accept num: " << t.un_accept_num << "\tratio: " << ratio << "\n";
}

// Whether over_seq, the part of c that should coincide with an end of the chosen
// read, is confirmed: among the reads of the list that overlap c by at least
// |over_seq| (`qualifies`), the first one containing over_seq. Returns true
// when such a read was found or when none qualified.
template <typename Qualifies>
bool over_seq_counts(const std::string& over_seq, const std::vector<int>& accept, const BlockReads& reads,
                     Qualifies qualifies) {
    bool anyQualified = false;
    for (int r : accept) {
        if (!qualifies(r)) continue;
        anyQualified = true;
        const std::string& rs = seq_of(reads, r);
        // The exact search needs a pattern of three bases or more, no longer than the read.
        if (slen(over_seq) >= 3 && slen(over_seq) <= slen(rs) && string_match(over_seq, rs, 1) >= 0) return true;
    }
    return !anyQualified;
}

// Decision shared by the two Max tests.
bool max_decision(const Tally& t, int total_num, size_t size, double& ratio) {
    // Without a contradicting candidate ratio is already 0 and the end gives false: the bound on total_num
    // decides nothing.
    if (t.un_accept_num == 0 && total_num > 2) {
        ratio = 0;
        return false;
    }
    if (t.un_accept_num == 1 && t.longread && size > 2) {
        ratio = 0;
        return false;
    }
    if (ratio == 1.0 && size == 2) return false;
    return t.un_accept_num >= 1;
}

}  // namespace

bool PassMinForward(int start, int last, const std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix,
                    int threadId, double& ratio) {
    ratio = 1.0;
    const int total_num = static_cast<int>(accept.size()) - 1;
    if (start < 0 || last < 0 || total_num < 1) return false;
    const std::string& now_seq = seq_of(reads, last);
    const int nowLen = slen(now_seq);
    Tally t;
    for (int c : accept) {
        if (c == last) continue;
        const int lc = len_of(reads, c);
        // Reads of one length: their offsets on `start` fix their overlap.
        if (lc == nowLen && matrix[start][c] >= matrix[start][last] && matrix[c][last] != 0) {
            const int over = lc + matrix[start][last] - matrix[start][c];
            if (matrix[c][last] != over) t.count(lc);
        }
        if (matrix[c][last] != 0 || matrix[last][c] != 0) continue;
        // No edge: c must lie before the chosen read without a mismatch.
        int side = 0;
        if (lc < nowLen) {
            if (overlap_before_len(seq_of(reads, c), now_seq, 1, side, 1.0) <= 0) t.count(lc);
            continue;
        }
        if (nowLen < lc) {
            if (overlap_after_len(seq_of(reads, c), now_seq, 1, side, 1.0) <= 0) t.count(lc);
            continue;
        }
        if (nowLen == 0 || GetMatchRatio(now_seq, seq_of(reads, c), nowLen) == 1.0) continue;
        const int over1 = matrix[start][last];
        const int over2 = matrix[start][c];
        if (nowLen - over1 < lc - over2) {
            t.count(lc);
            continue;
        }
        const std::string over_seq = drop_head(seq_of(reads, c), over2 - over1);
        const int ol = slen(over_seq);
        const bool counted = over_seq_counts(over_seq, accept, reads, [&](int r) {
            return matrix[c][r] >= ol || matrix[r][c] >= over2 + ol;
        });
        if (counted) t.count(lc);
    }
    ratio = static_cast<double>(t.un_accept_num) / total_num;
    log_ratio(threadId, t, ratio);
    std::ostream& log = logOf(threadId);
    if (ratio == 1.0 && accept.size() == 2) return false;
    if (t.un_accept_num == 1 && t.longread) {
        ratio = 0;
        return false;
    }
    if (t.un_accept_num == 0) {
        ratio = 0;
        return false;
    }
    if (ratio > 0.9) {
        log << "try another node!\n";
        return true;
    }
    if (ratio > 0.1) {
        log << "try drop read!\n";
        return true;
    }
    // A single disagreeing read among many is tolerated.
    if (ratio < 0.1 && accept.size() >= 16) {
        log << "Accept the unsupport!\n";
        return false;
    }
    return true;
}

bool PassMinReward(int end, int first, const std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix,
                   int threadId, double& ratio) {
    ratio = 1.0;
    const int total_num = static_cast<int>(accept.size()) - 1;
    if (end < 0 || first < 0 || total_num < 1) return false;
    const std::string& now_seq = seq_of(reads, first);
    const int nowLen = slen(now_seq);
    Tally t;
    for (int c : accept) {
        if (c == first) continue;
        const int lc = len_of(reads, c);
        if (lc == nowLen && matrix[c][end] >= matrix[first][end] && matrix[first][c] != 0) {
            const int over = lc + matrix[first][end] - matrix[c][end];
            if (matrix[first][c] != over) t.count(lc);
        }
        if (matrix[c][first] != 0 || matrix[first][c] != 0) continue;
        // No edge: c must lie after the chosen read without a mismatch.
        int side = 0;
        if (lc < nowLen) {
            if (overlap_after_len(now_seq, seq_of(reads, c), 1, side, 1.0) <= 0) t.count(lc);
            continue;
        }
        if (nowLen < lc) {
            if (overlap_before_len(now_seq, seq_of(reads, c), 1, side, 1.0) <= 0) t.count(lc);
            continue;
        }
        if (now_seq == seq_of(reads, c)) continue;
        const int over1 = matrix[first][end];
        const int over2 = matrix[c][end];
        if (nowLen - over1 < lc - over2) {
            t.count(lc);
            continue;
        }
        const std::string over_seq = head(seq_of(reads, c), lc - over2 + over1);
        const int ol = slen(over_seq);
        const bool counted = over_seq_counts(over_seq, accept, reads, [&](int r) {
            return matrix[r][c] >= ol || matrix[c][r] >= over2 + ol;
        });
        if (counted) t.count(lc);
    }
    ratio = static_cast<double>(t.un_accept_num) / total_num;
    log_ratio(threadId, t, ratio);
    std::ostream& log = logOf(threadId);
    // As in the Max tests, the bound on total_num decides nothing: with no contradicting candidate ratio is 0.
    if (t.un_accept_num == 0 && total_num > 2) return false;
    if (t.un_accept_num == 1 && t.longread && accept.size() > 2) {
        ratio = 0;
        return false;
    }
    if (ratio == 1.0 && accept.size() == 2) return false;
    if (ratio > 0.9) {
        log << "try another node!\n";
        return true;
    }
    if (ratio > 0) {
        log << "drop read!\n";
        return true;
    }
    return false;
}

bool PassMaxForward(int start, int last, const std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix,
                    int threadId, double& ratio) {
    ratio = 1.0;
    const int total_num = static_cast<int>(accept.size()) - 1;
    if (start < 0 || last < 0 || total_num < 1) return false;
    const std::string& now_seq = seq_of(reads, last);
    const int nowLen = slen(now_seq);
    Tally t;
    for (int c : accept) {
        if (c == last) continue;
        const std::string& cs = seq_of(reads, c);
        const int lc = slen(cs);
        bool contradicts;
        if (matrix[c][last] != 0) {
            contradicts = GetMatchRatio(cs, now_seq, matrix[c][last]) < 1.0;
        } else if (matrix[last][c] != 0) {
            contradicts = GetMatchRatio(now_seq, cs, matrix[last][c]) < 1.0;
        } else {
            // No edge: c must follow the chosen read without a mismatch.
            int side = 0;
            if (nowLen > lc)
                contradicts = !(overlap_after_len(now_seq, cs, 1, side, 1.0) > 0);
            else if (nowLen < lc)
                contradicts = !(overlap_before_len(now_seq, cs, 1, side, 1.0) > 0);
            else
                contradicts = now_seq != cs;
        }
        if (contradicts) t.count(lc);
    }
    ratio = static_cast<double>(t.un_accept_num) / total_num;
    log_ratio(threadId, t, ratio);
    return max_decision(t, total_num, accept.size(), ratio);
}

bool PassMaxReward(int end, int first, const std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix,
                   int threadId, double& ratio) {
    ratio = 1.0;
    const int total_num = static_cast<int>(accept.size()) - 1;
    if (end < 0 || first < 0 || total_num < 1) {
        logOf(threadId) << "Error\n";
        return false;
    }
    const std::string& now_seq = seq_of(reads, first);
    const int nowLen = slen(now_seq);
    Tally t;
    for (int c : accept) {
        if (c == first) continue;
        const std::string& cs = seq_of(reads, c);
        const int lc = slen(cs);
        bool contradicts;
        if (matrix[first][c] != 0) {
            contradicts = GetMatchRatio(now_seq, cs, matrix[first][c]) < 1.0;
        } else if (matrix[c][first] != 0) {
            contradicts = GetMatchRatio(cs, now_seq, matrix[c][first]) < 1.0;
        } else {
            // No edge: c must precede the chosen read without a mismatch.
            int side = 0;
            if (lc < nowLen)
                contradicts = !(overlap_before_len(cs, now_seq, 1, side, 1.0) > 0);
            else if (nowLen < lc)
                contradicts = !(overlap_after_len(cs, now_seq, 1, side, 1.0) > 0);
            else
                contradicts = now_seq != cs;
        }
        if (contradicts) t.count(lc);
    }
    ratio = static_cast<double>(t.un_accept_num) / total_num;
    log_ratio(threadId, t, ratio);
    return max_decision(t, total_num, accept.size(), ratio);
}

}  // namespace vorn
