// Command line, start-up and statistics of vorn.
#include "vorn2.h"

#include <pthread.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <vector>

#include "Common.h"

namespace vorn {

std::map<int, int>::iterator scafidItr;

void itostr(char* buf, int value) { std::snprintf(buf, 100, "%d", value); }

void usage() {
    std::cout << "\t-g  <str>   gap file \n"
              << "\t-c  <str>   contig file in fasta\n"
              << "\t-s  <str>   scaffold file in fasta\n"
              << "\t-o  <str>   output directory\n"
              << "\t-k  <int>   kmer length(<=63), default=" << Kmer << "\n"
              << "\t-i  <int>   initSize, default=" << initSize << "\n"
              << "\t-M\t <float> overlap match ratio " << Match_ratio << "\n"
              << "\t-f  <float>   Load factor " << load_factor << "\n"
              << "\t-r  <int>   max read length " << ReadLen << "\n"
              << "\t-t  <int>\t thread number, default=" << threadNum << "\n"
              << "\t-a  <int>   the Min_overlap , default=" << Min_overlap << "\n"
              << "\t-e  <float> the false ratio , default=" << false_ratio << "\n"
              << "\t-h          this help\n\n"
              << "Example:\n"
              << "vorn -c contig.fa -g gapread.fa.gz -m 5 -t 4 > gapseq.fa 2> vorn.log\n\n";
    std::cout.flush();
    std::exit(1);
}

int mGetOptions(int rgc, char** rgv) {
    int i = 1;
    while (i < rgc) {
        if (rgv[i][0] != '-') return i;
        const char letter = rgv[i][1];
        switch (letter) {
            case 'g': case 'c': case 'o': case 'k': case 'i': case 'M': case 'f': case 'r':
            case 't': case 'a': case 'e': case 'm': case 'n': case 's': case 'E':
                break;
            default:
                usage();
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
            case 'k': Kmer = std::atoi(v); break;
            case 'i': initSize = std::strtoull(v, nullptr, 10); break;
            case 'M': Match_ratio = std::atof(v); break;
            case 'f': load_factor = static_cast<float>(std::atof(v)); break;
            case 'r': ReadLen = std::atoi(v); break;
            case 't': threadNum = std::atoi(v); break;
            case 'a': Min_overlap = std::atoi(v); break;
            case 'e': false_ratio = std::atof(v); break;
            case 'm': Method = std::atoi(v); break;
            case 'n': GapId = std::atoi(v); break;
            case 's': StartId = std::atoi(v); break;
            case 'E': ECUTOFF = std::atof(v); break;
            default: break;
        }
        i += 2;
    }
    return i;
}

namespace {

// Values the fill code cannot run with are refused before any file is read.
void check_options() {
    auto refuse = [](const char* what) {
        std::cerr << what << "\n";
        die(255);
    };
    if (threadNum < 1) refuse("The thread number (-t) must be at least 1");
    if (Kmer < 1 || Kmer > 32) refuse("The kmer length (-k) must be between 1 and 32");
    if (ReadLen < 1) refuse("The max read length (-r) must be at least 1");
    // The seeded overlaps cut Min_overlap * false_ratio seeds of
    // Min_overlap / seeds bases, and four seeds of Min_overlap / 4 bases.
    const double seeds = static_cast<double>(Min_overlap) * false_ratio;
    if (!(seeds >= 1.0) || seeds > 1e9) refuse("Min_overlap (-a) times the false ratio (-e) must give at least one seed");
    const int pattnum = static_cast<int>(seeds);
    if (Min_overlap / pattnum < 4 || static_cast<int>(Min_overlap / 4.0) < 4)
        refuse("Min_overlap (-a) and the false ratio (-e) give seeds shorter than 4 bases");
}

double minutes_since(time_t start) { return static_cast<double>(time(nullptr) - start) / 60.0; }

// num / den as a percentage cut (not rounded) to two decimals; 0 when den is 0.
double ratio_percent(long long num, long long den) {
    if (den == 0) return 0;
    return std::trunc(static_cast<double>(num) * 10000.0 / static_cast<double>(den)) / 100.0;
}

void make_dir(const std::string& path) {
    if (mkdir(path.c_str(), 0777) != 0) {
        std::cerr << "Failed to create directory: " << path << "\n";
        die(2);
    }
}

}  // namespace

int vorn_main(int argc, char** argv) {
    if (argc < 2) usage();
    const time_t start = time(nullptr);
    const int taken = mGetOptions(argc, argv);
    if (Method > 5) Method = 5;
    if (taken != argc) {
        std::cerr << "Please check input!" << "\n";
        die(255);
    }
    check_options();

    Loadgapfile(gap_file, contig_file, scaffolds, scafid);
    Loadcontigfile(contig_file, scaffolds, scafid);
    if (scafid.empty()) {
        std::cerr << "Fail to load gap and contig files" << "\n";
        die(255);
    }

    allocate_worker_slots(threadNum);
    const std::string scafDir = out_file + "/FilledScaf";
    const std::string logDir = out_file + "/Log";
    const std::string snpDir = out_file + "/Snp";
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
    std::cout.flush();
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
        logFile[k].close();
        fout[k].close();
        snp[k].close();
    }
    logFile.clear();
    fout.clear();
    snp.clear();

    std::cerr << "All the gaps treated finish!\n";
    std::cerr << "Total used time: " << minutes_since(start) << "min\n";
    return 0;
}

}  // namespace vorn
