// Next-read choice, filtered walks and greedy walks on blocks whose overlap
// matrix comes from the true places of exact reads on a random sequence.
#include <gtest/gtest.h>

#include "Common.h"
#include "test_util.h"
#include "walks.h"

using namespace vorn;
using vorn_test::random_dna;

namespace {

// A block cut from one sequence S: a left flank, reads, a right flank. Cells
// are the true overlaps: [a][b] = how far the end of a reaches past the start
// of b, when b starts after a and ends after it.
class Walks : public vorn_test::WorkerTest {
protected:
    void SetUp() override {
        WorkerTest::SetUp();
        ReadLen = 100;
        Min_overlap = 30;
    }
    void TearDown() override {
        if (getenv("WALK_LOG")) std::cerr << log();
        release();
        WorkerTest::TearDown();
    }

    // Pieces of S given as [start, end); positions are relative to gapStart.
    void make(const std::vector<std::pair<int, int>>& pieces, int gapStart) {
        release();
        spans = pieces;
        n = static_cast<int>(pieces.size());
        reads.clear();
        for (auto [s, e] : pieces) reads.emplace_back(S.substr(static_cast<size_t>(s), static_cast<size_t>(e - s)), s - gapStart);
        m = new uint16_t*[static_cast<size_t>(n)];
        for (int i = 0; i < n; ++i) {
            m[i] = new uint16_t[static_cast<size_t>(n)]();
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
    void release() {
        if (m == nullptr) return;
        for (int i = 0; i < n; ++i) delete[] m[i];
        delete[] m;
        m = nullptr;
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

    const std::string S = random_dna(11, 500);
    BlockReads reads;
    std::vector<std::pair<int, int>> spans;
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

TEST_F(Walks, StartReadWithoutCandidate) {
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

TEST_F(Walks, ChooserTrivialLists) {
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
TEST_F(Walks, TwoCandidatesFailedPositionIsAnAsymmetry) {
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

TEST(WalkHelpers, Vecfind) {
    EXPECT_TRUE(Vecfind({3, 1, 4}, 4));
    EXPECT_FALSE(Vecfind({3, 1, 4}, 2));
    EXPECT_FALSE(Vecfind({}, 0));
}

// With a read length equal to the least overlap the step size is 0; the walk
// must not divide by it.
TEST_F(Walks, ReadLengthEqualToLeastOverlap) {
    standard_block();
    ReadLen = 30;
    std::vector<int> path;
    bool cycled = false, ER = false;
    forward(reads, path, m, static_cast<uint16_t>(n), 0, 0, cycled, ER, 0);
    EXPECT_FALSE(path.empty());
}

// Candidates of a flank that disagree with it over their overlap (foreign
// sequence). Four of them, none agreeing: a faulty flank end, not four faulty
// reads; the list is restored and the walk is not sent back. Three: too few to
// blame the flank, all are dropped. With one true read among five the drop
// leaves a lone read of at least five: refused; among four it is taken. The
// reverse choosers see the mirrored block from the right flank.
TEST_F(Walks, CandidatesAllDisagreeingWithAFlankAreRestored) {
    enum Chooser { Forward, Reverse, Seeded };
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
    for (const Chooser dir : {Forward, Reverse, Seeded}) {
        for (const Case& c : cases) {
            const bool rev = dir != Forward;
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
            int jum = 1;
            bool changenode = true, clean = false;
            std::string drop_seq;
            clear_log();
            int got = -2;
            if (dir == Forward) got = get_last(flank, acc, reads, m, jum, changenode, clean, 0);
            if (dir == Reverse) got = get_first(flank, acc, reads, m, jum, changenode, clean, 0);
            if (dir == Seeded) got = get_first(flank, acc, reads, m, jum, changenode, drop_seq, false, clean, 0);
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
    enum Walk { Forward, Reverse, Continued, ForwardMax, ReverseMax };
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
        bool cycled = false, ER = false;
        std::string drop_seq;
        if (c.walk == Forward) forward(reads, path, m, static_cast<uint16_t>(n), 0, 0, cycled, ER, 0);
        if (c.walk == Reverse) reward(reads, path, m, static_cast<uint16_t>(n), n - 1, 0, ER, 0);
        if (c.walk == Continued) reward(reads, path, m, static_cast<uint16_t>(n), n - 1, 0, drop_seq, false, 0);
        if (c.walk == ForwardMax) forwardmax(path, reads, m, static_cast<uint16_t>(n), 0, 0, 0);
        if (c.walk == ReverseMax) rewardmax(path, reads, m, static_cast<uint16_t>(n), n - 1, 0, 0);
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

// A read without successor after a choice among two candidates: the walk
// changes it for the other candidate of the read before it. After a lone
// candidate (one left) the walk stops there. Flank [0,200), candidates
// [140,240) and the dead end [160,260), right flank [200,400).
TEST_F(Walks, DeadEndIsChangedOnlyAfterAChoiceAmongTwo) {
    for (const bool two : {true, false}) {
        std::vector<std::pair<int, int>> p{{0, 200}};
        if (two) p.push_back({140, 240});
        p.push_back({160, 260});
        p.push_back({200, 400});
        make(p, 200);
        const int dead = index_of_start(160);
        for (int j = 0; j < n; ++j) m[dead][j] = 0;
        clear_log();
        std::vector<int> path;
        bool cycled = false, ER = false;
        const bool noreadbreak = forward(reads, path, m, static_cast<uint16_t>(n), 0, 0, cycled, ER, 0);
        EXPECT_EQ(vorn_test::contains(log(), "change other node!\n"), two) << log();
        if (two) {
            EXPECT_EQ(path, (std::vector<int>{0, index_of_start(140), n - 1}));
            EXPECT_EQ(m[0][dead], 0);
        } else {
            EXPECT_EQ(path, (std::vector<int>{0, dead}));
            EXPECT_TRUE(noreadbreak);
        }
    }
}

// A chooser that finds every candidate disagreeing with the current read asks
// the walk to go back one read; the walk does so only in a gap longer than a
// read. Flank [0,200); its candidates [140,240) (no successor) and [150,250),
// the min choice; three candidates of [150,250) of foreign sequence (the one
// chosen first recorded far off, so nothing is accepted early); right flank
// [300,500) whose pos is the gap size.
TEST_F(Walks, GoingBackAfterARefusalNeedsAGapLongerThanARead) {
    for (const int gap : {101, 100}) {
        make({{0, 200}, {140, 240}, {150, 250}, {200, 300}, {210, 310}, {220, 320}, {300, 500}}, 200);
        reads.back().pos = gap;
        for (int i = 3; i <= 5; ++i) reads[static_cast<size_t>(i)].seq = random_dna(50 + i, 100);
        reads[4].pos += 60;
        for (int j = 3; j <= 5; ++j) m[1][j] = 0;
        clear_log();
        std::vector<int> path;
        bool cycled = false, ER = false;
        const bool noreadbreak = forward(reads, path, m, static_cast<uint16_t>(n), 0, 0, cycled, ER, 0);
        const std::string text = log();
        EXPECT_TRUE(vorn_test::contains(text, "After full match drop: 0\tchangenode: 1\n")) << gap << "\n" << text;
        if (gap > ReadLen) {
            EXPECT_TRUE(vorn_test::contains(text, "cycle node!\n")) << text;
            EXPECT_EQ(path, (std::vector<int>{0, 1}));
            EXPECT_EQ(m[0][2], 0);
            EXPECT_TRUE(noreadbreak);
        } else {
            EXPECT_FALSE(vorn_test::contains(text, "cycle node!\n")) << text;
            EXPECT_EQ(path, (std::vector<int>{0, 2}));
            EXPECT_FALSE(noreadbreak);
        }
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
        const char* want;  // the chosen read, the next one, or refused
    };
    const Case cases[] = {
        {11, 2, false, "chosen"}, {11, 3, false, "refused"}, {11, 9, false, "refused"}, {11, 10, false, "next"},
        {4, 1, true, "chosen"},  // 1 of 3: (size - 1) x ratio is 1
        {3, 1, true, "chosen"},  // 1 of 2
        {4, 2, true, "refused"},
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
            const std::string want = c.want;
            const int next = reverse ? 275 : 125;
            EXPECT_EQ(got, want == "chosen" ? index_of_start(chosen) : want == "next" ? index_of_start(next) : -1)
                << reverse << " " << c.size << " " << c.k << "\n" << log();
            EXPECT_EQ(static_cast<int>(acc.size()), want == "next" ? c.size - 1 : c.size)
                << reverse << " " << c.size << " " << c.k;
        }
    }
}

// A forward walk stopped by a second lone candidate in a row still adds the
// right flank when its last read overlaps it by more than Min_overlap and the
// path holds more than stopjum reads (gap / (ReadLen - Min_overlap), truncated).
// Flank [0,200), the lone read [150,250), right flank from `flank` on.
TEST_F(Walks, ForwardWalkEndsOnTheFlankPastMinOverlapAndStopjum) {
    struct Case {
        int flank;  // start of the right flank: 250 - flank is the last overlap
        int gap;    // the right flank's pos: stopjum 1 below 140, 2 from 140 on
        bool added;
    };
    const Case cases[] = {
        {219, 139, true},   // overlap 31, path 2 > stopjum 1
        {220, 139, false},  // overlap 30 = Min_overlap
        {219, 140, false},  // path 2 = stopjum 2
    };
    for (const Case& c : cases) {
        make({{0, 200}, {150, 250}, {c.flank, c.flank + 200}}, 200);
        reads.back().pos = c.gap;
        clear_log();
        std::vector<int> path;
        bool cycled = false, ER = false;
        forward(reads, path, m, static_cast<uint16_t>(n), 0, 0, cycled, ER, 0);
        const std::vector<int> want = c.added ? std::vector<int>{0, 1, 2} : std::vector<int>{0, 1};
        EXPECT_EQ(path, want) << c.flank << " " << c.gap << "\n" << log();
    }
}

// The walk stops taking the largest-step choices (jum 0) as soon as the path
// holds stopjum reads, and a dead end is then changed only on a path of two.
// Flank [0,200); its candidates [150,250) and the chosen a = [160,260); a's
// candidates c = [210,310) and the chosen dead end b = [225,325); d = [270,370)
// follows c. The path [0, a, b] holds 3 reads: stopjum 3 (gap 210..279) ends
// the walk there, stopjum 4 (gap 280) changes b for c.
TEST_F(Walks, DeadEndIsChangedOnlyWhileThePathIsShorterThanStopjum) {
    for (const int gap : {279, 280}) {
        make({{0, 200}, {150, 250}, {160, 260}, {210, 310}, {225, 325}, {270, 370}, {400, 500}}, 200);
        reads.back().pos = gap;
        const int a = 2, c = 3, b = 4;
        for (int j = 0; j < n; ++j) m[b][j] = 0;
        clear_log();
        std::vector<int> path;
        bool cycled = false, ER = false;
        forward(reads, path, m, static_cast<uint16_t>(n), 0, 0, cycled, ER, 0);
        const bool changed = gap / 70 > 3;
        EXPECT_EQ(vorn_test::contains(log(), "change other node!\n"), changed) << gap << "\n" << log();
        if (changed) {
            ASSERT_GE(path.size(), 3u) << gap;
            EXPECT_EQ((std::vector<int>(path.begin(), path.begin() + 3)), (std::vector<int>{0, a, c})) << gap;
            EXPECT_EQ(m[a][b], 0);
        } else {
            EXPECT_EQ(path, (std::vector<int>{0, a, b})) << gap;
        }
    }
}

// The candidates of the read that replaces a dead end are position-cleaned in
// a gap longer than a read: from 10 of them in the forward walk, from 5 in the
// reverse walk, from 10 in the continued reverse walk (which changes a read
// only while jum is 1: in a gap of 210 here). Forward: flank [0,200), its candidates c = [140,240) and the
// chosen dead end [160,260); c is followed by the dead end, the right flank
// [200,400) and `extra` reads starting at 171... Reverse: right flank
// [300,500), its candidates [240,340) (the chosen dead end), c = [250,350) and
// [260,360); c is preceded by the dead end and `extra` reads ending at 281...
TEST_F(Walks, ReplacementCandidatesArePositionCleanedFromTenForwardAndFiveBackward) {
    struct Case {
        bool reverse;
        int extra;  // c's candidates are the extra reads, the dead end and (forward) the right flank
        int gap;
        bool cleaned;
        bool continued;  // the continued reverse walk: from 10, positions shifted with the gap
    };
    const Case cases[] = {
        {false, 8, 101, true, false}, {false, 7, 101, false, false}, {false, 8, 100, false, false},
        {true, 4, 101, true, false},  {true, 3, 101, false, false},  {true, 4, 100, false, false},
        {true, 9, 210, true, true},   {true, 8, 210, false, true},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> p{{0, 200}};
        int dead = 0;
        if (!c.reverse) {
            p.push_back({140, 240});
            p.push_back({160, 260});
            dead = 2;
            for (int i = 0; i < c.extra; ++i) p.push_back({171 + i, 271 + i});
            p.push_back({200, 400});
        } else {
            for (int i = 0; i < c.extra; ++i) p.push_back({181 + i, 281 + i});
            dead = static_cast<int>(p.size());
            p.push_back({240, 340});
            p.push_back({250, 350});
            p.push_back({260, 360});
            p.push_back({300, 500});
        }
        make(p, 200);
        reads.back().pos = c.gap;
        for (int j = 0; j < n; ++j) {
            if (c.reverse) {
                m[j][dead] = 0;
            } else {
                m[dead][j] = 0;
            }
        }
        clear_log();
        std::vector<int> path;
        bool cycled = false, ER = false;
        std::string drop_seq;
        if (c.continued) {
            for (int i = 1; i < n - 1; ++i) reads[static_cast<size_t>(i)].pos += c.gap - 100;
            reward(reads, path, m, static_cast<uint16_t>(n), n - 1, 0, drop_seq, false, 0);
        } else if (c.reverse) {
            reward(reads, path, m, static_cast<uint16_t>(n), n - 1, 0, ER, 0);
        } else {
            forward(reads, path, m, static_cast<uint16_t>(n), 0, 0, cycled, ER, 0);
        }
        const std::string text = log();
        const std::string line = c.reverse ? "new end accept size: " : "new start accept size: ";
        const size_t at = text.find(line);
        ASSERT_NE(at, std::string::npos) << c.reverse << " " << c.extra << "\n" << text;
        const size_t before = text.rfind('\n', at - 2) + 1;
        EXPECT_EQ(text.compare(before, 15, "After pos clean") == 0, c.cleaned)
            << c.reverse << " " << c.extra << " " << c.gap << "\n" << text;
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
    enum Walk { Forward, Reverse, Continued, ForwardMax, ReverseMax };
    for (const Walk walk : {Forward, Reverse, Continued}) {
        for (const bool two : {true, false}) {
            const bool rev = walk != Forward;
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
            bool cycled = false, ER = false;
            std::string drop_seq;
            if (walk == Forward) forward(reads, path, m, static_cast<uint16_t>(n), 0, 0, cycled, ER, 0);
            if (walk == Reverse) reward(reads, path, m, static_cast<uint16_t>(n), n - 1, 0, ER, 0);
            if (walk == Continued) reward(reads, path, m, static_cast<uint16_t>(n), n - 1, 0, drop_seq, false, 0);
            std::vector<int> want;
            if (walk == Forward) want = two ? std::vector<int>{0, 1, 3, 4, 5} : std::vector<int>{0, 1, 2};
            if (walk == Reverse) want = two ? std::vector<int>{5, 4, 2, 1} : std::vector<int>{5, 4, 3};
            if (walk == Continued) want = two ? std::vector<int>{5, 4, 2, 1, 0} : std::vector<int>{5, 4, 3};
            EXPECT_EQ(path, want) << walk << " " << two << "\n" << log();
        }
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

// The forward final rule offers a longer read that contains the chosen one
// when at least 3 candidates are left and the chosen read is shorter than
// ReadLen. Current read [0,120); candidates: the min choice [65,165) recorded
// far off (dropped by the position retries), the chosen read `lastSpan`, the
// 150-base [50,200) that contains it and (with `third`) the 80-base [55,135).
TEST_F(Walks, FinalRuleOffersALongerReadFromThreeCandidatesAndAShortChoice) {
    struct Case {
        std::pair<int, int> lastSpan;
        bool third;
        bool longer;  // whether [50,200) is returned instead of the chosen read
    };
    const Case cases[] = {
        {{60, 140}, true, true},    // 3 left, 80 bases
        {{60, 140}, false, false},  // 2 left
        {{60, 160}, true, false},   // 3 left, ReadLen bases
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> p{{0, 50}, {0, 120}, {65, 165}, c.lastSpan, {50, 200}};
        if (c.third) p.push_back({55, 135});
        p.push_back({400, 500});
        make(p, 0);
        reads[2].pos += 80;
        std::vector<int> acc;
        for (int i = 2; i < n - 1; ++i) acc.push_back(i);
        int jum = 1;
        bool changenode = false, clean = false;
        clear_log();
        const int got = get_last(1, acc, reads, m, jum, changenode, clean, 0);
        EXPECT_EQ(got, c.longer ? 4 : 3) << c.lastSpan.second << " " << c.third << "\n" << log();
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
    enum Chooser { Forward, Reverse, Seeded };
    struct Case {
        int size, changed;
        bool more;
    };
    const Case cases[] = {
        {11, 2, true},   // 2 of 10: ratio 0.2, u 2
        {10, 2, false},  // 2 of 9: ratio above 0.2
        {16, 3, false},  // 3 of 15: ratio 0.2 but u 3
    };
    for (const Chooser dir : {Forward, Reverse, Seeded}) {
        for (const Case& c : cases) {
            const bool rev = dir != Forward;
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
            int jum = 0;
            bool changenode = false, clean = false;
            std::string drop_seq;
            clear_log();
            int got = -2;
            if (dir == Forward) got = get_last(0, acc, reads, m, jum, changenode, clean, 0);
            if (dir == Reverse) got = get_first(n - 1, acc, reads, m, jum, changenode, clean, 0);
            if (dir == Seeded) got = get_first(n - 1, acc, reads, m, jum, changenode, drop_seq, false, clean, 0);
            const std::string text = log();
            EXPECT_EQ(vorn_test::contains(text, "accept more!\n"), c.more) << dir << " " << c.size << "\n" << text;
            if (c.more) {
                EXPECT_EQ(got, x) << dir << " " << c.size;
            }
        }
    }
}

// The reverse final rules offer a longer read that contains the chosen one
// from 4 candidates left on (the plain chooser also needs the long read to be
// recorded where it fits the chosen one and to overlap the current read).
// Current read [380,500); candidates: the min choice [335,435) recorded far
// off (dropped by the position retries), the chosen read `lastSpan`, the
// 150-base [300,450) that contains it, recorded 150 bases before the chosen
// read, the 80-base [365,445) and (with `fourth`) the 80-base [370,450).
TEST_F(Walks, ReverseFinalRulesOfferALongerReadFromFourCandidatesAndAShortChoice) {
    struct Case {
        std::pair<int, int> lastSpan;
        bool fourth;
        bool longer;  // whether [300,450) is returned instead of the chosen read
    };
    const Case cases[] = {
        {{360, 440}, true, true},    // 4 left, 80 bases
        {{360, 440}, false, false},  // 3 left
        {{340, 440}, true, false},   // 4 left, ReadLen bases
    };
    for (const bool seeded : {false, true}) {
        for (const Case& c : cases) {
            std::vector<std::pair<int, int>> p{{0, 50}, {380, 500}, {335, 435}, c.lastSpan, {300, 450}, {365, 445}};
            if (c.fourth) p.push_back({370, 450});
            p.push_back({10, 60});
            make(p, 0);
            reads[2].pos -= 80;
            reads[4].pos = c.lastSpan.first - 150;
            std::vector<int> acc;
            for (int i = 2; i < n - 1; ++i) acc.push_back(i);
            int jum = 1;
            bool changenode = false, clean = false;
            std::string drop_seq;
            clear_log();
            const int got = seeded ? get_first(1, acc, reads, m, jum, changenode, drop_seq, false, clean, 0)
                                   : get_first(1, acc, reads, m, jum, changenode, clean, 0);
            EXPECT_EQ(got, c.longer ? 4 : 3) << seeded << " " << c.lastSpan.first << " " << c.fourth << "\n" << log();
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

// The reverse walk changes a dead end only after a choice that left 2
// candidates or more; after a lone candidate it stops there. Right flank
// [300,500). Three: its candidates the dead end [240,340), [250,350) and
// [260,360). Lone: the dead end alone. Two: its lone candidate [250,350),
// whose candidates are the dead end [190,290) and [200,300).
TEST_F(Walks, ReverseDeadEndIsChangedOnlyAfterAChoice) {
    enum Kind { Three, Lone, Two };
    for (const Kind kind : {Three, Lone, Two}) {
        std::vector<std::pair<int, int>> p{{0, 200}};
        if (kind == Two) {
            p.insert(p.end(), {{190, 290}, {200, 300}, {250, 350}});
        } else {
            p.push_back({240, 340});
        }
        if (kind == Three) p.insert(p.end(), {{250, 350}, {260, 360}});
        p.push_back({300, 500});
        make(p, 200);
        reads.back().pos = 100;
        for (int j = 0; j < n; ++j) m[j][1] = 0;
        clear_log();
        std::vector<int> path;
        bool ER = false;
        const bool noreadbreak = reward(reads, path, m, static_cast<uint16_t>(n), n - 1, 0, ER, 0);
        EXPECT_EQ(vorn_test::contains(log(), "change other node!\t"), kind != Lone) << kind << "\n" << log();
        EXPECT_EQ(path.back(), 1) << kind;
        EXPECT_TRUE(noreadbreak);
    }
}

// A reverse walk that ends for lack of a next read adds the left flank when
// its last read overlaps it by more than Min_overlap and the path holds more
// than stopjum reads. Right flank from `flank` on, whose two candidates (the
// left flank [0,200) and [150,250)) stop the walk at once.
TEST_F(Walks, ReverseWalkEndsOnTheFlankPastMinOverlapAndStopjum) {
    struct Case {
        int flank;  // 200 - flank is the flanks' overlap
        int gap;    // stopjum 0 below 70, 1 from 70 on
        bool added;
    };
    const Case cases[] = {
        {169, 69, true},   // overlap 31, path 1 > stopjum 0
        {170, 69, false},  // overlap 30 = Min_overlap
        {169, 70, false},  // path 1 = stopjum 1
    };
    for (const Case& c : cases) {
        make({{0, 200}, {150, 250}, {c.flank, c.flank + 200}}, 200);
        reads.back().pos = c.gap;
        clear_log();
        std::vector<int> path;
        bool ER = false;
        EXPECT_TRUE(reward(reads, path, m, static_cast<uint16_t>(n), n - 1, 0, ER, 0));
        const std::vector<int> want = c.added ? std::vector<int>{2, 0} : std::vector<int>{2};
        EXPECT_EQ(path, want) << c.flank << " " << c.gap << "\n" << log();
    }
}

// The continued reverse walk changes a dead end only after a choice that left
// 2 candidates or more, and only while jum is 1: until its path holds more
// than stopjum - 1 reads. Right flank [300,500); its candidates the dead end
// [240,340) and the first `others` of [250,350), [260,360); the path [R, dead]
// holds 2 reads: stopjum 2 (gap 209) stops there, stopjum 3 (gap 210) tries
// the change, which goes through when the new read [250,350) has 2 candidates
// (the dead end and, with `extra`, [200,300)). Recorded positions are shifted
// with the gap.
TEST_F(Walks, ContinuedReverseChangesADeadEndAfterAChoiceBelowStopjumLessOne) {
    struct Case {
        int others;
        int gap;
        bool extra;
        bool changed;  // tried
    };
    const Case cases[] = {
        {2, 210, false, true},
        {2, 209, false, false},
        {1, 210, false, true},
        {0, 210, false, false},
        {2, 210, true, true},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> p{{0, 200}, {240, 340}};
        for (int i = 0; i < c.others; ++i) p.push_back({250 + 10 * i, 350 + 10 * i});
        if (c.extra) p.push_back({200, 300});
        p.push_back({300, 500});
        make(p, 200);
        for (int i = 1; i < n; ++i) reads[static_cast<size_t>(i)].pos += c.gap - 100;
        for (int j = 0; j < n; ++j) m[j][1] = 0;
        clear_log();
        std::vector<int> path;
        std::string drop_seq;
        reward(reads, path, m, static_cast<uint16_t>(n), n - 1, 0, drop_seq, false, 0);
        EXPECT_EQ(vorn_test::contains(log(), "change other node!\n"), c.changed)
            << c.others << " " << c.gap << "\n" << log();
        EXPECT_EQ(vorn_test::contains(log(), "change the node!\n"), c.extra) << c.others << " " << c.gap;
        if (!c.extra) {
            EXPECT_EQ(path.back(), 1) << c.others << " " << c.gap;
        }
    }
}

// The continued reverse walk adds the left flank at its end when the last read
// overlaps it by more than Min_overlap. Right flank [a + 50, a + 250), its lone
// candidate a = [`start`, +100), whose lone candidate is the left flank [0,200):
// two lone candidates in a row end the walk on a.
TEST_F(Walks, ContinuedReverseEndsOnTheFlankPastMinOverlap) {
    for (const int start : {169, 170}) {
        make({{0, 200}, {start, start + 100}, {start + 50, start + 250}}, 200);
        clear_log();
        std::vector<int> path;
        std::string drop_seq;
        reward(reads, path, m, static_cast<uint16_t>(n), n - 1, 0, drop_seq, false, 0);
        const std::vector<int> want = start == 169 ? std::vector<int>{2, 1, 0} : std::vector<int>{2, 1};
        EXPECT_EQ(path, want) << start << "\n" << log();
    }
}

// The reverse walk goes back one read after a refusal only in a gap longer
// than a read (the forward case mirrored). Right flank [300,500); its
// candidates [260,360) (no predecessor), [270,370) and [250,350), the min
// choice; three candidates of [250,350) of foreign sequence (the one chosen
// first recorded far off, so nothing is accepted early); left flank [0,200).
TEST_F(Walks, ReverseGoingBackAfterARefusalNeedsAGapLongerThanARead) {
    for (const int gap : {101, 100}) {
        make({{0, 200}, {180, 280}, {190, 290}, {200, 300}, {250, 350}, {260, 360}, {270, 370}, {300, 500}}, 200);
        reads.back().pos = gap;
        for (int i = 1; i <= 3; ++i) reads[static_cast<size_t>(i)].seq = random_dna(50 + i, 100);
        reads[2].pos -= 60;
        for (int j = 1; j <= 3; ++j) m[j][5] = 0;
        clear_log();
        std::vector<int> path;
        bool ER = false;
        const bool noreadbreak = reward(reads, path, m, static_cast<uint16_t>(n), n - 1, 0, ER, 0);
        const std::string text = log();
        EXPECT_TRUE(vorn_test::contains(text, "After full match drop: 0\tchangenode: 1\n")) << gap << "\n" << text;
        if (gap > ReadLen) {
            EXPECT_TRUE(vorn_test::contains(text, "cycle node!\n")) << text;
            EXPECT_EQ(m[4][7], 0);
            ASSERT_GE(path.size(), 2u);
            EXPECT_NE(path[1], 4);
        } else {
            EXPECT_FALSE(vorn_test::contains(text, "cycle node!\n")) << text;
            EXPECT_EQ(path, (std::vector<int>{7, 4}));
            EXPECT_FALSE(noreadbreak);
        }
    }
}

// When the reverse walk replaces a candidate of the right flank (a dead end,
// or a read with a lone candidate after a choice among four or more), the
// flank's other candidates are position-cleaned from 5 on, in a gap longer
// than a read. Right flank [300,500); its candidates the min choice
// b = [240,340) and `others` reads [250,350), [255,355), ...; b has no
// predecessor or the lone one [180,280); left flank [0,200).
TEST_F(Walks, ReverseReplacementOfAFlankCandidateIsPositionCleanedFromFive) {
    struct Case {
        int others, gap;
        bool cleaned;
    };
    const Case cases[] = {{5, 101, true}, {4, 101, false}, {5, 100, false}};
    for (const bool dead : {true, false}) {
        for (const Case& c : cases) {
            std::vector<std::pair<int, int>> p{{0, 200}, {180, 280}, {240, 340}};
            for (int i = 0; i < c.others; ++i) p.push_back({250 + 5 * i, 350 + 5 * i});
            p.push_back({300, 500});
            make(p, 200);
            reads.back().pos = c.gap;
            if (dead) {
                for (int j = 0; j < n; ++j) m[j][2] = 0;
            }
            clear_log();
            std::vector<int> path;
            bool ER = false;
            reward(reads, path, m, static_cast<uint16_t>(n), n - 1, 0, ER, 0);
            const std::string text = log();
            const size_t at = text.find("change other node!");
            ASSERT_NE(at, std::string::npos) << dead << " " << c.others << "\n" << text;
            const size_t next = text.find('\n', at) + 1;
            EXPECT_EQ(text.compare(next, 15, "After pos clean") == 0, c.cleaned)
                << dead << " " << c.others << " " << c.gap << "\n" << text;
        }
    }
}

// Once the reverse walk has stopped taking the largest step (jum 0), a dead
// end after a choice is changed only on a path of at most 4 reads. A chain
// from the right flank [300,500): each read [s, s+100) has the candidates
// [s-60, s+40) (the min choice) and [s-50, s+50), the flank also [260,360);
// the chain's `depth`-th read has no predecessor. Gap 100: stopjum 1.
TEST_F(Walks, ReverseDeadEndIsChangedOnlyOnAPathOfFourAfterTheLargestSteps) {
    for (const int depth : {3, 4}) {
        std::vector<std::pair<int, int>> p{{0, 10}};
        for (int k = 1; k <= 4; ++k) {
            const int s = 300 - 60 * (k - 1);
            p.push_back({s - 60, s + 40});
            p.push_back({s - 50, s + 50});
        }
        p.push_back({260, 360});
        p.push_back({300, 500});
        make(p, 200);
        reads.back().pos = 100;
        const int deadend = 2 * depth - 1;
        for (int j = 0; j < n; ++j) m[j][deadend] = 0;
        clear_log();
        std::vector<int> path;
        bool ER = false;
        reward(reads, path, m, static_cast<uint16_t>(n), n - 1, 0, ER, 0);
        const std::string text = log();
        ASSERT_GE(path.size(), static_cast<size_t>(depth + 1)) << depth << "\n" << text;
        // Changed: the dead end's partner [s-50, s+50) takes its place.
        EXPECT_EQ(path[static_cast<size_t>(depth)], depth == 3 ? deadend + 1 : deadend) << depth << "\n" << text;
        EXPECT_EQ(vorn_test::contains(text, "change other node!\t"), depth == 3) << depth << "\n" << text;
    }
}

// Inside the gap, once the walk has stopped taking the largest step (jum 0),
// the reverse chooser drops the candidates that the left flank overlaps by
// more than Min_overlap when at least 3 others are left; with fewer it accepts
// the edge and drops short reads instead. Current read [330,430), left flank
// [0,320); candidates the min choice [265,365), [275,375) and [270,370),
// which the flank overlaps, and `free` reads from [320,420) on, which it does not (they carry
// a changed base at 325, outside the current read, so that they do not go
// with the flank reads);
// the second flank read is placed by a cell one base off its offset on the
// min choice.
TEST_F(Walks, ReverseEdgeTestDropsTheFlankReadsWhenThreeOthersAreLeft) {
    for (const int free : {3, 2}) {
        std::vector<std::pair<int, int>> p{{0, 320}, {330, 430}, {265, 365}, {275, 375}, {270, 370}};
        for (int i = 0; i < free; ++i) p.push_back({320 + 2 * i, 420 + 2 * i});
        p.push_back({460, 500});
        make(p, 0);
        for (int f = 5; f < n - 1; ++f) {
            auto& seq = reads[static_cast<size_t>(f)].seq;
            seq = vorn_test::mutate(seq, 325 - spans[static_cast<size_t>(f)].first);
        }
        --m[2][3];
        std::vector<int> acc;
        for (int i = 2; i < n - 1; ++i) acc.push_back(i);
        int jum = 0;
        bool changenode = false, clean = false;
        clear_log();
        get_first(1, acc, reads, m, jum, changenode, clean, 0);
        const std::string text = log();
        ASSERT_TRUE(vorn_test::contains(text, "drop edge test!\n")) << free << "\n" << text;
        EXPECT_EQ(vorn_test::contains(text, "At least three read not accept the edge arrive, so drop edge\n"), free == 3)
            << free << "\n" << text;
        EXPECT_EQ(vorn_test::contains(text, "pass the test, and few read left, accept the edge!"), free == 2)
            << free << "\n" << text;
    }
}

// Inside the gap, once the walk has stopped taking the largest step (jum 0),
// the forward chooser tests the candidates that overlap the right flank by
// more than Min_overlap: 4 or more of them make the edge undecided (position
// drop), otherwise fewer than 4 others left mean the edge is met, and 4 or
// more that it is not (the flank reads are dropped). Current read [50,150),
// right flank [170,500); candidates `edge` reads from [115,215) down by 3,
// the first the min choice, and `free` reads from [70,170) down by 3 (no
// cells between the two kinds); the second flank read is placed by a cell one
// base off its offset on the min choice.
TEST_F(Walks, ForwardEdgeTestSplitsOnFourFlankReadsAndFourOthers) {
    struct Case {
        int edge, free;
        const char* line;
    };
    const Case cases[] = {
        {4, 4, "can not decide edge!"},
        {3, 4, "Not meet edge!"},
        {3, 3, "Edge meet!"},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> p{{0, 40}, {50, 150}};
        for (int i = 0; i < c.edge; ++i) p.push_back({115 - 3 * i, 215 - 3 * i});
        for (int i = 0; i < c.free; ++i) p.push_back({70 - 3 * i, 170 - 3 * i});
        p.push_back({170, 500});
        make(p, 0);
        for (int e = 2; e < 2 + c.edge; ++e) {
            for (int f = 2 + c.edge; f < n - 1; ++f) m[e][f] = m[f][e] = 0;
        }
        --m[3][2];
        std::vector<int> acc;
        for (int i = 2; i < n - 1; ++i) acc.push_back(i);
        int jum = 0;
        bool changenode = false, clean = false;
        clear_log();
        get_last(1, acc, reads, m, jum, changenode, clean, 0);
        const std::string text = log();
        ASSERT_TRUE(vorn_test::contains(text, "Drop edge test!\n")) << c.edge << " " << c.free << "\n" << text;
        for (const char* line : {"can not decide edge!", "Not meet edge!", "Edge meet!"}) {
            EXPECT_EQ(vorn_test::contains(text, line), strcmp(line, c.line) == 0)
                << line << " " << c.edge << " " << c.free << "\n" << text;
        }
    }
}
