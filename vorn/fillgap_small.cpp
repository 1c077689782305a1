// Small gaps (estimated length at most ReadLen): the real size is measured
// from the reads that cross both contig edges, and the gap bases are taken
// from one crossing read, the better of two, or a per-position vote.
#include <algorithm>
#include <iostream>

#include "Align.h"
#include "Common.h"
#include "fillgap.h"
#include "vorn2.h"

namespace vorn {

namespace {

// Number of places of patt in text. A pattern the search cannot take (shorter
// than 3 bases or longer than the text) is not there.
int places(const std::string& patt, const std::string& text) {
    // Patterns under 3 bases or longer than the text are turned away before PattNum sees them, so
    // such a pattern counts as absent (0).
    if (patt.size() < 3 || patt.size() > text.size()) return 0;
    return static_cast<int>(PattNum(patt, text).size());
}

// First place of patt in text by method 1, -1 when the search cannot take it.
int find_bm(const std::string& patt, const std::string& text) {
    // Same guard as places, giving -1, the not-found value, instead of calling string_match.
    if (patt.size() < 3 || patt.size() > text.size()) return -1;
    return string_match(patt, text, 1);
}

// How many of the reads may be scanned for repeats: all of them, or the first
// 100 x gapsize when a gap holds 1000 or more reads per base.
size_t scan_limit(const std::vector<Read>& reads, int gapsize) {
    // Example: gapsize 2 with 2000 or more reads scans only the first 200, while 1999 reads are
    // all scanned. A gapsize of 0 or less never limits.
    if (gapsize > 0 && reads.size() >= 1000ull * static_cast<unsigned long long>(gapsize))
        return static_cast<size_t>(100ull * static_cast<unsigned long long>(gapsize));
    return reads.size();
}

}  // namespace

// ---------------------------------------------------------------- gap size

bool LongCheck(const std::string& /*over_part_before*/, const std::string& /*over_part_after*/,
               const std::string& read, int over1, int over2, int threadId) {
    std::ostream& log = logOf(threadId);
    // Read length minus the bases laid over each flank is the gap the read implies: a 100-base
    // read with over1 40 and over2 50 gives 10.
    const int gaplen = slen(read) - over1 - over2;
    log << "Now check gap size: " << gaplen << "\n";
    if (gaplen > 4) {
        // The read's gap part (bases from over1 on) is counted across the whole read. Finding it
        // twice means the read repeats itself there, so a longer estimate is allowed.
        const int copies = places(mid(read, over1, gaplen), read);
        log << "Check whether exists more than once.\n";
        if (copies >= 2) {
            log << "Gap sequence may exists more than one copy in the gap region! So accept longest\n";
            return true;
        }
    }
    // With the first base dropped, the left-edge pattern (the read's first over1 bases) is
    // searched again. A second place means the left edge could align at a shift, so another gap
    // length is possible; that length is only logged.
    const std::string withoutFirst = drop_head(read, 1);
    if (slen(withoutFirst) > over1) {
        const std::string patt = head(read, over1);
        const int p = find_bm(patt, withoutFirst);
        if (p >= 0) {
            // With read 100, over1 40, over2 50 and the pattern found at 5 in the shortened read,
            // this gives 99 - 5 - 90 = 4.
            const int gaplen2 = (slen(read) - 1) - p - over1 - over2;
            log << "Using before pattern: " << patt << "\n";
            log << "When gap length is " << gaplen << ", maybe other reads support gap length: " << gaplen2 << "\n";
            return true;
        }
    }
    // The mirror test for the right edge: the read's last over2 bases are searched in the read
    // without its last base, and a place p gives the shifted length p - over1.
    const std::string withoutLast = drop_tail(read, 1);
    if (slen(withoutLast) > over2) {
        const std::string patt = tail(read, over2);
        const int p = find_bm(patt, withoutLast);
        if (p >= 0) {
            const int gaplen2 = p - over1;
            log << "Using after pattern: " << patt << "\n";
            log << "When gap length is " << gaplen << ", maybe other reads support gap length: " << gaplen2 << "\n";
            return true;
        }
    }
    // No repeated gap part and neither edge pattern found at a shift: the longer estimate is not
    // accepted.
    return false;
}

int GetGapLen(std::vector<Read>& reads, std::map<int, int>& read, bool& Accept_Long, int threadId) {
    std::ostream& log = logOf(threadId);
    const int num = static_cast<int>(reads.size());
    // The right flank is the last entry and sits at the gap's estimated length, so its position is
    // the size before measurement.
    const int gapLen = num > 0 ? reads.back().pos : 0;
    log << "Try to get the accurate gap size using read number: " << num << "\t" << gapLen << "\n";
    // The first and last entries are the two flanks, so fewer than three leaves no read that could
    // cross the gap.
    if (num < 3) {
        log << "Too few long read for the small gap, try to use middle method\n";
        return UNDECIDED_GAP;
    }
    const std::string before_seq = reads.front().seq;
    const std::string after_seq = reads.back().seq;
    const int beforeLen = slen(before_seq);
    std::vector<int> Len;
    std::map<int, int> read_len;
    int CheckLen = UNDECIDED_GAP;
    // Only the inner reads are tried. Each must overlap the left flank and then the right flank by
    // more than Min_overlap to count.
    for (int i = 1; i <= num - 2; ++i) {
        std::string& seq = reads[static_cast<size_t>(i)].seq;
        int before_len = -1, after_len = -1;
        const int over1 = overlap_before_len(before_seq, seq, 5, before_len, 0.98);
        // The read is trimmed in place inside reads, so later steps (votes, cross checks,
        // OneReadCross) see the trimmed sequence.
        if (before_len >= 0) seq = drop_head(seq, before_len);  // now begins with the left flank
        if (over1 <= Min_overlap) continue;
        const int over2 = overlap_after_len(seq, after_seq, 5, after_len, 0.98);
        if (over2 <= Min_overlap) continue;
        if (after_len >= 0) seq = drop_tail(seq, after_len);  // now ends with the right flank
        // Negative when the two flanks overlap inside the read.
        const int est_len = slen(seq) - over1 - over2;
        // The read's start, counted from the left flank's first base: a 200-base flank with over1
        // 30 gives 170. value_base and the read-cross solvers find the read's gap part from this
        // offset.
        read[i] = beforeLen - over1;
        // Once one read sets this true, the check is not run for the rest.
        if (!Accept_Long) Accept_Long = LongCheck(tail(before_seq, over1), head(after_seq, over2), seq, over1, over2, threadId);
        // CheckLen keeps the largest estimate seen, which is the size taken when a longer gap is
        // accepted.
        CheckLen = std::max(CheckLen, est_len);

        log << before_seq << "\n";
        if (over1 < beforeLen)
            log << std::string(static_cast<size_t>(beforeLen - over1), ' ') << seq;
        else
            log << drop_head(seq, over1 - beforeLen);
        log << "\t" << over1 << "\t" << over2 << "\n";
        // Indent for the right flank in the logged drawing; a sum below 1 falls back to the left
        // flank's length.
        const int blanks = beforeLen + est_len < 1 ? beforeLen : beforeLen + est_len;
        log << std::string(static_cast<size_t>(std::max(blanks, 0)), ' ') << after_seq << "\n";
        log << "gap possible len: " << est_len << "\n";

        Len.push_back(est_len);
        read_len[i] = est_len;
    }
    log << "possible gap size number is: " << Len.size() << "\n";

    // Keep only the reads whose estimate is the decided size.
    auto keep_only = [&](int size) {
        // Entries of read whose estimate differs from size are erased, so only the reads that
        // agree with the decided size remain for assembly.
        for (auto it = read.begin(); it != read.end();) {
            auto rl = read_len.find(it->first);
            if (rl == read_len.end() || rl->second != size)
                it = read.erase(it);
            else
                ++it;
        }
    };

    // With no estimate at all, neither test holds and the size stays undecided. One estimate, or
    // two equal ones, is returned as is, with read left whole.
    if (Len.size() <= 2) {
        if (Len.size() == 1 || (Len.size() == 2 && Len[0] == Len[1])) return Len[0];
        // Two differing estimates are settled only when LongCheck accepted a longer gap, and then
        // the longer one is kept.
        if (Len.size() == 2 && Accept_Long) {
            keep_only(CheckLen);
            return CheckLen;
        }
        log << "Too few long read cross over the short gap, try middle assemble\t" << Len.size() << "\n";
        read.clear();
        return UNDECIDED_GAP;
    }

    std::map<int, int> freq;
    for (int e : Len) ++freq[e];
    // Recomputed as the largest estimate over all reads.
    CheckLen = *std::max_element(Len.begin(), Len.end());
    int max_time = 0, max_len = 0, max2_time = 0, max2_len = 0;
    // The map yields sizes in ascending order, and ">=" lets a later size take the top place. On
    // equal support the larger size therefore ranks first: counts {3:2, 5:2} end with 5 on top and
    // 3 second.
    for (const auto& kv : freq) {
        log << kv.first << "\t" << kv.second << "\n";
        if (kv.second >= max_time) {  // on equal support the larger size ranks first
            max2_time = max_time;
            max2_len = max_len;
            max_time = kv.second;
            max_len = kv.first;
        } else if (kv.second > max2_time) {
            max2_time = kv.second;
            max2_len = kv.first;
        } else if (kv.second == max2_time && kv.first > max2_len) {
            max2_len = kv.first;
        }
    }
    int result = UNDECIDED_GAP;
    // The top size is clear when the runner-up has at most half its support and at most 2 reads,
    // the top has at least 2, and an accepted longer size does not argue against it. Without
    // Accept_Long, {10:5, 12:1} gives 10.
    const bool clear = max2_time <= max_time / 2.0 && max2_time <= 2 && max_time >= 2 &&
                       !(Accept_Long && max_len != CheckLen && 7 * max2_time > max_time);
    if (clear) {
        result = max_len;
    } else if ((CheckLen != -1 && Accept_Long) || max_len - max2_len == 1 ||
               (gapLen <= 10 && max_len < 0 && CheckLen < 0)) {
        // Exception: when only two sizes were seen, the longest has a single read and the top has
        // more than 5, the well-supported top size is kept.
        if (freq[CheckLen] == 1 && freq.size() == 2 && max_time > 5) {
            log << "Two possible gapsize, accept the longer one, but more support short one, accept shorter.\n";
            result = max_len;
        } else {
            log << "Accept the longer gap size, support read number is: " << freq[CheckLen] << "\n";
            result = CheckLen;
        }
        // Sizes one apart always resolve to the top size: {7:4, 6:3} gives 7.
        if (max_len - max2_len == 1) result = max_len;
    } else {
        log << "Gap length cannot decided!\n" << max2_time << "\t" << max_time << "\t" << Len.size() << "\n";
        return UNDECIDED_GAP;
    }
    // Both decided paths prune read to the reads that agree with the result.
    keep_only(result);
    return result;
}

// ---------------------------------------------------------------- votes

char value_base(char seq_base, int posit, std::map<int, int>& read, std::vector<Read>& reads, int threadId) {
    // Only N positions are voted on; flank bases and any other letter are kept as they are.
    if (seq_base != 'N') return seq_base;
    int counts[4] = {0, 0, 0, 0};
    int read_num = 0;
    for (const auto& kv : read) {
        const std::string& s = reads[static_cast<size_t>(kv.first)].seq;
        // The read's stored start offset maps the frame position to a base in the read, and
        // positions outside the read are skipped.
        const int off = posit - kv.second;
        if (off < 0 || off >= slen(s)) continue;
        ++read_num;
        const int b = code_of(s[static_cast<size_t>(off)]);
        // Only codes below 4 are counted, so an N in a read adds to read_num but to no count.
        if (b < 4) ++counts[b];
    }
    int best = 0;
    // Only a strictly greater count wins, so a tie keeps the lowest code.
    for (int b = 1; b < 4; ++b)
        if (counts[b] > counts[best]) best = b;
    // A position that no read covers stays N, and the vote line is written either way.
    const char voted = read_num > 0 ? base[best] : 'N';
    write_short_vote_line(snpOf(threadId), posit, counts, voted, read_num);
    return voted;
}

std::string AssembleSmallBlock(std::vector<Read>& reads, int gapsize, std::map<int, int>& read, int threadId) {
    // The all-N result is returned when the count of supporting reads is out of range.
    const std::string result = n_run(gapsize);
    // Fewer than 2 supporting reads fails, as do more than 1000 per gap base. With a gapsize of 0
    // or less, any count above 1 fails.
    if (read.size() <= 1 || read.size() > 1000ull * static_cast<unsigned long long>(std::max(gapsize, 0))) {
        logOf(threadId) << "Support reads number should not be less than 2 or more than 1000 times of gap size!"
                        << "\n";
        return result;
    }
    if (read.size() == 2) return TwoReadCross(reads, gapsize, read, threadId);
    // The vote frame is left flank, gapsize Ns, then right flank, matching the offsets GetGapLen
    // stored, so only the gap's Ns take votes. The gap part is then cut back out at the left
    // flank's length.
    std::string seq = reads.front().seq + n_run(gapsize) + reads.back().seq;
    for (int p = 0; p < slen(seq); ++p)
        seq[static_cast<size_t>(p)] = value_base(seq[static_cast<size_t>(p)], p, read, reads, threadId);
    return mid(seq, slen(reads.front().seq), gapsize);
}

std::string TwoReadCross(std::vector<Read>& reads, int gapsize, std::map<int, int>& read, int threadId) {
    std::ostream& log = logOf(threadId);
    // flankLen minus a read's stored offset is that read's over1, where its gap part starts.
    const int flankLen = slen(reads.front().seq);
    std::string parts[2];
    int k = 0;
    // The first two entries in read order, the lowest read indices, give the two parts.
    for (auto it = read.begin(); it != read.end() && k < 2; ++it, ++k)
        parts[k] = mid(reads[static_cast<size_t>(it->first)].seq, flankLen - it->second, gapsize);
    log << "Two reads cross the gap and support same gapsize\n";
    log << "choise one(used): " << parts[0] << "\n";
    log << "choise two(unuse) " << parts[1] << "\n";
    int same = 0;
    for (int p = 0; p < gapsize; ++p) {
        // A part shorter than the gap is padded with spaces for the comparison, so missing bases
        // count as mismatches.
        const char a = p < slen(parts[0]) ? parts[0][static_cast<size_t>(p)] : ' ';
        const char b = p < slen(parts[1]) ? parts[1][static_cast<size_t>(p)] : ' ';
        if (a == b)
            ++same;
        else
            log << "unsame base: " << p << " " << a << " " << b << "\n";
    }
    log << "the two reads same ratio: " << (gapsize > 0 ? static_cast<double>(same) / gapsize : 0.0) << "\n";
    // The comparison is only logged; the first part is returned whatever the agreement.
    return parts[0];
}

std::string OneReadCross(std::vector<Read>& reads, int& gapsize, std::map<int, int>& read, int threadId) {
    std::ostream& log = logOf(threadId);
    // Only the first entry of read is used.
    const int k = read.begin()->first, readpos = read.begin()->second;
    const std::string& s = reads[static_cast<size_t>(k)].seq;
    const int oldSize = gapsize;
    // over1 bases of the read lie over the left flank and over2 over the right; a 200-base flank
    // and an offset of 170 give over1 30.
    int over1 = slen(reads.front().seq) - readpos;
    int over2 = slen(s) - over1 - gapsize;
    // A read whose gap part would start before the read or run past its end ends the process with
    // status 255.
    if (over1 < 0 || gapsize < 0 || over1 + gapsize > slen(s)) {
        std::cerr << "gapsize: " << gapsize << "\tposition: " << readpos << "\tover1: " << over1 << "\tread: " << s
                  << "\n";
        die(255, threadId);
    }
    const std::string gap_seq = mid(s, over1, gapsize);
    const std::string tmp_seq = reads.front().seq + gap_seq + reads.back().seq;
    // The number of times the gap part occurs in the joined flanks-plus-gap frame. It is the
    // baseline a read may reach without counting as a repeat, and is -1 for gaps of 3 bases or
    // less, where it is not used.
    const int MinNum = gapsize > 3 ? places(gap_seq, tmp_seq) : -1;
    log << "Min num: " << MinNum << "\n";
    // Too little overlap on either side: gapsize becomes undecided so the caller moves on, and an
    // N run of the old size is returned.
    if (over1 < min_align || over2 < min_align) {
        gapsize = UNDECIDED_GAP;
        return n_run(oldSize);
    }
    // Lengthen the edge patterns until each is unique in the read.
    std::string patt1 = head(s, over1);
    while (over1 <= slen(s) && places(patt1, s) >= 2) patt1 = head(s, ++over1);
    std::string patt2 = tail(s, over2);
    while (over2 <= slen(s) && places(patt2, s) >= 2) patt2 = tail(s, ++over2);
    log << "Checking patt: " << patt1 << "\t" << patt2 << "\tread num: " << reads.size() << "\n";
    bool pass = true;
    int seq_support_num = 0;
    const size_t limit = scan_limit(reads, gapsize);
    // Every scanned read except the crossing one is tested, the flanks included, and the first
    // failure stops the scan.
    for (size_t r = 0; r < limit && pass; ++r) {
        if (static_cast<int>(r) == k) continue;
        const std::string& rs = reads[r].seq;
        if (slen(rs) > gapsize && gapsize > 3) {
            const int c = places(gap_seq, rs);
            // A read holding more copies of the gap part than the frame does marks a repeat.
            if (c > MinNum) {
                log << "Gap sequence may exists more than one copy in the gap region!\n";
                pass = false;
                break;
            }
            // A read holding the gap part exactly once supports it.
            if (c == 1) ++seq_support_num;
        }
        // An edge pattern appearing twice in another read means that edge could align elsewhere.
        if (slen(rs) > over1 && places(patt1, rs) >= 2) pass = false;
        else if (slen(rs) > over2 && places(patt2, rs) >= 2) pass = false;
    }
    // The read is accepted only with at least two supporting reads, or for gaps under 4 bases,
    // where the gap part is not counted.
    if (pass && (seq_support_num >= 2 || gapsize < 4)) {
        log << "The overlap is not part of repeat, supported by more than 2 reads, and not exitst more than once in "
               "one read. so the one read is acceptable.\n";
        return gap_seq;
    }
    // On failure gapsize is left undecided, so SmallGapAssemble falls back to the middle assembly.
    gapsize = UNDECIDED_GAP;
    return n_run(oldSize);
}

bool CrossCheck(std::vector<Read>& reads, int& gapsize, int readid, int readpos, TagInfo*& /*tagInfo*/) {
    const std::string& s = reads[static_cast<size_t>(readid)].seq;
    // Same edge geometry as OneReadCross, built from the read's offset from the left flank.
    const int over1 = slen(reads.front().seq) - readpos;
    const int over2 = slen(s) - over1 - gapsize;
    const std::string patt1 = head(s, over1), patt2 = tail(s, over2);
    const size_t limit = gapsize != 0 ? scan_limit(reads, gapsize) : reads.size();
    // Unlike OneReadCross, the read itself is scanned too, so its own edge patterns must be unique
    // within it. tagInfo is not read.
    for (size_t r = 0; r < limit; ++r) {
        const std::string& rs = reads[r].seq;
        if (slen(rs) > over1 && places(patt1, rs) >= 2) return false;
        if (slen(rs) > over2 && places(patt2, rs) >= 2) return false;
    }
    return true;
}

bool MultiCrossCheck(std::vector<Read>& reads, int& gapsize, std::map<int, int>& read, TagInfo*& tagInfo,
                     int threadId) {
    // Passes as soon as one supporting read passes its cross check, tried in read-index order; an
    // empty map fails.
    for (const auto& kv : read) {
        if (CrossCheck(reads, gapsize, kv.first, kv.second, tagInfo)) {
            logOf(threadId) << "pass: " << reads[static_cast<size_t>(kv.first)].seq << "\n";
            return true;
        }
    }
    return false;
}

bool MinusCheck(int gapsize, std::vector<Read>& reads) {
    // The flank overlap is -gapsize, and an overlap under min_align is lengthened by min_align:
    // gapsize -3 with min_align 10 gives 13 bases.
    int pattlen = -gapsize;
    if (pattlen < min_align) pattlen += min_align;
    // Never a pattern longer than either flank.
    pattlen = std::min({pattlen, slen(reads.front().seq), slen(reads.back().seq)});
    const std::string patt1 = tail(reads.front().seq, pattlen);
    const std::string patt2 = head(reads.back().seq, pattlen);
    // If the left flank's end and the right flank's start are the same bases, the overlap is
    // confirmed outright.
    if (patt1 == patt2) return true;
    bool twice1 = false, twice2 = false;
    for (const Read& r : reads) {
        if (slen(r.seq) < pattlen) continue;
        if (places(patt1, r.seq) >= 2) twice1 = true;
        if (places(patt2, r.seq) >= 2) twice2 = true;
        // Rejected only when each pattern shows up twice in some read, not necessarily the same
        // read.
        if (twice1 && twice2) return false;
    }
    return true;
}

// ---------------------------------------------------------------- the strategy

std::string SmallGapAssemble(Gap& gap, std::string& contig1, std::string& contig2, int& realgaplen, int threadId) {
    std::ostream& log = logOf(threadId);
    const Len_t gapLength = static_cast<Len_t>(gap.gap_length);
    // An N run of the estimated length is the answer on every path that gives up.
    std::string seq = n_run(gap.gap_length);
    // More than 1000 reads per base, or either contig shorter than ContigLen, leaves the gap as
    // Ns.
    if (gap.greadSum > static_cast<Len_t>(1000u * gapLength) || slen(contig1) < ContigLen ||
        slen(contig2) < ContigLen) {
        log << "Too many reads for the gap.\t" << gap.greadSum << "\t" << gap.gap_length << "\n";
        log << "Or the edge is too short: " << contig1.size() << "\t" << contig2.size() << "\n";
        return seq;
    }
    // Flanks of up to 200 bases become the first and last entries of reads, at positions minus the
    // flank length and gap_length. GetGapLen, the votes and the cross checks all depend on that
    // order.
    const int setlen = 200;
    std::vector<Read> reads;
    std::string tmp_read1 = tail(contig1, setlen);
    ToUp(tmp_read1);
    reads.emplace_back(tmp_read1, -slen(tmp_read1));
    const int held = gap_read_count(gap);
    for (int j = 0; j < held; ++j) {
        const std::string& r = gap.reads[static_cast<size_t>(j)];
        if (slen(r) >= Min_overlap && ScreenReads(r)) reads.emplace_back(r, gap.position[static_cast<size_t>(j)]);
    }
    std::string tmp_read2 = head(contig2, setlen);
    ToUp(tmp_read2);
    reads.emplace_back(tmp_read2, gap.gap_length);
    log << "Filling small gap using Small gap assemble\t" << gap.greadSum << "\t" << reads.size() << "\t"
        << gap.gap_length << "\n";

    bool partOf = false;
    // A flank under 50 bases found inside the other flank, when that one is over 100 bases, marks
    // the short contig as part of the long one.
    if (slen(tmp_read1) < 50 && slen(tmp_read2) > 100) partOf = places(tmp_read1, tmp_read2) > 0;
    if (slen(tmp_read2) < 50 && slen(tmp_read1) > 100) partOf = partOf || places(tmp_read2, tmp_read1) > 0;
    if (partOf) {
        log << "short contig is part of long contig, do not treat the gap!\n";
        return seq;
    }
    // Only the local copies are trimmed to the shorter length; the entries already in reads keep
    // their full flanks.
    if (tmp_read1.size() > tmp_read2.size())
        tmp_read1 = tail(tmp_read1, slen(tmp_read2));
    else
        tmp_read2 = head(tmp_read2, slen(tmp_read1));

    // For a one-base gap, the code first checks whether the contig edges overlap directly.
    if (gap.gap_length == 1) {
        int over1 = 0, over2 = 0, containing = 0;
        log << "One N gap check, " << tmp_read1.size() << "\t" << tmp_read2.size() << "\n";
        bool have_over = overlap_ctg_edge(tmp_read1, tmp_read2, over1, over2, containing);
        // Containment with a flank under 200 bases means the shorter contig lies inside the other.
        // That contig is cleared, realgaplen becomes minus its length, and nothing is filled.
        if (containing == 1 && slen(tmp_read1) < setlen) {
            if (contig1.size() < contig2.size()) {
                log << "Before edge is included in after edge!\n";
                realgaplen = -slen(contig1);
                contig1.clear();
            } else {
                log << "After edge is included in before edge!\n";
                realgaplen = -slen(contig2);
                contig2.clear();
            }
            reads.clear();
            return "";
        }
        if (containing == 1) {
            // When the flanks are longer, a containing pair is reset by set_tmp_read and tested
            // once more.
            set_tmp_read(tmp_read1, tmp_read2, contig1, contig2, over2);
            containing = 0;
            have_over = overlap_ctg_edge(tmp_read1, tmp_read2, over1, over2, containing);
        }
        if (have_over) {
            log << "MinusOneNGap with check read number: " << 0 << "\n";
            // Overlapping edges: contig1 loses its over1 overlapping bases, and the gap closes
            // with realgaplen set to -over1.
            contig1 = drop_tail(contig1, over1);
            realgaplen = -over1;
            reads.clear();
            return "";
        }
    }

    std::map<int, int> read;
    bool AcceptLong = false;
    int gapsize = GetGapLen(reads, read, AcceptLong, threadId);
    log << "Get the gap size " << gapsize << "\tsupport read number: " << read.size() << "\n";
    // A negative decided size means the flanks overlap by -gapsize bases.
    if (gapsize < 0 && gapsize != UNDECIDED_GAP) {
        log << "The gap size is minus " << gapsize << "\n";
        const int over = -gapsize;
        // An overlap at least as long as either contig cannot be cut, so the gap is left as Ns.
        if (over >= slen(contig1) || over >= slen(contig2)) {
            log << "contig repeat!\n";
            return seq;
        }
        // contig1 is cut by the overlap only when there are at least 3 supporting reads, both
        // contigs are at least 100 bases, and either MinusCheck passes or there are 10 supporting
        // reads.
        if (read.size() >= 3 && slen(contig1) >= 100 && slen(contig2) >= 100 &&
            (MinusCheck(gapsize, reads) || read.size() >= 10)) {
            log << "Cut the before contig edge!\n";
            contig1 = head(contig1, slen(contig1) - over);
            realgaplen = gapsize;
            return "";
        }
        if (slen(contig1) < 100 || slen(contig2) < 100) {
            log << "One edge contig is too short and the same as part of the other!\n";
            return seq;
        }
        // Otherwise the overlap is dropped and the size is treated as undecided.
        gapsize = UNDECIDED_GAP;
    }
    // A zero size from a single read is not trusted unless LongCheck accepted it.
    if (gapsize == 0 && read.size() == 1 && !AcceptLong) gapsize = UNDECIDED_GAP;
    // A size decided without LongCheck's acceptance must also pass the cross check, or it becomes
    // undecided.
    if (gapsize >= 0 && !AcceptLong) {
        TagInfo* noTags = nullptr;
        if (!MultiCrossCheck(reads, gapsize, read, noTags, threadId)) {
            log << "Fail to Pass Cross check, use middle gap assemble\n";
            gapsize = UNDECIDED_GAP;
        }
    }
    // A zero size means the contigs abut: nothing is filled and realgaplen is left untouched.
    if (gapsize == 0) return "";
    if (read.size() == 1 && gapsize != UNDECIDED_GAP) {
        seq = OneReadCross(reads, gapsize, read, threadId);
        // OneReadCross sets gapsize to undecided when it rejects the read, and the middle assembly
        // is then tried.
        if (gapsize != UNDECIDED_GAP) return seq;
    }
    if (gapsize == UNDECIDED_GAP)
        seq = MiddleGapAssemble(gap, contig1, contig2, realgaplen, threadId);
    else if (gapsize > 0)
        seq = AssembleSmallBlock(reads, gapsize, read, threadId);
    // A one-base gap filled with two bases, one of them N, collapses to a single N.
    if (gap.gap_length == 1 && seq.size() == 2 && (seq[0] == 'N' || seq[1] == 'N')) seq = "N";
    return seq;
}

// ---------------------------------------------------------------- unused checks

bool ShortCheck(std::vector<Read>& /*reads*/, int gapsize, std::map<int, int>& /*read*/) { return gapsize < 0; }

bool MultiCrossCheck(std::vector<Read>& reads, int& gapsize, std::map<int, int>& read, int threadId) {
    // Keeps the largest left and right overlaps over all supporting reads.
    int maxover1 = 0, maxover2 = 0;
    std::string patt1, patt11, patt2, patt20;
    for (const auto& kv : read) {
        const std::string& s = reads[static_cast<size_t>(kv.first)].seq;
        const int over1 = slen(reads.front().seq) - kv.second;
        const int over2 = slen(s) - over1 - gapsize;
        if (over1 > maxover1) {
            maxover1 = over1;
            patt1 = head(s, over1);
            // patt11 is the left pattern shifted one base right, and patt20 is the right pattern
            // shifted one base left. FreqCheckPass decides from these four patterns.
            patt11 = mid(s, 1, over1);
        }
        if (over2 > maxover2) {
            maxover2 = over2;
            patt2 = tail(s, over2);
            patt20 = mid(s, slen(s) - over2 - 1, over2);
        }
    }
    logOf(threadId) << "frequence check: " << patt1 << "\t" << patt11 << "\t" << maxover1 << "\t" << patt2 << "\t"
                    << patt20 << "\t" << maxover2 << "\n";
    return FreqCheckPass(reads, patt1, patt11, patt2, patt20, threadId);
}

bool ZeroGapCheck(std::vector<Read>& reads, std::map<int, int>& /*read*/) {
    // Returns false on every path; the 50-base edges taken below decide nothing.
    if (reads.size() < 2 || slen(reads.front().seq) < 50 || slen(reads.back().seq) < 50) return false;
    const std::string left = tail(reads.front().seq, 50), right = head(reads.back().seq, 50);
    (void)left;
    (void)right;
    return false;
}

bool MinusCheck(std::vector<Read>& reads, const std::string& contig1, const std::string& contig2, int over1,
                int over2, int& check_num) {
    // Contigs too short to hold an 8-base pattern beside the overlap pass.
    if (over1 + 8 > slen(contig1) || over2 + 8 > slen(contig2)) return true;
    // patt1 is the 8 bases of contig1 just before its last over1 bases, and patt2 the 8 bases of
    // contig2 right after its first over2.
    const std::string patt1 = mid(contig1, slen(contig1) - over1 - 8, 8);
    const std::string patt2 = mid(contig2, over2, 8);
    for (const Read& r : reads) {
        // Reads at least 16 bases longer than each overlap are counted in check_num, and one
        // holding both patterns passes.
        if (slen(r.seq) < over1 + 16 || slen(r.seq) < over2 + 16) continue;
        ++check_num;
        if (find_bm(patt1, r.seq) >= 0 && find_bm(patt2, r.seq) >= 0) return true;
    }
    // check_num is added to, not reset, so a caller's nonzero start value makes this false when no
    // read qualified.
    return check_num == 0;
}

}  // namespace vorn
