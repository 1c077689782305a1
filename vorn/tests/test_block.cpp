// Block assembly on blocks cut from a random sequence with known truth: whole
// gaps between two flanks, one-flank blocks and middle blocks.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <vector>

#include "Common.h"
#include "block.h"
#include "test_util.h"

using namespace vorn;
using vorn_test::random_dna;

namespace {

class Block : public vorn_test::DefaultsTest {
protected:
    void TearDown() override {
        if (getenv("BLOCK_LOG")) std::cerr << log();
        DefaultsTest::TearDown();
    }
    // Runs the two-flank strategy on `b` with a hand-set matrix: the listed
    // cells {a, b, value}, every other cell 0.
    std::string solve_hand_set(BlockReads& b, std::initializer_list<std::array<int, 3>> cells, int& realgaplen,
                               int& type) {
        const int n = static_cast<int>(b.size());
        const vorn_test::TestMatrix matrix(n, cells);
        OverlapMatrix m = matrix;  // taken by reference: the walks set cells, never replace it
        std::vector<int> start(static_cast<size_t>(n)), end(static_cast<size_t>(n));
        int* sp = start.data();
        int* ep = end.data();
        TagInfo* tag = nullptr;
        return solve_matrix(m, b, sp, ep, type, tag, realgaplen, 0);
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

// Left flank S[0,200), right flank S[gapEnd, gapEnd+200), reads every `step`
// bases. The right flank's pos is the declared gap length; a spanning piece
// shorter than a third of it (integer division) goes to the greedy fallback,
// which here finds the same sequence.
TEST_F(Block, WholeGapIsFilledWithTheTruth) {
    struct Case {
        int gap;
        int step;
        int declared;
        bool fallback;
    };
    for (const Case& c : {Case{100, 5, 100, false}, Case{200, 5, 200, false}, Case{300, 10, 300, false},
                          Case{99, 5, 300, true},      // 99 < 300 / 3
                          Case{100, 5, 300, false},    // 100 is not below 100
                          Case{100, 5, 301, false},    // 301 / 3 is 100, not 100.3
                          Case{100, 5, 303, true}}) {  // 100 < 101
        SCOPED_TRACE(testing::Message() << "gap " << c.gap << " declared " << c.declared);
        reset();
        const int gapEnd = 200 + c.gap;
        BlockReads b;
        b.emplace_back(S.substr(0, 200), -200);
        add_reads(b, 110, gapEnd - 10, c.step, 200);
        b.emplace_back(S.substr(static_cast<size_t>(gapEnd), 200), c.declared);
        int type = 3, realgaplen = 1;
        TagInfo* tag = nullptr;
        const std::string fill = assemble_block(b, Method, type, tag, realgaplen, 0);
        EXPECT_EQ(fill, S.substr(200, static_cast<size_t>(c.gap)));
        EXPECT_EQ(realgaplen, 1);
        EXPECT_EQ(type, 3);
        EXPECT_EQ(vorn_test::contains(log(), "Starting to treat the matrix use max overlap mathod\n"), c.fallback);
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

// A block of one flank and one read that holds it with 12 bases on the far
// side: the read is cut to the flank plus `beyond` bases. Cut to exactly the
// flank, it adds nothing and gets no flank cell, so the walk from the flank
// finds no partner and the middle path decides; one base more and the walk
// takes it.
TEST_F(Block, ReadCutToExactlyTheFlankGetsNoFlankCell) {
    for (int beyond : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "beyond " << beyond);
        reset();
        // Left flank S[100,200): the read S[88, 200 + beyond).
        BlockReads left;
        left.emplace_back(S.substr(100, 100), -100);
        left.emplace_back(S.substr(88, static_cast<size_t>(112 + beyond)), -112);
        int type = 1, realgaplen = 1;
        TagInfo* tag = nullptr;
        const std::string l = assemble_block(left, Method, type, tag, realgaplen, 0);
        EXPECT_EQ(left[1].seq, S.substr(100, static_cast<size_t>(100 + beyond)));
        EXPECT_EQ(l, S.substr(200, static_cast<size_t>(beyond)));
        EXPECT_EQ(vorn_test::contains(log(), "Start from id: "), beyond == 0);
        EXPECT_EQ(vorn_test::contains(log(), ">starts number: 2\t" + std::to_string(beyond) + "\n"), beyond == 1);

        // Right flank S[300,400): the read S[300 - beyond, 412).
        clear_log();
        BlockReads right;
        right.emplace_back(S.substr(static_cast<size_t>(300 - beyond), static_cast<size_t>(112 + beyond)), -beyond);
        right.emplace_back(S.substr(300, 100), 0);
        type = 2;
        const std::string r = assemble_block(right, Method, type, tag, realgaplen, 0);
        EXPECT_EQ(right[0].seq, S.substr(static_cast<size_t>(300 - beyond), static_cast<size_t>(100 + beyond)));
        EXPECT_EQ(r, S.substr(static_cast<size_t>(300 - beyond), static_cast<size_t>(beyond)));
        EXPECT_EQ(vorn_test::contains(log(), "Start from id: "), beyond == 0);
        EXPECT_EQ(vorn_test::contains(log(), ">end number: 2\t" + std::to_string(beyond) + "\n"), beyond == 1);
    }
}

// The k-mer set of a block is sized for every k-mer window of its reads:
// (ReadLen - Kmer + 1) x reads, however small; only a product that is not
// positive (Kmer above ReadLen + 1) falls back to a positive size.
TEST_F(Block, KmerSetSizeCountsTheWindows) {
    struct Case {
        int readLen, kmer;
        uint64_t expect;
    } cases[] = {
        {100, 31, 70 * 3},  // 70 windows a read
        {32, 31, 2 * 3},    // two windows a read: a tiny set that must grow
        {31, 31, 1 * 3},
        {30, 31, 1024},     // no window: the fallback
        {20, 31, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ReadLen " << c.readLen << " Kmer " << c.kmer);
        ReadLen = c.readLen;
        Kmer = c.kmer;
        BlockReads b;
        add_reads(b, 500, 540, 20, 0);
        int type = 0, realgaplen = 1;
        TagInfo* tag = nullptr;
        const std::string m = assemble_block(b, Method, type, tag, realgaplen, 0);
        EXPECT_EQ(initSizes[0], c.expect);
        EXPECT_EQ(m, S.substr(500, 140));  // reads every 20 bases, 80 shared
    }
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

TEST_F(Block, MiddleBlockGivesAPieceOfTheTruthButNothingFromOneReadOrAnUnknownType) {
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
    const vorn_test::TestMatrix matrix(3, {{0, 2, 40}});
    OverlapMatrix m = matrix;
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
}

// The identity test of a flank copy: fewer than two mismatches over a flank
// shorter than ReadLen (100), identity above 0.99 over a longer one, and never
// for a flank of exactly ReadLen bases. The copy sits at the end of a 300-base
// sequence (right flank) or at its start (left flank).
TEST_F(Block, LongCutCountsMismatchesExactly) {
    struct Case {
        int flank, mism;
        bool cut;
    } cases[] = {
        {30, 1, true},   {30, 2, false},   // fewer than two
        {99, 1, true},   {99, 2, false},
        {100, 0, false},                    // exactly ReadLen: never by the window
        {101, 0, true},  {101, 1, true},   {101, 2, false},  // 100/101 is above 0.99
        {200, 1, true},  {200, 2, false},  // 198/200 is not above 0.99
        {300, 0, false},                    // as long as the sequence: a flank shorter than it only
    };
    const std::string seq = S.substr(400, 300);
    for (const Case& c : cases) {
        for (bool rightSide : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.flank << " bases, " << c.mism << " mismatches, "
                                            << (rightSide ? "right" : "left"));
            std::string flank = rightSide ? S.substr(static_cast<size_t>(700 - c.flank), static_cast<size_t>(c.flank))
                                          : S.substr(400, static_cast<size_t>(c.flank));
            for (int k = 0; k < c.mism; ++k) flank = vorn_test::mutate(flank, 5 + 10 * k);
            std::string s = seq;
            if (rightSide)
                LongCut(s, "", flank, 300, 0);
            else
                LongCut(s, flank, "", 300, 0);
            const std::string kept = rightSide ? seq.substr(0, static_cast<size_t>(300 - c.flank))
                                               : seq.substr(static_cast<size_t>(c.flank));
            EXPECT_EQ(s, c.cut ? kept : seq);
        }
    }
}

// One-sided pieces against the gates of the two-flank strategy and of the
// greedy fallback. Hand-set matrix: the left flank's cell to one read that
// runs `fwd` bases past it and, when `rev` > 0, one read that ends `rev`
// bases before the right flank with its cell to it. The two-flank strategy
// hands over to the fallback when both pieces are below min_align (8) or one
// is empty and a tenth of the gap is at least the other; the fallback builds a
// middle path under the same test, goes to the short-gap fill at once when
// both pieces are at most min_align, both paths have two reads and the gap is
// shorter than ReadLen (100), and after a middle path when both are below
// min_align and the gap is shorter than ReadLen.
TEST_F(Block, OneSidedPiecesTooShortToJoinGoToTheFallbackOrTheShortGapFill) {
    struct Case {
        int fwd, rev, gap;
        bool fallback, middle, shortFill;
    } cases[] = {
        {20, 0, 200, true, true, false},    // 200 x 0.1 = 20 >= 20
        {20, 0, 199, false, false, false},  // 19.9 < 20
        {8, 0, 50, false, false, false},    // 8 is not below min_align, 5 < 8
        {7, 0, 50, true, true, true},       // both below: middle path, then the short-gap fill
        {5, 0, 100, true, true, false},     // ... not for a gap of ReadLen
        {5, 0, 99, true, true, true},
        {5, 5, 99, true, false, true},      // both paths, both pieces at most 8: the short-gap fill at once
        {5, 5, 100, true, true, false},
        {8, 5, 99, false, false, true},     // at most 8, not below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fwd " << c.fwd << " rev " << c.rev << " gap " << c.gap);
        for (bool greedy : {false, true}) {
            reset();
            BlockReads b;
            b.emplace_back(S.substr(0, 200), -200);
            b.emplace_back(S.substr(static_cast<size_t>(100 + c.fwd), 100), c.fwd - 100);
            b.emplace_back(S.substr(static_cast<size_t>(1000 - c.rev), 100), c.gap - c.rev);
            b.emplace_back(S.substr(1100, 200), c.gap);
            vorn_test::TestMatrix matrix(4, {{0, 1, 100 - c.fwd}});
            if (c.rev > 0) matrix.set({{2, 3, 100 - c.rev}});
            OverlapMatrix m = matrix;
            int start[4] = {0, 0, 0, 0}, end[4] = {0, 0, 0, 0};
            int* sp = start;
            int* ep = end;
            int realgaplen = 1, type = 3;
            TagInfo* tag = nullptr;
            if (greedy)
                solve_matrix3(m, b, sp, ep, tag, realgaplen, 0);
            else
                solve_matrix(m, b, sp, ep, type, tag, realgaplen, 0);
            const std::string text = log();
            ASSERT_TRUE(vorn_test::contains(text, ">starts number: 2\t" + std::to_string(c.fwd) + "\t" +
                                                      std::to_string(c.gap) + "\n"));
            if (greedy) {
                EXPECT_EQ(vorn_test::contains(text, "Middle assembly starting from id: "), c.middle);
                EXPECT_EQ(vorn_test::contains(text, "Starting to treat the matrix use overlap expand mathod\n"),
                          c.shortFill);
                // Otherwise a path of two reads, even the middle one alone, is joined.
                EXPECT_EQ(vorn_test::contains(text, "try to connect the forward and reward!\n"), !c.shortFill);
            } else {
                EXPECT_EQ(vorn_test::contains(text, "Starting to treat the matrix use max overlap mathod\n"),
                          c.fallback);
                // Without a reverse path, only a forward piece above min_align runs the reverse walk again.
                if (c.rev == 0) {
                    EXPECT_EQ(vorn_test::contains(text, ">end number: "), c.fwd > 8);
                }
            }
        }
    }
}

// RewardCheck on a forward piece that does not reach the right flank: the
// forward piece backs the spanning piece when it matches the spanning piece's
// start with identity above 0.9, or, when it is the longer one and longer than
// 0.8 x the gap, when it holds the spanning piece.
TEST_F(Block, SpanningPieceIsBackedOrReplacedByTheForwardPieceAtTheBounds) {
    struct Case {
        std::string before, after;
        int gapsize;
        bool support;
        std::string result;
        int rightLen = 200;
    } cases[] = {
        {vorn_test::mutate(S.substr(500, 10), 4), S.substr(500, 60), 100, false, S.substr(500, 60)},  // 0.9
        {vorn_test::mutate(S.substr(500, 11), 4), S.substr(500, 60), 100, true, S.substr(500, 60)},   // 0.909
        {S.substr(500, 80), S.substr(550, 20), 100, false, S.substr(550, 20)},  // 80 is not above 80
        {S.substr(500, 80), S.substr(550, 20), 99, true, S.substr(500, 70)},    // 80 > 79.2
        // The forward piece ends with a copy of the whole right flank, one base
        // wrong: 99 of 100 is no overlap with the flank, 100 of 101 is one, and
        // the forward piece without it is taken.
        {S.substr(200, 60) + vorn_test::mutate(S.substr(1500, 100), 50), S.substr(200, 260), 100, false,
         S.substr(200, 260), 100},
        {S.substr(200, 60) + vorn_test::mutate(S.substr(1500, 101), 50), S.substr(200, 260), 100, true,
         S.substr(200, 60), 101},
        // A right flank of min_align (8) bases at the forward piece's end: the
        // shortest overlap looked at, and a long one.
        {S.substr(200, 60) + S.substr(1500, 8), S.substr(200, 260), 100, true, S.substr(200, 60), 8},
        // The forward piece is the whole 20-base right flank: an overlap as long
        // as both is still the long one, leaving nothing.
        {S.substr(1500, 20), S.substr(200, 260), 100, true, "", 20},
        // The forward piece ends with the first 20 bases of a 200-base right
        // flank; the overlap is checked and the piece without it (30 bases) or
        // the reverse piece (90), whichever is closer to the gap, is taken; the
        // reverse piece on a tie.
        {S.substr(200, 30) + S.substr(1500, 20), S.substr(200, 90), 60, true, S.substr(200, 90)},
        {S.substr(200, 30) + S.substr(1500, 20), S.substr(200, 90), 59, true, S.substr(200, 30)},
        // ... also when the forward piece is nothing but those 20 bases.
        {S.substr(1500, 20), S.substr(200, 100), 100, true, S.substr(200, 100)},
        // No overlap with the right flank and a forward piece that does not
        // match the spanning piece's start: above a gap of ReadLen (100) it is
        // cut to the gap's length before it is looked for in the spanning piece,
        // and a find past the start backs the spanning piece without that start.
        {S.substr(205, 101) + S.substr(1000, 20), S.substr(200, 300), 101, true, S.substr(205, 295)},
        {S.substr(205, 100) + S.substr(1000, 20), S.substr(200, 300), 100, false, S.substr(200, 300)},
        {S.substr(200, 101) + S.substr(1000, 20), S.substr(200, 300), 101, false, S.substr(200, 300)},  // found at 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before.size() << " / " << c.after.size() << " gap " << c.gapsize);
        BlockReads b;
        b.emplace_back(S.substr(0, 200), -200);
        b.emplace_back(S.substr(1500, static_cast<size_t>(c.rightLen)), c.gapsize);
        std::string before = c.before, after = c.after;
        bool support = false;
        TagInfo* tag = nullptr;
        EXPECT_EQ(RewardCheck(before, after, c.gapsize, b, tag, support, 0), c.result);
        EXPECT_EQ(support, c.support);
    }
}

// A spanning forward piece holds, at its end, a copy of the 50-base right
// flank (the gap is 70 bases followed by a duplicate of the flank). The copy
// is cut only when the gap is longer than ReadLen (100): a gap of exactly
// ReadLen keeps it.
TEST_F(Block, LongCutOnlyForAGapLongerThanAReadLength) {
    const std::string L = S.substr(0, 200), X = S.substr(300, 70), R = S.substr(500, 50);
    const std::string truth = L + X + R + R;
    for (int declared : {100, 101}) {
        SCOPED_TRACE(testing::Message() << "declared " << declared);
        reset();
        // One read from 50 bases into the left flank to 40 bases into the right one.
        BlockReads b;
        b.emplace_back(L, -200);
        b.emplace_back(truth.substr(150, 210), -50);
        b.emplace_back(R, declared);
        int realgaplen = 1, type = 3;
        const std::string fill = solve_hand_set(b, {{{0, 1, 50}}, {{1, 2, 40}}}, realgaplen, type);
        EXPECT_EQ(fill, declared > 100 ? X : X + R);
        EXPECT_EQ(vorn_test::contains(log(), "Begin long cut!\tinitial size: 120\n"), declared > 100);
        EXPECT_EQ(realgaplen, 1);
    }
}

// A reverse path that spans the gap while the forward walk takes nothing: the
// two reads that follow the left flank (by 54 and 30 bases) miss their overlap
// with each other in the matrix, so the forward walk refuses both. The reverse
// path L, 2, 4, 5, R gives the 103 true gap bases; with no forward piece
// nothing backs it, and a piece shorter than a third of the declared gap
// (integer division) goes to the greedy fallback.
TEST_F(Block, UnbackedReverseSpanningPieceShorterThanAThirdOfTheGapGoesToTheFallback) {
    const std::string truth = S.substr(0, 503);  // flanks [0,200) and [303,503)
    for (int declared : {309, 311, 312}) {       // 309 / 3 = 103, 311 / 3 = 103, 312 / 3 = 104
        SCOPED_TRACE(testing::Message() << "declared " << declared);
        reset();
        BlockReads b;
        b.emplace_back(truth.substr(0, 200), -200);
        for (int s : {146, 170, 198, 237, 272, 283}) b.emplace_back(truth.substr(static_cast<size_t>(s), 100), s - 200);
        b.emplace_back(truth.substr(303, 200), declared);
        int realgaplen = 1, type = 3;
        const std::string fill = solve_hand_set(b,
                                                {{{0, 1, 54}}, {{0, 2, 30}}, {{1, 3, 48}}, {{2, 3, 72}}, {{2, 4, 33}},
                                                 {{3, 4, 61}}, {{4, 5, 65}}, {{4, 7, 34}}, {{5, 6, 89}}, {{5, 7, 69}},
                                                 {{6, 7, 80}}},
                                                realgaplen, type);
        const std::string text = log();
        EXPECT_TRUE(vorn_test::contains(text, "No reads forward\n"));
        const bool fallback = declared == 312;
        EXPECT_EQ(vorn_test::contains(text, "Starting to treat the matrix use max overlap mathod\n"), fallback);
        if (!fallback) {
            EXPECT_EQ(fill, truth.substr(200, 103));
            EXPECT_EQ(realgaplen, 1);
        }
    }
}

// The same reads with the overlap of the reads at 146 and 170 in the matrix,
// and the read at 198 recorded 60 bases to the right of its place. The
// forward walk takes the read at 146 and there refuses the candidate that
// reaches furthest (198, out of place) and, by rule, will not take the other
// one in its place: the forward piece stops at 70 bases (the vote adds the
// read at 170). The reverse path L, 146, 170, 237, 272, R spans the gap with
// its 103 bases, shorter than a third of the declared 312; the forward piece
// is its start, so it backs the spanning piece, which is returned instead of
// going to the greedy fallback.
TEST_F(Block, ShortReverseSpanningPieceBackedByTheForwardPieceIsKept) {
    const std::string truth = S.substr(0, 503);  // flanks [0,200) and [303,503)
    BlockReads b;
    b.emplace_back(truth.substr(0, 200), -200);
    for (int s : {146, 170, 198, 237, 272, 283}) b.emplace_back(truth.substr(static_cast<size_t>(s), 100), s - 200);
    b[3].pos = 58;
    b.emplace_back(truth.substr(303, 200), 312);
    int realgaplen = 1, type = 3;
    const std::string fill =
        solve_hand_set(b,
                       {{{0, 1, 54}}, {{0, 2, 30}}, {{1, 2, 76}}, {{1, 3, 48}}, {{2, 3, 72}}, {{2, 4, 33}},
                        {{3, 4, 61}}, {{4, 5, 65}}, {{4, 7, 34}}, {{5, 6, 89}}, {{5, 7, 69}}, {{6, 7, 80}}},
                       realgaplen, type);
    const std::string text = log();
    EXPECT_TRUE(vorn_test::contains(text, ">starts number: 2\t70\t312\n" + truth.substr(200, 70) + "\n"));
    EXPECT_TRUE(vorn_test::contains(text, "before support!\n"));
    EXPECT_FALSE(vorn_test::contains(text, "Starting to treat the matrix use max overlap mathod\n"));
    EXPECT_EQ(fill, truth.substr(200, 103));
    EXPECT_EQ(realgaplen, 1);
    EXPECT_EQ(type, 3);
}

// The flanks overlap by 34 bases and the reverse walk goes from the right
// flank straight to the left one, while the forward walk strays into two
// reads that leave the left flank for foreign sequence. A path of the two
// flanks gives no text; below a gap of 3 that empty piece is not shorter than
// a third of the gap, so the overlap is reported at once; from 3 on the empty
// piece goes to the greedy fallback, which reports the same overlap.
TEST_F(Block, ReversePathOfTheTwoFlanksReportsTheirOverlap) {
    const std::string L = S.substr(0, 200), foreign = S.substr(1000, 19);
    for (int declared : {2, 3}) {
        SCOPED_TRACE(testing::Message() << "declared " << declared);
        reset();
        BlockReads b;
        b.emplace_back(L, -200);
        b.emplace_back(L.substr(105) + foreign.substr(0, 5), -95);
        b.emplace_back(L.substr(119) + foreign, -81);
        b.emplace_back(S.substr(166, 200), declared);
        int realgaplen = 1, type = 3;
        const std::string fill =
            solve_hand_set(b, {{{0, 1, 95}}, {{0, 2, 81}}, {{0, 3, 34}}, {{1, 2, 86}}}, realgaplen, type);
        EXPECT_EQ(fill, "");
        EXPECT_EQ(realgaplen, -34);
        EXPECT_EQ(vorn_test::contains(log(), "Starting to treat the matrix use max overlap mathod\n"), declared >= 3);
    }
}

// A read that starts 60 bases before the left flank's end and holds the whole
// right flank, which lies inside the left flank: cut to end with the right
// flank, it is as long as its left-flank cell (60) when the right flank ends
// where the left one ends, and keeps the cell; the forward path left flank,
// read, right flank then shows the flanks overlapping by 50 bases. One base
// shorter, the cell is dropped and the left flank has no partner.
TEST_F(Block, LeftFlankCellLongerThanTheCutReadIsDropped) {
    for (int rightEnd : {200, 199}) {
        SCOPED_TRACE(testing::Message() << "right flank ends at " << rightEnd);
        reset();
        BlockReads b;
        b.emplace_back(S.substr(0, 200), -200);
        b.emplace_back(S.substr(140, 100), -60);
        b.emplace_back(S.substr(150, static_cast<size_t>(rightEnd - 150)), -50);
        int type = 3, realgaplen = 1;
        TagInfo* tag = nullptr;
        const std::string fill = assemble_block(b, Method, type, tag, realgaplen, 0);
        EXPECT_EQ(b[1].seq, S.substr(140, static_cast<size_t>(rightEnd - 140)));
        if (rightEnd == 200) {
            EXPECT_EQ(fill, std::string(50, 'N'));
            EXPECT_EQ(realgaplen, -50);
            EXPECT_EQ(type, 3);
        } else {
            EXPECT_TRUE(vorn_test::contains(log(), "No reads forward\n"));
            EXPECT_EQ(type, -1);
        }
    }
}

// The forward piece (reads at 151 and 152, 52 bases past the left flank) and
// the reverse piece (from the reads at 234 and 235) overlap: the reads at 152
// and 234 share 18 bases, too few for a cell. The
// reverse walk, continued from its leftmost read away from the forward piece,
// finds nothing new: a path no longer than before is dropped and the reverse
// piece stays as it was, so the two pieces join into the true gap.
TEST_F(Block, ContinuedReverseWalkThatAddsNothingIsDropped) {
    const std::string truth = S.substr(0, 515);  // flanks [0,200) and [315,515)
    BlockReads b;
    b.emplace_back(truth.substr(0, 200), -200);
    for (int s : {151, 152, 234, 235, 263}) b.emplace_back(truth.substr(static_cast<size_t>(s), 100), s - 200);
    b.emplace_back(truth.substr(315, 200), 115);
    int realgaplen = 1, type = 3;
    const std::string fill = solve_hand_set(
        b, {{{0, 1, 49}}, {{1, 2, 99}}, {{3, 5, 71}}, {{4, 5, 72}}, {{5, 6, 48}}}, realgaplen, type);
    EXPECT_TRUE(vorn_test::contains(log(), "after expand end, overlapped with before: "));
    EXPECT_TRUE(vorn_test::contains(log(), "start continued reward assembly..."));
    EXPECT_EQ(fill, truth.substr(200, 115));
    EXPECT_EQ(realgaplen, 1);
}

// The one-sidedness test of the flank support: with fewer than 4 reads always
// one-sided; otherwise when one flank has at least two partners (non-zero
// cells in row 0 or column n-1) and the other fewer than two.
TEST_F(Block, FlankSupportIsOneSidedWhenOnlyOneFlankHasTwoPartners) {
    struct Case {
        int num, before, after;
        bool oneSided;
    } cases[] = {
        {3, 2, 2, true}, {3, 0, 0, true},
        {4, 2, 1, true}, {4, 1, 2, true}, {4, 2, 2, false}, {4, 1, 1, false}, {4, 2, 0, true}, {4, 0, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.num << " reads, " << c.before << " / " << c.after);
        const vorn_test::TestMatrix m(c.num);
        for (int k = 0; k < c.before; ++k) m[0][k + 1] = 40;
        for (int k = 0; k < c.after; ++k) m[k + 1][c.num - 1] = 40;
        EXPECT_EQ(UndistriCheck(m, c.num, 0), c.oneSided);
    }
}

// One-flank blocks whose walk from the flank finds no partner: the middle path
// (two reads overlapping by 50) is joined to the flank through their overlap
// L, which must be shorter than both the middle piece and the flank; otherwise
// one N marks the junction. Hand-set matrix, no flank cell.
TEST_F(Block, MiddlePieceJoinsItsFlankThroughAShorterOverlapOrElseAnN) {
    struct Case {
        int type;
        int flankFrom, flankLen;  // the flank is S[flankFrom, flankFrom + flankLen)
        std::string result;
        int pieceEnd = 250;  // the middle piece is S[100, pieceEnd)
    } cases[] = {
        // Middle piece S[100, 250).
        {1, 90, 60, S.substr(150, 100)},        // the flank's last 50 bases begin it
        {1, 100, 50, "N" + S.substr(100, 150)},  // ... the whole flank: no cut
        {1, 0, 249, S.substr(249, 1)},           // 149 of its 150 bases lie in the flank
        {1, 0, 250, "N" + S.substr(100, 150)},   // all of them
        {2, 200, 60, S.substr(100, 100)},        // the flank's first 50 bases end it
        {2, 200, 50, S.substr(100, 150) + "N"},
        {2, 101, 249, S.substr(100, 1)},
        {2, 100, 250, S.substr(100, 150) + "N"},
        // Middle pieces of 9 and 8 bases: one longer than min_align (8) is
        // joined through an overlap of 8; one of 8 cannot be, as its overlap
        // would be the whole piece.
        {1, 0, 108, S.substr(108, 1), 109},
        {1, 0, 107, "N" + S.substr(100, 8), 108},
        {2, 101, 199, S.substr(100, 1), 109},
        {2, 101, 199, S.substr(100, 8) + "N", 108},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " flank " << c.flankFrom << " +" << c.flankLen
                                        << " piece end " << c.pieceEnd);
        reset();
        const std::string flank = S.substr(static_cast<size_t>(c.flankFrom), static_cast<size_t>(c.flankLen));
        BlockReads b;
        if (c.type == 1) b.emplace_back(flank, -c.flankLen);
        // Two reads overlapping by `cell`: S[100, 100 + len1) and the rest of the piece.
        const int len1 = c.pieceEnd == 250 ? 100 : 5, cell = c.pieceEnd == 250 ? 50 : 3;
        b.emplace_back(S.substr(100, static_cast<size_t>(len1)), 0);
        b.emplace_back(S.substr(static_cast<size_t>(100 + len1 - cell), static_cast<size_t>(c.pieceEnd - 100 - len1 + cell)),
                       len1 - cell);
        if (c.type == 2) b.emplace_back(flank, c.pieceEnd - 100);
        const int n = 3, r1 = c.type == 1 ? 1 : 0;
        const vorn_test::TestMatrix matrix(n, {{r1, r1 + 1, cell}});
        OverlapMatrix m = matrix;
        int start[3] = {0, 0, 0}, end[3] = {0, 0, 0};
        int* sp = start;
        int* ep = end;
        int type = c.type, realgaplen = 1;
        TagInfo* tag = nullptr;
        EXPECT_EQ(solve_block_matrix(m, b, type, sp, ep, tag, realgaplen, 0), c.result);
    }
}

// A forward piece of bl bases (one of them wrong) and a reverse piece that
// begins at the left flank's end: the gap holds the forward piece's sequence
// D twice (D, 30 bases, D, 28 bases), so the overlap search finds two equal
// peaks and accepts none. The reverse piece then begins with a copy of the
// forward piece: with identity above 0.95 (20 of 21) it loses those bases,
// at 0.95 (19 of 20) it is kept whole. With D only once (other bases in place
// of its second copy) the overlap is found and is the whole forward piece:
// not shorter than it, so the reverse walk is not continued and the reverse
// piece is kept whole. The two pieces are compared at all only when the
// forward piece is longer than min_align (8): 9 bases are, 8 are not. The
// reads: the left flank, one read reaching bl bases
// past it, reads at 0, 30, 50 and 60 into the gap of 100, the right flank.
TEST_F(Block, ReversePieceLosesACopyOfTheForwardPieceAtItsStart) {
    const std::string D = S.substr(1000, 21);
    struct Case {
        int bl;
        bool twice;
    } cases[] = {{20, true}, {21, true}, {21, false}, {9, false}, {8, false}};
    for (const Case& c : cases) {
        const int bl = c.bl;
        SCOPED_TRACE(testing::Message() << "forward piece " << bl << (c.twice ? ", D twice" : ", D once"));
        reset();
        const std::string gap = D + S.substr(1100, 30) + (c.twice ? D : S.substr(1300, 21)) + S.substr(1200, 28);
        const std::string truth = S.substr(0, 200) + gap + S.substr(300, 200);
        const std::string f1 = vorn_test::mutate(truth.substr(static_cast<size_t>(100 + bl), 100), 100 - bl + 5);
        BlockReads b;
        b.emplace_back(truth.substr(0, 200), -200);
        b.emplace_back(f1, bl - 100);
        for (int s : {200, 230, 250, 260}) b.emplace_back(truth.substr(static_cast<size_t>(s), 100), s - 200);
        b.emplace_back(truth.substr(300, 200), 100);
        int realgaplen = 1, type = 3;
        const std::string fill = solve_hand_set(b,
                                                {{{0, 1, 100 - bl}}, {{2, 3, 70}}, {{2, 4, 50}}, {{2, 5, 40}},
                                                 {{3, 4, 80}}, {{3, 5, 70}}, {{4, 5, 90}}, {{3, 6, 30}}, {{4, 6, 50}},
                                                 {{5, 6, 60}}},
                                                realgaplen, type);
        const std::string text = log();
        const bool cut = bl == 21 && c.twice;
        EXPECT_TRUE(vorn_test::contains(text, ">end number: 3\t" + std::to_string(cut ? 79 : 100) + "\n"));
        EXPECT_EQ(vorn_test::contains(text, "after expand end, overlapped with before: "), bl > 8);
        EXPECT_EQ(vorn_test::contains(text, "after expand end, overlapped with before: 21\n"), bl == 21 && !c.twice);
        EXPECT_EQ(vorn_test::contains(text, "start continued reward assembly..."), false);
        if (bl == 20) {
            EXPECT_EQ(fill, gap);  // the whole reverse piece is the gap
        }
    }
}
