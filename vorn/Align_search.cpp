// Pattern search: exact searches (naive, two Boyer-Moore forms, KMP), the
// shifting heuristic KMP2 and the approximate voting search Wash.
#include <algorithm>
#include <array>
#include <cstring>
#include <iostream>
#include <mutex>

#include "Align.h"
#include "Common.h"

namespace vorn {

namespace {

// Converts to unsigned char so that bytes above 127 index a 256-entry table at 128..255 and not a
// negative slot.
inline unsigned char ub(char c) { return static_cast<unsigned char>(c); }

// Bad-character table by byte: last position of each byte in the pattern, -1
// when absent. Indexing by byte keeps N, lower case and any other byte exact,
// so every shift stays at least 1.
std::array<int, 256> last_positions(const std::string& patt) {
    std::array<int, 256> delta1;
    delta1.fill(-1);
    // A later copy overwrites an earlier one, so each entry ends at the last position; for "ACA" A
    // holds 2 and C holds 1.
    for (int i = 0; i < slen(patt); ++i) delta1[ub(patt[static_cast<size_t>(i)])] = i;
    return delta1;
}

// Prints both lengths to standard error and ends the process with status 255 through die; it never
// returns.
[[noreturn]] void length_error(const std::string& patt, const std::string& str) {
    std::cerr << "Error! pattern length should not be longer than string length!\t" << patt.size() << "\t"
              << str.size() << "\n";
    die(255);
}

}  // namespace

// Naive scan of every start 0..n-m. Type 1 keeps scanning and returns the last match; any other
// type returns the first. The result is -1 when nothing matches, including when the pattern is
// longer than the text, where the loop never runs.
int Simple(const std::string& patt, const std::string& str, int type) {
    const int m = slen(patt), n = slen(str);
    int found = -1;
    for (int i = 0; i <= n - m; ++i) {
        if (str.compare(static_cast<size_t>(i), static_cast<size_t>(m), patt) == 0) {
            if (type != 1) return i;
            found = i;
        }
    }
    return found;
}

// Same test as Simple type 1, but run backwards from n - m, so it stops at the last match without
// reading the rest of the text.
int GetLast(const std::string& patt, const std::string& str) {
    const int m = slen(patt), n = slen(str);
    for (int i = n - m; i >= 0; --i)
        if (str.compare(static_cast<size_t>(i), static_cast<size_t>(m), patt) == 0) return i;
    return -1;
}

// GetMaxdis is BM4's table builder, run for every search: it takes
// GetLast(head(patt, i), head(str, pattpos + i - 1)) for i = 1, 2, ... in
// place, without cutting the prefixes into new strings.
int GetMaxdis(const std::string& patt, const std::string& str, int pattpos) {
    int best = -1;
    const int m = slen(patt), n = slen(str);
    const char* p = patt.data();
    const char* t = str.data();
    for (int i = 1; i <= m; ++i) {
        // The searched prefix of str has pattpos + i - 1 bytes, clamped to 0..n, so the scan below
        // never reads past the text.
        const int textLen = std::min(std::max(pattpos + i - 1, 0), n);
        int q = -1;
        // Counting k down makes the first full match the last occurrence, as GetLast returns; q
        // stays -1 when there is none.
        for (int k = textLen - i; k >= 0 && q < 0; --k) {
            int j = 0;
            while (j < i && t[k + j] == p[j]) ++j;
            if (j == i) q = k;
        }
        // If the first i bytes have no occurrence, no longer prefix can have one, because each
        // searched text prefix grows by at most one byte, so the scan stops here.
        if (q < 0) break;
        // The result is the largest pattpos - q over all prefixes found, and -1 when even the
        // first byte is absent. For pattern "AB" in "ABAB" with pattpos 2, "A" and "AB" both last
        // occur at 0, giving 2.
        if (pattpos - q > best) best = pattpos - q;
    }
    return best;
}

int BM4(const std::string& patt, const std::string& str) {
    const int m = slen(patt), n = slen(str);
    // Patterns under 3 bytes or longer than the text end the process.
    if (m < 3 || m > n) length_error(patt, str);
    const std::array<int, 256> delta1 = last_positions(patt);
    // Seeds are short: their table stays on the stack.
    std::array<int, 64> shortTable;
    std::vector<int> longTable;
    // Patterns longer than 64 bytes take the heap table; delta0 points into whichever one holds m
    // entries.
    if (m > static_cast<int>(shortTable.size())) longTable.resize(static_cast<size_t>(m));
    int* const delta0 = m > static_cast<int>(shortTable.size()) ? longTable.data() : shortTable.data();
    // The default good-suffix shift for position p is p; positions 0 and 1 always keep it.
    for (int p = 0; p < m; ++p) delta0[p] = p;
    for (int p = m - 1; p >= 2; --p) {
        // For p >= 2, the shift comes from earlier occurrences of the start of the suffix
        // beginning at p, as GetMaxdis measures them; it stays p when there are none.
        int maxdis = GetMaxdis(drop_head(patt, p), patt, p);
        if (maxdis >= 0) delta0[p] = maxdis;
    }
    // Turns delta0 into a suffix maximum, so delta0[p] is the largest of delta0[p..m-1]; [0,1,2,1]
    // becomes [2,2,2,1]. Every entry from 1 on is then at least 1.
    for (int p = m - 1; p >= 1; --p)
        if (delta0[p] > delta0[p - 1]) delta0[p - 1] = delta0[p];
    int s = 0;
    while (s <= n - m) {
        // Compares right to left at alignment s; j ends at the mismatch or at -1.
        int j = m - 1;
        while (j >= 0 && patt[static_cast<size_t>(j)] == str[static_cast<size_t>(s + j)]) --j;
        if (j < 0) return s;
        // c is the text byte that failed to match.
        const unsigned char c = ub(str[static_cast<size_t>(s + j)]);
        int step;
        if (j < m - 1) {
            // The bad-character shift moves the last copy of c in the pattern under the mismatch.
            // It gives way to the good-suffix shift delta0[j + 1] when that is larger, or when c's
            // last copy lies right of j and would give a step below 1.
            step = j - delta1[c];
            if (delta0[j + 1] > step || step < 1) step = delta0[j + 1];
        } else {
            // A mismatch on the last pattern byte uses the bad-character shift alone.
            step = m - 1 - delta1[c];
            // A step below 1 would repeat the same alignment forever, so the pattern, text and
            // byte are printed and the process ends.
            if (step < 1) {
                std::cerr << "patt: " << patt << "\n"
                          << "str: " << str << "\n"
                          << "base: " << static_cast<char>(c) << " delta1 " << delta1[c] << "\n";
                die(255);
            }
        }
        s += step;
    }
    return -1;
}

namespace {

// BM3's search with the good-suffix table built from `lastOf` (the last
// occurrence of a piece of the pattern in a prefix of it).
template <typename LastOf>
int bm3_search(const std::string& patt, const std::string& str, LastOf lastOf) {
    const int m = slen(patt), n = slen(str);
    const std::array<int, 256> delta1 = last_positions(patt);
    // delta0 gets one entry per pattern position; entries m-1 down to 1 are filled below.
    std::vector<int> delta0(static_cast<size_t>(m), 0);
    delta0[0] = -1;
    for (int i = m - 1; i >= 1; --i) {
        int mx = -1, q = -1;
        // For each piece length j, finds the last start q of patt[i..i+j-1] in the prefix of i + j
        // - 1 bytes, which ends just before the piece's own last byte, and keeps the largest shift
        // i - q. For "ABCAB" and i = 3, "A" and "AB" last start at 0 in "ABC" and "ABCA", so mx is
        // 3.
        for (int j = 1; i + j <= m && j <= i; ++j) {
            q = lastOf(mid(patt, i, j), head(patt, i + j - 1));
            if (q >= 0 && i - q > mx) mx = i - q;
        }
        // Any q that is found is at most i - 1, so mx stays -1 only when no piece is found
        // anywhere; the shift then defaults to i.
        if (q == -1 && mx == -1) mx = i;
        // Raises mx to the largest shift already stored right of i, so delta0 never grows from
        // left to right.
        for (int k = i + 1; k < m; ++k)
            if (delta0[static_cast<size_t>(k)] > mx) mx = delta0[static_cast<size_t>(k)];
        delta0[static_cast<size_t>(i)] = mx;
    }
    // i is the text byte under the pattern's last byte; the comparison walks i and j back
    // together.
    int i = m - 1;
    while (i < n) {
        int j = m - 1;
        while (j >= 0 && str[static_cast<size_t>(i)] == patt[static_cast<size_t>(j)]) {
            --i;
            --j;
        }
        // After a full match i sits one byte before the alignment start.
        if (j == -1) return i + 1;
        const int d1 = delta1[ub(str[static_cast<size_t>(i)])];
        int step;
        if (j < m - 1) {
            // i has moved back m - 1 - j bytes, and adding them back returns to the old end before
            // the good-suffix shift. The bad-character shift m - 1 - d1, which puts the byte's
            // last copy under i, wins only when it is larger and that copy lies left of j.
            const int good = m - j - 1 + delta0[static_cast<size_t>(j + 1)];
            step = (good < m - 1 - d1 && d1 < j) ? m - 1 - d1 : good;
        } else {
            step = m - 1 - d1;
        }
        // Every step is at least 1, so the search always moves forward.
        i += step < 1 ? 1 : step;
    }
    return -1;
}

}  // namespace

int BM3(const std::string& patt, const std::string& str) {
    if (slen(patt) < 3 || slen(patt) > slen(str)) length_error(patt, str);
    // Same length limits as BM4; the good-suffix table uses GetLast for the last occurrence.
    return bm3_search(patt, str, [](const std::string& p, const std::string& t) { return GetLast(p, t); });
}

int KMP(const std::string& patt, const std::string& str) {
    const int m = slen(patt), n = slen(str);
    // An empty pattern, or one longer than the text, ends the process.
    if (m < 1 || m > n) die(255);
    // prefix[i] is the length of the longest proper border of patt[0..i]; for "ABAB" the values
    // are 0, 0, 1, 2.
    std::vector<int> prefix(static_cast<size_t>(m), 0);
    for (int i = 1; i < m; ++i) {
        int k = prefix[static_cast<size_t>(i - 1)];
        while (patt[static_cast<size_t>(i)] != patt[static_cast<size_t>(k)] && k != 0)
            k = prefix[static_cast<size_t>(k - 1)];
        prefix[static_cast<size_t>(i)] = patt[static_cast<size_t>(i)] == patt[static_cast<size_t>(k)] ? k + 1 : 0;
    }
    // matched counts the pattern bytes matched so far, ending at text byte i; a mismatch falls
    // back through the borders without moving i.
    int matched = 0;
    for (int i = 0; i < n; ++i) {
        while (matched > 0 && str[static_cast<size_t>(i)] != patt[static_cast<size_t>(matched)])
            matched = prefix[static_cast<size_t>(matched - 1)];
        if (str[static_cast<size_t>(i)] == patt[static_cast<size_t>(matched)]) ++matched;
        // Returns on the first full match, so patt[matched] is never read with matched == m.
        if (matched == m) return i - m + 1;
    }
    return -1;
}

int KMP2(const std::string& patt, const std::string& str) {
    const int m = slen(patt), n = slen(str);
    // Needs at least 3 bytes and no more than the text's length.
    if (m < 3 || m > n) die(255);
    const int BLOCK = 3;
    // prebase[i] is the nearest earlier position that holds the same byte as patt[i], or -1 if
    // there is none.
    std::vector<int> prebase(static_cast<size_t>(m), -1), preblock(static_cast<size_t>(m), -1);
    for (int i = 0; i < m; ++i)
        for (int k = i - 1; k >= 0; --k)
            if (patt[static_cast<size_t>(k)] == patt[static_cast<size_t>(i)]) {
                prebase[static_cast<size_t>(i)] = k;
                break;
            }
    // preblock[i], from i = 6 on, is the last start of the 3-byte block patt[i-3..i-1] within the
    // bytes before it, or -1. For "ABCXABCD" at i = 7, the block "ABC" last starts at 0 in "ABCX".
    for (int i = 6; i < m; ++i)
        preblock[static_cast<size_t>(i)] = Simple(mid(patt, i - BLOCK, BLOCK), head(patt, i - BLOCK), 1);
    // Where the base copy lies exactly two bytes after the block copy, prebase is cleared at i and
    // at the two positions before it, leaving those shifts to preblock. preblock is set only from
    // i = 6, so i - 2 stays in range.
    for (int i = m - 1; i >= 0; --i) {
        if (preblock[static_cast<size_t>(i)] >= 0 && prebase[static_cast<size_t>(i)] == preblock[static_cast<size_t>(i)] + 2) {
            prebase[static_cast<size_t>(i)] = -1;
            prebase[static_cast<size_t>(i - 1)] = -1;
            prebase[static_cast<size_t>(i - 2)] = -1;
        }
    }
    // Each attempt matches forward from i, and j counts the bytes matched.
    int i = 0;
    while (i < n) {
        int j = 0;
        while (i < n && j < m && str[static_cast<size_t>(i)] == patt[static_cast<size_t>(j)]) {
            ++i;
            ++j;
        }
        // i has passed the whole match, so i - m is its start.
        if (j == m) return i - m;
        if (j > 1) {
            // mx is the largest shift offered by any matched position k in 1..j-1 through prebase
            // or preblock, and 0 when none offers one.
            int mx = 0;
            for (int k = j - 1; k >= 1; --k) {
                if (prebase[static_cast<size_t>(k)] >= 0 && k - prebase[static_cast<size_t>(k)] > mx)
                    mx = k - prebase[static_cast<size_t>(k)];
                if (preblock[static_cast<size_t>(k)] >= 0 && k - 2 - preblock[static_cast<size_t>(k)] > mx)
                    mx = k - 2 - preblock[static_cast<size_t>(k)];
            }
            // i stands j bytes past the attempt's start, so the next attempt begins mx + 1 bytes
            // after that start.
            i += mx - j + 1;
        } else {
            // With j of 0 or 1, i has already moved by j and moves one byte more.
            i += 1;
        }
    }
    return -1;
}

int Wash(const std::string& patt, const std::string& str) {
    const int m = slen(patt), n = slen(str);
    // first and last hold each base's first and last position in the pattern, indexed by code_of
    // values 0..3; other bytes are skipped.
    int first[4], last[4], dis[4];
    for (int b = 0; b < 4; ++b) first[b] = last[b] = -1;
    for (int p = 0; p < m; ++p) {
        const int b = code_of(patt[static_cast<size_t>(p)]);
        if (b > 3) continue;
        if (first[b] < 0) first[b] = p;
        last[b] = p;
    }
    // dis[b] is the span from a base's first copy in the pattern to its last.
    for (int b = 0; b < 4; ++b) dis[b] = last[b] - first[b];
    std::vector<int> freq(static_cast<size_t>(n), 0);
    // A text base votes for the start i - first[b] when the byte dis[b] ahead holds the same base,
    // as both copies would in an aligned pattern.
    for (int i = 0; i < n; ++i) {
        const int b = code_of(str[static_cast<size_t>(i)]);
        if (b > 3) continue;
        const int ahead = i + dis[b];
        if (ahead >= n || code_of(str[static_cast<size_t>(ahead)]) != b || first[b] > i) continue;
        const int target = i - first[b];
        if (target < n) ++freq[static_cast<size_t>(target)];  // votes past the text are dropped
    }
    // The earliest start with the most votes wins, but only with at least 3 votes. For "ACGA" in
    // "CCACGA", the bases at 2, 3 and 4 vote for 2 and the C at 1 votes for 0, so the result is 2.
    int best = -1, votes = 0;
    for (int i = 0; i < n; ++i)
        if (freq[static_cast<size_t>(i)] > votes) {
            votes = freq[static_cast<size_t>(i)];
            best = i;
        }
    return votes >= 3 ? best : -1;
}

int string_match(const std::string& patt, const std::string& str, int method) {
    // A negative method returns -1 without searching; 0 to 5 select a search (5, BM4, is Method's
    // default), and larger values end the process.
    if (method < 0) return -1;
    switch (method) {
        case 0: return Simple(patt, str, 0);
        case 1: return BM3(patt, str);
        case 2: return KMP(patt, str);
        case 3: return KMP2(patt, str);
        case 4: return Wash(patt, str);
        case 5: return BM4(patt, str);
        default:
            std::cerr << "Method showed not be set larger than 5!\n";
            die(255);
    }
}

std::vector<int> PattNum(const std::string& patt, const std::string& str) {
    std::vector<int> starts;
    if (patt.empty()) return starts;  // an empty pattern would match everywhere, forever
    // Each search runs on the text after the previous match's first byte, so overlapping matches
    // are found too, and offset maps positions back into str. With Method 0, "AA" in "AAA" gives 0
    // and 1.
    int p = string_match(patt, str, Method);
    int offset = 0;
    std::string rest = str;
    while (p >= 0) {
        starts.push_back(offset + p);
        rest = drop_head(rest, p + 1);
        // Stops once the rest is shorter than the pattern, before a search that ends the process
        // on such input can run.
        if (rest.size() < patt.size()) break;
        offset += p + 1;
        p = string_match(patt, rest, Method);
    }
    return starts;
}

void GetNextValue(const std::string& subSeq, std::vector<int>& next) {
    const int len = slen(subSeq);
    // next has len + 1 entries, and next[0] is -1.
    next.assign(static_cast<size_t>(len + 1), -1);
    // One place past the pattern reads as the terminator, as in a C string.
    auto at = [&](int k) { return k < len ? subSeq[static_cast<size_t>(k)] : '\0'; };
    int j = 0, k = -1;
    while (j < len) {
        if (k == -1 || at(j) == at(k)) {
            ++j;
            ++k;
            // When the byte after the border equals the next pattern byte, falling back there
            // would fail the same way, so next[j] skips on to next[k]; otherwise it is the border
            // length k.
            next[static_cast<size_t>(j)] = at(j) == at(k) ? next[static_cast<size_t>(k)] : k;
        } else {
            k = next[static_cast<size_t>(k)];
        }
    }
}

int KMPSearch(const std::string& targetSeq, const std::string& subSeq) {
    const int tlen = slen(targetSeq), plen = slen(subSeq);
    // An empty text or pattern gives -1.
    if (tlen == 0 || plen == 0) return -1;
    std::vector<int> next;
    GetNextValue(subSeq, next);
    // index always equals i - j, the current alignment start; after a full match it is the match's
    // first byte.
    int i = 0, j = 0, index = 0;
    while (i < tlen && j < plen) {
        if (targetSeq[static_cast<size_t>(i)] == subSeq[static_cast<size_t>(j)]) {
            ++i;
            ++j;
        } else {
            index += j - next[static_cast<size_t>(j)];
            // next[j] of -1 means no shorter border can match here, so the text moves one byte on
            // and matching restarts at the pattern's first byte.
            if (next[static_cast<size_t>(j)] == -1) {
                ++i;
                j = 0;
            } else {
                j = next[static_cast<size_t>(j)];
            }
        }
    }
    return j == plen ? index : -1;
}

// ---- helpers that no fill step calls ----

int over_posit(const std::string& patt, const std::string& str) {
    const int m = slen(patt), n = slen(str);
    // A pattern longer than the text ends the process; patterns under 3 bytes take the naive first
    // match.
    if (m > n) die(255);
    if (m < 3) return Simple(patt, str, 0);
    // Same search as BM3; Simple type 1 scans every start and finds the same last occurrence that
    // GetLast does.
    return bm3_search(patt, str, [](const std::string& p, const std::string& t) { return Simple(p, t, 1); });
}

int BM_match(const std::string& patt, const std::string& str) {
    const int m = slen(patt), n = slen(str);
    if (m < 3 || m > n) die(255);
    std::array<int, 256> bad;
    bad.fill(m);  // an absent byte shifts the whole pattern
    // bad[c] is the distance from the last copy of c among the first m - 1 bytes to the pattern's
    // end; for "ABCA", A gets 3, B 2, C 1 and every other byte 4.
    for (int p = 0; p < m - 1; ++p) bad[ub(patt[static_cast<size_t>(p)])] = m - 1 - p;
    std::vector<int> good(static_cast<size_t>(m), 1);
    for (int j = 0; j < m; ++j) {
        // shift that brings the last earlier copy of the matched suffix under it
        const std::string suffix = drop_head(patt, j + 1);
        // good[j] shifts the last earlier copy of the suffix after j, searched in the pattern
        // without its last byte, under the text already matched; the empty suffix after the last
        // byte gets 1.
        int q = suffix.empty() ? -1 : Simple(suffix, drop_tail(patt, 1), 1);
        good[static_cast<size_t>(j)] = q >= 0 ? (j + 1) - q : m;
        if (suffix.empty()) good[static_cast<size_t>(j)] = 1;
    }
    int s = 0;
    while (s <= n - m) {
        {
            std::lock_guard<std::recursive_mutex> lock(myMutex);  // standard output carries the gap records
            // Each alignment tried is written on its own line.
            std::cout << s << "\n";
        }
        int j = m - 1;
        while (j >= 0 && patt[static_cast<size_t>(j)] == str[static_cast<size_t>(s + j)]) --j;
        if (j < 0) return s;
        // The bad-character distance is counted from the pattern's end, so the bytes between j and
        // the end are subtracted.
        int shift = bad[ub(str[static_cast<size_t>(s + j)])] - (m - 1 - j);
        if (good[static_cast<size_t>(j)] > shift) shift = good[static_cast<size_t>(j)];
        // Takes the larger of the two shifts, and never less than 1.
        s += shift < 1 ? 1 : shift;
    }
    return -1;
}

int CharLen(const char* Text) {
    // Null gives -1; otherwise strlen.
    if (Text == nullptr) return -1;
    return static_cast<int>(std::strlen(Text));
}

// Same border table as KMP, written into the caller's array of at least strlen(Pattern) ints;
// nothing is written for a null or empty pattern.
void SetPrefix(const char* Pattern, int* prefix) {
    const int m = CharLen(Pattern);
    if (m <= 0) return;
    prefix[0] = 0;
    for (int i = 1; i < m; ++i) {
        int k = prefix[i - 1];
        while (Pattern[i] != Pattern[k] && k != 0) k = prefix[k - 1];
        prefix[i] = Pattern[i] == Pattern[k] ? k + 1 : 0;
    }
}

// Searches C strings from text index pos and returns an index into the whole text; the result is
// -1 for a null or empty string, a negative pos, or a pos at or past the end.
int KMP(const char* Text, int pos, const char* Pattern) {
    const int n = CharLen(Text), m = CharLen(Pattern);
    if (n <= 0 || m <= 0 || pos < 0) return -1;
    std::vector<int> prefix(static_cast<size_t>(m));
    SetPrefix(Pattern, prefix.data());
    int matched = 0;
    for (int i = pos; i < n; ++i) {
        while (matched > 0 && Text[i] != Pattern[matched]) matched = prefix[static_cast<size_t>(matched - 1)];
        if (Text[i] == Pattern[matched]) ++matched;
        if (matched == m) return i - m + 1;
    }
    return -1;
}

// Upper-cases ASCII a..z only.
char Tod(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; }

// Sets A, T, G or C to 1 at each position holding that base in either case, and leaves all four
// untouched for other bytes. No slot is ever cleared, so each array needs str.size() ints already
// set by the caller.
void seq2array(const std::string& str, int* A, int* T, int* G, int* C) {
    for (size_t i = 0; i < str.size(); ++i) {
        switch (Tod(str[i])) {
            case 'A': A[i] = 1; break;
            case 'T': T[i] = 1; break;
            case 'G': G[i] = 1; break;
            case 'C': C[i] = 1; break;
            default: break;
        }
    }
}

}  // namespace vorn
