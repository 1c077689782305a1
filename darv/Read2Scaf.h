// Read-to-scaffold recruitment: the contig k-mer index that anchors reads on
// the assembly. Built on the main thread before any worker starts.
#pragma once

#include <cstdint>
#include <vector>

#include "contig.h"
#include "hashSet.h"

namespace darv {

// Adds every k-mer of every contig at least CONTIGLEN and Kmer long, with its
// scaffold, contig and start, as unique; a k-mer met again (same strand)
// loses its unique mark and keeps its first position. K-mers holding a byte
// other than A/C/G/T (either case) are skipped.
void FetchKmers1(HashSet& set, const std::vector<ScaffoldInfo>& scaffoldInfo, std::uint32_t scaffoldSum);

// Clears the unique mark of k-mers lying at least MAXINSERT bases from both
// ends of a contig of at least 2 * MAXINSERT bases.
void SlimHash(HashSet& set, const std::vector<ScaffoldInfo>& scaffoldInfo);

// Indexes only the contig ends that face gaps shorter than BIGGAPLEN (whole
// contigs elsewhere).
void FetchKmers(HashSet& set, const std::vector<ScaffoldInfo>& scaffoldInfo, std::uint32_t scaffoldSum);

}  // namespace darv
