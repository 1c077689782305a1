// Filter-hit output (a forward and a reverse-complement hit file, one
// "%d;%d;%d" line per hit) and alignment hits as GFF lines.
#pragma once

#include <cstdint>
#include <cstdio>

#include "aligntraps.h"

namespace tolme {

// Set the forward / reverse-complement hit output (null: none).
void SetFilterOutFile(FILE* f);
void SetFilterOutFileComp(FILE* f);

// Writes "a;b;c" to the reverse-complement output when FilterComp is set,
// else to the forward output, and counts it. Saving with no output set for
// that direction ends the program.
void SaveFilterHit(int a, int b, int c);

// Hits written to each output.
unsigned GetFilterHitCount();
unsigned GetFilterHitCountComp();

// Close the output (a write error ends the program) and forget it.
void CloseFilterOutFile();
void CloseFilterOutFileComp();

// Writes one alignment hit as a GFF hit line in contig-local positions of
// the query (SeqLengthQ, ContigMapQ, ContigsQ, ContigCountQ) and target
// (SeqLengthT, ContigMapT, ContigsT, ContigCountT) genomes; comp: the query
// is the reverse complement. A hit whose middle lies in no bin of its genome
// is not written (warning).
void WriteDPHit(FILE* f, const DPHit& hit, bool comp);
void WriteDPHits(FILE* f, const DPHit* hits, int count, bool comp);

}  // namespace tolme
