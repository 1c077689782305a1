#include "tanmotif2fasta.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "readmotif.h"
#include "support/familyfiles.h"
#include "support/files.h"
#include "support/genome.h"
#include "support/mem.h"
#include "support/messages.h"
#include "support/options.h"
#include "writefasta.h"

namespace tolme {

const char* FamFileName(const char* path, int PyramidIndex) {
    static char name[FAM_FILE_NAME_MAX + 1];
    char part[32];
    snprintf(part, sizeof part, "/%d", PyramidIndex);
    JoinFamFileName(name, path, part);
    return name;
}

int CmpMotif(const void* a, const void* b) {
    int pa = static_cast<const MotifRecord*>(a)->PyramidIndex;
    int pb = static_cast<const MotifRecord*>(b)->PyramidIndex;
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

void Tanmotif2Fasta() {
    const char* motifFile = RequiredValueOpt("tanmotif2fasta");
    const char* seqFile = RequiredValueOpt("seq");
    ExportOptions opt = GetExportOptions();

    ProgressStart("Reading seq file");
    int seqLength = 0;
    char* seq = ReadMFA(seqFile, &seqLength);
    ProgressDone();
    Progress("Seq length %d bases, %.3g Mb", seqLength, seqLength / 1e6);

    ProgressStart("Read Motif file");
    int count = 0;
    MotifRecord* motifs = ReadMotif(motifFile, &count);
    ProgressDone();
    Progress("%d records", count);

    ProgressStart("Sorting by family");
    // Stable, so the members of a family keep their order in the file.
    std::stable_sort(motifs, motifs + count,
                     [](const MotifRecord& a, const MotifRecord& b) { return CmpMotif(&a, &b) < 0; });
    ProgressDone();

    // Every family file is checked before the first is opened: none may be
    // an input or the log.
    for (int i = 0; i < count; ++i) {
        const auto& m = motifs[i];
        if (i == 0 || m.PyramidIndex != motifs[i - 1].PyramidIndex)
            CheckOutputFile(FamFileName(opt.path, m.PyramidIndex), "The family file");
    }

    FILE* out = nullptr;
    int members = 0;
    for (int i = 0; i < count; ++i) {
        const MotifRecord& m = motifs[i];
        if (i == 0 || m.PyramidIndex != motifs[i - 1].PyramidIndex) {
            CloseStdioFile(out);
            out = OpenFamilyFile(FamFileName(opt.path, m.PyramidIndex));
            members = 1;
        } else {
            ++members;
        }
        if (members > opt.maxfam) continue;
        int start = MemberStart(m.Label, m.From, m.To);
        std::string label = opt.prefix != nullptr
                                ? Format("%s.%d %s:%d", opt.prefix, m.PyramidIndex, m.Label, m.From + 1)
                                : Format("%d %s:%d", m.PyramidIndex, m.Label, m.From + 1);
        WriteFasta(out, seq + start, m.To - m.From + 1, label.c_str(), false);
    }
    CloseStdioFile(out);

    FreeMotifs(motifs, count);
    freemem(seq);
}

}  // namespace tolme
