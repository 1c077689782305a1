/*
 * Reads GFF text a line at a time, skipping comment and blank lines, and splits each record at
 * tabs. Only the name, feature, start, end, strand and attribute columns are copied into fixed
 * fields. GFFLineNr is raised for every line read, so each error message can name its line.
 */
#include "support/gffold.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "support/messages.h"
#include "support/text.h"

namespace tolme {

int GFFLineNr = 0;

namespace {

// Reads one line without its line end; false at end of file.
bool ReadLine(FILE* f, std::string& line) {
    line.clear();
    int c;
    bool any = false;
    // A lone line end still sets any, so an empty line is returned as a line; a last line without
    // a line end is returned as well.
    while ((c = getc(f)) != EOF) {
        any = true;
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    // The failing line has not been counted yet, hence the + 1.
    if (c == EOF && ferror(f)) Quit("Error reading GFF file, line %d, errno=%d %s", GFFLineNr + 1, errno, strerror(errno));
    // Drops the carriage return of CRLF files, which would otherwise end up in the last column.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}

void CopyField(char* dest, const std::string& value, const char* what) {
    // A value of exactly 128 characters fits, since the field has room for the terminator that
    // memcpy copies with it.
    if (value.size() > static_cast<size_t>(GFF_OLD_FIELD_MAX))
        Quit("GFF line %d: %s is %d chars long, max=%d", GFFLineNr, what, static_cast<int>(value.size()),
             GFF_OLD_FIELD_MAX);
    memcpy(dest, value.c_str(), value.size() + 1);
}

int ParseCoordinate(const std::string& value, const char* what) {
    int v = 0;
    if (!ParseInt(value.c_str(), &v)) Quit("GFF line %d: invalid %s '%s'", GFFLineNr, what, value.c_str());
    return v;
}

}  // namespace

bool GetNextGFFRecord(FILE* f, GFFRecord& rec) {
    std::string line;
    for (;;) {
        if (!ReadLine(f, line)) return false;
        ++GFFLineNr;
        if (line.empty() || line[0] == '#') continue;
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        break;
    }
    std::string cols[9];
    int n = 0;
    size_t start = 0;
    // At most 9 columns are kept: on a line with more, the ninth stops at its own tab and the rest
    // of the line is dropped.
    while (n < 9) {
        size_t tab = line.find('\t', start);
        if (tab == std::string::npos) {
            cols[n++] = line.substr(start);
            break;
        }
        cols[n++] = line.substr(start, tab - start);
        start = tab + 1;
    }
    if (n < 8) Quit("GFF line %d: record has %d fields, at least 8 expected", GFFLineNr, n);
    CopyField(rec.SeqName, cols[0], "sequence name");
    CopyField(rec.Feature, cols[2], "feature");
    rec.Start = ParseCoordinate(cols[3], "start");
    rec.End = ParseCoordinate(cols[4], "end");
    rec.Strand = cols[6].empty() ? '\0' : cols[6][0];
    // Columns 2, 6 and 8 are read but never copied.
    CopyField(rec.Attrs, n == 9 ? cols[8] : std::string(), "attribute text");
    return true;
}

}  // namespace tolme
