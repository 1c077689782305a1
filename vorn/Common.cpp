/*
 * Defines the configuration globals with their defaults, the per-worker slots, the process-wide
 * mutex, the byte-to-code tables and the shared exit and report helpers. allocate_worker_slots
 * must size the slots before any worker indexes them through logOf or snpOf, and die checks those
 * sizes to decide which worker streams it can flush.
 */
#include "Common.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace vorn {

std::string gap_file;
std::string contig_file;
std::string out_file = ".";
int Kmer = 31;
std::uint64_t initSize = 1048576;
double Match_ratio = 0.97;
float load_factor = 0.75f;
int ReadLen = 100;
int threadNum = 1;
int Min_overlap = 30;
double false_ratio = 0.14;
int Method = 5;
int GapId = -1;
int StartId = -1;
double ECUTOFF = 0.6;

std::vector<std::ofstream> logFile;
std::vector<std::ofstream> fout;
std::vector<std::ofstream> snp;
std::vector<long long> fill_num;
std::vector<long long> fill_len;
std::vector<long long> total_gap_num;
std::vector<long long> total_gap_length;
std::vector<long long> no_read_gap;
std::vector<long long> full_fill_num;
std::unique_ptr<bool[]> SHORTOVERLAP;
std::vector<std::uint64_t> initSizes;

std::recursive_mutex myMutex;

void allocate_worker_slots(int n) {
    // A negative count gives no slots. Clearing first destroys the old streams, which closes their
    // files, before fresh unopened ones are made.
    if (n < 0) n = 0;
    const size_t un = static_cast<size_t>(n);
    logFile.clear();
    fout.clear();
    snp.clear();
    logFile.resize(un);
    fout.resize(un);
    snp.resize(un);
    fill_num.assign(un, 0);
    fill_len.assign(un, 0);
    total_gap_num.assign(un, 0);
    total_gap_length.assign(un, 0);
    no_read_gap.assign(un, 0);
    full_fill_num.assign(un, 0);
    // At least one flag is allocated so the pointer is never null, and the () sets every flag to
    // false.
    SHORTOVERLAP.reset(new bool[un > 0 ? un : 1]());
    initSizes.assign(un, 0);
}

namespace {
constexpr std::array<int, 256> make_code_table(int nCode) {
    std::array<int, 256> v{};
    // Every byte starts as 4; then both cases of each base get 0..3 and N/n get nCode.
    for (int i = 0; i < 256; ++i) v[static_cast<size_t>(i)] = 4;
    v['A'] = v['a'] = 0;
    v['C'] = v['c'] = 1;
    v['G'] = v['g'] = 2;
    v['T'] = v['t'] = 3;
    v['N'] = v['n'] = nCode;
    return v;
}
}  // namespace

const std::array<int, 256> alphabet = make_code_table(4);
const std::array<int, 256> alphabet1 = make_code_table(5);
const char base[5] = "ACGT";
const char sbase[6] = "acgtN";

[[noreturn]] void die(int status, int threadId) {
    std::cerr.flush();
    std::fflush(stderr);
    // Only a worker whose slot exists is flushed, and snp and fout are each checked on their own.
    if (threadId >= 0 && static_cast<size_t>(threadId) < logFile.size()) {
        logOf(threadId).flush();
        if (static_cast<size_t>(threadId) < snp.size()) snpOf(threadId).flush();
        if (static_cast<size_t>(threadId) < fout.size()) fout[static_cast<size_t>(threadId)].flush();
    }
    {
        // _exit skips destructors and the flushing of buffered streams, hence the flushes above.
        // Taking myMutex first stops another thread from writing a gap record during the flush,
        // and because the lock is recursive, a thread already holding it can still call die.
        std::lock_guard<std::recursive_mutex> lock(myMutex);
        std::cout.flush();
        std::fflush(stdout);
        _exit(status);
    }
}

void write_vote_line(std::ostream& os, int pos, const int counts[5], char voted, char old, bool tabSeparator) {
    // covering adds all five counts, but best takes only the four bases; counts 8, 1, 0, 0, 1 give
    // covering 10 and ratio 0.8, and no reads give a ratio of 0.
    int covering = counts[0] + counts[1] + counts[2] + counts[3] + counts[4];
    int best = counts[0];
    for (int i = 1; i < 4; ++i)
        if (counts[i] > best) best = counts[i];
    double ratio = covering > 0 ? static_cast<double>(best) / covering : 0.0;
    const char* sep = tabSeparator ? "\t" : (voted == old ? "---" : "   ");
    os << pos << '\t' << counts[0] << '\t' << counts[1] << '\t' << counts[2] << '\t' << counts[3] << '\t' << voted
       << sep << old << '\t' << covering << '\t' << ratio << '\n';
}

void write_short_vote_line(std::ostream& os, int pos, const int counts[4], char voted, int covering) {
    int best = counts[0];
    for (int i = 1; i < 4; ++i)
        if (counts[i] > best) best = counts[i];
    const double ratio = covering > 0 ? static_cast<double>(best) / covering : 0.0;
    os << pos << '\t' << counts[0] << '\t' << counts[1] << '\t' << counts[2] << '\t' << counts[3] << '\t' << voted << '\t'
       << covering << '\t' << ratio << '\n';
}

void write_vote_summary(std::ostream& os, int usedReads, int unsameBases) {
    os << "SNP get finished!\t" << "used reads: " << usedReads << "\tunsame base: " << unsameBases << '\n';
}

}  // namespace vorn
