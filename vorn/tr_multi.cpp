// Several repeat units of one length: rotation tests between units, and the
// units with their copy numbers.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Align.h"
#include "Common.h"
#include "matrix.h"
#include "tr.h"

namespace vorn {

namespace {

// Half the length, 1 for a string of at most one base.
int half_of(const std::string& s) { return slen(s) <= 1 ? 1 : slen(s) / 2; }

// Base i of s, or a value no base equals when i lies outside s.
int base_at(const std::string& s, long long i) {
    return (i < 0 || i >= static_cast<long long>(s.size())) ? -1 : static_cast<unsigned char>(s[static_cast<size_t>(i)]);
}

// The query's first subLen bases found in the target at h: the target must
// read on as the query does after them, and wrap round before them.
bool head_matches(const std::string& target, const std::string& query, int subLen, int h) {
    const int tl = slen(target), ql = slen(query);
    for (int i = h + subLen; i < tl; ++i)
        if (base_at(target, i) != base_at(query, i - h)) return false;
    for (int i = 0; i < h; ++i)
        if (base_at(target, i) != base_at(query, ql - h + i)) return false;
    return true;
}

// The query's last subLen bases found in the target at t: the target bases
// before t must be the query's bases ahead of its tail, those after the tail
// the query's first bases.
bool tail_matches(const std::string& target, const std::string& query, int subLen, int t) {
    const int tl = slen(target), ql = slen(query);
    const int tailStart = ql - subLen;
    for (int i = 0; i < t; ++i)
        if (base_at(target, i) != base_at(query, tailStart - t + i)) return false;
    for (int i = t + subLen; i < tl; ++i)
        if (base_at(target, i) != base_at(query, i - t - subLen)) return false;
    return true;
}

using CodeCount = std::map<uint64_t, int>;

// Code with the highest value of score(code) among the keys of m, ties to the
// smaller code; false when no key scores above 0.
template <class Score>
bool best_code(const CodeCount& m, Score score, uint64_t& code, int& value) {
    bool any = false;
    value = 0;
    for (const auto& kv : m) {
        const int v = score(kv);
        if (v > value) {
            value = v;
            code = kv.first;
            any = true;
        }
    }
    return any;
}

// Copies from the counts of a unit's entry and of the 6-mers around its runs;
// counts drifted to nothing give a quotient of 1.
int copy_quotient(int frontFlag, int behideFlag, int frontFreq, int behideFreq, int tagFreq) {
    const int k = frontFlag + behideFlag;
    int freqbase = frontFlag * frontFreq + behideFlag * behideFreq;
    if (freqbase == 0) freqbase = k * tagFreq;
    if (freqbase <= 0) return 1;
    return static_cast<int>(static_cast<double>(k * tagFreq) / freqbase);
}

}  // namespace

int IsSameTR(const std::string& targetSeq, std::string querySeq) {
    const int subLen = half_of(targetSeq);
    const std::string headPart = head(querySeq, subLen);
    const int h = KMPSearch(targetSeq, headPart);
    if (h >= 0) return head_matches(targetSeq, querySeq, subLen, h) ? 1 : 0;
    const int t = KMPSearch(targetSeq, tail(querySeq, subLen));
    if (t < 0) return 0;
    return tail_matches(targetSeq, querySeq, subLen, t) ? 1 : 0;
}

int GotSameTR(const TRUnitMap& isMultiTRSeq, const std::string& TRSeq) {
    if (isMultiTRSeq.empty()) return 0;
    const int subLen = half_of(TRSeq);
    const std::string headPart = head(TRSeq, subLen);
    const std::string tailPart = tail(TRSeq, subLen);
    for (const auto& kv : isMultiTRSeq) {
        const std::string& key = kv.first;
        const int h = KMPSearch(key, headPart);
        if (h >= 0 && head_matches(key, TRSeq, subLen, h)) return 1;
        if (tailPart.empty()) continue;
        const int t = KMPSearch(key, tailPart);
        if (t >= 0 && tail_matches(key, TRSeq, subLen, t)) return 1;
    }
    return 0;
}

void GetMultiShortTRInfo(TRUnitMap& isMultiTRSeq, int TRLen, TagInfo*& tagInfo, int /*total*/, int*& freq,
                         std::vector<std::string>& reads, int /*threadId*/) {
    if (TRLen <= 0) return;  // never met from find_type, whose lengths start at 1
    for (const std::string& read : reads) {
        if (slen(read) <= 6) continue;
        for (int p = 0; p + TAGL <= slen(read); ++p) {
            if (!is_tr_tag(tagInfo, tag_at(read, p), TRLen)) continue;
            const std::string candidate = read.substr(static_cast<size_t>(p), static_cast<size_t>(TRLen));
            if (GotSameTR(isMultiTRSeq, candidate) == 0) isMultiTRSeq[candidate] = 1;
        }
    }

    uint64_t code = 0;  // the last 6-mer examined; the entry when no run was entered
    for (auto& unit : isMultiTRSeq) {
        const std::string& U = unit.first;
        CodeCount tag, frontTag, behideTag;
        for (const std::string& read : reads) {
            if (slen(read) <= 6) continue;
            bool gotTRTag = false;
            bool gotFrontTag = false;
            uint64_t frontCode = 0;
            std::string lastMatch;
            for (int p = 0; p + TAGL <= slen(read); ++p) {
                const std::string mer = read.substr(static_cast<size_t>(p), TAGL);
                code = seq2bit(mer);
                if (!is_tr_tag(tagInfo, code, TRLen)) {
                    if (!gotTRTag) {
                        gotFrontTag = true;
                        frontCode = code;
                    } else if (IsSameTR(U, head(lastMatch, TRLen)) == 1) {
                        ++behideTag[code];
                    }
                    gotTRTag = false;
                } else if (IsSameTR(U, head(mer, TRLen)) == 1) {
                    gotTRTag = true;
                    lastMatch = mer;
                    if (gotFrontTag) {
                        ++tag[code];
                        ++frontTag[frontCode];
                        gotFrontTag = false;
                    }
                } else {
                    gotTRTag = false;
                }
            }
        }

        auto byFreq = [&](const CodeCount::value_type& kv) { return freq[kv.first]; };
        uint64_t entry = code;
        int entryFreq = 0;
        best_code(tag, byFreq, entry, entryFreq);
        const int tagFreq = freq[entry];
        uint64_t front = 0, behind = 0;
        int frontFreq = 0, behideFreq = 0;
        const int frontFlag = best_code(frontTag, byFreq, front, frontFreq) ? 1 : 0;
        const int behideFlag = best_code(behideTag, byFreq, behind, behideFreq) ? 1 : 0;
        if (frontFlag == 1 || behideFlag == 1)
            unit.second = copy_quotient(frontFlag, behideFlag, freq[front], freq[behind], tagFreq) + 6 / TRLen;
    }
}

void GetMultiLongTRInfo(TRUnitMap& isMultiTRSeq, int TRLen, TagInfo*& tagInfo, int /*total*/, int*& freq,
                        std::vector<std::string>& reads, int threadId) {
    std::ostream& log = logOf(threadId);
    if (TRLen <= TAGL) return;  // never met from find_type, which sends only lengths above 6 here
    // Every 6-mer of the window at p, from offset `from` on, recurs at TRLen;
    // `failed` gets the offset of the first one that does not.
    auto all_tags = [&](const std::string& read, int p, int from, int& failed) {
        for (int k = from; k + TAGL <= TRLen; ++k) {
            if (!is_tr_tag(tagInfo, tag_at(read, p + k), TRLen)) {
                failed = k;
                return false;
            }
        }
        return true;
    };

    for (const std::string& read : reads) {
        if (slen(read) <= TRLen) continue;
        int p = 0;
        while (p + TRLen <= slen(read)) {
            int failed = 0;
            if (!all_tags(read, p, 0, failed)) {
                p += failed + 1;
                continue;
            }
            const std::string candidate = read.substr(static_cast<size_t>(p), static_cast<size_t>(TRLen));
            if (GotSameTR(isMultiTRSeq, candidate) == 0) isMultiTRSeq[candidate] = 1;
            ++p;
        }
    }

    for (auto& unit : isMultiTRSeq) {
        const std::string& U = unit.first;
        log << "TRSeq:\n" << U << "\n";
        CodeCount frontTag, behideTag;
        for (const std::string& read : reads) {
            if (slen(read) <= TRLen) continue;
            bool gotTRTag = false;
            bool gotFrontTag = false;
            uint64_t frontCode = 0;
            for (int p = 0; p + TRLen <= slen(read); ++p) {
                const uint64_t code = tag_at(read, p);
                if (!is_tr_tag(tagInfo, code, TRLen)) {
                    if (!gotTRTag) {
                        gotFrontTag = true;
                        frontCode = code;
                    } else {
                        ++behideTag[code];
                    }
                    gotTRTag = false;
                    continue;
                }
                int failed = 0;
                if (!all_tags(read, p, 1, failed)) continue;
                if (IsSameTR(U, read.substr(static_cast<size_t>(p), static_cast<size_t>(TRLen))) == 1) {
                    gotTRTag = true;
                    if (gotFrontTag) {
                        ++frontTag[frontCode];
                        gotFrontTag = false;
                    }
                } else {
                    gotTRTag = false;
                }
            }
        }

        int tagFreq = 10000;
        for (int k = 0; k + TAGL <= slen(U); ++k)
            if (freq[tag_at(U, k)] < tagFreq) tagFreq = freq[tag_at(U, k)];
        log << "minimum tag frequence: " << tagFreq << "\n";

        auto byCount = [](const CodeCount::value_type& kv) { return kv.second; };
        uint64_t front = 0, behind = 0;
        int frontCount = 0, behideCount = 0;
        best_code(frontTag, byCount, front, frontCount);
        best_code(behideTag, byCount, behind, behideCount);
        const int frontFlag = frontTag.empty() ? 0 : 1;
        const int behideFlag = behideTag.empty() ? 0 : 1;
        log << "maximum front tag frequence: " << frontCount << "\t" << freq[front] << "\n";
        log << "maximum behide tag frequence: " << behideCount << "\t" << freq[behind] << "\n";
        if (frontFlag == 1 || behideFlag == 1)
            unit.second = copy_quotient(frontFlag, behideFlag, freq[front], freq[behind], tagFreq) + 1;
        log << "TRNum=" << unit.second << "\n";
    }
}

}  // namespace vorn
