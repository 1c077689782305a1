// Middle-gap strategy: the whole gap as one block with both flanks, filled by
// the block assembly or, when its reads form a tandem repeat, by a repeat fill.
#include "fillgap.h"

#include "Common.h"
#include "block.h"
#include "tr.h"
#include "vorn2.h"

namespace vorn {

std::string MiddleGapAssemble(Gap& gap, std::string& contig1, std::string& contig2, int& realgaplen, int threadId) {
    std::ostream& log = logOf(threadId);
    log << "Treat the gap as middle size gap!\n";
    const Len_t gapLen = static_cast<Len_t>(gap.gap_length);
    // The gap is left as its N run when it has more than 120 reads per gap base, more than 2000
    // reads, or a flanking contig shorter than ContigLen.
    if (gap.greadSum > 120u * gapLen || gap.greadSum > 2000 || slen(contig1) < ContigLen ||
        slen(contig2) < ContigLen) {
        log << "Too Many reads for gap" << gap.id << "\t" << gap.greadSum << "\t" << gap.gap_length << "\n";
        return n_run(gap.gap_length);
    }

    BlockReads reads;
    std::vector<std::string> tmp_read;
    // The left flank is the last 2*ReadLen bases of contig1, upper-cased and placed at minus its
    // length, so it ends where the gap begins.
    std::string tmp_read1 = tail(contig1, 2LL * ReadLen);
    ToUp(tmp_read1);
    reads.emplace_back(tmp_read1, -slen(tmp_read1));
    const int n = gap_read_count(gap);
    for (int i = 0; i < n; ++i) {
        const std::string& r = gap.reads[static_cast<size_t>(i)];
        // tmp_read takes the same kept reads as the block, without the flanks, for the repeat
        // check.
        if (ScreenReads(r) && slen(r) > Min_overlap) {
            reads.emplace_back(r, gap.position[static_cast<size_t>(i)]);
            tmp_read.push_back(r);
        }
    }
    std::string tmp_read2 = head(contig2, 2LL * ReadLen);
    ToUp(tmp_read2);
    // The right flank is the first 2*ReadLen bases of contig2, placed at the gap length.
    reads.emplace_back(tmp_read2, gap.gap_length);

    log << "gap read num: " << gap.greadSum << "\tusing read num: " << reads.size() << "\n";
    log << "Before contig edge: " << tmp_read1 << "\t" << tmp_read1.size() << "\t" << contig1.size() << "\n";
    log << "After  contig edge: " << tmp_read2 << "\t" << tmp_read2.size() << "\t" << contig2.size() << "\n";

    RepeatCheck check;
    TagInfo*& tagInfo = check.tagInfo;
    TRUnitMap& TRSeq = check.TRSeq;
    // The fillers may set type to -1, which is logged as ERGAP.
    int type = 3;
    const int unit_len = check_repeat(check, tmp_read, threadId);

    std::string seq;
    // When no repeat unit is found, the block is assembled as an ordinary one.
    if (unit_len == 0 || TRSeq.empty()) {
        log << "Starting to fill gaps of TE type\n";
        seq = assemble_block(reads, Method, type, tagInfo, realgaplen, threadId);
    } else {
        log << "Starting to fill gap of TR type\t" << TRSeq.size() << "\n";
        // With several repeat units the result is returned at once, so the negative-size handling
        // below never applies to it.
        if (check.isMultiTR == 1) {
            tmp_read.clear();
            log << "gap" << gap.id << "\t" << gap.gap_length << "\tTRGAP!\n";
            // The several-unit fill releases the tag table itself: the handle
            // is null afterwards and the check has nothing left to release.
            seq = solve_MTR_block(reads, tagInfo, TRSeq, gap.gap_length, type, realgaplen, threadId);
            if (type == -1) log << "gap" << gap.id << "\t" << gap.gap_length << "\tERGAP\n";
            return seq;
        }
        // The first entry of TRSeq gives the unit and its count.
        std::string repeat_unit = TRSeq.begin()->first;
        int repeat_time = TRSeq.begin()->second;
        log << "find the type " << unit_len << "\trepeat time: " << repeat_time << "\trepeat unit: " << repeat_unit
            << "\n";
        const int repeat_len = repeat_time * unit_len;
        // Short repeats go to the block assembly: a unit of 2 repeated 14 times spans 28 bases,
        // which is at most 30. So do single-base runs shorter than a read, and at most three
        // copies of a unit longer than half a read when they exceed the gap.
        if (repeat_len <= 30 || (unit_len == 1 && repeat_time < ReadLen) ||
            (2 * unit_len > ReadLen && repeat_len > gap.gap_length && repeat_time <= 3)) {
            seq = assemble_block(reads, Method, type, tagInfo, realgaplen, threadId);
        } else {
            seq = solve_TR_block(reads, tagInfo, repeat_unit, repeat_time, gap.gap_length, check.freq, type,
                                 realgaplen, threadId);
            log << "gap" << gap.id << "\t" << gap.gap_length << "\tTRGAP\n";
        }
    }
    if (type == -1) log << "gap" << gap.id << "\t" << gap.gap_length << "\tERGAP\n";

    // A negative size means the flanks overlap, so the fill is emptied and contig1 loses that many
    // end bases to join the contigs directly; realgaplen -20 on a 500-base contig1 keeps 480
    // bases. An overlap longer than contig1 leaves the gap's N run.
    if (realgaplen < 0) {
        seq.clear();
        if (-realgaplen <= slen(contig1)) {
            contig1 = head(contig1, slen(contig1) + realgaplen);
            log << "Cut contig edge for the minus gap!\n";
        } else {
            seq = n_run(gap.gap_length);
        }
    }

    return seq;
}

}  // namespace vorn
