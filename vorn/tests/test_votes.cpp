// Gap sequence of a read path, the base votes and their voters, on exact reads
// of a random sequence with a hand-built overlap matrix.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Common.h"
#include "test_util.h"
#include "votes.h"

using namespace vorn;
using vorn_test::other;
using vorn_test::random_dna;

namespace {

// One worker slot with readable log and report, and a block of exact pieces
// of S whose matrix is set from their true offsets: [a][b] is the overlap when
// b starts inside a and reaches beyond it by at least Min_overlap bases of overlap.
class Votes : public vorn_test::DefaultsTest {
protected:
    enum Side { Left, Right };

    // Pieces S[start, start+len); gap coordinates put S position 200 at 0.
    void make(const std::vector<std::pair<int, int>>& pieces) {
        reads.clear();
        starts.clear();
        for (const auto& pc : pieces) {
            reads.emplace_back(S.substr(static_cast<size_t>(pc.first), static_cast<size_t>(pc.second)), pc.first - 200);
            starts.push_back(pc.first);
        }
        n = static_cast<int>(reads.size());
        m.reset(n);
        for (int a = 0; a < n; ++a) {
            for (int b = 0; b < n; ++b) {
                const int endA = starts[a] + slen(reads[a].seq), endB = starts[b] + slen(reads[b].seq);
                const int over = endA - starts[b];
                if (starts[b] > starts[a] && endB > endA && over >= Min_overlap) m[a][b] = static_cast<uint16_t>(over);
            }
        }
        ends.assign(static_cast<size_t>(n), 0);
    }
    // Left flank S[0,200), 100-base reads every 10 bases from `from` to `to`, right flank S[300,500).
    void two_flank_block(int from = 120, int to = 280) {
        std::vector<std::pair<int, int>> p{{0, 200}};
        for (int s = from; s <= to; s += 10) p.push_back({s, 100});
        p.push_back({300, 200});
        make(p);
    }
    // The left flank S[0,200) and 100-base reads every 10 bases from 120 to 280.
    void left_block() {
        std::vector<std::pair<int, int>> p{{0, 200}};
        for (int s = 120; s <= 280; s += 10) p.push_back({s, 100});
        make(p);
    }
    int idx(int start) const {
        for (int i = 0; i < n; ++i)
            if (starts[i] == start) return i;
        return -1;
    }
    std::vector<int> path(const std::vector<int>& pieceStarts) const {
        std::vector<int> p;
        for (int s : pieceStarts) p.push_back(idx(s));
        return p;
    }
    // The one-sided vote growing seq from the left flank (read 0) or towards
    // the right flank (the path's last read).
    void vote(Side side, std::string& seq, std::vector<int>& order, bool noreadbreak) {
        if (side == Left)
            Get_snp_before(seq, order, m, reads, nullptr, noreadbreak, 0);
        else
            Get_snp_after(seq, order, m, reads, ends.data(), noreadbreak, 0);
    }
    std::string last_line(const std::string& text) const {
        const size_t e = text.size() > 0 ? text.size() - 1 : 0;
        const size_t b = text.rfind('\n', e > 0 ? e - 1 : 0);
        return b == std::string::npos ? text : text.substr(b + 1);
    }

    const std::string S = random_dna(11, 500);
    BlockReads reads;
    std::vector<int> starts;
    std::vector<int> ends;
    vorn_test::TestMatrix m;
    int n = 0;
};

// A map of one-base strings, all placed at `at`, plus `absent` strings placed
// elsewhere (entries that cover nothing at `at`).
struct Pile {
    std::vector<std::string> strings;
    ReadPosMap map;
    Pile(const std::string& bases, int at, int absent = 0) {
        strings.reserve(bases.size() + static_cast<size_t>(absent));
        for (char b : bases) strings.emplace_back(1, b);
        for (int i = 0; i < absent; ++i) strings.emplace_back("G");
        for (size_t i = 0; i < strings.size(); ++i)
            map[&strings[i]] = i < bases.size() ? at : at + 1000;
    }
};

}  // namespace

// ---------------------------------------------------------------- gap sequence and two-flank vote

TEST_F(Votes, TruePathGivesTheGapAndAVoteChangesNothing) {
    two_flank_block();
    std::vector<int> order = path({0, 120, 130, 140, 150, 160, 170, 180, 190, 200, 210, 220, 230, 240, 250, 260, 270, 300});
    std::string seq = get_gap_seq(m, reads, order, 2, ends.data(), 0);
    EXPECT_EQ(seq, S.substr(200, 100));
    EXPECT_NE(log().find("Raw seq: " + S.substr(200, 100) + "\t100\n"), std::string::npos);
    EXPECT_NE(log().find("18 order element used to creat get the gap sequence\n"), std::string::npos);

    Get_snp(seq, order, m, reads, nullptr, ends.data(), 0);
    EXPECT_EQ(seq, S.substr(200, 100));
    const std::string r = report();
    EXPECT_EQ(r.rfind("value base for each position\n", 0), 0u);
    EXPECT_EQ(last_line(r).rfind("SNP get finished!\tused reads: ", 0), 0u);
    EXPECT_NE(last_line(r).find("\tunsame base: 0\n"), std::string::npos);
    EXPECT_NE(log().find("Get snp finished!\n"), std::string::npos);
}

TEST_F(Votes, OneWrongBaseInAPathReadIsVotedBack) {
    two_flank_block();
    const int r120 = idx(120);
    reads[r120].seq[90] = other(reads[r120].seq[90]);  // S position 210, gap position 10
    std::vector<int> order = path({0, 120, 190, 260, 300});
    std::string seq = get_gap_seq(m, reads, order, 2, ends.data(), 0);
    ASSERT_EQ(slen(seq), 100);
    EXPECT_NE(seq[10], S[210]);
    Get_snp(seq, order, m, reads, nullptr, ends.data(), 0);
    EXPECT_EQ(seq, S.substr(200, 100));
    EXPECT_NE(last_line(report()).find("\tunsame base: 1\n"), std::string::npos);
}

// Overlaps of a single base are overlaps: on the path and for a read placed
// beside it (flank S[0,200), path read A = S[199,250), B = S[199,289) beside
// it, right flank S[249,449)).
TEST_F(Votes, OneBaseOverlapsJoinThePathAndVote) {
    make({{0, 200}, {199, 51}, {199, 90}, {249, 200}});
    m[0][1] = 1, m[0][2] = 1, m[1][3] = 1;
    std::vector<int> order{0, 1, 3};
    std::string seq = get_gap_seq(m, reads, order, 2, ends.data(), 0);
    ASSERT_EQ(seq, S.substr(200, 49));
    seq[10] = other(seq[10]);
    Get_snp(seq, order, m, reads, nullptr, ends.data(), 0);
    EXPECT_EQ(seq, S.substr(200, 49));
    EXPECT_EQ(last_line(report()), "SNP get finished!\tused reads: 6\tunsame base: 1\n");
}

TEST_F(Votes, GapSequenceCutsTheFlanksThePositionAsks) {
    two_flank_block();
    const std::vector<int> full = path({0, 120, 190, 260, 300});
    struct Case {
        std::vector<int> order;
        int posit;
        std::string expect;
    } cases[] = {
        {full, 0, S.substr(200)},
        {full, 1, S.substr(0, 300)},
        {full, -1, S},
        {path({0, 300}), 2, ""},                // the flanks overlap directly
        {path({120}), 0, ""},                   // the flank cut is longer than the sequence
        {path({120, 190}), 1, ""},
    };
    for (auto& c : cases) {
        EXPECT_EQ(get_gap_seq(m, reads, c.order, c.posit, ends.data(), 0), c.expect) << c.posit;
    }
    // A first read that already holds the right flank is the whole sequence.
    ends[idx(260)] = 5;
    m[idx(260)][n - 1] = 60;
    std::vector<int> holds = path({260, 270});
    EXPECT_EQ(get_gap_seq(m, reads, holds, -1, ends.data(), 0), reads[idx(260)].seq);
    ends[idx(260)] = 1;
    EXPECT_EQ(get_gap_seq(m, reads, holds, -1, ends.data(), 0), reads[idx(260)].seq);
    // A cell larger than the read adds nothing.
    m[idx(260)][idx(270)] = 500;
    ends[idx(260)] = 0;
    EXPECT_EQ(get_gap_seq(m, reads, holds, -1, ends.data(), 0), reads[idx(260)].seq);
}

TEST_F(Votes, FlanksOverlappingEachOtherGiveNRun) {
    // 390 bases: left flank [0,200), a read [150,250), right flank [190,390).
    make({{0, 200}, {150, 100}, {190, 200}});
    std::vector<int> order{0, 1, 2};
    EXPECT_EQ(get_gap_seq(m, reads, order, 2, ends.data(), 0), std::string(10, 'N'));
    EXPECT_NE(log().find("Two edge connected with each other: -10\n"), std::string::npos);
    // Flanks that abut exactly leave an empty gap sequence, not an overlap.
    make({{0, 200}, {150, 100}, {200, 200}});
    clear_log();
    EXPECT_EQ(get_gap_seq(m, reads, order, 2, ends.data(), 0), "");
    EXPECT_NE(log().find("Raw seq: \t0\n"), std::string::npos);
    EXPECT_EQ(log().find("Two edge connected"), std::string::npos);
}

// A path whose consecutive reads do not overlap ends the run (status 255), in
// every vote, with the broken step logged.
TEST_F(Votes, BrokenPathEndsTheRun) {
    enum Vote { TwoFlank, LeftFlank, RightFlank, Middle };
    struct Case {
        const char* name;
        Vote vote;
        std::vector<int> order;  // 120 and 280 do not overlap
        const char* logged;
    };
    two_flank_block();
    const Case cases[] = {
        {"two-flank vote", TwoFlank, path({0, 120, 280, 300}), "Error in order vector!\t2\n"},
        {"left flank vote", LeftFlank, path({0, 120, 280}), "Error in order vector!\t2\n"},
        {"right flank vote", RightFlank, path({120, 280, 300}), "Error in order vector !\t1\n"},
        {"middle block vote", Middle, path({0, 120, 280}), "Error in order vector!\t2\n"},
    };
    const std::string logPath = dir.path() + "/log";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_log();
        std::vector<int> order = c.order;
        std::string seq = S.substr(200, 100);
        switch (c.vote) {
            case TwoFlank:
                EXPECT_EXIT(Get_snp(seq, order, m, reads, nullptr, ends.data(), 0), ::testing::ExitedWithCode(255), "");
                break;
            case LeftFlank:
                EXPECT_EXIT(Get_snp_before(seq, order, m, reads, nullptr, true, 0), ::testing::ExitedWithCode(255), "");
                break;
            case RightFlank:
                EXPECT_EXIT(Get_snp_after(seq, order, m, reads, nullptr, false, 0), ::testing::ExitedWithCode(255), "");
                break;
            case Middle:
                EXPECT_EXIT(Get_snp_middle(seq, order, m, reads, 0), ::testing::ExitedWithCode(255), "");
                break;
        }
        EXPECT_TRUE(vorn_test::contains(vorn_test::slurp(logPath), c.logged)) << vorn_test::slurp(logPath);
    }
}

// ---------------------------------------------------------------- voters

TEST_F(Votes, VotersNeedSeventyPercentAndDifferOnLoneReads) {
    using Voter = char (*)(char, int, const ReadPosMap&, int);
    const Voter voters[3] = {value_base, Enlong_value_base2, Enlong_value_base};
    struct Case {
        std::string bases;  // one covering read per letter
        char old;
        char expect[3];     // value_base, Enlong_value_base2, Enlong_value_base
    } cases[] = {
        {"AAACC", 'C', {'C', 'C', 'C'}},        // 0.6 support keeps the old base
        {"AAAAAAACCC", 'C', {'A', 'A', 'A'}},   // 0.7 is enough
        {"AAAAC", 'C', {'A', 'A', 'A'}},
        {"A", 'A', {'A', 'N', 'A'}},            // one read: N unless it agrees (Enlong_value_base)
        {"A", 'C', {'A', 'N', 'N'}},
        {"AA", 'C', {'A', 'A', 'A'}},           // two agreeing reads are enough for a base none of them shows
        {"", 'G', {'G', 'G', 'G'}},             // no coverage keeps the old base
        {"AACC", 'C', {'C', 'C', 'C'}},         // tie: A wins the count, C stays
        {"AAC", 'C', {'C', 'C', 'C'}},          // lone old base against two: N, then the old base again
        {"AAAC", 'C', {'A', 'A', 'A'}},         // ... against three: the vote stands
        {"NN", 'A', {'A', 'A', 'A'}},
    };
    for (const Case& c : cases) {
        for (int v = 0; v < 3; ++v) {
            Pile pile(c.bases, 7);
            EXPECT_EQ(voters[v](c.old, 7, pile.map, 0), c.expect[v]) << c.bases << " old " << c.old << " voter " << v;
        }
    }
}

TEST_F(Votes, VoteLinesShowCountsVotedAndOldBaseAndRatio) {
    Pile a3c2("AAACC", 17);
    EXPECT_EQ(value_base('C', 17, a3c2.map, 0), 'C');
    EXPECT_EQ(report(), "17\t3\t2\t0\t0\tA   C\t5\t0.6\n");

    Pile tie("AACC", 3);
    EXPECT_EQ(Enlong_value_base('C', 3, tie.map, 0), 'C');
    EXPECT_EQ(last_line(report()), "3\t2\t2\t0\t0\tC---C\t4\t0.5\n");

    Pile lone("AAC", 4);
    EXPECT_EQ(Enlong_value_base('C', 4, lone.map, 0), 'C');
    EXPECT_EQ(last_line(report()), "4\t2\t1\t0\t0\tN   C\t3\t0.666667\n");

    Pile one("T", 5);
    EXPECT_EQ(Enlong_value_base2('T', 5, one.map, 0), 'N');
    EXPECT_EQ(last_line(report()), "5\t0\t0\t0\t1\tN   T\t1\t1\n");

    // A read ending just before the position does not cover it.
    Pile a3("AAA", 8);
    const std::string before = "CC";
    a3.map[&before] = 6;
    EXPECT_EQ(value_base('C', 8, a3.map, 0), 'A');
    EXPECT_EQ(last_line(report()), "8\t3\t0\t0\t0\tA   C\t3\t1\n");
}

TEST_F(Votes, StrictVoterDependsOnMapEntries) {
    struct Case {
        std::string bases;  // covering entries
        int absent;         // entries that do not cover the position
        char expect;
    } cases[] = {
        {"AAAAA", 0, 'A'},  {"AAACC", 0, 'N'},  // 3 < trunc(0.9 x 5) = 4
        {"AAAAC", 0, 'A'},  {"AAA", 2, 'A'},    // trunc(2.7) = 2
        {"AA", 3, 'N'},                          // fewer than 3
        {"AAAAAAAAAC", 0, 'A'},                  // 9 against trunc(9.0)
        {"AAAAAAAACC", 0, 'N'},
        {"AC", 2, 'A'},     {"", 4, 'N'},        // four entries: never N by the table
        {"AA", 1, 'A'},     {"AC", 1, 'N'},      {"A", 2, 'A'},  // three: unanimous only
        {"AA", 0, 'N'},     {"AC", 0, 'A'},      {"A", 1, 'N'},  // two: not unanimous
        {"A", 0, 'N'},
    };
    for (const Case& c : cases) {
        Pile pile(c.bases, 9, c.absent);
        EXPECT_EQ(Enlong_value_base_restrict('C', 9, pile.map, 0), c.expect) << c.bases << " +" << c.absent;
    }
    Pile two("AC", 9, 2);
    Enlong_value_base_restrict('C', 9, two.map, 0);
    EXPECT_EQ(last_line(report()), "9\t1\t1\t0\t0\tA\tC\t2\t0.5\n");
}

// ---------------------------------------------------------------- paths

TEST(VotePaths, LoopsAreCutAndPathsJoinAtASharedRead) {
    struct Case {
        std::vector<int> in, out;
    } cases[] = {
        {{0, 5, 7, 5, 9}, {0, 5, 9}}, {{3, 4, 3, 4}, {3, 4}}, {{1, 2, 3}, {1, 2, 3}},
        {{}, {}},                     {{2, 2}, {2}},          {{1, 2, 1, 2, 1}, {1}},
    };
    for (auto& c : cases) {
        std::vector<int> p = c.in;
        clearn_order(p);
        EXPECT_EQ(p, c.out);
    }

    std::vector<int> s{0, 3, 5}, e{5, 8, 9};
    EXPECT_EQ(connect(s, e, nullptr), (std::vector<int>{0, 3, 5, 8, 9}));
    EXPECT_TRUE(e.empty());
    std::vector<int> e2{6, 9};
    EXPECT_EQ(connect(s, e2, nullptr), s);
    EXPECT_EQ(e2, (std::vector<int>{6, 9}));

    EXPECT_EQ(reverse_vector({1, 2, 3}), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(vorn::min(1, 2, 3), 6);
    EXPECT_EQ(vorn::min(-5, 2, -1), 2);
}

// ---------------------------------------------------------------- one-sided and middle votes

// The one-sided votes on the block of their side. Left: left_block(), path
// flank, 150, 200; right: two_flank_block(), path 200, 270, right flank.
// Without noreadbreak the gap stays as it is; with it the read reaching
// furthest past the path's outer read lengthens it: on the left read 250 (half
// overlapping read 200) adds 50 bases, and the 120 flank bases seen by the
// flank alone are voted N and counted; on the right read 130 (overlap 30 =
// 0.3 x 100 with read 200) adds 70. The first base after the left flank is
// voted like every other gap base. Without the lengthening, a base seen by one
// read only that disagrees is N and the sequence ends before it; bases no read
// covers stay (S 365 lies only in read 270).
TEST_F(Votes, FlankVoteKeepsTheGapOrLengthensItWithTheFurthestRead) {
    struct Case {
        const char* name;
        Side side;
        bool noreadbreak;
        int seqLen;  // the sequence voted: seqLen bases of S from gap position 0
        int flip;    // gap position changed before the vote (-1: none)
        std::string expected;
        std::vector<std::string> logged;
        const char* summary;  // in the report's last line (nullptr: not checked)
    };
    const Case cases[] = {
        {"left, kept", Left, false, 100, -1, S.substr(200, 100), {}, nullptr},
        {"left, lengthened", Left, true, 100, -1, S.substr(200, 150),
         {"last order check passed!\n", "same base num: 50\t50\n"}, "\tunsame base: 120\n"},
        {"left, wrong first base, kept", Left, false, 100, 0, S.substr(200, 100), {}, nullptr},
        {"left, wrong first base, lengthened", Left, true, 100, 0, S.substr(200, 150), {}, nullptr},
        {"left, a base of one disagreeing read", Left, false, 200, 165, S.substr(200, 165), {}, nullptr},
        {"right, kept", Right, false, 100, -1, S.substr(200, 100), {"no read: 0\t-1\n"}, nullptr},
        {"right, lengthened", Right, true, 100, -1, S.substr(130, 170), {"first order check passed!\n"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        if (c.side == Left)
            left_block();
        else
            two_flank_block();
        std::vector<int> order = c.side == Left ? path({0, 150, 200}) : path({200, 270, 300});
        ASSERT_EQ(get_gap_seq(m, reads, order, c.side == Left ? 0 : 1, ends.data(), 0), S.substr(200, 100));
        std::string seq = S.substr(200, static_cast<size_t>(c.seqLen));
        if (c.flip >= 0) seq = vorn_test::mutate(seq, c.flip);
        vote(c.side, seq, order, c.noreadbreak);
        EXPECT_EQ(seq, c.expected);
        for (const std::string& line : c.logged) EXPECT_TRUE(vorn_test::contains(log(), line)) << log();
        if (c.summary != nullptr) {
            EXPECT_TRUE(vorn_test::contains(last_line(report()), c.summary)) << report();
        }
    }
}

// Overlaps below 30 % of the read do not lengthen the right side: with the
// reads before read 200 cut off from it but read 180, at 29 bases, nothing is
// added.
TEST_F(Votes, RightFlankLengtheningNeedsAnOverlapOfThirtyPercent) {
    two_flank_block();
    std::vector<int> order = path({200, 270, 300});
    std::string seq = get_gap_seq(m, reads, order, 1, ends.data(), 0);
    ASSERT_EQ(seq, S.substr(200, 100));
    for (int s = 120; s < 200; s += 10) m[idx(s)][idx(200)] = 0;
    m[idx(180)][idx(200)] = 29;
    Get_snp_after(seq, order, m, reads, ends.data(), true, 0);
    EXPECT_EQ(seq, S.substr(200, 100));
    EXPECT_TRUE(vorn_test::contains(log(), "no read: 1\t-1\n")) << log();
}

// The lengthening needs 99 % of the furthest read's bases inside the sequence
// to agree; `flaws` of them, where only that read and one path read vote,
// differ from the sequence. Left: flank S[0,200), reads 120 to 170, a 150-base
// read X = S[180,330) and the furthest read L = S[230,380), which overlaps X by
// 100; path flank, 150, X. Right, the mirror: F = S[120,270) overlaps the
// 150-base read Y = S[170,320) by 100; reads 230 to 280 and the right flank
// S[300,500); path Y, 250, flank.
TEST_F(Votes, FlankLengtheningNeedsNinetyNinePercentOfTheFurthestRead) {
    struct Case {
        const char* name;
        Side side;
        std::vector<int> flaws;  // positions changed in the furthest read
        std::string gap;         // the path's gap sequence
        const char* logged;
        std::string expected;
    };
    const Case cases[] = {
        {"left, one flaw", Left, {60}, S.substr(200, 130), "same base num: 99\t100\n", S.substr(200, 180)},
        {"left, two flaws", Left, {60, 61}, S.substr(200, 130), "same base num: 98\t100\n", S.substr(200, 130)},
        {"right, one flaw", Right, {60}, S.substr(170, 130), "same base num: 99\t100\n", S.substr(120, 180)},
        {"right, two flaws", Right, {60, 61}, S.substr(170, 130), "same base num: 98\t100\n", S.substr(170, 130)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<int, int>> p;
        if (c.side == Left) {
            p = {{0, 200}};
            for (int s = 120; s <= 170; s += 10) p.push_back({s, 100});
            p.push_back({180, 150});
            p.push_back({230, 150});
        } else {
            p = {{120, 150}, {170, 150}};
            for (int s = 230; s <= 280; s += 10) p.push_back({s, 100});
            p.push_back({300, 200});
        }
        make(p);
        std::string& furthest = reads[static_cast<size_t>(c.side == Left ? n - 1 : 0)].seq;
        for (int f : c.flaws) furthest = vorn_test::mutate(furthest, f);
        std::vector<int> order = c.side == Left ? path({0, 150, 180}) : path({170, 250, 300});
        std::string seq = get_gap_seq(m, reads, order, c.side == Left ? 0 : 1, ends.data(), 0);
        ASSERT_EQ(seq, c.gap);
        clear_log();
        vote(c.side, seq, order, true);
        EXPECT_TRUE(vorn_test::contains(log(), c.logged)) << log();
        EXPECT_EQ(seq, c.expected);
    }
}

// Where the furthest read sits decides the lengthening: it must start after
// the sequence's first base and before its last one, overlap the path's last
// read, and add no more than the sequence holds. Left: flank S[0,200) is the
// path's only or first read, the sequence follows it. Right: the path read
// S[150,250) and the right flank S[210,250) give 100 bases; the read reaching
// furthest left of the path read, F = S[50,200), adds 100 of them and is kept,
// S[49,200) adds 101.
TEST_F(Votes, FlankLengtheningAtThePositionAndLengthBounds) {
    struct Case {
        const char* name;
        Side side;
        std::vector<std::pair<int, int>> pieces;
        std::vector<int> order;               // indices into pieces
        std::vector<std::array<int, 3>> cells;  // {a, b, cell} set over make()'s matrix
        std::string seq;                      // the sequence handed in
        std::string expected;
        const char* logged;
    };
    const std::vector<Case> cases = {
        // A read placed at 0 (same start as the flank) does not lengthen; at 1 it does.
        {"furthest read at 0", Left, {{0, 200}, {0, 300}}, {0}, {{0, 1, 200}}, "", "", "Position error!\t200\t0\n"},
        {"furthest read at 1", Left, {{0, 200}, {1, 300}}, {0}, {{0, 1, 199}}, "", S.substr(200, 101),
         "same base num: 199\t199\n"},
        // A 2-base read on the sequence's last base adds one base; one placed
        // just past the end is a position error.
        {"furthest read on the last base", Left, {{0, 200}, {199, 2}}, {0}, {{0, 1, 1}}, "", S.substr(200, 1),
         "same base num: 1\t1\n"},
        {"furthest read past the end", Left, {{0, 200}, {150, 100}, {200, 100}}, {0, 1}, {}, "", "",
         "Position error!\t200\t200\n"},
        // The sequence (the flank alone here) must be longer than what the
        // read would add: read S[190,400) adds 200, S[190,399) adds 199.
        {"addition as long as the sequence", Left, {{0, 200}, {150, 300}, {190, 210}}, {0, 1}, {{1, 2, 260}}, "", "",
         "same base num: 10\t10\n"},
        {"addition one shorter", Left, {{0, 200}, {150, 300}, {190, 209}}, {0, 1}, {{1, 2, 260}}, "", S.substr(200, 199),
         "same base num: 10\t10\n"},
        // The furthest read overlaps the flank but not the path's last read.
        {"furthest read off the last path read", Left, {{0, 200}, {150, 100}, {110, 160}}, {0, 1}, {}, S.substr(200, 50),
         S.substr(200, 50), "last order check passed!\nGet snp finished!\n"},
        {"right, addition as long as the rest", Right, {{50, 150}, {150, 100}, {210, 40}}, {1, 2}, {{1, 2, 40}},
         S.substr(150, 60), S.substr(50, 160), "same base num: 50\t50\n"},
        {"right, addition one longer", Right, {{49, 151}, {150, 100}, {210, 40}}, {1, 2}, {{1, 2, 40}},
         S.substr(150, 60), S.substr(150, 60), "same base num: 50\t50\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(c.pieces);
        for (const auto& cell : c.cells) m.set({cell});
        std::vector<int> order = c.order;
        if (c.side == Right) {
            ASSERT_EQ(get_gap_seq(m, reads, order, 1, ends.data(), 0), c.seq);
        }
        std::string seq = c.seq;
        clear_log();
        vote(c.side, seq, order, true);
        EXPECT_EQ(seq, c.expected);
        EXPECT_TRUE(vorn_test::contains(log(), c.logged)) << log();
    }
}

// A read already placed is placed again (and counted again) only inside a
// window of the path read it is placed from. Left (path flank, 150, 200): from
// a path read whose gap position is at most its own and at most 2 x ReadLen
// before it; read 160 is placed from the flank and from read 150 (position
// -50), reads 210 and 220 from 150 and 200: 20 placements. Right (path 200,
// 270, flank): when its gap position is at most that of the step's next read
// (the right flank, at 100); 7 reads are placed from the first step, 6 from
// the second, 4 of them (230 to 260) again: 13.
TEST_F(Votes, FlankVotePlacesAReadAgainOnlyInsideTheWindow) {
    struct Case {
        const char* name;
        Side side;
        int moved, pos;  // the read starting at S `moved` gets gap position `pos`
        const char* summary;
    };
    const Case cases[] = {
        {"left, read 160 at -40", Left, 160, -40, "SNP get finished!\tused reads: 20\tunsame base: 0\n"},
        {"left, read 160 at -50", Left, 160, -50, "SNP get finished!\tused reads: 20\tunsame base: 0\n"},
        {"left, read 160 at -51", Left, 160, -51, "SNP get finished!\tused reads: 19\tunsame base: 0\n"},
        {"left, read 160 at 150", Left, 160, 150, "SNP get finished!\tused reads: 20\tunsame base: 0\n"},
        {"left, read 160 at 151", Left, 160, 151, "SNP get finished!\tused reads: 19\tunsame base: 0\n"},
        {"right, read 230 at 30", Right, 230, 30, "SNP get finished!\tused reads: 13\tunsame base: 0\n"},
        {"right, read 230 at 100", Right, 230, 100, "SNP get finished!\tused reads: 13\tunsame base: 0\n"},
        {"right, read 230 at 101", Right, 230, 101, "SNP get finished!\tused reads: 12\tunsame base: 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        two_flank_block();
        reads[static_cast<size_t>(idx(c.moved))].pos = c.pos;
        std::vector<int> order = c.side == Left ? path({0, 150, 200}) : path({200, 270, 300});
        std::string seq = S.substr(200, 100);
        vote(c.side, seq, order, false);
        EXPECT_EQ(last_line(report()), c.summary);
    }
}

// A path of the flank alone votes no base. On the left (flank S[0,200), read
// S[150,250) beside it) the read does not lengthen the sequence (50 of its 55
// bases agree) and the sequence only loses what follows its first N; on the
// right (read S[150,250), flank S[200,400)) the flank cannot overlap itself by
// less than its length and the sequence loses all of it.
TEST_F(Votes, FlankAloneOnThePathVotesNoBase) {
    struct Case {
        const char* name;
        Side side;
        std::vector<std::pair<int, int>> pieces;
        std::vector<int> order;
        bool noreadbreak;
        std::string seq, expected;
        const char* logged;
        const char* reported;  // the whole report
    };
    const Case cases[] = {
        {"left", Left, {{0, 200}, {150, 100}}, {0}, true, "ACGNT", "ACG", "same base num: 50\t55\n",
         "get the before position for each read\nvalue base for each position\t200\n"
         "SNP get finished!\tused reads: 1\tunsame base: 0\n"},
        {"right", Right, {{150, 100}, {200, 200}}, {1}, false, "", "", "after cut: \t0\n",
         "get the after position for each read\nvalue base for each position\n"
         "SNP get finished!\tused reads: 0\tunsame base: 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        make(c.pieces);
        std::vector<int> order = c.order;
        std::string seq = c.seq;
        vote(c.side, seq, order, c.noreadbreak);
        EXPECT_EQ(seq, c.expected);
        EXPECT_TRUE(vorn_test::contains(log(), c.logged)) << log();
        EXPECT_EQ(report(), c.reported);
    }
}

// The right-flank vote runs only on a map of more than 2 reads: path read A =
// S[150,250) and the flank S[200,400) alone leave a wrong base; a second read
// over it, B = S[170,270), votes it back.
TEST_F(Votes, RightFlankVoteNeedsThreeReads) {
    for (const bool withB : {false, true}) {
        if (withB)
            make({{150, 100}, {170, 100}, {200, 200}});
        else
            make({{150, 100}, {200, 200}});
        std::vector<int> order = path({150, 200});
        std::string seq = get_gap_seq(m, reads, order, 1, ends.data(), 0);
        ASSERT_EQ(seq, S.substr(150, 50));
        std::string wrong = seq;
        wrong[30] = other(wrong[30]);
        seq = wrong;
        Get_snp_after(seq, order, m, reads, ends.data(), false, 0);
        EXPECT_EQ(seq, withB ? S.substr(150, 50) : wrong) << withB;
    }
}

// Of two reads reaching equally far left, the later one lengthens: read 1 is
// F = S[50,200) with one changed base in its first 100, read 0 is F itself.
TEST_F(Votes, RightFlankLengtheningTieGoesToTheLaterRead) {
    make({{50, 150}, {50, 150}, {150, 100}, {210, 40}});
    m[2][3] = 40;
    reads[1].seq[10] = other(reads[1].seq[10]);
    std::vector<int> order{2, 3};
    std::string seq = get_gap_seq(m, reads, order, 1, ends.data(), 0);
    Get_snp_after(seq, order, m, reads, ends.data(), true, 0);
    EXPECT_EQ(seq, reads[1].seq.substr(0, 100) + S.substr(150, 60));
    EXPECT_NE(log().find("lastid : 1\t100\n"), std::string::npos) << log();
}

TEST_F(Votes, MiddleBlockVoteCorrectsAWrongBase) {
    std::vector<std::pair<int, int>> p;
    for (int s = 120; s <= 280; s += 10) p.push_back({s, 100});
    make(p);
    std::vector<int> order = path({120, 190, 260});
    std::string seq = get_gap_seq(m, reads, order, -1, ends.data(), 0);
    ASSERT_EQ(seq, S.substr(120, 240));
    seq[100] = other(seq[100]);
    Get_snp_middle(seq, order, m, reads, 0);
    EXPECT_EQ(seq, S.substr(120, 240));
    EXPECT_NE(last_line(report()).find("\tunsame base: 0\n"), std::string::npos);
}

TEST(VoteChecks, OrderChecksCompareOnlyInsideSeq) {
    BlockReads reads{Read("ACGT", 0), Read("ACGTTTTT", 0)};
    ReadPosMap map{{&reads[0].seq, 0}, {&reads[1].seq, 4}};
    std::vector<int> order{0, 1};
    EXPECT_TRUE(LastOrderCheck("ACGTACGT", map, reads, order));  // 4 of 8 bases inside, all equal
    EXPECT_TRUE(FirstOrderCheck("ACGTACGT", map, reads, order));
    EXPECT_FALSE(FirstOrderCheck("TCGTACGT", map, reads, order));  // 3 / 4 <= 0.9
    map[&reads[1].seq] = 8;
    EXPECT_FALSE(LastOrderCheck("ACGTACGT", map, reads, order));  // nothing compared
    // 9 of 10 equal is not above 0.9.
    BlockReads ten{Read("ACGTACGTAC", 0)};
    ReadPosMap tm{{&ten[0].seq, 0}};
    EXPECT_FALSE(LastOrderCheck("ACGTACGTAA", tm, ten, {0}));
    EXPECT_TRUE(LastOrderCheck("ACGTACGTAC", tm, ten, {0}));
    // One base compared is enough; 19 of 20 equal is above 0.9.
    BlockReads one{Read("TAAA", 0)};
    ReadPosMap om{{&one[0].seq, 7}};
    EXPECT_TRUE(LastOrderCheck("ACGTACGT", om, one, {0}));
    BlockReads twenty{Read("ACGTACGTACGTACGTACGT", 0)};
    ReadPosMap twm{{&twenty[0].seq, 0}};
    EXPECT_TRUE(FirstOrderCheck("ACGTACGTACGTACGTACGA", twm, twenty, {0}));
}

TEST(VoteChecks, NRunsAreDroppedTowardsTheNearerEnd) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"NNACGTNN", "ACGT"},
        {"CACGTNAC", "ACGT"},        // one N beyond half: keep what precedes it
        {"GANACGTAC", "ACGTAC"},     // one N before half: keep what follows it
        {"GACNGTTTTTNCA", "GTTTTT"}, // N on both sides of half: keep what lies between
        {"GANNCGTACGT", "CGTACGT"},  // both before half
        {"GACGTACGNNT", "ACGTACG"},  // both beyond half
        {"AAAA", ""},                // no base after the first position
        {"NNNN", ""},
        {"GACGTNNACG", "ACGTNNACG"}, // an N at half and no rule: stop
        {"GANCANAAA", "ANCANAAA"},   // the last N at half: no rule either
        {"GACGTNACG", "ACG"},        // one N at half is not beyond it: keep what follows
    };
    for (auto& c : cases) {
        std::string s = c.in;
        EXPECT_EQ(Drop_NTail(s), c.out) << c.in;
        EXPECT_EQ(s, c.out) << c.in;
    }
}
