// Process-wide configuration, fixed values, per-worker slots and small shared
// helpers of vorn. Configuration is set from the command line before any worker
// starts and only read afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace vorn {

// ---- configuration (command line) ----
extern std::string gap_file;     // -g
extern std::string contig_file;  // -c
extern std::string out_file;     // -o, default "."
extern int Kmer;                 // -k, 31
extern std::uint64_t initSize;   // -i, 1048576 (shown by the usage text only)
extern double Match_ratio;       // -M, 0.97
extern float load_factor;        // -f, 0.75
extern int ReadLen;              // -r, 100
extern int threadNum;            // -t, 1
extern int Min_overlap;          // -a, 30
extern double false_ratio;       // -e, 0.14
extern int Method;               // -m, 5
extern int GapId;                // -n, -1 (becomes -2 once the single gap is filled)
extern int StartId;              // -s, -1
extern double ECUTOFF;           // -E, 0.6

// ---- fixed values ----
constexpr int min_align = 8;
constexpr int ContigLen = 32;
constexpr int OVERLAPLENCUTOFF = 15;
constexpr double Match_ratio2 = 0.9;
constexpr double DIF = 0.9;
constexpr int DELTA = 30;
constexpr double OVERLAPPERCUTOFF = 0.9;
constexpr double SEC2FIR = 0.8;
constexpr int MAX_BLOCK_READS = 65535;
// Longest gap (N run) the loaders accept; longer values are input errors and
// would otherwise make every worker build gigabyte-sized N runs.
constexpr int MAX_GAP_LEN = 100000000;
// Farthest a read of a gap can start from the gap's first base: a read starts
// at most its own length before the gap and at most the gap's length after
// that base, and gaps longer than MAX_GAP_LEN are not filled. Positions
// beyond it are refused when loaded, which keeps every sum of positions,
// differences of positions, read lengths and overlaps inside the int range.
constexpr int MAX_READ_POS = 2 * MAX_GAP_LEN;

// ---- per-worker slots, indexed by the worker's 0-based number ----
extern std::vector<std::ofstream> logFile;
extern std::vector<std::ofstream> fout;
extern std::vector<std::ofstream> snp;
extern std::vector<long long> fill_num;
extern std::vector<long long> fill_len;
extern std::vector<long long> total_gap_num;
extern std::vector<long long> total_gap_length;
extern std::vector<long long> no_read_gap;
extern std::vector<long long> full_fill_num;
extern std::unique_ptr<bool[]> SHORTOVERLAP;
extern std::vector<std::uint64_t> initSizes;

// Sizes every per-worker slot for n workers, counters zeroed, files closed.
void allocate_worker_slots(int n);

// The log and the base-vote report of worker threadId.
inline std::ofstream& logOf(int threadId) { return logFile[static_cast<size_t>(threadId)]; }
inline std::ofstream& snpOf(int threadId) { return snp[static_cast<size_t>(threadId)]; }

// Guards the scaffold iterator, every gap record on standard output and GapId.
extern std::recursive_mutex myMutex;

// ---- base codes ----
extern const std::array<int, 256> alphabet;   // A/a 0, C/c 1, G/g 2, T/t 3, any other byte 4
extern const std::array<int, 256> alphabet1;  // like alphabet, but N/n get 5 so only non-ACGTN bytes are 4
extern const char base[5];        // "ACGT"
extern const char sbase[6];       // "acgtN"

inline int code_of(char c) { return alphabet[static_cast<unsigned char>(c)]; }

// Ends the process with `status` after flushing standard error, the worker's log
// and report stream (threadId < 0: none) and, under myMutex, standard output.
// Safe to call from a worker thread while others run.
[[noreturn]] void die(int status, int threadId = -1);

// ---- base-vote report ----
// One line per voted position: counts holds A, C, G, T and the count of other
// bytes; tabSeparator selects the tab in place of "---"/"   ".
void write_vote_line(std::ostream& os, int pos, const int counts[5], char voted, char old,
                     bool tabSeparator = false);
// The shorter line of the small-gap vote: no old base, a tab after the base,
// the covering reads counted by the caller.
void write_short_vote_line(std::ostream& os, int pos, const int counts[4], char voted, int covering);
// "SNP get finished!" summary after the lines of one vote.
void write_vote_summary(std::ostream& os, int usedReads, int unsameBases);

// ---- clamped string cuts; lengths are signed and never cut past either end ----
// Each cut is a single substr: GCC 12 at -O3 took the whole-string copy of a
// two-branch form for an overlapping memcpy (a false -Wrestrict alarm).
inline std::string head(const std::string& s, long long n) {
    if (n <= 0) return std::string();
    return s.substr(0, static_cast<size_t>(n));  // substr stops at the end
}
inline std::string tail(const std::string& s, long long n) {
    const long long len = static_cast<long long>(s.size());
    if (n <= 0) return std::string();
    return s.substr(static_cast<size_t>(n >= len ? 0 : len - n));
}
inline std::string drop_head(const std::string& s, long long n) {
    const long long len = static_cast<long long>(s.size());
    if (n >= len) return std::string();
    return s.substr(static_cast<size_t>(n <= 0 ? 0 : n));
}
inline std::string drop_tail(const std::string& s, long long n) {
    const long long len = static_cast<long long>(s.size());
    if (n >= len) return std::string();
    return s.substr(0, static_cast<size_t>(n <= 0 ? len : len - n));
}
// Substring from `from` of at most `n` characters, clamped to the string.
inline std::string mid(const std::string& s, long long from, long long n) {
    long long len = static_cast<long long>(s.size());
    if (from < 0) { n += from; from = 0; }
    if (from >= len || n <= 0) return std::string();
    if (n > len - from) n = len - from;
    return s.substr(static_cast<size_t>(from), static_cast<size_t>(n));
}
inline std::string n_run(long long k) { return k <= 0 ? std::string() : std::string(static_cast<size_t>(k), 'N'); }
inline int slen(const std::string& s) { return static_cast<int>(s.size()); }
// Whether s holds an upper-case 'N'.
inline bool has_n(const std::string& s) { return s.find('N') != std::string::npos; }

}  // namespace vorn
