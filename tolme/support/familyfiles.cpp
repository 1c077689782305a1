#include "support/familyfiles.h"

#include <dirent.h>

#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "contigs.h"
#include "support/files.h"
#include "support/options.h"
#include "support/text.h"

namespace tolme {

ExportOptions GetExportOptions() {
    ExportOptions opt;
    const char* path = ValueOpt("path");
    opt.path = path != nullptr ? path : ".";
    opt.maxfam = 16;
    const char* maxfam = ValueOpt("maxfam");
    if (maxfam != nullptr && (!ParseInt(maxfam, &opt.maxfam) || opt.maxfam < 0))
        CommandLineError("Invalid -maxfam %s, expected a whole number of at least 0", maxfam);
    opt.prefix = ValueOpt("prefix");
    return opt;
}

void JoinFamFileName(char* buf, const char* path, const char* part) {
    size_t pathLen = strlen(path);
    size_t partLen = strlen(part);
    if (pathLen + partLen + 3 > 255) Quit("Path name too long");
    memcpy(buf, path, pathLen);
    memcpy(buf + pathLen, part, partLen + 1);
}

namespace {

// Whether `name` is what an export names a family file: "G.F" (the trs
// export) or "N" (the motif export), numbers written as %d writes them. Both
// forms count for either export: a folder may hold the families of both.
bool IsFamilyFileName(const std::string& name) {
    auto number = [&name](size_t from, size_t to) {
        if (from >= to || to > name.size()) return false;
        if (name[from] == '0' && to - from > 1) return false;
        for (size_t i = from; i < to; ++i)
            if (name[i] < '0' || name[i] > '9') return false;
        return true;
    };
    const size_t dot = name.find('.');
    if (dot == std::string::npos) return number(0, name.size());
    return number(0, dot) && number(dot + 1, name.size());
}

}  // namespace

void CheckLogIsNoFamilyFile() {
    const char* log = ValueOpt("log");
    if (log == nullptr) return;
    if (ValueOpt("trs2fasta") == nullptr && ValueOpt("tanmotif2fasta") == nullptr) return;
    const char* path = ValueOpt("path") != nullptr ? ValueOpt("path") : ".";
    char* real = realpath(path, nullptr);
    if (real == nullptr) return;  // no folder: no family file there to lose
    const std::string folder = real;
    free(real);
    const OutputTarget logTarget = ResolveOutput(log);
    const size_t slash = logTarget.path.find_last_of('/');
    if (slash != std::string::npos) {
        const std::string dir = slash == 0 ? "/" : logTarget.path.substr(0, slash);
        const std::string base = logTarget.path.substr(slash + 1);
        if (dir == folder && IsFamilyFileName(base))
            Quit("The log file %s given with -log would be the family file %s of -path %s; give the log another "
                 "name",
                 log, base.c_str(), path);
    }
    DIR* d = opendir(folder.c_str());
    if (d == nullptr) return;
    std::string hit;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (!IsFamilyFileName(name)) continue;
        if (ResolveOutput((folder + "/" + name).c_str()).key == logTarget.key) {
            hit = name;
            break;
        }
    }
    closedir(d);
    if (!hit.empty())
        Quit("The log file %s given with -log would be the family file %s of -path %s; give the log another name",
             log, hit.c_str(), path);
}

FILE* OpenFamilyFile(const char* name) { return OpenStdioFile(name, FILEIO_MODE_WriteOnly); }

void CheckFamilyFile(const char* name, FamilyTargets& targets) {
    CheckOutputFile(name, "The family file");
    const OutputTarget t = ResolveOutput(name);
    const auto seen = targets.emplace(t.key, name);
    if (!seen.second)
        Quit("The family file %s is the family file %s of another family (both lead to %s); one family would be "
             "written over the other",
             name, seen.first->second.c_str(), t.path.c_str());
    if (t.error != 0) Quit("Cannot open %s for writing, errno=%d %s", name, t.error, strerror(t.error));
}

int MemberStart(const char* label, int From, int To, int line, const char* file) {
    // The contig table's own messages say what failed; these add which
    // member of which file it was (positions as the file gives them, counted
    // in 64 bits so that no position overflows when shown).
    const long long start = static_cast<long long>(From) + 1, end = static_cast<long long>(To) + 1;
    int length = ContigLength(label);
    if (length < 0)
        Quit("ContigToGlobal: contig not found (%s): the member %s:%lld-%lld of %s, line %d", label, label, start,
             end, file, line);
    // A member that ends before it starts has no letter to read (its record
    // is the header alone), but both its ends must lie in the contig.
    if (From < 0 || From >= length || To < 0 || To >= length)
        Quit("ContigToGlobal: out of bounds: the member %s:%lld-%lld of %s, line %d, lies outside its contig (%d "
             "letters)",
             label, start, end, file, line, length);
    return ContigToGlobal(From, label);
}

int MemberLetters(int From, int To) {
    const long long letters = static_cast<long long>(To) - From + 1;
    return letters > 0 && letters <= INT_MAX ? static_cast<int>(letters) : 0;
}

std::string Format(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    va_list copy;
    va_copy(copy, ap);
    int n = vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string s;
    if (n > 0) {
        s.resize(static_cast<size_t>(n) + 1);
        vsnprintf(&s[0], s.size(), fmt, ap);
        s.resize(static_cast<size_t>(n));
    }
    va_end(ap);
    return s;
}

}  // namespace tolme
