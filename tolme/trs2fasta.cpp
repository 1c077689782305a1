#include "trs2fasta.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "support/familyfiles.h"
#include "support/files.h"
#include "support/genome.h"
#include "support/mem.h"
#include "support/messages.h"
#include "support/options.h"
#include "support/readtrs.h"
#include "writefasta.h"

namespace tolme {

const char* FamFileName(const char* path, int FamIndex, int GroupIndex) {
    static char name[FAM_FILE_NAME_MAX + 1];
    char part[64];
    snprintf(part, sizeof part, "/%d.%d", GroupIndex, FamIndex);
    JoinFamFileName(name, path, part);
    return name;
}

int CmpTRS(const void* a, const void* b) {
    int fa = static_cast<const TRSRecord*>(a)->FamIndex;
    int fb = static_cast<const TRSRecord*>(b)->FamIndex;
    return fa < fb ? -1 : (fa > fb ? 1 : 0);
}

void FreeTRSRecords(TRSRecord* recs, int count) {
    if (recs == nullptr) return;
    for (int i = 0; i < count; ++i) freemem(recs[i].Label);
    freemem(recs);
}

void TRS2Fasta() {
    const char* trsFile = RequiredValueOpt("trs2fasta");
    const char* seqFile = RequiredValueOpt("seq");
    ExportOptions opt = GetExportOptions();

    ProgressStart("Reading seq file");
    int seqLength = 0;
    char* seq = ReadMFA(seqFile, &seqLength);
    ProgressDone();
    Progress("Seq length %d bases, %.3g Mb", seqLength, seqLength / 1e6);

    ProgressStart("Read TRS file");
    int count = 0;
    TRSRecord* recs = ReadTRS(trsFile, &count);
    ProgressDone();
    Progress("%d records", count);

    ProgressStart("Sorting by family");
    // Stable, so the members of a family keep their order in the file.
    std::stable_sort(recs, recs + count, [](const TRSRecord& a, const TRSRecord& b) { return CmpTRS(&a, &b) < 0; });
    ProgressDone();

    // Every family file is checked before the first is opened: none may be
    // an input or the log.
    for (int i = 0; i < count; ++i) {
        const auto& r = recs[i];
        if (i == 0 || r.FamIndex != recs[i - 1].FamIndex)
            CheckOutputFile(FamFileName(opt.path, r.FamIndex, r.GroupIndex), "The family file");
    }

    FILE* out = nullptr;
    int members = 0;
    for (int i = 0; i < count; ++i) {
        const TRSRecord& r = recs[i];
        if (i == 0 || r.FamIndex != recs[i - 1].FamIndex) {
            CloseStdioFile(out);
            out = OpenFamilyFile(FamFileName(opt.path, r.FamIndex, r.GroupIndex));
            members = 1;
        } else {
            ++members;
        }
        if (members > opt.maxfam) continue;
        int start = MemberStart(r.Label, r.From, r.To);
        std::string label = opt.prefix != nullptr
                                ? Format("%s.%d.%d %s:%d%c", opt.prefix, r.GroupIndex, r.FamIndex, r.Label,
                                         r.From + 1, r.Rev ? '-' : '+')
                                : Format("%d.%d %s:%d%c", r.GroupIndex, r.FamIndex, r.Label, r.From + 1,
                                         r.Rev ? '-' : '+');
        WriteFasta(out, seq + start, r.To - r.From + 1, label.c_str(), r.Rev);
    }
    CloseStdioFile(out);

    FreeTRSRecords(recs, count);
    freemem(seq);
}

}  // namespace tolme
