// A small assembly for the placement and read-input tests, built straight
// into darv's process-wide model and index:
//
//   truth  0 ........ 300 ... 350 ...... 500 ........ 750 ........ 1050
//          | contig 0 | gap 0 | contig 1 |   gap 1    |  contig 2  |
//
// scaffold id "7"; gap 0 (number 0) is 50 bases, gap 1 (number 1) 250 bases;
// contig 1 is short (below 2 * readLen), the others long. Kmer 31,
// readLen 100. Reads are cut from the truth with read().
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "Read2Scaf.h"
#include "darv.h"
#include "libinfo.h"
#include "test_util.h"

namespace darv_test {

class ModelFixture {
public:
    ModelFixture() {
        darv::Kmer = 31;
        darv::readLen = 100;
        darv::CONTIGLEN = 70;
        darv::BIGGAPLEN = 900;
        darv::insertLength = 0;
        truth = gapfill_test::random_dna(20240611, 1050);
        darv::ScaffoldInfo s;
        s.scaffoldId = "7";
        s.contigsSum = 3;
        s.contigsInfo.resize(3);
        s.contigsInfo[0].contigSeq = truth.substr(0, 300);
        s.contigsInfo[1].contigSeq = truth.substr(350, 150);
        s.contigsInfo[1].frontGapNum = 0;
        s.contigsInfo[1].frontGapSize = 50;
        s.contigsInfo[2].contigSeq = truth.substr(750, 300);
        s.contigsInfo[2].frontGapNum = 1;
        s.contigsInfo[2].frontGapSize = 250;
        darv::scaffoldInfo.assign(1, s);
        darv::scaffoldSum = 1;
        darv::gapSum = 2;
        darv::readSumInEachGap.assign(2, 0);
        darv::kmerHash = darv::init_hashset(4096, 0.75f);
        darv::FetchKmers1(*darv::kmerHash, darv::scaffoldInfo, darv::scaffoldSum);
        // As the program does: placement asks the unique-key summary first.
        darv::build_unique_filter(*darv::kmerHash);
    }
    ~ModelFixture() {
        darv::scaffoldInfo.clear();
        darv::scaffoldSum = 0;
        darv::gapSum = 0;
        darv::readSumInEachGap.clear();
        darv::kmerHash.reset();
        darv::insertLength = 0;
        darv::OverRatio = 0.3;
        darv::mapCut = 0.98;
        darv::readsA.clear();
        darv::readsB.clear();
        darv::bufferNum = 0;
        darv::threadNum = 1;
        darv::recordAreas.clear();
        darv::foundReadNum.clear();
    }
    ModelFixture(const ModelFixture&) = delete;
    ModelFixture& operator=(const ModelFixture&) = delete;

    std::string read(int from, int len = 100) const {
        return truth.substr(static_cast<size_t>(from), static_cast<size_t>(len));
    }
    static std::string rc(const std::string& s) {
        std::string r;
        darv::ReverseComplementSeq(r, s);
        return r;
    }

    std::string truth;

private:
    SettingsGuard guard_;
};

// One record as the tests compare it.
using Rec = std::tuple<std::uint64_t /*gap*/, std::int64_t /*pos*/, std::uint64_t /*front contig*/,
                       std::uint64_t /*gap size*/, std::string /*read*/>;

// Places one batch with a single worker, on the calling thread.
inline std::vector<Rec> place(const std::vector<std::string>& a, const std::vector<std::string>& b = {}) {
    darv::readsA = a;
    darv::readsB = b;
    darv::bufferNum = static_cast<int>(a.size());
    darv::threadNum = 1;
    darv::recordAreas.assign(1, darv::RecordArea());
    darv::foundReadNum.assign(1, 0);
    darv::FindReads(0);
    std::vector<Rec> out;
    const darv::RecordArea& r = darv::recordAreas[0];
    for (std::uint32_t i = 0; i < darv::foundReadNum[0]; ++i)
        out.emplace_back(r.gapNum[i], r.positionInGap[i], r.frontContig[i], r.gapsSize[i], r.foundReads[i]);
    return out;
}

}  // namespace darv_test
