// Loaders of the gap read file and the contig file. The gap read file is read
// once: its records are counted and kept, then placed in the model. The
// contig file is read twice: a counting pass that sizes the model, then a
// fill pass.
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "Common.h"
#include "contig_header.h"
#include "gap.h"
#include "memory.h"
#include "zlibstream.h"

namespace vorn {

std::map<int, int> scafid;
std::vector<Scaf> scaffolds;

namespace {

using gapfill::ContigHeader;
using gapfill::shown;
using gapfill::whole_number;
static_assert(MAX_GAP_LEN == gapfill::kMaxNRun, "vorn fills the gaps that a contig file may give");

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// The fields of a line between TABs; n TABs give n + 1 fields, empty ones included.
std::vector<std::string> tab_fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t from = 0;
    for (;;) {
        const size_t tab = line.find('\t', from);
        fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos) return fields;
        from = tab + 1;
    }
}

bool blank_line(const std::string& line) {
    for (char c : line)
        if (!is_blank(c)) return false;
    return true;
}

// A directory opens for reading on most systems and then reads as an empty
// file; it is refused by name before it is opened.
void refuse_directory(const std::string& file) {
    struct stat st;
    if (::stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::cerr << "Fail to load file " << file << "\n" << file << " is a directory, not a file\n";
        die(255);
    }
}

// The contig file is read twice; a pipe or a FIFO would give nothing (or
// wait for a writer) the second time, so it is refused before it is opened.
void refuse_unless_regular(const std::string& file) {
    struct stat st;
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        std::cerr << "Fail to load file " << file << "\n"
                  << file << " is not a regular file: the contig file is read twice, so it must be a regular file\n";
        die(255);
    }
}

const char* checked_path(const std::string& file) {
    refuse_directory(file);
    errno = 0;
    return file.c_str();
}

[[noreturn]] void cannot_open(const std::string& file) {
    const int err = errno;
    std::cerr << "Fail to load file " << file << "\n";
    if (err != 0) std::cerr << file << ": " << std::strerror(err) << "\n";
    die(255);
}

// ---- gap read file ----

struct GapRecord {
    std::string header;
    long long record = 0;  // 1-based record number
    long long line = 0;    // line number of the header
    int gapnum = 0;
    long long gapLen = 0;
    long long pos = 0;
    long long scaf = 0;
    long long ctg = 0;
    std::string read;
};

// Reads the gap read file record by record. A record that does not parse, a
// file that ends inside a record and a read error (a gzip stream cut short or
// corrupt) end the run: the counting pass meets them before anything is
// written, and a run never goes on with part of its data.
class GapReader {
public:
    explicit GapReader(const std::string& file) : file_(file), in_(checked_path(file), 0, std::ios::in) {
        if (!in_) cannot_open(file);
    }

    // False at the end of the file.
    bool next(GapRecord& r) {
        std::string header;
        for (;;) {
            if (!getline_checked(in_, header)) {
                check_stream();
                if (in_.rdbuf()->trailing_garbage() && !warned_) {
                    std::cerr << "Warning: gap read file " << file_ << ": decompression OK, trailing garbage ignored\n";
                    warned_ = true;
                }
                return false;
            }
            ++line_;
            if (!blank_line(header)) break;
        }
        // A CR before the line end belongs to the line end.
        if (header.back() == '\r') header.pop_back();
        r.header = header;
        r.record = ++records_;
        r.line = line_;
        if (header[0] != '>') {
            std::cerr << "Error in load gap file\n";
            bad(r, "the line \"" + shown(header) + "\" does not begin with '>'");
        }
        // Exactly six fields, one TAB between two: a blank in place of a TAB
        // or an empty field would shift the fields after it.
        const std::vector<std::string> fields = tab_fields(header);
        long long v = 0;
        if (!whole_number(fields[0].substr(1), false, 0, INT_MAX, v))
            bad(r, "field 1 (gap number) \"" + shown(fields[0]) + "\" is not '>' and a whole number from 0 to " +
                       std::to_string(INT_MAX));
        r.gapnum = static_cast<int>(v);
        long long insert = 0;
        static const char* const names[5] = {"gap length", "position", "scaffold id", "contig index", "insert size"};
        long long* const values[5] = {&r.gapLen, &r.pos, &r.scaf, &r.ctg, &insert};
        for (size_t k = 0; k < 5; ++k) {
            const std::string what = "field " + std::to_string(k + 2) + " (" + names[k] + ")";
            if (fields.size() <= k + 1) bad(r, "the header \"" + shown(header) + "\" has no " + what);
            if (!whole_number(fields[k + 1], true, INT_MIN, INT_MAX, *values[k]))
                bad(r, what + " \"" + shown(fields[k + 1]) + "\" is not a whole number in the int range");
        }
        if (r.pos < -MAX_READ_POS || r.pos > MAX_READ_POS)
            bad(r, "field 3 (position) \"" + fields[2] + "\" lies more than " + std::to_string(MAX_READ_POS) +
                       " bases from the gap's first base; no read of a gap starts there");
        if (fields.size() > 6)
            bad(r, "the header \"" + shown(header) + "\" has a field 7 \"" + shown(fields[6]) +
                       "\" after the insert size; a header has six TAB-separated fields");
        if (!getline_checked(in_, r.read)) {
            check_stream();
            bad(r, "the file ends before the record's read line");
        }
        if (!r.read.empty() && r.read.back() == '\r') r.read.pop_back();
        ++line_;
        return true;
    }

    void close() { in_.close(); }

private:
    [[noreturn]] void bad(const GapRecord& r, const std::string& what) const {
        std::cerr << "Gap read file " << file_ << ", record " << r.record << " (line " << r.line << "): " << what
                  << "\n";
        die(255);
    }

    void check_stream() {
        if (in_.rdbuf()->read_failed()) {
            std::cerr << "Gap read file " << file_ << ": read error after record " << records_ << " (line " << line_
                      << "): " << without_name(in_.rdbuf()->read_error()) << "\n";
            die(255);
        }
    }

    // zlib's messages begin with the file name, which the line already gives.
    std::string without_name(const std::string& text) const {
        const std::string lead = file_ + ": ";
        return text.compare(0, lead.size(), lead) == 0 ? text.substr(lead.size()) : text;
    }

    std::string file_;
    ZlibInStream in_;
    long long line_ = 0;
    long long records_ = 0;
    bool warned_ = false;
};

// ---- contig file ----

// Opens the contig file; it is read as plain text, so a gzip-compressed one is
// refused by name instead of being read as a file without contigs.
void open_contig_file(const std::string& file, std::ifstream& in) {
    refuse_directory(file);
    refuse_unless_regular(file);
    errno = 0;
    in.open(file.c_str(), std::ios::in | std::ios::binary);
    if (!in) cannot_open(file);
    const int c0 = in.get();
    const int c1 = in.get();
    if (c0 == 0x1f && c1 == 0x8b) {
        std::cerr << "Fail to load file " << file << "\n"
                  << file << " is gzip-compressed; the contig file is read as plain text\n";
        die(255);
    }
    in.clear();
    in.seekg(0);
}

void check_contig_stream(const std::ifstream& in, const std::string& file) {
    if (in.bad()) {
        std::cerr << "Fail to load file " << file << "\n" << file << ": read error\n";
        die(255);
    }
}

[[noreturn]] void bad_contig_header(const std::string& file, long long lineNo, const std::string& line,
                                    const std::string& why, long long usPos, long long tabPos, bool positional) {
    if (positional) std::cerr << "position error \n" << usPos << "\t" << tabPos << "\n";
    std::cerr << gapfill::bad_header(file, lineNo, line, why);
    die(255);
}

// A sequence line holds letters only, as darv takes them.
void check_letters(const std::string& file, long long lineNo, const std::string& line) {
    const std::string why = gapfill::non_letter(line);
    if (why.empty()) return;
    std::cerr << gapfill::contig_place(file, lineNo) << why << "\n";
    die(255);
}

}  // namespace

void Loadgapnum(const std::string& file, std::map<int, Len_t>& gapreadsum, std::deque<GapReadRecord>* kept) {
    GapReader in(file);
    GapRecord r;
    // The gap length each gap number was first given with, and where.
    std::map<int, std::pair<long long, long long>> lengthOf;
    while (in.next(r)) {
        ++gapreadsum[r.gapnum];
        const auto seen = lengthOf.emplace(r.gapnum, std::make_pair(r.gapLen, r.line));
        if (!seen.second && seen.first->second.first != r.gapLen) {
            std::cerr << "Gap read file " << file << ", record " << r.record << " (line " << r.line << "): gap number "
                      << r.gapnum << " has the gap length " << r.gapLen << ", but " << seen.first->second.first
                      << " on line " << seen.first->second.second << "\n";
            die(255);
        }
        if (kept != nullptr) {
            GapReadRecord k;
            k.gapnum = r.gapnum;
            k.gapLen = static_cast<int>(r.gapLen);
            k.pos = static_cast<int>(r.pos);
            k.scaf = static_cast<int>(r.scaf);
            k.ctg = static_cast<int>(r.ctg);
            k.read = std::move(r.read);
            kept->push_back(std::move(k));
        }
    }
    std::cerr << "Number count finished!\n";
    std::cerr << "Gap number: " << gapreadsum.size() << "\n";
}

void Loadcontignum(const std::string& file, std::vector<Scaf>& scaffolds, std::map<int, int>& scafid) {
    std::cerr << "Start to count contig number\n";
    memory_use("the scaffold model", -1, file.c_str());
    std::ifstream in;
    open_contig_file(file, in);
    std::map<int, int> contignum;
    // Where each contig record was met first: a record given twice would
    // leave a contig slot empty and count a gap that does not exist.
    gapfill::ContigLines seen;
    std::string line;
    long long lineNo = 0;
    while (getline_checked(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] != '>') continue;
        if (line.back() == '\r') line.pop_back();
        ContigHeader h;
        long long usPos = -1, tabPos = -1;
        bool positional = false;
        const std::string why = gapfill::parse_contig_header(line, h, usPos, tabPos, positional);
        if (!why.empty()) bad_contig_header(file, lineNo, line, why, usPos, tabPos, positional);
        const std::string refused = gapfill::enter_contig_record(seen, h, file, lineNo, line);
        if (!refused.empty()) {
            if (h.scaf == 0) std::cerr << "scaffold id " << line << "\t" << 0 << "\n";
            std::cerr << refused;
            die(255);
        }
        ++contignum[h.scaf];
    }
    check_contig_stream(in, file);
    const std::string hole = gapfill::numbering_hole(file, seen);
    if (!hole.empty()) {
        std::cerr << hole;
        die(255);
    }
    contignum.erase(0);
    scaffolds.clear();
    scaffolds.resize(contignum.size());
    scafid.clear();
    int k = 0;
    for (const auto& kv : contignum) {
        scafid[kv.first] = k;
        Scaf& s = scaffolds[static_cast<size_t>(k)];
        s.gapSum = static_cast<Len_t>(kv.second - 1);
        s.gaps.assign(s.gapSum, Gap());
        s.contigs.assign(static_cast<size_t>(kv.second), std::string());
        s.front_gap_lens.assign(static_cast<size_t>(kv.second), 0);
        ++k;
    }
    std::cerr << "contig number count finished!\t" << scafid.size() << "\n";
}

void Loadgapfile(const std::string& file1, const std::string& file2, std::vector<Scaf>& scaffolds,
                 std::map<int, int>& scafid) {
    std::map<int, Len_t> gapreadsum;
    // The records are kept from the counting pass: the file is read once, so
    // a pipe or a process substitution is read as a regular file is.
    std::deque<GapReadRecord> records;
    Loadgapnum(file1, gapreadsum, &records);
    Loadcontignum(file2, scaffolds, scafid);
    std::cerr << "scaffold number in total: " << scafid.size() << "\n";
    if (gapreadsum.empty() || scafid.empty()) {
        std::cerr << "Is gapread.fa or contig.fa empty? Can't find read or contig seq\n";
        if (gapreadsum.empty()) std::cerr << "The gap read file " << file1 << " holds no record\n";
        if (scafid.empty()) std::cerr << "The contig file " << file2 << " holds no contig of a scaffold id from 1\n";
        return;
    }
    for (auto& kv : scafid) {
        for (Gap& g : scaffolds[static_cast<size_t>(kv.second)].gaps) {
            g.greadSum = 0;
            g.id = -1;
        }
    }
    std::map<int, Len_t> gapreadnum;
    for (const auto& kv : gapreadsum) gapreadnum[kv.first] = 0;
    // Which gap each gap number went to, so one number never fills two gaps.
    std::map<int, std::pair<int, int>> owner;

    std::cerr << "start to load gap file\n";
    long long recordNo = 0;
    for (; !records.empty(); records.pop_front()) {
        GapReadRecord& r = records.front();
        ++recordNo;
        auto skip = [&](const char* why) {
            std::cerr << "Skip gap read record " << recordNo << " (>" << r.gapnum << "): " << why << "\n";
        };
        const int gapnum = r.gapnum;
        memory_use("the reads of gap", gapnum, file1.c_str());
        if (r.gapLen < 0 || r.gapLen > MAX_GAP_LEN) {
            skip("gap length out of range");
            continue;
        }
        const auto counted = gapreadsum.find(gapnum);
        auto sit = scafid.find(r.scaf);
        if (sit == scafid.end()) {
            skip("scaffold id not in the contig file");
            continue;
        }
        Scaf& scaf = scaffolds[static_cast<size_t>(sit->second)];
        if (r.ctg < 0 || static_cast<long long>(r.ctg) >= static_cast<long long>(scaf.gapSum)) {
            skip("contig index is not a gap of the scaffold");
            continue;
        }
        const int ctg = r.ctg;
        auto own = owner.find(gapnum);
        if (own != owner.end() && own->second != std::make_pair(sit->second, ctg)) {
            skip("gap number belongs to another gap");
            continue;
        }
        Gap& gap = scaf.gaps[static_cast<size_t>(ctg)];
        if (gap.greadSum == 0) {
            if (own == owner.end() && gap.id != -1) {
                skip("gap already holds another gap number");
                continue;
            }
            owner[gapnum] = std::make_pair(sit->second, ctg);
            gap.id = gapnum;
            gap.greadSum = counted->second;
            gap.reads.assign(gap.greadSum, std::string());
            Initial(gap.reads.data(), static_cast<int>(gap.greadSum));
            gap.position.assign(gap.greadSum, 0);
            gap.gap_length = r.gapLen;
            gap.before_contig_id = ctg;
        } else if (gap.id != gapnum) {
            skip("gap already holds another gap number");
            continue;
        }
        Len_t& slot = gapreadnum.find(gapnum)->second;
        gap.position[slot] = r.pos;
        if (r.read.size() < 2) {
            std::cerr << "short read: " << r.read << "\n";
        } else {
            chomp_read(r.read);
        }
        gap.reads[slot] = std::move(r.read);
        ++slot;
    }
    // Skipped records leave counted slots unused: keep only the filled ones.
    for (auto& kv : owner) {
        Gap& gap = scaffolds[static_cast<size_t>(kv.second.first)].gaps[static_cast<size_t>(kv.second.second)];
        Len_t filled = gapreadnum.find(kv.first)->second;
        if (filled < gap.greadSum) {
            gap.greadSum = filled;
            gap.reads.resize(filled);
            gap.position.resize(filled);
        }
    }
    std::cerr << "gap file load finished!\n";
}

void Loadcontigfile(const std::string& file, std::vector<Scaf>& scaffolds, std::map<int, int>& scafid) {
    std::cerr << "Start to load contig file\n";
    std::ifstream in;
    open_contig_file(file, in);
    std::string buffer;
    ContigHeader current;
    bool inRecord = false;  // a header has been read and its record not yet stored
    // Every record is stored, also one without bases: its front gap length
    // is the N run of the gap in front of it, which must not vanish.
    auto store = [&]() {
        if (!inRecord) {
            if (!buffer.empty())
                std::cerr << "Skip " << buffer.size() << " characters before the first contig header\n";
            buffer.clear();
            return;
        }
        auto it = scafid.find(current.scaf);
        if (it == scafid.end()) {
            std::cerr << "Skip contig record " << current.scaf << "_" << current.index << ": scaffold id not loaded\n";
        } else {
            Scaf& s = scaffolds[static_cast<size_t>(it->second)];
            if (static_cast<size_t>(current.index) >= s.contigs.size()) {
                std::cerr << "Skip contig record " << current.scaf << "_" << current.index
                          << ": contig index out of range\n";
            } else {
                s.contigs[static_cast<size_t>(current.index)] = buffer;
                s.front_gap_lens[static_cast<size_t>(current.index)] = current.front;
            }
        }
        buffer.clear();
    };
    std::string line;
    long long lineNo = 0;
    while (getline_checked(in, line)) {
        ++lineNo;
        // A CR before the line end belongs to the line end, not to the bases.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '>') {
            store();
            long long usPos = -1, tabPos = -1;
            bool positional = false;
            const std::string why = gapfill::parse_contig_header(line, current, usPos, tabPos, positional);
            if (!why.empty()) bad_contig_header(file, lineNo, line, why, usPos, tabPos, positional);
            inRecord = true;
        } else {
            // Text before the first header is no contig's and is skipped.
            if (inRecord) check_letters(file, lineNo, line);
            buffer += line;
        }
    }
    check_contig_stream(in, file);
    store();
    std::cerr << "contig file load finished!\n";
}

void check_gap_lengths(const std::string& gapFile, const std::string& contigFile, const std::vector<Scaf>& scaffolds,
                       const std::map<int, int>& scafid) {
    for (const auto& kv : scafid) {
        const Scaf& s = scaffolds[static_cast<size_t>(kv.second)];
        for (Len_t i = 0; i < s.gapSum; ++i) {
            const Gap& g = s.gaps[i];
            // A gap without reads has no length in the gap read file.
            if (g.id == -1) continue;
            const int run = s.front_gap_lens[i + 1];
            if (g.gap_length == run) continue;
            std::cerr << "Gap number " << g.id << " (scaffold " << kv.first << ", gap " << i << " between contigs "
                      << i << " and " << i + 1 << "): the gap read file " << gapFile << " gives the gap length "
                      << g.gap_length << ", the contig file " << contigFile << " the N run " << run
                      << " (contig " << kv.first << "_" << i + 1
                      << "); the two files must come from the same darv run\n";
            die(255);
        }
    }
}

void chomp_read(std::string& read) {
    if (!read.empty() && alphabet1[static_cast<unsigned char>(read.back())] == 4) read.pop_back();
}

void chomp_read(char* read) {
    if (read == nullptr || read[0] == '\0') return;
    size_t n = std::char_traits<char>::length(read);
    if (alphabet1[static_cast<unsigned char>(read[n - 1])] == 4) read[n - 1] = '\0';
}

void Initial(int* values, int n) {
    for (int i = 0; i < n; ++i) values[i] = 0;
}

void Initial(std::string* values, int n) {
    for (int i = 0; i < n; ++i) values[i] = std::string(100, 'N');
}

void scaffold_delete(Scaf& scaffold) {
    for (Gap& g : scaffold.gaps) {
        std::vector<std::string>().swap(g.reads);
        std::vector<int>().swap(g.position);
    }
    std::vector<Gap>().swap(scaffold.gaps);
    std::vector<std::string>().swap(scaffold.contigs);
    std::vector<int>().swap(scaffold.front_gap_lens);
}

int findsetmax(const std::set<int>& pos) {
    if (pos.empty()) return 0;
    int m = *pos.rbegin();
    return m < 0 ? 0 : m;
}

}  // namespace vorn
