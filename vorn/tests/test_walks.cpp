// Next-read choice, filtered walks and greedy walks on blocks whose overlap
// matrix comes from the true places of exact reads on a random sequence.
#include <gtest/gtest.h>

#include "Common.h"
#include "test_util.h"
#include "walks.h"

using namespace vorn;
using vorn_test::contains;
using vorn_test::random_dna;

namespace {

// A block cut from one sequence S: a left flank, reads, a right flank. Cells
// are the true overlaps: [a][b] = how far the end of a reaches past the start
// of b, when b starts after a and ends after it.
class Walks : public vorn_test::DefaultsTest {
protected:
    // The filtered walks from the left flank (Forward) and from the right one
    // (Reverse, and Continued: the reverse walk run after a sequence was built
    // from the left), and the greedy walks from either flank.
    enum Walk { Forward, Reverse, Continued, ForwardMax, ReverseMax };
    // The next-read choosers: of the forward walk (get_last), of the reverse
    // walk (get_first) and of the continued reverse walk (the seeded get_first).
    enum Chooser { Last, First, SeededFirst };

    void TearDown() override {
        if (getenv("WALK_LOG")) std::cerr << log();
        DefaultsTest::TearDown();
    }

    // Pieces of S given as [start, end); positions are relative to gapStart.
    void make(const std::vector<std::pair<int, int>>& pieces, int gapStart) {
        spans = pieces;
        n = static_cast<int>(pieces.size());
        reads.clear();
        for (auto [s, e] : pieces) reads.emplace_back(S.substr(static_cast<size_t>(s), static_cast<size_t>(e - s)), s - gapStart);
        matrix.reset(n);
        m = matrix;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                auto [sa, ea] = pieces[static_cast<size_t>(i)];
                auto [sb, eb] = pieces[static_cast<size_t>(j)];
                if (i != j && sa < sb && ea < eb && ea > sb) m[i][j] = static_cast<uint16_t>(ea - sb);
            }
        }
    }
    // Left flank S[0,200), 100-base reads every `step` bases from 120 to 280, right
    // flank S[300,500): gap 100.
    void standard_block(int step = 10) {
        std::vector<std::pair<int, int>> p{{0, 200}};
        for (int s = 120; s <= 280; s += step) p.push_back({s, s + 100});
        p.push_back({300, 500});
        make(p, 200);
        reads.back().pos = 100;
    }
    // Read r loses its edges to the reads after it, or to the reads before it.
    void no_successor(int r) {
        for (int j = 0; j < n; ++j) m[r][j] = 0;
    }
    void no_predecessor(int r) {
        for (int i = 0; i < n; ++i) m[i][r] = 0;
    }
    // Read r becomes a dead end for walk d: no successor for a
    // forward walk, no predecessor for the others.
    void dead_end(Walk d, int r) {
        if (d == Forward) {
            no_successor(r);
        } else {
            no_predecessor(r);
        }
    }
    int index_of_start(int s) const {
        for (int i = 0; i < n; ++i)
            if (spans[static_cast<size_t>(i)].first == s) return i;
        return -1;
    }
    // Sequence of a left-to-right path laid end to end by its cells.
    std::string lay(const std::vector<int>& path) const {
        std::string out = reads[static_cast<size_t>(path[0])].seq;
        for (size_t i = 1; i < path.size(); ++i) {
            const int c = m[path[i - 1]][path[i]];
            EXPECT_GT(c, 0) << "no edge " << path[i - 1] << " -> " << path[i];
            out += reads[static_cast<size_t>(path[i])].seq.substr(static_cast<size_t>(c));
        }
        return out;
    }
    // Runs a walk over the whole block from its flank: the left one (read 0)
    // for Forward and ForwardMax, the right one (the last read) otherwise.
    // Returns whether the walk ended for lack of a next read, as 1 or 0; -1
    // for the walks that do not tell.
    int walk(Walk w, std::vector<int>& path) {
        bool cycled = false, ER = false;
        std::string drop_seq;
        const auto num = static_cast<uint16_t>(n);
        switch (w) {
            case Forward:
                return forward(reads, path, m, num, 0, 0, cycled, ER, 0) ? 1 : 0;
            case Reverse:
                return reward(reads, path, m, num, n - 1, 0, ER, 0) ? 1 : 0;
            case Continued:
                reward(reads, path, m, num, n - 1, 0, drop_seq, false, 0);
                break;
            case ForwardMax:
                forwardmax(path, reads, m, num, 0, 0, 0);
                break;
            case ReverseMax:
                rewardmax(path, reads, m, num, n - 1, 0, 0);
                break;
        }
        return -1;
    }
    // Asks a chooser for the read after (Last) or before (the others) read
    // `cur` among `accept`, with the step mode `jum`.
    int choose(Chooser ch, int cur, std::vector<int>& accept, int jum, bool& changenode) {
        bool clean = false;
        std::string drop_seq;
        switch (ch) {
            case Last:
                return get_last(cur, accept, reads, m, jum, changenode, clean, 0);
            case First:
                return get_first(cur, accept, reads, m, jum, changenode, clean, 0);
            case SeededFirst:
                return get_first(cur, accept, reads, m, jum, changenode, drop_seq, false, clean, 0);
        }
        return -2;
    }

    const std::string S = random_dna(11, 500);
    BlockReads reads;
    std::vector<std::pair<int, int>> spans;
    vorn_test::TestMatrix matrix;
    // The matrix as the walks take it (by reference: they set cells, never
    // replace it).
    OverlapMatrix m = nullptr;
    int n = 0;
};

}  // namespace

TEST_F(Walks, FilteredWalksCrossAnExactBlock) {
    standard_block();
    // Recorded positions 10 bases off, well inside the position checks' window.
    for (int i = 1; i < n - 1; ++i) reads[static_cast<size_t>(i)].pos += 10;
    std::vector<int> starts;
    bool cycled = true, ER = true;
    forward(reads, starts, m, static_cast<uint16_t>(n), 0, 0, cycled, ER, 0);
    ASSERT_GE(starts.size(), 2u);
    EXPECT_EQ(starts.front(), 0);
    EXPECT_EQ(starts.back(), n - 1);
    EXPECT_FALSE(cycled);
    EXPECT_FALSE(ER);
    EXPECT_EQ(lay(starts), S);
    // The second read of the path is placed by its overlap with the flank;
    // the later ones keep their recorded positions.
    ASSERT_GE(starts.size(), 4u);
    EXPECT_EQ(reads[static_cast<size_t>(starts[1])].pos, -static_cast<int>(m[0][starts[1]]));
    EXPECT_EQ(reads[static_cast<size_t>(starts[2])].pos, spans[static_cast<size_t>(starts[2])].first - 200 + 10);

    std::vector<int> ends;
    ER = true;
    reward(reads, ends, m, static_cast<uint16_t>(n), n - 1, 0, ER, 0);
    EXPECT_FALSE(ER);
    ASSERT_GE(ends.size(), 2u);
    EXPECT_EQ(ends.front(), n - 1);
    EXPECT_EQ(ends.back(), 0);
    const std::vector<int> lr(ends.rbegin(), ends.rend());
    EXPECT_EQ(lay(lr), S);
}

TEST_F(Walks, GreedyWalksFollowTheLargestOverlap) {
    standard_block(20);
    std::vector<int> starts;
    forwardmax(starts, reads, m, static_cast<uint16_t>(n), 0, 0, 0);
    ASSERT_GE(starts.size(), 2u);
    EXPECT_EQ(starts.front(), 0);
    EXPECT_EQ(S.substr(0, lay(starts).size()), lay(starts));
    std::vector<int> ends;
    rewardmax(ends, reads, m, static_cast<uint16_t>(n), n - 1, 0, 0);
    ASSERT_GE(ends.size(), 2u);
    const std::vector<int> lr(ends.rbegin(), ends.rend());
    const std::string tail = lay(lr);
    EXPECT_EQ(S.substr(S.size() - tail.size()), tail);
}

TEST_F(Walks, WalksFromAReadWithoutCandidateStopThereAndSetER) {
    make({{0, 200}, {250, 350}, {300, 500}}, 200);
    reads.back().pos = 100;
    std::vector<int> path;
    bool cycled = false, ER = false;
    EXPECT_TRUE(forward(reads, path, m, static_cast<uint16_t>(n), 0, 0, cycled, ER, 0));
    EXPECT_TRUE(ER);
    EXPECT_EQ(path, std::vector<int>{0});
    EXPECT_NE(log().find("Before ERgap!\n"), std::string::npos);

    path.clear();
    m[1][2] = 0;  // the right flank has no predecessor either
    EXPECT_TRUE(reward(reads, path, m, static_cast<uint16_t>(n), n - 1, 0, ER, 0));
    EXPECT_TRUE(ER);
    EXPECT_EQ(path, std::vector<int>{n - 1});
    EXPECT_NE(log().find("After ER!\n"), std::string::npos);

    std::vector<int> g;
    forwardmax(g, reads, m, static_cast<uint16_t>(n), 0, 0, 0);
    EXPECT_EQ(g, std::vector<int>{0});
}

TEST_F(Walks, AcceptTheLastWhenTheCandidatesReachTheFlank) {
    // The flanks overlap by 40 and k reads bridge them: the flank's candidates
    // are the k reads and the right flank, and the k reads reach the right
    // flank. The last is accepted when more than 90 % of them do: 10 of 11,
    // not 9 of 10.
    for (int k : {10, 9}) {
        std::vector<std::pair<int, int>> p{{0, 200}};
        for (int s = 150; s < 150 + k; ++s) p.push_back({s, s + 100});
        p.push_back({160, 360});
        make(p, 200);
        reads.back().pos = -40;
        clear_log();
        std::vector<int> path;
        bool cycled = false, ER = false;
        forward(reads, path, m, static_cast<uint16_t>(n), 0, 0, cycled, ER, 0);
        const std::string text = log();
        EXPECT_TRUE(vorn_test::contains(text, "Meet last read!\n")) << k;
        const std::string line = "Accept the last!\t" + std::to_string(k) + "\t" + std::to_string(k + 1) + "\n";
        EXPECT_EQ(vorn_test::contains(text, line), k == 10) << k << "\n" << text;
        if (k == 10) {
            EXPECT_EQ(path, (std::vector<int>{0, n - 1}));
        }
    }
}

// A read that reaches furthest from the flank but leads nowhere (its tail is
// foreign): the walk takes it, finds no successor, changes it for another read
// of the flank, and the abandoned edge is 0 in the caller's matrix afterwards.
TEST_F(Walks, AbandonedEdgeIsZeroedForTheCaller) {
    std::vector<std::pair<int, int>> p{{0, 200}};
    for (int s = 125; s <= 285; s += 10) p.push_back({s, s + 100});
    p.push_back({300, 500});
    make(p, 200);
    reads.back().pos = 100;
    const int a = index_of_start(165);
    for (int j = 0; j < n; ++j) m[a][j] = 0;
    std::vector<int> path;
    bool cycled = false, ER = false;
    forward(reads, path, m, static_cast<uint16_t>(n), 0, 0, cycled, ER, 0);
    EXPECT_NE(log().find("change other node!\n"), std::string::npos);
    EXPECT_EQ(m[0][a], 0);
    EXPECT_FALSE(Vecfind(path, a));
    EXPECT_EQ(path.back(), n - 1);
    EXPECT_EQ(lay(path), S);
}

TEST_F(Walks, ChoosersRefuseAnEmptyListAndTakeALoneCandidateUntested) {
    standard_block();
    int jum = 1;
    bool changenode = false, clean = false;
    std::vector<int> empty;
    EXPECT_EQ(get_last(0, empty, reads, m, jum, changenode, clean, 0), -1);
    EXPECT_EQ(get_first(n - 1, empty, reads, m, jum, changenode, clean, 0), -1);
    // A single candidate is returned untested, even one at the least overlap.
    const int r170 = index_of_start(170);
    std::vector<int> one{r170};
    EXPECT_EQ(get_last(0, one, reads, m, jum, changenode, clean, 0), r170);
    // Overlaps all equal to Min_overlap: nothing above it to choose.
    std::vector<int> flat{index_of_start(170), index_of_start(180)};
    m[index_of_start(130)][index_of_start(170)] = 30;
    m[index_of_start(130)][index_of_start(180)] = 30;
    EXPECT_EQ(get_last(index_of_start(130), flat, reads, m, jum, changenode, clean, 0), -1);
}

TEST_F(Walks, ChooserEarlyAcceptTakesTheFurthestRead) {
    standard_block();
    int jum = 1;
    bool changenode = false, clean = false;
    std::vector<int> acc;
    for (int s : {120, 130, 140, 150, 160, 170}) acc.push_back(index_of_start(s));
    EXPECT_EQ(get_last(0, acc, reads, m, jum, changenode, clean, 0), index_of_start(160));
    std::vector<int> back;
    for (int s : {220, 230, 240, 250, 260, 270}) back.push_back(index_of_start(s));
    // Reads ending 20..70 bases into the right flank; the smallest overlap above 30 is 40.
    EXPECT_EQ(get_first(n - 1, back, reads, m, jum, changenode, clean, 0), index_of_start(240));
}

// Two candidates; the min choice is recorded far from where its overlap puts
// it and the other read fits: the forward chooser refuses, the plain reverse
// one takes the other read.
TEST_F(Walks, MisplacedMinChoiceOfTwoIsRefusedForwardAndReplacedBackward) {
    standard_block();
    const int cur = index_of_start(200), x = index_of_start(250), y = index_of_start(240);
    std::vector<int> acc{y, x};
    reads[static_cast<size_t>(x)].pos += 80;  // x is the min choice (overlap 50)
    int jum = 1;
    bool changenode = false, clean = false;
    EXPECT_EQ(get_last(cur, acc, reads, m, jum, changenode, clean, 0), -1);

    const int cur2 = index_of_start(300), p = index_of_start(250), q = index_of_start(240);
    std::vector<int> acc2{q, p};
    reads[static_cast<size_t>(x)].pos -= 80;
    reads[static_cast<size_t>(q)].pos -= 80;  // q (overlap 40) is the reverse min choice
    EXPECT_EQ(get_first(cur2, acc2, reads, m, jum, changenode, clean, 0), p);
    // The seeded chooser takes the other read through its decision loop, where
    // the final rule refuses a lone candidate (its contradiction share is 1).
    std::vector<int> acc3{q, p};
    std::string drop_seq;
    EXPECT_EQ(get_first(cur2, acc3, reads, m, jum, changenode, drop_seq, false, clean, 0), -1);
    EXPECT_NE(log().find("Pass position check!\n"), std::string::npos);
}

TEST_F(Walks, GetMaxTakesTheFirstBusiestRead) {
    make({{0, 65}, {50, 150}, {60, 160}, {70, 170}}, 0);
    // Reads 1 and 2 have three partners each, read 0 two: the first of equals wins.
    EXPECT_EQ(GetMax(m, static_cast<uint16_t>(n)), 1);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) m[i][j] = 0;
    EXPECT_EQ(GetMax(m, static_cast<uint16_t>(n)), 0);
}

TEST(WalkHelpers, VecfindTellsWhetherTheListHoldsTheValue) {
    EXPECT_TRUE(Vecfind({3, 1, 4}, 4));
    EXPECT_FALSE(Vecfind({3, 1, 4}, 2));
    EXPECT_FALSE(Vecfind({}, 0));
}

// With a read length equal to the least overlap the step size is 0; the walk
// must not divide by it, and walks the block as always: at each step the read
// reaching furthest with an overlap above Min_overlap, [160,260), [220,320)
// and [280,380), then the right flank, its lone candidate.
TEST_F(Walks, WalkWithAReadLengthEqualToTheLeastOverlapDoesNotDivideByZero) {
    standard_block();
    ReadLen = 30;
    std::vector<int> path;
    bool cycled = false, ER = false;
    forward(reads, path, m, static_cast<uint16_t>(n), 0, 0, cycled, ER, 0);
    EXPECT_EQ(path, (std::vector<int>{0, 5, 11, 17, 18}));
}

// Candidates of a flank that disagree with it over their overlap (foreign
// sequence). Four of them, none agreeing: a faulty flank end, not four faulty
// reads; the list is restored and the walk is not sent back. Three: too few to
// blame the flank, all are dropped. With one true read among five the drop
// leaves a lone read of at least five: refused; among four it is taken. The
// reverse choosers see the mirrored block from the right flank.
TEST_F(Walks, CandidatesAllDisagreeingWithAFlankAreRestored) {
    struct Case {
        int foreign;
        bool withTrue;
        bool restored;
        int result;  // -2: not checked, -1: refused, 5: the true read
    };
    const Case cases[] = {
        {4, false, true, -2},
        {3, false, false, -2},
        {4, true, false, -1},
        {3, true, false, 5},
    };
    const std::string other = random_dna(99, 400);
    for (const Chooser dir : {Last, First, SeededFirst}) {
        for (const Case& c : cases) {
            const bool rev = dir != Last;
            std::vector<std::pair<int, int>> p{{0, 200}, {0, 100}, {100, 200}, {200, 300}, {300, 400}};
            p.push_back(rev ? std::make_pair(270, 370) : std::make_pair(130, 230));
            p.push_back({300, 500});
            make(p, 200);
            const int flank = rev ? n - 1 : 0;
            for (int i = 1; i <= 4; ++i) {
                reads[static_cast<size_t>(i)].seq = other.substr(static_cast<size_t>(100 * (i - 1)), 100);
                for (int j = 0; j < n; ++j) m[i][j] = m[j][i] = 0;
            }
            for (int i = 1; i <= 4; ++i) {
                m[0][i] = static_cast<uint16_t>(30 + 10 * i);
                m[i][n - 1] = static_cast<uint16_t>(30 + 10 * i);
            }
            std::vector<int> acc;
            for (int i = 1; i <= c.foreign; ++i) acc.push_back(i);
            if (c.withTrue) acc.push_back(5);
            bool changenode = true;
            clear_log();
            const int got = choose(dir, flank, acc, 1, changenode);
            const std::string text = log();
            const std::string restore =
                rev ? "contig edge has mistakes!\naccept recover! do not use full match drop!\n"
                    : "Contig edge hase mistakes!\naccept recover and do not use full match drop!\n";
            EXPECT_EQ(vorn_test::contains(text, restore), c.restored)
                << dir << " " << c.foreign << " " << c.withTrue << "\n" << text;
            if (c.restored) {
                EXPECT_FALSE(changenode) << dir;
            }
            if (!c.withTrue && !c.restored) {
                EXPECT_TRUE(changenode) << dir;
            }
            if (c.result != -2) {
                EXPECT_EQ(got, c.result) << dir << " " << c.foreign << "\n" << text;
            }
        }
    }
}

// u = (size - 1) x ratio, truncated: the contradicting candidates.
TEST(WalkRules, FinalAcceptanceDiffersByDirection) {
    struct Case {
        int size;
        double ratio;
        bool forward, reverse;
    };
    const Case cases[] = {
        {14, 0.15, true, true},    // u 1: few contradict
        {11, 0.2, true, true},     // u 2 at ratio 0.2
        {17, 0.25, false, false},  // u 4 at 0.25
        {31, 0.1, true, false},    // u 3 at 0.1: only the forward third alternative
        {3, 0.5, true, true},      // u 1 with more than two candidates, whatever the ratio
        {2, 1.0, false, false},    // the other of two contradicts
        {1, 1.0, false, false},    // a lone candidate after a failed test
        {5, 0.0, true, true},
        {11, 0.22, true, true},    // u 2 at exactly 0.22
        {11, 0.23, false, false},  // u 2 just above 0.22
        {16, 0.2, false, false},   // u 3 at 0.2: too many
        {5, 0.5, false, false},    // u 2 above 0.22: too many for the second alternative
        {41, 0.1, true, false},    // u 4 at 0.1: the forward third alternative
        {51, 0.1, false, false},   // u 5 at 0.1: too many for it
        {31, 0.15, false, false},  // u 4 above 0.1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(walk_rules::forward_final_accept(c.size, c.ratio), c.forward) << c.size << " " << c.ratio;
        EXPECT_EQ(walk_rules::reward_final_accept(c.size, c.ratio), c.reverse) << c.size << " " << c.ratio;
    }
}

// The strict re-check after a filter removed candidates: the chosen read
// stays when the share of contradicting candidates is at most 0.9 (the
// min-then-max step follows), and the decision loop takes over above it (it
// drops the read). Interior read [50,150) of a 600-base sequence; candidates:
// the min choice [119,219) (overlap 31), ten 100-base reads starting at
// 60..105 and two 150-base reads that the long-read filter removes (with
// `pos`: two 100-base reads recorded 200 bases off, that the position filter
// removes once the walk has left its largest-step choices, jum 2). `wrong`
// of the ten short reads are placed by a cell one base off their offsets on
// the current read, so they contradict the choice. The reverse chooser sees
// the block mirrored.
TEST_F(Walks, StrictRecheckKeepsAChoiceContradictedByAtMostNinetyPercent) {
    struct Case {
        int wrong;           // contradicting short reads
        const char* after;   // what the log shows after the re-check
        const char* rafter;  // the same for the reverse chooser
        int chosen;          // start of the read returned
    };
    const Case cases[] = {
        // 9 of 10: the min-then-max step; the max choice [60,160) is
        // contradicted by the min choice alone (ratio 0.1) and is accepted.
        {9,
         "recheck!\nun accept num: 9\tratio: 0.9\ntry drop read!\ntry min!\nun accept num: 9\tratio: 0.9\n"
         "try drop read!\ntry max!\n",
         "recheck!\nun accept num: 9\tratio: 0.9\ndrop read!\ntry min!\nun accept num: 9\tratio: 0.9\n"
         "drop read!\ntry max!\n",
         60},
        // 10 of 10: the choice is dropped; the next min choice [105,205) passes.
        {10, "recheck!\nun accept num: 10\tratio: 1\ntry another node!\ndrop node: 2\n",
         "recheck!\nun accept num: 10\tratio: 1\ntry another node!\ndrop node: 2\n", 105},
    };
    for (const bool reverse : {false, true}) {
        for (const bool pos : {false, true}) {
            for (const Case& c : cases) {
                std::vector<std::pair<int, int>> inner{{50, 150}, {119, 219}};
                for (int s = 60; s <= 105; s += 5) inner.push_back({s, s + 100});
                inner.push_back({55, pos ? 155 : 205});
                inner.push_back({62, pos ? 162 : 212});
                std::vector<std::pair<int, int>> p{reverse ? std::make_pair(0, 200) : std::make_pair(0, 100)};
                for (auto [s, e] : inner) p.push_back(reverse ? std::make_pair(500 - e, 500 - s) : std::make_pair(s, e));
                p.push_back(reverse ? std::make_pair(400, 500) : std::make_pair(400, 600));
                make(p, 0);
                const int cur = 1, last = 2;
                for (int i = 0; i < c.wrong; ++i) {
                    if (reverse) {
                        --m[last][3 + i];
                    } else {
                        --m[3 + i][last];
                    }
                }
                if (pos) {
                    for (const int x : {n - 3, n - 2}) reads[static_cast<size_t>(x)].pos += reverse ? -200 : 200;
                }
                std::vector<int> acc;
                for (int i = 2; i < n - 1; ++i) acc.push_back(i);
                int jum = pos ? 2 : 1;
                bool changenode = false, clean = false;
                clear_log();
                const int got = reverse ? get_first(cur, acc, reads, m, jum, changenode, clean, 0)
                                        : get_last(cur, acc, reads, m, jum, changenode, clean, 0);
                const std::string text = log();
                const std::string head = !pos ? "After long read clean: 11\n"
                                         : reverse ? "After pos drop: 11\n"
                                                   : "After position read drop: 11\t1\n";
                const size_t at = text.find(head);
                ASSERT_NE(at, std::string::npos) << reverse << " " << pos << "\n" << text;
                const std::string after = reverse ? c.rafter : c.after;
                EXPECT_EQ(text.substr(at + head.size(), after.size()), after)
                    << reverse << " " << pos << " " << c.wrong << "\n" << text;
                EXPECT_EQ(got, index_of_start(reverse ? 400 - c.chosen : c.chosen)) << reverse << " " << pos << " " << c.wrong;
            }
        }
    }
}

// The position cleaning of the first candidate list: the forward and the
// reverse walk apply it from 5 candidates on, in a gap longer than a read; the
// continued reverse walk from 10 on, in a gap longer than two reads; the
// greedy walks from 10 on, in a gap longer than a read. `k` reads
// follow the left flank [0,200) and `k` precede the right flank [300,500),
// each overlapping its flank by 30 bases or more.
TEST_F(Walks, FirstCandidateListIsPositionCleanedFromFiveReads) {
    struct Case {
        Walk walk;
        int k;
        int gap;  // the pos of the right flank, the walks' gap size
        bool cleaned;
    };
    const Case cases[] = {
        {Forward, 5, 101, true},    {Forward, 4, 101, false},   {Forward, 5, 100, false},
        {Reverse, 5, 101, true},    {Reverse, 4, 101, false},   {Reverse, 5, 100, false},
        {Continued, 10, 201, true}, {Continued, 9, 201, false}, {Continued, 10, 200, false},
        {ForwardMax, 10, 101, true}, {ForwardMax, 9, 101, false}, {ForwardMax, 10, 100, false},
        {ReverseMax, 10, 101, true}, {ReverseMax, 9, 101, false}, {ReverseMax, 10, 100, false},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> p{{0, 200}};
        for (int i = c.k - 1; i >= 0; --i) p.push_back({170 - 5 * i, 270 - 5 * i});
        for (int i = 0; i < c.k; ++i) p.push_back({230 + 5 * i, 330 + 5 * i});
        p.push_back({300, 500});
        make(p, 200);
        reads.back().pos = c.gap;
        clear_log();
        std::vector<int> path;
        walk(c.walk, path);
        // The first list is logged by the isolation cleaning; the position
        // cleaning, when it runs, logs right after it.
        const std::string text = log();
        const std::string first = "after clean: " + std::to_string(c.k) + "\n";
        const size_t at = text.find(first);
        ASSERT_NE(at, std::string::npos) << c.walk << " " << c.k << "\n" << text;
        EXPECT_EQ(text.compare(at + first.size(), 15, "After pos clean") == 0, c.cleaned)
            << c.walk << " " << c.k << " " << c.gap << "\n" << text;
    }
}

// A read without successor (forward) or predecessor (reverse, continued) is
// changed for another candidate of the read before it only after a choice
// that left 2 candidates or more; after a lone candidate the walk stops there.
// The change goes through ("change the node!" in the reverse walks) when the
// new read has a candidate other than the dead end (2 candidates in the
// continued walk); the dead end's edge from the read before is then 0. The
// continued walk changes a read only while jum is 1: until its path holds
// more than stopjum - 1 reads.
TEST_F(Walks, DeadEndIsChangedOnlyAfterAChoice) {
    struct Case {
        const char* name;
        Walk walk;
        std::vector<std::pair<int, int>> pieces;
        int dead;   // the dead end
        int shift;  // added to the recorded place of every read but the left flank
        bool tried;     // "change other node!"
        bool replaced;  // "change the node!"
        std::array<int, 3> edge;  // the dead end's edge with the read before: read, read, value after the walk
        std::vector<int> path;
        int noreadbreak;  // -1: the walk does not tell
    };
    const Case cases[] = {
        // Flank [0,200), its candidates [140,240) and the dead end [160,260),
        // right flank [200,400); or the dead end alone.
        {"forward, after a choice among two", Forward, {{0, 200}, {140, 240}, {160, 260}, {200, 400}}, 2, 0,
         true, false, {0, 2, 0}, {0, 1, 3}, 1},
        {"forward, after a lone candidate", Forward, {{0, 200}, {160, 260}, {200, 400}}, 1, 0,
         false, false, {0, 1, 40}, {0, 1}, 1},
        // Right flank [300,500): its candidates the dead end [240,340),
        // [250,350) and [260,360); or the dead end alone; or its lone
        // candidate [250,350), whose candidates are the dead end [190,290) and
        // [200,300). The new read's only candidate is the dead end.
        {"reverse, after a choice among three", Reverse,
         {{0, 200}, {240, 340}, {250, 350}, {260, 360}, {300, 500}}, 1, 0,
         true, false, {1, 4, 40}, {4, 1}, 1},
        {"reverse, after a lone candidate", Reverse, {{0, 200}, {240, 340}, {300, 500}}, 1, 0,
         false, false, {1, 2, 40}, {2, 1}, 1},
        {"reverse, after a choice among two", Reverse,
         {{0, 200}, {190, 290}, {200, 300}, {250, 350}, {300, 500}}, 1, 0,
         true, false, {1, 3, 40}, {4, 3, 1}, 1},
        // Right flank [300,500); its candidates the dead end [240,340) and the
        // first `others` of [250,350), [260,360); the path [R, dead] holds 2
        // reads: stopjum 2 (gap 209) stops there, stopjum 3 (gap 210) tries the
        // change, which goes through when the new read [250,350) has 2
        // candidates: the dead end and [200,300).
        {"continued, two others, gap 210", Continued,
         {{0, 200}, {240, 340}, {250, 350}, {260, 360}, {300, 500}}, 1, 110,
         true, false, {1, 4, 40}, {4, 1}, -1},
        {"continued, two others, gap 209", Continued,
         {{0, 200}, {240, 340}, {250, 350}, {260, 360}, {300, 500}}, 1, 109,
         false, false, {1, 4, 40}, {4, 1}, -1},
        {"continued, one other", Continued, {{0, 200}, {240, 340}, {250, 350}, {300, 500}}, 1, 110,
         true, false, {1, 3, 40}, {3, 1}, -1},
        {"continued, a lone candidate", Continued, {{0, 200}, {240, 340}, {300, 500}}, 1, 110,
         false, false, {1, 2, 40}, {2, 1}, -1},
        {"continued, the new read has two candidates", Continued,
         {{0, 200}, {240, 340}, {250, 350}, {260, 360}, {200, 300}, {300, 500}}, 1, 110,
         true, true, {1, 5, 0}, {5, 2}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(c.pieces, 200);
        for (int i = 1; i < n; ++i) reads[static_cast<size_t>(i)].pos += c.shift;
        dead_end(c.walk, c.dead);
        clear_log();
        std::vector<int> path;
        const int noreadbreak = walk(c.walk, path);
        const std::string text = log();
        EXPECT_EQ(contains(text, c.walk == Reverse ? "change other node!\t" : "change other node!\n"), c.tried) << text;
        EXPECT_EQ(contains(text, "change the node!\n"), c.replaced) << text;
        EXPECT_EQ(m[c.edge[0]][c.edge[1]], c.edge[2]);
        EXPECT_EQ(path, c.path) << text;
        EXPECT_EQ(noreadbreak, c.noreadbreak) << text;
    }
}

// A chooser that finds every candidate disagreeing with the current read asks
// the walk to go back one read; the walk does so only in a gap longer than a
// read, and sets the edge it leaves to 0. Forward: flank [0,200); its
// candidates [140,240) and [150,250), the min choice; three candidates of
// [150,250) of foreign sequence (the one chosen first recorded far off, so
// nothing is accepted early) that [140,240) does not reach; right flank
// [300,500) whose pos is the gap size. Reverse, mirrored: right flank
// [300,500); its candidates [260,360), [270,370) and [250,350), the min choice;
// three foreign candidates of [250,350) that do not reach [260,360); left flank
// [0,200).
TEST_F(Walks, GoingBackAfterARefusalNeedsAGapLongerThanARead) {
    struct Case {
        const char* name;
        Walk walk;
        int gap;
        bool back;  // the walk goes back ("cycle node!")
        std::array<int, 3> edge;  // flank and min choice (read, read) and the cell after the walk
        std::vector<int> path;
        int noreadbreak;
    };
    const Case cases[] = {
        {"forward, gap 101", Forward, 101, true, {0, 2, 0}, {0, 1}, 1},
        {"forward, gap 100", Forward, 100, false, {0, 2, 50}, {0, 2}, 0},
        {"reverse, gap 101", Reverse, 101, true, {4, 7, 0}, {7, 5}, 1},
        {"reverse, gap 100", Reverse, 100, false, {4, 7, 50}, {7, 4}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.walk == Forward) {
            make({{0, 200}, {140, 240}, {150, 250}, {200, 300}, {210, 310}, {220, 320}, {300, 500}}, 200);
            for (int i = 3; i <= 5; ++i) reads[static_cast<size_t>(i)].seq = random_dna(50 + i, 100);
            reads[4].pos += 60;
            for (int j = 3; j <= 5; ++j) m[1][j] = 0;
        } else {
            make({{0, 200}, {180, 280}, {190, 290}, {200, 300}, {250, 350}, {260, 360}, {270, 370}, {300, 500}}, 200);
            for (int i = 1; i <= 3; ++i) reads[static_cast<size_t>(i)].seq = random_dna(50 + i, 100);
            reads[2].pos -= 60;
            for (int j = 1; j <= 3; ++j) m[j][5] = 0;
        }
        reads.back().pos = c.gap;
        clear_log();
        std::vector<int> path;
        const int noreadbreak = walk(c.walk, path);
        const std::string text = log();
        EXPECT_TRUE(contains(text, "After full match drop: 0\tchangenode: 1\n")) << text;
        EXPECT_EQ(contains(text, "cycle node!\n"), c.back) << text;
        EXPECT_EQ(m[c.edge[0]][c.edge[1]], c.edge[2]);
        EXPECT_EQ(path, c.path) << text;
        EXPECT_EQ(noreadbreak, c.noreadbreak) << text;
    }
}

// The greedy choosers accept a contradicted choice when at most 20 % of the
// other candidates contradict it, or when a single one does and more than two
// candidates are left. `size` candidates of a flank, the largest overlap
// chosen; k of the others carry one changed base where they overlap the chosen
// read but not the flank, so only the chosen read tells them apart (or, so
// that a lone one survives the full-match cleaning, are placed by a cell one
// base off their offset on the chosen read). A choice
// contradicted by more than 90 % is dropped and the next largest taken (10 of
// 10: the next one agrees with all the others); at 90 % the cleanings run,
// find nothing to remove, and the choice is refused.
TEST_F(Walks, GreedyChoiceAcceptsUpToAFifthContradicting) {
    struct Case {
        int size, k;
        bool cell;
        int forward, reverse;  // start of the read taken by either chooser, -1: refused
        int left;              // candidates left in the list
    };
    const Case cases[] = {
        {11, 2, false, 120, 280, 11},
        {11, 3, false, -1, -1, 11},
        {11, 9, false, -1, -1, 11},
        {11, 10, false, 125, 275, 10},  // the next one
        {4, 1, true, 120, 280, 4},      // 1 of 3: (size - 1) x ratio is 1
        {3, 1, true, 120, 280, 3},      // 1 of 2
        {4, 2, true, -1, -1, 4},
    };
    for (const bool reverse : {false, true}) {
        for (const Case& c : cases) {
            standard_block(5);
            // Forward: candidates of the left flank starting from 120, the chosen
            // one at 120, the changed base at 210. Reverse: candidates of the
            // right flank ending at 280, the chosen one at 280, the base at 290.
            const int chosen = reverse ? 280 : 120, at = reverse ? 290 : 210;
            const int first = reverse ? 280 - 5 * (c.size - 1) : 120;
            std::vector<int> acc;
            int changed = 0;
            for (int s = first; s <= first + 5 * (c.size - 1); s += 5) {
                const int i = index_of_start(s);
                acc.push_back(i);
                if (s != chosen && changed < c.k) {
                    const int x = index_of_start(chosen);
                    if (!c.cell) {
                        reads[static_cast<size_t>(i)].seq = vorn_test::mutate(reads[static_cast<size_t>(i)].seq, at - s);
                    } else if (reverse) {
                        --m[i][x];
                    } else {
                        --m[x][i];
                    }
                    ++changed;
                }
            }
            clear_log();
            const int got = reverse ? get_first_max(n - 1, acc, reads, m, 0) : get_last_max(0, acc, reads, m, 0);
            EXPECT_EQ(got < 0 ? got : spans.at(static_cast<size_t>(got)).first, reverse ? c.reverse : c.forward)
                << reverse << " " << c.size << " " << c.k << "\n" << log();
            EXPECT_EQ(static_cast<int>(acc.size()), c.left) << reverse << " " << c.size << " " << c.k;
        }
    }
}

// A walk that stops short of the opposite flank still adds it when its
// last read overlaps the flank by more than Min_overlap and, for the forward
// and the reverse walk, its path holds more than stopjum reads (gap /
// (ReadLen - Min_overlap), truncated); the continued walk does not count.
// Forward: flank [0,200), its lone candidate [150,250), whose lone candidate
// is the right flank: two lone candidates in a row stop the walk. Reverse: the
// right flank's two candidates, the left flank [0,200) and [150,250), stop the
// walk at once. Continued: the right flank's lone candidate a, whose lone
// candidate is the left flank: the walk ends on a.
TEST_F(Walks, WalkEndsOnTheOtherFlankPastMinOverlapAndStopjum) {
    struct Case {
        const char* name;
        Walk walk;
        std::vector<std::pair<int, int>> pieces;
        int gap;  // the right flank's recorded place
        std::vector<int> path;
        int noreadbreak;  // -1: the walk does not tell
    };
    const Case cases[] = {
        {"forward, overlap 31, path 2 above stopjum 1", Forward, {{0, 200}, {150, 250}, {219, 419}}, 139, {0, 1, 2}, 0},
        {"forward, overlap 30 = Min_overlap", Forward, {{0, 200}, {150, 250}, {220, 420}}, 139, {0, 1}, 0},
        {"forward, path 2 = stopjum 2", Forward, {{0, 200}, {150, 250}, {219, 419}}, 140, {0, 1}, 0},
        {"reverse, overlap 31, path 1 above stopjum 0", Reverse, {{0, 200}, {150, 250}, {169, 369}}, 69, {2, 0}, 1},
        {"reverse, overlap 30 = Min_overlap", Reverse, {{0, 200}, {150, 250}, {170, 370}}, 69, {2}, 1},
        {"reverse, path 1 = stopjum 1", Reverse, {{0, 200}, {150, 250}, {169, 369}}, 70, {2}, 1},
        {"continued, overlap 31", Continued, {{0, 200}, {169, 269}, {219, 419}}, 19, {2, 1, 0}, -1},
        {"continued, overlap 30 = Min_overlap", Continued, {{0, 200}, {170, 270}, {220, 420}}, 20, {2, 1}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(c.pieces, 200);
        reads.back().pos = c.gap;
        clear_log();
        std::vector<int> path;
        EXPECT_EQ(walk(c.walk, path), c.noreadbreak);
        EXPECT_EQ(path, c.path) << log();
    }
}

// Once the walk has stopped taking the largest-step choices (jum 0), a dead
// end is changed only on a short path: on a path of two in the forward walk,
// of at most 4 reads in the reverse walk. The walk stops taking them as soon as
// the path holds stopjum reads. Forward: flank [0,200); its candidates
// [150,250) and the chosen a = [160,260); a's candidates c = [210,310) and the
// chosen dead end b = [225,325); d = [270,370) follows c. The path [0, a, b]
// holds 3 reads: stopjum 3 (gap 210..279) ends the walk there, stopjum 4 (gap
// 280) changes b for c. Reverse: a chain from the right flank [300,500): each
// read [s, s+100) has the candidates [s-60, s+40) (the min choice) and
// [s-50, s+50), the flank also [260,360); the chain's third or fourth read has
// no predecessor and is changed for its partner [s-50, s+50) on a path of 4
// reads. Gap 100: stopjum 1.
TEST_F(Walks, DeadEndIsChangedOnlyOnAShortPath) {
    const std::vector<std::pair<int, int>> forwardBlock{{0, 200},   {150, 250}, {160, 260}, {210, 310},
                                                        {225, 325}, {270, 370}, {400, 500}};
    const std::vector<std::pair<int, int>> chain{{0, 10},    {240, 340}, {250, 350}, {180, 280},
                                                 {190, 290}, {120, 220}, {130, 230}, {60, 160},
                                                 {70, 170},  {260, 360}, {300, 500}};
    struct Case {
        const char* name;
        Walk walk;
        const std::vector<std::pair<int, int>>* pieces;
        int gap;   // the right flank's recorded place
        int dead;  // the dead end
        bool changed;  // "change other node!"
        std::array<int, 3> edge;  // the dead end's edge with the read before: read, read, value after the walk
        std::vector<int> path;
    };
    const Case cases[] = {
        {"forward, gap 280: stopjum 4", Forward, &forwardBlock, 280, 4, true, {2, 4, 0}, {0, 2, 3}},
        {"forward, gap 279: stopjum 3", Forward, &forwardBlock, 279, 4, false, {2, 4, 35}, {0, 2, 4}},
        {"reverse, third read of the chain", Reverse, &chain, 100, 5, true, {5, 3, 0}, {10, 1, 3, 6, 8, 7}},
        {"reverse, fourth read of the chain", Reverse, &chain, 100, 7, false, {7, 5, 40}, {10, 1, 3, 5, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(*c.pieces, 200);
        reads.back().pos = c.gap;
        dead_end(c.walk, c.dead);
        clear_log();
        std::vector<int> path;
        walk(c.walk, path);
        const std::string text = log();
        const char* tried = c.walk == Reverse ? "change other node!\t" : "change other node!\n";
        EXPECT_EQ(contains(text, tried), c.changed) << text;
        EXPECT_EQ(m[c.edge[0]][c.edge[1]], c.edge[2]);
        EXPECT_EQ(path, c.path) << text;
    }
}

// The candidate lists a walk meets when it replaces a read are position-cleaned
// in a gap longer than a read: the candidates of the new read from 10 of them
// in the forward walk, from 5 in the reverse walk and from 10 in the continued
// reverse walk (which changes a read only while jum is 1: in a gap of 210
// here); the other candidates of the right flank, when the reverse walk
// replaces one of them, from 5.
//  - New read, forward: flank [0,200), its candidates c = [140,240) and the
//    chosen dead end [160,260); c is followed by the dead end, the right flank
//    [200,400) and `extra` reads starting at 171...
//  - New read, reverse and continued: right flank [300,500), its candidates
//    [240,340) (the chosen dead end), c = [250,350) and [260,360); c is
//    preceded by the dead end and `extra` reads ending at 281...; the continued
//    walk's recorded places are shifted with the gap.
//  - Flank candidates: right flank [300,500); its candidates the min choice
//    b = [240,340) and `extra` reads [250,350), [255,355), ...; b has no
//    predecessor (a dead end) or the lone one [180,280) (a lone candidate after
//    a choice among four or more); left flank [0,200).
TEST_F(Walks, ReplacementCandidatesArePositionCleanedFromTenForwardAndFiveBackward) {
    enum Replaced { ForwardDeadEnd, ReverseDeadEnd, ContinuedDeadEnd, FlankDeadEnd, FlankLoneCandidate };
    struct Case {
        const char* name;
        Replaced what;
        int extra;
        int gap;
        bool cleaned;
    };
    const Case cases[] = {
        {"forward, new read with 10", ForwardDeadEnd, 8, 101, true},
        {"forward, new read with 9", ForwardDeadEnd, 7, 101, false},
        {"forward, new read with 10, gap 100", ForwardDeadEnd, 8, 100, false},
        {"reverse, new read with 5", ReverseDeadEnd, 4, 101, true},
        {"reverse, new read with 4", ReverseDeadEnd, 3, 101, false},
        {"reverse, new read with 5, gap 100", ReverseDeadEnd, 4, 100, false},
        {"continued, new read with 10", ContinuedDeadEnd, 9, 210, true},
        {"continued, new read with 9", ContinuedDeadEnd, 8, 210, false},
        {"reverse, 5 flank candidates left by a dead end", FlankDeadEnd, 5, 101, true},
        {"reverse, 4 flank candidates left by a dead end", FlankDeadEnd, 4, 101, false},
        {"reverse, 5 flank candidates left by a dead end, gap 100", FlankDeadEnd, 5, 100, false},
        {"reverse, 5 flank candidates left by a lone candidate", FlankLoneCandidate, 5, 101, true},
        {"reverse, 4 flank candidates left by a lone candidate", FlankLoneCandidate, 4, 101, false},
        {"reverse, 5 flank candidates left by a lone candidate, gap 100", FlankLoneCandidate, 5, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<int, int>> p{{0, 200}};
        switch (c.what) {
            case ForwardDeadEnd:
                p.insert(p.end(), {{140, 240}, {160, 260}});
                for (int i = 0; i < c.extra; ++i) p.push_back({171 + i, 271 + i});
                p.push_back({200, 400});
                break;
            case ReverseDeadEnd:
            case ContinuedDeadEnd:
                for (int i = 0; i < c.extra; ++i) p.push_back({181 + i, 281 + i});
                p.insert(p.end(), {{240, 340}, {250, 350}, {260, 360}, {300, 500}});
                break;
            case FlankDeadEnd:
            case FlankLoneCandidate:
                p.insert(p.end(), {{180, 280}, {240, 340}});
                for (int i = 0; i < c.extra; ++i) p.push_back({250 + 5 * i, 350 + 5 * i});
                p.push_back({300, 500});
                break;
        }
        make(p, 200);
        reads.back().pos = c.gap;
        if (c.what == ForwardDeadEnd) no_successor(2);
        if (c.what == ReverseDeadEnd || c.what == ContinuedDeadEnd) no_predecessor(c.extra + 1);
        if (c.what == FlankDeadEnd) no_predecessor(2);
        if (c.what == ContinuedDeadEnd) {
            for (int i = 1; i < n - 1; ++i) reads[static_cast<size_t>(i)].pos += c.gap - 100;
        }
        clear_log();
        std::vector<int> path;
        walk(c.what == ForwardDeadEnd ? Forward : c.what == ContinuedDeadEnd ? Continued : Reverse, path);
        const std::string text = log();
        size_t cleaning = std::string::npos;  // where the cleaning of the list logs, if it runs
        if (c.what == FlankDeadEnd || c.what == FlankLoneCandidate) {
            // Right after the change is announced.
            const size_t at = text.find("change other node!");
            ASSERT_NE(at, std::string::npos) << text;
            cleaning = text.find('\n', at) + 1;
        } else {
            // Right before the new read's list is logged.
            const size_t at = text.find(c.what == ForwardDeadEnd ? "new start accept size: " : "new end accept size: ");
            ASSERT_NE(at, std::string::npos) << text;
            cleaning = text.rfind('\n', at - 2) + 1;
        }
        EXPECT_EQ(text.compare(cleaning, 15, "After pos clean") == 0, c.cleaned) << text;
    }
}

// A chooser that refuses with candidates left: fewer than 3 left means no read
// continues the walk (noreadbreak), 3 or more a refused choice. The flank's
// candidates [150,250), [160,260) (and [170,270)) are all given the least
// overlap, so that none is above it and the choice is refused; the reverse
// walk sees [230,330), [240,340) (and [250,350)) before the right flank (with
// 2 at its first step it stops at once, also with noreadbreak).
TEST_F(Walks, RefusalWithThreeCandidatesLeftIsNoReadBreak) {
    for (const bool reverse : {false, true}) {
        for (const int k : {3, 2}) {
            std::vector<std::pair<int, int>> p{{0, 200}};
            for (int i = 0; i < k; ++i) p.push_back({(reverse ? 230 : 150) + 10 * i, (reverse ? 330 : 250) + 10 * i});
            p.push_back({300, 500});
            make(p, 200);
            reads.back().pos = 100;
            for (int i = 1; i <= k; ++i) {
                if (reverse) {
                    m[i][n - 1] = 30;
                } else {
                    m[0][i] = 30;
                }
            }
            clear_log();
            std::vector<int> path;
            bool cycled = false, ER = false;
            const bool noreadbreak = reverse ? reward(reads, path, m, static_cast<uint16_t>(n), n - 1, 0, ER, 0)
                                             : forward(reads, path, m, static_cast<uint16_t>(n), 0, 0, cycled, ER, 0);
            EXPECT_EQ(path, std::vector<int>{reverse ? n - 1 : 0}) << reverse << " " << k;
            EXPECT_FALSE(ER);
            EXPECT_EQ(noreadbreak, k < 3) << reverse << " " << k << "\n" << log();
        }
    }
}

// Two lone candidates in a row end a walk; a choice that leaves more than one
// candidate in between starts the count again, one that leaves a single
// candidate does not. Flank [0,200), its lone candidate r1 = [150,250), r1's
// two candidates, then one lone read before the right flank [300,500). Two
// kept: [200,300) and the chosen [210,310), then [260,360), whose lone
// candidate is the flank. One kept: [200,300) and a foreign read at [210,310),
// which the exact-overlap cleaning removes; [200,300) is then followed by
// [260,360) alone. The reverse walks see the mirrored block from the right
// flank; the continued one adds the left flank at its end.
TEST_F(Walks, LoneCandidateCountRestartsAfterAChoiceLeavingTwo) {
    struct Case {
        Walk walk;
        bool two;  // two candidates kept after r1, else one
        std::vector<int> path;
    };
    const Case cases[] = {
        {Forward, true, {0, 1, 3, 4, 5}},   {Forward, false, {0, 1, 2}},
        {Reverse, true, {5, 4, 2, 1}},      {Reverse, false, {5, 4, 3}},
        {Continued, true, {5, 4, 2, 1, 0}}, {Continued, false, {5, 4, 3}},
    };
    for (const Case& c : cases) {
        const Walk w = c.walk;
        const bool two = c.two;
        const bool rev = w != Forward;
        std::vector<std::pair<int, int>> p{{0, 200}, {150, 250}, {200, 300}, {210, 310}, {260, 360}, {300, 500}};
        if (rev) p = {{0, 200}, {140, 240}, {190, 290}, {200, 300}, {250, 350}, {300, 500}};
        make(p, 200);
        reads.back().pos = 100;
        const int foreign = rev ? 2 : 3, from = rev ? 4 : 1;
        if (!two) {
            reads[static_cast<size_t>(foreign)].seq = random_dna(77, 100);
            for (int j = 0; j < n; ++j) m[foreign][j] = m[j][foreign] = 0;
            if (rev) {
                m[foreign][from] = 40;
            } else {
                m[from][foreign] = 40;
            }
        }
        clear_log();
        std::vector<int> path;
        walk(w, path);
        EXPECT_EQ(path, c.path) << w << " " << two << "\n" << log();
    }
}

// The re-check after the full-match cleaning removed candidates: a choice
// contradicted by at most 90 % of the others goes on to the min-then-max step,
// one contradicted by more is dropped in the decision loop. Current read
// [50,150) (mirrored for the reverse chooser: [350,450)); candidates: the min
// choice [119,219) (overlap 31), `shorts` 100-base reads starting at 60, 65,
// ... of which `wrong` are placed by a cell one base off their offsets on the
// current read, and two reads that agree with the current read but carry
// foreign bases past it, so that the cleaning removes them.
TEST_F(Walks, RecheckAfterTheFullMatchCleaningKeepsAChoiceUpToNinetyPercent) {
    struct Case {
        int shorts, wrong;
        const char* forward;  // the log right after the cleaning
        const char* reverse;
    };
    const Case cases[] = {
        {10, 9,
         "recheck!\nun accept num: 9\tratio: 0.9\ntry drop read!\ntry min!\nun accept num: 9\tratio: 0.9\n"
         "try drop read!\ntry max!\n",
         "recheck!\nun accept num: 9\tratio: 0.9\ndrop read!\ntry min!\nun accept num: 9\tratio: 0.9\n"
         "drop read!\ntry max!\n"},
        {11, 10, "recheck!\nun accept num: 10\tratio: 0.909091\ntry another node!\ndrop node: 2\n",
         "recheck!\nun accept num: 10\tratio: 0.909091\ntry another node!\ndrop node: 2\n"},
    };
    for (const bool reverse : {false, true}) {
        for (const Case& c : cases) {
            std::vector<std::pair<int, int>> inner{{50, 150}, {119, 219}};
            for (int i = 0; i < c.shorts; ++i) inner.push_back({60 + 5 * i, 160 + 5 * i});
            inner.push_back({57, 157});
            inner.push_back({64, 164});
            std::vector<std::pair<int, int>> p{{0, 100}};
            for (auto [s, e] : inner) p.push_back(reverse ? std::make_pair(500 - e, 500 - s) : std::make_pair(s, e));
            p.push_back(reverse ? std::make_pair(460, 500) : std::make_pair(400, 600));
            make(p, 0);
            const int cur = 1, chosen = 2, xa = n - 3, xb = n - 2;
            for (int x : {xa, xb}) {
                const auto [s, e] = spans[static_cast<size_t>(x)];
                const std::string tail = random_dna(static_cast<unsigned>(60 + x), reverse ? 350 - s : e - 150);
                reads[static_cast<size_t>(x)].seq =
                    reverse ? tail + S.substr(350, static_cast<size_t>(e - 350))
                            : S.substr(static_cast<size_t>(s), static_cast<size_t>(150 - s)) + tail;
            }
            for (int i = 0; i < c.wrong; ++i) {
                if (reverse) {
                    --m[chosen][3 + i];
                } else {
                    --m[3 + i][chosen];
                }
            }
            std::vector<int> acc;
            for (int i = 2; i < n - 1; ++i) acc.push_back(i);
            int jum = 1;
            bool changenode = false, clean = false;
            clear_log();
            if (reverse) {
                get_first(cur, acc, reads, m, jum, changenode, clean, 0);
            } else {
                get_last(cur, acc, reads, m, jum, changenode, clean, 0);
            }
            const std::string text = log();
            const std::string head = "After full match clean: " + std::to_string(c.shorts + 1) + "\n";
            const size_t at = text.find(head);
            ASSERT_NE(at, std::string::npos) << reverse << " " << c.wrong << "\n" << text;
            const std::string after = reverse ? c.reverse : c.forward;
            EXPECT_EQ(text.substr(at + head.size(), after.size()), after) << reverse << " " << c.wrong << "\n" << text;
        }
    }
}

// The final rules offer a longer read that contains the chosen one when the
// chosen read is shorter than ReadLen and enough candidates are left: 3 for
// the forward chooser, 4 for the reverse ones (the plain reverse chooser also
// needs the long read to be recorded where it fits the chosen one and to
// overlap the current read). Read 1 is the current read, 2 the min choice
// recorded far off (dropped by the position retries), 3 the chosen read, 4 the
// 150-base read that contains it, then 80-base reads. Forward: current read
// [0,120); the 80-base [55,135) is the third candidate left. Reverse: current
// read [380,500); the long read [300,450) is recorded 150 bases before the
// chosen read; the 80-base [365,445) and [370,450) are the third and fourth.
TEST_F(Walks, FinalRulesOfferALongerReadFromEnoughCandidatesAndAShortChoice) {
    struct Case {
        const char* name;
        Chooser chooser;
        std::vector<std::pair<int, int>> pieces;
        std::vector<std::array<int, 2>> recorded;  // read, recorded place
        int want;  // 3 the chosen read, 4 the longer one
    };
    const Case cases[] = {
        {"forward, 3 left, 80 bases", Last, {{0, 50}, {0, 120}, {65, 165}, {60, 140}, {50, 200}, {55, 135}, {400, 500}},
         {{2, 145}}, 4},
        {"forward, 2 left", Last, {{0, 50}, {0, 120}, {65, 165}, {60, 140}, {50, 200}, {400, 500}}, {{2, 145}}, 3},
        {"forward, 3 left, ReadLen bases", Last,
         {{0, 50}, {0, 120}, {65, 165}, {60, 160}, {50, 200}, {55, 135}, {400, 500}}, {{2, 145}}, 3},
        {"reverse, 4 left, 80 bases", First,
         {{0, 50}, {380, 500}, {335, 435}, {360, 440}, {300, 450}, {365, 445}, {370, 450}, {10, 60}},
         {{2, 255}, {4, 210}}, 4},
        {"reverse, 3 left", First, {{0, 50}, {380, 500}, {335, 435}, {360, 440}, {300, 450}, {365, 445}, {10, 60}},
         {{2, 255}, {4, 210}}, 3},
        {"reverse, 4 left, ReadLen bases", First,
         {{0, 50}, {380, 500}, {335, 435}, {340, 440}, {300, 450}, {365, 445}, {370, 450}, {10, 60}},
         {{2, 255}, {4, 190}}, 3},
        {"seeded reverse, 4 left, 80 bases", SeededFirst,
         {{0, 50}, {380, 500}, {335, 435}, {360, 440}, {300, 450}, {365, 445}, {370, 450}, {10, 60}},
         {{2, 255}, {4, 210}}, 4},
        {"seeded reverse, 3 left", SeededFirst,
         {{0, 50}, {380, 500}, {335, 435}, {360, 440}, {300, 450}, {365, 445}, {10, 60}}, {{2, 255}, {4, 210}}, 3},
        {"seeded reverse, 4 left, ReadLen bases", SeededFirst,
         {{0, 50}, {380, 500}, {335, 435}, {340, 440}, {300, 450}, {365, 445}, {370, 450}, {10, 60}},
         {{2, 255}, {4, 190}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(c.pieces, 0);
        for (const auto& [r, pos] : c.recorded) reads[static_cast<size_t>(r)].pos = pos;
        std::vector<int> acc;
        for (int i = 2; i < n - 1; ++i) acc.push_back(i);
        bool changenode = false;
        clear_log();
        EXPECT_EQ(choose(c.chooser, 1, acc, 1, changenode), c.want) << log();
    }
}

// The "more" rule at a flank: after the max choice, a choice contradicted by
// u = (size - 1) x ratio of the others is taken when ratio <= 0.2 and u < 3.
// Candidates of a flank every 3 bases from 120 (mirrored for the reverse
// choosers), the largest overlap first; two reads before the min choice are
// placed one base off it, so the min choice is contradicted; `changed` reads
// after the max choice carry one changed base where they overlap it but not
// the flank. The walk has stopped taking the largest step (jum 0).
TEST_F(Walks, FlankChoiceAcceptsMoreUpToAFifthContradicting) {
    struct Case {
        int size, changed;
        bool more;
    };
    const Case cases[] = {
        {11, 2, true},   // 2 of 10: ratio 0.2, u 2
        {10, 2, false},  // 2 of 9: ratio above 0.2
        {16, 3, false},  // 3 of 15: ratio 0.2 but u 3
    };
    for (const Chooser dir : {Last, First, SeededFirst}) {
        for (const Case& c : cases) {
            const bool rev = dir != Last;
            std::vector<std::pair<int, int>> p{{0, 200}};
            for (int i = 0; i < c.size; ++i) {
                const int s = 120 + 3 * i;
                p.push_back(rev ? std::make_pair(400 - s, 500 - s) : std::make_pair(s, s + 100));
            }
            p.push_back({300, 500});
            make(p, 200);
            reads.back().pos = 100;
            const int x = 1, mn = c.size;
            for (const int w : {mn - 1, mn - 2}) {
                if (rev) {
                    --m[mn][w];
                } else {
                    --m[w][mn];
                }
            }
            for (int i = 2; i < 2 + c.changed; ++i) {
                const int at = (rev ? 289 : 210) - spans[static_cast<size_t>(i)].first;
                reads[static_cast<size_t>(i)].seq = vorn_test::mutate(reads[static_cast<size_t>(i)].seq, at);
            }
            std::vector<int> acc;
            for (int i = 1; i <= c.size; ++i) acc.push_back(i);
            bool changenode = false;
            clear_log();
            const int got = choose(dir, rev ? n - 1 : 0, acc, 0, changenode);
            const std::string text = log();
            EXPECT_EQ(vorn_test::contains(text, "accept more!\n"), c.more) << dir << " " << c.size << "\n" << text;
            if (c.more) {
                EXPECT_EQ(got, x) << dir << " " << c.size;
            }
        }
    }
}

// The decision loop drops a choice only when more than 90 % of the other
// candidates contradict it; at 90 % the filters run. Current read [50,150);
// candidates: the min choice [119,219) and ten 100-base reads starting at
// 60..105, `wrong` of them placed by a cell one base off their offsets.
TEST_F(Walks, DecisionLoopDropsAChoiceContradictedByMoreThanNinetyPercent) {
    struct Case {
        int wrong;
        const char* after;  // the log after the exact-overlap cleaning
    };
    const Case cases[] = {
        {9, "un accept num: 9\tratio: 0.9\ntry drop read!\ntry to drop reads, with accept number:  11\n"},
        {10, "un accept num: 10\tratio: 1\ntry another node!\ndrop node: 2\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> p{{0, 100}, {50, 150}, {119, 219}};
        for (int s = 60; s <= 105; s += 5) p.push_back({s, s + 100});
        p.push_back({400, 600});
        make(p, 0);
        for (int i = 0; i < c.wrong; ++i) --m[3 + i][2];
        std::vector<int> acc;
        for (int i = 2; i < n - 1; ++i) acc.push_back(i);
        int jum = 1;
        bool changenode = false, clean = false;
        clear_log();
        get_last(1, acc, reads, m, jum, changenode, clean, 0);
        const std::string text = log();
        const std::string head = "After full match drop: 11\tchangenode: 0\n";
        const size_t at = text.find(head);
        ASSERT_NE(at, std::string::npos) << c.wrong << "\n" << text;
        EXPECT_EQ(text.substr(at + head.size(), strlen(c.after)), c.after) << c.wrong << "\n" << text;
    }
}

// The reverse position retries drop a min choice recorded far off only while
// at least 3 candidates are left; with 2 the other read is tested in its place
// and, when it fails too, the walk is asked to go back. Right flank [300,500);
// candidates [240,340) (the min choice), [250,350) and (with `third`)
// [260,360); `bad` of them, from the first, recorded 80 bases off.
TEST_F(Walks, ReversePositionRetriesNeedThreeCandidates) {
    struct Case {
        bool third;
        int bad;
        int result;  // start of the read returned, -1: refused
        bool changenode;
    };
    const Case cases[] = {
        {true, 1, 250, false},
        {false, 2, -1, true},
    };
    for (const Case& c : cases) {
        standard_block();
        std::vector<int> acc{index_of_start(240), index_of_start(250)};
        if (c.third) acc.push_back(index_of_start(260));
        for (int i = 0; i < c.bad; ++i) reads[static_cast<size_t>(acc[static_cast<size_t>(i)])].pos -= 80;
        int jum = 1;
        bool changenode = false, clean = false;
        clear_log();
        const int got = get_first(n - 1, acc, reads, m, jum, changenode, clean, 0);
        EXPECT_EQ(got, c.result == -1 ? -1 : index_of_start(c.result)) << c.third << "\n" << log();
        EXPECT_EQ(changenode, c.changenode) << c.third;
    }
}

// The reverse walk changes the read before a lone candidate when the choice
// before it left at least 4 candidates, and only while the path is shorter
// than stopjum (or holds 2 reads). Right flank [300,500); its lone candidate
// a = [250,350); a's candidates the chosen b = [190,290), [200,300), [210,310)
// and (with `four`) [220,320); b's lone candidate [140,240). The path [R, a, b]
// holds 3 reads: stopjum 3 (gap 279) or 4 (gap 280). The change needs the new
// read [200,300) to have 2 candidates: b and [140,240) (unless `cut`).
// Recorded positions are shifted with the gap.
TEST_F(Walks, ReverseChangesBeforeALoneCandidateAfterFourAndBelowStopjum) {
    struct Case {
        bool four;
        int gap;
        bool cut;
        bool changed;
    };
    const Case cases[] = {
        {true, 280, false, true},
        {true, 279, false, false},
        {false, 280, false, false},
        {true, 280, true, false},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> p{{0, 200}, {140, 240}, {190, 290}, {200, 300}, {210, 310}};
        if (c.four) p.push_back({220, 320});
        p.push_back({250, 350});
        p.push_back({300, 500});
        make(p, 200);
        for (int i = 1; i < n; ++i) reads[static_cast<size_t>(i)].pos += c.gap - 100;
        const int a = n - 2, b = 2;
        if (c.cut) m[1][3] = 0;
        clear_log();
        std::vector<int> path;
        bool ER = false;
        reward(reads, path, m, static_cast<uint16_t>(n), n - 1, 0, ER, 0);
        EXPECT_EQ(vorn_test::contains(log(), "change the node!\n"), c.changed)
            << c.four << " " << c.gap << "\n" << log();
        ASSERT_GE(path.size(), 3u) << c.four << " " << c.gap;
        EXPECT_EQ(path[2], c.changed ? 3 : b) << c.four << " " << c.gap;
        EXPECT_EQ(path[1], a);
    }
}

// Inside the gap, once the walk has stopped taking the largest step (jum 0),
// the choosers test the candidates that the opposite flank overlaps by more
// than Min_overlap. The forward chooser: 4 or more of them make the edge
// undecided (position drop), otherwise fewer than 4 others left mean the edge
// is met, and 4 or more that it is not (the flank reads are dropped). The
// reverse chooser drops the flank reads when at least 3 others are left; with
// fewer it accepts the edge and drops short reads instead. In both, the second
// flank read is placed by a cell one base off its offset on the min choice.
// Forward: current read [50,150), right flank [170,500); candidates `edge`
// reads from [115,215) down by 3, the first the min choice, and `free` reads
// from [70,170) down by 3 (no cells between the two kinds). Reverse: current
// read [330,430), left flank [0,320); candidates the min choice [265,365),
// [275,375) and [270,370), which the flank overlaps, and `free` reads from
// [320,420) on by 2, which it does not (they carry a changed base at 325,
// outside the current read, so that they do not go with the flank reads).
TEST_F(Walks, EdgeTestWeighsTheReadsReachingTheFlankAgainstTheOthers) {
    struct Case {
        const char* name;
        Chooser chooser;
        int edge, free;  // the reverse block has 3 flank reads
        const char* outcome;
    };
    const Case cases[] = {
        {"forward, 4 flank reads", Last, 4, 4, "can not decide edge!"},
        {"forward, 3 flank reads and 4 others", Last, 3, 4, "Not meet edge!"},
        {"forward, 3 flank reads and 3 others", Last, 3, 3, "Edge meet!"},
        {"reverse, 3 others", First, 3, 3, "At least three read not accept the edge arrive, so drop edge\n"},
        {"reverse, 2 others", First, 3, 2, "pass the test, and few read left, accept the edge!"},
    };
    const char* const outcomes[] = {"can not decide edge!", "Not meet edge!", "Edge meet!",
                                    "At least three read not accept the edge arrive, so drop edge\n",
                                    "pass the test, and few read left, accept the edge!"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.chooser == Last) {
            std::vector<std::pair<int, int>> p{{0, 40}, {50, 150}};
            for (int i = 0; i < c.edge; ++i) p.push_back({115 - 3 * i, 215 - 3 * i});
            for (int i = 0; i < c.free; ++i) p.push_back({70 - 3 * i, 170 - 3 * i});
            p.push_back({170, 500});
            make(p, 0);
            for (int e = 2; e < 2 + c.edge; ++e) {
                for (int f = 2 + c.edge; f < n - 1; ++f) m[e][f] = m[f][e] = 0;
            }
            --m[3][2];
        } else {
            std::vector<std::pair<int, int>> p{{0, 320}, {330, 430}, {265, 365}, {275, 375}, {270, 370}};
            for (int i = 0; i < c.free; ++i) p.push_back({320 + 2 * i, 420 + 2 * i});
            p.push_back({460, 500});
            make(p, 0);
            for (int f = 5; f < n - 1; ++f) {
                auto& seq = reads[static_cast<size_t>(f)].seq;
                seq = vorn_test::mutate(seq, 325 - spans[static_cast<size_t>(f)].first);
            }
            --m[2][3];
        }
        std::vector<int> acc;
        for (int i = 2; i < n - 1; ++i) acc.push_back(i);
        bool changenode = false;
        clear_log();
        choose(c.chooser, 1, acc, 0, changenode);
        const std::string text = log();
        ASSERT_TRUE(contains(text, c.chooser == Last ? "Drop edge test!\n" : "drop edge test!\n")) << text;
        for (const char* line : outcomes) {
            EXPECT_EQ(contains(text, line), std::string(line) == c.outcome) << line << "\n" << text;
        }
    }
}
