// Greedy fallback of a whole gap: the two walks again with the largest-overlap
// choice, then a middle path joined to both flanks, or, for a gap shorter than
// a read, the consensus extensions of the two flanks.
#include <ostream>

#include "Common.h"
#include "assemble.h"
#include "block.h"
#include "join.h"
#include "votes.h"
#include "walks.h"

namespace vorn {

// Both walks pick the largest overlap. A walk that reaches the opposite flank gives a spanning
// sequence at once. Otherwise the forward walk gives a piece anchored on the left flank and the
// reverse walk one anchored on the right. Short pieces lead to the small-gap fill or to a middle
// path. Pieces that survive are joined by ExpandConnect.
std::string solve_matrix3(OverlapMatrix& matrix, BlockReads& reads, int*& start, int*& end, TagInfo*& tagInfo,
                          int& realgaplen, int threadId) {
    std::ostream& log = logOf(threadId);
    log << "Starting to treat the matrix use max overlap mathod\n";
    const uint16_t num = static_cast<uint16_t>(reads.size());
    const int n = num;
    // The right flank's pos field holds the gap length; it sizes the default result and drives the
    // short-gap tests below.
    const int gap_length = reads[static_cast<size_t>(n - 1)].pos;
    // The default result, returned unchanged when neither walk nor the middle path yields a path
    // of more than one read.
    std::string seq = n_run(gap_length);
    std::vector<int> starts, ends;
    std::string before, after;
    std::string left = reads[0].seq, right = reads[static_cast<size_t>(n - 1)].seq;
    const bool noreadbreak1 = false, noreadbreak2 = false;  // the greedy walks give no such verdict

    forwardmax(starts, reads, matrix, num, 0, 0, threadId);
    clearn_order(starts);
    if (starts.size() > 1) {
        // A forward path that already ends at the right flank spans the gap, so the reverse walk
        // is not run.
        if (starts.back() == n - 1) return spanning_seq(starts, matrix, reads, start, end, realgaplen, threadId);
        before = get_gap_seq(matrix, reads, starts, 0, end, threadId);
        Get_snp_before(before, starts, matrix, reads, start, false, threadId);
        log << ">starts number: " << starts.size() << "\t" << before.size() << "\t" << gap_length << "\n"
            << before << "\n";
    } else {
        log << "No reads forward\n";
    }

    rewardmax(ends, reads, matrix, num, n - 1, 0, threadId);
    clearn_order(ends);
    if (ends.size() > 1) {
        // Tested before the reversal: the walk lists reads from the right flank leftwards, so
        // reaching read 0 puts it last.
        const bool reached = ends.back() == 0;
        // Reversed so the path runs left to right, as get_gap_seq and the vote take it.
        ends = reverse_vector(ends);
        if (reached) {
            log << "reward have the first one!\n";
            return spanning_seq(ends, matrix, reads, start, end, realgaplen, threadId);
        }
        after = get_gap_seq(matrix, reads, ends, 1, end, threadId);
        Get_snp_after(after, ends, matrix, reads, end, false, threadId);
        log << ">end number: " << ends.size() << "\t" << after.size() << "\n" << after << "\n";
    } else {
        log << "No reads reward\n";
    }

    // A short gap whose walks gave tiny pieces from both sides.
    if (slen(before) <= min_align && slen(after) <= min_align && gap_length < ReadLen && starts.size() > 1 &&
        ends.size() > 1) {
        starts.clear();
        ends.clear();
        return SmallExpandFill(matrix, reads, start, end, tagInfo, realgaplen, threadId);
    }

    // Worked example: a gap of 500 gives 50.0, so an empty forward piece with a reverse piece of
    // 40 bases falls through to the middle path.
    const double tenth = gap_length * 0.1;
    if ((slen(before) < min_align && slen(after) < min_align) || (before.empty() && tenth >= slen(after)) ||
        (after.empty() && tenth >= slen(before))) {
        starts.clear();
        ends.clear();
        const int middle = GetMax(matrix, num);
        log << "Middle assembly starting from id: " << middle << "\n";
        forwardmax(starts, reads, matrix, num, middle, 0, threadId);
        rewardmax(ends, reads, matrix, num, middle, 0, threadId);
        ends = reverse_vector(ends);
        clearn_order(ends);
        log << "ends size " << ends.size() << "\n";
        // starts[0] is the middle read itself, already the last entry of ends, so the join begins
        // at index 1.
        for (size_t i = 1; i < starts.size(); ++i) ends.push_back(starts[i]);
        clearn_order(ends);
        starts.clear();
        log << "ends size " << ends.size() << "\n";
        if (ends.size() > 1) {
            const bool fromLeft = ends.front() == 0, toRight = ends.back() == n - 1;
            // A middle path touching both flanks spans the gap like a direct walk.
            if (fromLeft && toRight) return spanning_seq(ends, matrix, reads, start, end, realgaplen, threadId);
            if (fromLeft) {
                before = get_gap_seq(matrix, reads, ends, 0, end, threadId);
            } else if (toRight) {
                after = get_gap_seq(matrix, reads, ends, 1, end, threadId);
            } else {
                seq = get_gap_seq(matrix, reads, ends, -1, end, threadId);
                // A middle path ending at the left flank or starting at the right one is reversed
                // against the gap.
                if (ends.back() == 0 || ends.front() == n - 1) {
                    log << "The gap size may be zero!\n";
                    return std::string();
                }
                Get_snp_middle(seq, ends, matrix, reads, threadId);
                // A middle piece that touches neither flank is joined to both by ConnectThree,
                // which may also set realgaplen.
                seq = ConnectThree(left, seq, right, reads, gap_length, realgaplen, threadId);
                log << ">middle " << ends.size() << "\t" << seq.size() << "\n" << seq << "\n";
                ends.clear();
                return seq;
            }
        }
        // The middle path gave no usable fill and both pieces are still short in a gap shorter
        // than a read.
        if (slen(before) < min_align && slen(after) < min_align && gap_length < ReadLen) {
            ends.clear();
            return SmallExpandFill(matrix, reads, start, end, tagInfo, realgaplen, threadId);
        }
    }

    // Reached with a one-sided piece from the walks or from the middle path; both noreadbreak
    // flags stay false here.
    if (starts.size() > 1 || ends.size() >= 2) {
        log << "try to connect the forward and reward!\n";
        seq = ExpandConnect(before, after, left, right, gap_length, reads, tagInfo, noreadbreak1, noreadbreak2,
                            realgaplen, threadId);
    }
    return seq;
}

}  // namespace vorn
