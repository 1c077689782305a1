#include "support/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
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

// Most links followed on the way to one file, as the kernel allows.
constexpr int MAX_LINK_HOPS = 40;

// The directory part of a path ("." when it has none) and its last component.
void SplitPath(const std::string& path, std::string* dir, std::string* last) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        *dir = ".";
        *last = path;
    } else {
        *dir = slash == 0 ? "/" : path.substr(0, slash);
        *last = path.substr(slash + 1);
    }
}

// The path with every link resolved, or an empty string with errno set.
std::string RealPath(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) return std::string();
    std::string s = real;
    free(real);
    return s;
}

}  // namespace

OutputTarget ResolveOutput(const char* name) {
    OutputTarget t;
    t.error = 0;
    // Where the way cannot be followed, the name as far as it got stands
    // for itself; opening it fails with the error kept.
    auto stop = [&t](const std::string& p, int error) {
        t.path = p;
        t.key = "path " + p;
        t.error = error;
        return t;
    };
    std::string p = name;
    for (int hop = 0; hop <= MAX_LINK_HOPS; ++hop) {
        std::string dir, last;
        SplitPath(p, &dir, &last);
        struct stat st;
        if (lstat(p.c_str(), &st) != 0) {
            if (errno != ENOENT) return stop(p, errno);
            // Nothing there yet: the write creates the last component in its
            // directory, which must exist and be writable.
            const std::string realDir = RealPath(dir);
            if (realDir.empty()) return stop(p, errno);
            return stop((realDir == "/" ? "" : realDir) + "/" + last,
                        access(realDir.c_str(), W_OK | X_OK) == 0 ? 0 : errno);
        }
        if (!S_ISLNK(st.st_mode)) {
            // An existing file is known by its inode, so that two names of
            // it (hard links too) are seen as one.
            const std::string real = RealPath(p);
            t.path = real.empty() ? p : real;
            t.key = "inode " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
            t.error = S_ISDIR(st.st_mode) ? EISDIR : (access(p.c_str(), W_OK) == 0 ? 0 : errno);
            return t;
        }
        // A link: its target counts from the directory that holds the link.
        char target[PATH_MAX + 1];
        ssize_t n = readlink(p.c_str(), target, PATH_MAX);
        if (n < 0) return stop(p, errno);
        target[n] = '\0';
        p = target[0] == '/' ? std::string(target) : dir + "/" + target;
    }
    return stop(p, ELOOP);
}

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
