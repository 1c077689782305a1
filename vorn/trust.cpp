// Overlap trust test: whether an overlap sequence places two pieces of a gap, or
// could equally match elsewhere because it is very short or lies in a repeat.
#include <map>

#include "Align.h"
#include "Common.h"
#include "join.h"
#include "matrix.h"

namespace vorn {

bool CheckOver(const std::string& patt, TagInfo*& tagInfo, const BlockReads& reads) {
    const int len = slen(patt);
    if (len > 100) return true;
    if (len < min_align) return false;
    if (len < 13) return ShortOverCheck(patt, reads);
    return !IsRepeatSeq(patt, tagInfo);
}

bool ShortOverCheck(const std::string& patt, const BlockReads& reads) {
    for (const Read& r : reads) {
        // A read shorter than the pattern cannot hold it; the search would refuse it.
        if (r.seq.size() < patt.size()) continue;
        if (join_stage::find_all(patt, r.seq).size() > 1) return false;
    }
    return true;
}

bool IsRepeatSeq(const std::string& patt, TagInfo*& tagInfo) {
    if (tagInfo == nullptr) return false;  // no table: no repeat known
    const int len = slen(patt);
    std::map<int, int> repeatDisInfo;
    for (int i = 0; i + TAGL <= len; ++i) {
        const uint64_t code = seq2bit(patt.substr(static_cast<size_t>(i), TAGL));
        if (code >= static_cast<uint64_t>(TAG)) continue;
        const TagInfo& info = tagInfo[code];
        for (int j = 0; j < info.differentDistanceNum; ++j)
            if (info.distancesArr[j] > len) ++repeatDisInfo[info.distancesArr[j]];
    }
    int maxNum = 0;
    for (const auto& kv : repeatDisInfo)
        if (kv.second > maxNum) maxNum = kv.second;
    const int changedTagNum = len < 12 ? len - 6 : 6;
    return maxNum >= len - 5 - changedTagNum;
}

}  // namespace vorn
