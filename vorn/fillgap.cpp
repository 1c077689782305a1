#include "fillgap.h"

#include "Common.h"

namespace vorn {

std::string MiddleGapAssemble(Gap& gap, std::string& contig1, std::string& contig2, int& /*realgaplen*/,
                              int threadId) {
    std::ostream& log = logFile[static_cast<size_t>(threadId)];
    log << "Treat the gap as middle size gap!\n";
    const Len_t gapLen = static_cast<Len_t>(gap.gap_length);
    if (gap.greadSum > 120u * gapLen || gap.greadSum > 2000 || slen(contig1) < ContigLen ||
        slen(contig2) < ContigLen) {
        log << "Too Many reads for gap" << gap.id << "\t" << gap.greadSum << "\t" << gap.gap_length << "\n";
        return n_run(gap.gap_length);
    }
    // The middle-gap assembly does not exist yet: the gap keeps its N run.
    return n_run(gap.gap_length);
}


}  // namespace vorn
