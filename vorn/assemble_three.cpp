// The three-way join: a middle piece assembled from a path that touches
// neither flank is placed between the left and the right flank of a gap. The
// overlaps of the piece with the flanks decide the branch; bridging reads
// close a junction the overlaps cannot; as a last resort the flank ends are
// looked up inside a middle piece that is longer than the gap.
#include <algorithm>
#include <ostream>
#include <string>

#include "Align.h"
#include "Common.h"
#include "assemble.h"
#include "join.h"

namespace vorn {

namespace {

// Everything the branches of one join share.
struct Three {
    const std::string& tmp1;  // left flank
    std::string& seq;         // middle piece, cut in place
    const std::string& tmp2;  // right flank
    BlockReads& reads;
    int gapsize;
    int& realgaplen;
    std::ostream& log;
    std::string n_seq;  // the unfilled result
};

// Seeded overlap; an empty string overlaps nothing.
int seeded_overlap(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return 0;
    return overlap(a, b, 1, 0.9);
}

// A pattern that the search cannot take (shorter than 3 bases or longer than
// the text) is not found.
int find_in(const std::string& patt, const std::string& text) {
    if (slen(patt) < 3 || slen(patt) > slen(text)) return -1;
    return string_match(patt, text, 1);
}

// The N padding of a branch: one N when the size is not positive.
std::string pad(int n_len) { return n_run(n_len > 0 ? n_len : 1); }

// Both junctions overlap: what lies between the two overlaps.
std::string both_overlap(Three& t, int L1, int L2) {
    t.log << "both have overlap!\n";
    if (slen(t.seq) < L1 + L2) {
        t.log << "the real gapsize is minus!\n";
        return t.n_seq;
    }
    return mid(t.seq, L1, slen(t.seq) - L1 - L2);
}

// Only the left junction overlaps.
std::string before_overlap(Three& t, int L1, int threadId) {
    t.log << "have overlap before!" << L1 << "\n";
    t.seq = drop_head(t.seq, L1);
    if (t.seq.empty()) {
        t.log << "the assembled is part of before edge" << "\n";
        return t.n_seq;
    }
    const int gapsize = t.gapsize;
    std::string tmp = t.seq;
    if (slen(t.seq) > gapsize && gapsize > Min_overlap) tmp = head(t.seq, gapsize);
    if (gapsize < min_align && slen(t.seq) > min_align + 1) tmp = head(t.seq, min_align + 1);
    bool add_edge = false;
    if (slen(tmp) < Min_overlap) {
        tmp = t.tmp1 + tmp;
        add_edge = true;
    }
    const int len1 = slen(t.tmp1);
    if (BeforeCrossCheck(tmp, t.reads, t.tmp2, threadId)) {
        t.log << "read connect the sequence and after edge!\n";
        if (!add_edge) return tmp;
        if (slen(tmp) < len1) {
            t.log << "gapsize maybe minus!" << "\n";
            return t.seq;
        }
        return drop_head(tmp, len1);
    }
    const int match = connect_plain(tmp, t.tmp2);
    if (match < 0) {
        if (slen(t.seq) > gapsize && gapsize >= min_align) {
            const int over = seeded_overlap(t.seq, t.tmp2);
            if (over > 0 && over <= slen(t.seq)) {
                t.log << "seq overlap with after edge!\n " << over << "\t" << slen(t.seq);
                return drop_tail(t.seq, over);
            }
        }
        if (add_edge) return drop_head(tmp, len1) + pad(gapsize + len1 - slen(tmp));
        return tmp + pad(gapsize - slen(tmp));
    }
    const int over = min_align + match;
    if (add_edge) {
        if (over + len1 > slen(tmp)) {
            t.log << "gapsize maybe minus!" << "\n";
            return t.seq;
        }
        return mid(tmp, len1, slen(tmp) - len1 - over);
    }
    if (over > slen(tmp)) {
        t.log << "gapsize maybe minus!" << "\n";
        return t.seq;
    }
    return drop_tail(tmp, over);
}

// Only the right junction overlaps. Not a mirror of before_overlap: its
// window limits differ and a too short piece goes on to the seeded overlap.
std::string after_overlap(Three& t, int L2, int threadId) {
    t.log << "have overlap after!\n";
    t.seq = drop_tail(t.seq, L2);
    const int gapsize = t.gapsize;
    std::string tmp = t.seq;
    if (slen(t.seq) > gapsize && gapsize >= Min_overlap) tmp = tail(t.seq, gapsize);
    if (gapsize < Min_overlap && slen(t.seq) > 2 * Min_overlap) tmp = tail(t.seq, 2 * Min_overlap);
    if (gapsize < min_align && slen(t.seq) > min_align + 1) tmp = tail(t.seq, min_align + 1);
    bool add_edge = false;
    if (slen(tmp) < Min_overlap) {
        tmp = tmp + t.tmp2;
        add_edge = true;
    }
    const int len2 = slen(t.tmp2);
    if (AfterCrossCheck(t.tmp1, t.reads, tmp, ReadLen, threadId)) {
        t.log << "read connect the sequence and before edge!\n";
        if (!add_edge) return tmp;
        if (slen(tmp) < len2) {
            t.log << "gapsize maybe minus!" << "\n";
            return t.seq;
        }
        return drop_tail(tmp, len2);
    }
    const int match = connect_plain(t.tmp1, tmp);
    if (match >= 0) {
        const int over = min_align + match;
        if (add_edge && slen(tmp) >= len2 + over) return mid(tmp, over, slen(tmp) - over - len2);
        if (!add_edge && slen(tmp) >= over) return drop_head(tmp, over);
        t.log << "gapsize maybe minus!" << "\n";
    }
    if (slen(t.seq) > gapsize && gapsize >= min_align) {
        const int over = seeded_overlap(t.tmp1, t.seq);
        if (over > 0 && over <= slen(t.seq)) {
            t.log << "overlapped with before edge.\n";
            return drop_head(t.seq, over);
        }
    }
    if (add_edge) return pad(gapsize + len2 - slen(tmp)) + drop_tail(tmp, len2);
    return pad(gapsize - slen(tmp)) + tmp;
}

// Neither junction overlaps and no read bridges either: the flank ends are
// looked up inside a middle piece longer than the gap.
std::string flank_copies(Three& t, int threadId) {
    const int gapsize = t.gapsize;
    auto cannot = [&t]() {
        t.log << "cannot fullfill the gap!" << "\n";
        return t.n_seq;
    };
    if (slen(t.seq) <= gapsize) return cannot();

    const std::string patt1 = tail(t.tmp1, min_align + 1);
    const std::string patt2 = head(t.tmp2, min_align + 1);
    const int pos1 = find_in(patt1, t.seq);
    const int pos2 = find_in(patt2, t.seq);
    // Where the copy of the left flank's end ends in the piece.
    const int leftCopyEnd = pos1 + min_align + 1;

    if (pos1 >= 0 && pos2 >= 0 && leftCopyEnd > pos2) {
        t.realgaplen = -(leftCopyEnd - pos2);
        t.log << "gap size is checked to be minus\t" << t.realgaplen << "\n";
        if (gapsize != 1) t.realgaplen = 0;
        return t.n_seq;
    }

    bool shortened = false;
    if (pos1 >= 0) {
        t.log << "check before overlap: " << leftCopyEnd << "\n";
        // A left flank shorter than the 9-base end puts the copy's end past both
        // strings: no identity can be measured there, so the copy is not accepted.
        const double ratio = (leftCopyEnd <= slen(t.tmp1) || leftCopyEnd <= slen(t.seq))
                                 ? GetMatchRatio(t.tmp1, t.seq, leftCopyEnd)
                                 : 0.0;
        t.seq = drop_head(t.seq, leftCopyEnd);
        shortened = true;
        if (ratio > 0.9) {
            t.log << "before overlap accept " << ratio << "\n";
            // pos2 is never 0 here: a right copy at 0 begins before leftCopyEnd and returned above.
            if (pos2 < 0) {
                t.log << "sequence cut!\n";
                t.seq = head(t.seq, gapsize);
                std::string tmp = t.tmp1 + t.seq;
                if (BeforeCrossCheck(tmp, t.reads, t.tmp2, threadId)) {
                    t.log << "read connect seq and after edge. " << "\n";
                    if (slen(tmp) < slen(t.tmp1)) {
                        t.log << "gap size maybe minus!" << "\n";
                        return head(t.seq, gapsize - 1) + "N";
                    }
                    return drop_head(tmp, slen(t.tmp1));
                }
                return head(t.seq, gapsize - 1) + "N";
            }
            const int P = pos2 - leftCopyEnd;
            const int over2 = slen(t.seq) - P;
            const double ratio2 = GetMatchRatio(t.seq, t.tmp2, over2);
            t.log << "check after overlap: " << over2 << "\t" << ratio2 << "\n";
            if (ratio2 > 0.9) {
                t.log << "after overlap accept " << ratio2 << "\n";
                return head(t.seq, P);
            }
            return head(t.seq, gapsize - 1) + "N";
        }
    }

    if (pos2 >= 0) {
        t.log << "after overlap check" << "\n";
        const int P = shortened ? pos2 - leftCopyEnd : pos2;
        const int over2 = slen(t.seq) - P;
        // over2 is at least the pattern's length (a copy before leftCopyEnd
        // returned above), never 0.
        const double ratio2 = over2 > 0 ? GetMatchRatio(t.seq, t.tmp2, over2) : 0.0;
        if (ratio2 > 0.9) {
            t.log << "after overlap accept " << ratio2 << "\n";
            t.seq = head(t.seq, P);
            std::string tmp = (slen(t.seq) > gapsize ? tail(t.seq, gapsize) : t.seq) + t.tmp2;
            if (AfterCrossCheck(t.tmp1, t.reads, tmp, ReadLen, threadId)) {
                t.log << "read connect seq and before edge. " << "\n";
                if (slen(tmp) >= slen(t.tmp2)) {
                    t.log << "fullfill the gap!" << "\n";
                    return drop_tail(tmp, slen(t.tmp2));
                }
                t.log << "gap size maybe minus!" << "\n";
                return t.n_seq;
            }
            return t.n_seq;
        }
    }
    return cannot();
}

// Neither junction overlaps: bridging reads at either flank, else the flank
// copies inside the piece.
std::string no_overlap(Three& t, int threadId) {
    t.log << "have no clear overlap with before and after!\n";
    const int gapsize = t.gapsize;
    std::string tmp = t.seq;
    if (BeforeCrossCheck(tmp, t.reads, t.tmp2, threadId)) {
        t.log << "read connect the sequence and after edge!\n";
        t.log << "To connect with before edge!\n";
        if (slen(t.seq) > gapsize && gapsize > Min_overlap) t.seq = tail(t.seq, gapsize);
        if (gapsize < Min_overlap && slen(t.seq) > 2 * Min_overlap) t.seq = tail(t.seq, 2 * Min_overlap);
        tmp = t.seq + t.tmp2;
        if (AfterCrossCheck(t.tmp1, t.reads, tmp, 2 * ReadLen, threadId)) {
            t.log << "read connect the sequence and before edge!\n";
            if (slen(tmp) < slen(t.tmp2)) {
                t.log << "have overlap between before edge and after edge, overlap not sure!\n";
                return t.n_seq;
            }
            return drop_tail(tmp, slen(t.tmp2));
        }
        return pad(gapsize - slen(t.seq)) + t.seq;
    }

    t.log << "failed to connect with after edge." << "\n";
    tmp = t.seq;
    if (AfterCrossCheck(t.tmp1, t.reads, tmp, ReadLen, threadId)) {
        t.log << "read connect the sequence and before edge!\n";
        if (slen(t.seq) > gapsize && gapsize > Min_overlap) t.seq = head(t.seq, gapsize);
        if (gapsize < Min_overlap && slen(t.seq) > 2 * Min_overlap) t.seq = head(t.seq, 2 * Min_overlap);
        tmp = t.tmp1 + t.seq;
        if (BeforeCrossCheck(tmp, t.reads, t.tmp2, threadId)) {
            t.log << "sequence cutted and have read connect it with after edge!\n";
            if (slen(tmp) < slen(t.tmp1)) {
                t.log << "have overlap between before edge and after edge, overlap not sure!\n";
                return t.n_seq;
            }
            return drop_head(tmp, slen(t.tmp1));
        }
        return t.seq + pad(gapsize - slen(t.seq));
    }

    t.log << "failed to connect with before edge!\n";
    return flank_copies(t, threadId);
}

}  // namespace

std::string ConnectThree(const std::string& tmp1, std::string& seq, const std::string& tmp2, BlockReads& reads,
                         int gapsize, int& realgaplen, int threadId) {
    std::ostream& log = logOf(threadId);
    Three t{tmp1, seq, tmp2, reads, gapsize, realgaplen, log, n_run(gapsize)};
    log << "Starting to connect three!\n";
    log << "seq: " << seq << "\n";
    if (slen(seq) < min_align) return t.n_seq;

    const int Max = std::min(slen(tmp1), slen(seq));
    const int over1 = connect_limited(tmp1, seq, Max);
    const int over2 = connect_limited(seq, tmp2, Max);
    const int L1 = min_align + over1;
    const int L2 = min_align + over2;

    if (over1 >= 1 && over2 >= 1 && L1 <= slen(seq) && L2 <= slen(seq)) return both_overlap(t, L1, L2);
    if (over1 > 0) return before_overlap(t, L1, threadId);
    if (over2 < 1) return no_overlap(t, threadId);
    return after_overlap(t, L2, threadId);
}

}  // namespace vorn
