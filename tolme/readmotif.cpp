#include "readmotif.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "support/files.h"
#include "support/gffold.h"
#include "support/mem.h"
#include "support/messages.h"
#include "support/text.h"

namespace tolme {

namespace {

// A motif that ends before it starts is written as its header alone; one
// that starts or ends before the first letter is refused.
void CheckRange(const GFFRecord& rec, const char* name) {
    if (rec.Start < 1 || rec.End < 1)
        Quit("GFF line %d of %s: invalid start %d / end %d, a tandem motif must start and end inside its sequence",
             GFFLineNr, name, rec.Start, rec.End);
    if (rec.End < rec.Start) Warning("GFF line %d: invalid start %d / end %d", GFFLineNr, rec.Start, rec.End);
}

int ParsePyramid(const char* attrs) {
    // The number follows "Pyramid" and one blank; it names the family's
    // file, so it is digits alone, up to the value's end.
    const char* p = strstr(attrs, "Pyramid ");
    if (p == nullptr) Quit("GFF tandemmotif record line %d, failed to find Pyramid attr", GFFLineNr);
    int v = 0;
    const char* end = ReadIndex(p + 8, &v);
    if (end == nullptr || !EndsAttrValue(*end)) Quit("GFF tandemmotif record line %d, invalid Pyramid attr", GFFLineNr);
    return v;
}

}  // namespace

MotifRecord* ReadMotif(const char* name, int* count) {
    FILE* f = OpenStdioFile(name, FILEIO_MODE_ReadOnly);
    // The file is read twice, counting and then filling: a pipe cannot be
    // read again, so it is refused before the first pass.
    if (fseek(f, 0, SEEK_SET) != 0)
        Quit("Cannot read the motif file %s twice (not a regular file?), errno=%d %s", name, errno, strerror(errno));
    GFFLineNr = 0;
    int n = 0;
    GFFRecord rec;
    while (GetNextGFFRecord(f, rec)) {
        if (strcmp(rec.Feature, "tandemmotif") != 0) continue;
        CheckRange(rec, name);
        ++n;
    }
    MotifRecord* motifs = static_cast<MotifRecord*>(allocmem(ArrayBytes(n, sizeof(MotifRecord))));

    rewind(f);
    GFFLineNr = 0;
    int i = 0;
    while (GetNextGFFRecord(f, rec)) {
        if (strcmp(rec.Feature, "tandemmotif") != 0) continue;
        if (i >= n) Quit("GFF line %d, motif file %s changed while it was read", GFFLineNr, name);
        CheckRange(rec, name);
        MotifRecord& m = motifs[i++];
        m.PyramidIndex = ParsePyramid(rec.Attrs);
        m.Label = strsave(rec.SeqName);
        m.From = rec.Start - 1;
        m.To = rec.End - 1;
        m.Line = GFFLineNr;
    }
    if (i != n) Quit("Motif file %s changed while it was read", name);
    CloseStdioFile(f);
    *count = n;
    return motifs;
}

void FreeMotifs(MotifRecord* motifs, int count) {
    if (motifs == nullptr) return;
    for (int i = 0; i < count; ++i) freemem(motifs[i].Label);
    freemem(motifs);
}

}  // namespace tolme
