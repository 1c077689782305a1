// One-block solvers of a large gap: a gap whose reads form a single block is
// assembled from the left contig's end, towards the right contig, or as a free
// block inside the gap, each after a tandem-repeat test of the block's reads.
// They return the block's own sequence; placing it in the gap is the caller's.
#include <ostream>

#include "Common.h"
#include "block.h"
#include "fillgap.h"
#include "tr.h"
#include "vorn2.h"

namespace vorn {

namespace {

// Repeat unit and copy number from the first (smallest) unit of the map; ""
// and 0 when the map is empty.
void first_unit(const TRUnitMap& TRSeq, std::string& repeat_unit, int& repeat_time) {
    if (TRSeq.empty()) return;
    repeat_unit = TRSeq.begin()->first;
    repeat_time = TRSeq.begin()->second;
}

// A unit of one base seen at most 29 times is never a repeat.
bool is_repeat_block(int unit_len, int repeat_time) { return unit_len != 0 && !(unit_len == 1 && repeat_time <= 29); }

}  // namespace

bool takes_block_read(const std::string& r) { return !has_n(r) && slen(r) >= Min_overlap; }

std::string solve_block_before(Gap& gap, std::string& contig1, int threadId) {
    std::ostream& log = logOf(threadId);
    log << "Treat as before block in the gap\n";
    if (slen(contig1) < ContigLen) return std::string();

    BlockReads reads;
    std::vector<std::string> tmp_read;
    std::string tmp_read1 = tail(contig1, 2 * static_cast<long long>(ReadLen));
    ToUp(tmp_read1);
    reads.emplace_back(tmp_read1, -slen(tmp_read1));
    const int n = gap_read_count(gap);
    for (int i = 0; i < n; ++i) {
        const std::string& r = gap.reads[static_cast<size_t>(i)];
        if (!takes_block_read(r)) continue;
        reads.emplace_back(r, gap.position[static_cast<size_t>(i)]);
        tmp_read.push_back(r);
    }
    if (reads.size() < 3) return std::string();
    log << "Before Edge: " << tmp_read1 << "\t" << tmp_read1.size() << "\n";

    RepeatCheck check;
    int type = 1;
    int realgaplen = 0;
    int unit_len = check_repeat(check, tmp_read, threadId);
    std::string repeat_unit;
    int repeat_time = 0;
    first_unit(check.TRSeq, repeat_unit, repeat_time);
    log << "the before block repeat tyep is " << unit_len << "\n";

    if (repeat_time * unit_len <= 99) unit_len = 0;
    std::string seq;
    if (is_repeat_block(unit_len, repeat_time)) {
        seq = before_TR_assemble(reads, check.tagInfo, repeat_unit, repeat_time, check.freq, threadId);
    } else {
        seq = assemble_block(reads, Method, type, check.tagInfo, realgaplen, threadId);
    }
    return seq;
}

std::string solve_block_after(Gap& gap, std::string& contig1, int threadId) {
    std::ostream& log = logOf(threadId);
    log << "Treat as after block in the gap\n";
    // contig1 is the RIGHT contig here.
    if (slen(contig1) < ContigLen) return std::string();

    BlockReads reads;
    std::vector<std::string> tmp_read;
    const int n = gap_read_count(gap);
    for (int i = 0; i < n; ++i) {
        const std::string& r = gap.reads[static_cast<size_t>(i)];
        if (!takes_block_read(r)) continue;
        reads.emplace_back(r, gap.position[static_cast<size_t>(i)]);
        tmp_read.push_back(r);
    }
    std::string tmp_read1 = head(contig1, 2 * static_cast<long long>(ReadLen));
    ToUp(tmp_read1);
    reads.emplace_back(tmp_read1, gap.gap_length);
    log << "After  Edge: " << tmp_read1 << "\t" << tmp_read1.size() << "\n";
    if (reads.size() < 3) return std::string();

    RepeatCheck check;
    int type = 2;
    int realgaplen = 0;
    int unit_len = check_repeat(check, tmp_read, threadId);
    std::string repeat_unit;
    int repeat_time = 0;
    first_unit(check.TRSeq, repeat_unit, repeat_time);

    if (repeat_time * unit_len <= 99) unit_len = 0;
    std::string seq;
    if (is_repeat_block(unit_len, repeat_time)) {
        seq = after_TR_assemble(reads, check.tagInfo, repeat_unit, repeat_time, check.freq, threadId);
    } else {
        seq = assemble_block(reads, Method, type, check.tagInfo, realgaplen, threadId);
    }
    return seq;
}

std::string solve_block_middle(Gap& gap, int threadId) {
    std::ostream& log = logOf(threadId);
    log << "Treat the gap as middle block. \n";
    const int n = gap_read_count(gap);
    if (n == 0) return std::string();
    const int start = gap.position[0];

    BlockReads reads;
    std::vector<std::string> tmp_read;
    for (int i = 0; i < n; ++i) {
        const std::string& r = gap.reads[static_cast<size_t>(i)];
        if (!takes_block_read(r)) continue;
        reads.emplace_back(r, gap.position[static_cast<size_t>(i)] - start);
        tmp_read.push_back(r);
    }
    if (reads.size() < 3) return std::string();

    RepeatCheck check;
    int type = 0;
    int realgaplen = 0;
    int unit_len = check_repeat(check, tmp_read, threadId);
    std::string repeat_unit;
    int repeat_time = 0;
    first_unit(check.TRSeq, repeat_unit, repeat_time);

    if (repeat_time * unit_len < 30) unit_len = 0;
    // A long unit without a window to take it from is stored empty: no repeat
    // to write, so the block is assembled from its reads.
    if (repeat_unit.empty()) unit_len = 0;
    std::string seq;
    if (is_repeat_block(unit_len, repeat_time)) {
        // Copy numbers are estimates and can be huge: never write more copies
        // than the gap and two flanks' worth of bases can hold.
        const long long room = static_cast<long long>(gap.gap_length) + 4LL * ReadLen;
        const long long unitSize = static_cast<long long>(repeat_unit.size());
        long long copies = repeat_time;
        if (unitSize > 0 && copies * unitSize > room) copies = room / unitSize;
        for (long long c = 0; c < copies; ++c) seq += repeat_unit;
    } else {
        seq = assemble_block(reads, Method, type, check.tagInfo, realgaplen, threadId);
    }
    return seq;
}

}  // namespace vorn
