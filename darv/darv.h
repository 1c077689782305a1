// The darv driver: command line, process-wide configuration, start-up order
// and the fatal-exit helpers every module of darv uses.
//
// Configuration variables are set from the command line before anything else
// and only read afterwards; the model (libraries, scaffolds, k-mer set) is
// built on the main thread before any worker starts.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <istream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "line_input.h"

namespace darv {

struct HashSet;
struct Lib;

// ---- configuration (command line) ----
extern std::string lib_file;       // -l, required
extern std::string scaffold_file;  // -s
extern std::string contig_file;    // -c, used only without -s
extern std::string out_file;       // -o, gap read file
extern int Kmer;                   // -k, 31 (1..32)
extern int thread_num;             // -t, 1
extern int readLen;                // -r, 100
extern std::uint64_t initSize;     // -m, 1048576
extern float LoadFactor;           // -f, 0.75
extern int CONTIGLEN;              // -L, 70
extern int CuttEdge;               // -C, 0
extern double OverRatio;           // -O, 0.3
extern double mapCut;              // -M, 0.98

// ---- run state owned by the driver ----
// Number of gap numbers handed out while the assembly was loaded; every gap
// number lies below it.
extern std::uint64_t gapSum;
// Average insert size of the library being read; 0 for single-end files.
extern int insertLength;
// Gap-read records written per gap number (gapSum entries).
extern std::vector<int> readSumInEachGap;
// The contig k-mer index.
extern std::unique_ptr<HashSet> kmerHash;
// The gap read file.
extern std::ofstream fout;
// The worker threads, started once before the first read file and joined
// after the last.
extern std::vector<std::thread> threads;

// Largest slot count the k-mer set may reach; bigger sets could not be
// addressed or allocated and their size arithmetic would overflow.
constexpr std::uint64_t kMaxSetSize = std::uint64_t(1) << 40;

// The whole program; returns the process status.
int darv_main(int argc, char** argv);

// Sets the configuration from the arguments after the program name; returns
// the index of the first argument it did not take (argc when all were taken).
// -h and --help show the usage text (status 0); an unlisted option is named
// and shows it too (status 1).
int mGetOptions(int argc, char** argv);

// Writes the usage text with the current settings to standard output and ends
// the program with `status`.
[[noreturn]] void usage(int status = 1);

// True when `name` names the file `file` describes (a stat or fstat of it):
// the same device and inode.
bool same_file(const struct stat& file, const std::string& name);

// Ends the process with `status` after removing the output files the run has
// not put in place (discard_outputs) and flushing standard output and
// standard error. darv has no output lock: a worker ends the process only
// here, while the main thread waits for the batch and writes nothing.
[[noreturn]] void die(int status);

// "Out of memory! Line: <line><sep><function><end>" on standard error, then
// the line naming what could not be allocated (the thread's memory note),
// then die(status).
[[noreturn]] void out_of_memory(int line, const char* sep, const char* function, const char* end, int status);

// The calling thread's memory note: what it is allocating for, named when
// memory runs out ("Cannot allocate " + what, then `number` unless negative,
// then `file` in brackets unless null), and the status a failure not caught
// where it happens ends the run with. The texts must outlive the note; setting
// and writing it allocate nothing.
void memory_use(const char* what, long long number, const char* file, int status);
int memory_status();

using gapfill::getline_checked;

// Makes a std::bad_alloc that no handler catches (one thrown through a
// noexcept function or out of a thread) end the run like out_of_memory, with
// the note's status, instead of aborting.
void end_on_uncaught_bad_alloc();

// The worker's loop: idles on its state word, places its share of the batch
// when told to work, ends when told to stop.
void thread_routine(int id);

// Allocates the per-worker state (state words idle, counts 0, empty record
// areas) and starts thread_num workers; writes "<n> threads created!".
void StartWorkers();
// Releases the per-worker state once the workers are joined.
void ReleaseWorkers();

// Reads every read file of every library, in file order, through the
// workers.
void libread2gap(std::vector<Lib>& libs, int libNum);

// Writes the per-gap summary: per scaffold ">id<TAB>contigs<TAB>gaps", then
// per gap its number, length, records written, and the lengths of the
// contigs on both sides, through open_output (a staged summary is put in
// place with the other outputs). A write error ends the program with status 1.
void OutputGapsInfo(const std::string& file);

// Checks of the option values the run cannot work with; each prints a message
// and ends with status 1. The k-mer set check runs before the set is created,
// the others after the stray-argument check.
void check_hash_options();
void check_options();

}  // namespace darv
