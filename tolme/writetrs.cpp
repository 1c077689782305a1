/*
 * Writes one tab-separated "trs" line per pile that has a family, skipping piles whose GroupIndex
 * is -1. Each line holds the contig label with a 1-based start and end, the strand taken from Rev,
 * and the group and family numbers.
 */
#include "writetrs.h"

#include <climits>
#include <cstdint>
#include <cstdio>

#include "contigs.h"
#include "support/files.h"
#include "support/messages.h"

namespace tolme {

void WriteTRSFile(const char* name, const PileData* piles, int count) {
    FILE* f = OpenStdioFile(name, FILEIO_MODE_WriteOnly);
    for (int i = 0; i < count; ++i) {
        const PileData& p = piles[i];
        if (p.GroupIndex == -1) continue;
        int local = 0;
        const char* label = GlobalToContig(p.From, &local);
        // For example, From 500, To 549 and local 20 give start 21 and end 70. The 64-bit sum
        // keeps an overflow visible to the check below.
        int64_t end = static_cast<int64_t>(p.To) - p.From + local + 1;
        if (end < INT_MIN || end > INT_MAX) Quit("WriteTRSFile: pile %d out of range", i);
        // i is the index in the full pile array, so the Pile numbers have gaps where piles were
        // skipped.
        fprintf(f, "%s\ttolme\ttrs\t%d\t%d\t0\t%c\t.\tFamily %d.%d ; Pile %d\n", label, local + 1,
                static_cast<int>(end), p.Rev != 0 ? '-' : '+', p.GroupIndex, p.FamIndex, i);
    }
    CloseStdioFile(f);
}

}  // namespace tolme
