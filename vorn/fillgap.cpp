#include "fillgap.h"

#include "Common.h"

namespace vorn {

// The strategies do not assemble yet: every gap keeps its N run.
std::string SmallGapAssemble(Gap& gap, std::string&, std::string&, int&, int) { return n_run(gap.gap_length); }

std::string MiddleGapAssemble(Gap& gap, std::string&, std::string&, int&, int) { return n_run(gap.gap_length); }

std::string BigGapAssemble(Gap& gap, std::string&, std::string&, int) { return n_run(gap.gap_length); }

}  // namespace vorn
