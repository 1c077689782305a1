/*
 * Reads the "trs" records of a GFF file into TRSRecord values: zero-based From and To, Rev from
 * the strand, group and family numbers from the "Family G.F" attribute, and the file line. Records
 * collect in a vector, then are copied into one block from allocmem that the caller owns together
 * with the returned count.
 */
#include "support/readtrs.h"

#include <cstring>
#include <vector>

#include "support/files.h"
#include "support/gffold.h"
#include "support/mem.h"
#include "support/messages.h"
#include "support/text.h"

namespace tolme {

namespace {

// Parses "G.F" at the start of text: two numbers of digits alone, as they
// name the family's file, and nothing after them but the value's end.
bool ParseFamily(const char* text, int* group, int* fam) {
    // For "Family 2.7 ; Pile 0" this reads 2, steps over the '.', reads 7 and stops at the blank.
    // "2.7x" and "2" with no '.' both fail.
    const char* p = ReadIndex(text, group);
    if (p == nullptr || *p != '.') return false;
    p = ReadIndex(p + 1, fam);
    return p != nullptr && EndsAttrValue(*p);
}

}  // namespace

TRSRecord* ReadTRS(const char* name, int* count) {
    FILE* f = OpenStdioFile(name, FILEIO_MODE_ReadOnly);
    // The counter is shared with GetNextGFFRecord. Resetting it makes the numbers in messages and
    // in Line count from this file's first line.
    GFFLineNr = 0;
    std::vector<TRSRecord> recs;
    GFFRecord rec;
    while (GetNextGFFRecord(f, rec)) {
        if (strcmp(rec.Feature, "trs") != 0) continue;
        if (rec.Start < 1 || rec.End < rec.Start)
            Quit("GFF line %d: invalid start %d / end %d", GFFLineNr, rec.Start, rec.End);
        if (rec.Strand != '+' && rec.Strand != '-') Quit("GFF line %d, Invalid strand %c", GFFLineNr, rec.Strand);
        // strstr takes the first "Family " anywhere in the attribute text.
        const char* fam = strstr(rec.Attrs, "Family ");
        TRSRecord r;
        if (fam == nullptr || !ParseFamily(fam + strlen("Family "), &r.GroupIndex, &r.FamIndex))
            Quit("GFF line %d, trs record without a valid Family attribute", GFFLineNr);
        r.Label = strsave(rec.SeqName);
        r.From = rec.Start - 1;
        r.To = rec.End - 1;
        r.Rev = rec.Strand == '-';
        r.Line = GFFLineNr;
        recs.push_back(r);
    }
    CloseStdioFile(f);
    *count = static_cast<int>(recs.size());
    // No block is allocated for an empty result, so the caller gets null with *count set to 0.
    if (recs.empty()) return nullptr;
    TRSRecord* out = static_cast<TRSRecord*>(allocmem(ArrayBytes(static_cast<long long>(recs.size()), sizeof(TRSRecord))));
    memcpy(out, recs.data(), recs.size() * sizeof(TRSRecord));
    return out;
}

}  // namespace tolme
