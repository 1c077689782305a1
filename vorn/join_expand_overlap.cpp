// ExpandConnect, covering branch: the two extensions aligned with each other
// (without the flanks). An overlap inside both is merged, an extension inside
// the other is placed, exchanged extensions point to a very small gap; failing
// that the longer extension is cut to the gap and a crossing read is sought.
#include <algorithm>

#include "Align.h"
#include "Common.h"
#include "join.h"

namespace vorn {
namespace join_stage {

namespace {

// Steps of the stage; each returns the step to take next.
enum class Step {
    // Entry step when connect finds an overlap that fits inside both extensions; AfterInBefore and
    // BeforeInAfter are the entries when it is longer than one of them, and SeveralCopies is the
    // entry when connect finds none.
    InsideBoth,
    AfterInBefore,
    BeforeInAfter,
    SeveralCopies,
    Exchanged,
    // The cut steps run in order: CutAndCross hands on to CutAfterAndCross, which hands on to
    // CutBeforeAndCross only when its own preconditions fail, and goes to Edges when its crossing
    // check fails.
    CutAndCross,
    CutAfterAndCross,
    CutBeforeAndCross,
    Edges,  // on to the left-edge, right-edge and zero-gap checks
    Done,
};

// Holds a reference to the shared JoinState; every step reads and rewrites its before, after, seq
// and realgaplen, and a step ending in done stores the fill there.
struct Overlapping {
    JoinState& st;
    int over = 0;  // min_align + the match of `before` against `after`

    std::string& before() { return st.before; }
    std::string& after() { return st.after; }
    int b() const { return slen(st.before); }
    int a() const { return slen(st.after); }
    int g() const { return st.gapsize; }
    // Stores the fill in the state and returns Done, which stops the loop in
    // overlapping_extensions.
    Step done(std::string fill) {
        st.done(std::move(fill));
        return Step::Done;
    }

    // The overlap lies inside both extensions.
    Step inside_both() {
        // Merged candidate in which the over bases shared by before's end and after's start appear
        // once; e.g. b = 100, a = 80, over = 30 gives 150 bases.
        st.seq = before() + drop_head(after(), over);
        // The two copies of the overlap, one from each extension, which need not be identical.
        const std::string over_seq = head(after(), over);
        const std::string over_seq1 = tail(before(), over);
        if (CheckOver(over_seq, st.tagInfo, st.reads)) {
            // Never true: the overlap search accepts 0.9 identity, exact up to 9 bases.
            if (slen(over_seq) <= 9 && over_seq != over_seq1) {
                st.log() << "over region is too short, cannot connect!\n";
                return done(n_run(g()));
            }
            st.log() << "before cutted part have mistakes!, now before and after overlap: " << slen(over_seq) << "\n";
            return done(st.seq);
        }
        st.log() << "not passed the over check!\n";
        // Flanks are added so a crossing read can anchor on them; AfterCrossCheck may rewrite tmp,
        // and the lengths below are read from that rewrite.
        const std::string tmp1 = st.before_edge + before();
        std::string tmp = after() + st.after_edge;
        const int limit = cross_limit(b(), a(), g());
        if (AfterCrossCheck(tmp1, st.reads, tmp, limit, st.threadId)) {
            // A rewritten tmp shorter than the right flank means the join reached dis bases into
            // that flank; e.g. flank 100 and tmp 70 give dis 30, so with b = 50 the fill is before
            // minus its last 30 bases, while b = 20 gives realgaplen -10 and keeps the merged seq.
            if (slen(tmp) < slen(st.after_edge)) {
                const int dis = slen(st.after_edge) - slen(tmp);
                if (dis > b()) {
                    st.realgaplen = b() - dis;
                    st.log() << "gapsize maybe minus!\t" << st.realgaplen << "\n";
                    return done(st.seq);
                }
                return done(drop_tail(before(), dis));
            }
            // Otherwise the fill is before plus whatever the rewrite left in front of the right
            // flank.
            return done(before() + drop_tail(tmp, slen(st.after_edge)));
        }
        // With no crossing read, a gap under one read length still takes the merge if the merge is
        // longer than the gap.
        if (g() < ReadLen && slen(st.seq) > g()) {
            st.log() << "Still accept the sequence." << "\n";
            return done(st.seq);
        }
        return Step::CutAndCross;
    }

    // `after` matches the start of before's last `over` bases.
    Step after_in_before() {
        st.log() << "after is part of before sequence!\n";
        std::string tmp = after() + st.after_edge;
        // The read must cross from the whole of before into after plus the right flank, with
        // ReadLen as the limit.
        if (AfterCrossCheck(before(), st.reads, tmp, ReadLen, st.threadId)) {
            st.log() << "before and after connected!\n";
            if (slen(tmp) < slen(st.after_edge)) return done(drop_tail(before(), over));
            return done(before() + drop_tail(tmp, slen(st.after_edge)));
        }
        // E.g. b = 200, over = 120, a = 80: the copy spans bases 80 to 160, so copyEnd is 160.
        const int copyEnd = b() - over + a();  // end of the copy of `after` in `before`
        const std::string right = drop_head(before(), copyEnd);
        // Only the bases after the copy are compared with the right flank, over the shorter of the
        // two; above 0.9 the copy is taken as where before enters the flank, and before is cut
        // there.
        const int k = std::min(slen(right), slen(st.after_edge));
        const double ratio = match_ratio(head(right, k), st.after_edge, k);
        if (ratio > 0.9) return done(head(before(), copyEnd));
        st.log() << "after edge not support before! " << ratio << "\n";
        const std::string part = drop_tail(before(), over);
        // Unsupported copy: the overlap is dropped from before and an N run of at least one N pads
        // to the gap size; in the example above, g = 300 gives 300 - 80 - 80 = 140 Ns.
        const int rest = g() - slen(part) - a();
        return done(part + n_run(rest > 0 ? rest : 1) + after());
    }

    // `before` matches the end of after's first `over` bases.
    Step before_in_after() {
        st.log() << "before is part of after sequence!\n";
        // This check runs on the bare extensions, without flanks.
        if (AfterCrossCheck(before(), st.reads, after(), ReadLen, st.threadId)) {
            st.log() << "before and after connected!\n";
            return done(before() + after());
        }
        // left is the part of after in front of the copy of before; e.g. a = 150, b = 40, over =
        // 100 gives 60 bases. If its end matches the left flank, the fill is after from the copy
        // onward.
        const std::string left = head(after(), over - b());
        const int k = std::min(slen(left), slen(st.before_edge));
        const double ratio = match_ratio(st.before_edge, tail(left, k), k);
        if (ratio > 0.9) return done(drop_head(after(), over - b()));
        return Step::SeveralCopies;
    }

    // Several copies of the shorter extension in the longer one.
    Step several_copies() {
        // find_all takes the pattern first. When before is longer, copies of after are sought in
        // before and the fill ends at the last copy; otherwise copies of before are sought in
        // after and the fill starts at the first one. One copy or none moves on to Exchanged.
        if (b() > a()) {
            const std::vector<int> posvec = find_all(after(), before());
            if (posvec.size() > 1) {
                st.log() << "More than one copy of left after: " << after() << "\n";
                return done(head(before(), posvec.back() + a()));
            }
        } else {
            const std::vector<int> posvec = find_all(before(), after());
            if (posvec.size() > 1) {
                st.log() << "More than one copy of left before: " << before() << "\n";
                return done(drop_head(after(), posvec.front()));
            }
        }
        return Step::Exchanged;
    }

    // The end of `after` overlaps the start of `before`.
    Step exchanged() {
        // The arguments are swapped relative to the entry, so this looks for after's end
        // overlapping before's start.
        const int match = connect(after(), before());
        const int shared = min_align + match;
        st.log() << "before and after exchange:  " << shared << "\n";
        st.log() << "break: " << st.noreadbreak1 << "\t" << st.noreadbreak2 << "\n";
        // The exchange is kept only for a real overlap no longer than after, and only with both
        // noreadbreak flags set or an overlap of at least half a read.
        if (!(match >= 0 && shared <= a() && ((st.noreadbreak1 && st.noreadbreak2) || shared >= ReadLen / 2)))
            return Step::CutAndCross;
        // The shared bases alone become the fill when any of the three small-gap tests below
        // holds.
        st.seq = tail(after(), shared);
        const int s = slen(st.seq);
        const int be = slen(st.before_edge), ae = slen(st.after_edge);
        // Tests whether the be bases just in front of after's shared tail match the left flank.
        if (a() > be + s && match_ratio(mid(after(), a() - s - be, be), st.before_edge, be) > 0.9) {
            st.log() << "The gap size is quite small and after contain before edge!\n";
            return done(st.seq);
        }
        // Tests whether the ae bases right after before's first s bases match the right flank.
        if (b() > ae + s && match_ratio(mid(before(), s, ae), st.after_edge, ae) > 0.9) {
            st.log() << "The gap size is quite small and before contain after edge!\n";
            return done(st.seq);
        }
        // E.g. g = 100 accepts a shared run of 40 bases or more.
        if (s >= (2 * g()) / 5) {
            st.log() << "The gap size is quite small!\n";
            return done(st.seq);
        }
        st.log() << "The two edge of the gap region sequence is the same!\n";
        // Otherwise the shared sequence opens and closes the gap: the shared bases of before, an N
        // run of at least one N, then after.
        const int n_len = g() - (shared + a());
        st.seq = head(before(), shared) + n_run(n_len > 0 ? n_len : 1) + after();
        return done(st.seq);
    }

    // Cut the longer extension so that both fit the gap, then cross.
    Step cut_and_cross() {
        // Cutting applies only when each extension is under 80% of the gap but together they
        // exceed it. E.g. g = 100, b = 60, a = 70: after loses its first 30 bases. When before is
        // not the shorter, it keeps only its first g - a bases.
        std::string tmp = after() + st.after_edge;
        std::string tmp1 = st.before_edge + before();
        if (b() < 0.8 * g() && a() < 0.8 * g() && b() + a() > g()) {
            if (a() > b()) {
                st.log() << "cut after for " << a() + b() - g() << " bp.\n";
                tmp = drop_head(after(), a() + b() - g()) + st.after_edge;
            } else {
                st.log() << "cut before for " << b() + a() - g() << " bp.\n";
                tmp1 = st.before_edge + head(before(), g() - a());
            }
        }
        // The limit is taken from the uncut lengths.
        const int limit = cross_limit(b(), a(), g());
        st.log() << "before: " << tmp1 << "\n" << " after: " << tmp << "\n";
        const int be = slen(st.before_edge), ae = slen(st.after_edge);
        if (AfterCrossCheck(tmp1, st.reads, tmp, limit, st.threadId)) {
            st.log() << "before and after connected!\tbefore size: " << b() << "\tafter size: " << a() << "\n";
            if (slen(tmp) < ae) {
                // The join reaches dis bases into the right flank: they come off
                // the left piece as it stands (cut or not).
                const std::string leftPiece = drop_head(tmp1, be);
                const int dis = ae - slen(tmp);
                const int lb = slen(leftPiece);
                // The join consumes the left piece exactly, which means a zero gap and an empty
                // fill.
                if (dis == lb) {
                    st.seq.clear();
                    return done("");
                }
                if (dis < lb) return done(drop_tail(leftPiece, dis));
                // When dis runs past the left piece, realgaplen turns negative and the earlier seq
                // stays as the fill.
                st.realgaplen = lb - dis;
                st.log() << "gapsize maybe minus!\t" << st.realgaplen << "\n";
                return done(st.seq);
            }
            st.seq = drop_head(tmp1, be) + drop_tail(tmp, ae);
            // The crossed fill is kept when both noreadbreak flags are set, when either extension
            // exceeds 80% of the gap, or when the fill exceeds 60% of it; otherwise the right-side
            // cut is tried.
            if ((st.noreadbreak1 && st.noreadbreak2) || b() > 0.8 * g() || a() > 0.8 * g() ||
                slen(st.seq) > 0.6 * g())
                return done(st.seq);
            return Step::CutAfterAndCross;
        }
        st.log() << "No read can connect before and after!\n";
        // Without a read, an overlap between the possibly cut pieces is sought instead, and it
        // must fit inside both.
        const int pos = connect(tmp1, tmp);
        const int ov = min_align + pos;
        if (!(pos >= 0 && ov <= slen(tmp) && ov <= slen(tmp1))) return Step::CutAfterAndCross;
        st.log() << "have overlap after cut!\t" << ov << "\n";
        const std::string n_str = n_run(ov);
        const std::string over_seq = head(tmp, ov);
        const std::string over_seq1 = tail(tmp1, ov);
        // An overlap of more than 10 bases, or an exact one, is trusted; otherwise it is replaced
        // by an N run of its length.
        const bool accepted = ov > 10 || over_seq == over_seq1;
        // tmp1 differs from before_edge + before only when before was cut above.
        const bool beforeCut = slen(tmp1) != be + b();
        if (!beforeCut && ov + ae < slen(tmp)) {
            // M is the part of tmp between the overlap and the right flank, so tmp needs more than
            // ov + ae bases.
            const std::string M = mid(tmp, ov, slen(tmp) - ae - ov);
            if (accepted) return done(before() + M);
            st.log() << "overlap not accepted!\n";
            return done((b() >= ov ? drop_tail(before(), ov) : std::string()) + n_str + M);
        }
        if (beforeCut && ov + be < slen(tmp1)) {
            // Mirror case: L is the part of the cut before between the left flank and the overlap.
            const std::string L = mid(tmp1, be, slen(tmp1) - ov - be);
            if (accepted) return done(L + after());
            st.log() << "overlap not accepted!\n";
            return done(L + n_str + (a() >= ov ? drop_head(after(), ov) : std::string()));
        }
        return Step::CutAfterAndCross;
    }

    // Cut the right extension to the gap and cross.
    Step cut_after_and_cross() {
        // Needs after longer than before, before shorter than the gap, and after over min_align +
        // 1 bases; otherwise the left cut is tried.
        if (!(a() > b() && b() < g() && a() > min_align + 1)) return Step::CutBeforeAndCross;
        // When both extensions together exceed the gap, after keeps its last g - b bases (e.g. g =
        // 100, b = 30, a = 90 keeps 70); a piece shorter than min_align is raised to min_align + 1
        // bases.
        std::string cuttmp = a() + b() > g() ? tail(after(), g() - b()) : after();
        if (slen(cuttmp) < min_align) cuttmp = tail(after(), min_align + 1);
        st.log() << "cut after: " << cuttmp << "\n";
        const std::string tmp1 = st.before_edge + before();
        std::string tmp2 = cuttmp + st.after_edge;
        const int ae = slen(st.after_edge);
        // The cut is accepted only when a read crosses within twice ReadLen and both noreadbreak
        // flags are set.
        if (AfterCrossCheck(tmp1, st.reads, tmp2, 2 * ReadLen, st.threadId) && st.noreadbreak1 &&
            st.noreadbreak2) {
            if (slen(tmp2) >= ae) return done(before() + drop_tail(tmp2, ae));
            // When the join reaches into the right flank, the overrun comes off before; an overrun
            // longer than before makes realgaplen negative.
            if (ae - slen(tmp2) <= b()) return done(drop_tail(before(), ae - slen(tmp2)));
            st.realgaplen = b() + slen(tmp2) - ae;
            st.log() << "the gap size maybe minus!\t-" << ae - slen(tmp2) - b() << "\n";
            return done(st.seq);
        }
        return Step::Edges;  // the left cut is not tried after this one
    }

    // Cut the left extension to the gap and cross. The crossing read is
    // sought from the cut left piece into after + after_edge, which the check
    // rewrites; the fill follows from that rewrite.
    Step cut_before_and_cross() {
        // Mirror of the right cut: before must be the longer, after shorter than the gap, and
        // before over min_align + 1 bases; before keeps its first g - a bases.
        if (!(b() > a() && a() < g() && b() > min_align + 1)) return Step::Edges;
        std::string cuttmp = a() + b() > g() ? head(before(), g() - a()) : before();
        if (slen(cuttmp) < min_align) cuttmp = head(before(), min_align + 1);
        st.log() << "cut before: " << cuttmp << "\n";
        std::string tmp2 = after() + st.after_edge;
        const std::string tmp1 = st.before_edge + cuttmp;
        if (!AfterCrossCheck(tmp1, st.reads, tmp2, ReadLen, st.threadId)) return Step::Edges;
        const int ae = slen(st.after_edge);
        if (slen(tmp2) >= ae) {
            st.seq = cuttmp + drop_tail(tmp2, ae);
        } else {
            const int dis = ae - slen(tmp2);
            // An overrun past the cut piece leaves realgaplen negative and the earlier seq as the
            // fill.
            if (dis > slen(cuttmp)) {
                st.realgaplen = slen(cuttmp) - dis;
                st.log() << "gapsize maybe minus!\t-" << dis - slen(cuttmp) << "\n";
                return done(st.seq);
            }
            st.seq = drop_tail(cuttmp, dis);
        }
        // The fill is kept with both noreadbreak flags set, or when it exceeds 80% of the gap.
        if ((st.noreadbreak1 && st.noreadbreak2) || slen(st.seq) > 0.8 * g()) return done(st.seq);
        return Step::Edges;
    }

    // Dispatches one step; Done and Edges come back unchanged, so the loop ends on them.
    Step run(Step step) {
        switch (step) {
            case Step::InsideBoth: return inside_both();
            case Step::AfterInBefore: return after_in_before();
            case Step::BeforeInAfter: return before_in_after();
            case Step::SeveralCopies: return several_copies();
            case Step::Exchanged: return exchanged();
            case Step::CutAndCross: return cut_and_cross();
            case Step::CutAfterAndCross: return cut_after_and_cross();
            case Step::CutBeforeAndCross: return cut_before_and_cross();
            default: return step;
        }
    }
};

}  // namespace

Road overlapping_extensions(JoinState& st) {
    // Both extensions need at least min_align bases before connect is tried; otherwise the stage
    // passes.
    if (!(slen(st.before) >= min_align && slen(st.after) >= min_align)) return Road::Next;
    Overlapping o{st};
    const int match = connect(st.before, st.after);
    o.over = min_align + match;
    st.log() << "before expand overlapped with after expand: " << o.over << "\n";
    // Without an overlap (match < 0), the search starts at SeveralCopies.
    Step step = Step::SeveralCopies;
    if (match >= 0) {
        // E.g. b = 100, a = 80: over 50 fits both, over 90 exceeds after, and the else case is an
        // over above b but within a.
        if (o.over <= o.a() && o.over <= o.b())
            step = Step::InsideBoth;
        else if (o.over > o.a())
            step = Step::AfterInBefore;
        else
            step = Step::BeforeInAfter;
    }
    while (step != Step::Done && step != Step::Edges) step = o.run(step);
    // Edges maps to Next, so the edge and zero-gap checks run later.
    return step == Step::Done ? Road::Done : Road::Next;
}

}  // namespace join_stage
}  // namespace vorn
