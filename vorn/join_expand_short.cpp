// ExpandConnect, extensions short of the gap: by length they cannot meet, so the
// default fill is before + N run + after, exactly gapsize long; an overlap of
// the extended flanks, a crossing read or flanks that meet directly may still
// show a smaller gap.
#include <algorithm>

#include "Align.h"
#include "Common.h"
#include "join.h"

namespace vorn {
namespace join_stage {

namespace {

// Each Road method ends through st.done; the branches that give up keep their fill gapsize long by
// pairing add_n with an N run in place of the bases they trimmed.
struct ShortJoin {
    JoinState& st;
    std::string add_n;  // the padding that makes the default fill gapsize long

    std::string& before() { return st.before; }
    std::string& after() { return st.after; }
    int b() const { return slen(st.before); }
    int a() const { return slen(st.after); }
    int g() const { return st.gapsize; }
    std::ostream& log() { return st.log(); }

    // The overlap covers `before` and reaches into the left flank.
    Road after_over_before_edge(int over) {
        // before_part is how far the overlap reaches into the left flank; e.g. b = 30, over = 40
        // gives 10.
        const int before_part = over - b();
        const std::string over_seq = head(after(), over);
        log() << "The after sequence overlapped with the before edge\n";
        log() << "Check overlap with before edge: " << over_seq << "\t" << slen(over_seq) << "\n";
        // The flank overlap is taken only when it passes CheckOver and before is empty; after then
        // starts past the flank bases.
        if (CheckOver(over_seq, st.tagInfo, st.reads) && before().empty())
            return st.done(drop_head(after(), before_part));
        // Otherwise after loses the overlap and an N run of the same length replaces it, so the
        // fill stays b + (g - b - a) + over + (a - over) = g long.
        after() = drop_head(after(), over);
        log() << "over not passed the check and no read connect the after and before edge.\n";
        return st.done(before() + add_n + n_run(over) + after());
    }

    // The overlap covers `after` and reaches into the right flank.
    Road before_over_after_edge(int over) {
        // after_part is how far the overlap reaches into the right flank; over_seq2 is the same
        // span taken from after + after_edge.
        const int after_part = over - a();
        const std::string over_seq = tail(before(), over);
        const std::string over_seq2 = head(st.after_seq, over);
        log() << "The before sequence overlapped with the after edge\n";
        log() << "Check overlap with after edge: " << over_seq << "\t" << slen(over_seq) << "\n";
        // Besides passing CheckOver, before's tail must match that span to at least 0.99.
        if (CheckOver(over_seq, st.tagInfo, st.reads) && match_ratio(over_seq, over_seq2, over) >= 0.99)
            return st.done(drop_tail(before(), after_part));
        // As on the left side, the trimmed bases come back as Ns, which keeps the fill gapsize
        // long.
        before() = drop_tail(before(), after_part);
        log() << "over not passed the check and no read connect the before and after edge.\n";
        return st.done(before() + add_n + n_run(after_part) + after());
    }

    // Each extension reaches into the opposite flank.
    Road both_over_edges(int over) {
        const int R = ReadLen;
        // over_part is the piece of the overlap shared by both extensions. Since over is at least
        // each length, over_part is at most the shorter one, and it is negative when the flanks
        // themselves overlap.
        const int over_part = b() + a() - over;
        if (over_part < 0) {
            st.realgaplen = over_part;
            log() << "The gap size may be minus!\t" << st.realgaplen << "\n";
            return st.done(st.seq);
        }
        // over equal to b + a means the extensions meet end to end, so the fill is empty.
        if (over_part == 0) {
            log() << "The real gap size maybe zero!" << "\n";
            st.seq.clear();
            if (!(b() == over || a() == over)) log() << "over equal the sum of the before and after!\n";
            return st.done("");
        }
        // For gaps under 300, the shared piece is treated as a repeat at both gap edges: it is
        // kept once if CheckOver passes, and otherwise placed at each edge around Ns.
        if (g() < 300) {
            log() << "The real gap size may be quite small!\n";
            const std::string tmp = head(before(), over_part);
            log() << "repeat check: " << tmp << "\n";
            // Never 1: over_part <= min(|before|, |after|) and |before| + |after| < gapsize.
            const int n_len = slen(tmp) >= g() / 2 ? 1 : g() - 2 * slen(tmp);
            if (CheckOver(tmp, st.tagInfo, st.reads)) return st.done(tmp);
            return st.done(tmp + n_run(n_len) + tmp);
        }
        log() << "The edge of gap region maybe the same!\n";
        const int n_len = g() - 2 * over_part;
        // Never true: 2 x over_part <= |before| + |after| < gapsize on this branch.
        if (n_len < 0) {
            log() << "The gapsize maybe minus!\n";
            // Whatever an earlier stage left in seq, the gap stays unresolved here.
            return st.done(n_run(g()));
        }
        const std::string n_str = n_run(n_len);
        // The shared tail of after becomes the fill when it is shorter than a read, passes
        // CheckOver and the Ns would be under three reads; it also does when the overlap exceeds
        // two reads and the piece covers over 40% of the gap.
        st.seq = tail(after(), over_part);
        if ((slen(st.seq) < R && CheckOver(st.seq, st.tagInfo, st.reads) && slen(n_str) < 3 * R) ||
            (over > 2 * R && slen(st.seq) > 0.4 * g()))
            return st.done(st.seq);
        // Otherwise the gap keeps its size: over_part bases, then g - 2 x over_part Ns, then
        // over_part bases.
        return st.done(head(before(), over_part) + n_str + tail(after(), over_part));
    }

    // The extensions overlap each other although they are shorter than the gap.
    Road extensions_overlap(int over) {
        const int R = ReadLen;
        log() << "Have overlap between before and after\n";
        // The overlap is counted in after plus its flank and in the left flank plus before, to
        // detect repeats.
        const std::string over_seq = head(after(), over);
        const std::string tmp1 = after() + st.after_edge;
        const std::string tmp2 = st.before_edge + before();
        const std::vector<int> vpos = find_all(over_seq, tmp1);
        const std::vector<int> vpos2 = find_all(over_seq, tmp2);
        log() << "over number in after: " << vpos.size() << "\tin before: " << vpos2.size() << "\n";
        // The merge is refused when CheckOver fails, when a sub-read overlap occurs more than once
        // on either side, when padding over three reads meets a sub-read overlap, or when an
        // overlap under half a read is absent from the left side; a refusal keeps the default
        // gapsize-long fill.
        if (!CheckOver(over_seq, st.tagInfo, st.reads) || (over < R && (vpos.size() > 1 || vpos2.size() > 1)) ||
            (slen(add_n) > 3 * R && over < R) || (over < R / 2 && vpos2.empty())) {
            log() << "more than twice repeat in the gap!\n";
            return st.done(before() + add_n + after());
        }
        // Accepted: before followed by after without its first over bases.
        return st.done(before() + drop_head(after(), over));
    }

    // A read joined the left extension to the right flank: does the piece it
    // gave agree with `after`?
    bool left_join_agrees() {
        // Called by no_overlap after BeforeCrossCheck has set seq. The tests need exact agreement,
        // except for a piece over a read long, where the last ReadLen bases must agree to 0.97.
        const int R = ReadLen;
        const std::string& seq = st.seq;
        if (a() >= slen(seq)) {
            if (slen(seq) > R) {
                if (match_ratio(tail(seq, R), tail(after(), R), R) >= 0.97) return true;
            } else {
                // An empty piece is checked by comparing the end of the left flank with after's
                // tail; an after no longer than min_align is compared whole.
                std::string patt = seq.empty() ? tail(st.before_edge, min_align) : seq;
                std::string tmp = tail(after(), slen(patt));
                if (seq.empty() && a() <= min_align) {
                    patt = tail(st.before_edge, a());
                    tmp = after();
                }
                if (match_ratio(patt, tmp, slen(patt)) == 1.0) return true;
            }
            log() << "gap maybe not so small!\n";
        }
        // When seq is longer than after, after's last min_align bases (or all of after) must end
        // seq exactly.
        if (a() < slen(seq)) {
            const std::string patt = a() <= min_align ? after() : tail(after(), min_align);
            const std::string tmp = tail(seq, slen(patt));
            if (match_ratio(patt, tmp, slen(patt)) == 1.0) return true;
            log() << "may be exists edge repeat!\n";
        }
        return false;
    }

    // A read joined the left flank to the right extension: does the piece it
    // gave agree with `before`?
    bool right_join_agrees() {
        // Mirror of left_join_agrees for the piece from AfterCrossCheck, compared at the starts of
        // seq, before and the right flank.
        const int R = ReadLen;
        const std::string& seq = st.seq;
        if (b() >= slen(seq)) {
            if (slen(seq) >= R) {
                if (match_ratio(head(seq, R), head(before(), R), R) >= 0.97) return true;
            } else {
                std::string patt = seq.empty() ? head(st.after_edge, min_align) : seq;
                std::string tmp = head(before(), slen(patt));
                if (seq.empty() && b() <= min_align) {
                    patt = head(st.after_edge, b());
                    tmp = before();
                }
                if (match_ratio(patt, tmp, slen(patt)) == 1.0) return true;
            }
            log() << "gap maybe not so small!\n";
        }
        if (b() < slen(seq)) {
            const std::string patt = b() <= min_align ? before() : head(before(), min_align);
            const std::string tmp = head(seq, slen(patt));
            if (match_ratio(patt, tmp, slen(patt)) == 1.0) return true;
            log() << "may be exists edge repeat!\n";
        }
        return false;
    }

    // No overlap of the extended flanks.
    Road no_overlap() {
        const int R = ReadLen;
        std::string tmp1 = st.before_edge + before();
        std::string tmp2 = after() + st.after_edge;
        // The default fill, before + Ns + after, is exactly gapsize long; with more than three
        // reads of padding it is kept without further checks.
        st.seq = before() + add_n + after();
        if (slen(add_n) > 3 * R) return st.done(st.seq);

        const int limit = cross_limit(b(), a(), g());
        // AfterCrossCheck may rewrite tmp2, and the rewritten length shows how far the join
        // reached.
        if (AfterCrossCheck(tmp1, st.reads, tmp2, limit, st.threadId)) {
            log() << "before and after connected!\t" << st.noreadbreak1 << "\t" << st.noreadbreak2 << "\n";
            // The fill is rebuilt from the join only when both noreadbreak flags are set;
            // otherwise the default stays and only the length test below applies.
            if (st.noreadbreak1 && st.noreadbreak2) {
                const int ae = slen(st.after_edge);
                if (slen(tmp2) < ae) {
                    const int dis = ae - slen(tmp2);
                    log() << "before crossed the gap" << "\n";
                    // A join reaching dis bases into the right flank takes those bases off before;
                    // realgaplen turns negative if dis exceeds before.
                    if (dis > b()) {
                        st.realgaplen = b() - dis;
                        log() << "gap size maybe minus!\t-" << dis - b() << "\n";
                        return st.done(st.seq);
                    }
                    st.seq = drop_tail(before(), dis);
                } else {
                    st.seq = before() + drop_tail(tmp2, ae);
                }
            }
            // E.g. g = 200 keeps a fill strictly between 140 and 260 bases.
            if (0.7 * g() < slen(st.seq) && slen(st.seq) < 1.3 * g()) return st.done(st.seq);
            log() << "The connect may be wrong!" << "\n";
        } else {
            log() << "No read can connect before and after!\n";
        }

        // A left join is tried only when before exceeds min_align and half the gap.
        // BeforeCrossCheck may shorten tmp1, and a tmp1 shorter than the left flank means a
        // negative gap.
        if (b() > min_align && b() > 0.5 * g()) {
            if (BeforeCrossCheck(tmp1, st.reads, st.after_edge, st.threadId)) {
                const int be = slen(st.before_edge);
                if (slen(tmp1) < be) {
                    st.realgaplen = slen(tmp1) - be;
                    log() << "the gap size maybe minus!\t" << st.realgaplen << "\n";
                    return st.done(st.seq);
                }
                // The fill is what the read put after the left flank; it is kept if after is empty
                // or agrees with it.
                st.seq = drop_head(tmp1, be);
                log() << "before and after edge connected!\n";
                if (after().empty() || left_join_agrees()) return st.done(st.seq);
            } else {
                log() << "No read can connect before and after edge!\n";
            }
        }

        if (a() > min_align && a() > 0.5 * g()) {
            // E.g. ReadLen 100 and g = 300: a = 250 or a = 80 gives a limit of 200, while a = 150
            // gives 100.
            const int limit2 = (a() + R > g() || a() < R) ? 2 * R : R;
            // tmp2 as the crossing check between the extensions left it.
            if (AfterCrossCheck(st.before_edge, st.reads, tmp2, limit2, st.threadId)) {
                const int ae = slen(st.after_edge);
                log() << "after and before edge connected!\t" << slen(tmp2) << "\t" << ae << "\n";
                if (slen(tmp2) < ae) {
                    // The join reaches into the right flank: the flanks overlap.
                    st.realgaplen = slen(tmp2) - ae;
                    log() << "gap size maybe minus!\t" << st.realgaplen << "\n";
                    return st.done(st.seq);
                }
                st.seq = drop_tail(tmp2, ae);
                // The piece is kept if before is empty or agrees with it.
                if (before().empty() || right_join_agrees()) return st.done(st.seq);
            } else {
                log() << "No read can connect after and before edge!\n";
            }
        }

        // Zero-gap tests: the end of after equals the end of the left flank, or the start of
        // before equals the start of the right flank, over at least Min_overlap bases.
        std::string tmp = tail(after(), std::min(a(), slen(st.before_edge)));
        if (slen(tmp) >= Min_overlap && tail(st.before_edge, slen(tmp)) == tmp) {
            log() << "The real gap size is zero!\n";
            return st.done("");
        }
        tmp = head(before(), std::min(b(), slen(st.after_edge)));
        if (slen(tmp) >= Min_overlap && head(st.after_edge, slen(tmp)) == tmp) {
            log() << "The real gap size is zero!\n";
            return st.done("");
        }
        // Earlier attempts may have overwritten seq, so the default fill is rebuilt.
        st.seq = before() + add_n + after();
        return st.done(st.seq);
    }
};

}  // namespace

Road short_extensions(JoinState& st) {
    st.log() << "expand sequence may be not cover the gap!" << "\n";
    st.before_seq = st.before_edge + st.before;
    st.after_seq = st.after + st.after_edge;
    st.Max = slen(st.before) + slen(st.after);
    // add_n holds g - b - a Ns; e.g. g = 500, b = 120, a = 80 gives 300.
    ShortJoin sj{st, n_run(static_cast<long long>(st.gapsize) - slen(st.before) - slen(st.after))};
    int match;
    // Max is passed on to connect only when it is shorter than both extended sequences.
    if (st.Max < slen(st.before_seq) && st.Max < slen(st.after_seq))
        match = connect(st.before_seq, st.after_seq, st.Max);
    else
        match = connect(st.before_seq, st.after_seq);
    if (match < 0) return sj.no_overlap();
    const int over = min_align + match;
    st.log() << "Get the overlap " << over << "\twith min overlap length: " << min_align << "\n";
    const int b = sj.b(), a = sj.a();
    // Branch by overlap length, e.g. b = 30, a = 50: over 40 reaches past before only, over 60
    // reaches past both, and over 20 lies inside both, as does an over equal to both lengths.
    if (over >= b && over < a) return sj.after_over_before_edge(over);
    if (over >= a && over < b) return sj.before_over_after_edge(over);
    if (over >= b && over >= a && (over > b || over > a)) return sj.both_over_edges(over);
    return sj.extensions_overlap(over);
}

}  // namespace join_stage
}  // namespace vorn
