// ExpandConnect: the order of the stages, the entry guards, the direct overlap
// of the extended flanks and the crossing read without a cut.
#include "Align.h"
#include "Common.h"
#include "join.h"

namespace vorn {

using join_stage::JoinState;
using join_stage::Road;

// Bundles all arguments into one JoinState, so stages read and change the shared strings and
// counters through it. Each stage either records a result with `st.done` and returns Done, or
// returns Next; stages change `before`, `after` and the extended flanks, so their order matters.
std::string ExpandConnect(std::string& before, std::string& after, std::string& before_edge, std::string& after_edge,
                          int gapsize, BlockReads& reads, TagInfo*& tagInfo, bool noreadbreak1, bool noreadbreak2,
                          int& realgaplen, int threadId) {
    using namespace join_stage;
    JoinState st(before, after, before_edge, after_edge, gapsize, reads, tagInfo, noreadbreak1, noreadbreak2,
                 realgaplen, threadId);

    // These two guards run whether or not the extensions cover the gap.
    if (too_short(st) == Road::Done) return st.result;
    if (long_expand(st) == Road::Done) return st.result;

    // Covering case, for example a gap of 100 with extensions of 60 and 45 bases.
    if (slen(st.before) + slen(st.after) >= gapsize) {
        st.log() << "the expand sequence cover the gap region!\n";
        // `direct_overlap` must come first, since it builds `before_seq`, `after_seq` and `Max`,
        // which later stages read.
        Road (*const covering[])(JoinState&) = {direct_overlap,         cross_without_cut, before_over_gap,
                                                after_over_gap,         overlapping_extensions,
                                                left_edge_check,        right_edge_check,  zero_gap_check};
        for (auto stage : covering)
            if (stage(st) == Road::Done) return st.result;
        return st.result;  // not reached: the zero-gap check always settles
    }
    // Extensions shorter than the gap are handled by one stage that sets the result.
    short_extensions(st);
    return st.result;
}

namespace join_stage {

// When both extensions are shorter than `min_align`, the result is whatever `seq` holds at this
// point.
Road too_short(JoinState& st) {
    if (slen(st.before) < min_align && slen(st.after) < min_align) {
        st.log() << "Expand too short!\n";
        return st.done(st.seq);
    }
    return Road::Next;
}

// Triggers when an extension is longer than the gap plus the opposite flank: gap 100, right flank
// 500, before 650 > 600. If the fill fails, the later stages still run.
Road long_expand(JoinState& st) {
    const int gapsize = st.gapsize;
    if (slen(st.before) > gapsize + slen(st.after_edge) || slen(st.after) > gapsize + slen(st.before_edge)) {
        st.log() << "Short contig edge!\n";
        if (LongExpandFill(st.before, st.after, st.before_edge, st.after_edge, gapsize, st.seq, st.threadId)) {
            st.log() << "Long expand fill the gap region!\n";
            return st.done(st.seq);
        }
    }
    return Road::Next;
}

namespace {

// The overlap covers all of `before` and reaches into the left flank.
Road after_over_before_edge(JoinState& st, int over) {
    std::string& before = st.before;
    std::string& after = st.after;
    st.log() << "The after sequence overlapped with the before edge\n";
    // Example: |before| = 30 and over = 50 give before_part = 20. These are the overlap bases
    // taken from the left flank, so they are cut from the start of `after`.
    const int before_part = over - slen(before);
    const std::string over_seq = head(after, over);
    st.log() << "Check overlap: " << over_seq << "\t" << slen(over_seq) << "\n";
    st.seq = drop_head(after, before_part);
    if (CheckOver(over_seq, st.tagInfo, st.reads)) {
        st.log() << "Pass overlap check!" << "\n";
        // A long confirmed overlap with a short piece and no left extension is padded to the gap
        // size with N in front.
        if (slen(over_seq) > 2.5 * ReadLen && slen(st.seq) < st.gapsize / 2 && before.empty())
            return st.done(n_run(static_cast<long long>(st.gapsize) - slen(st.seq)) + st.seq);
        // If the right flank occurs inside a piece shorter than two reads, the piece is cut at the
        // first occurrence `p`.
        if (slen(st.after_edge) < slen(st.seq) && slen(st.seq) < 2 * ReadLen) {
            const std::vector<int> found = find_all(st.after_edge, st.seq);
            if (!found.empty()) {
                const int p = found[0];
                st.log() << " after edge is part of gap sequence, cut tail, and final length is " << p << "\n";
                st.seq = head(st.seq, p);
            }
        }
        return st.done(st.seq);
    }
    st.log() << "Fail to pass overlap check!" << "\n";
    if (!before.empty()) {
        st.log() << "before expand! accept the overlap!" << "\n";
        return st.done(st.seq);
    }
    // `after` is trimmed in the state itself, so the flank check below joins the trimmed piece.
    after = drop_head(after, before_part);
    std::string tmp = after + st.after_edge;
    // The literal 200 here, not the crossing-read limit of the other stages.
    if (AfterCrossCheck(st.before_edge, st.reads, tmp, 200, st.threadId)) {
        st.log() << "Have read connect before edge and after!" << "\n";
        // The result is the joined sequence without the right flank. If it is shorter than the
        // flank, the shortfall is recorded as a negative real gap.
        if (slen(tmp) >= slen(st.after_edge)) return st.done(drop_tail(tmp, slen(st.after_edge)));
        st.realgaplen = slen(tmp) - slen(st.after_edge);
        st.log() << "after minus!\t" << st.realgaplen << "\n";
        return st.done(st.seq);
    }
    // Nothing confirmed the join: `seq` is followed by N from `getN`.
    return st.done(st.seq + getN(st.gapsize, slen(st.seq)));
}

// The overlap covers all of `after` and reaches into the right flank.
Road before_over_after_edge(JoinState& st, int over) {
    std::string& before = st.before;
    std::string& after = st.after;
    st.log() << "The before sequence overlapped with the after edge\n";
    // Mirror case: over >= |after|, and `after_part` bases of the overlap lie in the right flank
    // and are cut from the end of `before`.
    const int after_part = over - slen(after);
    const std::string over_seq = tail(before, over);
    st.log() << "Check overlap: " << over_seq << "\t" << slen(over_seq) << "\n";
    st.seq = drop_tail(before, after_part);
    if (CheckOver(over_seq, st.tagInfo, st.reads)) {
        st.log() << "Pass overlap check!" << "\n";
        // Here the N padding follows the piece rather than preceding it.
        if (slen(over_seq) > 2.5 * ReadLen && slen(st.seq) < st.gapsize / 2 && after.empty())
            return st.done(st.seq + getN(st.gapsize, slen(st.seq)));
        return st.done(st.seq);
    }
    st.log() << "Fail to pass overlap check!" << "\n";
    if (!after.empty()) {
        st.log() << "After expand! accept the overlap!" << "\n";
        return st.done(st.seq);
    }
    before = drop_tail(before, after_part);
    std::string tmp = st.before_edge + before;
    if (BeforeCrossCheck(tmp, st.reads, st.after_edge, st.threadId)) {
        st.log() << "Have read connect before and after edge!" << "\n";
        if (slen(tmp) >= slen(st.before_edge)) return st.done(drop_head(tmp, slen(st.before_edge)));
        st.realgaplen = slen(tmp) - slen(st.before_edge);
        st.log() << "before minus!\t" << st.realgaplen << "\n";
        return st.done(st.seq);
    }
    return st.done(st.seq + getN(st.gapsize, slen(st.seq)));
}

// Each extension reaches into the opposite flank.
Road both_over_edges(JoinState& st, int over) {
    const std::string& before = st.before;
    const std::string& after = st.after;
    const int gapsize = st.gapsize;
    st.log() << "Real gapsize may be quite small!\n ";
    // Example: |after| = 40, |before| = 50 and over = 70 give over_len = 20, and `tmp` is the
    // first 20 bases of `before`.
    const int over_len = slen(after) + slen(before) - over;
    if (over_len < 0) {
        st.log() << "gap size maybe minus!" << "\n";
        // Whatever an earlier stage left in seq, the gap stays unresolved here.
        return st.done(n_run(gapsize));
    }
    // An overlap equal to both lengths together leaves an empty gap. `oneAlone` only decides
    // whether a message is logged.
    if (over_len == 0) {
        const bool oneAlone = (before.empty() && slen(after) == over) || (after.empty() && slen(before) == over);
        if (!oneAlone) st.log() << "over is the sum of before and after!\n";
        return st.done("");
    }
    st.log() << "two expand overlapped with two edge!\n";
    const std::string tmp = head(before, over_len);
    // Gap 100 and |tmp| = 20 give 60 N, so twoCopies is 20 + 60 + 20 = 100 bases. If two copies
    // exceed the gap, one N is used.
    const int n_len = 2 * slen(tmp) > gapsize ? 1 : gapsize - 2 * slen(tmp);
    const std::string twoCopies = head(before, over_len) + n_run(n_len) + tail(after, over_len);
    // Gaps no longer than `min_align` take `tmp` without further tests.
    if (gapsize <= min_align) return st.done(tmp);
    // Both extensions must exceed `tmp` by more than half a read length.
    const bool twoSupport =
        slen(before) > slen(tmp) + ReadLen / 2 && slen(after) > slen(tmp) + ReadLen / 2;
    // For short pieces the tests run in order: the long-flank special case, then the repeat check,
    // then two-sided support. Only if all fail are both copies kept.
    if (slen(tmp) <= ReadLen) {
        if (slen(tmp) < ReadLen / 10 && ReadLen < gapsize && gapsize < 5 * ReadLen && over > ReadLen &&
            slen(st.before_seq) > 2 * ReadLen && slen(st.after_seq) > 2 * ReadLen) {
            st.log() << "Long edge, over estimated gapsize and small real size gap." << "\n";
            return st.done(tmp);
        }
        if (CheckOver(tmp, st.tagInfo, st.reads)) {
            st.log() << "Pass small repeat check!\n";
            return st.done(tmp);
        }
        st.log() << "maybe edge same TE!\n";
        if (twoSupport) {
            st.log() << "Two expand support, accept the small repeat!\n";
            return st.done(tmp);
        }
        return st.done(twoCopies);
    }
    if (twoSupport) {
        st.log() << "Two expand support, accept the small gap!\n";
        return st.done(tmp);
    }
    // A longer piece is accepted if it spans over half the gap, or if both extensions do and the
    // overlap exceeds two reads.
    if (over_len > 0.5 * gapsize ||
        (slen(after) > 0.5 * gapsize && slen(before) > 0.5 * gapsize && over > 2 * ReadLen)) {
        st.log() << "Both of the expand sequence crossed the gap region!\n";
        return st.done(tmp);
    }
    st.log() << "The edge of gap region maybe the same!\n";
    st.seq = twoCopies;
    return st.done(st.seq);
}

// The extensions overlap each other inside the gap.
Road extensions_overlap(JoinState& st, int over) {
    std::string& before = st.before;
    std::string& after = st.after;
    st.log() << "Have overlap between before and after\n";
    const std::string over_seq = head(after, over);
    bool InBothEdge = false;
    // Example: before 40, after 50 and over 30 give a 60-base join.
    st.seq = before + drop_head(after, over);
    if (slen(over_seq) < slen(st.before_edge) && slen(over_seq) < slen(st.after_edge)) {
        // Both searches start at offset 1, so the overlap must also occur later inside each flank.
        const int pos1 = find_first(over_seq, st.before_edge, 1);
        const int pos2 = find_first(over_seq, st.after_edge, 1);
        if (pos1 > 0 && pos2 > 0) {  // a copy at offset 0 does not count
            st.log() << "overlap region exists in the edge, must be part of repeat.\n";
            InBothEdge = true;
        }
    }
    // Accepted only when the overlap passes the read check and is not found in both flanks.
    if (CheckOver(over_seq, st.tagInfo, st.reads) && !InBothEdge) return st.done(st.seq);
    // Overlaps longer than half a read are cut from the longer extension; on a tie, `after` is
    // cut.
    if (over > ReadLen / 2) {
        if (slen(before) > slen(after))
            before = drop_tail(before, over);
        else
            after = drop_head(after, over);
        // The extended flanks follow the cut, so that the stages after this one
        // cut the pieces they join.
        st.before_seq = st.before_edge + before;
        st.after_seq = after + st.after_edge;
    }
    const std::string tmp1 = st.before_edge + before;
    std::string tmp2 = after + st.after_edge;
    const int limit = cross_limit(slen(before), slen(after), st.gapsize);
    if (AfterCrossCheck(tmp1, st.reads, tmp2, limit, st.threadId)) {
        st.log() << "Have read connect before and after!" << "\n";
        // `tmp2` is read after the call. If it is shorter than the right flank, the shortfall
        // `ids` comes off the end of `before`; if it exceeds `before`, the real gap is negative.
        if (slen(tmp2) < slen(st.after_edge)) {
            const int ids = slen(st.after_edge) - slen(tmp2);
            if (ids > slen(before)) {
                st.realgaplen = slen(before) - ids;
                st.log() << "gapsize maybe minus!\t" << st.realgaplen << "\n";
                return st.done(st.seq);
            }
            return st.done(drop_tail(before, ids));
        }
        return st.done(before + drop_tail(tmp2, slen(st.after_edge)));
    }
    // Returning Next lets `cross_without_cut` try joining without a cut.
    return Road::Next;
}

}  // namespace

Road direct_overlap(JoinState& st) {
    st.before_seq = st.before_edge + st.before;
    st.after_seq = st.after + st.after_edge;
    st.Max = slen(st.before) + slen(st.after);
    st.log() << "Max: " << st.Max << "\t" << slen(st.before_seq) << "\t" << slen(st.after_seq) << "\n";
    int match;
    // The overlap search is capped at `Max` only when both extended flanks are longer than it.
    if (st.Max < slen(st.before_seq) && st.Max < slen(st.after_seq))
        match = connect(st.before_seq, st.after_seq, st.Max);
    else
        match = connect(st.before_seq, st.after_seq);
    if (match < 0) return Road::Next;
    const int over = min_align + match;
    st.log() << "Get the overlap " << over << "\twith min overlap length: " << min_align << "\n";
    const int b = slen(st.before), a = slen(st.after);
    // Cases: over covers `before` but not `after`; covers `after` but not `before`; covers both
    // and exceeds one. Anything else, including over equal to both lengths, goes to
    // `extensions_overlap`.
    if (over >= b && over < a) return after_over_before_edge(st, over);
    if (over >= a && over < b) return before_over_after_edge(st, over);
    if (over >= b && over >= a && (over > b || over > a)) return both_over_edges(st, over);
    return extensions_overlap(st, over);
}

Road cross_without_cut(JoinState& st) {
    const std::string& before = st.before;
    const std::string& after = st.after;
    if (!(slen(before) > min_align && slen(after) > min_align)) return Road::Next;
    // A crossing read may span twice as far when either extension is shorter than one read.
    const int limit = (slen(before) < ReadLen || slen(after) < ReadLen) ? 2 * ReadLen : ReadLen;
    if (AfterCrossCheck(st.before_seq, st.reads, st.after_seq, limit, st.threadId)) {
        st.log() << "Read connect before and after without cut!\n";
        // If `after_seq` is shorter than the right flank, the shortfall `dis` is cut from
        // `before`. A shortfall larger than `before` gives a negative real gap.
        if (slen(st.after_seq) >= slen(st.after_edge))
            return st.done(before + drop_tail(st.after_seq, slen(st.after_edge)));
        const int dis = slen(st.after_edge) - slen(st.after_seq);
        if (dis <= slen(before)) {
            st.log() << "before cover the gap!\n";
            return st.done(drop_tail(before, dis));
        }
        st.realgaplen = slen(before) - dis;
        st.log() << "gap size maybe minus!\t" << st.realgaplen << "\n";
        return st.done(st.seq);
    }
    st.log() << "No read connect before and after!\n";
    return Road::Next;
}

}  // namespace join_stage
}  // namespace vorn
