/*
 * Describes tandem motifs as a FamilyExport and hands it to ExportFamilies. Records come from
 * ReadMotif and are ordered by pyramid number. Each pyramid's members go to a file named by that
 * number, labeled "pyramid contig:start" with a one-based start and never reverse-complemented.
 */
#include "tanmotif2fasta.h"

#include <cstdio>
#include <string>

#include "readmotif.h"
#include "support/familyfiles.h"

namespace tolme {

const char* FamFileName(const char* path, int PyramidIndex) {
    // A static buffer: each call overwrites the previous name, so a caller that needs two names
    // must copy the first.
    static char name[FAM_FILE_NAME_MAX + 1];
    char part[32];
    snprintf(part, sizeof part, "/%d", PyramidIndex);
    JoinFamFileName(name, path, part);
    return name;
}

int CmpMotif(const void* a, const void* b) {
    int pa = static_cast<const MotifRecord*>(a)->PyramidIndex;
    int pb = static_cast<const MotifRecord*>(b)->PyramidIndex;
    // The explicit comparisons keep the order correct for any two ints, where a - b could
    // overflow.
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

void Tanmotif2Fasta() {
    FamilyExport<MotifRecord> kind;
    kind.option = "tanmotif2fasta";
    kind.readStep = "Read Motif file";
    kind.read = ReadMotif;
    kind.release = FreeMotifs;
    kind.compare = CmpMotif;
    kind.fileName = [](const char* path, const MotifRecord& m) { return FamFileName(path, m.PyramidIndex); };
    // From + 1 turns the zero-based start back into the GFF start, so From 4 in pyramid 4 on chr1
    // gives "4 chr1:5".
    kind.label = [](const MotifRecord& m) { return Format("%d %s:%d", m.PyramidIndex, m.Label, m.From + 1); };
    kind.reversed = [](const MotifRecord&) { return false; };  // a motif is written as it lies
    ExportFamilies(kind);
}

}  // namespace tolme
