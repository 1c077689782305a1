/*
 * Runs the -trs2fasta command by filling a FamilyExport description for TRSRecord and passing it
 * to ExportFamilies. Records come from ReadTRS and are ordered by family number with CmpTRS. Each
 * family is written to a file named by FamFileName, with one label per member.
 */
#include "trs2fasta.h"

#include <cstdio>
#include <string>

#include "support/familyfiles.h"
#include "support/mem.h"
#include "support/readtrs.h"

namespace tolme {

// Returns a static buffer that the next call overwrites. part is "/group.fam", and two ints fit
// easily in 64 bytes.
const char* FamFileName(const char* path, int FamIndex, int GroupIndex) {
    static char name[FAM_FILE_NAME_MAX + 1];
    char part[64];
    snprintf(part, sizeof part, "/%d.%d", GroupIndex, FamIndex);
    JoinFamFileName(name, path, part);
    return name;
}

// Compares instead of subtracting, so extreme values cannot overflow. Equal FamIndex values in
// different groups compare equal.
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
    FamilyExport<TRSRecord> kind;
    kind.option = "trs2fasta";
    kind.readStep = "Read TRS file";
    kind.read = ReadTRS;
    kind.release = FreeTRSRecords;
    kind.compare = CmpTRS;
    // A family's file is named after the group of its first member.
    kind.fileName = [](const char* path, const TRSRecord& r) { return FamFileName(path, r.FamIndex, r.GroupIndex); };
    // Group 2, family 7 on chrA with From 9 on the plus strand gives "2.7 chrA:10+". From + 1
    // makes the position 1-based.
    kind.label = [](const TRSRecord& r) {
        return Format("%d.%d %s:%d%c", r.GroupIndex, r.FamIndex, r.Label, r.From + 1, r.Rev ? '-' : '+');
    };
    kind.reversed = [](const TRSRecord& r) { return r.Rev; };
    ExportFamilies(kind);
}

}  // namespace tolme
