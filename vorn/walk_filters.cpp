// Small operations on the candidate lists of the read walks: choice by the
// smallest or largest overlap, position checks, the break test, the exact-overlap
// and isolation cleanings, the short-overlap check and the search for a longer
// read that contains the chosen one.
#include "walk_filters.h"

#include <iostream>

#include "Align.h"
#include "Common.h"

namespace vorn {

namespace {

// Smallest score above Min_overlap among the candidates of at most `limit`
// bases (limit < 0: any length); first on ties.
template <typename Score>
int min_choice(const std::vector<int>& accept, Score score, const BlockReads* reads, int limit) {
    // best stays -1 when every candidate is filtered out or scores Min_overlap or less. For scores
    // 40, 60 and 55 over a Min_overlap of 50, 40 is skipped and 55 beats 60.
    int best = -1, bestScore = 0;
    for (int c : accept) {
        // reads is null for the any-length overloads, so limit is only read when a length table is
        // given.
        if (reads != nullptr && len_of(*reads, c) > limit) continue;
        const int s = score(c);
        if (s > Min_overlap && (best == -1 || s < bestScore)) {
            best = c;
            bestScore = s;
        }
    }
    return best;
}

// Largest non-zero score, first on ties.
template <typename Score>
int max_choice(const std::vector<int>& accept, Score score) {
    // Starting bestScore at 0 means scores of 0 or less are never chosen, and an all-zero list
    // gives -1.
    int best = -1, bestScore = 0;
    for (int c : accept) {
        const int s = score(c);
        if (s > bestScore) {
            best = c;
            bestScore = s;
        }
    }
    return best;
}

// Cases of a choice that need no comparison: one candidate is taken as it is,
// none gives -1. Returns true when the list holds two or more.
bool needs_choice(const std::vector<int>& accept, int& chosen) {
    if (accept.size() == 1) {
        chosen = accept[0];
        return false;
    }
    if (accept.empty()) {
        chosen = -1;
        return false;
    }
    return true;
}

// The last `k` bases of a equal the first `k` bases of b; an overlap longer
// than either read cannot be exact.
bool exact_overlap(const std::string& a, const std::string& b, int k) {
    // A k of zero compares empty ranges and matches any pair.
    if (k > slen(a) || k > slen(b)) return false;
    return a.compare(a.size() - static_cast<size_t>(k), static_cast<size_t>(k), b, 0, static_cast<size_t>(k)) == 0;
}

}  // namespace

// ---- choice by overlap ----

int min_forward(int start, const std::vector<int>& accept, OverlapMatrix matrix) {
    // Forward scores read start first: matrix[start][c] is the overlap of start's end onto c's
    // beginning, as ForwardCleanAccept checks it base for base.
    return min_choice(accept, [&](int c) { return static_cast<int>(matrix[start][c]); }, nullptr, -1);
}

int min_forward(int start, const std::vector<int>& accept, OverlapMatrix matrix, const BlockReads& reads, int limit) {
    return min_choice(accept, [&](int c) { return static_cast<int>(matrix[start][c]); }, &reads, limit);
}

// Backward scores read the candidate first, matrix[c][end].
int min_reward(int end, const std::vector<int>& accept, OverlapMatrix matrix) {
    return min_choice(accept, [&](int c) { return static_cast<int>(matrix[c][end]); }, nullptr, -1);
}

int min_reward(int end, const std::vector<int>& accept, OverlapMatrix matrix, const BlockReads& reads, int limit) {
    return min_choice(accept, [&](int c) { return static_cast<int>(matrix[c][end]); }, &reads, limit);
}

int max_forward(int start, const std::vector<int>& accept, OverlapMatrix matrix) {
    return max_choice(accept, [&](int c) { return static_cast<int>(matrix[start][c]); });
}

int max_reward(int end, const std::vector<int>& accept, OverlapMatrix matrix) {
    return max_choice(accept, [&](int c) { return static_cast<int>(matrix[c][end]); });
}

// Away from the flanks reads of at most 100 bases are preferred: they are the
// plain short reads, whose recorded positions are the most reliable.
bool creat_last(int start, const std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix, int& last) {
    // A false result covers a list of one, with last set to that read, as well as the case of no
    // valid choice. Callers must read last either way.
    if (!needs_choice(accept, last)) return false;
    // Start 0 is the near flank. Away from it, the length limit falls back to any length when no
    // short read qualifies.
    if (start != 0) {
        last = min_forward(start, accept, matrix, reads, 100);
        if (last == -1) last = min_forward(start, accept, matrix);
    } else {
        last = min_forward(start, accept, matrix);
    }
    return last != -1;
}

bool creat_first(int end, const std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix, int& first) {
    if (!needs_choice(accept, first)) return false;
    // The far flank, the block's last read, skips the length preference.
    if (end != static_cast<int>(reads.size()) - 1) {
        first = min_reward(end, accept, matrix, reads, 100);
        if (first == -1) first = min_reward(end, accept, matrix);
    } else {
        first = min_reward(end, accept, matrix);
    }
    return first != -1;
}

// Largest overlap, with no length preference and no floor beyond a non-zero score.
bool creat_max_last(int start, const std::vector<int>& accept, OverlapMatrix matrix, int& last) {
    if (!needs_choice(accept, last)) return false;
    last = max_forward(start, accept, matrix);
    return last != -1;
}

bool creat_max_first(int end, const std::vector<int>& accept, const BlockReads& /*reads*/, OverlapMatrix matrix,
                     int& first) {
    if (!needs_choice(accept, first)) return false;
    first = max_reward(end, accept, matrix);
    return first != -1;
}

// ---- position checks ----

bool ForwardPosCheck(int start, int last, const BlockReads& reads, OverlapMatrix matrix) {
    // The expected position of last is start's position plus start's length minus their overlap.
    // last passes when its recorded position lies strictly within ReadLen/2 of that. With ReadLen
    // 100, start at 1000, length 100 and overlap 60 give 1040, so positions 991 to 1089 pass.
    const int half = ReadLen / 2;
    const int e = pos_of(reads, start) + len_of(reads, start) - matrix[start][last];
    const int p = pos_of(reads, last);
    return p + half > e && p - half < e;
}

bool RewardPosCheck(int end, int first, const BlockReads& reads, OverlapMatrix matrix) {
    const int half = ReadLen / 2;
    // The expected start of first is end's position plus their overlap minus first's length. With
    // end at 1000, overlap 60, length 100 and ReadLen 100, positions 911 to 1009 pass.
    const int e = pos_of(reads, end) + matrix[first][end] - len_of(reads, first);
    const int p = pos_of(reads, first);
    return e < p + half && p - half < e;
}

// The window is narrow (ReadLen/3) on the side of the current read and wide
// (ReadLen/2) beyond the placed start.
void PosCleanAccept(int start, std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix, int threadId) {
    const int ps = pos_of(reads, start), ls = len_of(reads, start);
    // Walking from the back means erase shifts only entries already checked.
    for (int i = static_cast<int>(accept.size()) - 1; i >= 0; --i) {
        const int c = accept[static_cast<size_t>(i)];
        const int pc = pos_of(reads, c);
        // A candidate is dropped when it lies more than ReadLen/3 before start, or more than
        // ReadLen/2 past its expected position ps + ls − overlap.
        if (pc < ps - ReadLen / 3 || ps + ls - matrix[start][c] + ReadLen / 2 < pc)
            accept.erase(accept.begin() + i);
    }
    logOf(threadId) << "After pos clean, left accept: " << accept.size() << "\n";
}

void PosCleanAccept(std::vector<int>& accept, int end, const BlockReads& reads, OverlapMatrix matrix, int threadId) {
    const int pe = pos_of(reads, end);
    for (int i = static_cast<int>(accept.size()) - 1; i >= 0; --i) {
        const int c = accept[static_cast<size_t>(i)];
        const int pc = pos_of(reads, c);
        // A candidate is dropped when it lies more than ReadLen/3 past end, or more than ReadLen/2
        // before its expected start pe − len + overlap.
        if (pe + ReadLen / 3 < pc || pc < pe - len_of(reads, c) + matrix[c][end] - ReadLen / 2)
            accept.erase(accept.begin() + i);
    }
    logOf(threadId) << "After pos clean, left accept: " << accept.size() << "\n";
}

// ---- break tests ----

bool IsForwardBreak(int start, int last, const std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix,
                    int threadId) {
    // Missing reads or fewer than two candidates count as a break.
    if (start < 0 || last < 0 || accept.size() < 2) return true;
    const int min = matrix[start][last];
    // total_num, the count of other candidates, only feeds the logged ratio; the decision needs
    // just one disagreeing candidate.
    const int total_num = static_cast<int>(accept.size()) - 1;
    int un_accept_num = 0;
    // Example for equal lengths of 100: start overlaps last by 70 and c by 80, so c begins 10
    // bases before last and must overlap it by 100 + 70 − 80 = 90. Any other non-zero value
    // counts. One candidate can count twice.
    for (int c : accept) {
        if (c == last) continue;
        if (matrix[c][last] < min && matrix[last][c] < min) ++un_accept_num;
        // Two reads of one length: their offsets on `start` fix their overlap.
        if (len_of(reads, c) == len_of(reads, last) && matrix[start][c] >= matrix[start][last] &&
            matrix[c][last] != 0 &&
            matrix[c][last] != len_of(reads, c) + matrix[start][last] - matrix[start][c])
            ++un_accept_num;
    }
    logOf(threadId) << "un accept num: " << un_accept_num
                                           << "\tratio: " << static_cast<double>(un_accept_num) / total_num << "\n";
    return un_accept_num >= 1;
}

bool IsRewardBreak(int end, int first, const std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix,
                   int threadId) {
    if (end < 0 || first < 0 || accept.size() < 2) return true;
    const int min = matrix[first][end];
    const int total_num = static_cast<int>(accept.size()) - 1;
    int un_accept_num = 0;
    for (int c : accept) {
        if (c == first) continue;
        // Mirror of IsForwardBreak on predecessors: overlaps are taken from first onto each
        // candidate. For equal lengths, first must overlap c by len(c) plus first's overlap onto
        // end minus c's overlap onto end.
        if (matrix[first][c] < min && matrix[c][first] < min) ++un_accept_num;
        if (len_of(reads, c) == len_of(reads, first) && matrix[c][end] >= matrix[first][end] &&
            matrix[first][c] != 0 &&
            matrix[first][c] != len_of(reads, c) + matrix[first][end] - matrix[c][end])
            ++un_accept_num;
    }
    logOf(threadId) << "un accept num: " << un_accept_num
                                           << "\tratio: " << static_cast<double>(un_accept_num) / total_num << "\n";
    return un_accept_num >= 1;
}

// ---- exact-overlap and isolation cleanings ----

bool ForwardCleanAccept(int start, std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix) {
    const size_t before = accept.size();
    std::vector<int> kept;
    for (int c : accept)
        if (exact_overlap(seq_of(reads, start), seq_of(reads, c), matrix[start][c])) kept.push_back(c);
    accept.swap(kept);
    // True only when the filter emptied a list of two or more; a single rejected candidate gives
    // false.
    return accept.empty() && before >= 2;
}

bool RewardCleanAccept(int end, std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix) {
    const size_t before = accept.size();
    std::vector<int> kept;
    for (int c : accept)
        if (exact_overlap(seq_of(reads, c), seq_of(reads, end), matrix[c][end])) kept.push_back(c);
    accept.swap(kept);
    return accept.empty() && before >= 2;
}

void clean_accept(std::vector<int>& accept, OverlapMatrix matrix, int threadId) {
    std::ostream& log = logOf(threadId);
    log << "Before clean: " << accept.size() << "\n";
    size_t i = 0;
    // Stops once two candidates remain. An erase leaves i on the next entry, so i only moves past
    // kept reads.
    while (i < accept.size() && accept.size() >= 3) {
        const int a = accept[i];
        bool linked = false;
        for (size_t j = 0; j < accept.size() && !linked; ++j) {
            if (j == i) continue;
            const int b = accept[j];
            linked = matrix[a][b] != 0 || matrix[b][a] != 0;
        }
        // A read kept earlier is not checked again if its only partner is erased later.
        if (!linked)
            accept.erase(accept.begin() + static_cast<long>(i));
        else
            ++i;
    }
    log << "after clean: " << accept.size() << "\n";
}

bool clean_accept(std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix, bool& clean,
                  int threadId) {
    if (accept.empty()) return false;
    std::ostream& log = logOf(threadId);
    const size_t initial = accept.size();
    log << "Before full match clean: " << initial << "\n";
    size_t i = 0;
    // Same scheme as the isolation clean, but a candidate stays only when its overlap with some
    // other candidate matches fully.
    while (i < accept.size() && accept.size() > 2) {
        const int a = accept[i];
        bool full = false;
        for (size_t j = 0; j < accept.size() && !full; ++j) {
            if (j == i) continue;
            const int b = accept[j];
            double value = 0;
            if (matrix[a][b] != 0) value = GetMatchRatio(seq_of(reads, a), seq_of(reads, b), matrix[a][b]);
            // When both directions overlap, the ratio with b first replaces the other one.
            if (matrix[b][a] != 0) value = GetMatchRatio(seq_of(reads, b), seq_of(reads, a), matrix[b][a]);
            full = value == 1.0;
        }
        if (!full)
            accept.erase(accept.begin() + static_cast<long>(i));
        else
            ++i;
    }
    log << "Accept left ratio: " << static_cast<double>(accept.size()) / static_cast<double>(initial)
        << "\taccept left num: " << accept.size() << "\ttotal num: " << initial << "\n";
    // clean is always reset to false. The result reports whether any candidate was removed.
    clean = false;
    return accept.size() != initial;
}

// ---- short-overlap check ----

namespace {

// Drops the short-overlap candidates when they make at least 70% of a list of
// three or more, unless that would empty the list.
template <typename Score>
bool short_over_check(std::vector<int>& accept, Score score) {
    // Example: of 10 candidates, 7 with overlap under ReadLen/2 reach 70%, so only the 3 longer
    // ones stay. If all 10 are short, the list is kept but true is still returned.
    if (accept.size() < 3) return false;
    int shortNum = 0;
    for (int c : accept)
        if (score(c) < ReadLen / 2) ++shortNum;
    const bool shortover = static_cast<double>(shortNum) / static_cast<double>(accept.size()) >= 0.7;
    if (shortover && shortNum < static_cast<int>(accept.size())) {
        std::vector<int> kept;
        for (int c : accept)
            if (score(c) >= ReadLen / 2) kept.push_back(c);
        accept.swap(kept);
    }
    return shortover;
}

}  // namespace

bool AcceptShortOverCheck(int start, std::vector<int>& accept, OverlapMatrix matrix) {
    return short_over_check(accept, [&](int c) { return static_cast<int>(matrix[start][c]); });
}

bool AcceptShortOverCheck(std::vector<int>& accept, int end, OverlapMatrix matrix) {
    return short_over_check(accept, [&](int c) { return static_cast<int>(matrix[c][end]); });
}

// ---- longer containing read ----

int GetLonger(int now, const std::vector<int>& accept, const BlockReads& reads) {
    const std::string& nowSeq = seq_of(reads, now);
    // An empty read sequence ends the program with status 255.
    if (nowSeq.empty()) {
        std::cerr << "get long error!\n";
        die(255);
    }
    // The exact search needs a pattern of three bases or more.
    if (slen(nowSeq) < 3) return -1;
    for (int c : accept) {
        // Candidates shorter than now cannot contain it, and equal lengths are refused below. So
        // the first strictly longer candidate in which string_match finds now's sequence is
        // returned.
        if (c == now || len_of(reads, c) < slen(nowSeq)) continue;
        if (string_match(nowSeq, seq_of(reads, c), 1) >= 0 && len_of(reads, c) > slen(nowSeq)) return c;
    }
    return -1;
}

// ---- list operations and further checks ----

void drop(int last, std::vector<int>& accept) {
    // Erases only the first match; a value not in the list leaves it unchanged.
    for (auto it = accept.begin(); it != accept.end(); ++it) {
        if (*it == last) {
            accept.erase(it);
            return;
        }
    }
}

bool Find(int value, const std::vector<int>& accept) {
    for (int c : accept)
        if (c == value) return true;
    return false;
}

namespace {

bool min_support(int n, int total_num) {
    // Support holds when the share reaches ECUTOFF with at least 7 supporters, when more than two
    // others miss by at most one, or when both of exactly two others support. With total_num 5, n
    // 4 passes by the second rule, while n 3 fails all three.
    return (static_cast<double>(n) / total_num >= ECUTOFF && n >= 7) || (total_num > 2 && total_num - n < 2) ||
           (total_num == 2 && n == 2);
}

}  // namespace

bool check_min_forward(int start, int last, const std::vector<int>& accept, OverlapMatrix matrix) {
    // Missing reads or fewer than two candidates give no support, the reverse of the break tests.
    if (start < 0 || last < 0 || accept.size() < 2) return false;
    const int min = matrix[start][last];
    const int total_num = static_cast<int>(accept.size()) - 1;
    int n = 0;
    // A candidate supports last when it overlaps last at least as much as start does; total_num
    // leaves last itself out.
    for (int c : accept)
        if (c != last && matrix[c][last] >= min) ++n;
    return min_support(n, total_num);
}

bool check_min_reward(int end, int first, const std::vector<int>& accept, OverlapMatrix matrix) {
    if (end < 0 || first < 0 || accept.size() < 2) return false;
    const int min = matrix[first][end];
    const int total_num = static_cast<int>(accept.size()) - 1;
    int n = 0;
    for (int c : accept)
        if (c != first && matrix[first][c] >= min) ++n;
    return min_support(n, total_num);
}

bool RatioCheck(int end, int first, const BlockReads& reads, OverlapMatrix matrix) {
    // True when first overlaps end by less than half of first's length: with length 100, 49 passes
    // and 50 does not.
    return matrix[first][end] < 0.5 * len_of(reads, first);
}

void ShowRewardBreak(const std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix, int end,
                     int /*threadId*/) {
    std::cerr << "show break: \n";
    // max_left is the largest overhang, length minus overlap, of a candidate before end. end is
    // printed after that many blanks.
    int max_left = 0, id = -1;
    for (int c : accept) {
        const int left = len_of(reads, c) - matrix[c][end];
        if (id == -1 || left > max_left) {
            max_left = left;
            id = c;
        }
    }
    auto blanks = [](int k) { return k > 0 ? std::string(static_cast<size_t>(k), ' ') : std::string(); };
    std::cerr << blanks(max_left) << seq_of(reads, end) << "\tid: " << id << "\n";
    // Each candidate is indented by max_left minus its overhang, so its overlapping bases sit
    // under end's first bases. Negative counts print no blanks.
    for (int c : accept)
        std::cerr << blanks(matrix[c][end] - len_of(reads, c) + max_left) << seq_of(reads, c) << "\tid: " << c << "\n";
}

}  // namespace vorn
