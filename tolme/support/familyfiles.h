// Pieces shared by the two family-export commands.
#pragma once

#include <algorithm>
#include <cstdio>
#include <map>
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

// Ends the program with status 1, before the log is opened, when the log
// file given with -log would land on a family file of an export: under a
// family file's name ("G.F" or "N") in the -path folder (through links too),
// or as another name (a hard link) of one already there. The log is opened
// first of all outputs, so it would cut the family of an earlier run even
// when this run is refused.
void CheckLogIsNoFamilyFile();

// Opens a family file for writing.
FILE* OpenFamilyFile(const char* name);

// The family files of a run so far, each under the key of where its writes
// land (see ResolveOutput).
using FamilyTargets = std::map<std::string, std::string>;

// Ends the program (status 1) when the family file is an input or the log,
// would be written onto a family file already in targets (whatever links,
// dangling or not, lie between them) or cannot be opened for writing; adds it
// to targets otherwise. Changes no file.
void CheckFamilyFile(const char* name, FamilyTargets& targets);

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
// their order in the file), then writes at most -maxfam members of each
// family to the family's file, which exists even when none is written.
// Every refusal the input can give (a family file that is an input, the log
// or another family's file, a member outside its contig) comes before the
// first family file is opened, so a refused run leaves the family files of
// an earlier run as they were.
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

    // Walks the records in family order: startFamily(r) at the first member
    // of each family, member(r) for each member that is written.
    auto walk = [&](auto startFamily, auto member) {
        int members = 0;
        for (int i = 0; i < count; ++i) {
            if (i == 0 || kind.compare(&recs[i], &recs[i - 1]) != 0) {
                startFamily(recs[i]);
                members = 1;
            } else {
                ++members;
            }
            if (members <= opt.maxfam) member(recs[i]);
        }
    };

    FamilyTargets targets;
    walk([&](const Rec& r) { CheckFamilyFile(kind.fileName(opt.path, r), targets); },
         [&](const Rec& r) { MemberStart(r.Label, r.From, r.To, r.Line, input); });

    FILE* out = nullptr;
    walk(
        [&](const Rec& r) {
            CloseStdioFile(out);
            out = OpenFamilyFile(kind.fileName(opt.path, r));
        },
        [&](const Rec& r) {
            std::string label = kind.label(r);
            if (opt.prefix != nullptr) label = std::string(opt.prefix) + "." + label;
            WriteFasta(out, seq + MemberStart(r.Label, r.From, r.To, r.Line, input), MemberLetters(r.From, r.To),
                       label.c_str(), kind.reversed(r));
        });
    CloseStdioFile(out);

    kind.release(recs, count);
    freemem(seq);
}

}  // namespace tolme
