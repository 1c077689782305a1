// Middle-gap strategy: the whole gap as one block with both flanks, filled by
// the block assembly or, when its reads form a tandem repeat, by a repeat fill.
#include "fillgap.h"

#include <algorithm>
#include <memory>

#include "Common.h"
#include "block.h"
#include "tr.h"
#include "vorn2.h"

namespace vorn {

std::string MiddleGapAssemble(Gap& gap, std::string& contig1, std::string& contig2, int& realgaplen, int threadId) {
    std::ostream& log = logOf(threadId);
    log << "Treat the gap as middle size gap!\n";
    const Len_t gapLen = static_cast<Len_t>(gap.gap_length);
    if (gap.greadSum > 120u * gapLen || gap.greadSum > 2000 || slen(contig1) < ContigLen ||
        slen(contig2) < ContigLen) {
        log << "Too Many reads for gap" << gap.id << "\t" << gap.greadSum << "\t" << gap.gap_length << "\n";
        return n_run(gap.gap_length);
    }

    BlockReads reads;
    std::vector<std::string> tmp_read;
    std::string tmp_read1 = tail(contig1, 2LL * ReadLen);
    ToUp(tmp_read1);
    reads.emplace_back(tmp_read1, -slen(tmp_read1));
    // The loader keeps the count and the arrays equal; a gap built otherwise
    // never reads past them.
    const size_t held = std::min(gap.reads.size(), gap.position.size());
    for (size_t i = 0; i < gap.greadSum && i < held; ++i) {
        const std::string& r = gap.reads[i];
        if (ScreenReads(r) && slen(r) > Min_overlap) {
            reads.emplace_back(r, gap.position[i]);
            tmp_read.push_back(r);
        }
    }
    std::string tmp_read2 = head(contig2, 2LL * ReadLen);
    ToUp(tmp_read2);
    reads.emplace_back(tmp_read2, gap.gap_length);

    log << "gap read num: " << gap.greadSum << "\tusing read num: " << reads.size() << "\n";
    log << "Before contig edge: " << tmp_read1 << "\t" << tmp_read1.size() << "\t" << contig1.size() << "\n";
    log << "After  contig edge: " << tmp_read2 << "\t" << tmp_read2.size() << "\t" << contig2.size() << "\n";

    TagInfo* tagInfo = new TagInfo[TAG]();
    std::unique_ptr<int[]> freqOwner(new int[TAG]());
    int* freq = freqOwner.get();
    TRUnitMap TRSeq;
    int isMultiTR = 0, type = 3;
    const int unit_len = find_type(tmp_read, tagInfo, TRSeq, freq, isMultiTR, threadId);

    std::string seq;
    if (unit_len == 0 || TRSeq.empty()) {
        log << "Starting to fill gaps of TE type\n";
        seq = assemble_block(reads, Method, type, tagInfo, realgaplen, threadId);
    } else {
        log << "Starting to fill gap of TR type\t" << TRSeq.size() << "\n";
        if (isMultiTR == 1) {
            tmp_read.clear();
            freqOwner.reset();
            log << "gap" << gap.id << "\t" << gap.gap_length << "\tTRGAP!\n";
            // The several-unit fill releases the tag table itself.
            seq = solve_MTR_block(reads, tagInfo, TRSeq, gap.gap_length, type, realgaplen, threadId);
            if (type == -1) log << "gap" << gap.id << "\t" << gap.gap_length << "\tERGAP\n";
            FreetagInfo(tagInfo);  // null by now: a second release does nothing
            return seq;
        }
        std::string repeat_unit = TRSeq.begin()->first;
        int repeat_time = TRSeq.begin()->second;
        log << "find the type " << unit_len << "\trepeat time: " << repeat_time << "\trepeat unit: " << repeat_unit
            << "\n";
        const int repeat_len = repeat_time * unit_len;
        if (repeat_len <= 30 || (unit_len == 1 && repeat_time < ReadLen) ||
            (2 * unit_len > ReadLen && repeat_len > gap.gap_length && repeat_time <= 3)) {
            seq = assemble_block(reads, Method, type, tagInfo, realgaplen, threadId);
        } else {
            seq = solve_TR_block(reads, tagInfo, repeat_unit, repeat_time, gap.gap_length, freq, type, realgaplen,
                                 threadId);
            log << "gap" << gap.id << "\t" << gap.gap_length << "\tTRGAP\n";
        }
    }
    if (type == -1) log << "gap" << gap.id << "\t" << gap.gap_length << "\tERGAP\n";

    if (realgaplen < 0) {
        seq.clear();
        if (-realgaplen <= slen(contig1)) {
            contig1 = head(contig1, slen(contig1) + realgaplen);
            log << "Cut contig edge for the minus gap!\n";
        } else {
            seq = n_run(gap.gap_length);
        }
    }

    tmp_read.clear();
    TRSeq.clear();
    freqOwner.reset();
    FreetagInfo(tagInfo);
    reads.clear();
    return seq;
}

}  // namespace vorn
