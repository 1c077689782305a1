// ExpandConnect, covering branch: one extension longer than the gap should have
// reached the opposite flank; the part in front of (behind) that flank is the
// gap sequence, checked against the other extension and the reads.
#include <algorithm>

#include "Align.h"
#include "Common.h"
#include "join.h"

namespace vorn {
namespace join_stage {

namespace {

// Number of positions at which two strings of equal length differ.
int differences(const std::string& a, const std::string& b) {
    int d = 0;
    // Compares only the first min(|a|, |b|) positions; the caller passes two tails of equal
    // length, and "ACGT" against "ACTT" gives 1.
    const int n = std::min(slen(a), slen(b));
    for (int i = 0; i < n; ++i)
        if (a[static_cast<size_t>(i)] != b[static_cast<size_t>(i)]) ++d;
    return d;
}

// The end of before_seq overlaps the start of the right flank.
Road before_reaches_after_edge(JoinState& st, int over) {
    std::string& before = st.before;
    std::string& after = st.after;
    const int gapsize = st.gapsize;
    st.log() << "overlap between before and after edge is clear\t" << over << "\n";
    // An overlap longer than before runs into the left flank, so the flanks overlap by over −
    // |before|: |before| 30 with over 45 gives realgaplen −15, and seq is returned as it stands.
    if (over > slen(before)) {
        st.realgaplen = slen(before) - over;
        st.log() << "Have overlap between the two edge!\t" << st.realgaplen << "\n";
        return st.done(st.seq);
    }
    // over_seq is the piece of the right flank that the overlap covers, capped at the whole flank;
    // CheckOver judges it below.
    const std::string over_seq = over > slen(st.after_edge) ? st.after_edge : head(st.after_edge, over);
    // The candidate gap sequence is before without its overlapping end; an empty candidate means
    // before ends exactly where the flank starts.
    st.seq = drop_tail(before, over);
    if (st.seq.empty()) return st.done("");
    // A long candidate is accepted at once when it spans more than 10 read lengths, overlaps by
    // more than a read, matches above 99% and lies within 10% of gapsize: gapsize 5000 accepts
    // 4501 to 5499 bases.
    if (slen(st.seq) > 10 * ReadLen && over > ReadLen && match_ratio(before, st.after_edge, over) > 0.99 &&
        0.9 * gapsize < slen(st.seq) && slen(st.seq) < 1.1 * gapsize) {
        st.log() << "Accept the long gap sequence!\n";
        return st.done(st.seq);
    }
    // The ends of after and seq, taken at equal length, should agree; under 90% agreement, or
    // exactly one mismatch, marks the overlap as suspect.
    if (slen(after) > min_align && slen(st.seq) > min_align) {
        const std::string tmp = tail(after, slen(st.seq));
        const std::string tmp2 = tail(st.seq, slen(tmp));
        const double ratio = match_ratio(tmp, tmp2, slen(tmp));
        if (ratio < 0.9 || differences(tmp, tmp2) == 1) {
            st.log() << "the before overlap with after edge maybe wrong!\n";
            // When seq is shorter than after, seq is cleared and before becomes seq only if seq
            // occurs in after; otherwise that happens only when after spans the gap. A cleared seq
            // then falls through to Road::Next.
            if (slen(st.seq) < slen(after)) {
                if (!find_all(st.seq, after).empty()) before = st.seq;
                st.seq.clear();
            } else if (slen(after) > gapsize) {
                before = st.seq;
                st.seq.clear();
            }
        } else if (slen(st.seq) < slen(after)) {
            // With a trusted overlap, several copies of seq in after cut before to seq; a single
            // copy at p followed by more of after than seq makes after from p the fill.
            const std::vector<int> vecpos = find_all(st.seq, after);
            if (vecpos.size() > 1) {
                st.log() << "Maybe repeat+unrepeat+repeat model.\n";
                before = st.seq;
                st.seq.clear();
            } else if (vecpos.size() == 1) {
                const int p = vecpos[0];
                st.log() << "Find before part sequence in after sequence.\n";
                if (slen(after) - p > slen(st.seq)) {
                    st.log() << "May be once short over. Using after part sequence!\n";
                    return st.done(drop_head(after, p));
                }
            }
        }
    }
    // A candidate longer than 70% of the gap, or one with no right extension to test it against,
    // is accepted: gapsize 100 accepts 71 bases.
    if (slen(st.seq) > 0.7 * gapsize || after.empty()) return st.done(st.seq);
    // Otherwise the overlapped flank piece must pass CheckOver, and a candidate that passes too is
    // accepted.
    if (!st.seq.empty() && CheckOver(over_seq, st.tagInfo, st.reads)) {
        st.log() << "Have overlap between before and after edge!\n";
        if (CheckOver(st.seq, st.tagInfo, st.reads)) {
            st.log() << "The gap sequence is part of before sequence.\n";
            return st.done(st.seq);
        }
        st.log() << "The two edge of gap region is the same!\n";
        const int s = slen(st.seq);
        // A candidate under min_align is accepted when it equals after's end or is a single base;
        // otherwise before becomes the candidate and the next stage decides.
        if (s < min_align && slen(after) > s) {
            if (st.seq == tail(after, s)) return st.done(st.seq);
            if (s == 1) {
                st.log() << "Maybe structure error!\n";
                return st.done(st.seq);
            }
            before = st.seq;
            return Road::Next;
        }
        // A longer candidate is joined through connect with after's end of the same length; on a
        // match the fill is seq plus tmp past its min_align + match overlapping bases.
        if (slen(after) > s + min_align) {
            const std::string tmp = tail(after, s);
            const int match = connect(st.seq, tmp);
            if (match >= 0) {
                st.log() << "Get the two same edge!\n";
                return st.done(st.seq + drop_head(tmp, min_align + match));
            }
            return Road::Next;
        }
        before = st.seq;
        return Road::Next;
    }
    // An untrusted overlap only trims before to the candidate and leaves the fill to later stages.
    if (!st.seq.empty()) {
        st.log() << "Overlap between before and after edge is unsure, cut overlap region!\n";
        before = st.seq;
    }
    return Road::Next;
}

// No overlap of before_seq with the right flank.
Road before_misses_after_edge(JoinState& st) {
    std::string& before = st.before;
    std::string& after = st.after;
    const int gapsize = st.gapsize;
    const int edgeLen = slen(st.before_edge);
    st.log() << "No clear overlap between before and after edge." << "\n";
    // When after also spans the gap but is not longer than before, before is shortened to gapsize
    // / 2 bases when the gap is wider than 2 × min_align, else to min_align bases, and later
    // stages work with that piece.
    if (slen(after) > gapsize && slen(after) <= slen(before)) {
        if (2 * min_align < gapsize)
            before = head(before, gapsize / 2);
        else if (slen(before) > min_align)
            before = head(before, min_align);
        return Road::Next;
    }
    if (slen(after) > gapsize) {  // and longer than before
        // H is before cut to the gap; AfterCrossCheck rewrites tmp2 so that before_edge + H + tmp2
        // is the join.
        const std::string H = head(before, gapsize);
        std::string tmp = st.before_edge + H;
        std::string tmp2 = after + st.after_edge;
        if (AfterCrossCheck(tmp, st.reads, tmp2, 2 * ReadLen, st.threadId)) {
            // The fill is H plus tmp2 without the right flank; when tmp2 is shorter than the flank
            // by d, the join overlaps H's end and H loses d bases (flank 50, tmp2 40, d 10).
            if (slen(tmp2) >= slen(st.after_edge)) return st.done(H + drop_tail(tmp2, slen(st.after_edge)));
            const int d = slen(st.after_edge) - slen(tmp2);
            if (d < slen(H)) return st.done(drop_tail(H, d));
        }
        // BeforeCrossCheck rewrites tmp so that tmp + after_edge is the join; the fill is tmp past
        // the left flank, or after without its first d bases when tmp is shorter than that flank.
        if (BeforeCrossCheck(tmp, st.reads, st.after_edge, st.threadId)) {
            if (slen(tmp) >= edgeLen) return st.done(drop_head(tmp, edgeLen));
            const int d = edgeLen - slen(tmp);
            if (d < slen(after)) return st.done(drop_head(after, d));
        }
        return Road::Next;
    }
    if (after.empty()) {
        st.log() << "After failed to expand!\n";
        std::string tmp = st.before_edge + before;
        bool found = BeforeCrossCheck(tmp, st.reads, st.after_edge, st.threadId);
        // A crossing that leaves tmp shorter than the left flank is not used and also skips the
        // retry with before cut to the gap.
        if (found && slen(tmp) >= edgeLen) return st.done(drop_head(tmp, edgeLen));
        if (!found) {
            tmp = st.before_edge + head(before, gapsize);
            found = BeforeCrossCheck(tmp, st.reads, st.after_edge, st.threadId);
            if (found && slen(tmp) >= edgeLen) return st.done(drop_head(tmp, edgeLen));
            // With no crossing found, before is cut to the gap only when the gap is wider than
            // min_align.
            if (!found && gapsize > min_align) before = head(before, gapsize);
        }
        // The left extension may be the right flank itself.
        const std::string start = head(before, slen(st.after_edge));
        const double ratio = match_ratio(start, st.after_edge, slen(start));
        // An agreement of 97% or more with the right flank means before is that flank itself, so
        // the gap is zero; otherwise the fill is before cut to the gap plus one N.
        if (ratio >= 0.97) {
            before.clear();
            return st.done("");
        }
        before = head(before, gapsize);
        return st.done(before + "N");
    }
    // A crossing that leaves tmp shorter than the left flank falls through with before untouched;
    // no crossing cuts before to gapsize − |after| bases, so gap 100 with after 30 keeps 70.
    std::string tmp = st.before_edge + head(before, gapsize);
    if (BeforeCrossCheck(tmp, st.reads, st.after_edge, st.threadId)) {
        if (slen(tmp) >= edgeLen) return st.done(drop_head(tmp, edgeLen));
        return Road::Next;
    }
    before = head(before, gapsize - slen(after));
    return Road::Next;
}

// The start of `after` past the left flank disagrees with `before`.
Road after_start_checks(JoinState& st) {
    const std::string& before = st.before;
    const std::string& after = st.after;
    const int gapsize = st.gapsize;
    st.log() << "start of after position may be error!\n";
    // When before is found inside after, the fill is after from that position.
    const int pos = find_first(before, after, 1);
    if (pos >= 0) {
        st.seq = drop_head(after, pos);
        return st.done(st.seq);
    }
    // use_tmp is after's last gapsize bases, or, when both extensions exceed the gap by 100, after
    // without its first fifth: |after| 1000 drops 200.
    std::string use_tmp = tail(after, gapsize);
    if (slen(after) > gapsize + 100 && slen(before) >= gapsize + 100)
        use_tmp = drop_head(after, static_cast<int>(slen(after) * 0.2));
    if (AfterCrossCheck(st.before_edge, st.reads, use_tmp, 2 * ReadLen, st.threadId)) {
        st.log() << "cut the wrong part, overlapped with before edge!\n";
        return st.done(use_tmp);
    }
    // When before falls short of the gap by more than min_align, use_tmp becomes after's last
    // gapsize − |before| + 1 bases (gap 300, before 100 gives 201), and a read must join before to
    // it; pieces under a read length get the doubled limit.
    if (slen(before) + min_align < gapsize) {
        use_tmp = tail(after, static_cast<long long>(gapsize) - slen(before) + 1);
        const int limit = slen(use_tmp) < ReadLen ? 2 * ReadLen : ReadLen;
        st.log() << use_tmp << "\t" << slen(use_tmp) << "\n";
        // A short piece gets the right flank appended so the read may run into it; the fill is
        // before plus the piece without the flank.
        if (slen(use_tmp) < ReadLen) {
            use_tmp += st.after_edge;
            if (AfterCrossCheck(before, st.reads, use_tmp, limit, st.threadId)) {
                st.log() << "cut the wrong part, overlapped with before !\n";
                if (slen(use_tmp) < slen(st.after_edge)) {
                    const int dis = slen(st.after_edge) - slen(use_tmp);
                    // Never true: the read overlaps `before` by less than |before|, use_tmp keeps its after piece.
                    if (dis > slen(before)) {
                        st.realgaplen = slen(before) - dis;
                        st.log() << "gapsize maybe minus!\t" << st.realgaplen << "\n";
                        return st.done(st.seq);
                    }
                    return st.done(drop_tail(before, dis));
                }
                return st.done(before + drop_tail(use_tmp, slen(st.after_edge)));
            }
        } else if (AfterCrossCheck(before, st.reads, use_tmp, limit, st.threadId)) {
            st.log() << "cut the wrong part, overlapped with before !\n";
            return st.done(before + use_tmp);
        }
    }
    return Road::Next;
}

// The end of the left flank overlaps the start of after_seq.
Road after_reaches_before_edge(JoinState& st, int over) {
    std::string& before = st.before;
    std::string& after = st.after;
    const int gapsize = st.gapsize;
    st.log() << "overlap between after and before edge is clear\t" << over << "\n";
    if (over > slen(after)) {
        st.log() << "Have overlap between the two edge!\n";
        // realgaplen stays as it is; the gap stays unresolved whatever seq held.
        return st.done(n_run(gapsize));
    }
    // over_seq is the piece of the left flank that the overlap covers, capped at the whole flank.
    const std::string over_seq = over > slen(st.before_edge) ? st.before_edge : tail(st.before_edge, over);
    // The candidate is after past the overlapping bases.
    st.seq = drop_head(after, over);
    // When before lies between min_align and |seq| bases, their first min_align bases are
    // compared; under 80% agreement after_start_checks may settle the fill, and if it falls
    // through it has left seq unchanged.
    if (min_align < slen(before) && slen(before) < slen(st.seq)) {
        const double ratio = match_ratio(head(before, min_align), head(st.seq, min_align), min_align);
        if (ratio < 0.8 && after_start_checks(st) == Road::Done) return Road::Done;
    }
    // Accepts the candidate under the same 70% rule as the left side, or when it is empty or
    // before is empty.
    if (st.seq.empty() || slen(st.seq) > 0.7 * gapsize || before.empty()) return st.done(st.seq);
    if (CheckOver(over_seq, st.tagInfo, st.reads)) {
        st.log() << "Have overlap between after and before edge!\n";
        if (CheckOver(st.seq, st.tagInfo, st.reads)) return st.done(st.seq);
        st.log() << "The two edge of gap region is the same!\n";
        const int s = slen(st.seq);
        // A candidate under min_align is accepted when it equals before's start or is one base;
        // otherwise after becomes the candidate.
        if (s < min_align && s < slen(before)) {
            if (st.seq == head(before, s)) return st.done(st.seq);
            if (s == 1) {
                st.log() << "Maybe structure error!\n";
                return st.done(st.seq);
            }
            after = st.seq;
            return Road::Next;
        }
        // The candidate is joined with before's start of equal length; on a match the fill is tmp
        // without its last min_align + match bases, followed by seq.
        if (slen(before) > s + min_align) {
            const std::string tmp = head(before, s);
            const int match = connect(tmp, st.seq);
            if (match >= 0) {
                st.log() << "Get the two same edge!\n";
                return st.done(drop_tail(tmp, min_align + match) + st.seq);
            }
            return Road::Next;
        }
        // When after now equals before, the same piece stands on both sides of an N run of gapsize
        // − 2|before| bases, at least one: gap 50 with 10-base pieces gives 30 N.
        after = st.seq;
        if (after == before) {
            const int n_len = gapsize - slen(after) - slen(before);
            return st.done(before + (n_len > 0 ? n_run(n_len) : std::string("N")) + after);
        }
        return Road::Next;
    }
    st.log() << "Overlap between before and after edge is unsure, cut overlap region\n";
    after = st.seq;
    return Road::Next;
}

// No overlap of the left flank with after_seq, `before` not empty.
Road after_misses_before_edge(JoinState& st) {
    const std::string& before = st.before;
    std::string& after = st.after;
    const int gapsize = st.gapsize;
    // With before shorter than the gap, after is cut to the gap and a read from the left flank is
    // sought; a result shorter than the right flank makes realgaplen negative, so tmp 20 with
    // flank 50 gives −30.
    if (slen(before) < gapsize) {
        after = tail(after, gapsize);
        std::string tmp = after + st.after_edge;
        st.log() << "after cut gapsize part " << "\n";
        if (AfterCrossCheck(st.before_edge, st.reads, tmp, 2 * ReadLen, st.threadId)) {
            st.log() << "have read connect after cutted left part with before edge." << "\n";
            if (slen(tmp) < slen(st.after_edge)) {
                st.realgaplen = slen(tmp) - slen(st.after_edge);
                st.log() << "gap size maybe minus.\t" << st.realgaplen << "\n";
                return st.done(st.seq);
            }
            return st.done(drop_tail(tmp, slen(st.after_edge)));
        }
        // With no crossing, after is cut so that before and after fit the gap: gap 100 with before
        // 40 keeps 60.
        after = tail(after, gapsize - slen(before));
    } else {
        // |after| > gapsize always holds here (the stage's entry test): only the gap decides.
        if (slen(after) > gapsize && gapsize > min_align)
            after = tail(after, gapsize);
        else if (slen(after) > min_align + 1)
            after = tail(after, min_align + 1);
    }
    // An after ending with the whole left flank means the gap is zero and the fill is empty.
    if (slen(after) > slen(st.before_edge)) {
        st.log() << "The real gapsize maybe zero! one edge of after is the same as before edge, the other is part "
                    "of before edge!\n";
        if (tail(after, slen(st.before_edge)) == st.before_edge) {
            st.log() << "The gapsize is zero!\n";
            after.clear();
            return st.done("");
        }
    }
    return Road::Next;
}

// No overlap of the left flank with after_seq, `before` empty.
Road after_alone(JoinState& st) {
    std::string& after = st.after;
    const int gapsize = st.gapsize;
    // tmp is after's last gapsize + ReadLen / 2 bases when after is that long and the gap is wider
    // than a read, else its last gapsize bases.
    std::string tmp = (slen(after) > gapsize + ReadLen / 2 && gapsize > ReadLen) ? tail(after, gapsize + ReadLen / 2)
                                                                                  : tail(after, gapsize);
    // A short after of more than min_align + 1 bases drops its first min_align + 1 bases instead.
    if (slen(after) < min_align + gapsize && slen(tmp) == gapsize && slen(after) > min_align + 1)
        tmp = drop_head(after, min_align + 1);
    tmp += st.after_edge;
    st.log() << "after cross check!\t" << tmp << "\n";
    // On a read crossing the fill is tmp without the right flank, or seq as it stands when the
    // join ends inside that flank.
    if (AfterCrossCheck(st.before_edge, st.reads, tmp, 2 * ReadLen, st.threadId)) {
        if (slen(tmp) >= slen(st.after_edge)) return st.done(drop_tail(tmp, slen(st.after_edge)));
        return st.done(st.seq);
    }
    // With no crossing, after is padded in front with N: gap 100 with after 60 gives 40 N, and an
    // after at least the gap long gets one N.
    after = drop_tail(tmp, slen(st.after_edge));
    return st.done(getN(gapsize, slen(after)) + after);
}

}  // namespace

Road before_over_gap(JoinState& st) {
    // The stage runs only when before is longer than the gap; a non-negative connect result is
    // taken as an overlap of min_align + match bases.
    if (!(slen(st.before) > st.gapsize)) return Road::Next;
    const int match = connect(st.before_seq, st.after_edge);
    if (match >= 0) return before_reaches_after_edge(st, min_align + match);
    return before_misses_after_edge(st);
}

Road after_over_gap(JoinState& st) {
    // The stage runs only when after is longer than the gap; without an overlap the branch depends
    // on whether before is empty.
    if (!(slen(st.after) > st.gapsize)) return Road::Next;
    const int match = connect(st.before_edge, st.after_seq);
    if (match >= 0) return after_reaches_before_edge(st, min_align + match);
    if (!st.before.empty()) return after_misses_before_edge(st);
    return after_alone(st);
}

}  // namespace join_stage
}  // namespace vorn
