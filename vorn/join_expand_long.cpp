// Long extension fill: an extension longer than the gap plus the opposite flank
// should have run into that flank; the part in front of (behind) it is the gap
// sequence when the other extension agrees. The two sides differ on purpose:
// search methods, zero-gap tests, the tail-cut rescue and the half flank probed.
#include "Align.h"
#include "Common.h"
#include "join.h"

namespace vorn {

using join_stage::find_first;
using join_stage::match_ratio;

namespace {

enum class Side { Pass, Fail, Next };

// The left side: `before` longer than the gap plus the right flank.
Side long_before(std::string& before, const std::string& after, const std::string& after_edge,
                 const std::string& before_edge, std::string& seq, std::ostream& log) {
    log << "long before check!\n";
    const int pos = find_first(after_edge, before, 5);
    if (pos >= 0) {
        log << "before cover the after edge!\n";
        seq = head(before, pos);
        const int s = slen(seq), a = slen(after);
        if (seq.empty() && a > min_align) {
            log << "zero after check!\n";
            if (match_ratio(tail(before_edge, min_align), tail(after, min_align), min_align) == 1.0) return Side::Pass;
        } else if (!seq.empty() && a > s) {
            log << "gap region after check!\n";
            if (match_ratio(tail(after, s), seq, s) > 0.9) return Side::Pass;
        } else if (!seq.empty() && !after.empty()) {
            log << "after check!\n";
            if (match_ratio(tail(seq, a), after, a) > 0.9) return Side::Pass;
            if (a > ReadLen && s > 2 * ReadLen) {
                log << "try cut before!\n";
                before = seq;
                return CutBefore(seq, after) ? Side::Pass : Side::Fail;
            }
        } else {
            return Side::Pass;
        }
        before = seq;  // a case that did not return cuts `before` where the flank begins
    }
    if (!after.empty()) return Side::Next;
    log << "zero after check!" << "\n";
    const std::string tmp = head(after_edge, slen(after_edge) / 2);
    if (before.empty() || tmp.empty()) return Side::Next;  // nothing to overlap
    int after_len = -1;
    const int p = overlap_after_len(before, tmp, 1, after_len, 0.95);
    log << "after len: " << after_len << "\toverlap: " << p << "\n";
    if (after_len >= 0) {
        log << "before cover the after edge!\n";
        seq = head(before, static_cast<long long>(slen(before)) - slen(tmp) - after_len);
        return Side::Pass;
    }
    if (p > 0) {
        log << "before overlapped with the after edge!\n";
        seq = drop_tail(before, p);
        return Side::Pass;
    }
    return Side::Next;
}

// The right side: `after` longer than the gap plus the left flank.
bool long_after(const std::string& before, const std::string& after, const std::string& before_edge,
                const std::string& after_edge, std::string& seq, std::ostream& log) {
    log << "long after check!\n";
    const int pos = find_first(before_edge, after, 1);
    if (pos >= 0) {
        log << "after cover the before edge!\n";
        seq = drop_head(after, static_cast<long long>(pos) + slen(before_edge));
        const int s = slen(seq), b = slen(before);
        if (seq.empty()) {
            log << "zero before check!\n";
            if (before.empty()) return true;
            if (b < min_align) {
                if (match_ratio(head(after_edge, b), before, b) == 1.0) return true;
            } else if (match_ratio(head(after_edge, min_align), head(before, min_align), min_align) == 1.0) {
                return true;
            }
        } else if (b > s) {
            log << "gap region before check!\n";
            if (match_ratio(head(before, s), seq, s) > 0.9) return true;
        } else if (!before.empty()) {
            log << "before check!\n";
            if (match_ratio(head(seq, b), before, b) > 0.9) return true;
        } else {
            return true;
        }
    }
    if (!before.empty()) return false;
    const int half = slen(before_edge) / 2;
    const std::string tmp = half > min_align ? drop_head(before_edge, half) : before_edge;
    if (tmp.empty() || after.empty()) return false;
    int before_len = -1;
    const int p = overlap_before_len(tmp, after, 1, before_len, 0.95);
    if (before_len >= 0) {
        log << "after cover the before edge!\n";
        seq = drop_head(after, static_cast<long long>(before_len) + slen(tmp));
        return true;
    }
    if (p > 0) {
        log << "after overlapped with the before edge!\n";
        seq = drop_head(after, p);
        return true;
    }
    return false;
}

}  // namespace

bool LongExpandFill(std::string& before, const std::string& after, const std::string& before_edge,
                    const std::string& after_edge, int gapsize, std::string& seq, int threadId) {
    std::ostream& log = logOf(threadId);
    if (slen(before) > gapsize + slen(after_edge)) {
        const Side side = long_before(before, after, after_edge, before_edge, seq, log);
        if (side != Side::Next) return side == Side::Pass;
    }
    if (slen(after) <= gapsize + slen(before_edge)) return false;
    return long_after(before, after, before_edge, after_edge, seq, log);
}

}  // namespace vorn
