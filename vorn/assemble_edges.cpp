// A single block of a large gap that comes out longer than the gap is trimmed
// against the contig edge it reaches into; the part that repeats the edge goes,
// and without a trustworthy overlap the block is cut to the gap's length with
// an N run at the unresolved junction. Also the extension-edge checks, which
// fit two extensions (or an extension and a flank) to a gap.
#include <algorithm>
#include <ostream>
#include <string>

#include "Align.h"
#include "Common.h"
#include "assemble.h"

namespace vorn {

int connect_plain(const std::string& a, const std::string& b) {
    // The -1 guard runs before align_connect, which would end the process when both strings are
    // shorter than min_align.
    if (std::max(slen(a), slen(b)) < min_align) return -1;
    return align_connect(a, b, min_align);
}

int connect_limited(const std::string& a, const std::string& b, int Max) {
    // Same guard for the limited form, where Max must hold min_align bases.
    if (Max < min_align) return -1;
    return align_connect(a, b, min_align, Max);
}

namespace {

// The shortest overlap accepted when fitting a block of `block` bases to a
// gap: min_align unless the block reaches far past the gap, and never above 30.
int min_accepted(int dis, int gapsize) {
    // Takes the overhang beyond three gap lengths, caps it at the gap, then clamps it to
    // min_align..30. Overhang 100 with gap 20 gives 20; overhang 50 with gap 20 gives 8.
    const int m = std::min(dis - 3 * gapsize, gapsize);
    return std::min(std::max(m, min_align), 30);
}

// A block shorter than the gap it was fitted to is a consistency fault.
void check_block(int block, int gapsize, int threadId) {
    // Logs both lengths and ends the process through die, which flushes this worker's streams.
    if (block - gapsize >= 0) return;
    logOf(threadId) << "Decision Error!\t" << block << "\t" << gapsize << "\n";
    die(255, threadId);
}

// The zero-gap check of two extensions against the opposite flanks: both
// extensions reach the opposite flank by the same amount. Sets `fill` and
// returns true when it holds.
bool zero_gap(const std::string& before, const std::string& after, const std::string& before_edge,
              const std::string& after_edge, int gapsize, std::string& fill, int threadId) {
    if (!(gapsize < 150 && slen(before) >= min_align && slen(after) >= min_align)) return false;
    std::ostream& log = logOf(threadId);
    log << "Zero gap size check!\n";
    const int match1 = connect_plain(before, after_edge);
    const int match2 = connect_plain(before_edge, after);
    // Equal leftovers, each extension's length minus its match, mean both extensions meet the
    // opposite flanks consistently. The fill is then before without its last match1 + min_align
    // bases, the part that reaches into the right flank.
    if (match1 >= 1 && match2 >= 1 && slen(after) - match2 == slen(before) - match1) {
        log << "The real gap size may be zero or less than " << min_align << "\n";
        fill = drop_tail(before, match1 + min_align);
        return true;
    }
    return false;
}

}  // namespace

std::string connect_before(const std::string& seq1, const std::string& seq2, int gapsize, int threadId) {
    std::ostream& log = logOf(threadId);
    // The gap's N run is the result whenever the block cannot be placed.
    const std::string str = n_run(gapsize);
    const int n2 = slen(seq2);
    check_block(n2, gapsize, threadId);
    // dis is how far the block reaches past the gap into the left contig.
    const int dis = n2 - gapsize;
    const int Min = min_accepted(dis, gapsize);
    log << "before read: " << seq1 << "\n";
    if (slen(seq1) < Min || n2 < Min) return str;
    // The code takes Min + match as the number of the block's leading bases that repeat seq1's
    // end.
    const int match = align_connect(seq1, seq2, Min);
    log << "overlap with the before edge: " << match << "\tMin" << Min << "\n";
    if (match >= 0) {
        const int L = Min + match;
        if (L > n2) {
            log << "The real gap size may be minus!\n";
            return str;
        }
        const std::string tmp = drop_head(seq2, L);
        // The rest of the block is kept for gaps under 100, or when it is shorter than three gap
        // lengths.
        return (gapsize < 100 || slen(tmp) < 3 * gapsize) ? tmp : str;
    }
    // Without an accepted overlap, dis2 = Min - match bases stay unresolved, and both branches
    // return exactly gapsize bases. With n2 = 50 and gapsize 20 (dis 30, Min 8), a match of -4
    // gives dis2 12, so 12 Ns followed by the block's last 8 bases.
    const int dis2 = Min - match;
    if (dis2 >= n2) return str;
    if (dis2 <= dis) {
        if (n2 < dis + dis2) return str;
        return n_run(dis2) + drop_head(seq2, dis + dis2);
    }
    log << n2 << "\t" << dis2 << "\t" << dis << "\n";
    return n_run(dis2 - dis) + drop_head(seq2, dis2);
}

std::string connect_after(const std::string& seq1, const std::string& seq2, int gapsize, int threadId) {
    std::ostream& log = logOf(threadId);
    const std::string str = n_run(gapsize);
    const int n1 = slen(seq1);
    check_block(n1, gapsize, threadId);
    // Mirrors connect_before on the block's end: the repeating bases are cut from the tail, and
    // the unresolved case again yields gapsize bases, with the N run after the kept head.
    const int dis = n1 - gapsize;
    const int Min = min_accepted(dis, gapsize);
    if (n1 < Min || slen(seq2) < Min) return str;
    const int match = align_connect(seq1, seq2, Min);
    log << "connect with after edge\t" << match << "\t" << Min << "\t" << "\n";
    if (match >= 0) {
        const int L = Min + match;
        // With fewer than 1 base left after the cut, nothing of the block remains.
        if (n1 - L < 1) {
            log << "Gap real size may be minus!\n";
            return str;
        }
        const std::string tmp = head(seq1, n1 - L);
        return (gapsize < 100 || slen(tmp) < 3 * gapsize) ? tmp : str;
    }
    const int dis2 = Min - match;
    if (dis2 >= n1) return str;
    if (dis2 <= dis) {
        if (n1 < dis + dis2) return str;
        return head(seq1, n1 - dis - dis2) + n_run(dis2);
    }
    return head(seq1, n1 - dis2) + n_run(dis2 - dis);
}

std::string cut_seq(const std::string& before, const std::string& after, int overlen, const std::string& before_edge,
                    const std::string& after_edge, int threadId) {
    std::ostream& log = logOf(threadId);
    const int nb = slen(before), na = slen(after);
    // The gap length is derived from the overlap: extensions of 60 and 50 bases overlapping by 30
    // give 80.
    const int gapsize = nb + na - overlen;
    log << "The Two enlonged part maybe have overlap with each other, with overlap length: " << overlen << "\n";

    std::string fill;
    if (zero_gap(before, after, before_edge, after_edge, gapsize, fill, threadId)) return fill;

    if (nb >= min_align && na >= min_align) {
        log << "Try to connect before and after expand sequence\n";
        const int over = connect_plain(before, after);
        // L = min_align + over is taken as the shared length. When it covers all of after, before
        // is cut to end where after ends; when it covers all of before, after loses its extra
        // start; otherwise before loses L bases and after follows whole.
        if (over > 0) {
            const int L = min_align + over;
            if (L >= na) return head(before, nb - L + na);
            if (L >= nb) return drop_head(after, L - nb);
            return drop_tail(before, L) + after;
        }
        log << "the overlap of the two sequence cannot be decided, try to connect with edge\n";
    }

    // A left extension that exceeds the gap by more than Min_overlap is fitted to the right flank.
    // An N-free result is taken, or after itself when after is longer and both starts and ends
    // with that result.
    if (nb > Min_overlap + gapsize) {
        const std::string seq = connect_after(before, after_edge, gapsize, threadId);
        if (!has_n(seq)) {
            const int ns = slen(seq);
            if (na > ns && head(after, ns) == seq && tail(after, ns) == seq) {
                log << "Same edge in the gap, using after sequence\n";
                return after;
            }
            return seq;
        }
    }
    // Mirror case: a long right extension is fitted to the left flank.
    if (na > Min_overlap + gapsize) {
        const std::string seq = connect_before(before_edge, after, gapsize, threadId);
        if (!has_n(seq)) {
            const int ns = slen(seq);
            if (nb > ns && head(before, ns) == seq && tail(before, ns) == seq) {
                log << "Same edge in the gap, using before sequence\n";
                return before;
            }
            return seq;
        }
    }

    log << "The overlap with edge is not sure. Then connect the before and after and cut the overlap region.\n";
    // Last resort: the overlen shared bases become Ns, and with both extensions longer than
    // overlen the result has exactly gapsize bases. An extension shorter than overlen is kept
    // whole and only the other one is cut.
    const bool shortB = nb < overlen, shortA = na < overlen;
    if (shortB && shortA) return n_run(gapsize);
    if (shortB) return before + n_run(overlen) + drop_head(after, overlen);
    if (shortA) return drop_tail(before, overlen) + n_run(overlen) + after;
    return drop_tail(before, overlen) + n_run(overlen) + drop_head(after, overlen);
}

std::string Check_possible_over(const std::string& before, const std::string& after, const std::string& contig1,
                                const std::string& contig2, int gapsize, int threadId) {
    std::ostream& log = logOf(threadId);
    const int nb = slen(before), na = slen(after);
    // n_len is the N padding between the extensions; an estimate of zero becomes a tenth of the
    // gap, truncated, and a negative one gives no Ns.
    int n_len = gapsize - nb - na;
    if (n_len == 0) n_len = static_cast<int>(0.1 * gapsize);
    // Extensions that cover under half the gap, or are too short to align, are joined with Ns
    // between them.
    if (0.5 * gapsize > nb + na || na <= 5 || nb < 6) return before + n_run(n_len) + after;

    std::string fill;
    if (zero_gap(before, after, contig1, contig2, gapsize, fill, threadId)) return fill;

    const int match = connect_plain(before, after);
    // With an overlap of len = min_align + match bases the extensions are merged. A merged piece
    // that covers under half the gap and leaves room is padded with Ns to exactly gapsize bases.
    if (match >= 0) {
        const int len = min_align + match;
        if (len >= na) {
            const std::string piece = head(before, nb - len + na);
            const int np = slen(piece);
            if (np < 0.5 * gapsize && np + na < gapsize) return piece + n_run(gapsize - np - na) + after;
            return piece;
        }
        if (len < nb) return before + drop_head(after, len);
        const std::string piece = drop_head(after, len - nb);
        const int np = slen(piece);
        if (np < 0.5 * gapsize && np + nb < gapsize) return before + n_run(gapsize - nb - np) + piece;
        return piece;
    }
    // Gaps over 150 get no further attempt.
    if (gapsize > 150) return before + n_run(n_len) + after;
    log << "Can not decide the real overlap, try to exchange the before and after.\n";
    // Otherwise after's end is tried over before's start; a hit keeps only the first min_align +
    // swapped bases of before.
    const int swapped = connect_plain(after, before);
    if (swapped < 0) return before + n_run(n_len) + after;
    log << "The real gap size may be much less than the estimate gap size\n";
    return head(before, min_align + swapped);
}

std::string Check_possible_after(const std::string& before, const std::string& after, int gapsize, int threadId) {
    const int nb = slen(before), na = slen(after);
    // Padding that would bring before up to the gap's length; it is empty when before already
    // reaches it.
    const std::string n_part = n_run(gapsize - nb);
    if (nb < min_align || na < min_align || (gapsize > 300 && 0.5 * gapsize > nb)) return before + n_part;
    const int match = connect_plain(before, after);
    const int len = min_align + match;
    // An overlap shorter than both strings means before's last len bases repeat the flank's start,
    // so they are dropped. With gapsize 100, 40 bases and len 12, the 28 bases left are under 30%
    // of the gap, so 72 Ns follow.
    if (match >= 0 && len < nb && len < na) {
        const std::string seq = drop_tail(before, len);
        if (0.3 * gapsize > slen(seq)) return seq + n_run(gapsize - slen(seq));
        logOf(threadId) << "The gap fullfilled with length: " << slen(seq) << "\n";
        return seq;
    }
    return before + n_part;
}

std::string Check_possible_before(const std::string& before, const std::string& after, int gapsize, int threadId) {
    const int nb = slen(before), na = slen(after);
    // Mirrors Check_possible_after: after's first len bases repeat the left flank's end and are
    // dropped, and a short result gets its Ns in front.
    const std::string n_part = n_run(gapsize - na);
    if (nb < min_align || na < min_align || (gapsize > 300 && 0.5 * gapsize > na)) return n_part + after;
    const int match = connect_plain(before, after);
    const int len = min_align + match;
    if (match >= 0 && len < nb && len < na) {
        const std::string seq = drop_head(after, len);
        if (0.3 * gapsize > slen(seq)) return n_run(gapsize - slen(seq)) + seq;
        logOf(threadId) << "The gap fullfilled with length: " << slen(seq) << "\n";
        return seq;
    }
    return n_part + after;
}

}  // namespace vorn
