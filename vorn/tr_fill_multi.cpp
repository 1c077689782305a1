// Fill of a gap whose reads hold several repeat units of one length. Like the
// one-unit fill, both flanks are extended through the repeat and joined where
// they meet outside pure repeat, else the non-repeat parts are written around
// an N run. This fill ends the life of the gap's tables: on every return the
// tag table is released and the caller's reads and unit map are emptied.
#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "Align.h"
#include "Common.h"
#include "block.h"
#include "join.h"
#include "tr.h"
#include "votes.h"

namespace vorn {

namespace {

// align_connect, with a minimum longer than both strings taken as no overlap
// (the identity profile would have no length to score and end the process).
int connect_at_least(const std::string& a, const std::string& b, int min) {
    if (min > std::max(slen(a), slen(b)) + 1) return -1;
    return align_connect(a, b, min);
}

bool anchor_holds(int over, int unit_len, int readLen) {
    return over > 0 && over <= readLen && over >= Min_overlap && over >= unit_len;
}

}  // namespace

std::string solve_MTR_block(BlockReads& reads, TagInfo*& tagInfo, TRUnitMap& TRSeq, int gap_len, int& type,
                            int& realgaplen, int threadId) {
    std::ostream& log = logOf(threadId);
    UnitSet units;
    // Every road out of here ends the tables' life.
    auto release = [&](std::string fill) {
        units.clear();
        FreetagInfo(tagInfo);
        reads.clear();
        TRSeq.clear();
        return fill;
    };

    log << "Solve the Multi tandem repeat unit block\n";
    log << "caculate the units set\n";
    const int unit_len = TRSeq.empty() ? 0 : slen(TRSeq.begin()->first);
    log << "repeat units: " << "\n";
    for (const auto& kv : TRSeq) {
        log << kv.first << "\n";
        add_unit_rotations(units, kv.first);
    }

    const int num = static_cast<int>(reads.size());
    if (num < 2) return release(n_run(gap_len));  // no two flanks to extend
    const std::string f1 = reads.front().seq;
    const std::string f2 = reads.back().seq;
    const int f1len = slen(f1), f2len = slen(f2);

    log << "check contig edge \n";
    const int len1 = Multi_tail_check(f1, units, unit_len);
    const int len2 = Multi_tail_check(units, f2, unit_len);
    log << "before edge len: " << len1 << "\tafter edge len: " << len2 << "\n";

    // Few repeat bases at both flanks of a short gap, a one-base unit, a unit
    // of two thirds of the gap or more, or no unit at all: no repeat fill.
    if ((len1 + unit_len < Min_overlap && len2 + unit_len < Min_overlap && 2 * ReadLen > gap_len) ||
        unit_len == 1 || 1.5 * unit_len >= gap_len || unit_len < 1) {
        log << "Using TE to assemble the TR gap!\n";
        std::string seq = assemble_block(reads, Method, type, tagInfo, realgaplen, threadId);
        return release(std::move(seq));
    }

    // Anchoring: a read anchored to the left flank is neither anchored to the
    // right one nor cut there.
    log << "caculate first and last read overlap\n";
    std::vector<int> startArr(static_cast<size_t>(num), 0), endArr(static_cast<size_t>(num), 0);
    int* start = startArr.data();
    int* end = endArr.data();
    for (int i = 1; i <= num - 2; ++i) {
        std::string& r = reads[static_cast<size_t>(i)].seq;
        if (r.empty()) continue;
        int before_len = -1, after_len = -1;
        const int s = overlap_before_len(f1, r, 1, before_len, 1.0);
        if (anchor_holds(s, unit_len, slen(r))) {
            start[i] = s;
            end[i] = 0;
            continue;
        }
        start[i] = 0;
        const int e = overlap_after_len(r, f2, 1, after_len, 1.0);
        end[i] = anchor_holds(e, unit_len, slen(r)) ? e : 0;
        if (after_len > 0) r = drop_tail(r, after_len);
    }

    const std::string last_unit;  // several units: no single last unit
    const int last_num1 = 0, last_num2 = 0;
    int expand_num1 = 0, expand_num2 = 0;
    log << "get the start and end\tlast_num1: " << last_num1 << "\tlast num2 " << last_num2 << "\n";
    std::string before = forward_expand(start, reads, threadId);
    log << "before seq(Containing first read): " << before << "\tsize: " << before.size() << "\n";
    log << "Last unit is: " << last_unit << "\n";
    std::string after = reward_expand(end, reads, threadId);
    log << "after seq: " << after << "\tsize: " << after.size() << "\n";

    const int nb = slen(before), na = slen(after);
    const int grow1 = nb - f1len, grow2 = na - f2len;

    if (nb + na > gap_len + f1len + f2len + 2 * unit_len) {
        const int dis = nb + na - gap_len - f1len - f2len;
        int min = std::min(dis / 3, gap_len);
        if (min > nb) min = nb / 2;
        if (min > na) min = na / 2;
        if (min < 6) min = 6;

        // The middle closure: the two extensions overlap (an overlap as long as a growth is accepted).
        if (grow1 > 6 && grow2 > 6) {
            const int match = connect_at_least(before, after, min);
            log << "match " << match << " min " << min << "\n";
            if (match > 0 && match + min <= grow1 && match + min <= grow2) {
                log << "Have overlap between before and after expand sequence, with overlap length: "
                    << match + min << "\n";
                const std::string over = head(after, match + min);
                if (Unit_check(over, units, unit_len) && CheckOver(over, tagInfo, reads)) {
                    const std::string joined = before + drop_head(after, match + min);
                    // Never short: the overlap lies within both growths, so joined has |f1| + |f2| + a growth.
                    if (slen(joined) >= f1len + f2len)
                        return release(drop_tail(drop_head(joined, f1len), f2len));
                    log << "real gapsize maybe minus!\t -" << f1len + f2len - slen(joined) << "\n";
                    // Nobody trims a contig after this fill: leave the gap as its N run
                    // rather than join the contigs with the overlap written twice.
                    return release(n_run(gap_len));
                }
            }
        }
        // The left closure: the left extension reaches the right flank (strictly inside its growth).
        if (nb > gap_len + unit_len + f1len) {
            const int match = connect_at_least(before, f2, min);
            log << "match with after edge: " << match << "\n";
            if (match > 0 && match + min < grow1) {
                const std::string over = tail(before, match + min);
                if (Unit_check(over, units, unit_len) && CheckOver(over, tagInfo, reads)) {
                    log << "Before seq have overlap with the last read\t" << match << "\t" << min << "\n";
                    return release(drop_tail(drop_head(before, f1len), match + min));
                }
            }
        }
        // The right closure: the right extension reaches the left flank; only the pure-repeat test here.
        if (na > gap_len + unit_len + f2len) {
            const int match = connect_at_least(f1, after, min);
            log << "match with before edge: " << match << "\n";
            if (match > 0 && match + min < grow2) {
                const std::string over = head(after, match + min);
                log << "Have overlap with the before edge " << match + min << "\n";
                if (Unit_check(over, units, unit_len)) {
                    log << "After seq have overlap with the first read\t" << match << "\t" << min << "\n";
                    return release(drop_tail(drop_head(after, match + min), f2len));
                }
            }
        }
        log << "Failed to make sure the overlap\n";
    }

    // No closure: the repeat part of each extension's growth.
    int expand_before = grow1 > 0 ? tail_check(before, units, unit_len, expand_num1, last_unit, f1len) : -1;
    const int expand_after = grow2 > 0 ? tail_check(units, after, unit_len, expand_num2, last_unit, f2len) : -1;
    log << "before expand length: " << expand_before << "\tafter expand length: " << expand_after << "\n";
    units.clear();

    // A repeat found starting inside the flank keeps the first unit after it.
    if (grow1 > 0 && expand_before > grow1) expand_before = grow1 - unit_len;
    before = expand_before < 0 ? std::string() : drop_tail(drop_head(before, f1len), expand_before);
    after = expand_after < 0 ? std::string() : mid(after, expand_after, grow2 - expand_after);
    if (slen(before) > gap_len && gap_len > unit_len) before = head(before, gap_len - unit_len);
    if (slen(after) > gap_len && gap_len > unit_len) after = tail(after, gap_len - unit_len);
    log << "Get final sequence with before: " << before << " after: " << after << "\n";
    log << "TR unfull filled!\t" << gap_len << "\n";

    const int nbefore = slen(before), nafter = slen(after);
    std::string seq;
    if (nbefore + nafter > gap_len) {
        if (nbefore >= gap_len || nafter >= gap_len)
            seq = n_run(gap_len);
        else
            seq = head(before, gap_len - nafter) + "N" + after;
    } else {
        seq = before + n_run(gap_len - nbefore - nafter) + after;
    }
    return release(std::move(seq));
}

}  // namespace vorn
