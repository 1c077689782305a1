// Loaders of the gap read file and the contig file. Each file is read twice:
// a counting pass that sizes the model, then a fill pass.
#include <climits>
#include <cstdint>
#include <fstream>
#include <iostream>

#include "Common.h"
#include "gap.h"
#include "zlibstream.h"

namespace vorn {

std::map<int, int> scafid;
std::vector<Scaf> scaffolds;

namespace {

// Decimal value of s[from, to) with C's atoi rules (leading blanks, optional
// sign, leading digits; nothing numeric gives 0), saturated to the int range.
int leading_int(const std::string& s, size_t from, size_t to = std::string::npos) {
    if (to > s.size()) to = s.size();
    size_t i = from;
    while (i < to && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r' || s[i] == '\f' || s[i] == '\v')) ++i;
    bool neg = false;
    if (i < to && (s[i] == '+' || s[i] == '-')) {
        neg = s[i] == '-';
        ++i;
    }
    long long v = 0;
    for (; i < to && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
    }
    if (neg) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    return static_cast<int>(v);
}

struct GapRecord {
    std::string token;
    long long gapLen = 0;
    long long pos = 0;
    long long scaf = 0;
    long long ctg = 0;
    std::string read;
};

enum class RecordStatus { Ok, End, Unparsed };

// One two-line record of the gap read file. Both passes read through here so
// they agree on where the file ends.
RecordStatus read_gap_record(std::istream& in, GapRecord& r) {
    if (!(in >> r.token)) return RecordStatus::End;
    if (!(in >> r.gapLen >> r.pos >> r.scaf >> r.ctg)) return RecordStatus::Unparsed;
    // Numbers outside the range of their fields do not parse.
    auto fits = [](long long v) { return v >= INT_MIN && v <= INT_MAX; };
    if (!fits(r.gapLen) || !fits(r.pos) || !fits(r.scaf) || !fits(r.ctg)) return RecordStatus::Unparsed;
    std::string rest;
    std::getline(in, rest);
    r.read.clear();
    std::getline(in, r.read);
    return RecordStatus::Ok;
}

// The gap number is unsigned: only the leading digits after '>' count.
int gap_number_of(const std::string& token) {
    long long v = 0;
    for (size_t i = 1; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        v = v * 10 + (token[i] - '0');
        if (v > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(v);
}

void check_token(const GapRecord& r) {
    if (r.token.empty() || r.token[0] != '>') {
        std::cerr << "Error in load gap file\n";
        die(255);
    }
}


}  // namespace

void Loadgapnum(const std::string& file, std::map<int, Len_t>& gapreadsum) {
    ZlibInStream in(file.c_str(), 0, std::ios::in);
    if (!in) {
        std::cerr << "Fail to load file " << file << "\n";
        die(255);
    }
    GapRecord r;
    long long records = 0;
    for (;;) {
        RecordStatus st = read_gap_record(in, r);
        if (st == RecordStatus::End) break;
        if (st == RecordStatus::Unparsed) {
            std::cerr << "Gap read file " << file << ": record " << records + 1
                      << " does not parse; the records before it are kept\n";
            break;
        }
        check_token(r);
        ++gapreadsum[gap_number_of(r.token)];
        ++records;
    }
    std::cerr << "Number count finished!\n";
    std::cerr << "Gap number: " << gapreadsum.size() << "\n";
}

void Loadcontignum(const std::string& file, std::vector<Scaf>& scaffolds, std::map<int, int>& scafid) {
    std::cerr << "Start to count contig number\n";
    std::ifstream in(file.c_str());
    if (!in) {
        std::cerr << "Fail to load file " << file << "\n";
        die(255);
    }
    std::map<int, int> contignum;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] != '>') continue;
        int id = leading_int(line, 9, line.find('_'));
        ++contignum[id];
        if (id == 0) std::cerr << "scaffold id " << line << "\t" << 0 << "\n";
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
    Loadgapnum(file1, gapreadsum);
    Loadcontignum(file2, scaffolds, scafid);
    std::cerr << "scaffold number in total: " << scafid.size() << "\n";
    if (gapreadsum.empty() || scafid.empty()) {
        std::cerr << "Is gapread.fa or contig.fa empty? Can't find read or contig seq\n";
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

    ZlibInStream in(file1.c_str(), 0, std::ios::in);
    if (!in) {
        std::cerr << "Fail to load file " << file1 << "\n";
        die(255);
    }
    std::cerr << "start to load gap file\n";
    GapRecord r;
    long long record = 0;
    auto skip = [&](const char* why) {
        std::cerr << "Skip gap read record " << record << " (" << r.token << "): " << why << "\n";
    };
    for (;;) {
        if (read_gap_record(in, r) != RecordStatus::Ok) break;
        ++record;
        check_token(r);
        const int gapnum = gap_number_of(r.token);
        if (r.gapLen < 0 || r.gapLen > MAX_GAP_LEN) {
            skip("gap length out of range");
            continue;
        }
        auto counted = gapreadsum.find(gapnum);
        if (counted == gapreadsum.end()) {  // the file changed between the two passes
            skip("gap number not seen by the counting pass");
            continue;
        }
        auto sit = scafid.find(static_cast<int>(r.scaf));
        if (sit == scafid.end()) {
            skip("scaffold id not in the contig file");
            continue;
        }
        Scaf& scaf = scaffolds[static_cast<size_t>(sit->second)];
        if (r.ctg < 0 || r.ctg >= static_cast<long long>(scaf.gapSum)) {
            skip("contig index is not a gap of the scaffold");
            continue;
        }
        const int ctg = static_cast<int>(r.ctg);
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
            gap.gap_length = static_cast<int>(r.gapLen);
            gap.before_contig_id = ctg;
        } else if (gap.id != gapnum) {
            skip("gap already holds another gap number");
            continue;
        }
        Len_t& slot = gapreadnum.find(gapnum)->second;
        if (slot >= gap.greadSum) {  // the file changed between the two passes
            skip("more records than counted");
            continue;
        }
        gap.position[slot] = static_cast<int>(r.pos);
        if (r.read.size() < 2) {
            std::cerr << "short read: " << r.read << "\n";
        } else {
            chomp_read(r.read);
        }
        gap.reads[slot] = r.read;
        ++slot;
    }
    in.close();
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
    std::ifstream in(file.c_str());
    if (!in) {
        std::cerr << "Fail to load file " << file << "\n";
        die(255);
    }
    std::string buffer;
    int scaf = 0, index = 0, front = 0;
    auto store = [&]() {
        if (buffer.empty()) return;
        auto it = scafid.find(scaf);
        if (it == scafid.end()) {
            std::cerr << "Skip contig record " << scaf << "_" << index << ": scaffold id not loaded\n";
        } else {
            Scaf& s = scaffolds[static_cast<size_t>(it->second)];
            if (index < 0 || static_cast<size_t>(index) >= s.contigs.size()) {
                std::cerr << "Skip contig record " << scaf << "_" << index << ": contig index out of range\n";
            } else {
                s.contigs[static_cast<size_t>(index)] = buffer;
                s.front_gap_lens[static_cast<size_t>(index)] = front;
            }
        }
        buffer.clear();
    };
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '>') {
            store();
            size_t us = line.find('_');
            size_t tab = line.find('\t');
            long long usPos = us == std::string::npos ? -1 : static_cast<long long>(us);
            long long tabPos = tab == std::string::npos ? -1 : static_cast<long long>(tab);
            if (us == std::string::npos || tab == std::string::npos || tab < us ||
                leading_int(line, tab + 1) < 0 || leading_int(line, tab + 1) > MAX_GAP_LEN) {
                std::cerr << "position error \n" << usPos << "\t" << tabPos << "\n";
                die(255);
            }
            scaf = leading_int(line, 9, us);
            index = leading_int(line, us + 1, tab);
            front = leading_int(line, tab + 1);
        } else {
            buffer += line;
        }
    }
    store();
    std::cerr << "contig file load finished!\n";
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
