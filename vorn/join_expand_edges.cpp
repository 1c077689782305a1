// ExpandConnect, end of the covering branch: an extension that covers most of
// the gap may already reach the opposite flank (left-edge and right-edge
// checks); otherwise the flanks are tested for meeting directly, and the gap
// stays unresolved.
#include <algorithm>

#include "Align.h"
#include "Common.h"
#include "join.h"

namespace vorn {
namespace join_stage {

namespace {

// The last (first) min(|x|, |y|) bases of x and y agree above 0.9; never with
// an empty string.
bool ends_agree(const std::string& x, const std::string& y) {
    const int k = std::min(slen(x), slen(y));
    return k > 0 && match_ratio(tail(x, k), tail(y, k), k) > 0.9;
}
bool starts_agree(const std::string& x, const std::string& y) {
    const int k = std::min(slen(x), slen(y));
    return k > 0 && match_ratio(head(x, k), head(y, k), k) > 0.9;
}

}  // namespace

// Runs only when `before` is longer than 80% of the gap but no longer than it: for g = 100 that is
// 81 to 100 bases. It overlaps the left flank plus `before` onto the right flank; `over =
// min_align + match` is the overlap length, and an overlap that fits inside `before` is cut from
// its end before the remainder is compared with `after`.
Road left_edge_check(JoinState& st) {
    std::string& before = st.before;
    const std::string& after = st.after;
    const int g = st.gapsize;
    if (!(0.8 * g < slen(before) && slen(before) <= g)) return Road::Next;
    std::string tmp = st.before_edge + before;
    const int match = connect(tmp, st.after_edge);
    const int over = min_align + match;
    st.log() << "before possible overlap check!\n";
    // Requiring `over <= |before|` keeps the cut inside `before`, so no base of the left flank
    // itself is removed.
    if (match >= 0 && over <= slen(before)) {
        st.log() << "Before overlapped with after edge!\n";
        st.seq = drop_tail(before, over);
        // When `before` is at least as long as `after`, the trimmed piece and `after` are compared
        // at their ends. An empty piece means all of `before` was overlap, so the left flank
        // itself must end like `after`.
        if (slen(before) >= slen(after)) {
            if (st.seq.empty() && after.empty()) return st.done("");
            if (st.seq.empty()) return ends_agree(after, st.before_edge) ? st.done("") : Road::Next;
            if (after.empty()) return st.done(st.seq);
            return ends_agree(st.seq, after) ? st.done(st.seq) : Road::Next;
        }
        // Here `after` is the longer one, so the piece is compared with the last `s` bases of
        // `after` instead.
        if (st.seq.empty()) return ends_agree(after, st.before_edge) ? st.done("") : Road::Next;
        const int s = slen(st.seq);
        return match_ratio(st.seq, tail(after, s), s) > 0.9 ? st.done(st.seq) : Road::Next;
    }
    // `tmp` is read again after this call, so the length tests below use whatever it holds then.
    if (!BeforeCrossCheck(tmp, st.reads, st.after_edge, st.threadId)) return Road::Next;
    st.log() << "read connect before and after edge!\n";
    const int be = slen(st.before_edge);
    // A joined sequence shorter than the flank gives a negative real gap, e.g. 480 - 500 = -20,
    // and the stage settles with the current `seq`.
    if (slen(tmp) < be) {
        st.realgaplen = slen(tmp) - be;
        st.log() << "real gapsize maybe minus!\t" << st.realgaplen << "\n";
        return st.done(st.seq);
    }
    // `before` refers to `st.before`, so removing the flank prefix here changes the state itself.
    before = drop_head(tmp, be);
    st.log() << "final check: \nbefore: " << before << "\nafter: " << after << "\n";
    double ratio;
    // The shorter of the two is checked against the tail of the longer. An exact match settles at
    // once; otherwise the ratio is taken over the shorter length.
    if (slen(after) > slen(before)) {
        if (before == tail(after, slen(before))) return st.done(before);
        ratio = match_ratio(after, before, slen(before));
    } else {
        if (tail(before, slen(after)) == after) return st.done(before);
        ratio = match_ratio(before, after, slen(after));
    }
    st.log() << "match ratio " << ratio << "\n";
    // Accepts near-matches: for |after| = 20 and ratio 0.87, about 2.6 mismatches are estimated,
    // which is under 3, so `before` is kept.
    if (ratio >= 0.9 || slen(after) * (1 - ratio) < 3.0) {
        st.log() << "maybe before or after have mistakes!\n";
        return st.done(before);
    }
    return Road::Next;
}

// Mirror of the left-edge check: `after` must be longer than 80% of the gap and no longer than it,
// and its start is overlapped with the left flank.
Road right_edge_check(JoinState& st) {
    const std::string& before = st.before;
    const std::string& after = st.after;
    const int g = st.gapsize;
    if (!(0.8 * g < slen(after) && slen(after) <= g)) return Road::Next;
    const int be2 = 2 * slen(st.before_edge);
    // A probe of the last 2 x |before_edge| bases of `after` starts `offset`
    // bases into it; overlaps are measured from the probe's start and may only
    // use the probe's share of `after`.
    const bool shortened = slen(after) >= be2 && be2 > 0.5 * g;
    // Example: |after| = 300 and |before_edge| = 100 give be2 = 200. With g = 350, 200 > 175 and
    // 300 >= 200, so the probe is the last 200 bases and offset = 100.
    const int offset = shortened ? slen(after) - be2 : 0;
    std::string tmp = (shortened ? tail(after, be2) : after) + st.after_edge;
    const int match = connect(st.before_edge, tmp);
    const int over = min_align + match;
    st.log() << "after possible overlap check!\t" << over << "\n";
    if (match >= 0 && over <= slen(after) - offset) {
        st.log() << "After overlapped with before edge!\n";
        // Dropping `offset + over` measures the cut from the true start of `after` rather than
        // from the probe.
        st.seq = drop_head(after, offset + over);
        if (slen(before) <= slen(after)) {
            if (st.seq.empty() && before.empty()) return st.done("");
            if (st.seq.empty()) return starts_agree(before, st.after_edge) ? st.done("") : Road::Next;
            if (before.empty()) return st.done(st.seq);
            return starts_agree(before, st.seq) ? st.done(st.seq) : Road::Next;
        }
        if (st.seq.empty()) return starts_agree(before, st.after_edge) ? st.done("") : Road::Next;
        const int s = slen(st.seq);
        return match_ratio(head(before, s), st.seq, s) > 0.9 ? st.done(st.seq) : Road::Next;
    }
    // Uses the probe plus the right flank, with a crossing limit of two read lengths.
    if (!AfterCrossCheck(st.before_edge, st.reads, tmp, 2 * ReadLen, st.threadId)) return Road::Next;
    st.log() << "read connect after and before edge!\n";
    const int ae = slen(st.after_edge);
    if (slen(tmp) < ae) {
        st.realgaplen = slen(tmp) - ae;
        st.log() << "gap size maybe minus!\t" << st.realgaplen << "\n";
        return st.done(st.seq);
    }
    st.seq = drop_tail(tmp, ae);
    // This comparison with `before` only writes to the log; the stage returns `seq` whichever way
    // it goes.
    if (slen(before) >= min_align && slen(st.seq) >= min_align) {
        const double ratio = match_ratio(head(before, min_align), head(st.seq, min_align), min_align);
        if (ratio > 0.9)
            st.log() << "support by before." << "\n";
        else
            st.log() << "not support by before with ratio: " << ratio << "\n";
    }
    return st.done(st.seq);
}

// Last covering stage; every path returns Done. The gap is empty when the extensions' ends already
// sit at the flank borders, or when one extension contains the opposite flank.
Road zero_gap_check(JoinState& st) {
    const std::string& before = st.before;
    const std::string& after = st.after;
    st.log() << "The overlap with edge is not sure. Then connect the before and after and cut the overlap region.\n";
    st.log() << "zero gap check!\n";
    if (!after.empty() && !before.empty()) {
        const std::string tmp1 = tail(after, std::min(min_align, slen(after)));
        const std::string tmp2 = head(before, std::min(min_align, slen(before)));
        // The last bases of `after` must end the left flank, and the first bases of `before` must
        // start the right flank; both must hold.
        if (tail(st.before_edge, slen(tmp1)) == tmp1 && head(st.after_edge, slen(tmp2)) == tmp2) {
            st.log() << "Real gapsize is zero!" << "\n";
            return st.done("");
        }
        const int be = slen(st.before_edge), ae = slen(st.after_edge);
        if (slen(after) >= be && match_ratio(st.before_edge, tail(after, be), be) > 0.9) {
            st.log() << "After contain before edge!" << "\n";
            return st.done("");
        }
        if (slen(before) >= ae && match_ratio(head(before, ae), st.after_edge, ae) > 0.9) {
            st.log() << "Before contain after edge!" << "\n";
            return st.done("");
        }
    }
    // Also reached when either extension is empty: the gap becomes a run of `gapsize` N.
    st.seq = n_run(st.gapsize);
    return st.done(st.seq);
}

}  // namespace join_stage
}  // namespace vorn
