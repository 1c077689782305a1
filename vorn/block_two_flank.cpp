// Two-flank strategy of a whole gap: a filtered walk from each flank, votes,
// and a decision from how far each walk got: a spanning sequence, overlapping
// flanks, a join of the two one-sided pieces, or the greedy fallback.
#include <cstdlib>
#include <ostream>

#include "Align.h"
#include "Common.h"
#include "block.h"
#include "join.h"
#include "votes.h"
#include "walk_filters.h"
#include "walks.h"

namespace vorn {

namespace {

void log_end_piece(std::ostream& log, size_t pathLen, const std::string& after) {
    log << ">end number: " << pathLen << "\t" << after.size() << "\n" << after << "\n";
}

// The identity test of one LongCut side: nearly exact over a long flank, or
// fewer than two mismatches over a short one. A flank of exactly ReadLen bases
// never passes. Mismatches are counted, not derived from a rounded ratio.
bool window_cuts(const std::string& window, const std::string& flank) {
    const int fl = slen(flank);
    // A window that differs in length from the flank, or an empty flank, never cuts.
    if (fl <= 0 || slen(window) != fl) return false;
    int mism = 0;
    for (int k = 0; k < fl; ++k)
        if (window[static_cast<size_t>(k)] != flank[static_cast<size_t>(k)]) ++mism;
    // Worked example with ReadLen 100: a 300-base flank passes when 100*(300-m) > 29700, so with
    // at most 2 mismatches, and a 150-base flank with at most 1. A 50-base flank passes with 0 or
    // 1.
    return (100LL * (fl - mism) > 99LL * fl && fl > ReadLen) || (mism < 2 && fl < ReadLen);
}

}  // namespace

bool flanks_meet(const std::vector<int>& path, OverlapMatrix matrix, int n, int& realgaplen) {
    if (path.size() != 2 || path[0] != 0 || path[1] != n - 1) return false;
    // Negated so that a negative realgaplen reports the overlap: a cell of 12 gives -12.
    realgaplen = -static_cast<int>(matrix[0][n - 1]);
    return true;
}

std::string spanning_seq(std::vector<int>& path, OverlapMatrix matrix, BlockReads& reads, int* start, int* end,
                         int& realgaplen, int threadId) {
    if (flanks_meet(path, matrix, static_cast<int>(reads.size()), realgaplen)) return std::string();
    // Mode 2 is the mode used here and in solve_matrix for every path from flank to flank.
    std::string seq = get_gap_seq(matrix, reads, path, 2, end, threadId);
    if (has_n(seq)) {
        realgaplen = -slen(seq);
        return seq;
    }
    // The vote uses both the start and the end arrays, since the path holds both flanks.
    Get_snp(seq, path, matrix, reads, start, end, threadId);
    return seq;
}

// Runs the filtered forward walk from read 0, then the filtered reverse walk from read n-1. A walk
// that reaches the far flank returns a spanning sequence. Otherwise the reverse path is realigned
// against the forward piece and walked again with reads set aside. Weak pieces go to
// solve_matrix3, and the rest are joined by ExpandConnect.
std::string solve_matrix(OverlapMatrix& matrix, BlockReads& reads, int*& start, int*& end, int& type,
                         TagInfo*& tagInfo, int& realgaplen, int threadId) {
    std::ostream& log = logOf(threadId);
    log << "starting to solve the gap and its matrix\n";
    const uint16_t num = static_cast<uint16_t>(reads.size());
    const int n = num;
    const int gap_length = reads[static_cast<size_t>(n - 1)].pos;
    // The default result, returned when neither path has two or more reads after the pieces pass
    // the size tests.
    std::string seq = n_run(gap_length);
    bool have = false, cycled = false, ER = false;
    std::vector<int> starts, ends;
    std::string before, after, drop_seq;
    std::string left = reads[0].seq, right = reads[static_cast<size_t>(n - 1)].seq;

    // A spanning sequence that is longer than a flank may still hold copies of them.
    auto long_cut_rule = [&](std::string& s) {
        // Worked example with ReadLen 100: a gap of 300 whose sequence is longer than either flank
        // is passed to LongCut. A gap of 100 or less is never cut.
        if (gap_length > ReadLen && (slen(s) > slen(left) || slen(s) > slen(right)))
            LongCut(s, left, right, gap_length, threadId);
    };

    // The returned flag goes to Get_snp_before and ExpandConnect. ER, if set by either walk, marks
    // the type -1 for the caller.
    bool noreadbreak1 = forward(reads, starts, matrix, num, 0, 0, cycled, ER, threadId);
    if (ER) type = -1;
    clearn_order(starts);
    if (starts.size() > 1) {
        have = starts.back() == n - 1;
        if (have) {
            if (starts.size() == 2 && starts[0] == 0) {
                log << "before edge and afer edge have overlap, the gap size is minus -" << matrix[0][n - 1] << "\n";
                // The return value is not needed: the path was already checked to be the two
                // flanks. The call only sets realgaplen.
                flanks_meet(starts, matrix, n, realgaplen);
                return std::string();
            }
            before = get_gap_seq(matrix, reads, starts, 2, end, threadId);
            if (has_n(before)) {
                realgaplen = -slen(before);
                return before;
            }
            Get_snp(before, starts, matrix, reads, start, end, threadId);
            starts.clear();
            // Worked example: with a gap of 900, a spanning sequence of 250 bases is under 300 and
            // is dropped for the greedy fallback. The third is integer division, so a gap of 10
            // gives 3.
            if (slen(before) < gap_length / 3) return solve_matrix3(matrix, reads, start, end, tagInfo, realgaplen, threadId);
            long_cut_rule(before);
            return before;
        }
        before = get_gap_seq(matrix, reads, starts, 0, end, threadId);
        Get_snp_before(before, starts, matrix, reads, start, noreadbreak1, threadId);
        log << ">starts number: " << starts.size() << "\t" << before.size() << "\t" << gap_length << "\n"
            << before << "\n";
    } else {
        log << "No reads forward\n";
    }

    bool noreadbreak2 = reward(reads, ends, matrix, num, n - 1, 0, ER, threadId);
    if (ER) type = -1;
    clearn_order(ends);
    drop_seq = "";
    if (ends.size() > 1) {
        // Tested before the reversal, since the reverse walk lists the left flank last when it
        // reaches it.
        have = ends.back() == 0;
        ends = reverse_vector(ends);
        if (have) {
            // Larger gaps go on to the greedy fallback, which reports the meeting flanks.
            if (gap_length < 3 && flanks_meet(ends, matrix, n, realgaplen)) return std::string();
            after = get_gap_seq(matrix, reads, ends, 2, end, threadId);
            if (has_n(after)) {
                realgaplen = -slen(after);
                return after;
            }
            Get_snp(after, ends, matrix, reads, start, end, threadId);
            bool before_support = false;
            // RewardCheck needs both pieces longer than min_align. The forward piece may be empty
            // when the forward walk found no path.
            if (slen(before) > min_align && slen(after) > min_align)
                after = RewardCheck(before, after, gap_length, reads, tagInfo, before_support, threadId);
            starts.clear();
            ends.clear();
            // A short spanning sequence is kept only when the forward piece backs it.
            if (slen(after) < gap_length / 3 && !before_support)
                return solve_matrix3(matrix, reads, start, end, tagInfo, realgaplen, threadId);
            long_cut_rule(after);
            return after;
        }
        after = get_gap_seq(matrix, reads, ends, 1, end, threadId);
        Get_snp_after(after, ends, matrix, reads, end, noreadbreak2, threadId);
        if (slen(before) > min_align && slen(after) > min_align) {
            // Where the reverse piece meets the forward piece.
            const int match = align_connect(before, after, min_align);
            log << "after expand end, overlapped with before: " << min_align + match << "\n";
            if (slen(after) > slen(before)) {
                // The ratio is taken over the forward piece's length only. After the cut, both
                // noreadbreak flags are cleared for the later join.
                const double ratio = GetMatchRatio(before, after, slen(before));
                if (match < 0 && ratio > 0.95) {  // after begins with a copy of before
                    after = drop_head(after, slen(before));
                    noreadbreak1 = false;
                    noreadbreak2 = false;
                }
            }
            const int L = min_align + match;
            if (match >= 0 && L < slen(before)) {
                // Walk on from the leftmost read of the reverse path, setting
                // aside reads that run into the forward piece.
                drop_seq = head(before, slen(before) - L);
                // Worked example: a 200-base forward piece with min_align 20 and match 30 has L =
                // 50, leaving 150 bases to set aside. A remainder of Min_overlap bases or fewer
                // gets the left flank in front.
                if (slen(drop_seq) <= Min_overlap) drop_seq = left + drop_seq;
                ends = reverse_vector(ends);
                const size_t initial_size = ends.size();
                // After the reversal back to walk order, the last entry is the leftmost read of
                // the reverse path, where the new walk resumes.
                const int startid = ends.back();
                drop(startid, ends);
                reward(reads, ends, matrix, num, startid, 0, drop_seq, cycled, threadId);
                ends = reverse_vector(ends);
                clearn_order(ends);
                // A walk that added no reads discards the whole path, so the later tests see no
                // reverse path.
                if (ends.size() <= initial_size) ends.clear();
                // The resumed walk reached the left flank, so its path spans the gap.
                if (ends.size() > 1 && ends[0] == 0) {
                    if (flanks_meet(ends, matrix, n, realgaplen)) return std::string();
                    after = get_gap_seq(matrix, reads, ends, 2, end, threadId);
                    if (has_n(after)) {
                        realgaplen = -slen(after);
                        return after;
                    }
                    Get_snp(after, ends, matrix, reads, start, end, threadId);
                    bool before_support = false;
                    if (slen(before) > min_align && slen(after) > min_align)
                        after = RewardCheck(before, after, gap_length, reads, tagInfo, before_support, threadId);
                    ends.clear();
                    // The spanning result is returned whether or not the forward piece backs it;
                    // support is only logged.
                    log << (before_support ? "before support!\n" : "before not support!\n");
                    return after;
                }
                if (ends.size() > 1) {
                    // A longer partial path replaces the reverse piece, voted with the flag false.
                    after = get_gap_seq(matrix, reads, ends, 1, end, threadId);
                    Get_snp_after(after, ends, matrix, reads, end, false, threadId);
                }
            }
        }
        log_end_piece(log, ends.size(), after);
    } else {
        log << "reword reassemble: " << cycled << "\n";
        if (slen(before) > min_align) {
            // Run the reverse walk again, setting aside reads of the forward piece.
            const int match = align_connect(before, right, min_align);
            // Worked example with min_align 20 and match 10: the 30-base overlap with the right
            // flank is cut only from a forward piece of more than 50 bases. Otherwise the whole
            // piece is set aside.
            if (match >= 0 && slen(before) > 2 * min_align + match)
                drop_seq = drop_tail(before, match + min_align);
            else
                drop_seq = before;
            ends.clear();
            reward(reads, ends, matrix, num, n - 1, 0, drop_seq, cycled, threadId);
            if (ends.size() > 1) {
                ends = reverse_vector(ends);
                // The new reverse walk reached the left flank and spans the gap.
                if (ends[0] == 0) return spanning_seq(ends, matrix, reads, start, end, realgaplen, threadId);
                after = get_gap_seq(matrix, reads, ends, 1, end, threadId);
                Get_snp_after(after, ends, matrix, reads, end, false, threadId);
            }
            log_end_piece(log, ends.size(), after);
        } else {
            log << "No reads reward\n";
        }
    }

    // Worked example: a gap of 500 gives 50.0, so a missing reverse piece with a forward piece of
    // 50 bases or less goes to the greedy fallback.
    const double tenth = gap_length * 0.1;
    if ((slen(before) < min_align && slen(after) < min_align) || (before.empty() && tenth >= slen(after)) ||
        (after.empty() && tenth >= slen(before))) {
        starts.clear();
        ends.clear();
        return solve_matrix3(matrix, reads, start, end, tagInfo, realgaplen, threadId);
    }
    if (starts.size() >= 2 || ends.size() > 1) {
        log << "Try to connect forward path and reward path in the matrix\n";
        seq = ExpandConnect(before, after, left, right, gap_length, reads, tagInfo, noreadbreak1, noreadbreak2,
                            realgaplen, threadId);
    }
    return seq;
}

std::string RewardCheck(std::string& before, std::string& after, int gapsize, BlockReads& reads, TagInfo*& tagInfo,
                        bool& support, int threadId) {
    std::ostream& log = logOf(threadId);
    const std::string& before_edge = reads.front().seq;
    const std::string& after_edge = reads.back().seq;
    const std::string tmp = before_edge + before;
    // The left flank is put in front so that an overlap longer than the forward piece can still be
    // found.
    const int match = align_connect(tmp, after_edge, min_align);
    const int over = min_align + match;
    double ratio = 0;
    if (over >= min_align) ratio = GetMatchRatio(tmp, after_edge, over);
    // The forward piece, with the left flank, reaches into the right flank with near-exact
    // identity.
    if (match >= 0 && ratio > 0.99) {
        log << "Have overlap with after edge!\t" << over << "\n";
        // The overlap covers the whole right flank and lies within the forward piece, so the
        // forward piece minus that overlap is taken.
        if (over >= slen(after_edge) && over <= slen(before)) {
            log << "Accept the long overlap.\n";
            support = true;
            return drop_tail(before, over);
        }
        // The overlap runs into the left flank or past the right flank, so the reverse piece is
        // kept unbacked.
        if (over >= slen(after_edge) || over > slen(before)) {
            log << "gapsize maybe minus.\n";
            support = false;
            return after;
        }
        const std::string over_seq = tail(before, over);
        if (CheckOver(over_seq, tagInfo, reads)) {
            log << "pass over check!\n";
            support = true;
            const std::string seq = drop_tail(before, over);
            const int d1 = std::abs(slen(seq) - gapsize), d2 = std::abs(slen(after) - gapsize);
            // Worked example: gapsize 400, cut forward piece 390, reverse piece 430 gives d1 10
            // and d2 30, so the forward result wins. On a tie the reverse piece is kept.
            return d1 < d2 ? seq : after;
        }
        return after;
    }
    log << "before and after edge have no overlap." << "\n";
    if (slen(before) < slen(after)) {
        const double ratio1 = before.empty() ? 0.0 : GetMatchRatio(before, after, slen(before));
        // More than 90 percent of the forward piece matches the start of the reverse piece.
        if (ratio1 > 0.9) {
            log << "before support!\n";
            support = true;
            return after;
        }
        // In a gap longer than a read, a forward piece longer than the gap is cut to the gap
        // length before the search.
        if (gapsize > ReadLen && slen(before) > gapsize) before = head(before, gapsize);
        // The exact search needs a pattern of three bases or more.
        const int pos = slen(before) >= 3 ? string_match(before, after, 1) : -1;
        // A positive position drops from the reverse piece the bases in front of the forward
        // piece's match.
        if (pos > 0) {
            support = true;
            after = drop_head(after, pos);
        }
    }
    // Runs on the values left by the steps above. Worked example with gapsize 500: the forward
    // piece must exceed 400 bases. The reverse piece gets the forward piece's bases in front of
    // its last occurrence.
    if (slen(before) > slen(after) && slen(before) > 0.8 * gapsize && slen(after) >= 3) {
        const std::vector<int> places = PattNum(after, before);
        if (!places.empty()) {
            support = true;
            after = head(before, places.back()) + after;
        }
    }
    return after;
}

// Cuts the right flank's copy first and the left flank's second, so the second search runs on the
// shortened sequence. gapsize is not used.
void LongCut(std::string& seq, const std::string& before, const std::string& after, int gapsize, int threadId) {
    (void)gapsize;
    std::ostream& log = logOf(threadId);
    log << "Begin long cut!\tinitial size: " << seq.size() << "\n";
    if (slen(after) < slen(seq) && !after.empty()) {
        const int match = align_connect(seq, after, slen(after));
        if (match >= 0) {
            const int over = slen(after) + match;
            // Worked example: a 500-base sequence, a 100-base right flank and match 5 give over
            // 105. The window seq[395..495) is tested, and a pass keeps the first 395 bases.
            if (window_cuts(mid(seq, slen(seq) - over, slen(after)), after)) seq = head(seq, slen(seq) - over);
        } else if (slen(after) >= 3) {
            const std::vector<int> places = PattNum(after, seq);
            // Without an aligned overlap, the sequence is cut at the first exact copy of the right
            // flank, dropping the copy and all after it.
            if (!places.empty()) seq = head(seq, places.front());
        }
    }
    if (slen(before) < slen(seq) && !before.empty()) {
        const int match = align_connect(before, seq, slen(before));
        if (match >= 0) {
            const int over = slen(before) + match;
            // Worked example: a 100-base left flank with match 5 tests seq[5..105) and, on a pass,
            // drops the first 105 bases.
            if (window_cuts(mid(seq, match, slen(before)), before)) seq = drop_head(seq, over);
        } else if (slen(before) >= 3) {
            const std::vector<int> places = PattNum(before, seq);
            // Drops everything up to the end of the first exact copy of the left flank.
            if (!places.empty()) seq = drop_head(seq, places.front() + slen(before));
        }
    }
    log << "after cut size: " << seq.size() << "\n";
}

bool UndistriCheck(OverlapMatrix matrix, int num, int threadId) {
    // Blocks of fewer than four reads always count as one-sided.
    if (num < 4) return true;
    int beforenum = 0, afternum = 0;
    // The counts include the flank cells themselves, matrix[0][0] and matrix[num-1][num-1].
    for (int i = 0; i < num; ++i) {
        if (matrix[0][i] != 0) ++beforenum;
        if (matrix[i][num - 1] != 0) ++afternum;
    }
    logOf(threadId) << "before num: " << beforenum << "\tafter num: " << afternum << "\n";
    // Worked example: 5 reads following the left flank and 1 running into the right flank gives
    // true. 3 and 3 gives false.
    return (afternum < 2 && beforenum > 1) || (afternum > 1 && beforenum < 2);
}

}  // namespace vorn
