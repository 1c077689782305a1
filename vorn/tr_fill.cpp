// Fills of gaps and blocks that lie inside a tandem repeat of one unit. Each
// flank is extended through the repeat by consensus with the reads anchored to
// it; the gap is closed where the extensions (or an extension and the opposite
// flank) meet in sequence that is not pure repeat, and otherwise the non-repeat
// parts of the extensions are written around a run of N: the repeat itself is
// never written into a whole gap. One-flank blocks write the remaining copies
// of the unit after (before) their non-repeat part instead.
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

// The stretch the block's reads cover in gap coordinates: for a whole gap the
// gap plus both flanks. No repeat string written for a block is longer.
long long block_span(const BlockReads& reads) {
    if (reads.empty()) return 0;
    long long lo = reads.front().pos, hi = lo;
    for (const Read& r : reads) {
        lo = std::min<long long>(lo, r.pos);
        hi = std::max<long long>(hi, static_cast<long long>(r.pos) + slen(r.seq));
    }
    return hi - lo;
}

// `copies` copies of unit, never longer than `cap` bases in all.
std::string repeat_string(const std::string& unit, int copies, long long cap) {
    if (unit.empty() || copies <= 0) return std::string();
    const long long fit = cap / slen(unit);
    const long long n = std::min<long long>(copies, fit);
    std::string s;
    s.reserve(static_cast<size_t>(std::max<long long>(n, 0) * slen(unit)));
    for (long long i = 0; i < n; ++i) s += unit;
    return s;
}

// A flank read anchors a gap read when the overlap is longer than the flank's
// own repeat copies, reaches Min_overlap and holds at least one unit.
bool anchor_holds(int over, int edgeCopies, int unit_len, int readLen, bool wholeReadAllowed) {
    const bool fits = wholeReadAllowed ? over <= readLen : over < readLen;
    return over > edgeCopies * unit_len && fits && over >= Min_overlap && over >= unit_len;
}

}  // namespace

std::string solve_TR_block(BlockReads& reads, TagInfo*& tagInfo, std::string& repeat_unit, int& TRNum, int gap_len,
                           int*& /*freq*/, int& type, int& realgaplen, int threadId) {
    const int num = static_cast<int>(reads.size());
    const int unit_len = slen(repeat_unit);
    // Without a unit nothing can be told apart as repeat: the block assembly takes the gap.
    if (unit_len == 0) return assemble_block(reads, Method, type, tagInfo, realgaplen, threadId);
    if (num < 2) return n_run(gap_len);  // no two flanks to extend

    std::ostream& log = logOf(threadId);
    UnitSet units;
    add_unit_rotations(units, repeat_unit);
    const std::string n_part = n_run(unit_len);
    log << "caculate the units set\n";
    log << "check contig edge \n";

    const std::string f1 = reads.front().seq;
    const std::string f2 = reads.back().seq;
    const int f1len = slen(f1), f2len = slen(f2);

    std::string last_unit;
    int last_num1 = 0, last_num2 = 0;
    const int len1 = tail_check(f1, units, unit_len, last_num1, last_unit);
    if (last_unit.empty()) last_unit = repeat_unit;
    const int len2 = tail_check(units, f2, unit_len, last_num2, last_unit);
    log << "last unit: " << last_unit << "\ttotal number: " << TRNum << "\tbefore edge num: " << last_num1
        << "\t after edge num: " << last_num2 << "\n";
    log << "before edge len: " << len1 << "\tafter edge len: " << len2 << "\n";
    log << "caculate first and last read overlap\t" << gap_len << "\t" << ReadLen << "\n";

    // Few copies on both flanks and a gap a read pair can span: no repeat fill.
    if (last_num1 * unit_len < Min_overlap && last_num2 * unit_len < Min_overlap && 2 * ReadLen > gap_len) {
        log << "Using TE to assemble the TR gap!\tlast num1: " << last_num1 << "\tlast num2: " << last_num2 << "\n";
        units.clear();
        return assemble_block(reads, Method, type, tagInfo, realgaplen, threadId);
    }

    // Anchoring: each gap read to the flank it overlaps more; a read holding a
    // whole flank is cut to begin (end) with it.
    std::vector<int> startArr(static_cast<size_t>(num), 0), endArr(static_cast<size_t>(num), 0);
    int* start = startArr.data();
    int* end = endArr.data();
    for (int i = 1; i <= num - 2; ++i) {
        std::string& r = reads[static_cast<size_t>(i)].seq;
        if (r.empty()) continue;
        const int rlen = slen(r);
        int before_len = -1, after_len = -1;
        const int s = overlap_before_len(f1, r, 1, before_len, 1.0);
        start[i] = anchor_holds(s, last_num1, unit_len, rlen, false) ? s : 0;
        const int e = overlap_after_len(r, f2, 1, after_len, 1.0);
        end[i] = anchor_holds(e, last_num2, unit_len, rlen, false) ? e : 0;
        if (start[i] > end[i]) {
            end[i] = 0;
            if (before_len > 0) r = drop_head(r, before_len);
        } else {
            start[i] = 0;
            if (after_len > 0) r = drop_tail(r, after_len);
        }
    }

    log << "get the start and end\tlast_num1: " << last_num1 << "\tlast num2 " << last_num2 << "\n";
    int expand_before = -1, expand_after = -1, expand_num1 = 0, expand_num2 = 0;
    std::string before = forward_expand(start, reads, threadId);
    log << "before seq(Containing first read): " << before << "\tsize: " << before.size() << "\n";
    std::string after = reward_expand(end, reads, threadId);
    log << "after seq: " << after << "\tsize: " << after.size() << "\n";

    const int nb = slen(before), na = slen(after);
    const int grow1 = nb - f1len, grow2 = na - f2len;

    // Closures: the extensions reach past each other by more than two units.
    if (nb + na > gap_len + f1len + f2len + 2 * unit_len) {
        const int dis = nb + na - gap_len - f1len - f2len;
        int min = dis / 2;
        if (min > nb) min = nb / 2;
        if (min > na) min = na / 2;
        if (min < 6) min = 6;

        // The middle closure: the two extensions overlap (an overlap as long as a growth is accepted).
        if (grow1 > 6 && grow2 > 6) {
            const int match = connect_at_least(before, after, min);
            if (match > 0 && match + min <= grow1 && match + min <= grow2) {
                log << "Have overlap between before and after expand sequence, with overlap length: "
                    << match + min << "\n";
                const std::string over = head(after, match + min);
                if (Unit_check(over, units, unit_len) && CheckOver(over, tagInfo, reads)) {
                    const std::string joined = before + drop_head(after, match + min);
                    // Never short: the overlap lies within both growths, so joined has |f1| + |f2| + a growth.
                    if (slen(joined) >= f1len + f2len) return drop_tail(drop_head(joined, f1len), f2len);
                    const int shortfall = f1len + f2len - slen(joined);
                    log << "real gapsize maybe minus!\t -" << shortfall << "\n";
                    // The flanks overlap by the shortfall: the caller trims the left contig.
                    realgaplen = -shortfall;
                    return std::string();
                }
            }
        }
        // The left closure: the left extension reaches the right flank (an overlap
        // as long as its growth is accepted).
        if (nb > gap_len + unit_len + f1len) {
            const int match = connect_at_least(before, f2, min);
            if (match > 0 && match + min <= grow1) {
                const std::string over = tail(before, match + min);
                if (Unit_check(over, units, unit_len) && CheckOver(over, tagInfo, reads)) {
                    log << "Before seq have overlap with the last read\t" << match << "\t" << min << "\n";
                    return drop_tail(drop_head(before, f1len), match + min);
                }
            }
        }
        // The right closure: the right extension reaches the left flank (an overlap
        // as long as its growth is accepted).
        if (na > gap_len + unit_len + f2len) {
            const int match = connect_at_least(f1, after, min);
            if (match > 0 && match + min <= grow2) {
                const std::string over = head(after, match + min);
                log << "Have overlap with the before edge " << match + min << "\n";
                if (Unit_check(over, units, unit_len) && CheckOver(over, tagInfo, reads)) {
                    log << "After seq have overlap with the first read\t" << match << "\t" << min << "\n";
                    return drop_tail(drop_head(after, match + min), f2len);
                }
            }
        } else {
            log << "Failed to make sure the overlap\n";
        }
    }

    // No closure: the repeat part of each extension's growth.
    if (grow1 > 0) {
        if (last_num1 == 0) {
            expand_before = tail_check(before, units, unit_len, expand_num1, last_unit, f1len);
            if (expand_before >= grow1) {
                // The repeat starts inside the flank: keep the first unit after it.
                expand_before = grow1 - unit_len;
                last_unit = mid(before, f1len, unit_len);
                --expand_num1;
            }
        } else {
            expand_before = grow1;  // the flank already ends in repeat copies
        }
    }
    if (grow2 > 0) {
        expand_after = tail_check(units, after, unit_len, expand_num2, last_unit, f2len);
        if (expand_after >= grow2) {
            expand_after -= unit_len;
            --expand_num2;
        }
    }
    log << "Last unit is: " << last_unit << "\t" << unit_len << "\n";
    log << "before expand length: " << expand_before << "\tafter expand length: " << expand_after << "\n";

    // The non-repeat parts, each with one unit's worth of N towards the repeat.
    if (expand_before >= 0) {
        const std::string part = drop_tail(drop_head(before, f1len), expand_before);
        if (part.empty())
            before = (unit_len > 10 && last_num1 > 0) ? last_unit : n_part;
        else
            before = part + n_part;
    } else {
        before = n_part;
    }
    ++last_num1;
    if (expand_after >= 0) {
        const std::string part = mid(after, expand_after, grow2 - expand_after);
        after = part.empty() ? last_unit : n_part + part;
    } else {
        after = n_part;
    }
    ++last_num2;
    if (slen(before) > gap_len && gap_len > unit_len && has_n(before)) {
        const std::string cut = head(before, gap_len - unit_len);
        if (has_n(cut)) {
            before = cut;
            --last_num1;
        }
    }
    if (slen(after) > gap_len && gap_len > unit_len && has_n(after)) {
        const std::string cut = tail(after, gap_len - unit_len);
        if (has_n(cut)) {
            after = cut;
            --last_num2;
        }
    }

    log << "Get final sequence with before: " << before << " after: " << after << "\n";
    TRNum = TRNum - last_num1 - last_num2;
    if (TRNum == 0 && expand_before < 0 && expand_after < 0) TRNum = 1;
    log << "total repeat time: " << TRNum << "\tbefore repeat time: " << last_num1
        << "\tafter repeat time: " << last_num2 << "\n";

    const int parts = slen(before) + slen(after);
    const int nrun = parts >= gap_len - unit_len ? unit_len : gap_len - parts;
    std::string seq = before + n_run(nrun) + after;
    log << "TR unfull filled!\t" << gap_len << "\n";
    return seq;
}

std::string before_TR_assemble(BlockReads& reads, TagInfo*& tagInfo, std::string& unit, int& TRNum, int*& /*freq*/,
                               int threadId) {
    const int num = static_cast<int>(reads.size());
    if (num == 0) return std::string();
    const int unit_len = slen(unit);
    if (unit_len == 0) {
        int type = 1, realgaplen = 0;
        return assemble_block(reads, Method, type, tagInfo, realgaplen, threadId);
    }
    const long long span = block_span(reads);

    std::ostream& log = logOf(threadId);
    UnitSet units;
    add_unit_rotations(units, unit);
    const std::string n_part = n_run(unit_len);
    log << "Start tandem repeat assembly for before block\n";
    log << "caculate the units set\n";

    const std::string flank = reads.front().seq;
    const int flen = slen(flank);
    int last_num1 = 0;
    std::string last_unit;
    tail_check(flank, units, unit_len, last_num1, last_unit);
    if (last_unit.empty()) last_unit = unit;
    log << unit << "\t" << TRNum << "\n";
    log << "caculate first read overlap\n";

    std::vector<int> startArr(static_cast<size_t>(num), 0);
    int* start = startArr.data();
    for (int i = 1; i <= num - 2; ++i) {
        std::string& r = reads[static_cast<size_t>(i)].seq;
        if (r.empty()) continue;
        int before_len = -1;
        const int s = overlap_before_len(flank, r, 1, before_len, 1.0);
        start[i] = anchor_holds(s, last_num1, unit_len, slen(r), true) ? s : 0;
        if (before_len > 0) r = drop_head(r, before_len);
    }

    std::string before = forward_expand(start, reads, threadId);
    int expand_num1 = 0;
    int expand_before = tail_check(before, units, unit_len, expand_num1, last_unit, flen);
    const int growth = slen(before) - flen;
    if (expand_before > growth) {
        // The repeat starts inside the flank: keep the first unit after it.
        expand_before = growth - unit_len;
        if (growth >= unit_len) last_unit = mid(before, flen, unit_len);
        --expand_num1;
    }
    const std::string part = expand_before < 0 ? std::string() : drop_tail(drop_head(before, flen), expand_before);
    before = part.empty() ? n_part : part + n_part;
    ++last_num1;
    log << "connect the sequence\n";

    last_num1 += expand_num1;
    TRNum -= last_num1;
    log << "Added number: " << TRNum << " last number: " << last_num1 << "\n";
    return before + repeat_string(last_unit, TRNum, span);
}

std::string after_TR_assemble(BlockReads& reads, TagInfo*& tagInfo, std::string& unit, int& TRNum, int*& /*freq*/,
                              int threadId) {
    const int num = static_cast<int>(reads.size());
    if (num == 0) return std::string();
    const int unit_len = slen(unit);
    if (unit_len == 0) {
        int type = 2, realgaplen = 0;
        return assemble_block(reads, Method, type, tagInfo, realgaplen, threadId);
    }
    const long long span = block_span(reads);

    std::ostream& log = logOf(threadId);
    UnitSet units;
    add_unit_rotations(units, unit);
    const std::string n_part = n_run(unit_len);
    log << "Start tandem repeat assembly for after block\n";
    log << "caculate the units set\n";
    log << "check tail \n";

    const std::string flank = reads.back().seq;
    const int flen = slen(flank);
    std::string last_unit = unit;
    int last_num2 = 0;
    tail_check(units, flank, unit_len, last_num2, last_unit);
    log << unit << "\t" << TRNum << "\n";
    log << "caculate  last read overlap\n";

    std::vector<int> endArr(static_cast<size_t>(num), 0);
    int* end = endArr.data();
    for (int i = 1; i <= num - 2; ++i) {
        std::string& r = reads[static_cast<size_t>(i)].seq;
        if (r.empty()) continue;
        int after_len = -1;
        const int e = overlap_after_len(r, flank, 1, after_len, 1.0);
        end[i] = anchor_holds(e, last_num2, unit_len, slen(r), true) ? e : 0;
        if (after_len > 0) r = drop_tail(r, after_len);
    }

    std::string after = reward_expand(end, reads, threadId);
    int expand_num2 = 0;
    int expand_after = tail_check(units, after, unit_len, expand_num2, last_unit, flen);
    const int growth = slen(after) - flen;
    if (expand_after > growth) {
        // The last copy ends inside the flank: one copy less.
        expand_after -= unit_len;
        --expand_num2;
    }
    const std::string part = expand_after < 0 ? std::string() : mid(after, expand_after, growth - expand_after);
    after = part.empty() ? last_unit : n_part + part;
    ++last_num2;

    last_num2 += expand_num2;
    TRNum -= last_num2;
    log << "Added number: " << TRNum << " last number: " << last_num2 << "\n";
    std::string seq = repeat_string(last_unit, TRNum, span) + after;
    log << "Final seq is: " << seq << " size: " << seq.size() << "\n";
    return seq;
}

}  // namespace vorn
