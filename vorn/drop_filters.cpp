// Drop filters of the read walks. When the first choice of a next read is
// contradicted, a chooser removes one kind of candidate with one of these and
// chooses again. Candidates are examined from the back of the list; the order
// of the rest is kept. Each filter returns whether the list shrank.
#include "drop_filters.h"

#include "Align.h"
#include "Common.h"

namespace vorn {

namespace {

// Removes every candidate for which `gone` holds; returns the removed ones,
// in the order they were met (from the back).
template <typename Pred>
std::vector<int> remove_from_back(std::vector<int>& accept, Pred gone) {
    std::vector<int> removed;
    for (int i = static_cast<int>(accept.size()) - 1; i >= 0; --i) {
        const int c = accept[static_cast<size_t>(i)];
        if (gone(c)) {
            removed.push_back(c);
            accept.erase(accept.begin() + i);
        }
    }
    return removed;
}

// Two-stage drop: the candidates meeting `cond`, then every remaining one that
// is identical over its overlap to one of those (a copy of a dropped read would
// otherwise be chosen in its place). Returns all removed reads.
template <typename Cond>
std::vector<int> drop_with_partners(std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix,
                                    Cond cond) {
    std::vector<int> dropped = remove_from_back(accept, cond);
    if (dropped.empty()) return dropped;
    const std::vector<int> partners = remove_from_back(accept, [&](int c) {
        for (auto d = dropped.rbegin(); d != dropped.rend(); ++d) {
            if (matrix[*d][c] == 0 && matrix[c][*d] == 0) continue;
            const double value = matrix[c][*d] == 0
                                     ? GetMatchRatio(seq_of(reads, *d), seq_of(reads, c), matrix[*d][c])
                                     : GetMatchRatio(seq_of(reads, c), seq_of(reads, *d), matrix[c][*d]);
            if (value == 1.0) return true;
        }
        return false;
    });
    dropped.insert(dropped.end(), partners.begin(), partners.end());
    return dropped;
}

// Exact overlap of a read with the sequence assembled so far; an empty string
// overlaps nothing.
bool overlaps_seq(const std::string& drop_seq, const std::string& read) {
    if (drop_seq.empty() || read.empty()) return false;
    return overlap(drop_seq, read, 1, 1.0) != 0;
}

}  // namespace

// ---- edge and sequence filters ----

bool DropEdgeRead(int start, std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix, int num,
                  bool& /*changenode*/) {
    const size_t before = accept.size();
    const int right = num - 1;
    const bool hasRight = right >= 0 && right < static_cast<int>(reads.size());
    const std::vector<int> removed = drop_with_partners(
        accept, reads, matrix, [&](int c) { return hasRight && matrix[c][right] > Min_overlap; });
    // From the left flank the removed reads must not be offered again.
    if (start == 0)
        for (int c : removed) matrix[0][c] = 0;
    return accept.size() != before;
}

bool DropEdgeRead(int /*end*/, std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix,
                  bool& /*changenode*/) {
    const size_t before = accept.size();
    drop_with_partners(accept, reads, matrix, [&](int c) { return matrix[0][c] > Min_overlap; });
    return accept.size() != before;
}

bool DropEdgeRead(const std::string& drop_seq, int /*end*/, std::vector<int>& accept, const BlockReads& reads,
                  OverlapMatrix matrix, bool& /*changenode*/) {
    const size_t before = accept.size();
    drop_with_partners(accept, reads, matrix, [&](int c) { return overlaps_seq(drop_seq, seq_of(reads, c)); });
    return accept.size() != before;
}

bool DropUnseqRead(const std::string& drop_seq, int /*end*/, std::vector<int>& accept, const BlockReads& reads,
                   OverlapMatrix matrix, bool& /*changenode*/) {
    const size_t before = accept.size();
    drop_with_partners(accept, reads, matrix, [&](int c) { return !overlaps_seq(drop_seq, seq_of(reads, c)); });
    return accept.size() != before;
}

// ---- position filters ----

bool DropPosRead(int start, std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix) {
    const size_t before = accept.size();
    const int ps = pos_of(reads, start), ls = len_of(reads, start);
    remove_from_back(accept, [&](int c) {
        const int pc = pos_of(reads, c);
        return pc < ps || pc > ps + ReadLen + ls - matrix[start][c];
    });
    return accept.size() != before;
}

bool DropPosRead(std::vector<int>& accept, int end, const BlockReads& reads, OverlapMatrix matrix) {
    const size_t before = accept.size();
    const int pe = pos_of(reads, end);
    remove_from_back(accept, [&](int c) {
        const int pc = pos_of(reads, c);
        return pc > pe || pc < pe - ReadLen - len_of(reads, c) + matrix[c][end];
    });
    return accept.size() != before;
}

// ---- length filters ----

bool DropLongRead(std::vector<int>& accept, const BlockReads& reads, OverlapMatrix /*matrix*/) {
    int shortNum = 0;
    for (int c : accept)
        if (len_of(reads, c) <= ReadLen) ++shortNum;
    if (shortNum <= 2) return false;
    const size_t before = accept.size();
    remove_from_back(accept, [&](int c) { return len_of(reads, c) > ReadLen; });
    return accept.size() != before;
}

bool DropShortRead(std::vector<int>& accept, const BlockReads& reads, OverlapMatrix /*matrix*/) {
    int longNum = 0;
    for (int c : accept)
        if (len_of(reads, c) > ReadLen) ++longNum;
    if (longNum <= 2) return false;
    const size_t before = accept.size();
    remove_from_back(accept, [&](int c) { return len_of(reads, c) <= ReadLen; });
    return accept.size() != before;
}

// ---- ratio filters ----

namespace {

// A candidate falls under factor f when its overlap is below |c| / f. The
// factor starts at 2.5 and is lowered by 0.5 until at least `dropcut`
// candidates fall; when that takes all of them it is raised by 0.2, and by
// 0.4 the second time, which ends the search. Asking for more drops than the
// list holds would never end, so the request is capped at the list size.
template <typename Overlap>
bool drop_ratio(std::vector<int>& accept, const BlockReads& reads, int dropcut, Overlap over) {
    const int n = static_cast<int>(accept.size());
    if (dropcut > n) dropcut = n;
    double f = 2.5;
    bool minus = false;
    auto falls = [&](int c) { return over(c) * f < len_of(reads, c); };
    for (;;) {
        int count = 0;
        for (int c : accept)
            if (falls(c)) ++count;
        if (count < dropcut) {
            // Below zero every read with a base falls; lowering further changes nothing.
            if (f < 0) break;
            f -= 0.5;
            continue;
        }
        if (count == n) {
            f += 0.2;
            if (minus) {
                f += 0.2;
                break;
            }
            minus = true;
            continue;
        }
        break;
    }
    const size_t before = accept.size();
    remove_from_back(accept, falls);
    return accept.size() != before;
}

}  // namespace

bool DropRatioRead(int start, std::vector<int>& accept, const BlockReads& reads, OverlapMatrix matrix, int dropcut) {
    return drop_ratio(accept, reads, dropcut, [&](int c) { return static_cast<int>(matrix[start][c]); });
}

bool DropRatioRead(std::vector<int>& accept, int end, const BlockReads& reads, OverlapMatrix matrix, int dropcut) {
    return drop_ratio(accept, reads, dropcut, [&](int c) { return static_cast<int>(matrix[c][end]); });
}

}  // namespace vorn
