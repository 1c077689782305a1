// Tandem-repeat detection and fill: 6-mer distance tables over a gap's reads,
// repeat unit and copy number, and the fills of gaps inside a repeat.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "gap.h"

namespace vorn {

constexpr int TAG = 16384;  // entries of a tag table, indexed by a 6-mer's 2-bit code
constexpr int TAGL = 6;     // tag length

// For one 6-mer: the distinct distances between its occurrences inside one
// read, with how many occurrence pairs were seen at each.
struct TagInfo {
    int differentDistanceNum;
    int* distancesArr;
    int* timesArr;
};

// TAG entries, allocated zeroed by the strategy that fills the gap.
using TagTable = TagInfo*;
// Repeat unit -> estimated copy number.
using TRUnitMap = std::map<std::string, int>;

// Releases a tag table and every distance list in it.
void FreetagInfo(TagInfo*& tagInfo);

// Logs the occurrence counts of the four edge patterns over the reads; always true.
bool FreqCheckPass(std::vector<Read>& reads, const std::string& patt1, const std::string& patt11,
                   const std::string& patt2, const std::string& patt20, int threadId);

}  // namespace vorn
