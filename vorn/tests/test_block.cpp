// Block assembly on blocks cut from a random sequence with known truth: whole
// gaps between two flanks, one-flank blocks and middle blocks.
#include <gtest/gtest.h>

#include "Common.h"
#include "block.h"
#include "test_util.h"

using namespace vorn;
using vorn_test::random_dna;

namespace {

class Block : public vorn_test::WorkerTest {
protected:
    void SetUp() override {
        WorkerTest::SetUp();
        ReadLen = 100;
        Min_overlap = 30;
        Kmer = 31;
        Method = 5;
    }
    void TearDown() override {
        if (getenv("BLOCK_LOG")) std::cerr << log();
        WorkerTest::TearDown();
    }
    // Reads of `len` bases every `step` bases starting in [from, to], positions
    // relative to gapStart.
    void add_reads(BlockReads& b, int from, int to, int step, int gapStart, int len = 100) {
        for (int s = from; s <= to; s += step)
            b.emplace_back(S.substr(static_cast<size_t>(s), static_cast<size_t>(len)), s - gapStart);
    }

    const std::string S = random_dna(23, 2000);
};

}  // namespace

// Left flank S[0,200), right flank S[gapEnd, gapEnd+200), reads every 5 bases.
TEST_F(Block, WholeGapIsFilledWithTheTruth) {
    struct Case {
        int gap;
        int step;
    };
    for (const Case& c : {Case{100, 5}, Case{200, 5}, Case{300, 10}}) {
        const int gapEnd = 200 + c.gap;
        BlockReads b;
        b.emplace_back(S.substr(0, 200), -200);
        add_reads(b, 110, gapEnd - 10, c.step, 200);
        b.emplace_back(S.substr(static_cast<size_t>(gapEnd), 200), c.gap);
        int type = 3, realgaplen = 1;
        TagInfo* tag = nullptr;
        const std::string fill = assemble_block(b, Method, type, tag, realgaplen, 0);
        EXPECT_EQ(fill, S.substr(200, static_cast<size_t>(c.gap))) << "gap " << c.gap;
        EXPECT_EQ(realgaplen, 1) << "gap " << c.gap;
        EXPECT_EQ(type, 3);
    }
}

TEST_F(Block, OneWrongBaseIsVotedBack) {
    BlockReads b;
    b.emplace_back(S.substr(0, 200), -200);
    add_reads(b, 110, 290, 5, 200);
    b.emplace_back(S.substr(300, 200), 100);
    std::string& r = b[10].seq;  // a read starting at 160, covering gap position 50 at offset 90
    r[90] = r[90] == 'A' ? 'C' : 'A';
    int type = 3, realgaplen = 1;
    TagInfo* tag = nullptr;
    EXPECT_EQ(assemble_block(b, Method, type, tag, realgaplen, 0), S.substr(200, 100));
}

TEST_F(Block, OverlappingFlanksGiveANegativeGap) {
    // The right flank starts 40 bases before the left flank ends.
    BlockReads b;
    b.emplace_back(S.substr(0, 200), -200);
    b.emplace_back(S.substr(160, 200), -40);
    int type = 3, realgaplen = 1;
    TagInfo* tag = nullptr;
    EXPECT_EQ(assemble_block(b, Method, type, tag, realgaplen, 0), "");
    EXPECT_EQ(realgaplen, -40);
    EXPECT_NE(log().find("the gap size is minus -40\n"), std::string::npos);
}

TEST_F(Block, ReadHoldingTheWholeFlankIsCut) {
    // A 250-base read holds the 100-base left flank after 12 bases of its own.
    BlockReads b;
    b.emplace_back(S.substr(100, 100), -100);
    b.emplace_back(S.substr(88, 250), -112);
    add_reads(b, 150, 230, 10, 200);
    int type = 1, realgaplen = 1;
    TagInfo* tag = nullptr;
    assemble_block(b, Method, type, tag, realgaplen, 0);
    EXPECT_EQ(b[1].seq, S.substr(100, 238));
}

// A left block: reads reach 230 bases past the flank; the fill is the truth
// from the flank's end on, as far as the reads take it.
TEST_F(Block, OneFlankBlocksGrowFromTheirFlank) {
    BlockReads left;
    left.emplace_back(S.substr(0, 200), -200);
    add_reads(left, 110, 330, 5, 200);
    int type = 1, realgaplen = 1;
    TagInfo* tag = nullptr;
    const std::string l = assemble_block(left, Method, type, tag, realgaplen, 0);
    ASSERT_GT(l.size(), 100u);
    EXPECT_EQ(l, S.substr(200, l.size()));

    BlockReads right;
    add_reads(right, 1000, 1220, 5, 1300);
    right.emplace_back(S.substr(1300, 200), 0);
    type = 2;
    const std::string r = assemble_block(right, Method, type, tag, realgaplen, 0);
    ASSERT_GT(r.size(), 100u);
    EXPECT_EQ(r, S.substr(1300 - r.size(), r.size()));
}

TEST_F(Block, MiddleBlockWithoutFlanks) {
    BlockReads mid;
    add_reads(mid, 500, 700, 5, 0);
    int type = 0, realgaplen = 1;
    TagInfo* tag = nullptr;
    const std::string m = assemble_block(mid, Method, type, tag, realgaplen, 0);
    ASSERT_GT(m.size(), 200u);
    EXPECT_NE(S.find(m), std::string::npos);

    BlockReads one;
    add_reads(one, 500, 500, 5, 0);
    type = 0;
    EXPECT_EQ(assemble_block(one, Method, type, tag, realgaplen, 0), "");
    type = 5;
    EXPECT_EQ(assemble_block(mid, Method, type, tag, realgaplen, 0), "");
}

TEST_F(Block, LongCutRemovesAFlankCopy) {
    // A 200-base right flank found 10 bases before the end of seq, identity 1.
    const std::string seq = S.substr(500, 400);
    const std::string after = S.substr(690, 200);
    std::string s = seq;
    LongCut(s, "", after, 300, 0);
    EXPECT_EQ(s, seq.substr(0, 190));
}

// Hand-set matrices: the greedy walks follow the cells, the reads only fill
// the votes. The flanks meet directly: the overlap is reported, not written twice.
TEST_F(Block, GreedyPathFromFlankToFlankReportsTheOverlap) {
    BlockReads b;
    b.emplace_back(S.substr(0, 200), -200);
    b.emplace_back(S.substr(150, 100), -50);
    b.emplace_back(S.substr(160, 200), -40);
    OverlapMatrix m = new uint16_t*[3];
    for (int i = 0; i < 3; ++i) m[i] = new uint16_t[3]();
    m[0][2] = 40;
    int start[3] = {0, 0, 0}, end[3] = {0, 0, 0};
    int* sp = start;
    int* ep = end;
    int realgaplen = 1;
    TagInfo* tag = nullptr;
    EXPECT_EQ(solve_matrix3(m, b, sp, ep, tag, realgaplen, 0), "");
    EXPECT_EQ(realgaplen, -40);
    realgaplen = 1;
    int type = 3;
    EXPECT_EQ(solve_matrix(m, b, sp, ep, type, tag, realgaplen, 0), "");
    EXPECT_EQ(realgaplen, -40);
    free_matrix(m, 3);
}

// Two mismatches over a short flank are not "fewer than two".
TEST_F(Block, LongCutCountsMismatchesExactly) {
    const std::string seq = S.substr(500, 200);
    for (int mism : {1, 2}) {
        std::string flank = S.substr(670, 30);
        for (int k = 0; k < mism; ++k) flank[static_cast<size_t>(5 + 10 * k)] = flank[5 + 10 * k] == 'A' ? 'C' : 'A';
        std::string s = seq;
        LongCut(s, "", flank, 300, 0);
        EXPECT_EQ(s.size(), mism == 1 ? 170u : 200u) << mism;
    }
}
