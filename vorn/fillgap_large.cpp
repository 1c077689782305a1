// Large gaps (1500 bases or more): the reads are sorted by position and cut
// into blocks at every hole in their coverage; each block is assembled on its
// own and placed at its position in the gap, with N runs or overlaps between
// neighbouring blocks, and the whole is fitted to the gap's length. A gap that
// is one block goes to the one-block solvers.
#include <algorithm>
#include <ostream>

#include "Align.h"
#include "Common.h"
#include "assemble.h"
#include "block.h"
#include "fillgap.h"
#include "vorn2.h"

namespace vorn {

namespace {

// The shortest read the seeded overlap search can take: one seed of
// overlap()'s seeding (the approximate method 4 places a seed in any
// non-empty read). An empty read ends the process inside the search, and a
// read shorter than a seed can never be placed by it.
int seed_length() {
    if (Method == 4) return 1;
    const int num = static_cast<int>(Min_overlap * false_ratio);
    return num >= 1 ? std::max(1, Min_overlap / num) : 1;
}

// A flank built from a read's length is never shorter than the overlap the
// flank passes need.
int flank_length(const std::string& firstRead) { return std::max(slen(firstRead), Min_overlap); }

// Sorted reads [from, to) of the Gap.
struct BlockSpan {
    int from;
    int to;
};

// A block of which no read passes the read rule: an N run over the block's
// extent (first read's start to the last read's end), placed at its first read.
void empty_block(const Gap& gap, BlockSpan b, ContigInfo& info) {
    const int first = gap.position[static_cast<size_t>(b.from)];
    const int last = gap.position[static_cast<size_t>(b.to - 1)];
    info.startPos = first;
    info.contigSeq = n_run(static_cast<long long>(last) + slen(gap.reads[static_cast<size_t>(b.to - 1)]) - first);
}

void first_block_before(Gap& gap, BlockSpan b, std::string& contig1, ContigInfo& info, int threadId) {
    std::ostream& log = logOf(threadId);
    log << "Treat first block as before block\n";
    BlockReads reads;
    std::string tmp_read1 = tail(contig1, flank_length(gap.reads[0]));
    ToUp(tmp_read1);
    reads.emplace_back(tmp_read1, -slen(tmp_read1));
    for (int i = b.from; i < b.to; ++i) {
        const std::string& r = gap.reads[static_cast<size_t>(i)];
        if (ScreenReads(r) && slen(r) >= Min_overlap) reads.emplace_back(r, gap.position[static_cast<size_t>(i)]);
    }
    info.startPos = 0;
    int type = 1;
    int realgaplen = 0;
    TagInfo* noTags = nullptr;
    info.contigSeq = assemble_block(reads, Method, type, noTags, realgaplen, threadId);
    if (info.contigSeq.empty()) {
        const long long end = static_cast<long long>(reads.back().pos) + slen(reads.back().seq);
        info.contigSeq = n_run(end > 0 ? end : 1);
    }
}

void first_block_middle(Gap& gap, BlockSpan b, std::string& contig1, ContigInfo& info, int threadId) {
    std::ostream& log = logOf(threadId);
    log << "Treat first block as middle block\n";
    BlockReads reads;
    for (int i = b.from; i < b.to; ++i) {
        const std::string& r = gap.reads[static_cast<size_t>(i)];
        if (takes_block_read(r)) reads.emplace_back(r, gap.position[static_cast<size_t>(i)]);
    }
    if (reads.empty()) {
        empty_block(gap, b, info);
        return;
    }
    info.startPos = reads[0].pos;
    int type = 0;
    int realgaplen = 0;
    TagInfo* noTags = nullptr;
    std::string tmp = assemble_block(reads, Method, type, noTags, realgaplen, threadId);
    const std::string str1 = tail(contig1, slen(tmp));
    // tmp is empty or holds a whole read (Min_overlap, at least 16 bases), str1 as much: the bound 6 never decides.
    if (slen(str1) >= 6 && slen(tmp) >= 6) {
        const int r = align_connect(str1, tmp, 6);
        if (r >= 0) {
            // The block's start repeats the left contig's end.
            tmp = drop_head(tmp, static_cast<long long>(r) + 6);
            info.startPos = 0;
        }
    } else if (tmp.empty()) {
        // Quirk kept: the run measures the block's end from the gap start
        // while the block stays placed at its first read.
        tmp = n_run(static_cast<long long>(reads.back().pos) + slen(reads.back().seq));
    }
    info.contigSeq = tmp;
}

void middle_block(Gap& gap, BlockSpan b, int contigNum, ContigInfo& info, int threadId) {
    std::ostream& log = logOf(threadId);
    log << "Treat block " << contigNum << "\n";
    BlockReads reads;
    for (int i = b.from; i < b.to; ++i) {
        const std::string& r = gap.reads[static_cast<size_t>(i)];
        if (takes_block_read(r)) reads.emplace_back(r, gap.position[static_cast<size_t>(i)]);
    }
    if (reads.empty()) {
        empty_block(gap, b, info);
        return;
    }
    info.startPos = reads[0].pos;
    int type = 0;
    int realgaplen = 0;
    TagInfo* noTags = nullptr;
    info.contigSeq = assemble_block(reads, Method, type, noTags, realgaplen, threadId);
    if (info.contigSeq.empty())
        info.contigSeq =
            n_run(static_cast<long long>(reads.back().pos) - info.startPos + slen(reads.back().seq));
}

void last_block(Gap& gap, BlockSpan b, int n, std::string& contig2, int contigNum, ContigInfo& info,
                int threadId) {
    std::ostream& log = logOf(threadId);
    log << "Treat last block\t" << contigNum << "\n";
    const int gap_length = gap.gap_length;
    const int shortest = seed_length();
    BlockReads reads;
    for (int i = b.from; i < b.to; ++i) {
        const std::string& r = gap.reads[static_cast<size_t>(i)];
        if (!has_n(r) && slen(r) >= shortest) reads.emplace_back(r, gap.position[static_cast<size_t>(i)]);
    }
    int realgaplen = 0;
    TagInfo* noTags = nullptr;
    const long long lastEnd =
        static_cast<long long>(gap.position[static_cast<size_t>(n - 1)]) + slen(gap.reads[static_cast<size_t>(n - 1)]);
    if (lastEnd > gap_length) {
        log << "Treat last as after block\n";
        std::string tmp_read2 = head(contig2, flank_length(gap.reads[0]));
        ToUp(tmp_read2);
        reads.emplace_back(tmp_read2, gap_length);
        int type = 2;
        info.contigSeq = assemble_block(reads, Method, type, noTags, realgaplen, threadId);
        info.startPos = gap_length - slen(info.contigSeq);
        if (info.contigSeq.empty()) {
            if (reads[0].pos > gap_length) reads[0].pos = gap_length;
            info.contigSeq = n_run(static_cast<long long>(gap_length) - reads[0].pos);
            info.startPos = reads[0].pos;
        }
        return;
    }

    log << "Treat last as middle block\n";
    if (reads.empty()) {
        empty_block(gap, b, info);
        log << "last position: " << info.startPos << " last seqsize: " << info.contigSeq.size() << "\n";
        return;
    }
    int type = 0;
    std::string tmp = assemble_block(reads, Method, type, noTags, realgaplen, threadId);
    const std::string str2 = head(contig2, slen(tmp));
    const int p = reads[0].pos;
    if (slen(tmp) >= 6 && slen(str2) >= 6) {
        const int r = align_connect(tmp, str2, 6);
        if (r >= 0) {
            // The block's end repeats the right contig's start.
            tmp = drop_tail(tmp, static_cast<long long>(r) + 6);
            info.startPos = gap_length - slen(tmp);
        } else if (static_cast<long long>(p) + slen(tmp) < gap_length) {
            tmp += n_run(static_cast<long long>(gap_length) - p - slen(tmp));
            info.startPos = p;
        } else {
            // The block reaches the gap end but does not join the right
            // contig: its end is uncertain over the rejected overlap's length,
            // so that end is masked and the block keeps its place.
            const long long k = std::min(6LL - r, static_cast<long long>(tmp.size()));
            tmp = drop_tail(tmp, k) + n_run(k);
            info.startPos = p;
        }
    } else {
        tmp = n_run(static_cast<long long>(gap_length) - p);
        info.startPos = p;
    }
    log << "last position: " << info.startPos << " last seqsize: " << tmp.size() << "\n";
    info.contigSeq = tmp;
}

// One block covering the gap's reads: the solver chosen by where the block lies.
std::string one_block(Gap& gap, int n, std::string& contig1, std::string& contig2, int threadId) {
    const int gap_length = gap.gap_length;
    std::string seq;
    if (gap.position[0] < 0) {
        seq = solve_block_before(gap, contig1, threadId);
        if (slen(seq) > gap_length) {
            const std::string str2 = head(contig2, slen(seq));
            seq = connect_after(seq, str2, gap_length, threadId);
        } else {
            seq += n_run(static_cast<long long>(gap_length) - slen(seq));
        }
    } else if (static_cast<long long>(gap.position[static_cast<size_t>(n - 1)]) +
                   slen(gap.reads[static_cast<size_t>(n - 1)]) >
               gap_length) {
        seq = solve_block_after(gap, contig2, threadId);
        if (slen(seq) > gap_length) {
            const std::string str1 = tail(contig1, slen(seq));
            seq = connect_before(str1, seq, gap_length, threadId);
        } else {
            seq = n_run(static_cast<long long>(gap_length) - slen(seq)) + seq;
        }
    } else {
        seq = solve_block_middle(gap, threadId);
        if (slen(seq) > gap_length) {
            std::string str1 = tail(contig1, slen(seq));
            std::string str2 = head(contig2, slen(seq));
            seq = check_middle_overlap(str1, seq, str2, gap_length);
        } else {
            const int k = static_cast<int>((gap_length - slen(seq)) / 2.0);
            seq = n_run(k) + seq + n_run(k);
        }
    }
    return seq;
}

// align_connect needs its strings to reach Min - 1 bases; shorter ones have
// no overlap to offer.
int connect_or_reject(const std::string& a, const std::string& b, int Min) {
    // Never true for gaps of 1500 or more: the block is longer than the gap and than Min.
    if (std::max(slen(a), slen(b)) < Min - 1) return -1;
    return align_connect(a, b, Min);
}

}  // namespace

std::string BigGapAssemble(Gap& gap, std::string& contig1, std::string& contig2, int threadId) {
    std::ostream& log = logOf(threadId);
    log << "Treat as big size gap \n";
    const Len_t perBase = 50u * static_cast<Len_t>(gap.gap_length);  // 32-bit, as the gap model counts
    if (gap.greadSum > perBase || gap.greadSum > 1000 || slen(contig1) < ContigLen || slen(contig2) < ContigLen) {
        log << "Too Many reads for the gap" << gap.id << "\t" << gap.greadSum << "\t" << gap.gap_length << "\n";
        return n_run(gap.gap_length);
    }
    SortReads(gap);
    const int n = gap_read_count(gap);
    if (n == 0) return std::string();

    std::vector<int> startRead{0};
    log << "start filling the big gap\t" << gap.greadSum << "\t" << gap.gap_length << "\t" << contig1.size() << "\t"
        << contig2.size() << "\n";
    for (int i = 1; i < n; ++i) {
        const long long step = static_cast<long long>(gap.position[static_cast<size_t>(i)]) -
                               gap.position[static_cast<size_t>(i - 1)];
        if (step > slen(gap.reads[static_cast<size_t>(i - 1)])) startRead.push_back(i);
    }
    const int contigSum = static_cast<int>(startRead.size());
    log << "block number of the gap " << gap.id << "\t" << contigSum << "\n";
    if (contigSum == 1) return one_block(gap, n, contig1, contig2, threadId);

    std::vector<ContigInfo> contigsInfo(static_cast<size_t>(contigSum));
    contigsInfo[0].startPos = 0;
    for (int contigNum = 0; contigNum < contigSum; ++contigNum) {
        const BlockSpan b{startRead[static_cast<size_t>(contigNum)],
                          contigNum + 1 < contigSum ? startRead[static_cast<size_t>(contigNum) + 1] : n};
        ContigInfo& info = contigsInfo[static_cast<size_t>(contigNum)];
        if (contigNum == 0) {
            if (gap.position[0] < 0)
                first_block_before(gap, b, contig1, info, threadId);
            else
                first_block_middle(gap, b, contig1, info, threadId);
        } else if (contigNum + 1 < contigSum) {
            middle_block(gap, b, contigNum, info, threadId);
        } else {
            last_block(gap, b, n, contig2, contigNum, info, threadId);
        }
    }
    log << "assemble for each block finished!\n";
    std::string contigSeqInGap;
    GetContigSeqInGap(contigSeqInGap, contigsInfo, contigSum);
    contigsInfo.clear();
    return GapLenCheck(contigSeqInGap, gap.gap_length, threadId);
}

int gap_read_count(const Gap& gap) {
    size_t n = gap.greadSum;
    if (gap.reads.size() < n) n = gap.reads.size();
    if (gap.position.size() < n) n = gap.position.size();
    return static_cast<int>(n);
}

void SortReads(Gap& gap) {
    const int n = gap_read_count(gap);
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (gap.position[static_cast<size_t>(i)] > gap.position[static_cast<size_t>(j)]) {
                std::swap(gap.position[static_cast<size_t>(i)], gap.position[static_cast<size_t>(j)]);
                std::swap(gap.reads[static_cast<size_t>(i)], gap.reads[static_cast<size_t>(j)]);
            }
        }
    }
}

void GetContigSeqInGap(std::string& contigSeqInGap, std::vector<ContigInfo>& contigsInfo, int contigSum) {
    const int count = std::min(contigSum, static_cast<int>(contigsInfo.size()));
    for (int i = 0; i < count; ++i) {
        std::string& block = contigsInfo[static_cast<size_t>(i)].contigSeq;
        const int distance = contigsInfo[static_cast<size_t>(i)].startPos - slen(contigSeqInGap);
        if (distance >= 0) {
            contigSeqInGap += n_run(distance);
            contigSeqInGap += block;
        } else if (-distance < OVERLAPLENCUTOFF) {
            contigSeqInGap += "N";
            contigSeqInGap += block;
        } else {
            const int overlapLen = GetOverlapLen(contigSeqInGap, block, distance);
            if (overlapLen > 0) {
                contigSeqInGap += drop_head(block, overlapLen);
            } else {
                contigSeqInGap += "N";
                contigSeqInGap += block;
            }
        }
    }
}

int GetOverlapLen(std::string& sequence1, std::string& sequence2, int distance) {
    const int n1 = slen(sequence1), n2 = slen(sequence2);
    int bestScore = 0, bestLen = 0, secondScore = 0, secondLen = 0;
    for (int L = OVERLAPLENCUTOFF; L < DELTA - distance; ++L) {
        if (L > n1 || L > n2) break;
        int score = 0;
        for (int j = 0; j < L; ++j)
            if (sequence1[static_cast<size_t>(n1 - L + j)] == sequence2[static_cast<size_t>(j)]) ++score;
        if (score >= bestScore) {
            // On equal scores the longer overlap takes the first place.
            secondScore = bestScore;
            secondLen = bestLen;
            bestScore = score;
            bestLen = L;
        } else if (score >= secondScore) {
            secondScore = score;
            secondLen = L;
        }
    }
    if (bestLen == 0) bestLen = 1;
    if (secondLen == 0) secondLen = 1;
    // Single precision throughout, cut-offs included.
    const float maxPercent = static_cast<float>(bestScore) / static_cast<float>(bestLen);
    const float secondPercent = static_cast<float>(secondScore) / static_cast<float>(secondLen);
    if (maxPercent > static_cast<float>(OVERLAPPERCUTOFF) && static_cast<float>(SEC2FIR) * maxPercent > secondPercent)
        return bestLen;
    return -1;
}

std::string check_middle_overlap(std::string& seq1, std::string& seq, std::string& seq2, int len) {
    std::string result = n_run(len);
    const int dis = slen(seq) - len;
    const int min = static_cast<int>(dis - 0.1 * len);
    const int Min = std::max(min, 6);
    const int match1 = connect_or_reject(seq1, seq, Min);
    const int match2 = connect_or_reject(seq, seq2, Min);
    // 0 is an accepted overlap of exactly Min bases; only a negative value is none.
    const bool left = match1 >= 0, right = match2 >= 0;
    if (left && right) {
        const long long o1 = static_cast<long long>(match1) + Min, o2 = static_cast<long long>(match2) + Min;
        if (o1 + o2 < slen(seq)) result = mid(seq, o1, slen(seq) - o1 - o2);
    } else if (left) {
        seq = drop_head(seq, static_cast<long long>(match1) + Min);
        if (slen(seq) < len) {
            result = seq + n_run(static_cast<long long>(len) - slen(seq));
        } else {
            const long long k2 = std::min(static_cast<long long>(Min) - match2, static_cast<long long>(seq.size()));
            result = drop_tail(seq, k2) + n_run(k2);
        }
    } else if (right) {
        seq = drop_tail(seq, static_cast<long long>(match2) + Min);
        if (slen(seq) < len) {
            result = n_run(static_cast<long long>(len) - slen(seq)) + seq;
        } else {
            const long long k1 = std::min(static_cast<long long>(Min) - match1, static_cast<long long>(seq.size()));
            result = n_run(k1) + drop_head(seq, k1);
        }
    } else {
        const long long k1 = static_cast<long long>(Min) - match1, k2 = static_cast<long long>(Min) - match2;
        if (k1 + k2 < slen(seq)) result = n_run(k1) + mid(seq, k1, slen(seq) - k1 - k2) + n_run(k2);
    }
    return result;
}

std::string GapLenCheck(std::string& seq, int gaplen, int /*threadId*/) {
    const int n = slen(seq);
    if (n >= 0.9 * gaplen && n <= 1.1 * gaplen) return seq;
    if (n >= gaplen) {  // n == gaplen never gets here: it lies inside the window above
        const int del_len = n - gaplen;
        int continueNLen = 0;
        int pos = -1, cand_pos = -1;
        for (int i = 0; i < n; ++i) {
            if (seq[static_cast<size_t>(i)] == 'N') {
                ++continueNLen;
                if (continueNLen > OVERLAPLENCUTOFF + del_len) {
                    pos = i - del_len;
                    break;
                }
            } else {
                if (continueNLen > del_len) cand_pos = i - del_len;
                continueNLen = 0;
            }
        }
        std::string out = seq;
        if (pos >= 0)
            out.erase(static_cast<size_t>(pos), static_cast<size_t>(del_len));
        else if (cand_pos >= 0)
            out.erase(static_cast<size_t>(cand_pos), static_cast<size_t>(del_len));
        return out;
    }
    const size_t lastN = seq.rfind('N');
    if (lastN == std::string::npos) return seq;
    std::string out = seq;
    out.insert(lastN, n_run(static_cast<long long>(gaplen) - n));
    return out;
}

}  // namespace vorn
