#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "Align.h"
#include "Common.h"
#include "fillgap.h"
#include "test_util.h"

using namespace vorn;
using vorn_test::random_dna;

namespace {

// One worker slot whose log and report go to files the test can read.
class SmallGap : public vorn_test::WorkerTest {
protected:
    // Flanks of 200 bases and one crossing read per estimate: 40 bases of the
    // left flank, `e` other bases, 40 bases of the right flank.
    // Gap parts are drawn until the read shows no repeat, so that no read
    // turns on the long-size preference by chance.
    // `over1` and `over2` change how far each read runs into the flanks.
    std::vector<Read> crossing(const std::vector<int>& estimates, int gapLen, int over1 = 40, int over2 = 40) {
        std::vector<Read> reads;
        reads.emplace_back(left, -200);
        for (int e : estimates) reads.emplace_back(plain_read(e, over1, over2), -over1);
        reads.emplace_back(right, gapLen);
        return reads;
    }
    std::string plain_read(int e, int over1 = 40, int over2 = 40) {
        for (;;) {
            // A negative estimate: the read skips the bases the flanks share.
            const std::string r = e >= 0 ? tail(left, over1) + random_dna(rng, e) + head(right, over2)
                                         : tail(left, over1) + drop_head(head(right, over2), -e);
            if (!LongCheck("", "", r, over1, over2, 0)) return r;
        }
    }
    std::mt19937 rng{99};
    std::string left = random_dna(rng, 200), right = random_dna(rng, 200);
};

}  // namespace

TEST_F(SmallGap, GapSizeIsTheClearWinnerOrTheLongestEstimate) {
    const char* tooFew = "Too few long read for the small gap, try to use middle method\n";
    struct Case {
        std::vector<int> estimates;
        bool acceptLong;
        int gapLen;
        int expect;
        size_t supporting;
        int over1 = 40, over2 = 40;  // how far the reads run into each flank
        bool overlapping = false;    // the flanks share 4 bases: left ends CAAAA, right begins AAAAG
        const char* logged = nullptr;
    } cases[] = {
        {{5, 5, 5, 6}, false, 10, 5, 3},            // clear winner
        {{5, 5, 6, 6}, false, 10, 6, 2},            // equal support: sizes one apart, the larger
        {{3, 3, 9, 9, 9, 9}, true, 10, 9, 4},       // clear winner that is also the longest
        {{2, 7, 12}, false, 20, -1000, 3},          // no winner, gap estimate above 10
        {{4, 4}, false, 10, 4, 2},
        {{4, 8}, false, 10, -1000, 0},              // two disagreeing reads: undecided, none kept
        {{4, 8}, true, 10, 8, 1},                   // ... unless the longer one is accepted
        {{6}, false, 10, 6, 1},
        {{}, false, 10, -1000, 0, 40, 40, false, tooFew},  // the two flanks alone are too few
        {{9, 9, 9, 9, 9, 9, 4}, true, 10, 9, 6},
        // A crossing read must run more than Min_overlap (30) bases into each flank.
        {{6}, false, 10, -1000, 0, 30, 40},
        {{6}, false, 10, 6, 1, 31, 40},
        {{6}, false, 10, -1000, 0, 40, 30},
        {{6}, false, 10, 6, 1, 40, 31},
        // A clear winner: runner-up support at most half the winner's and at most 2.
        {{5, 5, 5, 5, 6, 6}, false, 20, 5, 4},               // 2 is half of 4
        {{5, 5, 5, 5, 5, 5, 8, 8, 8}, false, 20, -1000, 9},  // 3 is half of 6 but above 2
        {{5, 5, 7}, false, 20, 5, 2},                        // a winner of 2 reads
        // With the longer size accepted, a winner that is not the longest needs
        // 7 x the runner-up's support not above its own.
        {{5, 5, 5, 5, 5, 5, 5, 8, 9}, true, 20, 5, 7},
        {{5, 5, 5, 5, 5, 5, 8, 9}, true, 20, 9, 1},          // 7 > 6: the longest
        {{5, 5, 5, 5, 5, 9}, true, 20, 9, 1},                // two sizes, 5 reads: still the longest
        {{5, 5, 5, 5, 5, 5, 9}, true, 20, 5, 6},             // two sizes, one longest read against 6: the shorter
        {{5, 5, 5, 5, 5, 5, 9, 9}, true, 20, 9, 2},          // two longest reads: the longest
        // Equal runner-up counts: the larger size is runner-up (6, not 4), so
        // the winner is not one above it and the longest stays.
        {{4, 5, 5, 5, 6}, true, 20, 6, 1},
        // A winner one above the runner-up is taken over the longest size.
        {{4, 4, 5, 5, 5, 9}, false, 20, 5, 3},
        // Negative sizes: without a winner the longest is taken in a gap of at
        // most 10 when all sizes are negative, or with the longer size accepted
        // unless the longest is -1.
        {{-4, -4, -1, -1}, false, 10, -1, 2, 40, 40, true},
        {{-4, -4, -1, -1}, false, 11, -1000, 4, 40, 40, true},
        {{-4, -4, -2, -2, 0}, false, 10, -1000, 5, 40, 40, true},  // the longest is 0
        {{-4, -4, -2, -2, 0}, true, 20, 0, 1, 40, 40, true},
        {{-4, -4, -1, -1}, true, 20, -1000, 4, 40, 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.estimates));
        const std::string plainLeft = left, plainRight = right;
        if (c.overlapping) {
            left.replace(195, 5, "CAAAA");
            right.replace(0, 5, "AAAAG");
        }
        std::vector<Read> reads = crossing(c.estimates, c.gapLen, c.over1, c.over2);
        left = plainLeft;
        right = plainRight;
        std::map<int, int> read;
        bool acceptLong = c.acceptLong;
        clear_log();
        EXPECT_EQ(GetGapLen(reads, read, acceptLong, 0), c.expect);
        EXPECT_EQ(read.size(), c.supporting);
        for (const auto& kv : read) EXPECT_EQ(kv.second, 200 - c.over1);  // each read starts over1 before the flank's end
        if (c.logged != nullptr) {
            EXPECT_TRUE(vorn_test::contains(log(), c.logged)) << log();
        }
    }
    // The left flank alone is too few as well.
    std::vector<Read> flanksOnly = crossing({}, 10);
    flanksOnly.pop_back();
    std::map<int, int> read;
    bool acceptLong = false;
    clear_log();
    EXPECT_EQ(GetGapLen(flanksOnly, read, acceptLong, 0), -1000);
    EXPECT_TRUE(vorn_test::contains(log(), tooFew)) << log();
}

TEST_F(SmallGap, ReadHoldingTheWholeFlankIsCut) {
    const std::string shortLeft = head(left, 60);
    std::vector<Read> reads;
    reads.emplace_back(shortLeft, -60);
    reads.emplace_back(random_dna(rng, 10) + shortLeft + "ACGTA" + head(right, 45), -70);
    reads.emplace_back(right, 5);
    std::map<int, int> read;
    bool acceptLong = false;
    EXPECT_EQ(GetGapLen(reads, read, acceptLong, 0), 5);
    EXPECT_EQ(read.at(1), 0);
    EXPECT_EQ(reads[1].seq, shortLeft + "ACGTA" + head(right, 45));
    EXPECT_NE(log().find("gap possible len: 5\n"), std::string::npos);
}

TEST_F(SmallGap, LongCheckFindsRepeatedEdges) {
    // An edge pattern that occurs again one base on means another size fits too.
    const std::string read = std::string(41, 'A') + "CCGTT" + std::string(40, 'G');
    EXPECT_TRUE(LongCheck("", "", read, 40, 40, 0));
    EXPECT_NE(log().find("Using before pattern: " + std::string(40, 'A') + "\n"
                         "When gap length is 6, maybe other reads support gap length: 5\n"),
              std::string::npos);
    const std::string mirrored = std::string(40, 'C') + "GGATG" + std::string(41, 'T');
    EXPECT_TRUE(LongCheck("", "", mirrored, 40, 40, 0));
    EXPECT_NE(log().find("Using after pattern: " + std::string(40, 'T') + "\n"
                         "When gap length is 6, maybe other reads support gap length: 5\n"),
              std::string::npos);
    EXPECT_FALSE(LongCheck("", "", plain_read(5), 40, 40, 0));
    // A gap part found twice in the read
    const std::string twice = tail(left, 35) + "GATTACA" + "GATTACA" + head(right, 35);
    EXPECT_TRUE(LongCheck("", "", twice, 35 + 7, 35, 0));
}

TEST_F(SmallGap, NegativeSizeIsRefusedWhenBothEdgePatternsRepeat) {
    struct Case {
        std::string leftFlank, rightFlank;
        std::vector<std::string> others;
        int gapsize;
        bool expect;
    } cases[] = {
        {"AAAACCCCGGGGTTTTACGTTGCA", "ACGTTGCAGGCCTTAA", {}, -8, true},           // flanks overlap by 8: equal
        {"CCCCGGGGTTTTAAAAACGTGCAT", "TTGGCCAAGCGCATAT", {}, -8, true},           // differ, no repeat
        {"CCCCGGGGTTTTAAAAACGTGCAT", "TTGGCCAAGCGCATAT",
         {"ACGTGCATTTACGTGCAT", "TTGGCCAAGGTTGGCCAA"}, -8, false},                  // both edges repeated
        {"CCCCGGGGTTTTAAAAACGTGCAT", "TTGGCCAAGCGCATAT", {"ACGTGCATTTACGTGCAT"}, -8, true},  // only one
        {"CCCCGGGGTTTTAAAAACGTGCAT", "TTGGCCAATTGGCCAA", {"ACGTGCATTTACGTGCAT"}, -8, false},  // a flank counts too
        {"ACGTA", "GGGGGGGGGGGG", {"ACGTAACGTA", "GGGGGGGGGG"}, -40, false},       // pattern cut to the shorter flank
        {"CCGTACCA", "CCGTACCAT", {}, -3, true},                                  // below 8: 3 + 8 bases, equal
    };
    for (const Case& c : cases) {
        std::vector<Read> reads;
        reads.emplace_back(c.leftFlank, 0);
        for (const std::string& o : c.others) reads.emplace_back(o, 0);
        reads.emplace_back(c.rightFlank, 0);
        EXPECT_EQ(MinusCheck(c.gapsize, reads), c.expect) << c.leftFlank << " / " << c.rightFlank;
    }
}

// Two crossing reads: the first read's part, whatever the second says.
TEST_F(SmallGap, TwoCrossingReadsGiveTheFirstReadsPart) {
    std::vector<Read> two = {Read(left, -200), Read(tail(left, 40) + "ACGTA" + head(right, 40), -40),
                             Read(tail(left, 30) + "ACCTA" + head(right, 40), -30), Read(right, 5)};
    std::map<int, int> both = {{1, 160}, {2, 170}};
    EXPECT_EQ(TwoReadCross(two, 5, both, 0), "ACGTA");
    const std::string text = log();
    EXPECT_NE(text.find("choise one(used): ACGTA\nchoise two(unuse) ACCTA\nunsame base: 2 G C\n"
                        "the two reads same ratio: 0.8\n"),
              std::string::npos);
}

// One crossing read: its left overlap must be at least min_align (8) bases; a
// gap part of 4 bases or more needs two reads that hold it once, and is
// searched in them (the flanks with the part hold it `MinNum` times).
TEST_F(SmallGap, OneCrossingReadIsTakenWithinItsOverlapAndSupportBounds) {
    struct Case {
        std::string gapSeq;
        int over1;
        int supporters;
        bool accepted;
        int over2 = 40;
        bool bareRead = false;  // one more read that is the gap part alone: not longer than it, no support
    } cases[] = {
        {"TTG", 8, 0, true},  {"TTG", 7, 0, false},    // left overlap of min_align bases
        {"TTG", 5, 0, false}, {"TTG", 40, 0, true},     // 3 bases need no support
        {"GATC", 40, 2, true}, {"GATC", 40, 1, false},  // 4 bases: two supporters
        {"GATCA", 40, 2, true},
        {"GATTACAGG", 40, 2, true}, {"GATTACAGG", 40, 0, false},
        {"TTG", 40, 0, true, 8}, {"TTG", 40, 0, false, 7},  // right overlap of min_align bases
        {"TTG", 0, 0, false}, {"TTG", 40, 0, false, 0},     // a read that starts or ends at the gap
        {"GATC", 40, 1, false, 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gapSeq << " over1 " << c.over1 << " over2 " << c.over2 << " supporters "
                                        << c.supporters);
        clear_log();
        const int g = static_cast<int>(c.gapSeq.size());
        std::vector<Read> reads;
        reads.emplace_back(left, -200);
        reads.emplace_back(tail(left, c.over1) + c.gapSeq + head(right, c.over2), -c.over1);
        for (int k = 0; k < c.supporters; ++k) reads.emplace_back(tail(left, 20) + c.gapSeq + head(right, 50), -20);
        if (c.bareRead) reads.emplace_back(c.gapSeq, 0);
        reads.emplace_back(right, g);
        std::map<int, int> read = {{1, 200 - c.over1}};
        int gapsize = g;
        EXPECT_EQ(OneReadCross(reads, gapsize, read, 0), c.accepted ? c.gapSeq : std::string(static_cast<size_t>(g), 'N'));
        EXPECT_EQ(gapsize, c.accepted ? g : -1000);
        if (g == 3) {
            EXPECT_TRUE(vorn_test::contains(log(), "Min num: -1\n"));  // a part of 3 bases is not searched
        }
    }
}

TEST_F(SmallGap, SmallBlockVoteTakesTheCommonestBaseAndReportsEachPosition) {
    // Reads placed on left flank + 4 gap bases + right flank.
    std::vector<Read> reads;
    reads.emplace_back("AAAA", -4);
    reads.emplace_back("AAAAACGT", 0);  // covers 0..7
    reads.emplace_back("AAAAACCT", 0);
    reads.emplace_back("AAAAATGT", 0);
    reads.emplace_back("GGGG", 4);
    std::map<int, int> read = {{1, 0}, {2, 0}, {3, 0}};
    EXPECT_EQ(AssembleSmallBlock(reads, 4, read, 0), "ACGT");
    EXPECT_EQ(report(),
              "4\t3\t0\t0\t0\tA\t3\t1\n"
              "5\t0\t2\t0\t1\tC\t3\t0.666667\n"
              "6\t0\t1\t2\t0\tG\t3\t0.666667\n"
              "7\t0\t0\t0\t3\tT\t3\t1\n");
    // Ties go to the first of A, C, G, T; an uncovered position votes N.
    std::map<int, int> tie = {{1, 0}, {2, 0}};
    EXPECT_EQ(value_base('N', 6, tie, reads, 0), 'C');
    EXPECT_EQ(value_base('N', 40, tie, reads, 0), 'N');
    EXPECT_EQ(value_base('G', 40, tie, reads, 0), 'G');
    const std::string rep = report();
    EXPECT_NE(rep.find("6\t0\t1\t1\t0\tC\t2\t0.5\n"), std::string::npos);
    EXPECT_NE(rep.find("40\t0\t0\t0\t0\tN\t0\t0\n"), std::string::npos);
    std::map<int, int> one = {{1, 0}};
    EXPECT_EQ(AssembleSmallBlock(reads, 4, one, 0), "NNNN");
    // Two reads: the first one's part, no vote.
    std::map<int, int> two = {{2, 0}, {1, 0}};
    EXPECT_EQ(AssembleSmallBlock(reads, 4, two, 0), "ACGT");
    EXPECT_EQ(report(), rep);
    // A read covers the positions from its start to its last base; one read is enough.
    EXPECT_EQ(value_base('N', 0, tie, reads, 0), 'A');
    EXPECT_EQ(value_base('N', 7, tie, reads, 0), 'T');
    EXPECT_EQ(value_base('N', 8, tie, reads, 0), 'N');
    EXPECT_EQ(value_base('N', 5, one, reads, 0), 'C');

    // At most 1000 supporting reads a gap base are voted.
    std::vector<Read> many;
    many.emplace_back("AAAA", -4);
    for (int i = 0; i < 1001; ++i) many.emplace_back("AAAAGCCCC", 0);
    many.emplace_back("CCCC", 1);
    std::map<int, int> thousand;
    for (int i = 1; i <= 1000; ++i) thousand[i] = 0;
    EXPECT_EQ(AssembleSmallBlock(many, 1, thousand, 0), "G");
    thousand[1001] = 0;
    EXPECT_EQ(AssembleSmallBlock(many, 1, thousand, 0), "N");
}

// The strategy's own gates: the read cap (1000 reads a gap base) and the
// contig length (ContigLen, 32), the read screen (at least Min_overlap bases),
// a contig shorter than 50 bases found in the other's edge of more than 100,
// and a negative size, which cuts the left contig only when at least 3 reads
// support it and both contigs have at least 100 bases.
TEST_F(SmallGap, StrategyLeavesGapsPastItsGatesAndCutsOnlySupportedOverlaps) {
    const std::string tooMany = "Too many reads for the gap.\t";
    const std::string partOf = "short contig is part of long contig, do not treat the gap!\n";
    const std::string cut = "Cut the before contig edge!\n";
    struct Case {
        const char* what;
        int len1, len2;   // contig lengths
        int overlap;      // > 0: contig2 starts with the last `overlap` bases of contig1; see below for -1 to -7
        int gapLen;
        int reads;        // reads crossing the gap (negative size) or plain reads
        int readLen;
        std::string line;  // expected in the log
        bool present;
        std::string fill;  // expected fill, "*" for any
        bool edgeRepeats = false;  // each contig holds its edge's last / first 11 bases twice in its 200-base edge
    } cases[] = {
        {"1000 reads a base", 300, 300, 0, 1, 1000, 30, tooMany, false, "*"},
        {"1001 reads", 300, 300, 0, 1, 1001, 30, tooMany, true, "N"},
        {"contig of 32", 32, 300, 0, 5, 0, 0, tooMany, false, "*"},
        {"contig of 31", 31, 300, 0, 5, 0, 0, tooMany, true, "NNNNN"},
        {"contig2 of 32", 300, 32, 0, 5, 0, 0, tooMany, false, "*"},
        {"contig2 of 31", 300, 31, 0, 5, 0, 0, tooMany, true, "NNNNN"},
        {"read of Min_overlap bases", 300, 300, 0, 5, 1, 30,
         "Filling small gap using Small gap assemble\t1\t3\t5\n", true, "*"},
        {"read of Min_overlap - 1 bases", 300, 300, 0, 5, 1, 29,
         "Filling small gap using Small gap assemble\t1\t2\t5\n", true, "*"},
        {"contig of 49 inside", 49, 300, -1, 5, 0, 0, partOf, true, "NNNNN"},
        {"contig of 50 inside", 50, 300, -1, 5, 0, 0, partOf, false, "*"},
        {"edge of 100", 40, 100, -1, 5, 0, 0, partOf, false, "*"},
        {"edge of 101", 40, 101, -1, 5, 0, 0, partOf, true, "NNNNN"},
        {"contig2 of 49 inside", 300, 49, -4, 5, 0, 0, partOf, true, "NNNNN"},
        {"contig2 of 50 inside", 300, 50, -4, 5, 0, 0, partOf, false, "*"},
        {"contig1 edge of 100", 100, 40, -4, 5, 0, 0, partOf, false, "*"},
        {"contig1 edge of 101", 101, 40, -4, 5, 0, 0, partOf, true, "NNNNN"},
        {"overlap 12, 3 reads", 100, 300, 12, 50, 3, 100, cut, true, ""},
        {"overlap 12, contig of 99", 99, 300, 12, 50, 3, 100, cut, false, std::string(50, 'N')},
        {"overlap 12, 2 reads", 100, 300, 12, 50, 2, 100, cut, false, ""},  // the middle-gap strategy cuts
        {"overlap 12, 3 reads, contig2 of 100", 300, 100, 12, 50, 3, 100, cut, true, ""},
        {"overlap 12, 3 reads, contig2 of 99", 300, 99, 12, 50, 3, 100, cut, false, std::string(50, 'N')},
        {"overlap 12, 2 reads, contig2 of 100", 300, 100, 12, 50, 2, 100, cut, false, ""},
        // An overlap of 3 is checked on 3 + 8 edge bases; found twice in each edge
        // they fail the check, and then only 10 supporting reads cut.
        {"overlap 3, repeated edges, 10 reads", 300, 300, 3, 50, 10, 100, cut, true, "", true},
        {"overlap 3, repeated edges, 9 reads", 300, 300, 3, 50, 9, 100, cut, false, "*", true},
        // Contigs that abut: a size of 0 needs two reads, one goes to the middle-gap strategy.
        {"size 0, 2 reads", 300, 300, -3, 5, 2, 100, "Treat the gap as middle size gap!\n", false, ""},
        {"size 0, 1 read", 300, 300, -3, 5, 1, 100, "Treat the gap as middle size gap!\n", true, "*"},
        {"size 0, 2 reads, an edge read twice", 300, 300, -7, 5, 2, 100,
         "Fail to Pass Cross check, use middle gap assemble\n", true, "*"},
        // A gap of 5 bases: two reads give the first one's part, three vote.
        {"size 5, 2 reads", 300, 300, -6, 5, 2, 100, "Two reads cross the gap and support same gapsize\n", true,
         "GATTA"},
        {"size 5, 3 reads", 300, 300, -6, 5, 3, 100, "Two reads cross the gap", false, "GATTA"},
        // Reads of 240 bases holding both flanks whole, 10 bases before contig1.
        {"overlap of all contig1", 60, 300, 60, 50, 3, 240, "contig repeat!\n", true, std::string(50, 'N')},
        {"overlap of all but one", 60, 300, 59, 50, 3, 240, "contig repeat!\n", false, std::string(50, 'N')},
        // contig2 is contig1's last 60 bases (and one more base); reads of
        // contig1's end, that base and 20 others.
        {"overlap of all contig2", 300, 60, -5, 50, 3, 0, "contig repeat!\n", true, std::string(50, 'N')},
        {"overlap of all contig2 but one", 300, 61, -5, 50, 3, 0, "contig repeat!\n", false, std::string(50, 'N')},
        {"one N, contig of 199 inside", 199, 300, -2, 1, 0, 0, "Before edge is included in after edge!\n", true, ""},
        {"one N, contig of 200 inside", 200, 300, -2, 1, 0, 0, "Before edge is included in after edge!\n", false,
         "*"},
        {"one N, equal contigs", 150, 150, -2, 1, 0, 0, "After edge is included in before edge!\n", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        std::string c1 = random_dna(rng, c.len1);
        std::string c2;
        if (c.overlap > 0)
            c2 = tail(c1, c.overlap) + random_dna(rng, c.len2 - c.overlap);
        else if (c.overlap == -1)  // the whole of contig1 inside contig2's edge
            c2 = random_dna(rng, 30) + c1 + random_dna(rng, c.len2 - 30 - c.len1);
        else if (c.overlap == -2)  // contig2 begins with contig1
            c2 = c1 + random_dna(rng, c.len2 - c.len1);
        else if (c.overlap == -4)  // the whole of contig2 inside contig1's edge
            c2 = mid(c1, c.len1 - 30 - c.len2, c.len2);
        else if (c.overlap == -5)  // contig2 begins with contig1's last 60 bases
            c2 = tail(c1, 60) + random_dna(rng, c.len2 - 60);
        else  // 0, or -3, -6, -7: the contigs abut or lie 5 bases apart, with reads crossing
            c2 = random_dna(rng, c.len2);
        if (c.edgeRepeats) {
            c1.replace(static_cast<size_t>(c.len1 - 150), 11, tail(c1, 11));
            c2.replace(100, 11, head(c2, 11));
        }
        const std::string before1 = c1;
        Gap g;
        g.id = 2;
        g.gap_length = c.gapLen;
        for (int k = 0; k < c.reads; ++k) {
            // Crossing reads start 50 to 50 + 2k bases before contig1's end.
            if (c.overlap == -5)
                g.reads.push_back(tail(c1, 80 - 2 * k) + drop_head(c2, 60) + random_dna(rng, 20));
            else if (c.readLen > 200)
                g.reads.push_back(random_dna(rng, 10) + c1 + mid(c2, c.overlap, c.readLen - 10 - c.len1));
            else
                g.reads.push_back(c.overlap > 0 || c.overlap == -3 || c.overlap == -7
                                      ? tail(c1, 50 + 2 * k) + mid(c2, std::max(c.overlap, 0), c.readLen - 50 - 2 * k)
                                  : c.overlap == -6 ? tail(c1, 50 + 2 * k) + "GATTA" + head(c2, c.readLen - 55 - 2 * k)
                                                    : random_dna(rng, c.readLen));
            g.position.push_back(-50 - 2 * k);
        }
        if (c.overlap == -7) {  // a read holding the crossing reads' left edge patterns twice
            g.reads.push_back(tail(c1, 52) + tail(c1, 52));
            g.position.push_back(-52);
        }
        g.greadSum = static_cast<Len_t>(g.reads.size());
        int realgaplen = 1;
        const std::string fill = SmallGapAssemble(g, c1, c2, realgaplen, 0);
        EXPECT_EQ(vorn_test::contains(log(), c.line), c.present);
        if (c.fill != "*") {
            EXPECT_EQ(fill, c.fill);
        }
        if (c.line == cut && c.present) {
            EXPECT_EQ(c1, head(before1, c.len1 - c.overlap));
            EXPECT_EQ(realgaplen, -c.overlap);
        }
    }
}

// A one-N gap that no read crosses goes to the middle-gap strategy, whose fill
// here is what the reads add to either edge, with one N between. A fill of two
// characters holding an N becomes the one N; a longer one stays, and so does
// the fill of a longer gap.
TEST_F(SmallGap, OneNGapFillOfTwoWithNIsOneN) {
    struct Case {
        int g;                    // real gap size; contig2 starts at 300 + g
        int leftEnd;              // three reads from contig1 end here
        std::vector<int> rightStarts;  // reads of 100 bases from these places
        int middleFrom, middleLen;     // what the middle-gap strategy takes from the truth
        bool nFirst;                   // its N before (true) or after those bases
        int gapLength = 1;
    } cases[] = {
        {2, 301, {302, 304}, 300, 1, false},      // one gap base, then N: "N"
        {3, 302, {303, 305}, 300, 2, false},      // two gap bases, then N: kept
        {1, 300, {301, 299, 297}, 297, 4, true},  // N, then 4 bases the right reads add: kept
        {2, 301, {302, 304}, 300, 1, false, 2},   // a gap of 2 N keeps both characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftEnd);
        reset();
        const std::string truth = random_dna(rng, 300 + c.g + 300);
        const std::string c1 = head(truth, 300), c2 = drop_head(truth, 300 + c.g);
        Gap gp;
        gp.id = 1;
        gp.gap_length = c.gapLength;
        for (int k = 0; k < 3; ++k) {
            const int st = c.leftEnd - 100 + 2 * k;
            gp.reads.push_back(mid(truth, st, 100 - 2 * k));
            gp.position.push_back(st - 300);
        }
        for (int st : c.rightStarts) {
            gp.reads.push_back(mid(truth, st, 100));
            gp.position.push_back(st - 300);
        }
        gp.greadSum = static_cast<Len_t>(gp.reads.size());
        Gap forMiddle = gp;
        std::string m1 = c1, m2 = c2;
        int middleLen = 1;
        const std::string middle = MiddleGapAssemble(forMiddle, m1, m2, middleLen, 0);
        const std::string bases = mid(truth, c.middleFrom, c.middleLen);
        ASSERT_EQ(middle, c.nFirst ? "N" + bases : bases + "N");

        std::string a = c1, b = c2;
        int realgaplen = 1;
        EXPECT_EQ(SmallGapAssemble(gp, a, b, realgaplen, 0),
                  middle.size() == 2 && c.gapLength == 1 ? std::string("N") : middle);
        EXPECT_EQ(realgaplen, 1);
    }
}

// The one-read checks on patterns: an edge pattern found twice in the crossing
// read is lengthened until it is unique there; a read holding an edge pattern
// twice refuses the read; a read counts as support only when it holds the gap
// part once, and refuses when it holds it more often than the flanks with the
// part do. With 1000 reads a gap base only the first 100 a base are checked.
TEST_F(SmallGap, OneCrossingReadIsRefusedWhenItsPatternsRepeat) {
    std::mt19937 r2{7};
    const std::string L0 = random_dna(r2, 200), R0 = random_dna(r2, 200);
    auto cross = [](const std::string& L, const std::string& R, const std::string& s, int over1,
                    const std::vector<std::string>& others, const std::string& gapSeq) {
        std::vector<Read> reads;
        reads.emplace_back(L, -200);
        reads.emplace_back(s, -over1);
        for (const std::string& o : others) reads.emplace_back(o, 0);
        const int g = static_cast<int>(gapSeq.size());
        reads.emplace_back(R, g);
        std::map<int, int> read = {{1, 200 - over1}};
        int gapsize = g;
        return OneReadCross(reads, gapsize, read, 0);
    };
    {  // left edge pattern P (10 bases) twice in the read: lengthened to 11, unique
        std::string L = L0, R = R0;
        const std::string P = tail(L, 10);
        R.replace(10, 10, P);
        R.replace(100, 10, P);
        R[9] = R[99] = vorn_test::other(L[189]);
        EXPECT_EQ(cross(L, R, P + "TTG" + head(R, 40), 10, {}, "TTG"), "TTG");
        // ... but another read holding P twice refuses it.
        EXPECT_EQ(cross(L0, R0, tail(L0, 10) + "TTG" + head(R0, 40), 10, {P + random_dna(r2, 20) + P}, "TTG"), "NNN");
    }
    {  // the mirror on the right edge pattern Q
        std::string L = L0, R = R0;
        const std::string Q = head(R, 10);
        L.replace(100, 10, Q);
        L.replace(180, 10, Q);
        L[99] = L[179] = 'A';  // not the gap's last base
        EXPECT_EQ(cross(L, R, tail(L, 40) + "TTG" + Q, 40, {}, "TTG"), "TTG");
        EXPECT_EQ(cross(L0, R0, tail(L0, 40) + "TTG" + Q, 40, {Q + random_dna(r2, 20) + Q}, "TTG"), "NNN");
    }
    {  // the gap part once in the left flank: the flanks with the part hold it twice
        const std::string part = "GATCGA";
        std::string L = L0;
        L.replace(50, 6, part);
        ASSERT_EQ(PattNum(part, L + part + R0).size(), 2u);
        const std::string s = tail(L, 40) + part + head(R0, 40);
        const std::string twice = part + random_dna(r2, 20) + part;
        const std::string thrice = twice + part;
        const std::string support = tail(L, 20) + part + head(R0, 50);
        EXPECT_EQ(cross(L, R0, s, 40, {twice}, part), "NNNNNN");              // the flank alone supports it
        EXPECT_EQ(cross(L, R0, s, 40, {twice, support}, part), part);
        EXPECT_EQ(cross(L, R0, s, 40, {thrice, support}, part), "NNNNNN");   // three copies: a repeat
    }
    // 999 and 1000 reads for a gap of 1 base; read 100 holds the left edge pattern twice.
    for (int total : {999, 1000}) {
        SCOPED_TRACE(total);
        const std::string P = tail(L0, 10);
        std::vector<Read> reads;
        reads.emplace_back(L0, -200);
        reads.emplace_back(P + "T" + head(R0, 40), -10);
        while (static_cast<int>(reads.size()) < total - 1) reads.emplace_back(random_dna(r2, 30), 0);
        reads[100].seq = P + random_dna(r2, 20) + P;
        reads.emplace_back(R0, 1);
        ASSERT_EQ(static_cast<int>(reads.size()), total);
        int gapsize = 1;
        TagInfo* noTags = nullptr;
        EXPECT_EQ(CrossCheck(reads, gapsize, 1, 190, noTags), total == 1000);
        std::map<int, int> read = {{1, 190}};
        EXPECT_EQ(OneReadCross(reads, gapsize, read, 0), total == 1000 ? "T" : "N");
    }
    // The cross check refuses a read holding the right edge pattern twice.
    const std::string s = tail(L0, 10) + "T" + head(R0, 40);
    int one = 1;
    TagInfo* noTags = nullptr;
    std::vector<Read> once = {Read(L0, -200), Read(s, -10), Read(head(R0, 40) + "ACGTA", 0), Read(R0, 1)};
    EXPECT_TRUE(CrossCheck(once, one, 1, 190, noTags));
    std::vector<Read> twice = {Read(L0, -200), Read(s, -10), Read(head(R0, 40) + "ACGTA" + head(R0, 40), 0), Read(R0, 1)};
    EXPECT_FALSE(CrossCheck(twice, one, 1, 190, noTags));
}

// Checks kept beside the strategy, which it does not call.
TEST_F(SmallGap, OverlapCheckBesideTheStrategyLooksOnlyAtLongEnoughReads) {
    std::vector<Read> none;
    std::map<int, int> noRead;
    EXPECT_TRUE(ShortCheck(none, -1, noRead));
    EXPECT_FALSE(ShortCheck(none, 0, noRead));

    // The overlap check on 8 bases beside each overlap: contigs of 20 bases.
    const std::string c1 = random_dna(rng, 20), c2 = random_dna(rng, 20);
    struct Case {
        int over1, over2;
        int readLen;     // one read of this length, 0 for none
        bool holdsBoth;  // it holds the 8 bases before contig1's overlap and after contig2's
        bool expect;
        int checked;
    } cases[] = {
        {12, 12, 0, false, true, 0},   // no read long enough
        {12, 12, 28, false, false, 1}, // 16 bases more than both overlaps: checked
        {12, 11, 27, false, true, 0},  // 27 bases: not 16 more than the overlap of 12
        {11, 12, 27, false, true, 0},
        {12, 12, 28, true, true, 1},
        {13, 12, 28, false, true, 0},  // 8 bases more than contig1 holds: true at once
        {12, 13, 28, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.over1 << " " << c.over2 << " read " << c.readLen);
        std::vector<Read> reads;
        if (c.readLen > 0) {
            reads.emplace_back(c.holdsBoth ? mid(c1, 20 - c.over1 - 8, 8) + mid(c2, c.over2, 8) + random_dna(rng, c.readLen - 16)
                                           : random_dna(rng, c.readLen),
                               0);
        }
        int checked = 0;
        EXPECT_EQ(MinusCheck(reads, c1, c2, c.over1, c.over2, checked), c.expect);
        EXPECT_EQ(checked, c.checked);
    }
}
