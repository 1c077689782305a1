// Command line, start-up and statistics of vorn.
#include "vorn2.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <new>
#include <vector>

#include "Common.h"
#include "hashSet.h"
#include "memory.h"
#include "options.h"

namespace vorn {

std::map<int, int>::iterator scafidItr;

namespace {
constexpr int kMaxThreads = 1024;
}  // namespace

void itostr(char* buf, int value) { std::snprintf(buf, 100, "%d", value); }

void usage(int status) {
    std::cout << "\t-g  <str>   gap file \n"
              << "\t-c  <str>   contig file in fasta\n"
              << "\t-s  <int>   fill only the gaps numbered from this one (-1: all), default=" << StartId << "\n"
              << "\t-o  <str>   output directory\n"
              << "\t-k  <int>   kmer length(1-32), default=" << Kmer << "\n"
              << "\t-i  <int>   initSize (ignored), default=" << initSize << "\n"
              << "\t-M\t <float> overlap match ratio " << Match_ratio << "\n"
              << "\t-f  <float>   Load factor " << load_factor << "\n"
              << "\t-r  <int>   max read length " << ReadLen << "\n"
              << "\t-t  <int>\t thread number, default=" << threadNum << "\n"
              << "\t-a  <int>   the Min_overlap , default=" << Min_overlap << "\n"
              << "\t-e  <float> the false ratio , default=" << false_ratio << "\n"
              << "\t-m  <int>   search method (0-5, above 5 counts as 5), default=" << Method << "\n"
              << "\t-n  <int>   fill only the gap with this number (-1: all), default=" << GapId << "\n"
              << "\t-E  <float> support cut-off (ignored), default=" << ECUTOFF << "\n"
              << "\t-h          this help\n\n"
              << "Example:\n"
              << "vorn -c contig.fa -g gapread.fa.gz -m 5 -t 4 > gapseq.fa 2> vorn.log\n\n";
    std::cout.flush();
    std::exit(status);
}

namespace {

[[noreturn]] void refuse_value(char letter, const char* value, const char* what) {
    std::cerr << "Option -" << letter << ": \"" << value << "\" is not " << what << "\n";
    die(255);
}

// The whole text must be the number, in the range of its variable and finite.
int int_value(char letter, const char* v) {
    int x = 0;
    if (const char* what = gapfill::parse_int_option(v, x)) refuse_value(letter, v, what);
    return x;
}

std::uint64_t size_value(char letter, const char* v) {
    std::uint64_t x = 0;
    if (const char* what = gapfill::parse_size_option(v, x)) refuse_value(letter, v, what);
    return x;
}

double real_value(char letter, const char* v) {
    double x = 0;
    if (const char* what = gapfill::parse_real_option(v, x)) refuse_value(letter, v, what);
    return x;
}

}  // namespace

int mGetOptions(int rgc, char** rgv) {
    int i = 1;
    while (i < rgc) {
        if (rgv[i][0] != '-') return i;
        if (gapfill::asks_for_help(rgv[i])) usage(0);
        const char letter = rgv[i][1];
        switch (letter) {
            case 'g': case 'c': case 'o': case 'k': case 'i': case 'M': case 'f': case 'r':
            case 't': case 'a': case 'e': case 'm': case 'n': case 's': case 'E':
                break;
            default:
                gapfill::write_unknown_option(std::cerr, rgv[i]);
                usage(1);
        }
        if (i + 1 >= rgc) {
            std::cerr << "Option -" << letter << " needs a value\n";
            die(255);
        }
        const char* v = rgv[i + 1];
        switch (letter) {
            case 'g': gap_file = v; break;
            case 'c': contig_file = v; break;
            case 'o': out_file = v; break;
            case 'k': Kmer = int_value(letter, v); break;
            case 'i': initSize = size_value(letter, v); break;
            case 'M': Match_ratio = real_value(letter, v); break;
            case 'f': load_factor = static_cast<float>(real_value(letter, v)); break;
            case 'r': ReadLen = int_value(letter, v); break;
            case 't': threadNum = int_value(letter, v); break;
            case 'a': Min_overlap = int_value(letter, v); break;
            case 'e': false_ratio = real_value(letter, v); break;
            case 'm': Method = int_value(letter, v); break;
            case 'n': GapId = int_value(letter, v); break;
            case 's': StartId = int_value(letter, v); break;
            case 'E': ECUTOFF = real_value(letter, v); break;
            default: break;
        }
        i += 2;
    }
    return i;
}

namespace {

// Values the fill code cannot run with are refused before any file is read;
// each message names the option and the value given.
void check_options() {
    auto refuse = [](const char* what, auto value) {
        std::cerr << what << ", not " << value << "\n";
        die(255);
    };
    // More workers than this only slow the run down (and enough of them
    // exhaust the memory before any gap is filled).
    if (threadNum < 1 || threadNum > kMaxThreads)
        refuse("The thread number (-t) must lie between 1 and 1024", threadNum);
    if (Kmer < 1 || Kmer > 32) refuse("The kmer length (-k) must lie between 1 and 32", Kmer);
    if (ReadLen < 1) refuse("The max read length (-r) must be at least 1", ReadLen);
    // A block's k-mer set starts with one slot per k-mer window its reads
    // would have at the max read length. A length at which the set of the
    // largest block could not even be addressed is refused here rather than
    // met as a failed allocation in the middle of the run.
    const std::uint64_t windows = static_cast<std::uint64_t>(std::max(ReadLen - Kmer + 1, 0));
    const std::uint64_t slots = windows * static_cast<std::uint64_t>(MAX_BLOCK_READS);
    const std::uint64_t bytes = set_bytes(slots);
    if (bytes > kMaxAddressable) {
        std::cerr << "The max read length (-r " << ReadLen << ") is too large: the k-mer set of a block of "
                  << MAX_BLOCK_READS << " reads would take " << bytes << " bytes, more than a process can address ("
                  << kMaxAddressable << ")\n";
        die(255);
    }
    // Values above 5 have already become 5; below 0 there is no method.
    if (Method < 0) refuse("The search method (-m) must be at least 0 (values above 5 count as 5)", Method);
    // -2 is the mark of a single gap already filled, and gap numbers are never negative.
    if (GapId < -1) refuse("The gap number (-n) must be -1 (all gaps) or a gap number from 0", GapId);
    if (StartId < -1) refuse("The first gap number (-s) must be -1 (all gaps) or a gap number from 0", StartId);
    // An empty name would put the output subdirectories at the root.
    if (out_file.empty()) {
        std::cerr << "The output directory (-o) must not be empty\n";
        die(255);
    }
    if (!(Match_ratio >= 0 && Match_ratio <= 1))
        refuse("The overlap match ratio (-M) must lie between 0 and 1", Match_ratio);
    if (!(load_factor > 0 && load_factor < 1)) refuse("The load factor (-f) must lie above 0 and below 1", load_factor);
    // So small a factor would make a block's set grow past any size for its
    // first k-mers. (A factor just below 1 needs no check: the fill limit of
    // the set stays below its size.)
    if (static_cast<float>(kMaxSetSize) * load_factor < 1.0f) {
        std::cerr << "The load factor (-f " << load_factor
                  << ") is so small that the k-mer set could never hold a k-mer\n";
        die(255);
    }
    if (!(false_ratio >= 0 && false_ratio <= 1)) refuse("The false ratio (-e) must lie between 0 and 1", false_ratio);
    // The seeded overlaps cut Min_overlap * false_ratio seeds of
    // Min_overlap / seeds bases, and four seeds of Min_overlap / 4 bases.
    const double seeds = static_cast<double>(Min_overlap) * false_ratio;
    if (!(seeds >= 1.0) || seeds > 1e9) {
        std::cerr << "Min_overlap (-a " << Min_overlap << ") times the false ratio (-e " << false_ratio
                  << ") must give at least one seed\n";
        die(255);
    }
    const int pattnum = static_cast<int>(seeds);
    if (Min_overlap / pattnum < 4 || static_cast<int>(Min_overlap / 4.0) < 4) {
        std::cerr << "Min_overlap (-a " << Min_overlap << ") and the false ratio (-e " << false_ratio
                  << ") give seeds shorter than 4 bases\n";
        die(255);
    }
}

// The two input files must be given, be files (a directory reads as an empty
// file) and be two different files.
void check_inputs() {
    if (gap_file.empty()) {
        std::cerr << "No gap read file given (-g)\n";
        die(255);
    }
    if (contig_file.empty()) {
        std::cerr << "No contig file given (-c)\n";
        die(255);
    }
    struct stat g, c;
    const bool haveG = ::stat(gap_file.c_str(), &g) == 0;
    const bool haveC = ::stat(contig_file.c_str(), &c) == 0;
    // Two names of one file; a name that leads to no file is left to the
    // loaders, which say that it does not exist.
    if (haveG && haveC && g.st_dev == c.st_dev && g.st_ino == c.st_ino) {
        std::cerr << "The gap read file (-g " << gap_file << ") and the contig file (-c " << contig_file
                  << ") are the same file\n";
        die(255);
    }
    for (const auto& f :
         {std::make_pair(haveG ? &g : nullptr, &gap_file), std::make_pair(haveC ? &c : nullptr, &contig_file)}) {
        if (f.first != nullptr && S_ISDIR(f.first->st_mode)) {
            std::cerr << "Fail to load file " << *f.second << "\n" << *f.second << " is a directory, not a file\n";
            die(255);
        }
    }
    // The gap read file is read once, so a pipe serves; the contig file is
    // read twice and must be a regular file. Refused before anything is read.
    if (haveC && !S_ISREG(c.st_mode)) {
        std::cerr << "Fail to load file " << contig_file << "\n"
                  << contig_file
                  << " is not a regular file: the contig file is read twice, so it must be a regular file\n";
        die(255);
    }
}

// The input (gap_file or contig_file) that a descriptor writes into, or
// nullptr. Only a regular file is compared: a terminal or a device can be an
// input and an output at once.
const std::string* input_behind(int fd) {
    struct stat out;
    if (fstat(fd, &out) != 0 || !S_ISREG(out.st_mode)) return nullptr;
    for (const std::string* input : {&gap_file, &contig_file}) {
        struct stat in;
        if (::stat(input->c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino) return input;
    }
    return nullptr;
}

const char* option_of(const std::string* input) { return input == &gap_file ? "-g" : "-c"; }

// The gap records go to standard output; without it open, the first file the
// run opens would take its descriptor and receive them. Redirected onto one of
// the inputs (`>> contigs.fa`), they would be written into that input; so
// would the messages on standard error (`2>> contigs.fa`), and in the contig
// file, read twice, the lines written between its two readings would become
// bases. Checked before anything is written to either stream.
void check_standard_streams() {
    const bool outOpen = fcntl(STDOUT_FILENO, F_GETFD) != -1;
    const std::string* outInput = outOpen ? input_behind(STDOUT_FILENO) : nullptr;
    if (const std::string* errInput = input_behind(STDERR_FILENO)) {
        // Not a byte goes into the input: the refusal is written to standard
        // output, and only the status tells of it when that is an input too.
        if (outOpen && outInput == nullptr)
            std::cout << "Standard error is the input file " << *errInput << " (" << option_of(errInput)
                      << "); the run's messages are not written into an input\n";
        die(255);
    }
    if (!outOpen) {
        std::cerr << "Standard output is not open: the gap records are written there\n";
        die(1);
    }
    if (outInput != nullptr) {
        std::cerr << "Standard output is the input file " << *outInput << " (" << option_of(outInput)
                  << "); the gap records are not written into an input\n";
        die(255);
    }
}

// The values of -g and -c, read as the option parser reads them (the letter
// after '-', the value in the next argument), before it runs.
void preview_inputs(int argc, char** argv) {
    for (int i = 1; i + 1 < argc && argv[i][0] == '-'; i += 2) {
        if (argv[i][1] == 'g') gap_file = argv[i + 1];
        if (argv[i][1] == 'c') contig_file = argv[i + 1];
    }
}

// -n or -s that selects no gap of the model fills nothing: the user hears of it.
void warn_empty_selection() {
    if (GapId == -1 && StartId == -1) return;
    for (const auto& kv : scafid)
        for (const Gap& g : scaffolds[static_cast<size_t>(kv.second)].gaps)
            if (g.id != -1 && (GapId == -1 || g.id == GapId) && (StartId == -1 || g.id >= StartId)) return;
    std::cerr << "Warning: no gap with reads in " << gap_file << " has ";
    if (GapId != -1) std::cerr << "the number " << GapId << " (-n)";
    if (GapId != -1 && StartId != -1) std::cerr << " and ";
    if (StartId != -1) std::cerr << "a number of at least " << StartId << " (-s)";
    std::cerr << "; no gap is filled\n";
}

// The longest read of the model; reads longer than -r make the small-gap
// vote slow, so the user hears of them once.
void warn_long_reads() {
    std::size_t longest = 0;
    for (const auto& kv : scafid)
        for (const Gap& g : scaffolds[static_cast<size_t>(kv.second)].gaps)
            for (const std::string& r : g.reads) longest = std::max(longest, r.size());
    if (longest > static_cast<std::size_t>(ReadLen))
        std::cerr << "Warning: the longest read in " << gap_file << " has " << longest
                  << " bases, more than the max read length in force (-r " << ReadLen << ")\n";
}

double minutes_since(time_t start) { return static_cast<double>(time(nullptr) - start) / 60.0; }

// num / den as a percentage cut (not rounded) to two decimals; 0 when den is 0.
double ratio_percent(long long num, long long den) {
    if (den == 0) return 0;
    return std::trunc(static_cast<double>(num) * 10000.0 / static_cast<double>(den)) / 100.0;
}

// A worker file that could not be written in full ends the run with status 1.
void close_checked(std::ofstream& out, const std::string& name) {
    out.close();
    if (out.fail()) {
        std::cerr << "Can't write output file: " << name << "\n";
        die(1);
    }
}

const char* const kOutputDirs[] = {"/FilledScaf", "/Log", "/Snp"};

[[noreturn]] void refuse_output_dir(const std::string& path, bool exists) {
    std::cerr << "Failed to create directory: " << path << "\n";
    if (exists)
        std::cerr << path
                  << " already exists, from an earlier run? Remove it or choose another output directory (-o)\n";
    die(2);
}

// A run writes into new subdirectories of -o and never over those of an
// earlier run (a second run in the same directory): found before the input
// is read, not after the whole load.
void check_output_dirs() {
    for (const char* sub : kOutputDirs) {
        const std::string path = out_file + sub;
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0) refuse_output_dir(path, true);
    }
}

void make_dir(const std::string& path) {
    if (mkdir(path.c_str(), 0777) != 0) refuse_output_dir(path, errno == EEXIST);
}

}  // namespace

namespace {

int run(int argc, char** argv) {
    if (argc < 2) usage();
    const time_t start = time(nullptr);
    // The inputs are known, and the streams checked against them, before the
    // option parser writes a word (a refusal, the usage text).
    preview_inputs(argc, argv);
    check_standard_streams();
    const int taken = mGetOptions(argc, argv);
    if (Method > 5) Method = 5;
    if (taken != argc) {
        std::cerr << "Please check input!" << "\n";
        gapfill::write_stray_argument(std::cerr, argv[taken]);
        die(255);
    }
    check_options();
    check_inputs();
    check_output_dirs();

    memory_use("the gap reads", -1, gap_file.c_str());
    Loadgapfile(gap_file, contig_file, scaffolds, scafid);
    memory_use("the contigs", -1, contig_file.c_str());
    Loadcontigfile(contig_file, scaffolds, scafid);
    check_gap_lengths(gap_file, contig_file, scaffolds, scafid);
    memory_use("the worker files and counters");
    if (scafid.empty()) {
        std::cerr << "Fail to load gap and contig files" << "\n";
        die(255);
    }
    warn_long_reads();
    warn_empty_selection();

    allocate_worker_slots(threadNum);
    const std::string scafDir = out_file + kOutputDirs[0];
    const std::string logDir = out_file + kOutputDirs[1];
    const std::string snpDir = out_file + kOutputDirs[2];
    make_dir(scafDir);
    make_dir(logDir);
    make_dir(snpDir);
    for (int t = 0; t < threadNum; ++t) {
        const size_t k = static_cast<size_t>(t);
        fill_num[k] = fill_len[k] = total_gap_num[k] = total_gap_length[k] = no_read_gap[k] = full_fill_num[k] = 0;
        SHORTOVERLAP[k] = false;
        initSizes[k] = 0;
        char num[100];
        itostr(num, t + 1);
        logFile[k].open(logDir + "/" + "log.thread" + num);
        fout[k].open(scafDir + "/" + "seq.thread" + num);
        snp[k].open(snpDir + "/" + "snp.thread" + num);
        if (!logFile[k].is_open() || !fout[k].is_open() || !snp[k].is_open()) {
            std::cerr << "Can't open output files!\n";
            for (const auto& f : {std::make_pair(&logFile[k], logDir + "/log.thread" + num),
                                  std::make_pair(&fout[k], scafDir + "/seq.thread" + num),
                                  std::make_pair(&snp[k], snpDir + "/snp.thread" + num)})
                if (!f.first->is_open()) std::cerr << "Can't open " << f.second << "\n";
            die(1);
        }
    }
    std::cerr << "Load file and creat file using time: " << minutes_since(start) << "min\n";

    scafidItr = scafid.begin();
    std::vector<int> threadIds(static_cast<size_t>(threadNum));
    std::vector<pthread_t> threads(static_cast<size_t>(threadNum));
    for (int t = 0; t < threadNum; ++t) {
        threadIds[static_cast<size_t>(t)] = t;
        if (pthread_create(&threads[static_cast<size_t>(t)], nullptr, fill_gap_by_type,
                           &threadIds[static_cast<size_t>(t)]) != 0) {
            std::cerr << "Can't create thread " << t + 1 << "\n";
            die(1);
        }
    }
    std::cerr << threadNum << " threads created!\n";
    std::cerr << "Waiting for threads to exit...\n";
    for (int t = 0; t < threadNum; ++t) pthread_join(threads[static_cast<size_t>(t)], nullptr);
    std::cerr << threadNum << " threads exited.\n";

    long long totalGapNum = 0, totalGapLen = 0, noReadGap = 0, fillGapNum = 0, fillLen = 0, fullFillNum = 0;
    for (int t = 0; t < threadNum; ++t) {
        const size_t k = static_cast<size_t>(t);
        totalGapNum += total_gap_num[k];
        totalGapLen += total_gap_length[k];
        noReadGap += no_read_gap[k];
        fillGapNum += fill_num[k];
        fillLen += fill_len[k];
        fullFillNum += full_fill_num[k];
    }
    // Every gap record went to standard output: a run whose records could not
    // all be written has lost them and must not end as a success.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "Can't write the gap records to standard output\n";
        die(1);
    }
    std::cerr << "All the scaffold gaps treat finished!\n\n";
    std::cerr << "totalGapNum\ttotalGapLen\tnoReadGap\tfillGapNum\tfillGapRatio\tfillLen\tfullFillNum\tfullFillRatio\t"
                 "unfullfillNum\n";
    std::cerr << totalGapNum << "\t" << totalGapLen << "\t" << noReadGap << "\t" << fillGapNum << "\t"
              << ratio_percent(fillGapNum, totalGapNum) << "\t" << fillLen << "\t" << fullFillNum << "\t"
              << ratio_percent(fullFillNum, fillGapNum) << "\t" << totalGapNum - fullFillNum << "\n";

    for (auto& kv : scafid) scaffold_delete(scaffolds[static_cast<size_t>(kv.second)]);
    std::vector<Scaf>().swap(scaffolds);
    scafid.clear();

    for (int t = 0; t < threadNum; ++t) {
        const size_t k = static_cast<size_t>(t);
        char num[100];
        itostr(num, t + 1);
        close_checked(logFile[k], logDir + "/log.thread" + num);
        close_checked(fout[k], scafDir + "/seq.thread" + num);
        close_checked(snp[k], snpDir + "/snp.thread" + num);
    }
    logFile.clear();
    fout.clear();
    snp.clear();

    std::cerr << "All the gaps treated finish!\n";
    std::cerr << "Total used time: " << minutes_since(start) << "min\n";
    return 0;
}

}  // namespace

int vorn_main(int argc, char** argv) {
    end_on_uncaught_bad_alloc();
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        out_of_memory(nullptr);
    }
}

}  // namespace vorn
