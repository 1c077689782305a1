/*
 * Reads GFF repeat annotations in two passes over one stream. ReadReps counts the "repeat" records
 * and allocates the array, then ReadRepsPass2 rewinds and fills each entry, parsing the Repeat
 * attribute with ParseRepeat. GFFLineNr is reset before each pass so that messages name the right
 * line. If the two passes see different record counts, the program ends.
 */
#include "readreps.h"

#include <cstring>

#include "support/files.h"
#include "support/gffold.h"
#include "support/mem.h"
#include "support/messages.h"
#include "support/text.h"

namespace tolme {

namespace {

void WarnInvalidRange(const GFFRecord& rec) {
    // This only warns: the record is still stored, with From and To possibly negative or inverted.
    if (rec.Start < 1 || rec.End < 1 || rec.End < rec.Start)
        Warning("GFF line %d: invalid start %d / end %d", GFFLineNr, rec.Start, rec.End);
}

int ParseConsensusPos(const char* text) {
    int v = 0;
    if (!ParseInt(text, &v)) Quit("GFF line %d, invalid number '%s' in Repeat attribute", GFFLineNr, text);
    return v;
}

void ReadRepsPass2(FILE* f, RepData* reps, int count) {
    // Pass 1 left the stream at its end.
    rewind(f);
    GFFLineNr = 0;
    GFFRecord rec;
    int i = 0;
    while (GetNextGFFRecord(f, rec)) {
        if (strcmp(rec.Feature, "repeat") != 0) continue;
        // This check comes before reps[i] is written, so extra records in the second pass cannot
        // run past the array.
        if (i >= count) Quit("GFF line %d, repeat file changed while it was read", GFFLineNr);
        char* attr = strstr(rec.Attrs, "Repeat");
        if (attr == nullptr) Quit("GFF line %d, repeat record does not have Repeat attribute", GFFLineNr);
        char* semi = strchr(attr, ';');
        // Attrs is cut in place at the first ';' and the value starts after the next blank, e.g.
        // "Repeat AluY SINE 1 300 12; x" gives "AluY SINE 1 300 12".
        if (semi != nullptr) *semi = '\0';
        char* blank = strchr(attr, ' ');
        if (blank == nullptr) Quit("GFF repeat record line %d, missing space in attrs", GFFLineNr);
        RepData& rep = reps[i];
        ParseRepeat(blank + 1, rep);
        // Pass 1 already warned, so each bad record is reported twice.
        WarnInvalidRange(rec);
        rep.SeqName = strsave(rec.SeqName);
        rep.From = rec.Start - 1;
        rep.To = rec.End - 1;
        // Only '+' and '-' are accepted; '.' or any other strand ends the program.
        if (rec.Strand == '+')
            rep.Rev = false;
        else if (rec.Strand == '-')
            rep.Rev = true;
        else
            Quit("GFF line %d, Invalid strand %c", GFFLineNr, rec.Strand);
        ++i;
    }
    if (i != count) Quit("Repeat file changed while it was read");
}

}  // namespace

void ParseRepeat(char* text, RepData& rep) {
    char* fields[5];
    // The value is split on single blanks and must give exactly 5 fields.
    int n = GetFields(text, fields, 5, ' ');
    if (n != 5) Quit("GFF line %d, Repeat attribute does not have 5 fields", GFFLineNr);
    rep.RepeatName = strsave(fields[0]);
    rep.RepeatClass = strsave(fields[1]);
    // A "." start marks all three consensus values unknown, and fields 3 and 4 are then not
    // parsed.
    if (strcmp(fields[2], ".") == 0) {
        rep.RepeatFrom = -1;
        rep.RepeatTo = -1;
        rep.RepeatLeft = -1;
    } else {
        // Start and end are turned from 1-based to 0-based; left is a count and is kept as it is.
        rep.RepeatFrom = ParseConsensusPos(fields[2]) - 1;
        rep.RepeatTo = ParseConsensusPos(fields[3]) - 1;
        rep.RepeatLeft = ParseConsensusPos(fields[4]);
    }
}

RepData* ReadReps(const char* name, int* count) {
    FILE* f = OpenStdioFile(name, FILEIO_MODE_ReadOnly);
    GFFLineNr = 0;
    int n = 0;
    GFFRecord rec;
    while (GetNextGFFRecord(f, rec)) {
        if (strcmp(rec.Feature, "repeat") != 0) continue;
        WarnInvalidRange(rec);
        ++n;
    }
    RepData* reps = static_cast<RepData*>(allocmem(ArrayBytes(n, sizeof(RepData))));
    ReadRepsPass2(f, reps, n);
    CloseStdioFile(f);
    *count = n;
    return reps;
}

// A null array is accepted; every string of every entry is freed.
void FreeReps(RepData* reps, int count) {
    if (reps == nullptr) return;
    for (int i = 0; i < count; ++i) {
        freemem(reps[i].SeqName);
        freemem(reps[i].RepeatName);
        freemem(reps[i].RepeatClass);
    }
    freemem(reps);
}

}  // namespace tolme
