/*
 * Maps each 1024-position bin of the global line to the index of the contig covering it, or -1
 * where none lies. Quit is called for a contig off a bin boundary, one reaching past the last
 * contig's end, or two contigs sharing a bin.
 */
#include "makecontigmap.h"

#include <cstdint>

#include "support/mem.h"
#include "support/messages.h"

namespace tolme {

int* MakeContigMap(const ContigData* contigs, int count) {
    if (count < 1) return nullptr;
    const ContigData& last = contigs[count - 1];
    // Example: a last contig at From 2048 with Length 10 ends at 2057, giving (2058+1023)/1024 = 3
    // bins.
    int64_t bins = (static_cast<int64_t>(last.From) + last.Length + 1023) / 1024;
    if (last.From < 0 || last.Length < 0 || bins < 1) Quit("MakeContigMap: invalid last contig");
    int* map = static_cast<int*>(allocmem(ArrayBytes(bins, sizeof(int))));
    for (int64_t b = 0; b < bins; ++b) map[b] = -1;
    for (int i = 0; i < count; ++i) {
        const ContigData& c = contigs[i];
        if (c.From % 1024 != 0) Quit("MakeContigMap: Contig does not start on bin boundary");
        // A contig of length 0 or less takes no bin.
        if (c.Length < 1) continue;
        int64_t first = c.From / 1024;
        int64_t lastBin = (static_cast<int64_t>(c.From) + c.Length - 1) / 1024;
        if (c.From < 0 || lastBin >= bins) Quit("MakeContigMap: contigs not in ascending order");
        for (int64_t b = first; b <= lastBin; ++b) {
            if (map[b] != -1) Quit("MakeContigMap logic error 1");
            map[b] = i;
        }
    }
    return map;
}

}  // namespace tolme
