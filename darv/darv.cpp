// Command line, start-up and end of darv.
#include "darv.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <iostream>
#include <map>
#include <new>
#include <system_error>

#include "Read2Scaf.h"
#include "contig.h"
#include "hashSet.h"
#include "libinfo.h"
#include "options.h"
#include "outputs.h"

namespace darv {

// Option values, filled by mGetOptions; the values given here are the defaults that usage prints,
// and check_hash_options and check_options test them before the run uses them.
std::string lib_file;
std::string scaffold_file;
std::string contig_file;
std::string out_file;
int Kmer = 31;
int thread_num = 1;
int readLen = 100;
std::uint64_t initSize = 1048576;
float LoadFactor = 0.75f;
int CONTIGLEN = 70;
int CuttEdge = 0;
double OverRatio = 0.3;
double mapCut = 0.98;

// Total number of gaps. run sets it to 0, then LoadScaffolds or InitialScaffold(idmap) adds to it,
// and it sets the size of readSumInEachGap.
std::uint64_t gapSum = 0;
// Insert size of the library being read. libread2gap sets it before each FindReadsInGaps call:
// avg_ins for pair and single2 files, 0 for single and singlequal files.
int insertLength = 0;
// Read count per global gap number. OutputGapsInfo prints it, and treats a gap number past its end
// as 0 reads.
std::vector<int> readSumInEachGap;
// Built in run before most options are checked. Released through free_hash at the end of run.
std::unique_ptr<HashSet> kmerHash;
std::ofstream fout;
std::vector<std::thread> threads;

// True only when `name` can be stat'ed and has the same device and inode as `file`. A name that
// does not exist gives false.
bool same_file(const struct stat& file, const std::string& name) {
    struct stat b;
    return ::stat(name.c_str(), &b) == 0 && file.st_dev == b.st_dev && file.st_ino == b.st_ino;
}

// Staged outputs are dropped, so the files of an earlier run stay in place. _exit skips
// destructors, atexit handlers and stdio flushing, so both the C++ streams and the C streams are
// flushed by hand first.
void die(int status) {
    discard_outputs();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}

namespace {

// What the calling thread is about to allocate. It gives the words of the out-of-memory message
// and the exit status.
struct MemoryUse {
    const char* what;
    long long number;
    const char* file;
    int status;
};

// thread_local lets each worker record its own phase (see thread_routine) without touching the
// main thread's record. The default prints "memory" with no number and no file, and exits with
// status 1.
thread_local MemoryUse memoryUse = {nullptr, -1, nullptr, 1};

// The handler that was in place before on_terminate, called for anything that is not bad_alloc.
std::terminate_handler previousTerminate = nullptr;

// Example: memory_use("the gap read records of worker", 3, nullptr, 2) then prints "Cannot
// allocate the gap read records of worker 3". A file name, when given, follows in parentheses.
void write_memory_use() {
    std::cerr << "Cannot allocate " << (memoryUse.what != nullptr ? memoryUse.what : "memory");
    if (memoryUse.number >= 0) std::cerr << ' ' << memoryUse.number;
    if (memoryUse.file != nullptr) std::cerr << " (" << memoryUse.file << ')';
    std::cerr << '\n';
}

// Rethrows the current exception only to learn its type. A bad_alloc ends the run with the status
// this thread recorded. Anything else, or no exception at all, drops the staged outputs and hands
// over to the previous handler. abort follows in case that handler returns.
[[noreturn]] void on_terminate() {
    if (std::current_exception()) {
        try {
            throw;
        } catch (const std::bad_alloc&) {
            std::cerr << "Out of memory!\n";
            write_memory_use();
            die(memoryUse.status);
        } catch (...) {
        }
    }
    discard_outputs();
    if (previousTerminate != nullptr) previousTerminate();
    std::abort();
}

}  // namespace

// Callers set this before each phase (run does so before every load). number -1 prints no number,
// and a null file prints no file.
void memory_use(const char* what, long long number, const char* file, int status) {
    memoryUse = {what, number, file, status};
}

int memory_status() { return memoryUse.status; }

// The check keeps a second call from storing on_terminate as its own previous handler, which would
// make on_terminate call itself.
void end_on_uncaught_bad_alloc() {
    const std::terminate_handler old = std::set_terminate(on_terminate);
    if (old != on_terminate) previousTerminate = old;
}

// The message is put together as line, sep, function and end. Every caller here passes ".
// Function: ", a function name and "\n".
void out_of_memory(int line, const char* sep, const char* function, const char* end, int status) {
    std::cerr << "Out of memory! Line: " << line << sep << function << end;
    write_memory_use();
    die(status);
}

// The values printed are the current globals. A -h that comes after other options therefore shows
// the values already given, not the defaults.
void usage(int status) {
    std::cout << "\t-l\t<str>\t\tlib file \n"
              << "\t-c\t<str>\t\tcontig file in fasta\n"
              << "\t-s\t<str>\t\tscaffold file in fasta\n"
              << "\t-o\t<str>\t\toutput the reads fall in gaps \n"
              << "\t-O\t<float>\t\toverlap ratio cut ratio of long reads with contig edge, default=" << OverRatio
              << "\n"
              << "\t-M <float>\t\tmap ratio cut ratio of reads to contig, default =" << mapCut << "\n"
              << "\t-C <int>\t\tcut contig edge length (ends that face a gap only) =" << CuttEdge << "\n"
              << "\t-k\t<int>\t\tkmer length(1-32), default=" << Kmer << "\n"
              << "\t-t\t<int>\t\tthread number, default=" << thread_num << "\n"
              << "\t-r\t<int>\t\tmax PE read length, default=" << readLen << "\n"
              << "\t-m\t<int>\t\tinitialize size of hash table, default=" << initSize << "\n"
              << "\t-L\t<int>\t\tcontig length cutoff, default=" << CONTIGLEN << "\n"
              << "\t-f\t<float>\t\tLoad factor " << LoadFactor << "\n"
              << "\t-h\t\t\tthis help\n\n"
              << "Example:\n"
              << "./darv -l lib.cfg -s scaffold.fa -m seqlength*1/LoadFactor -o gapread.fa 2> darv.log\n"
              << "./darv -l lib.cfg -c scaffold.fa.contig -m seqlength*1/LoadFactor -o gapread.fa 2> darv.log\n"
              << "Attention:\n"
              << "Please do not set -s and -c at the same time, or else, darv will only load and use scaffold.\n"
              << "The kmer length (-k) must lie between 1 and 32: one 64-bit word holds 32 bases.\n"
              << "\n\n";
    // Help exits with 0 and an unknown option with 1, each through usage(status).
    die(status);
}

namespace {

// Upper bound on -t, the same number written out in check_options' message.
constexpr int kMaxThreads = 1024;

// Example: "-t abc" prints Option -t: "abc" is not followed by the reason the parser returns, then
// exits with status 1.
[[noreturn]] void refuse_value(char letter, const char* value, const char* what) {
    std::cerr << "Option -" << letter << ": \"" << value << "\" is not " << what << "\n";
    die(1);
}

// Option values are parsed whole, in the range of their variable and finite.
int to_int(char letter, const char* v) {
    int x = 0;
    // The parser returns null on success; otherwise it returns the words saying what the value is
    // not.
    if (const char* what = gapfill::parse_int_option(v, x)) refuse_value(letter, v, what);
    return x;
}

// Used for -m, whose value is a set size and does not fit an int.
std::uint64_t to_size(char letter, const char* v) {
    std::uint64_t x = 0;
    if (const char* what = gapfill::parse_size_option(v, x)) refuse_value(letter, v, what);
    return x;
}

double to_real(char letter, const char* v) {
    double x = 0;
    if (const char* what = gapfill::parse_real_option(v, x)) refuse_value(letter, v, what);
    return x;
}

// An argument where an option was expected, named after the fixed message.
[[noreturn]] void stray_argument(const char* arg) {
    std::cerr << "Please check input!" << "\n";
    gapfill::write_stray_argument(std::cerr, arg);
    die(255);
}

// Prints the message and exits with status 1.
[[noreturn]] void refuse(const std::string& what) {
    std::cerr << what << "\n";
    die(1);
}

// The files a run reads and the files it writes besides the gap read file.
struct RunFiles {
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
};

// With -s, the three outputs are named after the scaffold file. With -c, the only output is
// ".gapsinfo" in the working directory, the same name OutputGapsInfo writes. Both files of each
// pair count as inputs.
RunFiles run_files(const std::vector<Lib>& libs) {
    RunFiles f;
    f.inputs.push_back(lib_file);
    if (!scaffold_file.empty()) {
        f.inputs.push_back(scaffold_file);
        f.outputs = {scaffold_file + ".contig", scaffold_file + ".contigPos", scaffold_file + ".gapsinfo"};
    } else {
        f.inputs.push_back(contig_file);
        f.outputs = {".gapsinfo"};
    }
    for (const Lib& lib : libs) {
        for (const Pair& p : lib.pairs) {
            f.inputs.push_back(p.read1file);
            f.inputs.push_back(p.read2file);
        }
        for (const Single& s : lib.single) f.inputs.push_back(s.readfile);
        for (const Single& s : lib.single2) f.inputs.push_back(s.readfile);
        for (const SingleQual& s : lib.singlequal) f.inputs.push_back(s.readfile);
    }
    return f;
}

// No file the run writes may be a file it reads or another file it writes.
// Each name is followed through its links, dangling ones included, to the
// file that writing it would create; the inputs are compared by that path
// and, where they exist, by device and inode. Nothing is written before.
void check_run_files(const RunFiles& f) {
    // The targets are resolved once, so each name is followed through its links a single time.
    std::vector<OutputTarget> inputs;
    for (const std::string& name : f.inputs) inputs.push_back(output_target(name));
    std::vector<OutputTarget> outputs;
    for (const std::string& name : f.outputs) outputs.push_back(output_target(name));
    // Each output is checked against every input and every earlier output, so each clash is
    // reported once, and the first one found ends the run. Empty input names are skipped.
    for (size_t o = 0; o < outputs.size(); ++o) {
        for (size_t i = 0; i < inputs.size(); ++i)
            if (!f.inputs[i].empty() && same_target(outputs[o], inputs[i]))
                refuse("The output file " + f.outputs[o] + " is the input file " + f.inputs[i]);
        for (size_t e = 0; e < o; ++e)
            if (same_target(outputs[o], outputs[e]))
                refuse("The output file " + f.outputs[e] + " is also the output file " + f.outputs[o]);
    }
    // The gap read file is not among the outputs, so it gets its own checks. Example: -s a.fa -o
    // a.fa.contig is refused as the output file a.fa.contig.
    const OutputTarget gap = output_target(out_file);
    for (size_t o = 0; o < outputs.size(); ++o)
        if (same_target(gap, outputs[o]))
            refuse("The gap read file " + out_file + " is also the output file " + f.outputs[o]);
    for (size_t i = 0; i < inputs.size(); ++i)
        if (!f.inputs[i].empty() && same_target(gap, inputs[i]))
            refuse("The gap read file " + out_file + " is the input file " + f.inputs[i]);
}

// Every read file, in the order the libraries are read and with the insert
// size each is read with: one that cannot be opened ends the run before the
// gap read file of an earlier run is cut.
void check_read_files(const std::vector<Lib>& libs) {
    // Same order and insert sizes as libread2gap: pairs and single2 with avg_ins, single and
    // singlequal with 0.
    for (const Lib& lib : libs) {
        for (const Pair& p : lib.pairs) check_read_file_opens(p.read1file, p.read2file, lib.avg_ins);
        for (const Single& s : lib.single2) check_read_file_opens(s.readfile, std::string(), lib.avg_ins);
        for (const Single& s : lib.single) check_read_file_opens(s.readfile, std::string(), 0);
        for (const SingleQual& s : lib.singlequal) check_read_file_opens(s.readfile, std::string(), 0);
    }
}

// Checks the files of the run against each other and makes every output
// of the run one that is put in place only at its end; then opens the gap
// read file and checks the read files against opening.
void open_gap_file(const std::vector<Lib>& libs) {
    // The checks run before anything is staged or opened, so a refused run writes nothing. Staging
    // comes before opening, so the open writes the staged file and leaves the earlier gap read
    // file uncut.
    const RunFiles files = run_files(libs);
    check_run_files(files);
    stage_output(out_file);
    for (const std::string& name : files.outputs) stage_output(name);
    open_output_or_die(fout, out_file, "Fail creat file: ");
    check_read_files(libs);
}

// Reads are matched to the contigs case by case, so lower-case (soft-masked)
// contig bases never anchor a read; a user whose file has them hears it once.
void warn_lower_case(const std::string& file) {
    // Only lower-case a, c, g and t are counted. Lower-case n or other letters are not.
    std::uint64_t lower = 0;
    for (const ScaffoldInfo& scaf : scaffoldInfo)
        for (const ContigInfo& c : scaf.contigsInfo)
            for (char b : c.contigSeq)
                if (b == 'a' || b == 'c' || b == 'g' || b == 't') ++lower;
    if (lower > 0)
        std::cerr << "Warning: " << file << " holds " << lower
                  << " lower-case contig bases; lower-case contig bases never anchor reads\n";
}

void close_checked(std::ofstream& out, const std::string& name) {
    // Checking fail() after close also catches buffered data that could not be written when the
    // stream was flushed at close. Exit status 1.
    out.close();
    if (out.fail()) {
        std::cerr << "Can't write output file: " << name << "\n";
        die(1);
    }
}

}  // namespace

void thread_routine(int id) {
    // Marks a failed allocation in this worker with its 1-based number and status 2.
    memory_use("the gap read records of worker", id + 1, nullptr, 2);
    for (;;) {
        // kWork runs one batch and reports idle. Any other state ends the thread.
        const int state = waitSignal(id);
        if (state == kWork) {
            try {
                FindReads(id);
            } catch (const std::bad_alloc&) {
                out_of_memory(__LINE__, ". Function: ", "thread_routine", "\n", 2);
            }
            signalIdle(id);
        } else {
            return;
        }
    }
}

// Every per-worker array is sized to thread_num before any thread starts, so workers never see
// them grow.
void StartWorkers() {
    const size_t n = static_cast<size_t>(thread_num);
    try {
        signal.reset(new std::atomic<int>[n]);
        recordAreas.assign(n, RecordArea());
        foundReadNum.assign(n, 0);
        threads.reserve(n);
    } catch (const std::bad_alloc&) {
        out_of_memory(__LINE__, ". Function: ", "main", "\n", 2);
    }
    // Relaxed stores are enough: creating a std::thread makes everything written before it visible
    // to the new thread.
    for (size_t t = 0; t < n; ++t) signal[t].store(kIdle, std::memory_order_relaxed);
    for (size_t t = 0; t < n; ++t) {
        try {
            threads.emplace_back(thread_routine, static_cast<int>(t));
        } catch (const std::system_error& e) {
            // A thread that cannot be created ends the run with status 1. die uses _exit, so the
            // threads already running are never destroyed while still joinable.
            std::cerr << "Can't create thread " << t + 1 << " of " << n << ": " << e.what() << "\n";
            die(1);
        }
    }
    std::cerr << thread_num << " threads created!\n";
}

// Called in run after sendSignal(kStop). Destroying a std::thread that is still joinable calls
// std::terminate, so no thread may be joinable when the vector is swapped out.
void ReleaseWorkers() {
    std::vector<std::thread>().swap(threads);
    signal.reset();
    std::vector<RecordArea>().swap(recordAreas);
    std::vector<std::uint32_t>().swap(foundReadNum);
}

void libread2gap(std::vector<Lib>& libs, int libNum) {
    // Capping at libs.size() keeps a libNum larger than the list from indexing past its end.
    const int n = std::min(libNum, static_cast<int>(libs.size()));
    std::cerr << "Starting to find reads for each gap in " << n << " librarys.\n";
    const std::time_t start = std::time(nullptr);
    for (int i = 0; i < n; ++i) {
        const Lib& lib = libs[static_cast<size_t>(i)];
        std::cerr << "Processing library " << i + 1 << "...\n";
        insertLength = lib.avg_ins;
        if (!lib.pairs.empty()) {
            std::cerr << "\t processing pair-end read files in " << lib.pairs.size() << " librarys...\n";
            for (size_t k = 0; k < lib.pairs.size(); ++k) {
                FindReadsInGaps(lib.pairs[k].read1file, lib.pairs[k].read2file, thread_num);
                std::cerr << "\tlibrary " << k + 1 << " done.\n";
            }
            std::cerr << "\tprocessing pair-end read files done!\n";
        }
        if (!lib.single2.empty()) {
            std::cerr << "\tprocessing pair-end read files in " << lib.single2.size() << " librarys...\n";
            for (size_t k = 0; k < lib.single2.size(); ++k) {
                FindReadsInGaps(lib.single2[k].readfile, std::string(), thread_num);
                std::cerr << "\tlibrary " << k + 1 << " done.\n";
            }
            std::cerr << "\tprocessing pair-end read files done!\n";
        }
        if (!lib.single.empty()) {
            std::cerr << "\tprocessing single read files in " << lib.single.size() << " librarys...\n";
            for (size_t k = 0; k < lib.single.size(); ++k) {
                // Set again for every single file, so a single file never uses the insert size of
                // the pairs before it.
                insertLength = 0;
                FindReadsInGaps(lib.single[k].readfile, std::string(), thread_num);
                std::cerr << "\tlibrary " << k + 1 << " done.\n";
            }
            std::cerr << "\tprocessing single read files done!\n";
        }
        if (!lib.singlequal.empty()) {
            std::cerr << "\tprocessing single qual read files in " << lib.singlequal.size() << " librarys... \n";
            for (size_t k = 0; k < lib.singlequal.size(); ++k) {
                insertLength = 0;
                FindReadsInGaps(lib.singlequal[k].readfile, std::string(), thread_num);
                std::cerr << "\tlibrary " << k + 1 << " done.\n";
            }
            std::cerr << "\tprocessing single read files done!\n";
        }
    }
    std::cerr << "Find reads in gaps done! There are " << totalFoundNum << " reads found. Used time: "
              << static_cast<long long>(std::time(nullptr) - start) << "s.\n";
}

// Writes one header per scaffold, ">id\tcontigs\tgaps", then one line per gap: number, length,
// reads, left contig length, right contig length. Example: 3 contigs give ">7\t3\t2" and lines for
// contigs 1 and 2.
void OutputGapsInfo(const std::string& file) {
    std::ofstream out;
    open_output_or_die(out, file, "Can't open output file: ");
    // The minimum keeps a scaffoldSum that disagrees with the vector from indexing past its end.
    const size_t n = std::min(static_cast<size_t>(scaffoldSum), scaffoldInfo.size());
    for (size_t s = 0; s < n; ++s) {
        const ScaffoldInfo& scaf = scaffoldInfo[s];
        const std::vector<ContigInfo>& contigs = scaf.contigsInfo;
        // A scaffold of N's only has no contig and no gap.
        out << '>' << scaf.scaffoldId << '\t' << contigs.size() << '\t' << (contigs.empty() ? 0 : contigs.size() - 1)
            << '\n';
        for (size_t i = 1; i < contigs.size(); ++i) {
            const std::uint64_t gap = contigs[i].frontGapNum;
            const int reads = gap < readSumInEachGap.size() ? readSumInEachGap[static_cast<size_t>(gap)] : 0;
            out << gap << '\t' << contigs[i].frontGapSize << '\t' << reads << '\t' << contigs[i - 1].contigSeq.size()
                << '\t' << contigs[i].contigSeq.size() << '\n';
        }
    }
    close_checked(out, file);
}

// Options come in pairs, "-x value", and a later repeat overrides an earlier one. Returns the
// index of the first argument not starting with '-', or argc. Example: "darv -l a extra -s b"
// returns 3, leaving -s unread.
int mGetOptions(int argc, char** argv) {
    int i = 1;
    while (i < argc) {
        const char* arg = argv[i];
        if (arg[0] != '-') return i;
        // Help is recognised before the letter is checked, anywhere among the options.
        if (gapfill::asks_for_help(arg)) usage(0);
        // A lone "-" has '\0' here and is reported as unknown.
        const char letter = arg[1];
        switch (letter) {
            case 'l': case 's': case 'c': case 'o': case 'k': case 't': case 'r':
            case 'm': case 'f': case 'L': case 'C': case 'O': case 'M':
                break;
            default:
                gapfill::write_unknown_option(std::cerr, arg);
                usage(1);
        }
        // The letter is checked before its value, so an unknown option is named even when it is
        // the last argument.
        if (i + 1 >= argc) refuse(std::string("Option -") + letter + " needs a value");
        const char* v = argv[i + 1];
        switch (letter) {
            case 'l': lib_file = v; break;
            case 's': scaffold_file = v; break;
            case 'c': contig_file = v; break;
            case 'o': out_file = v; break;
            case 'k': Kmer = to_int(letter, v); break;
            case 't': thread_num = to_int(letter, v); break;
            case 'r': readLen = to_int(letter, v); break;
            case 'm': initSize = to_size(letter, v); break;
            case 'f': LoadFactor = static_cast<float>(to_real(letter, v)); break;
            case 'L': CONTIGLEN = to_int(letter, v); break;
            case 'C': CuttEdge = to_int(letter, v); break;
            case 'O': OverRatio = to_real(letter, v); break;
            case 'M': mapCut = to_real(letter, v); break;
            default: break;
        }
        i += 2;
    }
    return i;
}

void check_hash_options() {
    // A size above kMaxSetSize is refused, and every unsigned value is at least 0.
    if (initSize > kMaxSetSize) {
        std::cerr << "The initial size of the k-mer set (-m) must lie between 0 and " << kMaxSetSize << ", not "
                  << initSize << "\n";
        die(1);
    }
    // Written as a negated range, so NaN is refused too.
    if (!(LoadFactor > 0 && LoadFactor < 1)) {
        std::cerr << "The load factor (-f) must lie above 0 and below 1, not " << LoadFactor << "\n";
        die(1);
    }
    // So small a factor would make the set grow past any size for its first
    // k-mers. (A factor just below 1 needs no check: the fill limit of the set
    // always stays below its size.)
    if (static_cast<float>(kMaxSetSize) * clamp_load_factor(LoadFactor) < 1.0f) {
        std::cerr << "The load factor (-f " << LoadFactor
                  << ") is so small that the k-mer set could never hold a k-mer\n";
        die(1);
    }
}

void check_options() {
    // Prints "<rule>, not <value>" and exits with status 1. The same form is used for ints and
    // doubles.
    auto refuse_range = [](const char* what, auto value) {
        std::cerr << what << ", not " << value << "\n";
        die(1);
    };
    // More workers than this only slow the run down, and enough of them
    // exhaust the memory before any read is placed.
    if (thread_num < 1 || thread_num > kMaxThreads)
        refuse_range("The thread number (-t) must lie between 1 and 1024", thread_num);
    if (Kmer < 1 || Kmer > 32) refuse_range("The kmer length (-k) must lie between 1 and 32", Kmer);
    if (readLen < 1) refuse_range("The max read length (-r) must be at least 1", readLen);
    // Contigs shorter than the k-mer length simply give no k-mers.
    if (CONTIGLEN < 1) refuse_range("The contig length cutoff (-L) must be at least 1", CONTIGLEN);
    if (CuttEdge < 0) refuse_range("The contig edge cut (-C) must not be negative", CuttEdge);
    // The edges are cut while scaffolds are split; a contig file is taken as it stands.
    if (CuttEdge > 0 && scaffold_file.empty() && !contig_file.empty())
        std::cerr << "Warning: -C " << CuttEdge << " cuts nothing with -c: the contigs of a contig file are taken "
                     "as they stand\n";
    // The overlap ratio scales a read length into a base count.
    if (!(OverRatio >= 0 && OverRatio <= 1)) refuse_range("The overlap ratio (-O) must lie between 0 and 1", OverRatio);
    if (!(mapCut >= 0 && mapCut <= 1)) refuse_range("The map ratio (-M) must lie between 0 and 1", mapCut);
    if (out_file.empty()) refuse("No gap read file given (-o)");
    // Needed before the loads: run reads the -s file, or else the -c file.
    if (scaffold_file.empty() && contig_file.empty()) {
        std::cerr << "Please input scaffold sequence or contig sequence!\n";
        die(1);
    }
}

namespace {

int run(int argc, char** argv) {
    // Without arguments the run prints the help and ends.
    if (argc < 2) usage();
    const int taken = mGetOptions(argc, argv);
    if (lib_file.empty()) {
        // A stray first argument leaves every option unread: it is the
        // stray argument, not the missing -l, that the user has to mend.
        if (taken != argc) stray_argument(argv[taken]);
        std::cerr << "Please check input lib file!\n"
                  << "No library file given (-l)\n";
        die(1);
    }
    std::cerr << "initSize=" << initSize << "\n"
              << "OverRatio=" << OverRatio << "\n"
              << "ContigLen=" << CONTIGLEN << "\n";
    check_hash_options();
    memory_use("the k-mer index", -1, nullptr, 1);
    // Created before check_options, once check_hash_options has tested -m and -f. A stray argument
    // is reported only after this allocation.
    kmerHash = init_hashset(initSize, LoadFactor);
    if (taken != argc) stray_argument(argv[taken]);
    check_options();

    std::vector<Lib> libs;
    int libNum = 0;
    memory_use("the library list", -1, lib_file.c_str(), 1);
    Loadlib(lib_file, libs, libNum);
    // A library file without read files is refused before open_gap_file stages or writes anything.
    if (read_file_count(libs) == 0) {
        std::cerr << "The library file " << lib_file
                  << " names no read file: give a \"[LIB]\" line followed by q1=/q2=, f1=/f2=, p=, f= or q= lines\n";
        die(1);
    }
    open_gap_file(libs);

    // The loaders below only add to gapSum, so it starts at 0.
    gapSum = 0;
    if (!scaffold_file.empty()) {
        memory_use("the scaffold list", -1, scaffold_file.c_str(), 1);
        InitialScaffold(scaffoldInfo, scaffold_file, scaffoldSum);
        memory_use("the contigs of the scaffolds", -1, scaffold_file.c_str(), 2);
        // LoadScaffolds also writes the contig and contig position files.
        LoadScaffolds(scaffoldInfo, scaffold_file, scaffoldSum, gapSum);
    } else if (!contig_file.empty()) {
        std::cerr << "Only set -c, load contig directly!\n";
        std::map<std::string, std::uint32_t> idmap;
        memory_use("the scaffold list", -1, contig_file.c_str(), 1);
        CountscaftigNum(contig_file, idmap);
        InitialScaffold(scaffoldInfo, idmap, gapSum);
        // One scaffold per distinct id in the contig file.
        scaffoldSum = static_cast<std::uint32_t>(idmap.size());
        memory_use("the contigs of the scaffolds", -1, contig_file.c_str(), 2);
        contigtoScafInfo(contig_file, scaffoldInfo, idmap);
    } else {
        std::cerr << "Please input scaffold sequence or contig sequence!\n";
        die(1);
    }

    warn_lower_case(scaffold_file.empty() ? contig_file : scaffold_file);
    memory_use("the k-mer index", -1, nullptr, 1);
    // The k-mers of the contigs fill the set first. build_unique_filter then works on the full
    // set.
    FetchKmers1(*kmerHash, scaffoldInfo, scaffoldSum);
    build_unique_filter(*kmerHash);
    std::cerr << "Fetch kmers finished!\n";
    std::cerr << "Initialize finished!\n";

    memory_use("the per-gap counts", -1, nullptr, 2);
    try {
        // One counter per gap, allocated once gapSum is final. Failing here exits with status 2.
        readSumInEachGap.assign(static_cast<size_t>(gapSum), 0);
    } catch (const std::bad_alloc&) {
        out_of_memory(__LINE__, ". Function: ", "main", "\n", 2);
    }

    memory_use("the worker state", -1, nullptr, 2);
    // Workers must exist before libread2gap hands out work. kStop makes every thread_routine
    // return before ReleaseWorkers.
    StartWorkers();
    libread2gap(libs, libNum);
    if (totalFoundNum == 0)
        std::cerr << "Warning: no read was placed in any gap; the gap read file " << out_file << " is empty\n";
    sendSignal(kStop);
    ReleaseWorkers();
    std::cerr << "All the libs treated finish!\n";
    // The gap read file is closed only after the workers are released, once no worker can still be
    // writing to it.
    close_checked(fout, out_file);

    memory_use("the per-gap summary", -1, nullptr, 2);
    // The same name run_files checked: ".gapsinfo" in the working directory with -c.
    OutputGapsInfo(scaffold_file.empty() ? std::string(".gapsinfo") : scaffold_file + ".gapsinfo");
    std::cerr << "Output gaps information done!\n";
    // Only a run that got this far replaces the files of an earlier run.
    commit_outputs();

    // Cleanup comes after commit_outputs, so nothing here can take back the files just put in
    // place.
    Libsclear(libs, libNum);
    std::cerr << "lib clear done!\n";
    std::cerr << "kmerHash->count: " << kmerHash->count << "\n"
              << "kmerHash->size: " << kmerHash->size << "\n";
    free_hash(kmerHash);
    std::vector<ScaffoldInfo>().swap(scaffoldInfo);
    scaffoldSum = 0;
    std::vector<int>().swap(readSumInEachGap);
    std::cerr << "Free resource done!\n";
    return 0;
}

}  // namespace

// The terminate handler is installed first, so a bad_alloc anywhere, in a worker thread too, ends
// the run with the status that thread recorded. The catch here uses the main thread's record.
// out_of_memory never returns.
int darv_main(int argc, char** argv) {
    end_on_uncaught_bad_alloc();
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        out_of_memory(__LINE__, ". Function: ", "main", "\n", memory_status());
    }
}

}  // namespace darv
