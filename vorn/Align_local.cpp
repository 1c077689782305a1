// Identity-profile overlaps (align_connect / get_max) and the local alignment
// of two contig edges (overlap_ctg_edge).
#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "Align.h"
#include "Common.h"

namespace vorn {

namespace {

// Percent of positions where both characters are equal and neither is 'N'
// ('N' never matches but counts in the denominator).
double percent_identity(const std::string& a, int ia, const std::string& b, int ib, int len) {
    // A length of zero or less scores 0, which get_max skips as "no value".
    if (len <= 0) return 0;
    int equal = 0;
    for (int k = 0; k < len; ++k) {
        const char x = a[static_cast<size_t>(ia + k)], y = b[static_cast<size_t>(ib + k)];
        if (x == y && x != 'N') ++equal;
    }
    return 100.0 * equal / len;
}

// Identity of read_a's last L characters against read_b's first L, for every
// L from Min up to the longer read (a read shorter than L is compared whole,
// read_b starting L characters before read_a's end).
std::vector<double> full_profile(const std::string& read_a, const std::string& read_b, int Min) {
    const int na = slen(read_a), nb = slen(read_b);
    const int longer = std::max(na, nb), shorter = std::min(na, nb);
    // Entry k stands for overlap length Min + k. For example, na 50, nb 30 and Min 20 give 31
    // entries, covering L from 20 to 50.
    const int size = longer - Min + 1;
    // Reached only when Min exceeds the longer read's length plus one.
    if (size < 0) die(255);
    std::vector<double> profile(static_cast<size_t>(size), 0.0);
    for (int k = 0; k < size; ++k) {
        const int L = Min + k;
        // An entry left at 0 is ignored by get_max.
        if (L <= 0) continue;  // no overlap to score
        double v;
        // In the example, L up to 30 compares suffix with prefix. For L from 31 to 50, read_a's
        // last L characters start the comparison, but only read_b's 30 are compared.
        if (L <= shorter)
            v = percent_identity(read_a, na - L, read_b, 0, L);
        else if (na > nb)
            v = percent_identity(read_a, na - L, read_b, 0, nb);
        else
            v = percent_identity(read_a, 0, read_b, L - na, na);
        profile[static_cast<size_t>(k)] = v;
    }
    return profile;
}

bool cannot_connect(const std::string& read_a, const std::string& read_b) {
    if (!read_a.empty() && !read_b.empty()) return false;
    std::cerr << "cannot connect: " << read_a.size() << "\t" << read_b.size() << "\n";
    return true;
}

}  // namespace

// Keeps the two highest nonzero entries and their indices. Because of the >=, an equal later entry
// becomes the best and pushes the earlier one to second place. The result is an index, that is,
// overlap length minus the profile's Min.
int get_max(const double* value, int size, double match_ratio, double dif) {
    double max_value = 0.0, max2_value = 0.0;
    int max_len = 0, max2_len = 0;
    for (int k = 0; k < size; ++k) {
        const double v = value[k];
        if (v == 0) continue;
        if (v >= max_value) {
            max2_value = max_value;
            max2_len = max_len;
            max_value = v;
            max_len = k;
        } else if (v > max2_value) {
            max2_value = v;
            max2_len = k;
        }
    }
    // The best entry is accepted when it reaches the threshold and clearly beats the runner-up.
    // For example, with match_ratio 0.9 and dif 0.95, best 98 and second 92 give 93.1 > 92, so the
    // best index is returned.
    if (max_value >= 100 * match_ratio && max_value * dif > max2_value) return max_len;
    if (max_value == 100 && max2_value < 100) return max_len;
    const int len = std::max(max_len, max2_len);
    // When two lengths are both perfect, the larger index is taken, but only if it reaches
    // Min_overlap.
    if (max_value == 100 && max2_value == 100 && len >= Min_overlap) return len;
    // A rejection is always negative, so it never reads as an accepted index 0.
    return len > 0 ? -len : -1;
}

// Scores every length from Min up to the longer read, then picks one with the Match_ratio2
// threshold and the DIF margin.
int align_connect(const std::string& read_a, const std::string& read_b, int Min) {
    if (cannot_connect(read_a, read_b)) return -1;
    const std::vector<double> profile = full_profile(read_a, read_b, Min);
    return get_max(profile.data(), static_cast<int>(profile.size()), Match_ratio2, DIF);
}

int align_connect_ratio(const std::string& read_a, const std::string& read_b, int Min, double match_ratio) {
    if (cannot_connect(read_a, read_b)) return -1;
    const std::vector<double> profile = full_profile(read_a, read_b, Min);
    // Uses a fixed margin: the best must exceed the runner-up divided by 0.9.
    return get_max(profile.data(), static_cast<int>(profile.size()), match_ratio, 0.9);
}

int align_connect(const std::string& read_a, const std::string& read_b, int Min, int Max) {
    if (cannot_connect(read_a, read_b)) return -1;
    // Max equal to Min - 1 is allowed and yields an empty profile, which returns -1 below.
    if (Max < Min - 1) die(255);
    const int na = slen(read_a), nb = slen(read_b);
    if (Max > na) Max = na;  // read_a's suffix cannot be longer than read_a
    const int size = Max - Min + 1;
    // This also covers a Max capped below Min by read_a's length.
    if (size <= 0) return -1;
    std::vector<double> profile(static_cast<size_t>(size), 0.0);
    for (int k = 0; k < size; ++k) {
        const int L = Min + k;
        if (L <= 0) continue;
        // When L exceeds nb, read_a's last L characters are compared only over read_b's whole
        // length.
        profile[static_cast<size_t>(k)] = percent_identity(read_a, na - L, read_b, 0, std::min(L, nb));
    }
    return get_max(profile.data(), size, Match_ratio2, DIF);
}

// Direction 0 is diagonal, 1 moves left (a seq_j character against a gap) and 2 moves up. Ties
// favour the diagonal, then direction 1. A negative score is floored at 0, but its direction is
// still stored.
void get_max_score(int sub_score, int gapi_score, int gapj_score, int& max_score, int& direction) {
    if (sub_score >= gapi_score && sub_score >= gapj_score) {
        max_score = sub_score;
        direction = 0;
    } else if (gapi_score > sub_score && gapi_score >= gapj_score) {
        max_score = gapi_score;
        direction = 1;
    } else {
        max_score = gapj_score;
        direction = 2;
    }
    if (max_score < 0) max_score = 0;
}

// Starts from the bottom-right cell and scans backward, replacing the best only on a strictly
// higher score. Among equal scores, the cell at the largest i and then the largest j wins.
void locate_max_score(const std::vector<int>& DPscore, int& pos_i, int& pos_j, long long j_size, int& final_score) {
    const int rows = pos_i, cols = pos_j;
    final_score = DPscore[static_cast<size_t>(rows * j_size + cols)];
    for (int i = rows; i >= 1; --i)
        for (int j = cols; j >= 1; --j) {
            const int s = DPscore[static_cast<size_t>(i * j_size + j)];
            if (s > final_score) {
                final_score = s;
                pos_i = i;
                pos_j = j;
            }
        }
}

void trace_back(const std::vector<int>& DPdirect, const std::vector<int>& DPscore, const std::string& seq_i,
                const std::string& seq_j, std::string& align_i, std::string& align_j, int pos_i, int pos_j,
                long long j_size, int& align_i_start, int& align_j_start) {
    int i = pos_i, j = pos_j;
    // The walk ends at the first zero-score cell. Every border cell holds 0, so the walk never
    // steps past row or column 0.
    while ((i >= 1 || j >= 1) && DPscore[static_cast<size_t>(i * j_size + j)] != 0) {
        // The last visited cell gives the 1-based start of the aligned part. When the start cell
        // already scores 0, the start outputs are left as the caller set them.
        align_i_start = i;
        align_j_start = j;
        const int dir = DPdirect[static_cast<size_t>(i * j_size + j)];
        if (dir == 0) {
            // Characters are appended from the end backward, so the caller reverses both strings.
            align_i += seq_i[static_cast<size_t>(i - 1)];
            align_j += seq_j[static_cast<size_t>(j - 1)];
            --i;
            --j;
        } else if (dir == 1) {
            align_i += '-';
            align_j += seq_j[static_cast<size_t>(j - 1)];
            --j;
        } else {
            align_i += seq_i[static_cast<size_t>(i - 1)];
            align_j += '-';
            --i;
        }
    }
}

void local_aligning(const std::string& seq_i, const std::string& seq_j, std::string& align_i, std::string& align_j,
                    int& max_score, int& align_i_start, int& align_j_start, int& align_i_end, int& align_j_end) {
    const long long rows = static_cast<long long>(seq_i.size()) + 1;
    const long long j_size = static_cast<long long>(seq_j.size()) + 1;
    const long long array_size = rows * j_size;
    // Tables above 4,000,000 cells, or of at most 9 cells (both strings at most 2 long), are not
    // aligned. Only the starts are reset; all other outputs keep their prior values.
    if (array_size > 4000000 || array_size <= 9) {
        align_i_start = 0;
        align_j_start = 0;
        return;
    }
    // Local scoring: match +3, mismatch -5 and gap -5. Because every cell is floored at 0, the
    // alignment can begin anywhere.
    static const int match = 3, mismatch = -5, gapPenalty = -5;
    std::vector<int> DPscore(static_cast<size_t>(array_size), 0), DPdirect(static_cast<size_t>(array_size), 0);
    // These border directions are never followed, because the border scores are 0 and the trace
    // back stops there.
    for (long long j = 1; j < j_size; ++j) DPdirect[static_cast<size_t>(j)] = 1;
    for (long long i = 1; i < rows; ++i) DPdirect[static_cast<size_t>(i * j_size)] = 2;
    for (long long i = 1; i < rows; ++i) {
        // Equality is decided on the code_of values, not on the raw characters.
        const int ci = code_of(seq_i[static_cast<size_t>(i - 1)]);
        for (long long j = 1; j < j_size; ++j) {
            const int cj = code_of(seq_j[static_cast<size_t>(j - 1)]);
            const int subsScore = DPscore[static_cast<size_t>((i - 1) * j_size + j - 1)] + (ci == cj ? match : mismatch);
            const int gapiScore = DPscore[static_cast<size_t>(i * j_size + j - 1)] + gapPenalty;
            const int gapjScore = DPscore[static_cast<size_t>((i - 1) * j_size + j)] + gapPenalty;
            get_max_score(subsScore, gapiScore, gapjScore, DPscore[static_cast<size_t>(i * j_size + j)],
                          DPdirect[static_cast<size_t>(i * j_size + j)]);
        }
    }
    // A cell's indices equal the number of characters consumed, so the ends below are 1-based
    // positions of the last aligned character.
    int pos_i = static_cast<int>(rows - 1), pos_j = static_cast<int>(j_size - 1);
    locate_max_score(DPscore, pos_i, pos_j, j_size, max_score);
    align_i_end = pos_i;
    align_j_end = pos_j;
    align_i.clear();
    align_j.clear();
    trace_back(DPdirect, DPscore, seq_i, seq_j, align_i, align_j, pos_i, pos_j, j_size, align_i_start, align_j_start);
    align_i.assign(align_i.rbegin(), align_i.rend());
    align_j.assign(align_j.rbegin(), align_j.rend());
}

bool overlap_ctg_edge(const std::string& ctg1, const std::string& ctg2, int& over1, int& over2, int& containing) {
    std::string overs1, overs2;
    int score = 0, start1 = 0, start2 = 0, end1 = 0, end2 = 0;
    local_aligning(ctg1, ctg2, overs1, overs2, score, start1, start2, end1, end2);
    const int n1 = slen(ctg1);
    // An alignment that starts later in ctg1 than in ctg2 is read as ctg1's tail meeting ctg2's
    // head. For example, n1 100, start1 81 and start2 1 give over1 20, and end1 100 with end2 20
    // give over2 20.
    if (start1 > start2) {
        over1 = n1 + start2 - start1;
        over2 = n1 - end1 + end2;
        if (over1 <= 0 || overs1.empty()) return false;
        // ratio is the share of the implied overlap that the alignment spans. A gap column never
        // counts as equal, so it lowers the identity.
        const double ratio = static_cast<double>(overs1.size()) / over1;
        int same = 0;
        for (size_t k = 0; k < overs1.size() && k < overs2.size(); ++k)
            if (overs1[k] == overs2[k]) ++same;
        const double identity = static_cast<double>(same) / static_cast<double>(overs1.size());
        // Both the identity and the span must reach 0.7.
        return identity >= 0.7 && ratio >= 0.7;
    }
    // This branch never reports an overlap and leaves over1 unchanged.
    over2 = n1 + end2 - end1;
    // An empty edge, or one the alignment does not reach, contains nothing.
    containing = (over2 > 0 && static_cast<double>(overs2.size()) / over2 >= 0.7) ? 1 : 0;
    return false;
}

bool overlap_ctg_edge2(const std::string& ctg1, const std::string& ctg2, int method, int& over1, int& over2) {
    const int n1 = slen(ctg1), n2 = slen(ctg2);
    // Shorter strings cannot hold a 7-character seed 2 characters in from their edge.
    if (n1 < 10 || n2 < 10) return false;
    const int seedLen = 7;
    // Seeds near the two edges: the 7 characters ending two before ctg1's end,
    // and the 7 from position 2 of ctg2.
    const std::string seed1 = mid(ctg1, n1 - 2 - seedLen, seedLen);
    const std::string seed2 = mid(ctg2, 2, seedLen);
    auto find = [&](const std::string& s, const std::string& t) {
        // A seed longer than the text counts as not found.
        return s.size() > t.size() ? -1 : string_match(s, t, method);
    };
    const int p1 = find(seed1, ctg2);  // where ctg1's end seed lies in ctg2
    const int p2 = find(seed2, ctg1);  // where ctg2's start seed lies in ctg1
    if (p1 < 0 && p2 < 0) return false;
    // seed1 starts at n1 - 9 in ctg1. Found at p1 in ctg2, it implies an overlap of p1 + 9; for
    // example, p1 41 gives 50. seed2 found at p2 places ctg2's start at p2 - 2 in ctg1, which
    // gives n1 - p2 + 2.
    const int o1 = p1 >= 0 ? p1 + seedLen + 2 : -1;  // overlap implied by each seed
    const int o2 = p2 >= 0 ? n1 - p2 + 2 : -1;
    // The two seeds must agree to within 10 characters.
    if (p1 >= 0 && p2 >= 0 && std::abs(o1 - o2) > 10) return false;
    const int over = o1 >= 0 ? o1 : o2;
    if (over > n1 || over > n2) return false;
    // Chain further seeds, one at every offset of the implied overlap.
    int hits = 0, misses = 0;
    // For an overlap of 50, this tests 44 windows of 7, each of ctg2's head against the facing
    // window of ctg1's tail.
    for (int k = 0; k + seedLen <= over; ++k) {
        if (ctg2.compare(static_cast<size_t>(k), seedLen, ctg1, static_cast<size_t>(n1 - over + k), seedLen) == 0)
            ++hits;
        else
            ++misses;
    }
    const int need = (p1 >= 0 && p2 >= 0) ? 4 : 3;
    // The window test needs at least 4 exact windows when both seeds were found, otherwise at
    // least 3, and misses may be at most 20% of the windows. For the 44 windows above, 8 misses
    // still pass, while 9 fail.
    if (hits < need || misses > 0.2 * (hits + misses)) return false;
    // Each output keeps its own seed's estimate. A missing seed takes the shared overlap instead.
    over1 = o1 >= 0 ? o1 : over;
    over2 = o2 >= 0 ? o2 : over;
    return true;
}

}  // namespace vorn
