// Pieces shared by the two family-export commands.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>

#include "support/files.h"
#include "support/genome.h"
#include "support/mem.h"
#include "support/messages.h"
#include "support/options.h"
#include "writefasta.h"

namespace tolme {

// Longest family file name (path and name part).
constexpr int FAM_FILE_NAME_MAX = 252;

struct ExportOptions {
    const char* path;    // -path, default "."
    int maxfam;          // -maxfam, default 16
    const char* prefix;  // -prefix, null when not given
};

// Reads -path, -maxfam and -prefix; a -maxfam that is not a whole number of
// at least 0 is a command-line error.
ExportOptions GetExportOptions();

// Writes path followed by the name part into buf (FAM_FILE_NAME_MAX + 1
// bytes); ends the program with "Path name too long" when the two do not fit.
void JoinFamFileName(char* buf, const char* path, const char* part);

// Opens a family file for writing.
FILE* OpenFamilyFile(const char* name);

// Global start of the member [From, To] of a contig; From and To must lie in
// the contig (To may lie below From: the member then has no letter). A member
// outside its contig ends the program, naming the member and the line and
// file it comes from.
int MemberStart(const char* label, int From, int To, int line, const char* file);

// Letters of the member [From, To]: 0 when To lies below From. Computed
// in 64 bits, so no pair of ints overflows it.
int MemberLetters(int From, int To);

// printf-style formatting into a string of the needed size.
std::string Format(const char* fmt, ...) TOLME_PRINTF(1, 2);

// What tells the two export commands apart. Rec is the command's record
// type, with the members Label, From and To (0-based, inclusive) and Line.
template <class Rec>
struct FamilyExport {
    const char* option;    // the command option, whose value is the input file
    const char* readStep;  // progress title of reading the input
    Rec* (*read)(const char* name, int* count);
    void (*release)(Rec* recs, int count);
    int (*compare)(const void* a, const void* b);  // family order; 0: the same family
    const char* (*fileName)(const char* path, const Rec& r);
    std::string (*label)(const Rec& r);  // FASTA label of a member, without the prefix
    bool (*reversed)(const Rec& r);      // written reverse-complemented
};

// The body of both export commands: reads the genome (-seq) and the
// records, sorts them by family (stable, so the members of a family keep
// their order in the file), checks every family file before the first is
// opened (none may be an input or the log), then writes at most -maxfam
// members of each family to the family's file, which exists even when
// none is written.
template <class Rec>
void ExportFamilies(const FamilyExport<Rec>& kind) {
    const char* input = RequiredValueOpt(kind.option);
    const char* seqFile = RequiredValueOpt("seq");
    ExportOptions opt = GetExportOptions();

    ProgressStart("Reading seq file");
    int seqLength = 0;
    char* seq = ReadMFA(seqFile, &seqLength);
    ProgressDone();
    Progress("Seq length %d bases, %.3g Mb", seqLength, seqLength / 1e6);

    ProgressStart("%s", kind.readStep);
    int count = 0;
    Rec* recs = kind.read(input, &count);
    ProgressDone();
    Progress("%d records", count);

    ProgressStart("Sorting by family");
    std::stable_sort(recs, recs + count, [&kind](const Rec& a, const Rec& b) { return kind.compare(&a, &b) < 0; });
    ProgressDone();

    auto newFamily = [&](int i) { return i == 0 || kind.compare(&recs[i], &recs[i - 1]) != 0; };
    for (int i = 0; i < count; ++i)
        if (newFamily(i)) CheckOutputFile(kind.fileName(opt.path, recs[i]), "The family file");

    FILE* out = nullptr;
    int members = 0;
    for (int i = 0; i < count; ++i) {
        const Rec& r = recs[i];
        if (newFamily(i)) {
            CloseStdioFile(out);
            out = OpenFamilyFile(kind.fileName(opt.path, r));
            members = 1;
        } else {
            ++members;
        }
        if (members > opt.maxfam) continue;
        int start = MemberStart(r.Label, r.From, r.To, r.Line, input);
        std::string label = kind.label(r);
        if (opt.prefix != nullptr) label = std::string(opt.prefix) + "." + label;
        WriteFasta(out, seq + start, MemberLetters(r.From, r.To), label.c_str(), kind.reversed(r));
    }
    CloseStdioFile(out);

    kind.release(recs, count);
    freemem(seq);
}

}  // namespace tolme
