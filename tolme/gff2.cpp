/*
 * Reads and writes tolme's GFF lines and converts them to and from alignment hits. The reader
 * fills one static line buffer, cuts it into columns in place and points the record's strings into
 * it, so each call overwrites the last record's strings unless SaveGFFStrings copied them. Hit
 * conversion maps global positions to a label's 1-based local positions through a GLIX and back,
 * with the target side carried in a "Target name start end" attribute. The attribute parsers find
 * their keyword, blank included, anywhere in the attribute text.
 */
#include "gff2.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "glix.h"
#include "support/mem.h"
#include "support/messages.h"
#include "support/text.h"

namespace tolme {

namespace {

char g_Line[GFF_LINE_BUFFER];
// Writable, as Attrs is a char*, and serves as the empty attribute text of records with only eight
// columns.
char g_EmptyAttrs[1] = {'\0'};
char g_SourceTolme[] = "tolme";
char g_FeatureHit[] = "hit";
int g_LineNr = 0;

// Skips to the end of the current line; returns the number of characters
// skipped before the line end.
int SkipRestOfLine(FILE* f) {
    int n = 0;
    int c;
    while ((c = getc(f)) != EOF && c != '\n') ++n;
    return n;
}

// Decimal value clamped to [-INT_MAX, INT_MAX], so that the +-1 of the
// coordinate conversions cannot overflow.
int ToInt(const char* s) {
    // strtol gives 0 for text without digits; "99999999999" is clamped to INT_MAX.
    long v = strtol(s, nullptr, 10);
    if (v < -INT_MAX) return -INT_MAX;
    if (v > INT_MAX) return INT_MAX;
    return static_cast<int>(v);
}

int CheckedInt(int64_t v, const char* what) {
    if (v < INT_MIN || v > INT_MAX) Quit("%s: coordinate out of range", what);
    return static_cast<int>(v);
}

}  // namespace

bool GetNextGFFRecord(FILE* f, GFFRecord2& rec) {
    size_t len = 0;
    for (;;) {
        errno = 0;
        if (fgets(g_Line, sizeof g_Line, f) == nullptr) {
            if (feof(f)) return false;
            Quit("Error reading GFF file, line=%d feof=%d ftell=%d ferror=%d errno=%d", g_LineNr, feof(f),
                 static_cast<int>(ftell(f)), ferror(f), errno);
        }
        ++g_LineNr;
        len = strlen(g_Line);
        // A line is complete only when fgets reached its line end; comment lines are skipped
        // whatever their length, before the emptiness and length checks.
        bool complete = len > 0 && g_Line[len - 1] == '\n';
        if (g_Line[0] == '#') {
            if (!complete) SkipRestOfLine(f);
            continue;
        }
        // fgets gives an empty string here only for a line that starts with a NUL byte.
        if (len == 0) Quit("fgets returned zero-length line");
        if (complete) {
            g_Line[--len] = '\0';
            break;
        }
        // One more character tells a last line without line end from an over-long line. A
        // 1023-character line leaves '\n' next and is refused as 1023 long; a 1030-character line
        // is reported as 1023 + 1 + 6 skipped = 1030.
        int c = getc(f);
        if (c == EOF) break;  // last line without its line end
        int rest = c == '\n' ? 0 : 1 + SkipRestOfLine(f);
        Quit("Max line length in GFF file exceeded, line %d is %d chars long, max=%d", g_LineNr,
             static_cast<int>(len) + rest, GFF_LINE_BUFFER - 1);
    }

    char* cols[9];
    int n = 0;
    char* p = g_Line;
    for (;;) {
        cols[n++] = p;
        char* tab = strchr(p, '\t');
        if (tab != nullptr) *tab = '\0';
        int fieldLen = static_cast<int>(strlen(p));
        if (fieldLen > GFF_FIELD_MAX)
            Quit("Max GFF field length exceeded, field is %d chars, max=%d, line %d", fieldLen, GFF_FIELD_MAX, g_LineNr);
        // At most nine columns are taken: the ninth is cut at its first tab and the rest of the
        // line is ignored; each column up to that cut must fit GFF_FIELD_MAX.
        if (tab == nullptr || n == 9) break;
        p = tab + 1;
    }
    if (n < 8) Quit("GFF record has < 8 fields, line %d", g_LineNr);
    char* attrs = n == 9 ? cols[8] : g_EmptyAttrs;
    char* hash = strchr(attrs, '#');
    if (hash != nullptr) *hash = '\0';

    rec.SeqName = cols[0];
    rec.Source = cols[1];
    rec.Feature = cols[2];
    rec.Start = ToInt(cols[3]);
    rec.End = ToInt(cols[4]);
    rec.Score = static_cast<float>(strtod(cols[5], nullptr));
    rec.Strand = cols[6][0];
    rec.Frame = cols[7][0] == '.' ? -1 : ToInt(cols[7]);
    rec.Attrs = attrs;
    return true;
}

void WriteGFFRecord(FILE* f, const GFFRecord2& rec) {
    // %.3g keeps three significant digits, so a score of 12345 is written as 1.23e+04 and does not
    // read back exactly.
    fprintf(f, "%s\t%s\t%s\t%d\t%d\t%.3g\t%c", rec.SeqName, rec.Source, rec.Feature, rec.Start, rec.End,
            static_cast<double>(rec.Score), rec.Strand);
    if (rec.Frame == -1)
        fprintf(f, "\t.");
    else
        fprintf(f, "\t%d", rec.Frame);
    fprintf(f, "\t%s\n", rec.Attrs);
}

void SaveGFFStrings(GFFRecord2& rec) {
    rec.SeqName = strsave(rec.SeqName);
    rec.Source = strsave(rec.Source);
    rec.Feature = strsave(rec.Feature);
    rec.Attrs = strsave(rec.Attrs);
}

void FreeGFFStrings(GFFRecord2& rec) {
    freemem(rec.SeqName);
    freemem(rec.Source);
    freemem(rec.Feature);
    freemem(rec.Attrs);
    rec.SeqName = nullptr;
    rec.Source = nullptr;
    rec.Feature = nullptr;
    rec.Attrs = nullptr;
}

void HitToGFFRecord(const GLIX& glix, const HitData& hit, GFFRecord2& rec, char* buf, int bufSize) {
    rec.Source = g_SourceTolme;
    rec.Feature = g_FeatureHit;
    rec.Score = 0;
    rec.Strand = hit.Rev ? '-' : '+';
    rec.Frame = -1;

    int local = 0;
    // The padded lookup also accepts a start in the padding after the label's sequence. Example:
    // QueryFrom 2100 and QueryTo 2199 in a label at offset 2048 give local 52, Start 53 and End
    // 152; only the start is looked up, so the end is not checked against the label.
    const char* name = glix.GlobalToSeqPadded(hit.QueryFrom, &local);
    rec.SeqName = const_cast<char*>(name);
    rec.Start = local + 1;
    rec.End = CheckedInt(static_cast<int64_t>(hit.QueryTo) - hit.QueryFrom + local + 1, "HitToGFFRecord");

    int tlocal = 0;
    const char* tname = glix.GlobalToSeqPadded(hit.TargetFrom, &tlocal);
    int tend = CheckedInt(static_cast<int64_t>(hit.TargetTo) - hit.TargetFrom + tlocal + 1, "HitToGFFRecord");
    // A bufSize of zero or less, or a text that snprintf had to cut, ends the program instead of
    // leaving a truncated attribute.
    int n = bufSize > 0 ? snprintf(buf, static_cast<size_t>(bufSize), "Target %s %d %d", tname, tlocal + 1, tend) : -1;
    if (n < 0 || n >= bufSize) Quit("HitToGFFRecord: attribute buffer of %d bytes too small", bufSize);
    rec.Attrs = buf;
}

void GFFRecordToHit(const GLIX& glix, const GFFRecord2& rec, HitData& hit) {
    if (strcmp(rec.Feature, "hit") != 0) Quit("GFFRecordToHit: feature=%s", rec.Feature);
    // The inverse of HitToGFFRecord with the unpadded lookup: Start 53 of the label at 2048 gives
    // QueryFrom 2100 and QueryTo 2100 + 152 - 53 = 2199; Start must lie within the label's length.
    hit.QueryFrom = glix.LocalToGlobal(rec.SeqName, rec.Start - 1);
    hit.QueryTo = CheckedInt(static_cast<int64_t>(hit.QueryFrom) + rec.End - rec.Start, "GFFRecordToHit");
    char name[GFF_TARGET_NAME_BUFFER];
    int tstart = 0;
    int tend = 0;
    ParseTargetAttrs(rec.Attrs, name, sizeof name, &tstart, &tend);
    hit.TargetFrom = glix.LocalToGlobal(name, tstart - 1);
    hit.TargetTo = CheckedInt(static_cast<int64_t>(hit.TargetFrom) + tend - tstart, "GFFRecordToHit");
    hit.Rev = rec.Strand == '-';
}

bool HasTargetAttrs(const char* attrs) { return strstr(attrs, "Target ") != nullptr; }

void ParseTargetAttrs(const char* attrs, char* name, int nameBufferSize, int* start, int* end) {
    // Takes the first "Target " in the text; the name runs to the next blank and must leave room
    // for its NUL, so it has at most nameBufferSize - 1 characters.
    const char* p = strstr(attrs, "Target ");
    if (p == nullptr) Quit("Target attribute not found");
    p += strlen("Target ");
    const char* blank = strchr(p, ' ');
    if (blank == nullptr) Quit("Invalid Target attributes '%s', missing blank", attrs);
    int64_t nameLen = blank - p;
    if (nameLen >= nameBufferSize) Quit("Target name length too long '%s'", attrs);
    memcpy(name, p, static_cast<size_t>(nameLen));
    name[nameLen] = '\0';
    int v[2] = {0, 0};
    // ScanInts must report two numbers read, or the program ends.
    int n = ScanInts(blank + 1, v, 2);
    if (n != 2) Quit("Invalid Target start/end attributes '%s', sscanf=%d", blank + 1, n);
    *start = v[0];
    *end = v[1];
}

void ParsePilesAttrs(const char* attrs, int* pile1, int* pile2) {
    const char* p = strstr(attrs, "Piles ");
    if (p == nullptr) Quit("Piles attribute not found");
    p += strlen("Piles ");
    int v[2] = {0, 0};
    int n = ScanInts(p, v, 2);
    if (n != 2) Quit("ParsePilesAttrs, sscanf(%s)=%d", p, n);
    *pile1 = v[0];
    *pile2 = v[1];
}

void ParsePyramidAttrs(const char* attrs, int* pyramid) {
    const char* p = strstr(attrs, "Pyramid ");
    if (p == nullptr) Quit("Pyramid attribute not found");
    *pyramid = ToInt(p + strlen("Pyramid "));
}

void ParseBandClustAttrs(const char* attrs, int* bandClust) {
    const char* p = strstr(attrs, "BandClust ");
    if (p == nullptr) Quit("BandClust attribute not found");
    *bandClust = ToInt(p + strlen("BandClust "));
}

}  // namespace tolme
