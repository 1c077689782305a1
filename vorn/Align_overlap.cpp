// Seeded ungapped overlaps: short seeds of one string are searched exactly (or
// approximately with method 4) in the other; a found seed fixes the placement,
// which is accepted when the identity over the overlapping stretch reaches the
// caller's ratio.
#include <algorithm>
#include <iostream>

#include "Align.h"
#include "Common.h"

namespace vorn {

namespace {

struct Seeds {
    int num;  // number of seeds
    int len;  // length of each seed
};

// Seeds of overlap() and the flank measures: Min_overlap * false_ratio seeds
// of Min_overlap / seeds bases; method 4 uses one seed of 30 bases.
Seeds overlap_seeds(int method) {
    if (method == 4) return {1, 30};
    const int num = static_cast<int>(Min_overlap * false_ratio);
    return {num, num >= 1 ? static_cast<int>(Min_overlap / num) : 0};
}

// A seed or prefix longer than the text it is searched in is simply not there.
int find_in(const std::string& seed, const std::string& text, int method) {
    if (seed.empty() || seed.size() > text.size()) return -1;
    if ((method == 1 || method == 3 || method == 5) && seed.size() < 3) return Simple(seed, text, 0);
    return string_match(seed, text, method);
}

// Seeds: the approximate search (method 4) has no length precondition and
// places a seed that is longer than the text as it finds it; every other
// method counts such a seed as not found.
int find_seed(const std::string& seed, const std::string& text, int method) {
    if (method == 4 && !seed.empty()) return string_match(seed, text, method);
    return find_in(seed, text, method);
}

// str2 placed with its first character facing position d of str1: the
// overlapping stretch and the number of equal facing pairs in it.
struct Placement {
    int stretch = 0;
    int equal = 0;
};

Placement place(const std::string& str1, const std::string& str2, int d) {
    Placement p;
    const int from = d > 0 ? d : 0;
    const int to = std::min(slen(str1), d + slen(str2));
    for (int k = from; k < to; ++k)
        if (str1[static_cast<size_t>(k)] == str2[static_cast<size_t>(k - d)]) ++p.equal;
    p.stretch = to > from ? to - from : 0;
    return p;
}

bool accepted(const Placement& p, double match_ratio) {
    return p.stretch > 0 && static_cast<double>(p.equal) / p.stretch >= match_ratio;
}

// Sign rule: + when str2 (placed at d) reaches beyond str1's end, or ends with
// it and starts at or before str1's start; - otherwise.
int signed_stretch(const std::string& str1, const std::string& str2, int d, int stretch) {
    const int end1 = slen(str1), end2 = d + slen(str2);
    if (end2 > end1 || (end2 == end1 && d <= 0)) return stretch;
    return -stretch;
}

// Fraction of equal characters of a from ia and b from ib over len characters.
double identity(const std::string& a, int ia, const std::string& b, int ib, int len) {
    if (len <= 0) return 0;
    int equal = 0;
    for (int k = 0; k < len; ++k)
        if (a[static_cast<size_t>(ia + k)] == b[static_cast<size_t>(ib + k)]) ++equal;
    return static_cast<double>(equal) / len;
}

// Seed phase: seeds of `from` searched in `in`. Returns the signed value of the
// first accepted seed (0 when none); counts the found seeds.
int seed_phase(const std::string& str1, const std::string& str2, bool seedsOfFirst, const Seeds& seeds, int method,
               double match_ratio, int& matchnum) {
    const std::string& from = seedsOfFirst ? str1 : str2;
    const std::string& in = seedsOfFirst ? str2 : str1;
    matchnum = 0;
    for (int i = 0; i < seeds.num && (i + 1) * seeds.len <= slen(from); ++i) {
        const int a = i * seeds.len;
        const int pos = find_seed(mid(from, a, seeds.len), in, method);
        if (pos < 0) continue;
        ++matchnum;
        // d: where str2's first character faces str1
        const int d = seedsOfFirst ? a - pos : pos - a;
        const Placement p = place(str1, str2, d);
        if (accepted(p, match_ratio)) return signed_stretch(str1, str2, d, p.stretch);
    }
    return 0;
}

[[noreturn]] void short_seeds(const std::string* flank) {
    std::cerr << "overlap too short or the false rate is too high!\n";
    if (flank) std::cerr << *flank << "\n";
    die(255);
}

}  // namespace

int overlap(const std::string& str1, const std::string& str2, int method, double match_ratio) {
    if (str1.empty() || str2.empty()) die(255);
    const Seeds seeds = overlap_seeds(method);
    if (seeds.num < 1 || seeds.len < 4) short_seeds(nullptr);
    int matchnum = 0;
    int v = seed_phase(str1, str2, true, seeds, method, match_ratio, matchnum);
    if (v != 0) return v;
    if (matchnum == seeds.num) {
        const std::string prefix = head(str1, Min_overlap);
        const int pos = find_in(prefix, str2, method);
        if (pos >= 0) {
            const int len = std::min(slen(str2) - pos, slen(str1));
            if (identity(str2, pos, str1, 0, len) >= match_ratio) return -len;
        }
    }
    v = seed_phase(str1, str2, false, seeds, method, match_ratio, matchnum);
    if (v != 0) return v;
    if (matchnum == seeds.num) {
        const std::string prefix = head(str2, Min_overlap);
        const int pos = find_in(prefix, str1, method);
        if (pos >= 0) {
            const int len = std::min(slen(str1) - pos, slen(str2));
            if (identity(str1, pos, str2, 0, len) >= match_ratio) return len;
        }
    }
    return 0;
}

int overlap2(const std::string& str1, const std::string& str2, int method, int& /*before_len*/, int& /*after_len*/) {
    if (str1.empty() || str2.empty()) return 0;
    const Seeds seeds = overlap_seeds(method);
    if (seeds.num < 1 || seeds.len < 4) die(255);
    int matchnum = 0;
    int v = seed_phase(str1, str2, true, seeds, method, Match_ratio, matchnum);
    if (v != 0) return v;
    return seed_phase(str1, str2, false, seeds, method, Match_ratio, matchnum);
}

int forward_overlap(const std::string& str1, const std::string& str2, int method, double match_ratio) {
    if (str1.empty() || str2.empty()) return 0;
    const int num = method == 4 ? 1 : 4;
    const int pattlen = method == 4 ? 30 : static_cast<int>(Min_overlap / 4.0);
    if (pattlen < 4) die(255);
    if (slen(str2) < pattlen) return 0;
    const int n1 = slen(str1), n2 = slen(str2);
    int matchnum = 0;
    bool firstFound = false;
    for (int i = 0; i < num; ++i) {
        const int b = i * pattlen;
        if (b + pattlen > n2) continue;  // a seed cut past str2's end is not there
        const int pos = find_seed(mid(str2, b, pattlen), str1, method);
        if (pos < 0) continue;
        ++matchnum;
        if (i == 0) firstFound = true;
        if (pos < b) continue;  // str2 would start before str1
        const int part = b + n1 - pos;
        const int stretch = part < n2 ? part : n2;
        if (identity(str1, pos - b, str2, 0, stretch) >= match_ratio) return (stretch == n2 && part > stretch) ? part : stretch;
    }
    if (matchnum == num) {
        const std::string prefix = head(str2, Min_overlap);
        if (n1 < slen(prefix)) return 0;
        const int pos = find_in(prefix, str1, method);
        if (pos >= 0) {
            const int len = std::min(n1 - pos, n2);
            if (identity(str1, pos, str2, 0, len) >= match_ratio) return (len == n2 && len < n1 - pos) ? n1 - pos : len;
        }
    }
    if (firstFound) {
        const std::vector<int> hits = PattNum(head(str2, pattlen), str1);
        for (size_t h = 1; h < hits.size(); ++h) {
            const int p = hits[h];
            const int len = std::min(n1 - p, n2);
            if (identity(str1, p, str2, 0, len) >= match_ratio) return (len == n2 && len < n1 - p) ? n1 - p : len;
        }
    }
    return 0;
}

int overlap_before_len(const std::string& before, const std::string& str, int method, int& before_len,
                       double match_ratio) {
    if (before.empty() || str.empty()) die(255);
    if (slen(before) >= slen(str)) {
        const int v = overlap(before, str, method, match_ratio);
        before_len = -1;
        return (v > 0 && v < slen(str)) ? v : 0;
    }
    const Seeds seeds = overlap_seeds(method);
    if (seeds.num < 1 || seeds.len < 4) short_seeds(&before);
    const int nb = slen(before), ns = slen(str);
    for (int i = 0; i < seeds.num && (i + 1) * seeds.len <= nb; ++i) {
        before_len = -1;
        const int a = i * seeds.len;
        const int pos = find_seed(mid(before, a, seeds.len), str, method);
        if (pos <= 0) continue;  // a seed at the very start of the read does not count
        if (ns - pos < nb - a) continue;  // the read ends before the flank does
        int stretch;
        if (a <= pos) {
            before_len = pos - a;
            stretch = nb;
        } else {
            stretch = pos + nb - a;
        }
        const Placement p = place(str, before, pos - a);
        if (p.stretch > 0 && static_cast<double>(p.equal) / stretch >= match_ratio) return stretch;
        before_len = -1;
    }
    before_len = -1;
    return forward_overlap(before, str, method, match_ratio);
}

int overlap_after_len(const std::string& str, const std::string& after, int method, int& after_len,
                      double match_ratio) {
    if (after.empty() || str.empty()) die(255);
    after_len = -1;
    if (slen(after) >= slen(str)) {
        const int v = overlap(str, after, method, match_ratio);
        return (v > 0 && v < slen(str)) ? v : 0;
    }
    const Seeds seeds = overlap_seeds(method);
    if (seeds.num < 1 || seeds.len < 4) short_seeds(&after);
    const int na = slen(after), ns = slen(str);
    for (int i = 0; i < seeds.num && (i + 1) * seeds.len <= na; ++i) {
        after_len = -1;
        const int b = i * seeds.len;
        const int pos = find_seed(mid(after, b, seeds.len), str, method);
        if (pos <= 0) continue;
        if (b > pos) continue;  // the flank would start before the read
        int stretch;
        if (ns - pos < na - b) {
            stretch = b + ns - pos;
        } else {
            stretch = na;
            after_len = ns - pos - (na - b);
        }
        const Placement p = place(str, after, pos - b);
        if (p.stretch > 0 && static_cast<double>(p.equal) / stretch >= match_ratio) return stretch;
        after_len = -1;
    }
    after_len = -1;
    return forward_overlap(str, after, method, match_ratio);
}

double GetMatchRatio(const std::string& read1, const std::string& read2, int over) {
    const int n1 = slen(read1), n2 = slen(read2);
    if (over <= 0 || (n1 < over && n2 < over)) {
        std::cerr << "over check: " << over << "\t" << n1 << "\t" << n2 << "\n"
                  << "Please report the bug to the author!\n";
        die(255);
    }
    int start1 = n1 - over, start2 = 0, match_len = over;
    if (over > n1) {
        start1 = 0;
        start2 = over - n1;
        match_len = n1;
    }
    if (n2 < over) {
        start1 = n1 - over;
        start2 = 0;
        match_len = n2;
    }
    return identity(read1, start1, read2, start2, match_len);
}

}  // namespace vorn
