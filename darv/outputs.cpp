#include "outputs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <vector>

#include "darv.h"

namespace darv {

namespace {

struct Staged {
    std::string name;
    OutputTarget target;
    std::string temp;  // "" until opened, and again once put in place
};

std::vector<Staged> staged;
// Two threads may end the run at once; the later one waits until the first
// has removed the files, so that neither ends the process half way.
std::mutex stagedMutex;

// A chain longer than this is a loop to the kernel too (ELOOP).
constexpr int kMaxLinks = 40;

std::string folder_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string real_path(const std::string& path, bool& ok) {
    char* real = ::realpath(path.c_str(), nullptr);
    ok = real != nullptr;
    if (!ok) return path;
    std::string s = real;
    std::free(real);
    return s;
}

std::string link_text(const std::string& link) {
    std::vector<char> buf(PATH_MAX + 1);
    const ssize_t n = ::readlink(link.c_str(), buf.data(), buf.size());
    return n > 0 && static_cast<size_t>(n) < buf.size() ? std::string(buf.data(), static_cast<size_t>(n))
                                                         : std::string();
}

Staged* find_staged(const std::string& name) {
    for (Staged& s : staged)
        if (s.name == name) return &s;
    return nullptr;
}

// A file of our own beside `target`: made here (never one that is there
// already), named after it, readable and writable as the file it replaces.
std::string make_temporary(const OutputTarget& target, std::string& why) {
    const std::string folder = folder_of(target.path);
    const std::string stem = folder + "/" + base_of(target.path).substr(0, 200) + ".darv" +
                             std::to_string(static_cast<long long>(::getpid()));
    for (int n = 0; n < 100; ++n) {
        const std::string temp = stem + (n == 0 ? std::string() : "-" + std::to_string(n)) + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            // A folder that is not there is no place for the file itself either.
            why = errno == ENOENT || errno == ENOTDIR
                      ? std::strerror(errno)
                      : "cannot make a temporary file in the folder " + folder + ": " + std::strerror(errno);
            return std::string();
        }
        if (target.exists) (void)::fchmod(fd, target.st.st_mode & 07777);
        ::close(fd);
        return temp;
    }
    why = "cannot make a temporary file in the folder " + folder + ": too many left over by earlier runs";
    return std::string();
}

}  // namespace

OutputTarget output_target(const std::string& name) {
    OutputTarget t;
    t.path = name;
    struct stat st;
    if (::stat(name.c_str(), &st) == 0) {
        t.exists = true;
        t.st = st;
    }
    // Followed link by link: a dangling last link leads to the name that
    // opening it would create.
    std::string p = name;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        bool ok = false;
        const std::string folder = real_path(folder_of(p), ok);
        const std::string base = base_of(p);
        if (!ok || base.empty()) return t;
        const std::string full = (folder == "/" ? folder : folder + "/") + base;
        // A descriptor of the process (/dev/stdout, /dev/fd/3) is a stream
        // opened by the caller, not a file to replace.
        if (full.rfind("/proc/", 0) == 0) return t;
        struct stat lst;
        if (::lstat(full.c_str(), &lst) != 0) {
            if (errno == ENOENT && !t.exists) {
                t.path = full;
                t.found = true;
            }
            return t;
        }
        if (!S_ISLNK(lst.st_mode)) {
            if (t.exists && lst.st_dev == t.st.st_dev && lst.st_ino == t.st.st_ino) {
                t.path = full;
                t.found = true;
            }
            return t;
        }
        const std::string to = link_text(full);
        if (to.empty()) return t;
        p = to[0] == '/' ? to : folder + "/" + to;
    }
    return t;
}

bool same_target(const OutputTarget& a, const OutputTarget& b) {
    if (a.path == b.path) return true;
    return a.exists && b.exists && a.st.st_dev == b.st.st_dev && a.st.st_ino == b.st.st_ino;
}

void stage_output(const std::string& name) {
    std::lock_guard<std::mutex> lock(stagedMutex);
    if (find_staged(name) != nullptr) return;
    staged.push_back(Staged{name, output_target(name), std::string()});
}

std::string open_output(std::ofstream& out, const std::string& name) {
    std::lock_guard<std::mutex> lock(stagedMutex);
    Staged* s = find_staged(name);
    if (s == nullptr || !s->target.found || (s->target.exists && !S_ISREG(s->target.st.st_mode))) {
        errno = 0;
        out.open(name.c_str(), std::ios::out | std::ios::trunc);
        if (out.is_open()) return std::string();
        return errno != 0 ? std::strerror(errno) : "cannot be opened";
    }
    // A file the run could not write itself is not replaced either.
    if (s->target.exists) {
        const int fd = ::open(s->target.path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return std::strerror(errno);
        ::close(fd);
    }
    std::string why;
    s->temp = make_temporary(s->target, why);
    if (s->temp.empty()) return why;
    out.open(s->temp.c_str(), std::ios::out | std::ios::trunc);
    if (out.is_open()) return std::string();
    ::unlink(s->temp.c_str());
    s->temp.clear();
    return "cannot open the temporary file beside it";
}

void open_output_or_die(std::ofstream& out, const std::string& name, const char* message) {
    const std::string why = open_output(out, name);
    if (why.empty()) return;
    std::cerr << message << name << "\n" << name << ": " << why << "\n";
    die(1);
}

void commit_outputs() {
    std::unique_lock<std::mutex> lock(stagedMutex);
    for (Staged& s : staged) {
        if (s.temp.empty()) continue;
        if (::rename(s.temp.c_str(), s.target.path.c_str()) != 0) {
            const int err = errno;
            lock.unlock();
            std::cerr << "Can't write output file: " << s.name << "\n"
                      << s.name << ": cannot put " << s.temp << " in place: " << std::strerror(err) << "\n";
            die(1);
        }
        s.temp.clear();
    }
    staged.clear();
}

void discard_outputs() noexcept {
    std::lock_guard<std::mutex> lock(stagedMutex);
    for (const Staged& s : staged)
        if (!s.temp.empty()) ::unlink(s.temp.c_str());
    staged.clear();
}

}  // namespace darv
