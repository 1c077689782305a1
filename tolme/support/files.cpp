#include "support/files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>

#include "support/messages.h"
#include "support/options.h"

namespace tolme {

namespace {

// The names of the open files, so that a failure can say which file it met.
std::map<FILE*, std::string>& OpenNames() {
    static std::map<FILE*, std::string> names;
    return names;
}

const char* NameOf(FILE* f) {
    auto it = OpenNames().find(f);
    return it == OpenNames().end() ? "the file" : it->second.c_str();
}

// Largest file size taken at face value; a directory or a device can report
// sizes near the top of the range, which no sum may then exceed.
constexpr int64_t MAX_FILE_SIZE = int64_t(1) << 50;

// The options whose values are files the run reads.
const char* const kInputOptions[] = {"seq", "trs", "tan", "tr", "trs2fasta", "tanmotif2fasta",
                                     "cons", "annot", "annotedge"};

}  // namespace

bool SameFile(const char* a, const char* b) {
    if (strcmp(a, b) == 0) return true;
    struct stat sa, sb;
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void CheckOutputFile(const char* output, const char* role) {
    for (const char* option : kInputOptions) {
        const char* input = ValueOpt(option);
        if (input != nullptr && SameFile(output, input))
            Quit("%s %s is the input given with -%s (%s); it is not overwritten", role, output, option, input);
    }
    const char* log = ValueOpt("log");
    if (log != nullptr && strcmp(role, "The log file given with -log") != 0 && SameFile(output, log))
        Quit("%s %s is the log file given with -log (%s)", role, output, log);
}

FILE* OpenStdioFile(const char* name, int mode) {
    const char* how = nullptr;
    if (mode == FILEIO_MODE_ReadOnly)
        how = "rb";
    else if (mode == FILEIO_MODE_WriteOnly)
        how = "wb";
    else
        Quit("OpenStdioFile: invalid mode %d", mode);
    // A directory opens for reading and then fails on its first read.
    struct stat st;
    if (mode == FILEIO_MODE_ReadOnly && stat(name, &st) == 0 && S_ISDIR(st.st_mode))
        Quit("Cannot open %s for reading: it is a directory", name);
    FILE* f = fopen(name, how);
    if (f == nullptr)
        Quit("Cannot open %s for %s, errno=%d %s", name,
             mode == FILEIO_MODE_ReadOnly ? "reading" : "writing", errno, strerror(errno));
    OpenNames()[f] = name;
    return f;
}

void CloseStdioFile(FILE* f) {
    if (f == nullptr) return;
    const std::string name = NameOf(f);
    OpenNames().erase(f);
    bool bad = fflush(f) != 0 || ferror(f) != 0;
    int err = errno;
    if (fclose(f) != 0 && !bad) {
        bad = true;
        err = errno;
    }
    if (bad) Quit("Error writing file %s, errno=%d %s", name.c_str(), err, strerror(err));
}

int64_t GetFileSize(FILE* f) {
    long pos = ftell(f);
    if (pos < 0 || fseek(f, 0, SEEK_END) != 0)
        Quit("Cannot read the size of %s (not a regular file?), errno=%d %s", NameOf(f), errno, strerror(errno));
    long size = ftell(f);
    if (size < 0 || fseek(f, pos, SEEK_SET) != 0)
        Quit("Cannot read the size of %s (not a regular file?), errno=%d %s", NameOf(f), errno, strerror(errno));
    if (size > MAX_FILE_SIZE) Quit("Cannot read the size of %s: it reports %ld bytes", NameOf(f), size);
    return size;
}

}  // namespace tolme
