#include "contig.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <new>
#include <set>
#include <sstream>

#include "contig_header.h"
#include "darv.h"
#include "outputs.h"

namespace darv {

std::vector<ScaffoldInfo> scaffoldInfo;
std::uint32_t scaffoldSum = 0;

namespace {

// One line without its line end; a CR before the newline goes too.
bool read_line(std::istream& in, std::string& line) {
    if (!getline_checked(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// Substring clamped to the text: headers shorter than a fixed offset give "".
std::string cut(const std::string& s, size_t from, size_t to = std::string::npos) {
    if (from >= s.size()) return std::string();
    if (to > s.size()) to = s.size();
    return to <= from ? std::string() : s.substr(from, to - from);
}

// Scaffold ids are read back as numbers (by vorn too): accept whole numbers
// from 1 to INT_MAX and no other text.
bool id_value(const std::string& id, long long& value) {
    if (id.empty() || id.size() > 10) return false;
    value = 0;
    for (char c : id) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= INT_MAX;
}

// Where a header stands, for the messages: "<kind> file <name>, line <n>: ".
std::string place(const char* kind, const std::string& file, long long lineNo) {
    return std::string(kind) + " file " + file + ", line " + std::to_string(lineNo) + ": ";
}

long long checked_id(const std::string& id, const std::string& header, const std::string& where) {
    long long value = 0;
    if (!id_value(id, value)) {
        std::cerr << where << "the scaffold header \"" << header << "\" gives the scaffold id \"" << id
                  << "\", which is not a whole number from 1 to " << INT_MAX << "\n";
        die(3);
    }
    return value;
}

// Ids of the scaffold file must also differ as numbers ("7" and "07" clash).
void check_new_id(const std::string& id, const std::string& header, std::set<long long>& seen,
                  const std::string& where) {
    if (!seen.insert(checked_id(id, header, where)).second) {
        std::cerr << where << "the scaffold header \"" << header << "\" repeats the scaffold id " << id << "\n";
        die(3);
    }
}

void close_output(std::ofstream& out, const std::string& name) {
    out.close();
    if (out.fail()) {
        std::cerr << "Can't write output file: " << name << "\n";
        die(1);
    }
}

// "Fail to load file <name>", then what is wrong with it on a line of its own.
[[noreturn]] void fail_to_load(const std::string& file, const std::string& why) {
    std::cerr << "Fail to load file " << file << "\n" << file << ": " << why << "\n";
    die(255);
}

// Why a file cannot be opened or read: a directory opens but reads as nothing.
std::string why_unreadable(const std::string& file, int err) {
    struct stat st;
    if (::stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return "is a directory, not a file";
    return err != 0 ? std::strerror(err) : "read error";
}

// Opens a model input for reading; a path that cannot be read ends the run.
void open_input(std::ifstream& in, const std::string& file) {
    struct stat st;
    if (::stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) fail_to_load(file, "is a directory, not a file");
    // The scaffold and contig files are read twice (count, then fill): a
    // pipe or FIFO would give nothing, or wait for a writer, the second time.
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        fail_to_load(file, "is not a regular file (a pipe, FIFO or device): it is read twice, so it must be a "
                           "regular file");
    errno = 0;
    in.open(file.c_str());
    if (!in) fail_to_load(file, why_unreadable(file, errno));
}

void check_read(const std::ifstream& in, const std::string& file) {
    if (in.bad()) fail_to_load(file, why_unreadable(file, errno));
}

std::string contig_file_id(const std::string& header) { return cut(header, 9, header.find('_')); }

// A contig file header read as vorn reads it, and refused in vorn's words
// (a header without TAB is announced as ever first).
gapfill::ContigHeader contig_header(const std::string& line, const std::string& file, long long lineNo) {
    gapfill::ContigHeader h;
    long long usPos = -1, tabPos = -1;
    bool positional = false;
    const std::string why = gapfill::parse_contig_header(line, h, usPos, tabPos, positional);
    if (!why.empty()) {
        if (line.find('\t') == std::string::npos) std::cerr << "no contig before gap len, please check!\n";
        std::cerr << gapfill::bad_header(file, lineNo, line, why);
        die(255);
    }
    return h;
}

// A sequence line holds letters only (IUPAC codes and lower case
// included): any other byte would end up in the contigs as a base.
void check_letters(const std::string& line, const char* kind, const std::string& file, long long lineNo) {
    const std::string why = gapfill::non_letter(line);
    if (why.empty()) return;
    std::cerr << place(kind, file, lineNo) << why << "\n";
    die(255);
}

}  // namespace

std::string delete_tail(const std::string& text) { return text.substr(0, text.find_first_of(" \t")); }

std::string scaffold_header_id(const std::string& header, bool first) {
    if (first) {
        if (header.find("caffold") != std::string::npos) return delete_tail(cut(header, 9));
        if (header.find_first_of("Cc") != std::string::npos) return cut(header, 2);
        std::cerr << "What is the label for scaffold? It't neither \"scaffold/Scaffold\" nor \"C/c\".\n"
                  << "The first scaffold header is \"" << header << "\"\n";
        die(3);
    }
    if (header.find('C') != std::string::npos) return cut(header, 2);
    return delete_tail(cut(header, 9));
}

std::uint64_t contignum(const std::string& file) {
    std::ifstream in;
    open_input(in, file);
    std::uint64_t n = 0;
    std::string line;
    while (getline_checked(in, line))
        if (!line.empty() && line[0] == '>') ++n;
    check_read(in, file);
    return n;
}

void InitialScaffold(std::vector<ScaffoldInfo>& scaffoldInfo, const std::string& file, std::uint32_t& scaffoldSum) {
    const std::uint64_t n = contignum(file);
    if (n > UINT32_MAX) {
        std::cerr << "Too many scaffolds in " << file << ": " << n << "\n";
        die(1);
    }
    std::vector<ScaffoldInfo> made;
    try {
        made.resize(static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
        out_of_memory(__LINE__, "\tFunction: ", "InitialScaffold", "\n", 1);
    }
    scaffoldInfo.swap(made);
    scaffoldSum = static_cast<std::uint32_t>(n);
    std::cerr << "Scaffold Initialization finished!\n";
}

std::vector<BaseRun> base_runs(const std::string& seq) {
    auto is_n = [](char c) { return c == 'N' || c == 'n'; };
    const std::int64_t len = static_cast<std::int64_t>(seq.size());
    std::vector<BaseRun> runs;
    for (std::int64_t i = 0; i < len;) {
        if (is_n(seq[static_cast<size_t>(i)])) {
            ++i;
            continue;
        }
        BaseRun r{i, i};
        while (r.end < len && !is_n(seq[static_cast<size_t>(r.end)])) ++r.end;
        runs.push_back(r);
        i = r.end;
    }
    return runs;
}

std::vector<ContigCut> place_contigs(const std::vector<BaseRun>& runs, std::int64_t len, const std::string& id,
                                     const std::string& where) {
    // The first run, a run that reaches the end, and every long run become
    // contigs; a short run between N's is absorbed into the gap around it.
    auto is_contig = [&](size_t k) {
        return k == 0 || runs[k].end == len || runs[k].end - runs[k].start >= CONTIGLEN;
    };
    size_t contigs = 0;
    for (size_t k = 0; k < runs.size(); ++k)
        if (is_contig(k)) ++contigs;
    std::vector<ContigCut> cuts;
    cuts.reserve(contigs);
    // The gap stays local until a contig takes it: N's and absorbed runs
    // after the last contig belong to no gap.
    std::int64_t gapLen = 0;
    const std::int64_t edge = CuttEdge;
    for (size_t k = 0; k < runs.size(); ++k) {
        const BaseRun& r = runs[k];
        if (k > 0) gapLen += r.start - runs[k - 1].end;
        if (!is_contig(k)) {
            gapLen += r.end - r.start;
            continue;
        }
        // Only an end that faces a gap is cut: the bases cut go into that gap,
        // and vorn puts them back when it fills it. The outer ends of a
        // scaffold face no gap, so nothing would put their bases back.
        const bool gapBefore = !cuts.empty();
        const bool gapAfter = cuts.size() + 1 < contigs;
        const bool cut = edge != 0 && r.end - r.start >= 2 * (static_cast<std::int64_t>(readLen) + edge);
        ContigCut c{r.start, r.end, 0};
        if (gapBefore) {
            if (cut) {
                c.start += edge;
                gapLen += edge;
            }
            // The gap goes into the contig file and into every gap read
            // record of the gap: vorn would refuse the whole contig file.
            if (gapLen > kMaxGapLen) {
                const std::string header = ">scaffold" + id + "_" + std::to_string(cuts.size()) + "\t" +
                                           std::to_string(gapLen);
                std::cerr << where << "scaffold " << id << " would give the contig file the header \"" << header
                          << "\", and the header " << gapfill::bad_n_run(std::to_string(gapLen))
                          << " (the gap in front of contig " << cuts.size()
                          << " holds its N's, the pieces shorter than -L and the edges cut by -C)\n";
                die(255);
            }
            c.frontGap = gapLen;
        }
        gapLen = 0;
        if (cut && gapAfter) {
            c.end -= edge;
            gapLen = edge;
        }
        cuts.push_back(c);
    }
    return cuts;
}

void splitScaffold(std::vector<ScaffoldInfo>& scaffoldInfo, const std::string& seq, const std::string& id,
                   std::uint32_t index, std::uint64_t& gapSum, std::ostream& contigPos, const std::string& where) {
    if (index >= scaffoldInfo.size()) {
        std::cerr << "Scaffold " << id << " has no place in the model (the scaffold file changed while read)\n";
        die(255);
    }
    ScaffoldInfo& scaf = scaffoldInfo[index];
    scaf.scaffoldId = id;
    std::vector<ContigCut> cuts;
    try {
        cuts = place_contigs(base_runs(seq), static_cast<std::int64_t>(seq.size()), id, where);
        if (cuts.size() > UINT32_MAX) out_of_memory(__LINE__, ". Function: ", "splitScaffold", ".\n", 2);
        scaf.contigsInfo.assign(cuts.size(), ContigInfo());
    } catch (const std::bad_alloc&) {
        out_of_memory(__LINE__, ". Function: ", "splitScaffold", ".\n", 2);
    }
    scaf.contigsSum = static_cast<std::uint32_t>(cuts.size());
    if (cuts.empty())
        std::cerr << "Warning: " << where << "scaffold " << id
                  << " holds no base other than N, so it has no contig: it is left out of the contig file, and so "
                     "of vorn's filled scaffolds\n";
    for (size_t ci = 0; ci < cuts.size(); ++ci) {
        const ContigCut& cut = cuts[ci];
        ContigInfo& c = scaf.contigsInfo[ci];
        if (ci > 0) {
            c.frontGapNum = gapSum++;
            c.frontGapSize = static_cast<std::uint64_t>(cut.frontGap);
        }
        c.contigSeq = seq.substr(static_cast<size_t>(cut.start), static_cast<size_t>(cut.end - cut.start));
        contigPos << id << '\t' << ci << '\t' << cut.start << '\t' << cut.end << '\n';
    }
}

void LoadScaffolds(std::vector<ScaffoldInfo>& scaffoldInfo, const std::string& file, std::uint32_t scaffoldSum,
                   std::uint64_t& gapSum) {
    std::ifstream in(file.c_str());
    if (!in) {
        std::cerr << "Can't open input file: " << file << "\n";
        die(1);
    }
    // The contig positions are written once every scaffold is split: a
    // scaffold refused on the way leaves the position file of an earlier
    // run as it was.
    std::ostringstream pos;
    std::string line;
    if (!read_line(in, line) || line.empty() || line[0] != '>') {
        check_read(in, file);
        std::cerr << "The first line of the scaffold file " << file << " is not a scaffold header\n";
        die(3);
    }
    std::set<long long> seen;
    std::string id = scaffold_header_id(line, true);
    check_new_id(id, line, seen, place("Scaffold", file, 1));
    std::string seq;
    std::uint32_t index = 0;
    long long lineNo = 1;
    long long headerLine = 1;
    while (read_line(in, line)) {
        ++lineNo;
        if (!line.empty() && line[0] == '>') {
            // Every header starts a scaffold, also one without bases.
            splitScaffold(scaffoldInfo, seq, id, index, gapSum, pos, place("Scaffold", file, headerLine));
            seq.clear();
            id = scaffold_header_id(line, false);
            check_new_id(id, line, seen, place("Scaffold", file, lineNo));
            headerLine = lineNo;
            ++index;
        } else {
            check_letters(line, "Scaffold", file, lineNo);
            seq += line;
        }
    }
    check_read(in, file);
    splitScaffold(scaffoldInfo, seq, id, index, gapSum, pos, place("Scaffold", file, headerLine));
    if (index + 1 < scaffoldSum) {
        std::cerr << "The scaffold file " << file << " changed while it was read\n";
        die(255);
    }
    const std::string posName = file + ".contigPos";
    std::ofstream posFile;
    open_output_or_die(posFile, posName, "Can't open output file: ");
    posFile << pos.str();
    close_output(posFile, posName);
    printContigs(scaffoldInfo, scaffoldSum, file);
    std::cerr << "Print contigs finished!\n";
    std::cerr << "Load scaffolds finished!\n";
}

void printContigs(const std::vector<ScaffoldInfo>& scaffoldInfo, std::uint32_t scaffoldSum, const std::string& file) {
    const std::string name = file + ".contig";
    std::ofstream out;
    open_output_or_die(out, name, "Can't open output file: ");
    const size_t n = std::min(static_cast<size_t>(scaffoldSum), scaffoldInfo.size());
    for (size_t s = 0; s < n; ++s) {
        const ScaffoldInfo& scaf = scaffoldInfo[s];
        for (size_t c = 0; c < scaf.contigsInfo.size(); ++c) {
            const ContigInfo& ctg = scaf.contigsInfo[c];
            out << ">scaffold" << scaf.scaffoldId << '_' << c << '\t' << ctg.frontGapSize << '\n'
                << ctg.contigSeq << '\n';
        }
    }
    close_output(out, name);
}

void CountscaftigNum(const std::string& file, std::map<std::string, std::uint32_t>& idmap) {
    std::cerr << "Start to count contig number\n";
    std::ifstream in;
    open_input(in, file);
    idmap.clear();
    gapfill::ContigLines seen;
    // The id text of each scaffold as first written ("7" and "07" are one
    // scaffold, as to vorn).
    std::map<int, std::string> spelling;
    std::string line;
    long long lineNo = 0;
    while (read_line(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] != '>') continue;
        const gapfill::ContigHeader h = contig_header(line, file, lineNo);
        const std::string refused = gapfill::enter_contig_record(seen, h, file, lineNo, line);
        if (!refused.empty()) {
            std::cerr << refused;
            die(255);
        }
        const auto text = spelling.emplace(h.scaf, contig_file_id(line));
        ++idmap[text.first->second];
    }
    check_read(in, file);
    // vorn refuses a contig file without a record; so does darv, rather than
    // write a gap read file that nothing can use.
    if (seen.empty()) fail_to_load(file, "holds no contig record (no line begins with '>')");
    const std::string hole = gapfill::numbering_hole(file, seen);
    if (!hole.empty()) {
        std::cerr << hole;
        die(255);
    }
}

void InitialScaffold(std::vector<ScaffoldInfo>& scaffoldInfo, std::map<std::string, std::uint32_t>& idmap,
                     std::uint64_t& gapSum) {
    std::vector<ScaffoldInfo> made;
    try {
        made.resize(idmap.size());
        std::uint32_t k = 0;
        for (auto& kv : idmap) {
            ScaffoldInfo& s = made[k];
            s.scaffoldId = kv.first;
            s.contigsSum = kv.second;
            s.contigsInfo.resize(kv.second);
            gapSum += kv.second - 1;
            kv.second = k++;
        }
    } catch (const std::bad_alloc&) {
        out_of_memory(__LINE__, "\tFunction: ", "InitialScaffold", "\n", 1);
    }
    scaffoldInfo.swap(made);
    std::cerr << "Scaffold Initialization finished!\n";
}

void contigtoScafInfo(const std::string& file, std::vector<ScaffoldInfo>& scaffoldInfo,
                      const std::map<std::string, std::uint32_t>& idmap) {
    std::ifstream in;
    open_input(in, file);
    auto changed = [&file]() {
        std::cerr << "The contig file " << file << " changed while it was read\n";
        die(255);
    };
    // The scaffold of each id number (the ids were read as numbers when counted).
    std::map<int, std::uint32_t> scaffoldOf;
    for (const auto& kv : idmap) {
        long long v = 0;
        if (!gapfill::whole_number(kv.first, false, 1, INT_MAX, v) || kv.second >= scaffoldInfo.size()) changed();
        scaffoldOf[static_cast<int>(v)] = kv.second;
    }
    // The number of each scaffold's gap in front of its contig 1, given when
    // the scaffold is first met.
    constexpr std::uint64_t kUnmet = ~std::uint64_t{0};
    std::vector<std::uint64_t> firstGapOf(scaffoldInfo.size(), kUnmet);
    ContigInfo* current = nullptr;
    int previous = 0;
    std::uint64_t firstGap = 0;  // the current scaffold's
    std::uint64_t gapNum = 0;
    std::uint64_t records = 0;
    std::string line;
    long long lineNo = 0;
    while (read_line(in, line)) {
        ++lineNo;
        if (!line.empty() && line[0] == '>') {
            const gapfill::ContigHeader h = contig_header(line, file, lineNo);
            const auto it = scaffoldOf.find(h.scaf);
            if (it == scaffoldOf.end()) changed();
            ScaffoldInfo& scaf = scaffoldInfo[it->second];
            if (static_cast<size_t>(h.index) >= scaf.contigsInfo.size()) changed();
            // Gaps are numbered along the file where each scaffold is first
            // met, a scaffold's in the order of its contigs whatever the order
            // or the places of its records: contig i (i >= 1) has its
            // scaffold's gap i - 1 in front of it.
            if (h.scaf != previous) {
                std::uint64_t& first = firstGapOf[it->second];
                if (first == kUnmet) {
                    first = gapNum;
                    gapNum += scaf.contigsInfo.size() - 1;
                }
                firstGap = first;
                previous = h.scaf;
            }
            current = &scaf.contigsInfo[static_cast<size_t>(h.index)];
            current->contigSeq.clear();
            current->frontGapSize = static_cast<std::uint64_t>(h.front);
            current->frontGapNum = h.index == 0 ? kNoGap : firstGap + static_cast<std::uint64_t>(h.index) - 1;
            ++records;
        } else if (!line.empty()) {
            if (current == nullptr) {
                std::cerr << place("Contig", file, lineNo) << "sequence before the first header\n";
                die(255);
            }
            check_letters(line, "Contig", file, lineNo);
            current->contigSeq += line;
        }
    }
    check_read(in, file);
    std::uint64_t slots = 0;
    for (const ScaffoldInfo& scaf : scaffoldInfo) slots += scaf.contigsInfo.size();
    if (records != slots) changed();
}

void split(std::string& text, std::vector<std::string>& words, const std::string& delims) {
    size_t i = 0;
    while (i < text.size()) {
        const size_t from = text.find_first_not_of(delims, i);
        if (from == std::string::npos) break;
        size_t to = text.find_first_of(delims, from);
        if (to == std::string::npos) to = text.size();
        words.push_back(text.substr(from, to - from));
        i = to;
    }
    text.clear();
}

void Loadcontigfa(const std::string& file, std::vector<Contig>& contigs) {
    std::ifstream in;
    open_input(in, file);
    Contig c;
    bool open = false;
    auto keep = [&]() {
        if (open && !c.seq.empty() && c.seq.find('N') == std::string::npos) contigs.push_back(c);
        c.clear();
    };
    std::string line;
    while (read_line(in, line)) {
        if (!line.empty() && line[0] == '>') {
            keep();
            const size_t us = line.find('_');
            c.scaf_id = cut(line, 1, us == std::string::npos ? us : us + 1);
            open = true;
        } else if (open) {
            c.seq += line;
        }
    }
    keep();
}

namespace {
template <class OnRecord>
void read_fasta_records(const std::string& file, OnRecord on_record) {
    std::ifstream in(file.c_str());
    if (!in) {
        std::cerr << "fail to open input file: " << file << "\n";
        die(255);
    }
    std::string id, seq, line;
    bool open = false;
    auto flush = [&]() {
        if (open) on_record(id, seq);
        id.clear();
        seq.clear();
    };
    while (getline_checked(in, line)) {
        if (!line.empty() && line[0] == '>') {
            flush();
            std::string header = line.substr(1);
            std::vector<std::string> words;
            split(header, words, " \t\n");
            id = words.empty() ? std::string() : words[0];
            open = true;
        } else if (open) {
            for (char c : line)
                if (c != ' ' && c != '\t' && c != '\n' && c != '\r') seq += c;
        }
    }
    flush();
}
}  // namespace

void read_fasta(const std::string& file, std::map<std::string, std::string>& seqs) {
    read_fasta_records(file, [&](const std::string& id, const std::string& seq) { seqs[id] = seq; });
}

void Loadscaffa(const std::string& file, std::vector<Contig>& contigs) {
    read_fasta_records(file, [&](const std::string& id, const std::string& seq) { scaffold2contig(id, seq, contigs); });
}

void scaffold2contig(const std::string& id, const std::string& seq, std::vector<Contig>& contigs) {
    std::cout << "Before adding the scaffold " << id << '\t' << contigs.size() << '\t';
    size_t i = 0;
    while (i < seq.size()) {
        const size_t from = seq.find_first_not_of('N', i);
        if (from == std::string::npos) break;
        size_t to = seq.find('N', from);
        if (to == std::string::npos) to = seq.size();
        Contig c;
        c.scaf_id = id;
        c.seq = seq.substr(from, to - from);
        contigs.push_back(c);
        i = to;
    }
}

}  // namespace darv
