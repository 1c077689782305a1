// The tag table and the module's helpers that no fill step calls.
#include "tr.h"

#include <iostream>
#include <vector>

#include "Align.h"
#include "Common.h"
#include "matrix.h"

namespace vorn {

// Records one sighting of distance for the tag at tagBit. A distance already listed only has its
// count raised; otherwise both arrays are rebuilt one slot longer, so n distinct distances cost
// quadratic copying.
void AddDistance(TagInfo*& tagInfo, uint64_t tagBit, int distance) {
    TagInfo& t = tagInfo[tagBit];
    for (int i = 0; i < t.differentDistanceNum; ++i) {
        if (t.distancesArr[i] == distance) {
            ++t.timesArr[i];
            return;
        }
    }
    // A new distance grows both lists by exactly one, keeping first-sight order.
    const int n = t.differentDistanceNum;
    int* d = new int[static_cast<size_t>(n + 1)];
    int* c = new int[static_cast<size_t>(n + 1)];
    for (int i = 0; i < n; ++i) {
        d[i] = t.distancesArr[i];
        c[i] = t.timesArr[i];
    }
    d[n] = distance;
    c[n] = 1;
    // The old arrays are freed only after their contents have been copied, so the distances and
    // their counts stay paired index by index.
    delete[] t.distancesArr;
    delete[] t.timesArr;
    t.distancesArr = d;
    t.timesArr = c;
    t.differentDistanceNum = n + 1;
}

// Returns 1 only if TRLen is one of the tag's recorded distances; GetAppearedTimes returns that
// distance's count, or 0 when it is absent.
int ExistTRLen(const TagInfo& tag, int TRLen) {
    for (int i = 0; i < tag.differentDistanceNum; ++i)
        if (tag.distancesArr[i] == TRLen) return 1;
    return 0;
}

int GetAppearedTimes(const TagInfo& tag, int TRLen) {
    for (int i = 0; i < tag.differentDistanceNum; ++i)
        if (tag.distancesArr[i] == TRLen) return tag.timesArr[i];
    return 0;
}

// Frees the arrays only in the first TAG entries that hold at least one distance, then frees the
// table and nulls the caller's pointer, so a second call returns at once.
void FreetagInfo(TagInfo*& tagInfo) {
    if (tagInfo == nullptr) return;
    for (int i = 0; i < TAG; ++i) {
        if (tagInfo[i].differentDistanceNum > 0) {
            delete[] tagInfo[i].distancesArr;
            delete[] tagInfo[i].timesArr;
        }
    }
    delete[] tagInfo;
    tagInfo = nullptr;
}

// Hands the check's table, sequence, frequency and multi-repeat flag to find_type, together with
// the reads, and returns its result unchanged.
int check_repeat(RepeatCheck& check, std::vector<std::string>& reads, int threadId) {
    return find_type(reads, check.tagInfo, check.TRSeq, check.freq, check.isMultiTR, threadId);
}

void GetTagInfo(std::vector<Read>& reads, TagInfo*& tagInfo, int threadId) {
    std::vector<int> freq(static_cast<size_t>(TAG), 0);
    std::vector<uint64_t> codes;
    std::vector<int> places;
    for (const Read& r : reads) {
        // Windows start at 0 through length minus 6, so a read of five bases or fewer gives none;
        // any window holding an N is skipped.
        const int n = slen(r.seq) - 5;
        if (n < 0) continue;
        codes.clear();
        places.clear();
        for (int p = 0; p < n; ++p) {
            const std::string mer = r.seq.substr(static_cast<size_t>(p), TAGL);
            if (mer.find('N') != std::string::npos) continue;
            const uint64_t code = seq2bit(mer);
            ++freq[code];
            codes.push_back(code);
            places.push_back(p);
        }
        // Only pairs within one read are compared: a code at places 0, 4 and 8 records distance 4
        // twice and distance 8 once.
        for (size_t i = 0; i < codes.size(); ++i)
            for (size_t j = i + 1; j < codes.size(); ++j)
                if (codes[i] == codes[j]) AddDistance(tagInfo, codes[i], places[j] - places[i]);
    }
    logOf(threadId) << "load taginfo finished!\n";
}

namespace {
// Occurrences of patt in text. A pattern the search method cannot take (too
// short for it, or longer than the text) counts none instead of ending the run.
int places(const std::string& patt, const std::string& text) {
    const size_t shortest = (Method == 1 || Method == 3 || Method == 5) ? 3 : 1;
    if (patt.size() < shortest || patt.size() > text.size()) return 0;
    return static_cast<int>(PattNum(patt, text).size());
}
}  // namespace

// Sums the occurrences of the four patterns over the reads, the first pair only in reads at least
// as long as patt1 and the second pair only in reads at least as long as patt2. It logs the four
// totals and returns true whatever they are.
bool FreqCheckPass(std::vector<Read>& reads, const std::string& patt1, const std::string& patt11,
                   const std::string& patt2, const std::string& patt20, int threadId) {
    long long n1 = 0, n11 = 0, n2 = 0, n20 = 0;
    for (const Read& r : reads) {
        if (r.seq.size() >= patt1.size()) {
            n1 += places(patt1, r.seq);
            n11 += places(patt11, r.seq);
        }
        if (r.seq.size() >= patt2.size()) {
            n2 += places(patt2, r.seq);
            n20 += places(patt20, r.seq);
        }
    }
    logOf(threadId) << "freq: " << n1 << "\t" << n11 << "\t" << n2 << "\t" << n20 << "\n";
    return true;
}

// Builds a histogram of the counts above 1 among the first total entries, with total capped at
// TAG, and prints each non-empty bin to standard error. It returns whether the most common count
// is at most half the largest one: bins at 2 (ten tags) and 6 (one tag) give 4 <= 6, so true. With
// no count above 1, both stay 0 and it also returns true.
bool PossbleTR(int*& freq, int total) {
    int hist[256] = {0};
    if (total > TAG) total = TAG;
    for (int i = 0; i < total; ++i) {
        // A count past the histogram has no slot and is left out.
        if (freq[i] > 1 && freq[i] < 256) ++hist[freq[i]];
    }
    int largest = 0, most = 0;
    for (int i = 0; i < 256; ++i) {
        if (hist[i] == 0) continue;
        std::cerr << "freq: " << i << "\t" << hist[i] << "\n";
        largest = i;
        if (hist[i] > hist[most]) most = i;
    }
    return 2 * most <= largest;
}

int IsRepeatSeq(const std::string& seq, TagInfo*& tagInfo, std::vector<std::string>& reads) {
    const int len = slen(seq);
    if (len == 0) return 0;
    // For a seq of at most five bases, each read more than twice as long is searched for two
    // matches, and len + p2 is returned, the distance from the first match's start to the
    // second's.
    if (len <= 5) {
        for (const std::string& r : reads) {
            if (slen(r) <= 2 * len) continue;
            const int p1 = string_match(seq, r, Method);
            if (p1 < 0 || p1 > slen(r) - len) continue;
            const std::string rest = drop_head(r, p1 + len);
            // A rest shorter than seq cannot hold it; the search is not asked.
            if (slen(rest) < len) continue;
            const int p2 = string_match(seq, rest, Method);
            if (p2 >= 0) return len + p2;
        }
        return 0;
    }
    // Each TAGL window votes for every recorded distance of its tag that is longer than seq. On a
    // tie the smaller distance wins, since the map ascends and only a strictly larger count
    // replaces the best.
    std::map<int, int> count;
    for (int p = 0; p + TAGL <= len; ++p) {
        const TagInfo& t = tagInfo[seq2bit(seq.substr(static_cast<size_t>(p), TAGL))];
        for (int i = 0; i < t.differentDistanceNum; ++i)
            if (t.distancesArr[i] > len) ++count[t.distancesArr[i]];
    }
    int best = 0, bestNum = 0;
    for (const auto& kv : count) {
        if (kv.second > bestNum) {
            best = kv.first;
            bestNum = kv.second;
        }
    }
    const int changedTagNum = len <= 10 ? len - 6 : 6;
    // The winner needs at least len - changedTagNum - 5 votes: a len of 8 needs 1, a len of 20
    // needs 9; otherwise 0 is returned.
    return bestNum >= len - changedTagNum - 5 ? best : 0;
}

}  // namespace vorn
