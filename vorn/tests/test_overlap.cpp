#include <gtest/gtest.h>

#include "Align.h"
#include "Common.h"
#include "test_util.h"

using namespace vorn;
using vorn_test::random_dna;

TEST(SeededOverlap, SignSaysWhichStringReachesFurther) {
    const std::string A = random_dna(1, 100);
    const std::string B = A.substr(60) + random_dna(2, 60);  // A's last 40, then 60 others
    const std::string inner = A.substr(20, 50);
    for (int method : {0, 1, 2, 5}) {
        SCOPED_TRACE(method);
        EXPECT_EQ(overlap(A, A, method, 0.97), 100);  // same ends, same start: positive
        EXPECT_EQ(overlap(A, B, method, 0.97), 40);   // B continues A
        EXPECT_EQ(overlap(B, A, method, 0.97), -40);  // A precedes B
        EXPECT_EQ(overlap(A, inner, method, 0.97), -50);  // str2 strictly inside str1
        EXPECT_EQ(overlap(inner, A, method, 0.97), 50);   // str1 strictly inside str2
        EXPECT_EQ(overlap(A, random_dna(3, 100), method, 0.97), 0);
        EXPECT_EQ(forward_overlap(A, B, method, 0.97), 40);
        EXPECT_EQ(forward_overlap(B, A, method, 0.97), 0);  // never negative
    }
    // A mismatch inside the overlap is tolerated down to the ratio.
    std::string Bm = B;
    Bm[10] = Bm[10] == 'A' ? 'C' : 'A';
    EXPECT_EQ(overlap(A, Bm, 5, 0.97), 40);
    EXPECT_EQ(overlap(A, Bm, 5, 0.99), 0);
    EXPECT_EQ(forward_overlap("ACGT", "", 5, 0.9), 0);  // an empty string continues nothing
}

TEST(SeededOverlap, FlankPlacementGivesTheReadBasesBeyondItOrMinusOneAtAnEdge) {
    const std::string flank = random_dna(7, 200);
    const std::string read = random_dna(8, 30) + flank + random_dna(9, 20);  // 250 characters
    int before_len = 99, after_len = 99;
    EXPECT_EQ(overlap_before_len(flank, read, 5, before_len, 0.97), 200);
    EXPECT_EQ(before_len, 30);
    EXPECT_EQ(overlap_after_len(read, flank, 5, after_len, 0.97), 200);
    EXPECT_EQ(after_len, 20);

    // The flank's end reaches into the read's start (a plain overlap).
    const std::string tailRead = flank.substr(150) + random_dna(10, 60);
    EXPECT_EQ(overlap_before_len(flank, tailRead, 5, before_len, 0.97), 50);
    EXPECT_EQ(before_len, -1);
    const std::string headRead = random_dna(11, 60) + flank.substr(0, 50);
    EXPECT_EQ(overlap_after_len(headRead, flank, 5, after_len, 0.97), 50);
    EXPECT_EQ(after_len, -1);

    // A seed found at the very start of the read is passed over; the next
    // seed still places the flank.
    const std::string startRead = flank.substr(0, 100) + random_dna(12, 150);
    const std::string shortFlank = flank.substr(0, 100);
    EXPECT_EQ(overlap_before_len(shortFlank, startRead, 5, before_len, 0.97), 100);
    EXPECT_EQ(before_len, 0);

    // A flank not shorter than the read goes through overlap().
    EXPECT_EQ(overlap_before_len(flank, flank.substr(170), 5, before_len, 0.97), 0);  // contained: not a continuation
    EXPECT_EQ(before_len, -1);
}

TEST(SeededOverlap, MatchRatioIsTheIdentityOverTheOverlapAndZeroPastTheSecondRead) {
    EXPECT_DOUBLE_EQ(GetMatchRatio("AACCGG", "CGGTT", 3), 1.0);
    EXPECT_DOUBLE_EQ(GetMatchRatio("AACCGG", "CGATT", 3), 2.0 / 3);
    EXPECT_DOUBLE_EQ(GetMatchRatio("CG", "ACGT", 3), 1.0);     // over beyond read1: read1 whole against read2 from 1
    EXPECT_DOUBLE_EQ(GetMatchRatio("AACCGG", "GG", 4), 0.0);   // read2 shorter than over
}

TEST(SeededOverlapDeathTest, OutOfRangeOverlapsEmptyReadsAndTooShortSeedsEndTheRun) {
    EXPECT_EXIT(GetMatchRatio("AC", "GT", 0), ::testing::ExitedWithCode(255),
                "over check: 0\t2\t2\nPlease report the bug to the author!\n");
    EXPECT_EXIT(GetMatchRatio("AC", "GT", -3), ::testing::ExitedWithCode(255), "over check: -3");
    EXPECT_EXIT(GetMatchRatio("AC", "GT", 5), ::testing::ExitedWithCode(255), "over check: 5");
    EXPECT_EXIT(overlap("", "ACGT", 5, 0.9), ::testing::ExitedWithCode(255), "");
    int len = 0;
    EXPECT_EXIT(overlap_before_len("ACGT", "", 5, len, 0.9), ::testing::ExitedWithCode(255), "");
    EXPECT_EXIT(overlap_after_len("", "ACGT", 5, len, 0.9), ::testing::ExitedWithCode(255), "");
    EXPECT_EXIT(
        {
            Min_overlap = 20;
            false_ratio = 0.3;  // 6 seeds of 3 bases
            overlap_before_len("ACGTACGT", "ACGTACGTACGT", 5, len, 0.9);
        },
        ::testing::ExitedWithCode(255), "overlap too short or the false rate is too high!\nACGTACGT\n");
    EXPECT_EXIT(
        {
            Min_overlap = 12;  // forward seeds of 3 bases
            forward_overlap("ACGTACGT", "ACGTACGTACGT", 5, 0.9);
        },
        ::testing::ExitedWithCode(255), "");
}

TEST(IdentityProfile, BestLengthIsAcceptedByIdentityAndMarginElseRejectedAsNegative) {
    struct Case {
        std::vector<std::pair<int, double>> entries;
        int size;
        int expect;
    } cases[] = {
        {{{3, 95}}, 10, 3},                       // 95 >= 90 and 85.5 > 0
        {{{2, 100}, {40, 100}}, 50, 40},          // two full matches, the longer reaches Min_overlap
        {{{2, 100}, {20, 100}}, 50, -20},         // ... but not when it stays below Min_overlap
        {{{4, 92}, {9, 88}}, 10, -9},             // 92 x 0.9 is not above 88
        {{{5, 100}, {7, 95}}, 10, 5},             // a single full match wins over a near one
        {{{1, 60}}, 5, -1},                       // one failing entry
        {{}, 5, -1},                              // all zero
        {{}, 0, -1},                              // empty profile
        {{{0, 80}}, 3, -1},                       // a rejection at index 0 stays negative
        {{{0, 100}}, 3, 0},                       // an acceptance at index 0 is 0
    };
    for (const Case& c : cases) {
        std::vector<double> v(static_cast<size_t>(c.size), 0.0);
        for (auto& e : c.entries) v[static_cast<size_t>(e.first)] = e.second;
        EXPECT_EQ(get_max(v.data(), c.size, 0.9, 0.9), c.expect);
    }
}

TEST(IdentityProfile, EndToStartOverlapIsReturnedLessTheMinimum) {
    const std::string a = random_dna(21, 120), b = a.substr(80) + random_dna(22, 80);  // 40 in common
    EXPECT_EQ(align_connect(a, b, 10), 30);
    EXPECT_EQ(align_connect(a, b, 10, 60), 30);
    EXPECT_EQ(align_connect(a, b, 10, 500), 30);  // Max is capped at the first read
    EXPECT_LT(align_connect(a, random_dna(23, 100), 10, 60), 0);
    EXPECT_EQ(align_connect_ratio(a, b, 10, 0.95), 30);
    testing::internal::CaptureStderr();
    EXPECT_EQ(align_connect("", b, 10), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "cannot connect: 0\t120\n");
    // 'N' never matches
    EXPECT_LT(align_connect("ACGTNNNN", "NNNNTTTT", 4, 4), 0);
    EXPECT_EXIT(align_connect(a, b, 50, 40), ::testing::ExitedWithCode(255), "");
}

TEST(LocalAlignment, TiesPreferTheDiagonalAndTheLaterBestCell) {
    int score = -1, dir = -1;
    get_max_score(4, 4, 4, score, dir);
    EXPECT_EQ(score, 4);
    EXPECT_EQ(dir, 0);
    get_max_score(1, 4, 4, score, dir);
    EXPECT_EQ(dir, 1);
    get_max_score(1, 3, 4, score, dir);
    EXPECT_EQ(dir, 2);
    get_max_score(-5, -7, -6, score, dir);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(dir, 0);

    // Two equal best cells: the one with the larger row wins.
    std::string ai, aj;
    int best = 0, si = 0, sj = 0, ei = 0, ej = 0;
    local_aligning("ACGTTTACG", "ACG", ai, aj, best, si, sj, ei, ej);
    EXPECT_EQ(best, 9);
    EXPECT_EQ(ei, 9);
    EXPECT_EQ(ej, 3);
    EXPECT_EQ(si, 7);
    EXPECT_EQ(sj, 1);
    EXPECT_EQ(ai, "ACG");
    EXPECT_EQ(aj, "ACG");

    // A gap in the alignment shows as '-'.
    local_aligning("AAAAACCCCCGGGGG", "AAAAACCCCGGGGG", ai, aj, best, si, sj, ei, ej);
    EXPECT_EQ(ai, "AAAAACCCCCGGGGG");
    EXPECT_EQ(aj, "AAAAA-CCCCGGGGG");  // ties prefer the diagonal, so the gap goes left
}

TEST(LocalAlignment, EdgeOverlapAndContainmentAreFoundAndUnrelatedEdgesRefused) {
    const std::string common = random_dna(31, 20);
    const std::string left = random_dna(32, 180) + common, right = common + random_dna(33, 180);
    int over1 = 0, over2 = 0, containing = 0;
    EXPECT_TRUE(overlap_ctg_edge(left, right, over1, over2, containing));
    EXPECT_EQ(over1, 20);
    EXPECT_EQ(over2, 20);
    EXPECT_EQ(containing, 0);

    over1 = over2 = 7;
    EXPECT_FALSE(overlap_ctg_edge(left, left, over1, over2, containing));  // identical edges
    EXPECT_EQ(containing, 1);
    EXPECT_EQ(over1, 7);  // untouched
    EXPECT_EQ(over2, 200);

    containing = 5;
    EXPECT_FALSE(overlap_ctg_edge("AC", "AC", over1, over2, containing));  // a 9-cell table is not aligned
    EXPECT_EQ(containing, 0);
    containing = 5;
    EXPECT_FALSE(overlap_ctg_edge("", "", over1, over2, containing));
    EXPECT_EQ(containing, 0);
    EXPECT_FALSE(overlap_ctg_edge(random_dna(34, 200), random_dna(35, 200), over1, over2, containing));

    // (other random flanks: the ones above hold a stray copy of a seed)
    const std::string left2 = random_dna(38, 180) + common, right2 = common + random_dna(39, 180);
    EXPECT_TRUE(overlap_ctg_edge2(left2, right2, 0, over1, over2));
    EXPECT_EQ(over1, 20);
    EXPECT_EQ(over2, 20);
    EXPECT_FALSE(overlap_ctg_edge2(random_dna(36, 200), random_dna(37, 200), 0, over1, over2));
    EXPECT_FALSE(overlap_ctg_edge2("ACGT", "ACGT", 0, over1, over2));
}
