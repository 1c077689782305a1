// Gap-type fill strategies: small gaps (no longer than the read length), middle
// gaps (up to 1499 bases) and large gaps (1500 bases or more). Each returns the
// fill text: the gap's N run when unfilled, "" when the flanking contigs are
// joined directly, gap sequence otherwise.
#pragma once

#include <string>

#include "gap.h"

namespace vorn {

std::string SmallGapAssemble(Gap& gap, std::string& contig1, std::string& contig2, int& realgaplen, int threadId);
std::string MiddleGapAssemble(Gap& gap, std::string& contig1, std::string& contig2, int& realgaplen, int threadId);
std::string BigGapAssemble(Gap& gap, std::string& contig1, std::string& contig2, int threadId);

}  // namespace vorn
