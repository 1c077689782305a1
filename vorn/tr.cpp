#include "tr.h"

#include "Align.h"
#include "Common.h"

namespace vorn {

void FreetagInfo(TagInfo*& tagInfo) {
    if (tagInfo == nullptr) return;
    for (int i = 0; i < TAG; ++i) {
        if (tagInfo[i].differentDistanceNum > 0) {
            delete[] tagInfo[i].distancesArr;
            delete[] tagInfo[i].timesArr;
        }
    }
    delete[] tagInfo;
}

namespace {
// Occurrences of patt in text; a pattern the search cannot take counts none.
int places(const std::string& patt, const std::string& text) {
    if (patt.size() < 3 || patt.size() > text.size()) return 0;
    return static_cast<int>(PattNum(patt, text).size());
}
}  // namespace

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
    logFile[static_cast<size_t>(threadId)] << "freq: " << n1 << "\t" << n11 << "\t" << n2 << "\t" << n20 << "\n";
    return true;
}

}  // namespace vorn
