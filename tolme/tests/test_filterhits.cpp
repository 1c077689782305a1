/*
 * Checks the filter-hit path end to end. SaveFilterHit writes each hit as a Lo;Hi;NegDiag text
 * line to the forward or reverse-complement output, chosen by the global FilterComp.
 * ReadFilterHits reads a given number of such lines back from the start of a stream.
 * MergeFilterHits turns a hit array into a linked list of trapezoids, which the helpers flatten
 * into sorted (Bot, Top, Lft, Rgt) tuples. The merge tests pin down when hits on nearby diagonals
 * join, where runs of non-letters in A or B cut a trapezoid, which hits are skipped, and how the
 * global k sets the gap allowed between hits along B.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "mergefilterhits.h"
#include "readfilterhits.h"
#include "savefilterhit.h"
#include "support/files.h"
#include "support/genome.h"
#include "support/mem.h"
#include "test_util.h"

using namespace tolme;
using tolme_test::TempDir;
using tolme_test::TextFile;

namespace {

// Random letters (fixed seed) with runs of N at the given [from, to] ranges.
std::string Letters(int n, unsigned seed, std::vector<std::pair<int, int>> runs = {}) {
    // The same seed gives the same letters, so the expected boxes below stay fixed; each run is
    // inclusive at both ends, so {150, 154} writes five N.
    std::string s = gapfill_test::random_dna(seed, n);
    for (auto& r : runs)
        for (int p = r.first; p <= r.second; ++p) s[static_cast<size_t>(p)] = 'N';
    return s;
}

using Box = std::tuple<int, int, int, int>;  // Bot, Top, Lft, Rgt

// The trapezoids of a list, sorted, after checking that the count is the
// list's length.
std::vector<Box> Boxes(const Trapezoid* list, int count) {
    std::vector<Box> out;
    // Walks the Next links from the head, so a null list gives an empty vector.
    for (const Trapezoid* t = list; t != nullptr; t = t->Next) out.emplace_back(t->Bot, t->Top, t->Lft, t->Rgt);
    // The check is non-fatal, so after a mismatch the boxes are still returned and compared.
    EXPECT_EQ(static_cast<int>(out.size()), count) << "count differs from the list length";
    // Sorting makes the comparison independent of the order in which the merge links its
    // trapezoids.
    std::sort(out.begin(), out.end());
    return out;
}

// The hit stores the negated diagonal, so Hit(100, 120, 10) holds NegDiag -10; the property test
// below reads d back as -NegDiag.
FilterHit Hit(int lo, int hi, int diag) { return FilterHit{lo, hi, -diag}; }

struct MergeTest : ::testing::Test {
    // k is not a fixture member but shared state that the merge results depend on, so each test
    // starts at 8 and it is put back to 0 afterwards.
    void SetUp() override { k = 8; }
    void TearDown() override { k = 0; }
    // With these settings a hit on diagonal d gives a band from d to d + 3, as every expected box
    // in the non-self tests shows.
    FilterParams params{0, 0, 0, 4};  // band of 4 diagonals per hit

    std::vector<Box> Merge(const std::string& A, const std::string& B, std::vector<FilterHit> hits,
                           bool self = false) {
        // Starts at -1, so a merge that never writes the count fails the length check inside
        // Boxes.
        int count = -1;
        // The hit vector is taken by value, so the merge reorders this copy and not the caller's
        // list.
        Trapezoid* list = MergeFilterHits(A.data(), static_cast<int>(A.size()), B.data(), static_cast<int>(B.size()),
                                          self, hits.data(), static_cast<int>(hits.size()), params, &count);
        return Boxes(list, count);
    }
};

}  // namespace

// The hit counters are cumulative over the whole run, so their values are read first and only the
// increase is checked.
TEST(FilterHitFiles, SavedHitsReadBackFromEitherOutput) {
    TempDir dir;
    std::string fwd = dir.file("hits.txt");
    std::string rev = dir.file("hits_comp.txt");
    // Both outputs are installed before any save, since SaveFilterHit exits when the file for the
    // current FilterComp value is not set.
    SetFilterOutFile(OpenStdioFile(fwd.c_str(), FILEIO_MODE_WriteOnly));
    SetFilterOutFileComp(OpenStdioFile(rev.c_str(), FILEIO_MODE_WriteOnly));
    unsigned before = GetFilterHitCount();
    unsigned beforeComp = GetFilterHitCountComp();
    FilterComp = false;
    SaveFilterHit(10, 30, -5);
    // The largest int, 2147483647, is written digit for digit and read back unchanged below.
    SaveFilterHit(0, 7, 2147483647);
    FilterComp = true;
    // With FilterComp set, this hit goes to the reverse-complement file and its counter, so the
    // forward count stays at 2.
    SaveFilterHit(-1, 4, 0);
    // FilterComp is global; it is reset so later saves go to the forward output.
    FilterComp = false;
    EXPECT_EQ(GetFilterHitCount() - before, 2u);
    EXPECT_EQ(GetFilterHitCountComp() - beforeComp, 1u);
    CloseFilterOutFile();
    CloseFilterOutFileComp();
    EXPECT_EQ(tolme_test::slurp(fwd), "10;30;-5\n0;7;2147483647\n");
    EXPECT_EQ(tolme_test::slurp(rev), "-1;4;0\n");

    // Reading starts at the beginning of the file wherever it stands.
    FILE* f = fopen(fwd.c_str(), "r");
    fseek(f, 0, SEEK_END);
    FilterHit* hits = ReadFilterHits(f, 2);
    fclose(f);
    EXPECT_EQ(hits[0].Lo, 10);
    EXPECT_EQ(hits[0].Hi, 30);
    EXPECT_EQ(hits[0].NegDiag, -5);
    EXPECT_EQ(hits[1].NegDiag, 2147483647);
    freemem(hits);

    FILE* g = TextFile(" 1; 2; 3\n\n4;5;6");  // white space before numbers and between lines
    hits = ReadFilterHits(g, 2);
    EXPECT_EQ(hits[1].Lo, 4);
    EXPECT_EQ(hits[1].NegDiag, 6);
    freemem(hits);
    // A count of zero returns no array at all.
    EXPECT_EQ(ReadFilterHits(g, 0), nullptr);
    fclose(g);
}

TEST(FilterHitFilesDeathTest, UnreadableHitsAndMissingOutputFilesStop) {
    struct Case {
        const char* text;
        int n;
        const char* message;
    } cases[] = {
        {"1;2;3\n4;5;6\n", 3, "Failed to read filter hit 2 of 3, fscanf=-1"},
        {"1;2;3\n4;x;6\n", 2, "Failed to read filter hit 1 of 2, fscanf=1"},
        {"1;2 3\n", 1, "Failed to read filter hit 0 of 1, fscanf=2"},
        {"1;2;99999999999\n", 1, "Failed to read filter hit 0 of 1, fscanf=2"},  // does not fit an int
        {"1;2;3\n", -1, "ReadFilterHits: invalid hit count -1"},
    };
    // In order: two lines for three hits reach end of file (fscanf -1); a letter stops after one
    // field; a blank instead of the separator stops after two; a number too large for an int also
    // stops after two; a negative count is refused before any read.
    for (const Case& c : cases) {
        FILE* f = TextFile(c.text);
        EXPECT_EXIT(ReadFilterHits(f, c.n), ::testing::ExitedWithCode(1), c.message) << c.text;
        fclose(f);
    }

    // A pipe cannot be repositioned, so the rewind that ReadFilterHits does first fails, with both
    // fseek and ftell reporting -1.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    FILE* p = fdopen(fds[0], "r");
    EXPECT_EXIT(ReadFilterHits(p, 1), ::testing::ExitedWithCode(1), "ReadFilterHits: rewind failed, fseek=-1 ftell=-1");
    fclose(p);
    close(fds[1]);

    // With both outputs cleared, the save stops in either direction FilterComp selects, with a
    // separate message for each.
    SetFilterOutFile(nullptr);
    SetFilterOutFileComp(nullptr);
    FilterComp = false;
    EXPECT_EXIT(SaveFilterHit(1, 2, 3), ::testing::ExitedWithCode(1), "SaveFilterHit: no filter output file");
    FilterComp = true;
    EXPECT_EXIT(SaveFilterHit(1, 2, 3), ::testing::ExitedWithCode(1),
                "SaveFilterHit: no reverse-complement filter output file");
    // Reset so later tests start on the forward output.
    FilterComp = false;
}

TEST_F(MergeTest, MinimumHeightDecidesBetweenOneAndTwo) {
    // Hits on diagonal 10 with B ranges 100-120 and 130-150: the first is
    // closed when its Top is below 130 - k - 2.
    std::string A = Letters(300, 1), B = Letters(300, 2);
    // With k = 8 the limit is 130 - 8 - 2 = 120; Top 120 is not below it, so the two hits join
    // into one box from 100 to 150.
    k = 8;
    // The hits are given in descending B order; the merge sorts the array, so the order here does
    // not change the result.
    EXPECT_EQ(Merge(A, B, {Hit(130, 150, 10), Hit(100, 120, 10)}), (std::vector<Box>{{100, 150, 10, 13}}));
    // With k = 7 the limit is 121; Top 120 is below it, so the first box closes and the second hit
    // starts its own.
    k = 7;
    EXPECT_EQ(Merge(A, B, {Hit(130, 150, 10), Hit(100, 120, 10)}),
              (std::vector<Box>{{100, 120, 10, 13}, {130, 150, 10, 13}}));
}

TEST_F(MergeTest, NeighbouringBandsMergeOnlyWithinReach) {
    std::string A = Letters(300, 1), B = Letters(300, 2);
    struct Case {
        const char* what;
        std::vector<FilterHit> hits;
        std::vector<Box> want;
    } cases[] = {
        {"far diagonals stay apart", {Hit(100, 110, 10), Hit(100, 120, 30)}, {{100, 110, 10, 13}, {100, 120, 30, 33}}},
        {"a hit within reach below a band extends it", {Hit(100, 110, 20), Hit(105, 130, 15)}, {{100, 130, 15, 23}}},
        {"a hit just out of reach below a band starts its own",
         {Hit(100, 110, 20), Hit(105, 130, 14)},
         {{100, 110, 20, 23}, {105, 130, 14, 17}}},
        // The middle hit widens the lower band until it reaches the upper
        // one, which is merged into it.
        {"a bridging hit merges the next band",
         {Hit(100, 110, 10), Hit(100, 120, 19), Hit(105, 130, 15)},
         {{100, 130, 10, 22}}},
        {"diagonal order of insertion", {Hit(100, 110, 30), Hit(101, 111, 10), Hit(102, 112, 50)},
         {{100, 110, 30, 33}, {101, 111, 10, 13}, {102, 112, 50, 53}}},
    };
    // In the reach cases the lower hit's band ends at diagonal 18 (d = 15) or 17 (d = 14), below a
    // band starting at 20: one free diagonal between them still merges, two do not. In the last
    // case the bands overlap in B but lie 20 diagonals apart, so all three stay separate.
    for (const Case& c : cases) EXPECT_EQ(Merge(A, B, c.hits), c.want) << c.what;
}

TEST_F(MergeTest, SelfComparisonDropsTheMainDiagonalBand) {
    std::string A = Letters(300, 1);
    // In a self comparison hits at or below the cutoff are dropped, so of diagonals 0, 20, -30 and
    // 21 only 21 is kept, and its band spans 21..44.
    params.SelfDiagCutoff = 20;
    params.BandExtra = 4;  // band of 24 diagonals
    std::vector<FilterHit> hits = {Hit(100, 120, 0), Hit(100, 120, 20), Hit(100, 120, -30), Hit(100, 120, 21)};
    EXPECT_EQ(Merge(A, A, hits, true), (std::vector<Box>{{100, 120, 21, 44}}));
    // Without the self flag nothing is dropped; bands 24 wide join 0, 20 and 21, while the band of
    // -30 ends at -7 and stays apart.
    EXPECT_EQ(Merge(A, A, hits, false).size(), 2u);  // -30 alone; 0, 20, 21 together
}

TEST_F(MergeTest, CutAlongBAtRunsOfMoreThanFourNonLetters) {
    std::string A = Letters(300, 1);
    // The two hits touch at B 150, so with no run in B they merge into one box from 100 to 200 on
    // diagonal 10.
    std::vector<FilterHit> hits = {Hit(100, 150, 10), Hit(150, 200, 10)};
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> runs;
        std::vector<Box> want;
    } cases[] = {
        {"no run", {}, {{100, 200, 10, 13}}},
        {"4 N inside", {{150, 153}}, {{100, 200, 10, 13}}},
        {"5 N inside split", {{150, 154}}, {{100, 150, 10, 13}, {155, 200, 10, 13}}},
        {"two runs, three pieces", {{120, 125}, {160, 170}}, {{100, 120, 10, 13}, {126, 160, 10, 13}, {171, 200, 10, 13}}},
        {"run at the bottom moves Bot", {{96, 101}}, {{102, 200, 10, 13}}},
        {"run to the end of the scan moves Top", {{196, 210}}, {{100, 196, 10, 13}}},
        {"run of lower-case n and dots", {{150, 154}}, {{100, 150, 10, 13}, {155, 200, 10, 13}}},
    };
    // A run of five or more cuts the box: the lower piece ends at the run's first position and the
    // upper starts one past its last, so 150..154 gives 150 and 155. A run over the bottom only
    // raises Bot (96..101 gives 102), and one past the top only lowers Top (196..210 gives 196).
    for (Case& c : cases) {
        std::string B = Letters(300, 2, c.runs);
        // Only the lower-case case swaps the five N for n, a dot, a dash and an asterisk; these
        // cut exactly as the N run does.
        if (std::string(c.what).find("lower") != std::string::npos) B.replace(150, 5, "n.n-*");
        EXPECT_EQ(Merge(A, B, hits), c.want) << c.what;
    }
}

TEST_F(MergeTest, CutAlongAAtRunsOfMoreThanFourNonLetters) {
    // The band holds A positions 90 .. 190.
    std::string B = Letters(300, 2);
    // Along A the cut uses the band's diagonals: the lower piece ends at the run's first A
    // position plus Rgt, and the upper starts one past its last plus Lft. So 140..144 gives 140 +
    // 13 = 153 and 145 + 10 = 155; a run from 80 to 95 moves Bot to 96 + 10 = 106, and one from
    // 180 gives Top 180 + 13 = 193.
    std::vector<FilterHit> hits = {Hit(100, 200, 10)};
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> runs;
        std::vector<Box> want;
    } cases[] = {
        {"4 N", {{140, 143}}, {{100, 200, 10, 13}}},
        {"5 N split and narrowed", {{140, 144}}, {{100, 153, 10, 13}, {155, 200, 10, 13}}},
        // A run below the band's lowest A position only moves it up.
        {"run at the band's start", {{80, 95}}, {{106, 200, 10, 13}}},
        {"run to the end", {{180, 199}}, {{100, 193, 10, 13}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Merge(Letters(300, 1, c.runs), B, hits), c.want) << c.what;

    // A band lower than k is not cut along A.
    k = 200;
    EXPECT_EQ(Merge(Letters(300, 1, {{140, 144}}), B, hits), (std::vector<Box>{{100, 200, 10, 13}}));
}

// Hits are processed as they come, also when they are not wholly inside B
// (the cuts clamp their scans to the sequences); only a hit right of the
// sentinel's diagonals (d above lenB + 3) or above its top (Lo above
// lenB + k + 3), which would walk off the active list, is skipped.
TEST_F(MergeTest, OnlyHitsBeyondTheSentinelAreSkipped) {
    // With lenB 200 and k 8 the limits are d above 203 and Lo above 211: diagonal 203 and Lo 211
    // are kept, while 204 and Lo 212 are skipped.
    std::string A = Letters(100, 1), B = Letters(200, 2);
    std::vector<FilterHit> hits = {
        Hit(-1, 10, 0), Hit(20, 19, 0), Hit(150, 200, 0),                  // B range: kept
        Hit(50, 60, 203), Hit(50, 60, -100),                              // diagonals: kept
        Hit(50, 60, 204), FilterHit{50, 60, INT_MIN}, Hit(212, 220, 0),  // skipped
        Hit(211, 215, 150),                                               // kept
    };
    ::testing::internal::CaptureStderr();
    // Stderr is captured so the skip count and the first skipped hit, printed in its stored
    // Lo;Hi;NegDiag form, can be checked.
    std::vector<Box> got = Merge(A, B, hits);
    std::string err = ::testing::internal::GetCapturedStderr();
    // Hit(20, 19, 0) has Hi below Lo and is still merged with Hit(-1, 10, 0) into the box from -1
    // to 19.
    EXPECT_EQ(got, (std::vector<Box>{{-1, 19, 0, 3}, {50, 60, -100, -97}, {50, 60, 203, 206}, {150, 200, 0, 3},
                                      {211, 215, 150, 153}}));
    EXPECT_EQ(err, "WARNING: MergeFilterHits: 3 filter hits beyond the end of B skipped, first 50;60;-204\n");

    int count = -1;
    // An empty hit array gives a null list and a count of 0.
    EXPECT_EQ(MergeFilterHits(A.data(), 100, B.data(), 200, false, nullptr, 0, params, &count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(MergeTest, EveryKeptHitLiesInOneOfCountTrapezoids) {
    // Random hits on sequences without non-letters: merging never loses a
    // hit, and the count is the list's length. Later merges reuse memory.
    for (unsigned seed = 1; seed <= 30; ++seed) {
        std::mt19937 rng(seed);
        std::string A = Letters(2000, seed), B = Letters(1500, seed + 100);
        // Each seed varies the cutoff (0..7), BandExtra (1..8) and k (0..29); every third seed
        // runs as a self comparison.
        params.SelfDiagCutoff = static_cast<int>(rng() % 8);
        params.BandExtra = 1 + static_cast<int>(rng() % 8);
        k = static_cast<int>(rng() % 30);
        bool self = seed % 3 == 0;
        std::vector<FilterHit> hits;
        for (int i = 0; i < 300; ++i) {
            int lo = static_cast<int>(rng() % 1400);
            int hi = lo + static_cast<int>(rng() % 100);
            // Diagonals run from -200 to 199 and B positions stay below 1499, so no hit reaches
            // the sentinel limits of 1503 for d and 1503 + k for Lo.
            int d = static_cast<int>(rng() % 400) - 200;
            hits.push_back(Hit(lo, hi, d));
        }
        // A copy is kept because the merge leaves the hit array sorted, which is checked at the
        // end.
        std::vector<FilterHit> original = hits;
        int count = -1;
        Trapezoid* list =
            MergeFilterHits(A.data(), 2000, B.data(), 1500, self, hits.data(), 300, params, &count);
        int length = 0;
        for (Trapezoid* t = list; t != nullptr; t = t->Next) ++length;
        ASSERT_EQ(length, count) << seed;
        for (const FilterHit& h : original) {
            int d = -h.NegDiag;
            // Only hits removed by the self cutoff are exempt; every other hit must lie wholly
            // inside some trapezoid's B range and diagonals.
            if (self && d <= params.SelfDiagCutoff) continue;
            bool inside = false;
            for (Trapezoid* t = list; t != nullptr && !inside; t = t->Next)
                inside = t->Bot <= h.Lo && h.Hi <= t->Top && t->Lft <= d && d <= t->Rgt;
            EXPECT_TRUE(inside) << "seed " << seed << " hit " << h.Lo << ";" << h.Hi << ";" << h.NegDiag;
        }
        EXPECT_TRUE(std::is_sorted(hits.begin(), hits.end(),
                                   [](const FilterHit& x, const FilterHit& y) { return HSORT(&x, &y) < 0; }));
    }
}

TEST(TrapLengths, SumIn64Bits) {
    // An empty list sums to zero.
    EXPECT_EQ(SumTrapLengths(nullptr), 0);
    // The two lengths, 2,100,000,000 and 2,000,000,000, sum to 4,100,000,000, which is past the
    // int range, so the total needs 64 bits.
    Trapezoid b{nullptr, 2100000000, 0, 0, 0};
    Trapezoid a{&b, 2000000010, 10, 0, 0};
    EXPECT_EQ(SumTrapLengths(&a), 4100000000LL);
}
