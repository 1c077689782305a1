// Interval index over the records of a GFFSet: record numbers kept in bins
// of the global coordinate line of the set's label index.
#pragma once

#include <cstddef>
#include <vector>

namespace tolme {

class GLIX;

class IIX {
public:
    IIX();
    virtual ~IIX();
    IIX(const IIX&) = delete;
    IIX& operator=(const IIX&) = delete;

    // Global line of globalLength positions, bins of binSize positions.
    void Init(int globalLength, int binSize);
    // Adds the interval [from, to] (local positions of label, inclusive)
    // under the given record number; needs m_GLIX.
    void AddLocal(const char* label, int from, int to, int index);

    GLIX* m_GLIX = nullptr;  // not owned

    // Record numbers of the intervals that touch the bin.
    const std::vector<int>& BinIndexes(int bin) const { return m_Bins[static_cast<size_t>(bin)]; }
    int BinCount() const { return static_cast<int>(m_Bins.size()); }

private:
    int m_GlobalLength = 0;
    int m_BinSize = 0;
    std::vector<std::vector<int>> m_Bins;
};

}  // namespace tolme
