#include "libinfo.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "darv.h"

namespace darv {

int BIGGAPLEN = 900;
int MAXINSERT = 0;

namespace {

// C's decimal conversion (leading blanks, optional sign, leading digits;
// nothing numeric gives 0), saturated to the field's range.
long long to_number(const std::string& s, long long lo, long long hi) {
    long long v = std::strtoll(s.c_str(), nullptr, 10);
    return v < lo ? lo : (v > hi ? hi : v);
}
int to_int(const std::string& s) { return static_cast<int>(to_number(s, INT_MIN, INT_MAX)); }
Len_t to_len(const std::string& s) { return static_cast<Len_t>(to_number(s, 0, UINT32_MAX)); }

}  // namespace

bool splitColumn(const std::string& line, std::string& key, std::string& value) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    key = line.substr(0, eq);
    value = line.substr(eq + 1);
    if (value.size() >= 3 && value.back() == '\r') value.pop_back();
    return true;
}

void Loadlib(const std::string& file, std::vector<Lib>& libs, int& libNum) {
    std::ifstream in(file.c_str());
    if (!in) {
        std::cerr << "Fail to open " << file << "\n";
        die(255);
    }
    std::cerr << "Starting load lib file " << file << "\n";
    libs.clear();
    int smallInsert = 0;
    int maxInsert = 0;
    std::string line, key, value;
    // The file is read once: every later step works on what this pass kept,
    // so a file changing under the run cannot make the passes disagree.
    while (std::getline(in, line)) {
        if (line.find("[LIB]") != std::string::npos) {
            libs.emplace_back();
            continue;
        }
        if (libs.empty() || !splitColumn(line, key, value)) continue;
        Lib& lib = libs.back();
        if (key == "q1" || key == "f1") {
            lib.pairs.push_back(Pair{value, std::string()});
        } else if (key == "q2" || key == "f2") {
            if (lib.pairs.empty()) {
                std::cerr << "Warning: " << line << " in library " << libs.size()
                          << " has no q1/f1 line before it; ignored\n";
                continue;
            }
            lib.pairs.back().read2file = value;
        } else if (key == "f") {
            lib.single.push_back(Single{value});
        } else if (key == "p") {
            lib.single2.push_back(Single{value});
        } else if (key == "q") {
            lib.singlequal.push_back(SingleQual{value});
        } else if (key == "min_ins") {
            lib.min_ins = to_int(value);
        } else if (key == "max_ins") {
            lib.max_ins = to_int(value);
        } else if (key == "avg_ins") {
            lib.avg_ins = to_int(value);
            if (lib.avg_ins < MINLARGEINSERT && lib.avg_ins > smallInsert) smallInsert = lib.avg_ins;
            if (lib.avg_ins > maxInsert) maxInsert = lib.avg_ins;
        } else if (key == "rd_len_cutoff") {
            lib.rd_len_cutoff = to_int(value);
        } else if (key == "reverse_seq") {
            lib.reverse = to_int(value);
        } else if (key == "asm_flags") {
            lib.asm_flag = to_int(value);
        } else if (key == "pair_reads_sum") {
            lib.preadSum = to_len(value);
        } else if (key == "reads_sum") {
            lib.sreadSum = to_len(value);
        }
    }
    if (in.bad()) {  // opened but unreadable, e.g. a directory
        std::cerr << "Fail to open " << file << "\n";
        die(255);
    }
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
