/*
 * Writes one tab-separated "hit" line per hit. For each hit, the query and target starts are
 * turned into a contig label and a contig-local offset by GlobalToContig. Each end is then shifted
 * by that same offset, and the pile numbers found at both global starts are appended from
 * pileIndex. The file is opened, filled and closed within the one call.
 */
#include "writeimages.h"

#include <climits>
#include <cstdint>
#include <cstdio>

#include "contigs.h"
#include "support/files.h"
#include "support/messages.h"

namespace tolme {

void WriteImages(const char* name, const HitData* hits, int count, const int* pileIndex) {
    FILE* f = OpenStdioFile(name, FILEIO_MODE_WriteOnly);
    for (int i = 0; i < count; ++i) {
        const HitData& h = hits[i];
        // GlobalToContig checks both starts against the global sequence before
        // they index the pile table.
        int qlocal = 0;
        const char* qlabel = GlobalToContig(h.QueryFrom, &qlocal);
        int tlocal = 0;
        const char* tlabel = GlobalToContig(h.TargetFrom, &tlocal);
        // The end is 1-based and inclusive. For example, QueryFrom 1000, QueryTo 1099 and qlocal
        // 200 give start 201 and end 300. It is computed in 64 bits so that the subtraction and
        // addition cannot overflow before the range check.
        int64_t qend = static_cast<int64_t>(h.QueryTo) - h.QueryFrom + qlocal + 1;
        int64_t tend = static_cast<int64_t>(h.TargetTo) - h.TargetFrom + tlocal + 1;
        // Any end that does not fit an int stops the program through Quit, so no truncated value
        // is printed.
        if (qend < INT_MIN || qend > INT_MAX || tend < INT_MIN || tend > INT_MAX)
            Quit("WriteImages: hit %d out of range", i);
        fprintf(f, "%s\ttolme\thit\t%d\t%d\t0\t%c\t.\tTarget %s %d %d ; Piles %d %d\n", qlabel, qlocal + 1,
                static_cast<int>(qend), h.Rev ? '-' : '+', tlabel, tlocal + 1, static_cast<int>(tend),
                pileIndex[h.QueryFrom], pileIndex[h.TargetFrom]);
    }
    CloseStdioFile(f);
}

}  // namespace tolme
