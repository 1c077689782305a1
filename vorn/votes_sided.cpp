// Base votes of a sequence grown from one flank (left or right) and of a
// middle block, the agreement tests of the reads that may lengthen them, and
// Drop_NTail.
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "Align.h"
#include "Common.h"
#include "votes.h"

namespace vorn {

namespace {

// Position of a read in the map, or `missing` when it was never placed.
int placed_at(const ReadPosMap& read, const std::string* s, int missing) {
    auto it = read.find(s);
    // A caller passing 0 as missing cannot tell an unplaced read from one placed at 0.
    return it == read.end() ? missing : it->second;
}

// Cuts seq before its first N unless that N is the first base.
void cut_at_first_n(std::string& seq) {
    const size_t k = seq.find('N');
    // An N at index 0 leaves seq whole rather than emptying it.
    if (k != std::string::npos && k != 0) seq = head(seq, static_cast<long long>(k));
}

// Agreement of one path read with seq at its placed position.
bool order_check(const std::string& seq, const ReadPosMap& read, const std::string& r) {
    auto it = read.find(&r);
    if (it == read.end()) return false;
    const int s = it->second;
    int compared = 0, equal = 0;
    // Only bases of r that fall inside seq are compared; bases placed before index 0 are skipped.
    for (int i = 0; i < slen(r) && s + i < slen(seq); ++i) {
        if (s + i < 0) continue;
        ++compared;
        if (r[static_cast<size_t>(i)] == seq[static_cast<size_t>(s + i)]) ++equal;
    }
    // The test is strict: 90 equal of 100 fails, 91 passes, and nothing compared also fails.
    return compared > 0 && static_cast<double>(equal) / compared > 0.9;
}

// The zero cell between two consecutive path reads is a broken path: the run
// cannot go on with this block.
[[noreturn]] void order_error(const char* text, size_t index, int threadId) {
    logOf(threadId) << text << index << "\n";
    die(255, threadId);
}

}  // namespace

void Get_snp_before(std::string& seq, std::vector<int>& order, OverlapMatrix matrix, BlockReads& reads, int* start,
                    bool noreadbreak, int threadId) {
    (void)start;
    std::ostream& log = logOf(threadId);
    std::ostream& out = snpOf(threadId);
    const int n = static_cast<int>(reads.size());
    log << "get the before position for each read\n";
    out << "get the before position for each read\n";

    ReadPosMap read;
    int iter_len = 0, valued_read_num = 0, unsame_base_num = 0;
    int last_id = -1, last_tail = 0;
    // Path offsets work as in Get_snp: order[0] sits at 0, and each next read starts at the
    // previous start plus the previous length minus their cell.
    for (size_t o = 0; o < order.size(); ++o) {
        const int p = order[o];
        if (o > 0) {
            const int cell = matrix[order[o - 1]][p];
            if (cell == 0) order_error("Error in order vector!\t", o, threadId);
            iter_len += slen(seq_of(reads, order[o - 1])) - cell;
        }
        read[&seq_of(reads, p)] = iter_len;
        const int pLen = slen(seq_of(reads, p));
        const int pPos = reads[static_cast<size_t>(p)].pos;
        for (int i = 0; i < n; ++i) {
            const int cell = matrix[p][i];
            if (cell == 0) continue;
            const std::string* key = &seq_of(reads, i);
            const int iPos = reads[static_cast<size_t>(i)].pos;
            // A read already placed is moved only when its recorded pos lies from pPos to pPos + 2
            // * ReadLen.
            const bool inWindow = pPos <= iPos && iPos <= pPos + 2 * ReadLen;
            if (read.find(key) != read.end() && !inWindow) continue;
            const int at = iter_len + pLen - cell;
            read[key] = at;
            ++valued_read_num;
            const int iLen = slen(*key);
            // last_id becomes the read that ends furthest right among those overlapping by at
            // least half their length. For example, a read placed at 30 with length 100 and cell
            // 70 ends at 130 and qualifies.
            if (at + iLen > last_tail && cell >= 0.5 * iLen) {
                last_tail = at + iLen;
                last_id = i;
            }
        }
    }

    const int before_len = n > 0 ? slen(reads[0].seq) : 0;
    // The offsets start at read 0, so prepending the left flank lines seq up with them.
    if (n > 0) seq = reads[0].seq + seq;
    out << "value base for each position\t" << before_len << "\n";

    // With two or fewer placed reads, nothing is voted.
    if (read.size() > 2) {
        for (int p = 0; p < slen(seq); ++p) {
            char& b = seq[static_cast<size_t>(p)];
            if (noreadbreak) {
                const char v = Enlong_value_base2(b, p, read, threadId);
                // Flank positions are only compared: mismatches are counted but never written.
                if (p < before_len) {
                    if (v != b) ++unsame_base_num;
                } else if (v != 'N') {
                    b = v;
                }
            } else {
                // Without noreadbreak, an N vote is written into the extension, and the cut below
                // ends seq before the first N.
                const char v = Enlong_value_base(b, p, read, threadId);
                if (p < before_len) {
                    if (v != b) ++unsame_base_num;
                } else {
                    b = v;
                }
            }
        }
        if (!noreadbreak) cut_at_first_n(seq);
    }

    if (noreadbreak) {
        log << "lastid : " << last_id << "\t" << last_tail << "\n";
        int len = 0;
        if (last_id != -1) {
            const std::string& last = seq_of(reads, last_id);
            log << "last read: " << last << "\n";
            const int at = placed_at(read, &last, 0);
            // len is the part of seq from the last read's placed start onward. A start below 1,
            // which includes a read missing from the map, cancels the lengthening.
            len = at >= 1 ? slen(seq) - at : 0;
            if (len < 1) {
                log << "Position error!\t" << seq.size() << "\t" << at << "\n";
                last_id = -1;
            }
        }
        log << "len: " << len << "\tstart last order check!\n";
        // The lengthening also needs the extra read to overlap the last path read.
        if (LastOrderCheck(seq, read, reads, order) && last_id != -1) {
            log << "last order check passed!\n";
            if (!order.empty() && matrix[order.back()][last_id] != 0) {
                const std::string& last = seq_of(reads, last_id);
                const int at = placed_at(read, &last, 0);
                int equal = 0;
                for (int i = 0; i < len && i < slen(last); ++i)
                    if (last[static_cast<size_t>(i)] == seq[static_cast<size_t>(at + i)]) ++equal;
                log << "same base num: " << equal << "\t" << len << "\n";
                // Example: with seq at 300, the read placed at 250 (so len is 50) and a read
                // length of 100, all 50 bases equal means its last 50 bases are appended.
                if (slen(last) > len && static_cast<double>(equal) / len >= 0.99 && slen(seq) > slen(last) - len)
                    seq += drop_head(last, len);
            }
        }
    }

    // This cut also reaches the appended read and the noreadbreak votes.
    cut_at_first_n(seq);
    read.clear();
    seq = drop_head(seq, before_len);
    log << "Get snp finished!\n";
    write_vote_summary(out, valued_read_num, unsame_base_num);
}

void Get_snp_after(std::string& seq, std::vector<int>& order, OverlapMatrix matrix, BlockReads& reads, int* arr,
                   bool noreadbreak, int threadId) {
    (void)arr;
    std::ostream& log = logOf(threadId);
    std::ostream& out = snpOf(threadId);
    const int n = static_cast<int>(reads.size());
    log << "get the after position for each read\n";
    out << "get the after position for each read\n";

    ReadPosMap read;
    int valued_read_num = 0, unsame_base_num = 0;
    int first_id = -1, longest_left = 0;
    if (noreadbreak && !order.empty()) {
        const int f = order[0];
        for (int i = 0; i < n; ++i) {
            const int c = matrix[i][f];
            const int iLen = slen(seq_of(reads, i));
            // The chosen read overlaps order[0] from the left by at least 30 % of its length and
            // sticks out furthest (length minus cell); ties go to the later index. For example,
            // length 100 with cell 40 sticks out 60.
            if (c > 0 && c >= 0.3 * iLen && iLen - c >= longest_left) {
                longest_left = iLen - c;
                first_id = i;
            }
        }
    }
    log << "no read: " << (noreadbreak ? 1 : 0) << "\t" << first_id << "\n";

    int iter_len = 0;
    if (first_id != -1) {
        const std::string& first = seq_of(reads, first_id);
        // Prepending the overhang makes coordinate 0 that read's start, so order[0] begins at
        // longest_left.
        seq = head(first, longest_left) + seq;
        log << "lastid : " << first_id << "\t" << longest_left << "\n";
        log << "last read: " << first << "\n";
        log << "after add: " << seq << "\t" << seq.size() << "\n";
        iter_len = longest_left;
        read[&first] = 0;
        const int f = order[0];
        for (int i = 0; i < n; ++i) {
            const int c = matrix[i][f];
            if (c == 0) continue;
            // Each read overlapping order[0] ends at longest_left + cell, so it starts at
            // longest_left - (length - cell): 60 - (100 - 70) = 30. Such starts can be negative.
            read[&seq_of(reads, i)] = longest_left - (slen(seq_of(reads, i)) - c);
            ++valued_read_num;
        }
    }

    for (size_t o = 0; o < order.size(); ++o) {
        const int p = order[o];
        if (o > 0) {
            const int cell = matrix[order[o - 1]][p];
            if (cell == 0) order_error("Error in order vector !\t", o, threadId);
            iter_len += slen(seq_of(reads, order[o - 1])) - cell;
        }
        // The last path read is placed itself, but no reads are hung on it.
        if (o + 1 == order.size()) {
            read[&seq_of(reads, p)] = iter_len;
            break;
        }
        const int q = order[o + 1];
        const int pq = matrix[p][q];
        const int qPos = reads[static_cast<size_t>(q)].pos;
        for (int i = 0; i < n; ++i) {
            const int iq = matrix[i][q];
            if (iq == 0) continue;
            const std::string* key = &seq_of(reads, i);
            // A read already placed is moved only when its pos is not after q's pos.
            if (read.find(key) != read.end() && !(reads[static_cast<size_t>(i)].pos <= qPos)) continue;
            // q starts at iter_len + len(p) - pq, and a read overlapping q by iq bases starts len
            // - iq before q.
            read[key] = iter_len + (slen(seq_of(reads, p)) - pq) - (slen(*key) - iq);
            ++valued_read_num;
        }
    }
    // The path loops may have moved the extra read, so it is pinned back at 0.
    if (first_id != -1) read[&seq_of(reads, first_id)] = 0;

    const std::string flank = n > 0 ? seq_of(reads, n - 1) : std::string();
    const int after_len = slen(flank);
    seq += flank;
    out << "value base for each position\n";
    log << "add tail: " << seq << "\t" << seq.size() << "\n";

    if (read.size() > 2) {
        const int flankFrom = slen(seq) - after_len;
        for (int p = 0; p < slen(seq); ++p) {
            char& b = seq[static_cast<size_t>(p)];
            if (first_id == -1) {
                const char v = Enlong_value_base(b, p, read, threadId);
                if (p < flankFrom)
                    b = v;
                else if (v != b)
                    ++unsame_base_num;
            } else {
                const char v = Enlong_value_base2(b, p, read, threadId);
                if (p < flankFrom) {
                    if (v != 'N') b = v;
                } else if (v != b) {
                    ++unsame_base_num;
                }
            }
        }
        if (first_id == -1) {
            const size_t k = seq.rfind('N');
            // Without the extra read, everything up to and including the last N goes.
            if (k != std::string::npos) seq = drop_head(seq, static_cast<long long>(k) + 1);
        }
    }

    log << "after value: " << seq << "\t" << seq.size() << "\n";
    if (first_id != -1 && FirstOrderCheck(seq, read, reads, order)) {
        log << "first order check passed!\n";
        const std::string& first = seq_of(reads, first_id);
        const int compared = slen(first) - longest_left;  // = the cell (> 0) that chose first_id
        int equal = 0;
        // This compares the extra read's part past its overhang with seq at the same positions.
        for (int i = longest_left; i < slen(first) && i < slen(seq); ++i)
            if (first[static_cast<size_t>(i)] == seq[static_cast<size_t>(i)]) ++equal;
        log << "same base num: " << equal << "\t" << compared << "\n";
        // The overhang stays only when at least 99 % of the compared bases are equal and the rest
        // of seq is at least as long as the overhang. For example, 39 equal of 40 (0.975) drops
        // it.
        if (compared <= 0 || static_cast<double>(equal) / compared < 0.99 || slen(seq) - longest_left < longest_left)
            seq = drop_head(seq, longest_left);
    }

    log << "before cut: " << seq << "\t" << seq.size() << "\n";
    read.clear();
    if (first_id != -1) {
        seq = drop_tail(seq, after_len);
    } else {
        int offset = 0;
        // The cut is the length overlap_after_len reports. The full flank length is used instead
        // when that is 0 or less.
        const int k = (seq.empty() || flank.empty()) ? 0 : overlap_after_len(seq, flank, 1, offset, 1.0);
        seq = drop_tail(seq, k > 0 ? k : after_len);
    }
    log << "after cut: " << seq << "\t" << seq.size() << "\n";
    write_vote_summary(out, valued_read_num, unsame_base_num);
}

void Get_snp_middle(std::string& seq, std::vector<int>& order, OverlapMatrix matrix, BlockReads& reads, int threadId) {
    std::ostream& log = logOf(threadId);
    std::ostream& out = snpOf(threadId);
    const int n = static_cast<int>(reads.size());
    log << "get the position for each read of middle block\n";

    ReadPosMap read;
    int iter_len = 0, valued_read_num = 0;
    for (size_t o = 0; o < order.size(); ++o) {
        const int p = order[o];
        if (o > 0) {
            const int cell = matrix[order[o - 1]][p];
            if (cell == 0) order_error("Error in order vector!\t", o, threadId);
            iter_len += slen(seq_of(reads, order[o - 1])) - cell;
        }
        read[&seq_of(reads, p)] = iter_len;
        const int pLen = slen(seq_of(reads, p));
        const int pPos = reads[static_cast<size_t>(p)].pos;
        for (int i = 0; i < n; ++i) {
            const int cell = matrix[p][i];
            if (cell == 0) continue;
            const std::string* key = &seq_of(reads, i);
            // The first placement counts. A later path read moves the read only when the path
            // read's pos is below the read's pos.
            if (read.find(key) == read.end()) {
                read[key] = iter_len + pLen - cell;
                ++valued_read_num;
            } else if (pPos < reads[static_cast<size_t>(i)].pos) {
                read[key] = iter_len + pLen - cell;
            }
        }
    }

    out << "value base for each position\n";
    for (int p = 0; p < slen(seq); ++p) {
        char& b = seq[static_cast<size_t>(p)];
        const char v = Enlong_value_base(b, p, read, threadId);
        // There are no flanks here. N votes never overwrite, and unsame stays 0.
        if (v != 'N') b = v;
    }
    read.clear();
    log << "Get snp finished!\n";
    write_vote_summary(out, valued_read_num, 0);
}

bool LastOrderCheck(const std::string& seq, const ReadPosMap& read, const BlockReads& reads,
                    const std::vector<int>& order) {
    if (order.empty()) return false;
    return order_check(seq, read, seq_of(reads, order.back()));
}

bool FirstOrderCheck(const std::string& seq, const ReadPosMap& read, const BlockReads& reads,
                     const std::vector<int>& order) {
    if (order.empty()) return false;
    return order_check(seq, read, seq_of(reads, order.front()));
}

std::string Drop_NTail(std::string& seq) {
    int first = -1, last = -1;
    // first and last take the earliest and latest A/C/G/T positions above index 0. seq is changed
    // in place, and the return value is a copy of it.
    for (char b : {'A', 'C', 'G', 'T'}) {
        const size_t f = seq.find(b);
        if (f != std::string::npos && f > 0 && (first == -1 || static_cast<int>(f) < first)) first = static_cast<int>(f);
        const size_t l = seq.rfind(b);
        if (l != std::string::npos && l > 0 && static_cast<int>(l) > last) last = static_cast<int>(l);
    }
    if (last == -1) {
        seq.clear();
        return seq;
    }
    seq = head(seq, last + 1);
    if (first == -1) {
        seq.clear();
        return seq;
    }
    seq = drop_head(seq, first);

    // Each pass removes N runs according to where the first and last N lie against half the
    // length. For length 10: one N at 7 keeps the first 7 bases, one N at 2 drops the first 3, and
    // Ns at 1 and 8 keep indices 2 to 7.
    while (!seq.empty() && seq.find('N') != std::string::npos) {
        const int half = slen(seq) / 2;
        const int fn = static_cast<int>(seq.find('N'));
        const int ln = static_cast<int>(seq.rfind('N'));
        if (fn == ln) {
            seq = fn > half ? head(seq, fn) : drop_head(seq, fn + 1);
        } else if (fn < half && ln < half) {
            seq = drop_head(seq, ln + 1);
        } else if (fn > half && ln > half) {
            seq = head(seq, fn);
        } else if (fn < half && ln > half) {
            seq = mid(seq, fn + 1, ln - fn - 1);
        } else {
            break;  // an N exactly at half the length and no rule applies
        }
    }
    return seq;
}

}  // namespace vorn
