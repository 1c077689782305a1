#include "support/familyfiles.h"

#include <climits>
#include <cstdarg>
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
