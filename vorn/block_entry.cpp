// Block assembly entry: the overlap matrix of a block with its flank row and
// column, and the dispatch by block type.
#include <algorithm>
#include <ostream>

#include "Align.h"
#include "Common.h"
#include "block.h"
#include "hashSet.h"
#include "votes.h"
#include "walks.h"

namespace vorn {

namespace {

// Cells are 16-bit; a longer flank is held at the largest value.
uint16_t cell_of(int v) { return static_cast<uint16_t>(std::min(std::max(v, 0), 65535)); }

// The matrix and the flank arrays of one call, released on every road.
struct BlockWork {
    OverlapMatrix matrix = nullptr;
    uint16_t num = 0;
    int* start = nullptr;
    int* end = nullptr;
    ~BlockWork() {
        free_matrix(matrix, num);
        delete[] start;
        delete[] end;
    }
};

// Left flank = read 0: its row holds how far each read follows the flank; a
// read holding the whole flank is cut to begin with it.
void flank_row_pass(OverlapMatrix matrix, BlockReads& reads, int method, int* start) {
    const int n = static_cast<int>(reads.size());
    const std::string read_one = reads[0].seq;
    const int flen = slen(read_one);
    for (int i = 0; i < n; ++i) {
        const std::string read_other = reads[static_cast<size_t>(i)].seq;
        int before_len = -1;
        // An empty sequence overlaps nothing (the search would end the process).
        const int pos = read_one.empty() || read_other.empty()
                            ? 0
                            : overlap_before_len(read_one, read_other, method, before_len, Match_ratio);
        if (before_len >= 0) {
            start[i] = before_len + pos;
            matrix[0][i] = cell_of(flen);
            std::string& s = reads[static_cast<size_t>(i)].seq;
            s = drop_head(s, before_len);
            // The cut read holds the whole flank: it is never shorter than the flank.
            if (slen(s) == flen) matrix[0][i] = 0;
        } else {
            start[i] = 0;
            matrix[0][i] = cell_of(std::min(pos, flen));
        }
        if (matrix[0][i] < Min_overlap) matrix[0][i] = 0;
        matrix[i][0] = 0;
    }
}

// Right flank = read n-1: its column holds how far each read runs into the
// flank; a read holding the whole flank is cut to end with it.
void flank_column_pass(OverlapMatrix matrix, BlockReads& reads, int method, int* end, bool hasLeft) {
    const int n = static_cast<int>(reads.size());
    const std::string read_other = reads[static_cast<size_t>(n - 1)].seq;
    const int flen = slen(read_other);
    for (int i = hasLeft ? 1 : 0; i < n; ++i) {
        const std::string read_one = reads[static_cast<size_t>(i)].seq;
        int after_len = -1;
        const int pos = read_one.empty() || read_other.empty()
                            ? 0
                            : overlap_after_len(read_one, read_other, method, after_len, Match_ratio);
        if (after_len >= 0) {
            end[i] = after_len + pos;
            matrix[i][n - 1] = cell_of(flen);
            std::string& s = reads[static_cast<size_t>(i)].seq;
            s = head(s, slen(s) - after_len);
            if (matrix[0][i] > slen(s)) matrix[0][i] = 0;
            // The cut read holds the whole flank: it is never shorter than the flank.
            if (slen(s) == flen) matrix[i][n - 1] = 0;
        } else {
            end[i] = 0;
            matrix[i][n - 1] = cell_of(std::min(pos, flen));
        }
        if (matrix[i][n - 1] < Min_overlap) matrix[i][n - 1] = 0;
        matrix[n - 1][i] = 0;
    }
}

void log_piece(std::ostream& log, const char* label, size_t pathLen, const std::string& s) {
    log << label << pathLen << "\t" << s.size() << "\n" << s << "\n";
}

}  // namespace

std::string assemble_block(BlockReads& reads, int method, int& type, TagInfo*& tagInfo, int& realgaplen,
                           int threadId) {
    std::ostream& log = logOf(threadId);
    const int n = static_cast<int>(reads.size());
    if (n == 0) return std::string();
    if (n > MAX_BLOCK_READS) {
        // Read numbers are 16-bit: such a block cannot be indexed.
        log << "block refused: " << n << " reads, more than " << MAX_BLOCK_READS << "\n";
        return type == 3 ? n_run(reads.back().pos) : std::string();
    }
    // One slot per k-mer window of the block's reads; the set grows from any
    // positive size. With Kmer above ReadLen + 1 there is no window: a small
    // positive size instead of a huge unsigned request.
    const long long windows = static_cast<long long>(ReadLen - Kmer + 1) * n;
    initSizes[static_cast<size_t>(threadId)] = static_cast<uint64_t>(windows > 0 ? windows : 1024LL);

    BlockWork w;
    w.num = static_cast<uint16_t>(n);
    HashSet* hash = init_hashset(initSizes[static_cast<size_t>(threadId)], load_factor);
    fill_hash(hash, reads);
    w.matrix = hash2matrix(hash, w.num);
    free_hash(hash);
    w.start = new int[static_cast<size_t>(n)]();
    w.end = new int[static_cast<size_t>(n)]();

    log << "the read number is: " << n << "\n";
    if (type == 3 || type == 1) flank_row_pass(w.matrix, reads, method, w.start);
    if (type == 2 || type == 3) flank_column_pass(w.matrix, reads, method, w.end, type == 3);
    overlap_matrix(w.matrix, reads, method, type, threadId);
    return solve_block_matrix(w.matrix, reads, type, w.start, w.end, tagInfo, realgaplen, threadId);
}

std::string solve_block_matrix(OverlapMatrix& matrix, BlockReads& reads, int& type, int*& start, int*& end,
                               TagInfo*& tagInfo, int& realgaplen, int threadId) {
    std::ostream& log = logOf(threadId);
    const uint16_t num = static_cast<uint16_t>(reads.size());
    const int n = num;
    std::vector<int> starts, ends;
    std::string before, after;

    // The middle path: from the read with the most partners, greedily both ways.
    auto middle_path = [&]() {
        const int middle = GetMax(matrix, num);
        log << "Start from id: " << middle << "\n";
        forwardmax(starts, reads, matrix, num, middle, 0, threadId);
        rewardmax(ends, reads, matrix, num, middle, 0, threadId);
        ends = reverse_vector(ends);
        if (type == 0) clearn_order(ends);
        for (size_t i = 1; i < starts.size(); ++i) ends.push_back(starts[i]);
        starts.clear();
        clearn_order(ends);
    };
    auto zero_gap = [&]() {
        if (ends.back() == 0 || ends.front() == n - 1) {
            log << "The gap size may be zero!\n";
            return true;
        }
        return false;
    };

    if (type == 1) {
        log << "Treat the before block of the large gap\n";
        forwardmax(starts, reads, matrix, num, 0, 0, threadId);
        clearn_order(starts);
        if (starts.size() > 1) {
            before = get_gap_seq(matrix, reads, starts, 0, end, threadId);
            Get_snp_before(before, starts, matrix, reads, start, true, threadId);
            log_piece(log, ">starts number: ", starts.size(), before);
            return before;
        }
        starts.clear();
        middle_path();
        if (ends.size() <= 1) return std::string();
        if (ends.front() == 0) {
            after = get_gap_seq(matrix, reads, ends, 0, end, threadId);
            Get_snp_before(after, ends, matrix, reads, start, true, threadId);
            log_piece(log, ">middle with starts: ", ends.size(), after);
            return after;
        }
        after = get_gap_seq(matrix, reads, ends, -1, end, threadId);
        if (zero_gap()) return std::string();
        Get_snp_middle(after, ends, matrix, reads, threadId);
        log_piece(log, ">middle ", ends.size(), after);
        // Join to the left flank; one N marks a junction that cannot be placed.
        const std::string& flank = reads[0].seq;
        if (slen(after) > min_align) {
            const int match = align_connect(flank, after, min_align);
            const int L = min_align + match;
            if (match >= 0 && L < slen(after) && L < slen(flank)) return drop_head(after, L);
        }
        return "N" + after;
    }

    if (type == 2) {
        log << "Treat the after block of the large gap\n";
        rewardmax(ends, reads, matrix, num, n - 1, 0, threadId);
        clearn_order(ends);
        if (ends.size() > 1) {
            ends = reverse_vector(ends);
            after = get_gap_seq(matrix, reads, ends, 1, end, threadId);
            Get_snp_after(after, ends, matrix, reads, end, true, threadId);
            log_piece(log, ">end number: ", ends.size(), after);
            return after;
        }
        ends.clear();
        middle_path();
        if (ends.size() <= 1) return std::string();
        if (ends.back() == n - 1) {
            after = get_gap_seq(matrix, reads, ends, 1, end, threadId);
            Get_snp_after(after, ends, matrix, reads, end, true, threadId);
            log_piece(log, ">middle with end: ", ends.size(), after);
            return after;
        }
        after = get_gap_seq(matrix, reads, ends, -1, end, threadId);
        if (zero_gap()) return std::string();
        Get_snp_middle(after, ends, matrix, reads, threadId);
        log_piece(log, ">middle ", ends.size(), after);
        const std::string& flank = reads[static_cast<size_t>(n - 1)].seq;
        if (slen(after) <= min_align) return after + "N";
        const int match = align_connect(after, flank, min_align);
        log << "Middle overlapped with after edge: " << match << "\n";
        const int L = min_align + match;
        if (match >= 0 && L < slen(after) && L < slen(flank)) return head(after, slen(after) - L);
        return after + "N";
    }

    if (type == 0) {
        log << "Treat the middle block of the large gap\n";
        middle_path();
        if (ends.size() <= 1) return std::string();
        after = get_gap_seq(matrix, reads, ends, -1, end, threadId);
        if (zero_gap()) return std::string();
        Get_snp_middle(after, ends, matrix, reads, threadId);
        log_piece(log, ">middle ", ends.size(), after);
        return after;
    }

    if (type == 3) return solve_matrix(matrix, reads, start, end, type, tagInfo, realgaplen, threadId);
    return std::string();
}

}  // namespace vorn
