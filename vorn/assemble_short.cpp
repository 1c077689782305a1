// Short-gap fill from two consensus extensions: both flanks are extended by a
// vote over the reads that overlap them, and the two extensions are joined
// across the gap by a direct overlap, a bridging read, an overlap of one
// extension with the opposite side, or else padded with N to the gap length.
#include <ostream>
#include <string>
#include <utility>

#include "Align.h"
#include "Common.h"
#include "assemble.h"
#include "join.h"
#include "votes.h"

namespace vorn {

namespace {

// Working state of one join.
struct Short {
    // References into the caller's strings and reads; a Short must not outlive the call to
    // ExpandConnectShort that builds it.
    const std::string& before;  // left extension, without the left flank
    const std::string& after;   // right extension, without the right flank
    const std::string& left;    // left flank (read 0)
    const std::string& right;   // right flank (read n-1)
    int gapsize;
    BlockReads& reads;
    // Output set only when a step finds the flanks overlapping past the gap; it then holds a
    // negative length and the fill stays all N.
    int& realgaplen;
    std::ostream& log;
    // Starts as left + before; left_side may cut it to the gap, and right_side then works with
    // that cut copy.
    std::string tmp1;  // left flank + (part of) before
    // Starts as after + right; right_side may cut it so that only the last gapsize bases of after
    // stay.
    std::string tmp2;  // (part of) after + right flank
    // An N run of gapsize, returned whenever a step finds the gap negative.
    std::string seq;   // the unfilled result
};

// What a side step did: settled the fill, or left it to the next step.
struct Outcome {
    // When false the caller moves on to the next step and fill is ignored.
    bool done;
    std::string fill;
};
Outcome done(std::string fill) { return {true, std::move(fill)}; }
Outcome next() { return {false, std::string()}; }

// The extended flanks overlap directly.
Outcome direct_overlap(Short& s) {
    s.log << "Direct align: " << "\n";
    // A negative result means no overlap. The overlap length used below is min_align plus the
    // result.
    const int match = connect_plain(s.tmp1, s.tmp2);
    if (match < 0) return next();
    const int over = min_align + match;
    const int nb = slen(s.before), na = slen(s.after);
    s.log << "Have overlap: " << over << "\tbefore size: " << nb << "\tafter size: " << na << "\n";
    // The overlap fits inside after: keep before whole and skip after's first over bases, e.g.
    // nb=10, na=8, over=5 gives 10 + 3 = 13 bases.
    if (over <= na) return done(s.before + drop_head(s.after, over));
    // The overlap is longer than after but fits in before: nb=10, na=4, over=6 gives the first 4
    // bases of before plus after, 8 bases.
    if (over <= nb) return done(drop_tail(s.before, over) + s.after);
    // The overlap covers parts of both extensions: nb=5, na=4, over=7 leaves the first 2 bases of
    // before.
    if (over <= nb + na) return done(head(s.before, nb + na - over));
    // The overlap reaches into the flanks, e.g. nb=5, na=4, over=12 gives realgaplen -3.
    s.realgaplen = nb + na - over;
    s.log << "gap size maybe minus\t-" << over - nb - na << "\n";
    return done(s.seq);
}

// A read bridges the two extended flanks.
Outcome bridge(Short& s, int threadId) {
    const int nb = slen(s.before), na = slen(s.after);
    // The tighter ReadLen limit applies only when both extensions are at least a read long and
    // each still leaves a read's length of room in the gap.
    const int limit = (nb >= ReadLen && na >= ReadLen && nb + ReadLen <= s.gapsize && na + ReadLen <= s.gapsize)
                          ? ReadLen
                          : 2 * ReadLen;
    s.log << "Direct connect: " << limit << "\n";
    if (!AfterCrossCheck(s.tmp1, s.reads, s.tmp2, limit, threadId)) return next();
    s.log << "read connect before and after!\n";
    // If tmp2 is now shorter than the right flank, the bridge ends inside that flank, and before
    // is trimmed by the shortfall d.
    if (slen(s.tmp2) < slen(s.right)) {
        const int d = slen(s.right) - slen(s.tmp2);
        if (d > nb) {
            // The shortfall is more than all of before, so the flanks overlap and the gap is taken
            // as negative.
            s.realgaplen = nb - d;
            s.log << "gap size maybe minus\t-" << d - nb << "\n";
            return done(s.seq);
        }
        return done(drop_tail(s.before, d));
    }
    // The usual case: before followed by whatever tmp2 holds ahead of the right flank.
    return done(s.before + drop_tail(s.tmp2, slen(s.right)));
}

// The left extension (cut to the gap) against the right side.
Outcome left_side(Short& s, int threadId) {
    const int nb = slen(s.before), na = slen(s.after);
    s.log << "check cut before: " << s.before << "\n";
    // Only the first gapsize bases of before are tested, because more could not fit the gap.
    if (nb > s.gapsize) s.tmp1 = s.left + head(s.before, s.gapsize);
    // For a gap below min_align this overrides the cut above, so the window is still long enough
    // for an alignment.
    if (s.gapsize < min_align) s.tmp1 = s.left + head(s.before, 2 * min_align);
    // B is the tested window of before; nB can be smaller than nb, and the branches below use
    // both.
    const std::string B = drop_head(s.tmp1, slen(s.left));
    const int nB = slen(B);

    if (BeforeCrossCheck(s.tmp1, s.reads, s.tmp2, threadId)) {
        s.log << "read connect short before and after!\n";
        // Mirror of bridge: a tmp1 shorter than the left flank means the join ends inside it, and
        // after loses its first d bases.
        if (slen(s.tmp1) < slen(s.left)) {
            const int d = slen(s.left) - slen(s.tmp1);
            if (d > na) {
                s.realgaplen = na - d;
                s.log << "real gap size may be minus!\t" << s.realgaplen << "\n";
                return done(s.seq);
            }
            return done(drop_head(s.after, d));
        }
        return done(drop_head(s.tmp1, slen(s.left)) + s.after);
    }

    const int m2 = connect_plain(s.tmp1, s.tmp2);
    if (m2 >= 0) {
        const int o2 = min_align + m2;
        s.log << "have overlap with after : " << o2 << "\n";
        // The overlap covers at least one whole extension. Example: nb=6, na=5, o2=8 gives k=3 and
        // the first 3 bases of before.
        if (o2 >= nb && o2 >= na) {
            if (o2 > nb + na) {
                s.realgaplen = nb + na - o2;
                s.log << "real gap size may be minus!\t" << s.realgaplen << "\n";
                return done(s.seq);
            }
            const int k = nb + na - o2;
            if (nb > k) return done(head(s.before, k));
            if (na > k) return done(tail(s.after, k));
        }
        // The overlap runs past the window into after, so after loses the excess d bases.
        if (o2 > nB) {
            const int d = o2 - nB;
            if (d > na) {
                s.realgaplen = na - d;
                s.log << "real gap size may be minus!\t" << s.realgaplen << "\n";
                return done(s.seq);
            }
            return done(drop_head(s.after, d));
        }
        // The window B, minus its overlapping tail, then after whole.
        return done(drop_tail(B, o2) + s.after);
    }

    // With no right extension to join, before is kept and the rest is left to getN.
    if (s.after.empty()) {
        s.log << "after not expand!\n";
        return done(s.before + getN(s.gapsize, nb));
    }

    // A long left extension may reach the right flank by itself, so it is tested against the flank
    // directly.
    if (nb > 0.8 * s.gapsize) {
        if (BeforeCrossCheck(s.tmp1, s.reads, s.right, threadId)) {
            s.log << "read connect short before and after edge!\n";
            if (slen(s.tmp1) < slen(s.left)) {
                s.realgaplen = slen(s.tmp1) - slen(s.left);
                s.log << "real gap size may be minus!\t" << s.realgaplen << "\n";
                return done(s.seq);
            }
            return done(drop_head(s.tmp1, slen(s.left)));
        }
        const int m3 = connect_plain(s.tmp1, s.right);
        if (m3 >= 0) {
            const int o3 = min_align + m3;
            s.log << "have overlap with after edge: " << o3 << "\n";
            // The overlap with the right flank is longer than the window, so the extension
            // overshoots and the gap is negative.
            if (o3 > nB) {
                s.realgaplen = nB - o3;
                s.log << "real gap size may be minus!\t" << s.realgaplen << "\n";
                return done(s.seq);
            }
            return done(drop_tail(B, o3));
        }
    }
    return next();
}

// Padding to exactly the gap length: the shorter extension stays whole and one
// N marks the unresolved junction.
std::string padding(const Short& s) {
    const int nb = slen(s.before), na = slen(s.after);
    const int gapsize = s.gapsize;
    // g is the room left for sequence once one N marks the junction.
    const int g = gapsize - 1;
    // Example: gapsize=10, nb=0, na=12 gives N plus the last 9 bases of after.
    if (nb == 0 && na >= g) return "N" + tail(s.after, g);
    if (nb == 0) return n_run(gapsize - na) + s.after;
    // Both extensions fit, so the N run fills exactly the difference.
    if (nb + na < gapsize) return s.before + n_run(gapsize - nb - na) + s.after;
    // Example: gapsize=10, nb=8, na=5 gives g=9, the first 4 bases of before, N, then all 5 bases
    // of after.
    if (nb > na && na < g) return head(s.before, g - na) + "N" + s.after;
    if (nb <= na && nb < g) return s.before + "N" + tail(s.after, g - nb);
    // Reached with nb equal to g: before whole, the N, and nothing of after.
    if (nb <= g && g < na) return s.before + "N" + tail(s.after, g - nb);
    if (na <= g && g < nb) return head(s.before, g - na) + "N" + s.after;
    // Reached only when both extensions hold at least g bases; the gap then stays all N.
    return s.seq;
}

// The right extension (cut to the gap) against the left side; pads when
// nothing joins.
std::string right_side(Short& s, int threadId) {
    const int nb = slen(s.before), na = slen(s.after);
    s.log << "after seq: " << s.after << "\n";
    // Mirror of left_side: only the last gapsize bases of after are tested.
    if (na > s.gapsize) s.tmp2 = tail(s.after, s.gapsize) + s.right;
    if (s.gapsize < min_align) s.tmp2 = tail(s.after, 2 * min_align) + s.right;
    const std::string A = drop_tail(s.tmp2, slen(s.right));
    const int nA = slen(A);

    // tmp1 here is the one left_side may have cut, so both windows are bounded by the gap.
    if (AfterCrossCheck(s.tmp1, s.reads, s.tmp2, 2 * ReadLen, threadId)) {
        s.log << "read connect short after and before!\n";
        if (slen(s.tmp2) < slen(s.right)) {
            const int d = slen(s.right) - slen(s.tmp2);
            if (d > nb) {
                s.realgaplen = nb - d;
                s.log << "real gaps size maybe minus! " << s.realgaplen << "\n";
                return s.seq;
            }
            return drop_tail(s.before, d);
        }
        return s.before + drop_tail(s.tmp2, slen(s.right));
    }

    // The branches mirror left_side's overlap handling with the roles of before and after swapped.
    const int m4 = connect_plain(s.tmp1, s.tmp2);
    if (m4 >= 0) {
        const int o4 = min_align + m4;
        s.log << "have overlap with before: " << o4 << "\n";
        if (o4 >= nb && o4 >= na) {
            if (o4 > nb + na) {
                s.realgaplen = nb + na - o4;
                s.log << "real gap size may be minus!\t" << s.realgaplen << "\n";
                return s.seq;
            }
            const int k = nb + na - o4;
            if (nb > k) return head(s.before, k);
            if (na > k) return tail(s.after, k);
        }
        if (o4 > nA) {
            const int d = o4 - nA;
            if (d > nb) {
                s.realgaplen = nb - d;
                s.log << "real gap size may be minus!\t" << s.realgaplen << "\n";
                return s.seq;
            }
            return drop_tail(s.before, d);
        }
        return s.before + drop_head(A, o4);
    }

    // A long right extension is tested against the left flank alone, but only when a left
    // extension exists.
    if (na > 0.8 * s.gapsize && !s.before.empty()) {
        if (AfterCrossCheck(s.left, s.reads, s.tmp2, 2 * ReadLen, threadId)) {
            s.log << "read connect short after and before edge!\n";
            if (slen(s.tmp2) < slen(s.right)) {
                s.realgaplen = slen(s.tmp2) - slen(s.right);
                s.log << "real gap size may be minus!" << s.realgaplen << "\n";
                return s.seq;
            }
            return drop_tail(s.tmp2, slen(s.right));
        }
        const int m5 = connect_plain(s.left, s.tmp2);
        if (m5 >= 0) {
            const int o5 = min_align + m5;
            s.log << "have overlap with before edge: " << o5 << "\n";
            if (o5 > nA) {
                s.realgaplen = nA - o5;
                s.log << "real gap size may be minus!" << s.realgaplen << "\n";
                return s.seq;
            }
            return drop_head(A, o5);
        }
    }
    // Nothing joined, so the fill is padded to exactly gapsize.
    return padding(s);
}

}  // namespace

std::string SmallExpandFill(OverlapMatrix matrix, BlockReads& reads, int* start, int* end, TagInfo*& tagInfo,
                            int& realgaplen, int threadId) {
    std::ostream& log = logOf(threadId);
    log << "Starting to treat the matrix use overlap expand mathod\n";
    // With no reads there are no flanks, so an empty fill is returned.
    const int n = static_cast<int>(reads.size());
    if (n == 0) return std::string();
    // The last read's pos is taken as the gap length and sizes the default all-N fill.
    const int gap_length = reads[static_cast<size_t>(n - 1)].pos;
    std::string seq = n_run(gap_length);
    // Row 0 and column n-1 of the matrix give each read's relation to the two flank reads; start
    // and end must hold n entries.
    for (int i = 0; i < n; ++i) {
        start[i] = matrix[0][i];
        end[i] = matrix[i][n - 1];
    }
    // The flank read's own bases are removed so before holds only new sequence; after does the
    // same at its tail.
    const std::string before = drop_head(forward_expand(start, reads, threadId), slen(reads[0].seq));
    const std::string after =
        drop_tail(reward_expand(end, reads, threadId), slen(reads[static_cast<size_t>(n - 1)].seq));
    log << "expand result : before size " << slen(before) << "\tafter size: " << slen(after) << "\n";
    // If neither side extended, the gap stays all N.
    if (!before.empty() || !after.empty())
        seq = ExpandConnectShort(before, after, gap_length, reads, tagInfo, realgaplen, threadId);
    return seq;
}

std::string ExpandConnectShort(const std::string& before, const std::string& after, int gapsize, BlockReads& reads,
                               TagInfo*& /*tagInfo*/, int& realgaplen, int threadId) {
    std::ostream& log = logOf(threadId);
    const int n = static_cast<int>(reads.size());
    // The flank references must bind to something that outlives s when there are no reads.
    static const std::string none;
    const std::string& left = n > 0 ? reads[0].seq : none;
    const std::string& right = n > 0 ? reads[static_cast<size_t>(n - 1)].seq : none;
    log << "connect for short gap " << gapsize << "\n";
    Short s{before, after, left, right, gapsize, reads, realgaplen, log,
            left + before, after + right, n_run(gapsize)};

    // Steps run in a fixed order and the first that settles the fill wins.
    Outcome o = direct_overlap(s);
    if (o.done) return o.fill;
    o = bridge(s, threadId);
    if (o.done) return o.fill;
    // left_side is skipped without a left extension, since it cuts and tests before.
    if (!before.empty()) {
        o = left_side(s, threadId);
        if (o.done) return o.fill;
    }
    // With no right extension, nothing is left for right_side to test, and the gap stays all N.
    if (after.empty()) return s.seq;
    return right_side(s, threadId);
}

}  // namespace vorn
