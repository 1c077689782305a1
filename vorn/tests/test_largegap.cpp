#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Common.h"
#include "fillgap.h"
#include "test_util.h"
#include "tr.h"

using namespace vorn;
using vorn_test::random_dna;

namespace {

// One worker slot with a readable log, and a genome cut into a left contig of
// 500 bases, a gap of `gapLen` and a right contig of 500 bases.
class LargeGap : public vorn_test::WorkerTest {
protected:
    bool logged(const std::string& s) { return log().find(s) != std::string::npos; }

    void make_genome(int gapLen) {
        truth = random_dna(rng, 500 + gapLen + 500);
        contig1 = head(truth, 500);
        contig2 = tail(truth, 500);
        inGap = mid(truth, 500, gapLen);
        gap = Gap();
        gap.id = 7;
        gap.gap_length = gapLen;
    }
    // A read of the truth starting at gap position p.
    void add_read(int p, int len = 100) {
        gap.reads.push_back(mid(truth, 500 + p, len));
        gap.position.push_back(p);
        gap.greadSum = static_cast<Len_t>(gap.reads.size());
    }
    // Exact 100-base reads every 5 bases, starting at gap positions from..to.
    void add_reads(int from, int to) {
        for (int p = from; p <= to; p += 5) add_read(p);
    }
    // Every base of the fill that is not 'N' equals the truth at its offset.
    void expect_truth_or_n(const std::string& fill) { expect_truth_or_n(fill, inGap.size()); }
    void expect_truth_or_n(const std::string& fill, size_t size) {
        ASSERT_EQ(fill.size(), size);
        for (size_t i = 0; i < fill.size(); ++i) {
            if (fill[i] != 'N') {
                ASSERT_EQ(fill[i], inGap[i]) << "at " << i;
            }
        }
    }
    // The tandem-repeat test on three copies of `read`, with fresh tables: the
    // unit length it finds; the units and their copy counts go to `units`.
    static int find_repeat(const std::string& read, TRUnitMap& units) {
        std::vector<std::string> probe{read, read, read};
        vorn_test::TestTags tags;
        std::vector<int> freqs(TAG);
        int* freq = freqs.data();
        int multi = 0;
        return find_type(probe, tags.table, units, freq, multi, 0);
    }
    static int filled(const std::string& s, int from, int to) {
        int k = 0;
        for (int i = std::max(from, 0); i < std::min(to, slen(s)); ++i) k += s[static_cast<size_t>(i)] != 'N';
        return k;
    }

    std::mt19937 rng{2024};
    std::string truth, contig1, contig2, inGap;
    Gap gap;
};

}  // namespace

TEST_F(LargeGap, ReadsOfEqualPositionKeepTheExchangeSortOrder) {
    // Equal positions: the exchange sort leaves B before A, a stable sort would not.
    Gap g;
    g.reads = {"A", "B", "C"};
    g.position = {5, 5, 1};
    g.greadSum = 3;
    SortReads(g);
    EXPECT_EQ(g.position, (std::vector<int>{1, 5, 5}));
    EXPECT_EQ(g.reads, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(LargeGap, TooManyReadsOrAShortContigGiveAnNRunOfTheGapLength) {
    struct Case {
        int reads, gapLen, contigLen;
        bool refused;
    } cases[] = {
        {1000, 1500, 500, false}, {1001, 1500, 500, true},  // at most 1000 reads
        {500, 10, 500, false},    {501, 10, 500, true},     // at most 50 per gap base
        {10, 1500, 32, false},    {10, 1500, 31, true},     // contigs of ContigLen bases
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reads << " reads, gap " << c.gapLen << ", contigs " << c.contigLen);
        reset();
        Gap g;
        g.id = 3;
        g.gap_length = c.gapLen;
        for (int i = 0; i < c.reads; ++i) {
            g.reads.push_back(std::string(40, 'N'));  // passes no read rule: kept cheap
            g.position.push_back(i % 5);
        }
        g.greadSum = static_cast<Len_t>(c.reads);
        std::string c1 = random_dna(rng, c.contigLen), c2 = random_dna(rng, c.contigLen);
        const std::string fill = BigGapAssemble(g, c1, c2, 0);
        const std::string line =
            "Too Many reads for the gap3\t" + std::to_string(c.reads) + "\t" + std::to_string(c.gapLen) + "\n";
        EXPECT_EQ(logged(line), c.refused);
        EXPECT_EQ(logged("start filling the big gap\t"), !c.refused);
        if (c.refused) {
            EXPECT_EQ(fill, std::string(static_cast<size_t>(c.gapLen), 'N'));
        }
    }
}

TEST_F(LargeGap, BlocksSplitAtHoles) {
    for (int second : {100, 101}) {
        SCOPED_TRACE(second);
        reset();
        make_genome(1500);
        add_read(0);
        add_read(second);
        BigGapAssemble(gap, contig1, contig2, 0);
        EXPECT_TRUE(logged("block number of the gap 7\t" + std::string(second == 100 ? "1" : "2") + "\n"));
    }
}

TEST_F(LargeGap, BlockOverlapIsTheBestLengthBelowTheWindowLongestOnTies) {
    const std::string x = random_dna(rng, 35);
    std::string a = random_dna(rng, 40) + x, b = x + random_dna(rng, 30);
    EXPECT_EQ(GetOverlapLen(a, b, -20), 35);
    // An overlap as long as either sequence is still measured.
    std::string whole1 = x, whole2 = x;
    EXPECT_EQ(GetOverlapLen(whole1, b, -20), 35);
    EXPECT_EQ(GetOverlapLen(a, whole2, -20), 35);

    // Lengths stop below DELTA - distance: an overlap of 45 is seen from -16 on.
    const std::string y = random_dna(rng, 45);
    std::string c = random_dna(rng, 20) + y, d = y + random_dna(rng, 20);
    EXPECT_EQ(GetOverlapLen(c, d, -15), -1);
    EXPECT_EQ(GetOverlapLen(c, d, -16), 45);

    // Scores against a run of A: 14 at length 15, then 15 for every length up
    // to 21. The longest of the equal scores takes the first place (15/21,
    // rejected); were the shortest kept, 15/16 would be accepted as 16.
    std::string e = "CCCCC" + std::string(15, 'A') + "C", f(50, 'A');
    EXPECT_EQ(GetOverlapLen(e, f, -20), -1);

    std::string shortA = "ACGTACGTAC", shortB = "ACGTACGTAC";  // no length of 15 fits
    EXPECT_EQ(GetOverlapLen(shortA, shortB, -20), -1);
}

TEST_F(LargeGap, BlocksJoinThroughAnNRunOneNOrTheirOverlap) {
    const std::string x = random_dna(rng, 20);
    const std::string first = random_dna(rng, 80) + x, overlapping = x + random_dna(rng, 50);
    std::string low = random_dna(rng, 50);
    for (char& ch : low) ch = static_cast<char>(ch - 'A' + 'a');  // matches no base of `first`: one best length
    const std::string over15 = tail(first, 15) + low;
    struct Case {
        int start2;
        std::string second;
        std::string expect;
    } cases[] = {
        {130, "ACGT", first + std::string(30, 'N') + "ACGT"},   // a hole: N over it
        {100, "ACGT", first + "ACGT"},                          // abutting
        {90, "ACGT", first + "N" + "ACGT"},                     // 10 back: one N
        {80, overlapping, first + drop_head(overlapping, 20)},  // 20 back: overlap found
        {80, std::string(70, 'T'), first + "N" + std::string(70, 'T')},
        {85, over15, first + drop_head(over15, 15)},  // 15 back: the overlap search
        {86, over15, first + "N" + over15},           // 14 back: one N, no search
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start2);
        std::vector<ContigInfo> blocks(2);
        blocks[0].startPos = 0;
        blocks[0].contigSeq = first;
        blocks[1].startPos = c.start2;
        blocks[1].contigSeq = c.second;
        std::string joined;
        GetContigSeqInGap(joined, blocks, 2);
        EXPECT_EQ(joined, c.expect);
    }
}

TEST_F(LargeGap, FillOutsideATenthOfTheGapIsFittedAtAnNRun) {
    auto A = [](int n) { return std::string(static_cast<size_t>(n), 'A'); };
    auto N = [](int n) { return std::string(static_cast<size_t>(n), 'N'); };
    struct Case {
        const char* what;
        std::string seq, expect;
    } cases[] = {
        {"1850 unchanged", A(900) + N(50) + A(900), A(900) + N(50) + A(900)},
        {"2150 unchanged", A(1000) + N(150) + A(1000), A(1000) + N(150) + A(1000)},
        {"1800 and 2200 are inside", A(1800), A(1800)},
        {"1800 with N inside", A(900) + N(50) + A(850), A(900) + N(50) + A(850)},
        {"1799 padded", A(900) + N(49) + A(850), A(900) + N(250) + A(850)},
        {"2201 cut after the run's first 15", A(1000) + N(1001) + A(200), A(1000) + N(800) + A(200)},
        {"2200 inside", A(1000) + N(1000) + A(200), A(1000) + N(1000) + A(200)},
        {"1700 padded before the last N", A(500) + N(50) + A(500) + N(50) + A(600),
         A(500) + N(50) + A(500) + N(350) + A(600)},
        {"1700 without N", A(1700), A(1700)},
        {"2500: a run of 516 keeps 15 + 1", A(1000) + N(516) + A(984), A(1000) + N(16) + A(984)},
        {"2500: a run of 510 loses its end", A(1000) + N(510) + A(990), A(1000) + N(10) + A(990)},
        {"2500: a run of 500 is not longer than the excess", A(1000) + N(500) + A(1000),
         A(1000) + N(500) + A(1000)},
        {"2500: a run at the very end is no candidate", A(1990) + N(510), A(1990) + N(510)},
        {"2500: the last candidate run wins", A(100) + N(505) + A(100) + N(505) + A(1290),
         A(100) + N(505) + A(100) + N(5) + A(1290)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GapLenCheck(c.seq, 2000, 0), c.expect);
    }
}

TEST_F(LargeGap, CheckMiddleOverlapMasksNoMoreThanTheBlock) {
    // The block starts with the left edge's last 20 bases and then holds 10
    // bases whose end matches nothing; after the 20 are cut, the uncertain end
    // (20 bases) is longer than what is left: all of it becomes N, no more.
    std::string x;
    for (int i = 0; i < 20; ++i) x += "CGT"[rng() % 3];
    std::string left = random_dna(rng, 30) + x, block = x + "ACACACACAC", right(30, 'A');
    EXPECT_EQ(check_middle_overlap(left, block, right, 10), std::string(10, 'N'));
    EXPECT_EQ(block, "ACACACACAC");

    // Mirrored: the block ends with the right edge's first 20 bases.
    std::string z;
    for (int i = 0; i < 20; ++i) z += "ACG"[rng() % 3];
    std::string left2(30, 'T'), block2 = "TGTGTGTGTG" + z, right2 = z + random_dna(rng, 30);
    EXPECT_EQ(check_middle_overlap(left2, block2, right2, 10), std::string(10, 'N'));
}

// A block that repeats a contig edge by exactly the shortest overlap looked
// for (the aligner's 0) has that edge cut off like any longer overlap: the
// fill is the gap's own sequence, as long as the gap. Min is 6 unless the
// overshoot less a tenth of the gap is more (20 for 40 bases over 200).
TEST_F(LargeGap, CheckMiddleOverlapCutsAnEdgeOverlapOfExactlyTheMinimum) {
    struct Case {
        const char* name;
        int gapLen, leftOv, rightOv;
    } cases[] = {
        {"both edges by exactly Min 6", 100, 6, 6},
        {"both edges by exactly Min 20", 200, 20, 20},
        {"left edge by exactly Min, right by more", 200, 6, 20},
        {"left edge by more, right by exactly Min", 200, 20, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string left = random_dna(rng, 300), inside = random_dna(rng, c.gapLen), right = random_dna(rng, 300);
        std::string block = tail(left, c.leftOv) + inside + head(right, c.rightOv);
        std::string edge1 = tail(left, slen(block)), edge2 = head(right, slen(block));
        EXPECT_EQ(check_middle_overlap(edge1, block, edge2, c.gapLen), inside);
    }
}

// The same through the whole strategy: one block inside a gap of 1500 whose
// reads, placed inside the gap, run 6 bases (Min) into each contig.
TEST_F(LargeGap, OneMiddleBlockRepeatingBothEdgesByTheMinimumFillsTheGapExactly) {
    make_genome(1500);
    for (int q = -6; q <= 1406; q += 4) {
        gap.reads.push_back(mid(truth, 500 + q, 100));
        gap.position.push_back(std::min(q + 6, 1400));
    }
    gap.greadSum = static_cast<Len_t>(gap.reads.size());
    const std::string fill = BigGapAssemble(gap, contig1, contig2, 0);
    EXPECT_TRUE(logged("Treat the gap as middle block. \n"));
    EXPECT_EQ(fill, inGap);
}

TEST_F(LargeGap, SolversNeedThreeUsableReadsAndAContigOfContigLen) {
    make_genome(1500);
    // A left contig of 31 bases: nothing but the first line.
    std::string shortContig = head(contig1, 31);
    add_reads(-50, 0);
    EXPECT_EQ(solve_block_before(gap, shortContig, 0), "");
    EXPECT_EQ(log(), "Treat as before block in the gap\n");
    EXPECT_EQ(solve_block_after(gap, shortContig, 0), "");
    EXPECT_FALSE(logged("After  Edge: "));
    // A contig of 32 bases is taken.
    std::string contig32 = head(contig1, 32);
    solve_block_before(gap, contig32, 0);
    EXPECT_TRUE(logged("Before Edge: " + contig32 + "\t32\n"));
    contig32 = head(contig2, 32);
    solve_block_after(gap, contig32, 0);
    EXPECT_TRUE(logged("After  Edge: " + contig32 + "\t32\n"));
    reset();

    // One usable gap read with the flank: fewer than three reads.
    gap = Gap();
    gap.gap_length = 1500;
    add_read(-50);
    add_read(-40, 29);
    EXPECT_EQ(solve_block_before(gap, contig1, 0), "");
    EXPECT_FALSE(logged("Before Edge: "));
    // Two usable gap reads with the flank: three reads are enough. The flank
    // is the contig's last 2 x ReadLen bases.
    add_read(-30);
    solve_block_before(gap, contig1, 0);
    EXPECT_TRUE(logged("Before Edge: " + tail(contig1, 200) + "\t200\n"));

    // The same count towards the right contig: one gap read is too few, two do.
    reset();
    gap = Gap();
    gap.gap_length = 1500;
    add_read(1420);
    EXPECT_EQ(solve_block_after(gap, contig2, 0), "");
    EXPECT_FALSE(logged("the read number is: "));
    add_read(1430);
    solve_block_after(gap, contig2, 0);
    EXPECT_TRUE(logged("the read number is: 3\n"));
    EXPECT_TRUE(logged("After  Edge: " + head(contig2, 200) + "\t200\n"));

    // Two reads inside the gap are too few.
    gap = Gap();
    gap.gap_length = 1500;
    add_read(200);
    add_read(220);
    clear_log();
    EXPECT_EQ(solve_block_middle(gap, 0), "");
    EXPECT_FALSE(logged("get kmer finished!\n"));

    // Lower-case 'n' and exactly Min_overlap bases are taken; 'N' and 29 bases are not.
    gap = Gap();
    gap.gap_length = 1500;
    add_read(200);
    add_read(220);
    add_read(230, 30);
    add_read(240, 29);
    gap.reads.push_back(mid(inGap, 250, 50) + "n" + mid(inGap, 301, 49));
    gap.position.push_back(250);
    gap.reads.push_back(mid(inGap, 260, 50) + "N" + mid(inGap, 311, 49));
    gap.position.push_back(260);
    gap.greadSum = 6;
    solve_block_middle(gap, 0);
    EXPECT_TRUE(logged("Treat the gap as middle block. \nget kmer finished!\n"));
    EXPECT_TRUE(logged("the read number is: 4\n"));
}

TEST_F(LargeGap, RepeatThresholdsDifferBetweenSolvers) {
    // Three reads of (CA)15 inside unique ends, which the tandem-repeat test
    // reports as CA 16 times: 32 repeat bases, a repeat for the middle solver
    // (above 29), not for the before solver (at most 99).
    const std::string read = "GATTCGGAT" + vorn_test::rep("CA", 15) + "TTGCAGTCA";
    make_genome(1500);
    TRUnitMap units;
    ASSERT_EQ(find_repeat(read, units), 2);
    ASSERT_EQ(units, (TRUnitMap{{"CA", 16}}));

    gap = Gap();
    gap.gap_length = 1500;
    for (int p : {10, 11, 12}) {
        gap.reads.push_back(read);
        gap.position.push_back(p);
    }
    gap.greadSum = 3;
    EXPECT_EQ(solve_block_middle(gap, 0), vorn_test::rep("CA", 16));

    for (int& p : gap.position) p -= 20;
    solve_block_before(gap, contig1, 0);
    EXPECT_TRUE(logged("the before block repeat tyep is 2\n"));
    EXPECT_TRUE(logged("the read number is: 4\n"));  // went to the block assembly
}

// The several-block road takes, in its first and middle blocks, reads of at
// least Min_overlap (30) bases: a read of 30 bases counts, one of 29 does not.
TEST_F(LargeGap, BlocksTakeReadsOfAtLeastMinOverlapBases) {
    for (int firstAt : {-50, 100}) {
        SCOPED_TRACE(firstAt);
        reset();
        make_genome(2000);
        const int p = firstAt;
        add_read(p);
        add_read(p + 10);
        add_read(p + 20, 30);
        add_read(p + 30, 29);
        add_read(p + 50);  // first block: 4 reads taken, with the flank 5 when it starts on the contig
        add_read(800);
        add_read(810);
        add_read(820, 30);
        add_read(830, 29);
        add_read(850);  // middle block: 4 taken
        add_reads(1200, 1300);  // last block: 21
        BigGapAssemble(gap, contig1, contig2, 0);
        EXPECT_TRUE(logged("block number of the gap 7\t3\n"));
        EXPECT_TRUE(logged(firstAt < 0 ? "Treat first block as before block\n" : "Treat first block as middle block\n"));
        const std::string& l = log();
        const size_t b1 = l.find("Treat first block"), b2 = l.find("Treat block 1\n"), b3 = l.find("Treat last block");
        ASSERT_TRUE(b1 != std::string::npos && b2 != std::string::npos && b3 != std::string::npos);
        const std::string first = l.substr(b1, b2 - b1), middle = l.substr(b2, b3 - b2);
        EXPECT_NE(first.find(firstAt < 0 ? "the read number is: 5\n" : "the read number is: 4\n"), std::string::npos);
        EXPECT_NE(middle.find("the read number is: 4\n"), std::string::npos);
    }
}

// Three equal reads holding a repeat inside unique ends, against the repeat
// decision of the middle solver (fewer than 30 repeat bases, or a one-base unit
// seen at most 29 times, is no repeat) and of the before solver (at most 99).
TEST_F(LargeGap, RepeatDecisionSwitchesAtItsLengthBounds) {
    struct Case {
        bool middle;
        const char* unit;
        int copies;  // as the tandem-repeat test reports them
        bool repeat;
        bool after = false;  // the right solver instead of the left one
    } cases[] = {
        {true, "C", 29, false},   {true, "C", 30, true},    // one-base unit: 29 times is none
        {true, "CA", 15, true},                             // 30 repeat bases
        {false, "CAG", 33, false}, {false, "CA", 50, true}, // 99 and 100 repeat bases
        {false, "CAG", 33, false, true}, {false, "CA", 50, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.middle ? "middle " : c.after ? "after " : "before ") << c.unit << " x"
                                        << c.copies);
        reset();
        make_genome(1500);
        std::string rep;
        // On these reads the test reports one copy more than the run holds.
        for (int i = 0; i + 1 < c.copies; ++i) rep += c.unit;
        const std::string read = "GATTCGGAT" + rep + "TTGCAGTCA";
        TRUnitMap units;
        find_repeat(read, units);
        ASSERT_FALSE(units.empty());
        ASSERT_EQ(units.begin()->first, c.unit);
        ASSERT_EQ(units.begin()->second, c.copies);
        reset();

        gap = Gap();
        gap.gap_length = 1500;
        for (int p : {10, 11, 12}) {
            gap.reads.push_back(read);
            gap.position.push_back(c.middle ? p : c.after ? p + 1480 : p - 20);
        }
        gap.greadSum = 3;
        if (c.middle) {
            const std::string seq = solve_block_middle(gap, 0);
            std::string copies;
            for (int i = 0; i < c.copies; ++i) copies += c.unit;
            EXPECT_EQ(seq == copies, c.repeat);
            EXPECT_EQ(logged("the read number is: 3\n"), !c.repeat);
        } else if (c.after) {
            solve_block_after(gap, contig2, 0);
            EXPECT_EQ(logged("Start tandem repeat assembly for after block\n"), c.repeat);
            EXPECT_EQ(logged("the read number is: 4\n"), !c.repeat);
        } else {
            solve_block_before(gap, contig1, 0);
            EXPECT_EQ(logged("Start tandem repeat assembly for before block\n"), c.repeat);
            EXPECT_EQ(logged("the read number is: 4\n"), !c.repeat);
        }
    }
}

TEST_F(LargeGap, LongRepeatBlocksGoToTheRepeatFills) {
    // (CA)56 inside unique ends: 112 repeat bases, above 99.
    std::string repeat;
    for (int i = 0; i < 56; ++i) repeat += "CA";
    const std::string read = "GATTCGGAT" + repeat + "TTGCAGTCA";
    make_genome(1500);
    gap = Gap();
    gap.gap_length = 1500;
    for (int p : {-20, -19, -18}) {
        gap.reads.push_back(read);
        gap.position.push_back(p);
    }
    gap.greadSum = 3;
    solve_block_before(gap, contig1, 0);
    EXPECT_TRUE(logged("the before block repeat tyep is 2\n"));
    EXPECT_TRUE(logged("Start tandem repeat assembly for before block\n"));
    EXPECT_FALSE(logged("the read number is: "));
    for (int& p : gap.position) p += 1500;
    solve_block_after(gap, contig2, 0);
    EXPECT_TRUE(logged("Start tandem repeat assembly for after block\n"));
    EXPECT_FALSE(logged("the read number is: "));
}

TEST_F(LargeGap, OneLeftBlockIsTheTruthFollowedByNOnly) {
    make_genome(2000);
    add_reads(-95, 600);
    const std::string fill = BigGapAssemble(gap, contig1, contig2, 0);
    EXPECT_TRUE(logged("block number of the gap 7\t1\n"));
    EXPECT_TRUE(logged("Treat as before block in the gap\n"));
    expect_truth_or_n(fill);
    const size_t firstN = fill.find('N');
    ASSERT_NE(firstN, std::string::npos);
    EXPECT_GE(firstN, 650u);  // the truth's prefix, then N only
    EXPECT_EQ(fill.find_first_not_of('N', firstN), std::string::npos);
}

// A one-block gap whose block is exactly as long as the gap is taken as it
// is. In a gap one base longer the block from the left contig is followed by
// one N; a block inside the gap gets half an N on each side, which is none.
TEST_F(LargeGap, OneBlockAsLongAsTheGapIsTakenAsItIs) {
    struct Case {
        bool middle;
        int gapLen;
        const char* solver;
    } cases[] = {
        {false, 700, "Treat as before block in the gap\n"}, {false, 701, "Treat as before block in the gap\n"},
        {true, 700, "Treat the gap as middle block. \n"},   {true, 701, "Treat the gap as middle block. \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.middle ? "middle " : "left ") << c.gapLen);
        reset();
        make_genome(c.gapLen);
        const int extra = c.gapLen - 700;
        std::string expected;
        if (!c.middle) {
            add_reads(-95, 600);  // the block ends at 700
            expected = head(inGap, 700) + std::string(static_cast<size_t>(extra), 'N');
        } else {
            add_reads(0, 600);  // the block is [0, 700)
            expected = head(inGap, 700);
        }
        const std::string fill = BigGapAssemble(gap, contig1, contig2, 0);
        EXPECT_TRUE(logged(c.solver));
        EXPECT_EQ(fill, expected);
    }
}

TEST_F(LargeGap, OneMiddleBlockIsCentred) {
    // A block of 1001 bases in a gap of 1600: 299 N on each side (1599 bases).
    make_genome(1600);
    add_reads(300, 1200);
    add_read(1201);
    const std::string fill = BigGapAssemble(gap, contig1, contig2, 0);
    EXPECT_TRUE(logged("Treat the gap as middle block. \n"));
    EXPECT_EQ(fill, std::string(299, 'N') + mid(inGap, 300, 1001) + std::string(299, 'N'));
}

TEST_F(LargeGap, TwoBlocksFillTheirPartsOfTheGapWithTheTruth) {
    make_genome(2000);
    add_reads(-95, 600);
    add_reads(1000, 1700);
    const std::string fill = BigGapAssemble(gap, contig1, contig2, 0);
    EXPECT_TRUE(logged("block number of the gap 7\t2\n"));
    EXPECT_TRUE(logged("Treat first block as before block\n"));
    EXPECT_TRUE(logged("Treat last as middle block\n"));
    expect_truth_or_n(fill);
    EXPECT_GE(filled(fill, 0, 700), 650);
    EXPECT_GE(filled(fill, 1000, 1800), 750);
}

TEST_F(LargeGap, ShortFirstReadStillGivesFullFlanks) {
    // The first sorted read has 5 bases: both flanks of the several-block road
    // are taken at least Min_overlap long, so both ends still join.
    make_genome(2000);
    add_read(-100, 5);
    add_reads(-95, 600);
    add_reads(1400, 1995);
    const std::string fill = BigGapAssemble(gap, contig1, contig2, 0);
    EXPECT_TRUE(logged("Treat first block as before block\n"));
    EXPECT_TRUE(logged("Treat last as after block\n"));
    expect_truth_or_n(fill);
    EXPECT_EQ(head(fill, 650), head(inGap, 650));
    EXPECT_EQ(tail(fill, 550), tail(inGap, 550));
}

TEST_F(LargeGap, EmptyReadInTheLastBlockIsDropped) {
    make_genome(2000);
    add_reads(-95, 600);
    add_reads(1400, 1995);
    add_read(2040, 0);  // an empty read would end the process in the flank search
    const std::string fill = BigGapAssemble(gap, contig1, contig2, 0);
    EXPECT_TRUE(logged("Treat last as after block\n"));
    expect_truth_or_n(fill);
    EXPECT_EQ(tail(fill, 550), tail(inGap, 550));
}

TEST_F(LargeGap, LastBlockEndingAtTheGapEndStaysAMiddleBlockWithAMaskedEnd) {
    // Ending exactly at the gap end the last block is a middle block; it then
    // reaches the gap end without joining the right contig, so its end is
    // masked with N and it stays at its first read. One base more: after block.
    for (int lastStart : {1900, 1901}) {
        SCOPED_TRACE(lastStart);
        reset();
        make_genome(2000);
        add_reads(-95, 600);
        add_reads(1400, 1895);
        add_read(lastStart);
        const std::string fill = BigGapAssemble(gap, contig1, contig2, 0);
        EXPECT_EQ(fill.size(), 2000u);
        if (lastStart == 1900) {
            EXPECT_TRUE(logged("Treat last as middle block\n"));
            EXPECT_TRUE(logged("last position: 1400 last seqsize: 600\n"));
            expect_truth_or_n(fill);
            EXPECT_GE(filled(fill, 1400, 2000), 300);
            EXPECT_EQ(tail(fill, 7), std::string(7, 'N'));
        } else {
            // The block runs one base into the right contig, too little to join
            // its flank: the block assembly ends it with an 'N' and the block is
            // still placed to end at the gap end, so it lands shifted (kept).
            EXPECT_TRUE(logged("Treat last as after block\n"));
        }
    }
}

TEST_F(LargeGap, BlocksWithoutUsableReadsBecomeNRuns) {
    // First, middle and last blocks whose reads all hold 'N' (no flank on any):
    // each is an N run over its extent placed at its first read. The joined
    // 1860 bases lie within a tenth of the gap and stay as they are.
    make_genome(2000);
    auto add_n_reads = [&](int from, int to) {
        for (int p = from; p <= to; p += 50) {
            gap.reads.push_back(std::string(60, 'N'));
            gap.position.push_back(p);
        }
    };
    add_n_reads(100, 300);
    add_reads(600, 900);
    add_n_reads(1200, 1300);
    add_n_reads(1600, 1800);
    gap.greadSum = static_cast<Len_t>(gap.reads.size());
    const std::string fill = BigGapAssemble(gap, contig1, contig2, 0);
    EXPECT_TRUE(logged("block number of the gap 7\t4\n"));
    EXPECT_TRUE(logged("Treat first block as middle block\n"));
    EXPECT_TRUE(logged("last position: 1600 last seqsize: 260\n"));
    expect_truth_or_n(fill, 1860);
    EXPECT_GE(filled(fill, 600, 1000), 350);
    EXPECT_EQ(filled(fill, 0, 600) + filled(fill, 1000, 1860), 0);
}

// A first block inside the gap whose reads begin with contig1's last `ov`
// bases loses them and is placed at the gap start; a last block inside the gap
// whose reads end with contig2's first `ov` bases loses them and is placed to
// end at the gap end. Their positions are those of the gap sequence they hold.
TEST_F(LargeGap, BlocksRepeatingAContigEdgeAreCut) {
    for (const bool first : {true, false}) {
        for (const int ov : {6, 20}) {
            SCOPED_TRACE(testing::Message() << (first ? "first " : "last ") << ov);
            reset();
            make_genome(2000);
            std::string expect;
            if (first) {
                for (int q = -ov; q <= 400 - ov; q += 5) {
                    gap.reads.push_back(mid(truth, 500 + q, 100));
                    gap.position.push_back(q + ov);
                }
                add_reads(1000, 1500);
                expect = head(inGap, 500 - ov) + std::string(static_cast<size_t>(500 + ov), 'N') + mid(inGap, 1000, 600) +
                         std::string(400, 'N');
            } else {
                add_reads(100, 500);
                for (int q = 1500 + ov; q <= 1900 + ov; q += 5) {
                    gap.reads.push_back(mid(truth, 500 + q, 100));
                    gap.position.push_back(q - ov);
                }
                expect = std::string(100, 'N') + mid(inGap, 100, 500) + std::string(static_cast<size_t>(900 + ov), 'N') +
                         drop_head(inGap, 1500 + ov);
            }
            gap.greadSum = static_cast<Len_t>(gap.reads.size());
            const std::string fill = BigGapAssemble(gap, contig1, contig2, 0);
            EXPECT_TRUE(logged("block number of the gap 7\t2\n"));
            EXPECT_EQ(fill, expect);
        }
    }
}

// One block: a first read before the gap start goes to the left solver, one at
// the gap start does not; a last read ending at the gap end keeps the block in
// the gap, one base further goes to the right solver.
TEST_F(LargeGap, OneBlockGoesToTheSolverOfWhereItLies) {
    struct Case {
        int from, to;  // reads every 5 bases
        const char* solver;
    } cases[] = {
        {-5, 500, "Treat as before block in the gap\n"},
        {0, 500, "Treat the gap as middle block. \n"},
        {0, 505, "Treat as after block in the gap\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        reset();
        make_genome(600);
        add_reads(c.from, c.to);
        const std::string fill = BigGapAssemble(gap, contig1, contig2, 0);
        EXPECT_TRUE(logged("block number of the gap 7\t1\n"));
        EXPECT_TRUE(logged(c.solver));
        EXPECT_EQ(fill.size(), inGap.size());
    }
}

// A middle block that holds the left edge's last bases and the right edge's
// first bases and nothing between them says nothing about the gap: the gap
// stays N rather than the two contigs being joined. One base between the
// two overlaps is that base. Each overlap is exactly Min, or longer.
TEST_F(LargeGap, MiddleBlockOfOnlyTheTwoEdgeOverlapsLeavesTheGapN) {
    struct Case {
        const char* name;
        int gapLen, overlap, between;
        bool n;  // the fill is the gap's N run (else the bases between)
    } cases[] = {
        {"overlaps of Min 6, nothing between", 100, 6, 0, true},
        {"overlaps of Min 6, one base between", 100, 6, 1, false},
        {"overlaps of 20, nothing between", 200, 20, 0, true},
        {"overlaps of 20, one base between", 200, 20, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string left = random_dna(rng, 300), inside = random_dna(rng, c.between), right = random_dna(rng, 300);
        std::string block = tail(left, c.overlap) + inside + head(right, c.overlap);
        std::string edge1 = tail(left, slen(block)), edge2 = head(right, slen(block));
        EXPECT_EQ(check_middle_overlap(edge1, block, edge2, c.gapLen), c.n ? n_run(c.gapLen) : inside);
    }
}
