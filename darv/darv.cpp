// Command line, start-up and end of darv.
#include "darv.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <new>

#include "Read2Scaf.h"
#include "contig.h"
#include "hashSet.h"
#include "libinfo.h"

namespace darv {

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

std::uint64_t gapSum = 0;
int insertLength = 0;
std::vector<int> readSumInEachGap;
std::unique_ptr<HashSet> kmerHash;
std::ofstream fout;

void die(int status) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}

void out_of_memory(int line, const char* sep, const char* function, const char* end, int status) {
    std::cerr << "Out of memory! Line: " << line << sep << function << end;
    die(status);
}

void usage() {
    std::cout << "\t-l\t<str>\t\tlib file \n"
              << "\t-c\t<str>\t\tcontig file in fasta\n"
              << "\t-s\t<str>\t\tscaffold file in fasta\n"
              << "\t-o\t<str>\t\toutput the reads fall in gaps \n"
              << "\t-O\t<float>\t\toverlap ratio cut ratio of long reads with contig edge, default=" << OverRatio
              << "\n"
              << "\t-M <float>\t\tmap ratio cut ratio of reads to contig, default =" << mapCut << "\n"
              << "\t-C <int>\t\tcut contig edge length =" << CuttEdge << "\n"
              << "\t-k\t<int>\t\tkmer length(<=63), default=" << Kmer << "\n"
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
              << "\n\n";
    die(1);
}

namespace {

// C's decimal conversion (text that is not a number gives 0), saturated so
// that out-of-range text cannot overflow.
int to_int(const char* v) {
    const long long x = std::strtoll(v, nullptr, 10);
    return static_cast<int>(x < INT_MIN ? INT_MIN : (x > INT_MAX ? INT_MAX : x));
}

[[noreturn]] void refuse(const std::string& what) {
    std::cerr << what << "\n";
    die(1);
}

}  // namespace

int mGetOptions(int argc, char** argv) {
    int i = 1;
    while (i < argc) {
        const char* arg = argv[i];
        if (arg[0] != '-') return i;
        const char letter = arg[1];
        switch (letter) {
            case 'l': case 's': case 'c': case 'o': case 'k': case 't': case 'r':
            case 'm': case 'f': case 'L': case 'C': case 'O': case 'M':
                break;
            default:
                usage();
        }
        if (i + 1 >= argc) refuse(std::string("Option -") + letter + " needs a value");
        const char* v = argv[i + 1];
        switch (letter) {
            case 'l': lib_file = v; break;
            case 's': scaffold_file = v; break;
            case 'c': contig_file = v; break;
            case 'o': out_file = v; break;
            case 'k': Kmer = to_int(v); break;
            case 't': thread_num = to_int(v); break;
            case 'r': readLen = to_int(v); break;
            case 'm': {
                // Read as a long: a negative size wraps to a huge one, which
                // check_hash_options refuses.
                errno = 0;
                long x = std::strtol(v, nullptr, 10);
                initSize = errno == ERANGE ? ~std::uint64_t(0) : static_cast<std::uint64_t>(x);
                break;
            }
            case 'f': LoadFactor = static_cast<float>(std::strtod(v, nullptr)); break;
            case 'L': CONTIGLEN = to_int(v); break;
            case 'C': CuttEdge = to_int(v); break;
            case 'O': OverRatio = std::strtod(v, nullptr); break;
            case 'M': mapCut = std::strtod(v, nullptr); break;
            default: break;
        }
        i += 2;
    }
    return i;
}

void check_hash_options() {
    if (initSize > kMaxSetSize)
        refuse("The initial size of the k-mer set (-m) must lie between 0 and " + std::to_string(kMaxSetSize));
    if (std::isnan(LoadFactor)) refuse("The load factor (-f) must be a number");
    // So small a factor would make the set grow past any size for its first
    // k-mers. (A factor just below 1 needs no check: the fill limit of the set
    // always stays below its size.)
    if (static_cast<float>(kMaxSetSize) * clamp_load_factor(LoadFactor) < 1.0f)
        refuse("The load factor (-f) is so small that the k-mer set could never hold a k-mer");
}

void check_options() {
    if (thread_num < 1) refuse("The thread number (-t) must be at least 1");
    if (Kmer < 1 || Kmer > 32) refuse("The kmer length (-k) must be between 1 and 32");
    if (readLen < 1) refuse("The max read length (-r) must be at least 1");
    if (CONTIGLEN < Kmer) refuse("The contig length cutoff (-L) must not be below the kmer length (-k)");
    if (CuttEdge < 0) refuse("The contig edge cut (-C) must not be negative");
}

int darv_main(int argc, char** argv) {
    if (argc < 2) usage();
    const int taken = mGetOptions(argc, argv);
    if (lib_file.empty()) {
        std::cerr << "Please check input lib file!\n";
        die(1);
    }
    std::cerr << "initSize=" << initSize << "\n"
              << "OverRatio=" << OverRatio << "\n"
              << "ContigLen=" << CONTIGLEN << "\n";
    check_hash_options();
    kmerHash = init_hashset(initSize, LoadFactor);
    if (taken != argc) {
        std::cerr << "Please check input!" << "\n";
        die(255);
    }
    check_options();

    std::vector<Lib> libs;
    int libNum = 0;
    Loadlib(lib_file, libs, libNum);

    fout.open(out_file.c_str(), std::ios::out | std::ios::trunc);
    if (!fout.is_open()) {
        std::cerr << "Fail creat file: " << out_file << "\n";
        die(1);
    }

    gapSum = 0;
    if (!scaffold_file.empty()) {
        InitialScaffold(scaffoldInfo, scaffold_file, scaffoldSum);
        LoadScaffolds(scaffoldInfo, scaffold_file, scaffoldSum, gapSum);
    } else if (!contig_file.empty()) {
        std::cerr << "Only set -c, load contig directly!\n";
        std::map<std::string, std::uint32_t> idmap;
        CountscaftigNum(contig_file, idmap);
        InitialScaffold(scaffoldInfo, idmap, gapSum);
        scaffoldSum = static_cast<std::uint32_t>(idmap.size());
        contigtoScafInfo(contig_file, scaffoldInfo, idmap);
    } else {
        std::cerr << "Please input scaffold sequence or contig sequence!\n";
        die(1);
    }

    FetchKmers1(*kmerHash, scaffoldInfo, scaffoldSum);
    std::cerr << "Fetch kmers finished!\n";
    std::cerr << "Initialize finished!\n";

    try {
        readSumInEachGap.assign(static_cast<size_t>(gapSum), 0);
    } catch (const std::bad_alloc&) {
        out_of_memory(__LINE__, ". Function: ", "main", "\n", 2);
    }

    // Reads are placed into the gaps from here on.

    fout.close();
    if (fout.fail()) {
        std::cerr << "Can't write output file: " << out_file << "\n";
        die(1);
    }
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

}  // namespace darv
