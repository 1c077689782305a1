// Tandem-repeat detection: the unit length from 6-mer distances inside reads,
// correction of isolated errors at repeat borders, unit and copy number.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Common.h"
#include "matrix.h"
#include "tr.h"

namespace vorn {

uint64_t tag_at(const std::string& s, int p) { return seq2bit(mid(s, p, TAGL)); }

bool is_tr_tag(TagInfo* tagInfo, uint64_t code, int TRLen) { return ExistTRLen(tagInfo[code], TRLen) == 1; }

namespace {

// Rarity cut-off of the corrections: a 6-mer seen at most this often is suspect.
constexpr int RARE = 3;

// Start of the first window of TRLen bases at or after `from` in which every
// 6-mer recurs at distance TRLen; -1 when none. A failing 6-mer at offset k
// rules out every window up to p + k, so the next try starts past it.
int first_tr_window(const std::string& read, int TRLen, TagInfo* tagInfo) {
    const int len = slen(read);
    int p = 0;
    while (p + TRLen <= len) {
        int k = 0;
        while (k + TAGL <= TRLen && is_tr_tag(tagInfo, tag_at(read, p + k), TRLen)) ++k;
        if (k + TAGL > TRLen) return p;
        p += k + 1;
    }
    return -1;
}

}  // namespace

int find_type(std::vector<std::string>& reads, TagInfo*& tagInfo, TRUnitMap& TRSeq, int*& freq, int& isMultiTR,
              int threadId) {
    std::ostream& log = logOf(threadId);
    for (int i = 0; i < TAG; ++i) freq[i] = 0;

    std::vector<uint64_t> codes;
    for (const std::string& read : reads) {
        const int n = slen(read) - 5;
        if (n < 0) continue;
        codes.assign(static_cast<size_t>(n), 0);
        for (int p = 0; p < n; ++p) {
            codes[static_cast<size_t>(p)] = tag_at(read, p);
            ++freq[codes[static_cast<size_t>(p)]];
        }
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (codes[static_cast<size_t>(i)] == codes[static_cast<size_t>(j)])
                    AddDistance(tagInfo, codes[static_cast<size_t>(i)], j - i);
    }
    log << "get kmer finished!\n";

    isMultiTR = 0;
    const int TRLen = IsTandemRepeat(tagInfo, TAG, isMultiTR, reads, threadId);
    if (TRLen < 1) return TRLen;

    if (isMultiTR == 1) {
        if (TRLen <= 6)
            GetMultiShortTRInfo(TRSeq, TRLen, tagInfo, TAG, freq, reads, threadId);
        else
            GetMultiLongTRInfo(TRSeq, TRLen, tagInfo, TAG, freq, reads, threadId);
        log << "There are " << TRSeq.size() << " TR units of length " << TRLen << ".\n";
    } else {
        int correctedNum = 1;
        int correctTime = 0;
        const int maxTime = 2 * static_cast<int>(reads.size());
        while (correctedNum >= 1 && TRLen >= 2) {
            ++correctTime;
            correctedNum = CorrectReads(reads, tagInfo, TRLen, freq, threadId);
            if (correctTime > maxTime) break;
        }
        log << "There is only a single TR unit.\n";
        GetTRInfo(TRSeq, TRLen, tagInfo, TAG, freq, reads, threadId);
    }

    for (const auto& kv : TRSeq) {
        if (kv.first.empty()) continue;
        log << "TR sequence: " << kv.first << "\tTR number: " << kv.second << "\n";
    }
    return TRLen;
}

int IsTandemRepeat(TagInfo*& tagInfo, int total, int& isMultiTR, std::vector<std::string>& reads, int threadId) {
    if (total > TAG) total = TAG;
    int maxDistance = 0;
    for (int i = 0; i < total; ++i)
        for (int k = 0; k < tagInfo[i].differentDistanceNum; ++k)
            if (tagInfo[i].distancesArr[k] > maxDistance) maxDistance = tagInfo[i].distancesArr[k];
    if (maxDistance == 0) return 0;

    // Per distance: occurrence pairs in total, and distinct 6-mers recurring at it.
    std::vector<long long> distanceTagTimes(static_cast<size_t>(maxDistance) + 1, 0);
    std::vector<int> distanceTagNum(static_cast<size_t>(maxDistance) + 1, 0);
    for (int i = 0; i < total; ++i) {
        const TagInfo& t = tagInfo[i];
        for (int k = 0; k < t.differentDistanceNum; ++k) {
            const int d = t.distancesArr[k];
            if (d <= 0) continue;  // never met: a distance is a later start minus an earlier one
            distanceTagTimes[static_cast<size_t>(d)] += t.timesArr[k];
            distanceTagNum[static_cast<size_t>(d)] += 1;
        }
    }

    // A unit of length d gives exactly d distinct 6-mers recurring at d.
    int consistentDistance = 0;
    long long consistentTimes = 0;
    int distance = 0;
    long long distanceTimes = 0;
    for (int d = 1; d <= maxDistance; ++d) {
        const long long times = distanceTagTimes[static_cast<size_t>(d)];
        if (distanceTagNum[static_cast<size_t>(d)] == 0) continue;
        if (distanceTagNum[static_cast<size_t>(d)] == d && times > consistentTimes) {
            consistentDistance = d;
            consistentTimes = times;
        }
        if (times > distanceTimes) {
            distance = d;
            distanceTimes = times;
        }
    }
    if (consistentDistance > 0) return CheckAnotherTRLen(reads, tagInfo, consistentDistance, threadId);

    // Several units of one length: more distinct 6-mers recur at the most
    // frequent distance than one unit of that length can hold. Equality never
    // gets here: a distance with exactly d tags was taken as one unit above.
    const int distanceNum = distanceTagNum[static_cast<size_t>(distance)];
    if (distance > 0 && distanceNum > distance) {
        isMultiTR = 1;
        return distance;
    }
    return 0;
}

int CheckAnotherTRLen(std::vector<std::string>& reads, TagInfo*& tagInfo, int TRLen, int /*threadId*/) {
    if (TRLen <= 0) return 0;  // never met from IsTandemRepeat, whose lengths start at 1
    if (TRLen <= 6) {
        for (const std::string& read : reads) {
            const int len = slen(read);
            if (len < 2 * TRLen) continue;
            for (int p = 0; p <= len - 2 * TRLen; ++p)
                if (read.compare(static_cast<size_t>(p), static_cast<size_t>(TRLen), read,
                                 static_cast<size_t>(p + TRLen), static_cast<size_t>(TRLen)) == 0)
                    return TRLen;
        }
        return 0;
    }
    for (const std::string& read : reads)
        if (first_tr_window(read, TRLen, tagInfo) >= 0) return TRLen;
    return 0;
}

bool Replace(std::string& readSeq, char newBase, int startPos, int endPos, int subEndPos, int*& freq,
             int /*threadId*/) {
    const int at = subEndPos - 1;
    // CorrectReads always points inside the read (0 <= at < len): a guard for other callers.
    if (at < 0 || at >= slen(readSeq)) return false;
    std::string candidate = readSeq;
    candidate[static_cast<size_t>(at)] = newBase;
    for (int s = startPos; s < endPos; ++s)
        if (freq[tag_at(candidate, s)] <= RARE) return false;
    for (int s = startPos; s < endPos; ++s) --freq[tag_at(readSeq, s)];
    readSeq = candidate;
    for (int s = startPos; s < endPos; ++s) ++freq[tag_at(readSeq, s)];
    return true;
}

int CorrectReads(std::vector<std::string>& reads, TagInfo*& tagInfo, int TRLen, int*& freq, int threadId) {
    static const char kBases[4] = {'A', 'C', 'G', 'T'};
    int corrected = 0;
    for (std::string& read : reads) {
        const int len = slen(read);
        // Moving this bound by one shows nowhere: a correction needs 7 bases.
        if (len <= 5) continue;
        bool gotTRTag = false;
        bool gotFrontTag = false;
        std::string front;  // the last non-repeat 6-mer before a run, starting at p-1
        for (int p = 0; p < len - 5; ++p) {
            const std::string mer = read.substr(static_cast<size_t>(p), TAGL);
            const uint64_t code = seq2bit(mer);
            if (is_tr_tag(tagInfo, code, TRLen)) {
                gotTRTag = true;
                if (gotFrontTag && freq[seq2bit(front)] <= RARE) {
                    // The base just before the run may be a read error.
                    for (char b : kBases) {
                        if (b == front[0]) continue;
                        std::string changed = front;
                        changed[0] = b;
                        if (!is_tr_tag(tagInfo, seq2bit(changed), TRLen)) continue;
                        if (Replace(read, b, p > 6 ? p - 7 : 0, p, p, freq, threadId)) {
                            ++corrected;
                            break;
                        }
                    }
                }
                gotFrontTag = false;
            } else if (!gotTRTag) {
                front = mer;
                gotFrontTag = true;
            } else {
                // First 6-mer after a run: its last base may be a read error.
                bool changedBase = false;
                if (freq[code] <= RARE) {
                    for (char b : kBases) {
                        if (b == mer[5]) continue;
                        std::string changed = mer;
                        changed[5] = b;
                        if (!is_tr_tag(tagInfo, seq2bit(changed), TRLen)) continue;
                        const int endPos = p + 6 < len - 5 ? p + 6 : len - 5;
                        if (Replace(read, b, p + 1, endPos, p + 6, freq, threadId)) {
                            ++corrected;
                            changedBase = true;
                            break;
                        }
                    }
                }
                if (!changedBase) {
                    gotTRTag = false;
                    front = mer;
                    gotFrontTag = true;
                }
            }
        }
    }
    return corrected;
}

void GetTRInfo(TRUnitMap& TRSeq, int TRLen, TagInfo*& tagInfo, int /*total*/, int*& freq,
               std::vector<std::string>& reads, int /*threadId*/) {
    std::map<uint64_t, int> tag, frontTag, behideTag;
    // The flags run on from one read to the next, so a transition is also
    // counted across the border of two reads.
    bool gotTRTag = false;
    bool gotFrontTag = false;
    uint64_t frontCode = 0;
    uint64_t lastCode = 0;
    for (const std::string& read : reads) {
        if (read.find('N') != std::string::npos) continue;
        for (int p = 0; p + TAGL <= slen(read); ++p) {
            const uint64_t code = tag_at(read, p);
            lastCode = code;
            if (!is_tr_tag(tagInfo, code, TRLen)) {
                if (!gotTRTag) {
                    gotFrontTag = true;
                    frontCode = code;
                } else {
                    ++behideTag[code];
                    gotTRTag = false;
                }
            } else {
                gotTRTag = true;
                if (gotFrontTag) {
                    ++tag[code];
                    ++frontTag[frontCode];
                    gotFrontTag = false;
                }
            }
        }
    }

    // Most counted code of a map, ties to the smaller code.
    auto most = [](const std::map<uint64_t, int>& m, uint64_t& code) {
        int best = 0;
        for (const auto& kv : m) {
            if (kv.second > best) {
                best = kv.second;
                code = kv.first;
            }
        }
    };
    uint64_t entry = lastCode;
    most(tag, entry);
    const int tagFreq = freq[entry];
    uint64_t frontBest = 0, behideBest = 0;
    most(frontTag, frontBest);
    most(behideTag, behideBest);
    const int frontFlag = frontTag.empty() ? 0 : 1;
    const int behideFlag = behideTag.empty() ? 0 : 1;

    std::string TRUnit;
    if (TRLen <= 6) {
        TRUnit = bit2seq(entry).substr(0, static_cast<size_t>(TRLen));
    } else {
        for (const std::string& read : reads) {
            if (read.find('N') != std::string::npos) continue;
            const int p = first_tr_window(read, TRLen, tagInfo);
            if (p >= 0) {
                TRUnit = read.substr(static_cast<size_t>(p), static_cast<size_t>(TRLen));
                break;
            }
        }
    }

    if (frontFlag == 0 && behideFlag == 0) return;
    const int k = frontFlag + behideFlag;
    int freqbase = frontFlag * freq[frontBest] + behideFlag * freq[behideBest];
    if (freqbase == 0) freqbase = k * tagFreq;
    // Counts moved by the corrections can leave nothing to divide by.
    const int quotient = freqbase <= 0 ? 1 : static_cast<int>(static_cast<double>(k * tagFreq) / freqbase);
    TRSeq[TRUnit] = quotient + 6 / TRLen + (TRLen > 6 ? 1 : 0);
}

}  // namespace vorn
