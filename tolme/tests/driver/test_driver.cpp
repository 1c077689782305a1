// The alignment driver with a scripted aligner: this program defines
// Align_Recursion itself, so the aligner of tolme_core is not linked.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "aligntraps.h"
#include "support/aligner.h"
#include "support/genome.h"
#include "support/mem.h"

using namespace tolme;

namespace {

struct Call {
    int index;
    int bot;
    int X;
    int alignArg;
    double maxError;
    int count;
};

std::vector<Call> g_Calls;
std::map<int, std::vector<DPHit>> g_Segments;  // by the Bot of the trapezoid aligned
std::map<int, std::vector<int>> g_Covers;      // Bots of the trapezoids an alignment covers
bool g_MoveBlock = false;                      // move Tarray and Covered before covering

// Moves the trapezoid array and flags to a larger block, as an aligner that
// adds trapezoids would.
void MoveBlock() {
    const int newMax = TarMax * 2;
    auto* block = static_cast<Trapezoid**>(allocmem(static_cast<size_t>(newMax) * (sizeof(Trapezoid*) + sizeof(int))));
    int* flags = reinterpret_cast<int*>(block + newMax);
    memcpy(block, Tarray, static_cast<size_t>(TarMax) * sizeof(Trapezoid*));
    memcpy(flags, Covered, static_cast<size_t>(TarMax) * sizeof(int));
    freemem(Tarray);
    Tarray = block;
    Covered = flags;
    TarMax = newMax;
}

}  // namespace

namespace tolme {

void Align_Recursion(const char*, int, const char*, int, Trapezoid* trap, int index, int X, int alignArg,
                     double maxError, int count) {
    EXPECT_EQ(trap, Tarray[index]);
    g_Calls.push_back(Call{index, trap->Bot, X, alignArg, maxError, count});
    for (const DPHit& seg : g_Segments[trap->Bot]) AddSegment(seg);
    if (g_MoveBlock) MoveBlock();
    for (int bot : g_Covers[trap->Bot])
        for (int j = 0; j < count; ++j)
            if (Tarray[j]->Bot == bot) Covered[j] = 1;
}

}  // namespace tolme

namespace {

using Seg = std::tuple<int, int, int, int, int>;  // TargetLo, QueryLo, TargetHi, QueryHi, HitScore

DPHit S(int tlo, int qlo, int thi, int qhi, int score) { return DPHit{tlo, qlo, thi, qhi, 0, 0, score, 0.0f}; }

struct DriverTest : ::testing::Test {
    std::vector<Trapezoid> traps;
    const char A[4] = "ACG";

    void SetUp() override {
        g_Calls.clear();
        g_Segments.clear();
        g_Covers.clear();
        g_MoveBlock = false;
        k = 8;
    }
    void TearDown() override { k = 0; }

    // Trapezoids with the given Bot and height, linked in this order.
    Trapezoid* List(const std::vector<std::pair<int, int>>& botHeight) {
        traps.clear();
        for (auto& bh : botHeight) traps.push_back(Trapezoid{nullptr, bh.first + bh.second, bh.first, 0, 10});
        for (size_t i = 0; i + 1 < traps.size(); ++i) traps[i].Next = &traps[i + 1];
        return traps.empty() ? nullptr : &traps[0];
    }

    std::vector<Seg> Run(Trapezoid* list, int count, int X = 17, DPParams params = DPParams{23, 0.75}) {
        int n = -1;
        DPHit* segs = AlignTraps(A, 3, A, 3, list, count, X, params, &n);
        std::vector<Seg> out;
        for (int i = 0; i < n; ++i)
            out.emplace_back(segs[i].TargetLo, segs[i].QueryLo, segs[i].TargetHi, segs[i].QueryHi, segs[i].HitScore);
        freemem(segs);
        EXPECT_EQ(Tarray, nullptr);
        return out;
    }
};

}  // namespace

TEST_F(DriverTest, AlignsInBotOrderSkippingLowAndCoveredTrapezoids) {
    // Bot 200 is lower than k, Bot 600 exactly k; aligning Bot 100 covers
    // Bot 400; the sixth trapezoid lies beyond the count.
    Trapezoid* list = List({{300, 50}, {100, 50}, {200, 7}, {400, 50}, {600, 8}, {500, 50}, {50, 50}});
    g_Covers[100] = {400};
    g_MoveBlock = true;  // the driver must read the flags anew
    g_Segments[300] = {S(1, 2, 30, 31, 9)};
    EXPECT_EQ(Run(list, 6), (std::vector<Seg>{{1, 2, 30, 31, 9}}));
    ASSERT_EQ(g_Calls.size(), 4u);
    const int want[4][2] = {{0, 100}, {2, 300}, {4, 500}, {5, 600}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g_Calls[i].index, want[i][0]);
        EXPECT_EQ(g_Calls[i].bot, want[i][1]);
        EXPECT_EQ(g_Calls[i].X, 17);
        EXPECT_EQ(g_Calls[i].alignArg, 23);
        EXPECT_DOUBLE_EQ(g_Calls[i].maxError, 0.25);
        EXPECT_EQ(g_Calls[i].count, 6);
    }
}

TEST_F(DriverTest, DuplicateSegmentsKeepTheBetterScoreAndTheFirstOnATie) {
    struct Case {
        const char* what;
        std::vector<DPHit> first, second;  // from the trapezoids at Bot 0 and Bot 100
        std::vector<Seg> want;
    } cases[] = {
        {"equal starts, better second", {S(10, 20, 50, 60, 50)}, {S(10, 20, 55, 65, 70)}, {{10, 20, 55, 65, 70}}},
        {"equal starts, better first", {S(10, 20, 55, 65, 70)}, {S(10, 20, 50, 60, 50)}, {{10, 20, 55, 65, 70}}},
        {"equal starts, tie: first found stays", {S(10, 20, 55, 65, 60)}, {S(10, 20, 50, 60, 60)},
         {{10, 20, 55, 65, 60}}},
        {"equal ends, better second", {S(10, 20, 50, 60, 50)}, {S(5, 15, 50, 60, 70)}, {{5, 15, 50, 60, 70}}},
        // On a tie of ends the one first in start order stays.
        {"equal ends, tie", {S(10, 20, 50, 60, 60)}, {S(5, 15, 50, 60, 60)}, {{5, 15, 50, 60, 60}}},
        {"same segment from two trapezoids", {S(1, 1, 9, 9, 5)}, {S(1, 1, 9, 9, 5)}, {{1, 1, 9, 9, 5}}},
        {"equal target start only is no duplicate", {S(10, 20, 50, 60, 50)}, {S(10, 21, 50, 61, 70)},
         {{10, 20, 50, 60, 50}, {10, 21, 50, 61, 70}}},
        {"negative scores are dropped", {S(1, 1, 9, 9, -3)}, {}, {}},
        {"ordered by end", {S(30, 30, 90, 90, 1), S(0, 0, 95, 80, 1)}, {S(40, 40, 60, 60, 1), S(0, 5, 90, 70, 1)},
         {{40, 40, 60, 60, 1}, {0, 5, 90, 70, 1}, {30, 30, 90, 90, 1}, {0, 0, 95, 80, 1}}},
    };
    for (const Case& c : cases) {
        g_Segments.clear();
        g_Segments[0] = c.first;
        g_Segments[100] = c.second;
        EXPECT_EQ(Run(List({{100, 50}, {0, 50}}), 2), c.want) << c.what;
    }
}

TEST_F(DriverTest, SegmentArrayGrows) {
    std::vector<DPHit> many;
    for (int i = 2499; i >= 0; --i) many.push_back(S(i, i, i + 10, i + 10, i % 7));
    g_Segments[0] = many;
    std::vector<Seg> got = Run(List({{0, 50}}), 1);
    ASSERT_EQ(got.size(), 2500u);
    for (int i = 0; i < 2500; ++i) EXPECT_EQ(got[static_cast<size_t>(i)], (Seg{i, i, i + 10, i + 10, i % 7}));
}

TEST_F(DriverTest, AnEmptyListAlignsNothingAndAShortListStops) {
    EXPECT_EQ(Run(nullptr, 0), (std::vector<Seg>{}));
    EXPECT_TRUE(g_Calls.empty());
    Trapezoid* list = List({{0, 50}, {100, 50}});
    EXPECT_EXIT(Run(list, 3), ::testing::ExitedWithCode(1), "AlignTraps: 3 trapezoids expected, list holds 2");
}
