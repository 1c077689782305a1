/*
 * Puts record numbers into bins of a global line: Init sizes the bins, AddLocal turns local
 * positions into global ones through m_GLIX and files the record under every bin it touches.
 */
#include "support/iix.h"

#include "glix.h"
#include "support/messages.h"

namespace tolme {

IIX::IIX() = default;

IIX::~IIX() {}

void IIX::Init(int globalLength, int binSize) {
    if (globalLength < 0 || binSize < 1) Quit("IIX::Init: invalid length %d or bin size %d", globalLength, binSize);
    m_GlobalLength = globalLength;
    m_BinSize = binSize;
    // One bin more than the quotient: length 10 and bin size 4 give 3 bins, for 0-3, 4-7 and 8-11.
    m_Bins.assign(static_cast<size_t>(globalLength / binSize) + 1, std::vector<int>());
}

void IIX::AddLocal(const char* label, int from, int to, int index) {
    if (m_GLIX == nullptr) Quit("IIX::AddLocal: no label index");
    if (m_BinSize < 1) Quit("IIX::AddLocal: Init not called");
    if (to < from) Quit("IIX::AddLocal: interval %d-%d of %s is reversed", from, to, label);
    int gFrom = m_GLIX->LocalToGlobal(label, from);
    int gTo = m_GLIX->LocalToGlobal(label, to);
    if (gTo >= m_GlobalLength) Quit("IIX::AddLocal: position beyond the global length");
    // Global 3 to 9 with bin size 4 lands in bins 0, 1 and 2.
    for (int b = gFrom / m_BinSize; b <= gTo / m_BinSize; ++b) m_Bins[static_cast<size_t>(b)].push_back(index);
}

}  // namespace tolme
