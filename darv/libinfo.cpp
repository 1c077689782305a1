#include "libinfo.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "darv.h"

namespace darv {

int BIGGAPLEN = 900;
int MAXINSERT = 0;

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// A number key's value: blanks around it are allowed (a line may end in
// "\r\n"), anything else must be the number, within the field's range. A
// value the field cannot hold is refused rather than cut to fit.
long long number_value(const std::string& file, long long lineNo, const std::string& key, const std::string& value,
                       long long lo, long long hi) {
    size_t i = 0, end = value.size();
    while (i < end && is_space(value[i])) ++i;
    while (end > i && is_space(value[end - 1])) --end;
    const std::string text = value.substr(i, end - i);
    errno = 0;
    char* stop = nullptr;
    const long long v = text.empty() ? 0 : std::strtoll(text.c_str(), &stop, 10);
    if (text.empty() || stop != text.c_str() + text.size() || errno == ERANGE || v < lo || v > hi) {
        std::cerr << "Library file " << file << ", line " << lineNo << ": the value of " << key << " \"" << text
                  << "\" is not a whole number from " << lo << " to " << hi << "\n";
        die(1);
    }
    return v;
}

bool known_key(const std::string& key) {
    static const char* const keys[] = {"q1",       "f1",       "q2",           "f2",          "f",
                                       "p",        "q",        "min_ins",      "max_ins",     "avg_ins",
                                       "rd_len_cutoff", "reverse_seq", "asm_flags", "pair_reads_sum", "reads_sum"};
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

// Blank lines and lines whose first non-blank character is '#' say nothing.
bool quiet_line(const std::string& line) {
    for (char c : line) {
        if (is_space(c)) continue;
        return c == '#';
    }
    return true;
}

// A line whose first word is "[LIB]" opens a library section; text after a
// blank is a note, and `note` tells whether there is one. "[LIB]" inside a
// value ("q1=r[LIB]1.fq") opens none.
bool section_line(const std::string& line, bool& note) {
    static const std::string kSection = "[LIB]";
    size_t i = 0;
    while (i < line.size() && is_space(line[i])) ++i;
    if (line.compare(i, kSection.size(), kSection) != 0) return false;
    i += kSection.size();
    if (i < line.size() && !is_space(line[i])) return false;
    while (i < line.size() && is_space(line[i])) ++i;
    note = i < line.size();
    return true;
}

// Refuses the library file, naming the line: "Library file <f>, line <n>: <what>".
[[noreturn]] void refuse_line(const std::string& file, long long lineNo, const std::string& what) {
    std::cerr << "Library file " << file << ", line " << lineNo << ": " << what << "\n";
    die(1);
}

// A read file named on a line of the library file.
struct NamedFile {
    std::string name;
    long long line;
};

std::string shown(const std::string& line) {
    std::string s = line.size() > 80 ? line.substr(0, 80) + "..." : line;
    if (!s.empty() && s.back() == '\r') s.pop_back();
    return s;
}

}  // namespace

bool splitColumn(const std::string& line, std::string& key, std::string& value) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    key = line.substr(0, eq);
    value = line.substr(eq + 1);
    if (!value.empty() && value.back() == '\r') value.pop_back();
    return true;
}

void Loadlib(const std::string& file, std::vector<Lib>& libs, int& libNum) {
    // A directory opens like a file and then reads as nothing.
    auto fail = [&file](int err) {
        struct stat st;
        const bool dir = ::stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        std::cerr << "Fail to open " << file << "\n"
                  << file << ": " << (dir ? "is a directory, not a file" : err != 0 ? std::strerror(err) : "read error")
                  << "\n";
        die(255);
    };
    errno = 0;
    std::ifstream in(file.c_str());
    if (!in) fail(errno);
    std::cerr << "Starting load lib file " << file << "\n";
    libs.clear();
    int smallInsert = 0;
    int maxInsert = 0;
    std::string line, key, value;
    long long lineNo = 0;
    auto warn = [&](const char* what) {
        std::cerr << "Warning: library file " << file << ", line " << lineNo << " \"" << shown(line) << "\" " << what
                  << "; ignored\n";
    };
    // The file is read once: every later step works on what this pass kept,
    // so a file changing under the run cannot make the passes disagree.
    //
    // A section is checked when it ends: a pair needs its second file, and
    // pairs, in two files or interleaved in one, need the library's insert
    // size (its avg_ins line may stand anywhere in the section). Single-end
    // files need none.
    long long pairLine = 0;  // a q1/f1 line still waiting for its q2/f2
    std::string pairKey;
    long long firstPairLine = 0;  // the section's first q1/f1 line
    std::string firstPairKey;
    long long interleavedLine = 0;  // the section's first p line
    std::vector<NamedFile> named;   // every read file so far
    auto end_section = [&]() {
        if (pairLine != 0) refuse_line(file, pairLine, pairKey + " has no q2 or f2 line after it");
        if (libs.back().avg_ins == 0) {
            // The first line that needs the insert size is named.
            if (firstPairLine != 0 && (interleavedLine == 0 || firstPairLine < interleavedLine))
                refuse_line(file, firstPairLine,
                            firstPairKey + " names the first file of a pair in a library without avg_ins");
            if (interleavedLine != 0)
                refuse_line(file, interleavedLine, "p names a file of pairs in a library without avg_ins");
        }
        firstPairLine = interleavedLine = 0;
    };
    // A file name: not empty, no NUL (the name would be cut there), and a
    // pipe or FIFO named only once (it can be read only once).
    auto check_name = [&](const std::string& name) {
        if (name.empty()) refuse_line(file, lineNo, key + " names no file");
        if (name.find('\0') != std::string::npos) refuse_line(file, lineNo, "the file name of " + key + " holds a NUL byte");
        struct stat st;
        if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
            for (const NamedFile& f : named)
                if (same_file(st, f.name))
                    refuse_line(file, lineNo,
                                key + " names " + name + ", a pipe or FIFO that line " + std::to_string(f.line) +
                                    " names already: it can be read only once");
        }
        named.push_back(NamedFile{name, lineNo});
    };
    while (getline_checked(in, line)) {
        ++lineNo;
        // A comment is a comment, also one that mentions "[LIB]".
        if (quiet_line(line)) continue;
        bool note = false;
        if (section_line(line, note)) {
            // A setting written after "[LIB]" on its line would be lost unheard of.
            if (note)
                std::cerr << "Warning: library file " << file << ", line " << lineNo << " \"" << shown(line)
                          << "\" opens a library; the text after \"[LIB]\" is ignored\n";
            if (!libs.empty()) end_section();
            libs.emplace_back();
            continue;
        }
        if (!splitColumn(line, key, value)) {
            warn("is no \"[LIB]\" line and no key=value line");
            continue;
        }
        if (!known_key(key)) {
            warn("has an unknown key (no blanks around '=')");
            continue;
        }
        if (libs.empty()) {
            warn("stands before the first \"[LIB]\" line");
            continue;
        }
        Lib& lib = libs.back();
        auto int_key = [&]() { return static_cast<int>(number_value(file, lineNo, key, value, INT_MIN, INT_MAX)); };
        auto len_key = [&]() { return static_cast<Len_t>(number_value(file, lineNo, key, value, 0, UINT32_MAX)); };
        if (key == "q1" || key == "f1") {
            if (pairLine != 0) refuse_line(file, pairLine, pairKey + " has no q2 or f2 line after it");
            check_name(value);
            lib.pairs.push_back(Pair{value, std::string()});
            pairLine = lineNo;
            pairKey = key;
            if (firstPairLine == 0) {
                firstPairLine = lineNo;
                firstPairKey = key;
            }
        } else if (key == "q2" || key == "f2") {
            if (lib.pairs.empty()) {
                std::cerr << "Warning: " << line << " in library " << libs.size()
                          << " has no q1/f1 line before it; ignored\n";
                continue;
            }
            const std::string& first = lib.pairs.back().read1file;
            struct stat st;
            if (pairLine != 0 && !value.empty() &&
                (value == first || (::stat(value.c_str(), &st) == 0 && same_file(st, first))))
                refuse_line(file, lineNo,
                            key + " names the file of the " + pairKey + " line " + std::to_string(pairLine) + ", " +
                                value + ": the two reads of a pair are in two files");
            check_name(value);
            lib.pairs.back().read2file = value;
            pairLine = 0;
        } else if (key == "f") {
            check_name(value);
            lib.single.push_back(Single{value});
        } else if (key == "p") {
            check_name(value);
            lib.single2.push_back(Single{value});
            if (interleavedLine == 0) interleavedLine = lineNo;
        } else if (key == "q") {
            check_name(value);
            lib.singlequal.push_back(SingleQual{value});
        } else if (key == "min_ins") {
            lib.min_ins = int_key();
        } else if (key == "max_ins") {
            lib.max_ins = int_key();
        } else if (key == "avg_ins") {
            // The insert size of the pairs: 0 would read them as single
            // reads, a negative size places no mate.
            lib.avg_ins = static_cast<int>(number_value(file, lineNo, key, value, 1, INT_MAX));
            if (lib.avg_ins < MINLARGEINSERT && lib.avg_ins > smallInsert) smallInsert = lib.avg_ins;
            if (lib.avg_ins > maxInsert) maxInsert = lib.avg_ins;
        } else if (key == "rd_len_cutoff") {
            lib.rd_len_cutoff = int_key();
        } else if (key == "reverse_seq") {
            lib.reverse = int_key();
        } else if (key == "asm_flags") {
            lib.asm_flag = int_key();
        } else if (key == "pair_reads_sum") {
            lib.preadSum = len_key();
        } else if (key == "reads_sum") {
            lib.sreadSum = len_key();
        }
    }
    if (in.bad()) fail(errno);  // opened but unreadable, e.g. a directory
    if (!libs.empty()) end_section();
    libNum = static_cast<int>(libs.size());
    std::cerr << "Find lib number: " << libNum << "\n";
    for (int i = 0; i < libNum; ++i) {
        Lib& lib = libs[static_cast<size_t>(i)];
        lib.sfilenum = static_cast<Len_t>(lib.single.size());
        lib.pfilenum = static_cast<Len_t>(lib.pairs.size());
        lib.s2filenum = static_cast<Len_t>(lib.single2.size());
        lib.qfilenum = static_cast<Len_t>(lib.singlequal.size());
        if (lib.sfilenum > 0) std::cerr << "single fa file number of lib " << i << " is " << lib.sfilenum << "\n";
        if (lib.pfilenum > 0) std::cerr << "pair file number of lib " << i << " is " << lib.pfilenum << "\n";
        if (lib.s2filenum > 0)
            std::cerr << "PE in single file number of lib " << i << " is " << lib.s2filenum << "\n";
        if (lib.qfilenum > 0) std::cerr << "single fq file number of lib " << i << "is" << lib.qfilenum << "\n";
    }
    std::cerr << "Lib file load finished!\n";
    const long long big = static_cast<long long>(readLen) + smallInsert;
    BIGGAPLEN = static_cast<int>(big > INT_MAX ? INT_MAX : big);
    MAXINSERT = maxInsert;
    std::cerr << "Max small insert is " << smallInsert << "\tbig gap length: " << BIGGAPLEN
              << "\t Max insert: " << MAXINSERT << "\n";
}

std::uint64_t read_file_count(const std::vector<Lib>& libs) {
    std::uint64_t n = 0;
    for (const Lib& lib : libs) n += lib.pairs.size() + lib.single.size() + lib.single2.size() + lib.singlequal.size();
    return n;
}

void Libsclear(std::vector<Lib>& libs, int& libNum) {
    std::vector<Lib>().swap(libs);
    libNum = 0;
}

void Initial(Lib& target, const Lib& source) {
    target.min_ins = source.min_ins;
    target.max_ins = source.max_ins;
    target.avg_ins = source.avg_ins;
    target.rd_len_cutoff = source.rd_len_cutoff;
    target.reverse = source.reverse;
    target.asm_flag = source.asm_flag;
    target.sfilenum = source.sfilenum;
    target.s2filenum = source.s2filenum;
    target.pfilenum = source.pfilenum;
    target.qfilenum = source.qfilenum;
    target.preadSum = source.preadSum;
    target.sreadSum = source.sreadSum;
    target.single = source.single;
    target.single2 = source.single2;
    target.pairs = source.pairs;
    target.singlequal = source.singlequal;
    if (target.sfilenum > 10 || target.pfilenum > 10) {
        std::cerr << "Error the file num is too large " << (target.sfilenum > 10 ? target.sfilenum : target.pfilenum)
                  << "\n";
        die(255);
    }
}

void libclear(Lib& lib) {
    std::vector<Pair>().swap(lib.pairs);
    std::vector<Single>().swap(lib.single);
    std::vector<Single>().swap(lib.single2);
    std::vector<SingleQual>().swap(lib.singlequal);
    lib.min_ins = lib.max_ins = lib.avg_ins = lib.rd_len_cutoff = lib.reverse = lib.asm_flag = 0;
    lib.sfilenum = lib.s2filenum = lib.pfilenum = lib.qfilenum = lib.preadSum = lib.sreadSum = 0;
}

}  // namespace darv
