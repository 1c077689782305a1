// Candidate filters, drop filters and contradiction tests of the read walks, on
// small hand-built overlap matrices.
#include <gtest/gtest.h>

#include <sstream>

#include "Common.h"
#include "contradiction.h"
#include "drop_filters.h"
#include "matrix.h"
#include "walk_filters.h"
#include "test_util.h"

using namespace vorn;
using vorn_test::mutate;
using vorn_test::random_dna;

namespace {

Read dummy(int len, int pos = 0) { return Read(std::string(static_cast<size_t>(len), 'A'), pos); }

// A block of reads with a zeroed matrix, one worker slot whose log the test can
// read, and ReadLen 100 / Min_overlap 30.
class WalkFilters : public vorn_test::DefaultsTest {
protected:
    void make(BlockReads r) {
        reads = std::move(r);
        n = static_cast<int>(reads.size());
        m.reset(n);
    }
    // Mirrors the block: a forward case on [start][c] becomes the reverse case on [c][end].
    void transpose() {
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) std::swap(m[i][j], m[j][i]);
    }
    std::vector<uint16_t> row(int r) const { return std::vector<uint16_t>(m[r], m[r] + n); }

    BlockReads reads;
    vorn_test::TestMatrix m;
    int n = 0;
    const std::string G = random_dna(7, 400);
};

}  // namespace

// ---------------------------------------------------------------- choice

TEST_F(WalkFilters, MinChoiceTakesTheLeastOverlapAboveMinOverlapAndMaxTheFirstLargest) {
    make({dummy(100), dummy(100), dummy(100), dummy(100)});
    const std::vector<int> all{1, 2, 3};
    for (int dir = 0; dir < 2; ++dir) {
        auto minc = [&](const std::vector<int>& a) { return dir == 0 ? min_forward(0, a, m) : min_reward(0, a, m); };
        auto maxc = [&](const std::vector<int>& a) { return dir == 0 ? max_forward(0, a, m) : max_reward(0, a, m); };
        auto set = [&](int c, int v) { (dir == 0 ? m[0][c] : m[c][0]) = static_cast<uint16_t>(v); };
        set(1, 30), set(2, 45), set(3, 45);
        EXPECT_EQ(minc(all), 2) << dir;  // 30 is not above Min_overlap; first of the 45s
        EXPECT_EQ(maxc(all), 2) << dir;  // first of the largest
        set(2, 30), set(3, 30);
        EXPECT_EQ(minc(all), -1) << dir;
        EXPECT_EQ(maxc(all), 1) << dir;  // any non-zero overlap counts for the max
        set(1, 0), set(2, 0), set(3, 0);
        EXPECT_EQ(maxc(all), -1) << dir;
        EXPECT_EQ(minc({}), -1) << dir;
        EXPECT_EQ(maxc({}), -1) << dir;
    }
}

// Block: 0 left flank, 1 interior read, 2 a 120-base and 3 a 100-base candidate, 4 right flank.
TEST_F(WalkFilters, CreatPrefersShortReadsAwayFromFlanks) {
    make({dummy(100), dummy(100), dummy(120), dummy(100), dummy(100)});
    for (int cur : {0, 1}) m[cur][2] = 40, m[cur][3] = 60;
    for (int cur : {4, 1}) m[2][cur] = 40, m[3][cur] = 60;
    const std::vector<int> both{2, 3};
    struct Case {
        int cur;
        int expect;
    };
    for (const Case& c : {Case{1, 3}, Case{0, 2}}) {
        int last = -7;
        EXPECT_TRUE(creat_last(c.cur, both, reads, m, last));
        EXPECT_EQ(last, c.expect) << c.cur;
    }
    for (const Case& c : {Case{1, 3}, Case{4, 2}}) {  // the reverse flank is the last read
        int first = -7;
        EXPECT_TRUE(creat_first(c.cur, both, reads, m, first));
        EXPECT_EQ(first, c.expect) << c.cur;
    }
    int x = -7;
    EXPECT_TRUE(creat_max_last(1, both, m, x));
    EXPECT_EQ(x, 3);
    EXPECT_TRUE(creat_max_first(1, both, reads, m, x));
    EXPECT_EQ(x, 3);

    // No short read above Min_overlap: fall back to any length.
    m[1][3] = 30;
    EXPECT_TRUE(creat_last(1, both, reads, m, x));
    EXPECT_EQ(x, 2);
    m[3][1] = 30;
    EXPECT_TRUE(creat_first(1, both, reads, m, x));
    EXPECT_EQ(x, 2);
    // Nothing above Min_overlap at all.
    m[1][2] = 30;
    EXPECT_FALSE(creat_last(1, both, reads, m, x));
    EXPECT_EQ(x, -1);

    // One candidate is taken whatever its overlap; none gives -1.
    for (int k = 0; k < 4; ++k) {
        int out = -7;
        const std::vector<int> one{3};
        const bool made = k == 0   ? creat_last(1, one, reads, m, out)
                          : k == 1 ? creat_first(1, one, reads, m, out)
                          : k == 2 ? creat_max_last(4, one, m, out)
                                   : creat_max_first(4, one, reads, m, out);
        EXPECT_FALSE(made);
        EXPECT_EQ(out, 3);
        EXPECT_FALSE(creat_last(1, {}, reads, m, out));
        EXPECT_EQ(out, -1);
    }
}

// ---------------------------------------------------------------- positions

TEST_F(WalkFilters, PositionChecksUseHalfReadLenExclusive) {
    struct Case {
        int readLen;
        int shift;  // recorded start minus placed start
        bool expect;
    } cases[] = {
        {100, 49, true}, {100, 50, false}, {100, -49, true}, {100, -50, false},
        {101, 50, false}, {101, -50, false},  // ReadLen/2 is an integer quotient
        {102, 50, true},
    };
    for (const Case& c : cases) {
        ReadLen = c.readLen;
        make({dummy(100, 0), dummy(100, 60 + c.shift)});  // placed at 0 + 100 - 40
        m[0][1] = 40;
        EXPECT_EQ(ForwardPosCheck(0, 1, reads, m), c.expect) << c.readLen << " " << c.shift;
        make({dummy(100, 200), dummy(100, 140 + c.shift)});  // placed at 200 + 40 - 100
        m[1][0] = 40;
        EXPECT_EQ(RewardPosCheck(0, 1, reads, m), c.expect) << c.readLen << " " << c.shift;
    }
}

// The position filters of a candidate list keep the candidates recorded where
// their overlap with the current read (40 here) places them, give or take a
// window: the cleaning of the walks allows ReadLen / 3 on the side of the
// current read and ReadLen / 2 past the placed start on the other; the drop
// filter of the choosers nothing on the side of the current read and ReadLen
// on the other. A second run over the kept list keeps it all.
TEST_F(WalkFilters, PositionFiltersKeepTheCandidatesInsideTheirWindow) {
    enum Filter { Cleaning, Drop };
    struct Case {
        const char* name;
        Filter filter;
        bool reverse;
        int at;                   // the current read's recorded place
        std::vector<int> places;  // of the candidates 1, 2, ...
        std::vector<int> kept;
        const char* log;
    } cases[] = {
        // Placed at 100 + 100 - 40 = 160: from 100 - 33 to 160 + 50.
        {"cleaning, forward", Cleaning, false, 100, {67, 66, 210, 211, 160}, {1, 3, 5},
         "After pos clean, left accept: 3\n"},
        // Placed at 100 - 100 + 40 = 40: from 40 - 50 to 100 + 33.
        {"cleaning, reverse", Cleaning, true, 100, {-10, -11, 133, 134, 40}, {1, 3, 5},
         "After pos clean, left accept: 3\n"},
        // Placed at 0 + 100 - 40 = 60: from 0 to 60 + 100.
        {"drop, forward", Drop, false, 0, {160, 161, 0, -1}, {1, 3}, ""},
        // Placed at 200 - 100 + 40 = 140: from 140 - 100 to 200.
        {"drop, reverse", Drop, true, 200, {40, 39, 200, 201}, {1, 3}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockReads r{dummy(100, c.at)};
        for (int place : c.places) r.push_back(dummy(100, place));
        make(r);
        std::vector<int> acc;
        for (int x = 1; x < n; ++x) {
            acc.push_back(x);
            (c.reverse ? m[x][0] : m[0][x]) = 40;
        }
        for (const bool first : {true, false}) {
            clear_log();
            if (c.filter == Cleaning) {
                if (c.reverse) {
                    PosCleanAccept(acc, 0, reads, m, 0);
                } else {
                    PosCleanAccept(0, acc, reads, m, 0);
                }
            } else {
                EXPECT_EQ(c.reverse ? DropPosRead(acc, 0, reads, m) : DropPosRead(0, acc, reads, m), first);
            }
            EXPECT_EQ(acc, c.kept) << first;
            EXPECT_EQ(log(), c.log) << first;
        }
    }
}

// ---------------------------------------------------------------- break test

TEST_F(WalkFilters, BreakTestCountsDisagreeingCandidates) {
    // 0 current read, 1 the chosen one (overlap 40 with 0), 2 another candidate.
    struct Case {
        const char* what;
        int lenC;
        int startC;   // [0][2]
        int cToLast;  // [2][1]
        int lastToC;  // [1][2]
        bool expect;
    } cases[] = {
        {"overlaps the chosen by min", 100, 0, 40, 0, false},
        {"overlapped by the chosen by min", 100, 0, 0, 40, false},
        {"below min both ways", 100, 0, 39, 39, true},
        {"same length, offsets agree", 100, 50, 90, 0, false},
        {"same length, offsets disagree", 100, 50, 89, 0, true},
        {"same length, c nearer to the current read", 100, 39, 89, 0, false},
        {"other length: offsets not compared", 99, 50, 89, 0, false},
    };
    for (const Case& c : cases) {
        make({dummy(100), dummy(100), dummy(c.lenC)});
        m[0][1] = 40;
        m[0][2] = static_cast<uint16_t>(c.startC);
        m[2][1] = static_cast<uint16_t>(c.cToLast);
        m[1][2] = static_cast<uint16_t>(c.lastToC);
        EXPECT_EQ(IsForwardBreak(0, 1, {1, 2}, reads, m, 0), c.expect) << c.what;
        transpose();
        EXPECT_EQ(IsRewardBreak(0, 1, {1, 2}, reads, m, 0), c.expect) << c.what;
    }
    clear_log();
    make({dummy(100), dummy(100), dummy(100), dummy(100)});
    m[0][1] = 40, m[2][1] = 40;  // 2 agrees, 3 has no edge
    EXPECT_TRUE(IsForwardBreak(0, 1, {1, 2, 3}, reads, m, 0));
    EXPECT_EQ(log(), "un accept num: 1\tratio: 0.5\n");
    // Degenerate calls break without a log line.
    EXPECT_TRUE(IsForwardBreak(0, 1, {1}, reads, m, 0));
    EXPECT_TRUE(IsForwardBreak(-1, 1, {1, 2}, reads, m, 0));
    EXPECT_TRUE(IsRewardBreak(0, -1, {1, 2}, reads, m, 0));
    EXPECT_EQ(log(), "un accept num: 1\tratio: 0.5\n");
}

// ---------------------------------------------------------------- cleanings

TEST_F(WalkFilters, ExactOverlapCleaningDropsCandidatesThatDifferInTheOverlap) {
    // Forward: 0 = G[0,100); 1 continues it exactly by 40; 2 and 3 differ inside the overlap.
    const std::string next = G.substr(60, 100);
    make({Read(G.substr(0, 100), 0), Read(next, 60), Read(mutate(next, 5), 60), Read(mutate(next, 39), 60)});
    for (int c = 1; c < n; ++c) m[0][c] = 40;
    std::vector<int> acc{1, 2, 3};
    EXPECT_FALSE(ForwardCleanAccept(0, acc, reads, m));
    EXPECT_EQ(acc, std::vector<int>{1});
    acc = {2, 3};
    EXPECT_TRUE(ForwardCleanAccept(0, acc, reads, m));  // emptied a list of two
    EXPECT_TRUE(acc.empty());
    acc = {2};
    EXPECT_FALSE(ForwardCleanAccept(0, acc, reads, m));  // emptied, but held one
    EXPECT_TRUE(acc.empty());
    m[0][1] = 150;  // longer than both reads: cannot be exact
    acc = {1};
    ForwardCleanAccept(0, acc, reads, m);
    EXPECT_TRUE(acc.empty());

    // Reverse: 0 = G[100,200); 1 = G[40,140) ends in it exactly by 40.
    const std::string prev = G.substr(40, 100);
    make({Read(G.substr(100, 100), 100), Read(prev, 40), Read(mutate(prev, 61), 40), Read(mutate(prev, 99), 40)});
    for (int c = 1; c < n; ++c) m[c][0] = 40;
    acc = {1, 2, 3};
    EXPECT_FALSE(RewardCleanAccept(0, acc, reads, m));
    EXPECT_EQ(acc, std::vector<int>{1});
    acc = {3, 2};
    EXPECT_TRUE(RewardCleanAccept(0, acc, reads, m));
}

TEST_F(WalkFilters, IsolationCleaningDropsCandidatesWithoutAPartnerInTheListDownToTwo) {
    make({dummy(100), dummy(100), dummy(100), dummy(100), dummy(100)});
    std::vector<int> acc{1, 2, 3};  // no edges: the first goes, then the floor of 2 stops it
    clean_accept(acc, m, 0);
    EXPECT_EQ(acc, (std::vector<int>{2, 3}));
    EXPECT_EQ(log(), "Before clean: 3\nafter clean: 2\n");

    m[1][2] = 40, m[2][4] = 40;  // 3 is isolated within the list (its edge to 0 does not count)
    m[3][0] = 40;
    acc = {1, 2, 3, 4};
    clean_accept(acc, m, 0);
    EXPECT_EQ(acc, (std::vector<int>{1, 2, 4}));
}

TEST_F(WalkFilters, FullMatchCleaningDropsCandidatesWhoseEdgesMismatch) {
    // 1-2-3 chain with exact overlaps; 4 overlaps 3 with a mismatch.
    make({dummy(100), Read(G.substr(0, 100), 0), Read(G.substr(50, 100), 50), Read(G.substr(100, 100), 100),
          Read(mutate(G.substr(120, 100), 10), 120)});
    m[1][2] = 50, m[2][3] = 50, m[3][4] = 80;
    std::vector<int> acc{1, 2, 3, 4};
    bool clean = true;
    EXPECT_TRUE(clean_accept(acc, reads, m, clean, 0));
    EXPECT_EQ(acc, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(clean);
    EXPECT_EQ(log(), "Before full match clean: 4\nAccept left ratio: 0.75\taccept left num: 3\ttotal num: 4\n");

    // The reverse cell is tried after the forward one and decides: 1 has an exact
    // edge to 2 but a mismatching one back, so 1 goes and the floor keeps 3.
    m[2][1] = 50;
    acc = {1, 2, 4};
    m[3][4] = 0;
    EXPECT_TRUE(clean_accept(acc, reads, m, clean, 0));
    EXPECT_EQ(acc, (std::vector<int>{2, 4}));

    clear_log();
    clean = true;
    acc = {};
    EXPECT_FALSE(clean_accept(acc, reads, m, clean, 0));
    EXPECT_TRUE(clean);
    EXPECT_EQ(log(), "");
}

TEST_F(WalkFilters, ShortOverlapsGoWhenSeventyPercentOfThreeOrMoreCandidatesHaveThem) {
    struct Case {
        int shortNum;  // overlap 49 (< ReadLen/2)
        int longNum;   // overlap 50
        bool expect;
        size_t left;
    } cases[] = {
        {7, 3, true, 3},    // 70%: the short ones go
        {10, 0, true, 10},  // all short: nothing would be left, nothing goes
        {6, 4, false, 10},
        {2, 1, false, 3},   // two thirds
        {2, 0, false, 2},   // fewer than three: no check
    };
    for (const Case& c : cases) {
        const int total = c.shortNum + c.longNum;
        BlockReads r(static_cast<size_t>(total) + 1, dummy(100));
        make(r);
        // i * 7 mod total is a permutation of 0..total-1 here, so the short ones
        // are spread through the list.
        std::vector<int> acc;
        for (int i = 1; i <= total; ++i) {
            m[0][i] = (i * 7) % total < c.shortNum ? 49 : 50;
            acc.push_back(i);
        }
        std::vector<int> fwd = acc;
        EXPECT_EQ(AcceptShortOverCheck(0, fwd, m), c.expect) << c.shortNum << "/" << total;
        EXPECT_EQ(fwd.size(), c.left) << c.shortNum << "/" << total;
        if (c.left < static_cast<size_t>(total)) {
            for (int x : fwd) EXPECT_EQ(m[0][x], 50);
        }
        transpose();
        EXPECT_EQ(AcceptShortOverCheck(acc, 0, m), c.expect) << c.shortNum << "/" << total;
        EXPECT_EQ(acc, fwd);
    }
}

// ---------------------------------------------------------------- longer read, checks

TEST_F(WalkFilters, GetLongerFindsContainingRead) {
    make({Read(G.substr(50, 50), 50), Read(G.substr(50, 50), 50), Read(random_dna(3, 120), 0),
          Read(G.substr(20, 120), 20), Read("AC", 0)});
    EXPECT_EQ(GetLonger(0, {0, 1, 2, 3}, reads), 3);  // 1 contains it but is not longer
    EXPECT_EQ(GetLonger(0, {0, 1, 2}, reads), -1);
    EXPECT_EQ(GetLonger(4, {0, 3}, reads), -1);  // too short to search
    make({Read("", 0), Read(G.substr(0, 100), 0)});
    EXPECT_EXIT(GetLonger(0, {1}, reads), ::testing::ExitedWithCode(255), "get long error!\n");
}

TEST_F(WalkFilters, DropRemovesTheFirstCopyAndFindTellsMembership) {
    std::vector<int> acc{4, 2, 4, 7};
    drop(4, acc);
    EXPECT_EQ(acc, (std::vector<int>{2, 4, 7}));
    drop(9, acc);
    EXPECT_EQ(acc, (std::vector<int>{2, 4, 7}));
    EXPECT_TRUE(Find(7, acc));
    EXPECT_FALSE(Find(9, acc));
}

TEST_F(WalkFilters, MinSupportNeedsSevenSharingTheOverlapAtEcutoffOrAtMostOneAgainst) {
    const double savedE = ECUTOFF;
    ECUTOFF = 0.6;
    struct Case {
        int total;
        int n;  // others overlapping the chosen read by at least min
        bool expect;
    } cases[] = {
        {1, 1, false}, {2, 2, true},  {2, 1, false}, {3, 2, true}, {3, 1, false},
        {10, 7, true},  // 0.7 >= ECUTOFF with 7
        {11, 7, true},  {12, 7, false}, {9, 6, false}, {8, 7, true},
    };
    for (const Case& c : cases) {
        make(BlockReads(static_cast<size_t>(c.total) + 2, dummy(100)));
        std::vector<int> acc{1};
        m[0][1] = 40;
        for (int i = 0; i < c.total; ++i) {
            m[2 + i][1] = i < c.n ? 40 : 39;
            acc.push_back(2 + i);
        }
        EXPECT_EQ(check_min_forward(0, 1, acc, m), c.expect) << c.total << " " << c.n;
        transpose();
        EXPECT_EQ(check_min_reward(0, 1, acc, m), c.expect) << c.total << " " << c.n;
    }
    EXPECT_FALSE(check_min_forward(0, 1, {1}, m));
    EXPECT_FALSE(check_min_reward(-1, 1, {1, 2}, m));
    ECUTOFF = savedE;
}

TEST_F(WalkFilters, RatioCheckFlagsAnOverlapBelowHalfTheReadAndBreakPictureAlignsTheReads) {
    struct Case {
        int len, over;
        bool expect;
    } cases[] = {{100, 49, true}, {100, 50, false}, {101, 50, true}};
    for (const Case& c : cases) {
        make({dummy(100), dummy(c.len)});
        m[1][0] = static_cast<uint16_t>(c.over);
        EXPECT_EQ(RatioCheck(0, 1, reads, m), c.expect) << c.len << " " << c.over;
    }

    make({Read("GGGGGGGG", 0), Read("ACGTAC", 0), Read("TTACG", 0)});
    m[1][0] = 2, m[2][0] = 3;  // left overhangs 4 and 2
    testing::internal::CaptureStderr();
    ShowRewardBreak({1, 2}, reads, m, 0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "show break: \n    GGGGGGGG\tid: 1\nACGTAC\tid: 1\n  TTACG\tid: 2\n");
}

// ---------------------------------------------------------------- drop filters

// Block: 0 left flank, 1 a read overlapping the right flank 5 by 31, 2 its exact
// predecessor, 3 the predecessor with a base changed in the overlap, 4 overlapping
// the right flank by exactly Min_overlap.
TEST_F(WalkFilters, DropEdgeReadTakesExactPartners) {
    make({Read(G.substr(0, 100), 0), Read(G.substr(150, 100), 150), Read(G.substr(100, 100), 100),
          Read(mutate(G.substr(100, 100), 60), 100), Read(G.substr(130, 100), 130), Read(G.substr(300, 100), 300)});
    m[1][5] = 31, m[4][5] = 30;
    m[2][1] = 50, m[3][1] = 50;
    for (int c = 1; c <= 4; ++c) m[0][c] = 7;
    bool changenode = false;

    std::vector<int> acc{1, 2, 3, 4};
    const std::vector<uint16_t> row0 = row(0);
    EXPECT_TRUE(DropEdgeRead(2, acc, reads, m, n, changenode));  // away from the flank: matrix untouched
    EXPECT_EQ(acc, (std::vector<int>{3, 4}));
    EXPECT_EQ(row(0), row0);

    acc = {1, 2, 3, 4};
    EXPECT_TRUE(DropEdgeRead(0, acc, reads, m, n, changenode));  // from the left flank: row 0 cleared
    EXPECT_EQ(acc, (std::vector<int>{3, 4}));
    EXPECT_EQ(row(0), (std::vector<uint16_t>{0, 0, 0, 7, 7, 0}));
    EXPECT_FALSE(changenode);

    acc = {3, 4};
    EXPECT_FALSE(DropEdgeRead(0, acc, reads, m, n, changenode));
    EXPECT_EQ(acc, (std::vector<int>{3, 4}));
    acc = {1, 2};
    EXPECT_FALSE(DropEdgeRead(2, acc, reads, m, 0, changenode));  // no right flank read: nothing to reach

    // Reverse: reads that the left flank already overlaps by more than Min_overlap.
    for (int c = 1; c <= 4; ++c) m[0][c] = 0;
    m[0][1] = 31, m[0][4] = 30;
    acc = {1, 2, 3, 4};
    const std::vector<uint16_t> row0b = row(0);
    EXPECT_TRUE(DropEdgeRead(5, acc, reads, m, changenode));
    EXPECT_EQ(acc, (std::vector<int>{3, 4}));
    EXPECT_EQ(row(0), row0b);

    // One differing base in an overlap of 100 (identity 0.99) is no full match: the read stays.
    make({dummy(100), Read(G.substr(0, 200), 0), Read(mutate(G.substr(100, 200), 50), 100),
          Read(G.substr(150, 100), 150)});
    m[1][3] = 50, m[1][2] = 100;
    acc = {1, 2};
    EXPECT_TRUE(DropEdgeRead(0, acc, reads, m, n, changenode));
    EXPECT_EQ(acc, std::vector<int>{2});
}

TEST_F(WalkFilters, SequenceDropsRemoveTheReadsOnTheBuiltSequenceOrOffIt) {
    // 1 overlaps the assembled G[0,150) by 50, 2 is unrelated.
    make({dummy(100), Read(G.substr(100, 100), 100), Read(random_dna(5, 100), 100)});
    struct Case {
        std::string seq;
        std::vector<int> afterEdge, afterUnseq;
    } cases[] = {
        {G.substr(0, 150), {2}, {1}},
        {"", {1, 2}, {}},  // an empty sequence overlaps nothing
    };
    bool changenode = false;
    for (const Case& c : cases) {
        std::vector<int> acc{1, 2};
        EXPECT_EQ(DropEdgeRead(c.seq, 0, acc, reads, m, changenode), c.afterEdge.size() != 2);
        EXPECT_EQ(acc, c.afterEdge);
        acc = {1, 2};
        EXPECT_EQ(DropUnseqRead(c.seq, 0, acc, reads, m, changenode), c.afterUnseq.size() != 2);
        EXPECT_EQ(acc, c.afterUnseq);
    }
}

TEST_F(WalkFilters, LengthDropsNeedMoreThanTwoReadsOfTheLengthKept) {
    struct Case {
        std::vector<int> lens;
        std::vector<int> afterLong, afterShort;  // remaining lengths
    } cases[] = {
        {{100, 100, 120, 120, 120}, {100, 100, 120, 120, 120}, {120, 120, 120}},
        {{100, 101, 100, 101, 100, 101}, {100, 100, 100}, {101, 101, 101}},
        {{120, 120, 100, 100, 100}, {100, 100, 100}, {120, 120, 100, 100, 100}},
    };
    for (const Case& c : cases) {
        BlockReads r;
        std::vector<int> acc;
        for (int len : c.lens) acc.push_back(static_cast<int>(r.size())), r.push_back(dummy(len));
        make(r);
        for (int k = 0; k < 2; ++k) {
            std::vector<int> a = acc;
            const bool dropped = k == 0 ? DropLongRead(a, reads, m) : DropShortRead(a, reads, m);
            std::vector<int> lens;
            for (int x : a) lens.push_back(slen(reads[static_cast<size_t>(x)].seq));
            EXPECT_EQ(lens, k == 0 ? c.afterLong : c.afterShort) << k;
            EXPECT_EQ(dropped, a.size() != acc.size()) << k;
        }
    }
}

TEST_F(WalkFilters, RatioDropLowersItsFactorUntilTheAskedNumberFalls) {
    struct Case {
        std::vector<int> overlaps;  // of 100-base candidates
        int dropcut;
        std::vector<int> left;
    } cases[] = {
        {{30, 50, 70}, 1, {50, 70}},  // at 2.5 only 30 falls
        {{30, 50, 70}, 2, {70}},      // lowered to 1.5
        {{30, 48, 52}, 2, {52}},      // lowered to 2.0: 48 falls (96 < 100), 52 does not
        {{40, 60}, 0, {40, 60}},      // at 2.5 an overlap of 40 gives 100, not below: nothing falls
        {{39, 60}, 0, {60}},          // 39 falls at 2.5
        {{30, 38}, 0, {38}},          // all fall at 2.5; at 2.7 only 30
        {{30, 37, 39}, 0, {39}},      // all fall at 2.5; at 2.7 30 and 37 (99.9)
        {{30, 36}, 0, {36}},          // all fall at 2.7 too; at 3.1 only 30
        {{30, 33}, 0, {33}},          // at 3.1 an overlap of 33 gives 102.3: it stays
        {{30, 32}, 0, {}},            // at 3.1 an overlap of 32 gives 99.2: both fall
        {{20, 30}, 0, {}},            // all fall at 3.1: the search has ended, all go
        {{30, 50, 70}, 3, {70}},      // overshoot to all at 1.0, then 1.2, ends at 1.6
        {{30, 50, 70}, 9, {70}},      // asking for more than the list holds: as for all
        {{}, 0, {}},
    };
    for (const Case& c : cases) {
        BlockReads r(c.overlaps.size() + 1, dummy(100));
        make(r);
        std::vector<int> acc;
        for (size_t i = 0; i < c.overlaps.size(); ++i) {
            m[0][i + 1] = static_cast<uint16_t>(c.overlaps[i]);
            acc.push_back(static_cast<int>(i) + 1);
        }
        for (int k = 0; k < 2; ++k) {
            std::vector<int> a = acc;
            const bool dropped =
                k == 0 ? DropRatioRead(0, a, reads, m, c.dropcut) : DropRatioRead(a, 0, reads, m, c.dropcut);
            std::vector<int> left;
            for (int x : a) left.push_back(k == 0 ? m[0][x] : m[x][0]);
            EXPECT_EQ(left, c.left) << c.dropcut << " " << k;
            EXPECT_EQ(dropped, a.size() != acc.size());
            transpose();
        }
    }
}

// ---------------------------------------------------------------- contradiction tests

namespace {

using PassFn = bool (*)(int, int, const std::vector<int>&, const BlockReads&, OverlapMatrix, int, double&);

struct Named {
    const char* name;
    PassFn fn;
    bool reverse;
};

const Named kAllFour[] = {
    {"PassMinForward", PassMinForward, false},
    {"PassMaxForward", PassMaxForward, false},
    {"PassMinReward", PassMinReward, true},
    {"PassMaxReward", PassMaxReward, true},
};

}  // namespace

TEST_F(WalkFilters, ContradictionTestsFailALoneCandidateOrAMissingReadWithRatioOne) {
    make({dummy(100), dummy(100), dummy(100)});
    for (const Named& t : kAllFour) {
        clear_log();
        double ratio = -1;
        EXPECT_FALSE(t.fn(0, 1, {1}, reads, m, 0, ratio)) << t.name;
        EXPECT_EQ(ratio, 1.0) << t.name;
        ratio = -1;
        EXPECT_FALSE(t.fn(-1, 1, {1, 2}, reads, m, 0, ratio)) << t.name;
        EXPECT_EQ(ratio, 1.0) << t.name;
        const bool errorLine = t.fn == PassMaxReward;
        EXPECT_EQ(log(), errorLine ? "Error\nError\n" : "") << t.name;
    }
}

// Reads of one length whose overlaps are set by hand: the Min tests count a
// candidate whose overlap with the chosen read differs from what the offsets on
// the current read imply; the Max tests one that disagrees over its overlap.
// 0 current read, 1 chosen read, the others candidates.
TEST_F(WalkFilters, ContradictionTestsWeighTheShareOfDisagreeingCandidates) {
    struct Case {
        int others;
        int contradicting;
        int len;  // of every read; above ReadLen makes the contradicting ones long
        bool minF, minR, max;
        double ratio;  // after the call, the same for all four
        const char* minFLog;
        const char* minRLog;
        int over = 50;  // of the others with the current read (the chosen one: 40)
    } cases[] = {
        {1, 1, 100, false, false, false, 1.0, "", ""},    // two candidates: never a contradiction
        {2, 0, 100, false, false, false, 0.0, "", ""},
        {2, 1, 120, false, false, false, 0.0, "", ""},    // a single long read does not overturn
        {2, 1, 100, true, true, true, 0.5, "try drop read!\n", "drop read!\n"},
        {2, 2, 120, true, true, true, 1.0, "try another node!\n", "try another node!\n"},
        {10, 1, 100, true, true, true, 0.1, "", "drop read!\n"},       // 0.1 is not below 0.1
        {14, 1, 100, true, true, true, 1.0 / 14, "", "drop read!\n"},  // below 0.1, but fewer than 16
        {15, 1, 100, false, true, true, 1.0 / 15, "Accept the unsupport!\n", "drop read!\n"},
        {20, 2, 100, true, true, true, 0.1, "", "drop read!\n"},
        {20, 3, 100, true, true, true, 0.15, "try drop read!\n", "drop read!\n"},
        {10, 10, 100, true, true, true, 1.0, "try another node!\n", "try another node!\n"},
        {10, 9, 100, true, true, true, 0.9, "try drop read!\n", "drop read!\n"},
        // level with the chosen read on the current one: only a full overlap fits
        {2, 1, 100, true, true, true, 0.5, "try drop read!\n", "drop read!\n", 40},
    };
    const std::string same(100, 'A');
    for (const Case& c : cases) {
        const int total = c.others + 2;
        std::string plain(static_cast<size_t>(c.len), 'A');
        std::string odd = plain;
        odd.front() = 'C', odd.back() = 'C';  // disagrees at both of its ends
        BlockReads r(static_cast<size_t>(total), Read(plain, 0));
        for (int i = 0; i < c.contradicting; ++i) r[static_cast<size_t>(2 + i)] = Read(odd, 0);
        std::vector<int> acc;
        for (int i = 1; i < total; ++i) acc.push_back(i);
        for (const Named& t : kAllFour) {
            make(r);
            const bool isMin = t.fn == PassMinForward || t.fn == PassMinReward;
            m[0][1] = 40;
            for (int i = 2; i < total; ++i) {
                const bool contra = i - 2 < c.contradicting;
                if (isMin) {
                    m[0][i] = static_cast<uint16_t>(c.over);
                    m[i][1] = static_cast<uint16_t>(contra ? c.len + 40 - c.over - 1 : c.len + 40 - c.over);
                } else {
                    m[i][1] = 50;
                }
            }
            if (t.reverse) transpose();
            clear_log();
            double ratio = -1;
            const bool expect = isMin ? (t.reverse ? c.minR : c.minF) : c.max;
            EXPECT_EQ(t.fn(0, 1, acc, reads, m, 0, ratio), expect) << t.name << " " << c.others << "/" << c.contradicting;
            EXPECT_DOUBLE_EQ(ratio, c.ratio) << t.name << " " << c.others << "/" << c.contradicting;
            std::string expectLog = "un accept num: " + std::to_string(c.contradicting) + "\tratio: ";
            std::ostringstream r0;
            r0 << static_cast<double>(c.contradicting) / (total - 2);
            expectLog += r0.str() + "\n";
            if (isMin) expectLog += t.reverse ? c.minRLog : c.minFLog;
            EXPECT_EQ(log(), expectLog) << t.name << " " << c.others << "/" << c.contradicting;
        }
    }
}

// Candidates without an edge to the chosen read N = G[100,200): the Min tests
// want them before N in the forward walk and after it in the reverse walk, the
// Max tests the other way round.
TEST_F(WalkFilters, ContradictionWithoutEdgeDependsOnDirection) {
    struct Case {
        const char* what;
        std::string seq;
        bool minF, maxF, minR, maxR;  // counted as contradicting
    } cases[] = {
        {"shorter, before", G.substr(60, 80), false, true, true, false},
        {"shorter, after", G.substr(160, 80), true, false, false, true},
        {"longer, before", G.substr(40, 120), false, true, true, false},
        {"longer, after", G.substr(140, 120), true, false, false, true},
        {"identical", G.substr(100, 100), false, false, false, false},
    };
    for (const Case& c : cases) {
        for (const Named& t : kAllFour) {
            // 0 current read, 1 chosen, 2 the candidate; the current read's cells are
            // such that the equal-length step does not apply.
            make({dummy(100), Read(G.substr(100, 100), 100), Read(c.seq, 0)});
            m[0][1] = 40;
            if (t.reverse) transpose();
            double ratio = -1;
            t.fn(0, 1, {1, 2}, reads, m, 0, ratio);
            const bool counted = t.fn == PassMinForward   ? c.minF
                                 : t.fn == PassMaxForward ? c.maxF
                                 : t.fn == PassMinReward  ? c.minR
                                                          : c.maxR;
            EXPECT_EQ(ratio, counted ? 1.0 : 0.0) << t.name << ": " << c.what;
        }
    }
}

// Max tests with an edge: the candidate must agree exactly over the overlap.
TEST_F(WalkFilters, MaxTestsCheckTheOverlapExactly) {
    const std::string chosen = G.substr(100, 100);
    struct Case {
        const char* what;
        std::string seq;
        int cToChosen, chosenToC;  // forward cells; the reverse test sees them mirrored
        bool counted;
    } cases[] = {
        {"precedes exactly", G.substr(50, 100), 50, 0, false},
        {"precedes with a mismatch", mutate(G.substr(50, 100), 70), 50, 0, true},
        {"follows exactly", G.substr(150, 100), 0, 50, false},
        {"follows with a mismatch", mutate(G.substr(150, 100), 10), 0, 50, true},
    };
    for (const Case& c : cases) {
        for (bool reverse : {false, true}) {
            make({dummy(100), Read(chosen, 100), Read(c.seq, 0)});
            m[2][1] = static_cast<uint16_t>(c.cToChosen);
            m[1][2] = static_cast<uint16_t>(c.chosenToC);
            double ratio = -1;
            if (reverse)
                PassMaxReward(0, 1, {1, 2}, reads, m, 0, ratio);
            else
                PassMaxForward(0, 1, {1, 2}, reads, m, 0, ratio);
            EXPECT_EQ(ratio, c.counted ? 1.0 : 0.0) << c.what << (reverse ? " reverse" : " forward");
        }
    }
}

// Min tests, equal-length candidate without an edge to the chosen read: it
// contradicts when it reaches further than the chosen read, or when the part
// that should coincide with the chosen read is confirmed by an overlapping read
// of the list, or when no read of the list overlaps it enough to tell. A
// candidate placed level with the chosen read is not further; a read that
// precedes it tells when their overlap is at least over2 + |over_seq|.
TEST_F(WalkFilters, MinTestsCountAnEqualLengthCandidateWithoutEdgeUnlessAWitnessLacksItsPart) {
    const std::string c = random_dna(11, 100);
    struct Case {
        const char* what;
        int over2;       // overlap of the candidate with the current read (chosen: 40)
        bool witness;    // a read of the list overlaps the candidate by |over_seq|
        bool contains;   // ... and contains over_seq
        bool counted;
        int before = 0;  // cell from the witness to the candidate (it precedes it)
    } cases[] = {
        {"reaches further", 35, false, false, true},
        {"nobody to tell", 50, false, false, true},
        {"witness holds the part", 50, true, true, true},
        {"witness lacks the part", 50, true, false, false},
        {"level with the chosen read, witness lacks the part", 40, true, false, false},
        {"preceding witness at the bound lacks the part", 50, false, false, false, 140},
        {"preceding witness short of the bound", 50, false, false, true, 139},
    };
    for (const Case& k : cases) {
        for (bool reverse : {false, true}) {
            // 0 current, 1 chosen (unrelated), 2 candidate, 3 witness. over_seq is
            // the candidate without its first d (forward) or last d (reverse) bases.
            const int d = k.over2 - 40;
            const int ol = 100 - std::max(d, 0);
            const std::string part = reverse ? c.substr(0, static_cast<size_t>(ol)) : c.substr(static_cast<size_t>(100 - ol));
            const std::string other = random_dna(13, 100 - ol);
            std::string w = reverse ? other + part : part + other;
            if (!k.contains) w = mutate(w, 45);
            make({dummy(100), Read(random_dna(12, 100), 0), Read(c, 0), Read(w, 0)});
            m[0][1] = 40;
            m[0][2] = static_cast<uint16_t>(k.over2);
            m[1][3] = 10;  // the witness has an edge to the chosen read, so it is never counted itself
            if (k.witness) m[2][3] = static_cast<uint16_t>(ol);
            if (k.before > 0) m[3][2] = static_cast<uint16_t>(k.before);
            if (reverse) transpose();
            double ratio = -1;
            if (reverse)
                PassMinReward(0, 1, {1, 2, 3}, reads, m, 0, ratio);
            else
                PassMinForward(0, 1, {1, 2, 3}, reads, m, 0, ratio);
            EXPECT_DOUBLE_EQ(ratio, k.counted ? 0.5 : 0.0) << k.what << (reverse ? " reverse" : " forward");
        }
    }
}
