// Gap sequence of a read path, the base votes and their voters, on exact reads
// of a random sequence with a hand-built overlap matrix.
#include <gtest/gtest.h>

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
class Votes : public vorn_test::WorkerTest {
protected:
    void SetUp() override {
        WorkerTest::SetUp();
        ReadLen = 100;
        Min_overlap = 30;
    }
    void TearDown() override {
        release();
        WorkerTest::TearDown();
    }
    // Pieces S[start, start+len); gap coordinates put S position 200 at 0.
    void make(const std::vector<std::pair<int, int>>& pieces) {
        release();
        reads.clear();
        starts.clear();
        for (const auto& pc : pieces) {
            reads.emplace_back(S.substr(static_cast<size_t>(pc.first), static_cast<size_t>(pc.second)), pc.first - 200);
            starts.push_back(pc.first);
        }
        n = static_cast<int>(reads.size());
        m = new uint16_t*[static_cast<size_t>(n)];
        for (int a = 0; a < n; ++a) {
            m[a] = new uint16_t[static_cast<size_t>(n)]();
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
    void release() {
        if (m == nullptr) return;
        for (int i = 0; i < n; ++i) delete[] m[i];
        delete[] m;
        m = nullptr;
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
    OverlapMatrix m = nullptr;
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
TEST_F(Votes, PathOfOneBaseOverlaps) {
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

TEST_F(Votes, GapSequenceCuts) {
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

TEST_F(Votes, BrokenPathEndsTheRun) {
    two_flank_block();
    std::vector<int> order = path({0, 120, 280, 300});  // 120 and 280 do not overlap
    std::string seq = S.substr(200, 100);
    const std::string logPath = dir.path() + "/log";
    EXPECT_EXIT(Get_snp(seq, order, m, reads, nullptr, ends.data(), 0), ::testing::ExitedWithCode(255), "");
    EXPECT_NE(vorn_test::slurp(logPath).find("Error in order vector!\t2\n"), std::string::npos);
}

// ---------------------------------------------------------------- voters

TEST_F(Votes, VoterTable) {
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

TEST_F(Votes, VoteLines) {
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

TEST(VotePaths, LoopRemovalJoinAndSmallHelpers) {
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

TEST_F(Votes, LeftFlankVoteLengthensWithTheFurthestRead) {
    // Left block: flank S[0,200) and reads from 120 to 280, path up to 200.
    std::vector<std::pair<int, int>> p{{0, 200}};
    for (int s = 120; s <= 280; s += 10) p.push_back({s, 100});
    make(p);
    std::vector<int> order = path({0, 150, 200});
    std::string gap = get_gap_seq(m, reads, order, 0, ends.data(), 0);
    ASSERT_EQ(gap, S.substr(200, 100));

    std::string seq = gap;
    Get_snp_before(seq, order, m, reads, nullptr, true, 0);
    EXPECT_EQ(seq, S.substr(200, 150));  // read 250 (half overlapping read 200) adds 50 bases
    EXPECT_NE(log().find("last order check passed!\n"), std::string::npos);
    EXPECT_NE(log().find("same base num: 50\t50\n"), std::string::npos);
    // The 120 flank bases seen by the flank alone are voted N and counted.
    EXPECT_NE(last_line(report()).find("\tunsame base: 120\n"), std::string::npos);

    seq = gap;
    Get_snp_before(seq, order, m, reads, nullptr, false, 0);
    EXPECT_EQ(seq, S.substr(200, 100));

    // The first base after the flank is voted like every other gap base.
    for (const bool noreadbreak : {false, true}) {
        seq = gap;
        seq[0] = other(seq[0]);
        Get_snp_before(seq, order, m, reads, nullptr, noreadbreak, 0);
        EXPECT_EQ(seq.substr(0, 100), S.substr(200, 100)) << noreadbreak;
    }

    // Without the lengthening, a base seen by one read only that disagrees is N
    // and the sequence ends before it; bases no read covers stay.
    seq = S.substr(200, 200);
    seq[165] = other(seq[165]);  // S 365 lies only in read 270
    Get_snp_before(seq, order, m, reads, nullptr, false, 0);
    EXPECT_EQ(seq, S.substr(200, 165));
}

// The lengthening needs 99 % of the furthest read's bases inside the sequence
// to agree. Path: flank S[0,200), read 150, a 150-base read X = S[180,330);
// the furthest read L = S[230,380) overlaps X by 100. `flaws` bases of L where
// only X and L vote (no vote) differ from the sequence.
TEST_F(Votes, LeftFlankLengtheningNeedsNinetyNinePercent) {
    for (const int flaws : {1, 2}) {
        std::vector<std::pair<int, int>> p{{0, 200}};
        for (int s = 120; s <= 170; s += 10) p.push_back({s, 100});
        p.push_back({180, 150});
        p.push_back({230, 150});
        make(p);
        for (int f = 0; f < flaws; ++f) reads[static_cast<size_t>(n - 1)].seq[static_cast<size_t>(60 + f)] =
            other(reads[static_cast<size_t>(n - 1)].seq[static_cast<size_t>(60 + f)]);
        std::vector<int> order = path({0, 150, 180});
        std::string seq = get_gap_seq(m, reads, order, 0, ends.data(), 0);
        ASSERT_EQ(seq, S.substr(200, 130));
        clear_log();
        Get_snp_before(seq, order, m, reads, nullptr, true, 0);
        EXPECT_TRUE(vorn_test::contains(log(), "same base num: " + std::to_string(100 - flaws) + "\t100\n")) << log();
        EXPECT_EQ(seq, S.substr(200, flaws == 1 ? 180 : 130)) << flaws;
    }
}

// Where the furthest read sits decides the lengthening: it must start after
// the sequence's first base and before its last one, and overlap the path's
// last read. Flank S[0,200) is the path's only or first read.
TEST_F(Votes, LeftFlankLengtheningAtThePositionEdges) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> pieces;  // flank first
        std::vector<int> order;                     // indices into pieces
        std::vector<std::vector<int>> cells;        // {a, b, cell} set over make()'s matrix
        int gapLen;                                 // bases of S after the flank handed in
        std::string expected;
        const char* logged;
    };
    const std::vector<Case> cases = {
        // A read placed at 0 (same start as the flank) does not lengthen; at 1 it does.
        {"furthest read at 0", {{0, 200}, {0, 300}}, {0}, {{0, 1, 200}}, 0, "", "Position error!\t200\t0\n"},
        {"furthest read at 1", {{0, 200}, {1, 300}}, {0}, {{0, 1, 199}}, 0, S.substr(200, 101), "same base num: 199\t199\n"},
        // A 2-base read on the sequence's last base adds one base; one placed
        // just past the end is a position error.
        {"furthest read on the last base", {{0, 200}, {199, 2}}, {0}, {{0, 1, 1}}, 0, S.substr(200, 1), "same base num: 1\t1\n"},
        {"furthest read past the end", {{0, 200}, {150, 100}, {200, 100}}, {0, 1}, {}, 0, "", "Position error!\t200\t200\n"},
        // The sequence (the flank alone here) must be longer than what the
        // read would add: read S[190,400) adds 200, S[190,399) adds 199.
        {"addition as long as the sequence", {{0, 200}, {150, 300}, {190, 210}}, {0, 1}, {{1, 2, 260}}, 0, "",
         "same base num: 10\t10\n"},
        {"addition one shorter", {{0, 200}, {150, 300}, {190, 209}}, {0, 1}, {{1, 2, 260}}, 0, S.substr(200, 199),
         "same base num: 10\t10\n"},
        // The furthest read overlaps the flank but not the path's last read.
        {"furthest read off the last path read", {{0, 200}, {150, 100}, {110, 160}}, {0, 1}, {}, 50,
         S.substr(200, 50), "last order check passed!\nGet snp finished!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(c.pieces);
        for (const auto& cell : c.cells) m[cell[0]][cell[1]] = static_cast<uint16_t>(cell[2]);
        std::vector<int> order = c.order;
        std::string seq = S.substr(200, static_cast<size_t>(c.gapLen));
        clear_log();
        Get_snp_before(seq, order, m, reads, nullptr, true, 0);
        EXPECT_EQ(seq, c.expected);
        EXPECT_TRUE(vorn_test::contains(log(), c.logged)) << log();
    }
}

// A read already placed is placed again (and counted again) only from a path
// read whose gap position is at most its own and at most 2 x ReadLen before it.
// Path flank, 150, 200; read 160 is placed from the flank and from read 150
// (position -50), read 210 and 220 from 150 and 200: 20 placements.
TEST_F(Votes, LeftFlankReplacementWindow) {
    struct Case {
        int pos160;  // gap position given to read 160
        int used;
    } cases[] = {{-40, 20}, {-50, 20}, {-51, 19}, {150, 20}, {151, 19}};
    for (const Case& c : cases) {
        two_flank_block();
        reads[static_cast<size_t>(idx(160))].pos = c.pos160;
        std::vector<int> order = path({0, 150, 200});
        std::string seq = S.substr(200, 100);
        Get_snp_before(seq, order, m, reads, nullptr, false, 0);
        EXPECT_EQ(last_line(report()), "SNP get finished!\tused reads: " + std::to_string(c.used) + "\tunsame base: 0\n")
            << c.pos160;
    }
}

TEST_F(Votes, LeftFlankVoteWithoutEnoughReads) {
    make({{0, 200}, {150, 100}});
    std::vector<int> order{0};
    std::string seq = "ACGNT";
    Get_snp_before(seq, order, m, reads, nullptr, true, 0);
    EXPECT_EQ(seq, "ACG");
    EXPECT_EQ(report(),
              "get the before position for each read\nvalue base for each position\t200\n"
              "SNP get finished!\tused reads: 1\tunsame base: 0\n");
}

TEST_F(Votes, RightFlankVote) {
    two_flank_block();
    std::vector<int> order = path({200, 270, 300});
    const std::string gap = get_gap_seq(m, reads, order, 1, ends.data(), 0);
    ASSERT_EQ(gap, S.substr(200, 100));

    std::string seq = gap;
    Get_snp_after(seq, order, m, reads, ends.data(), false, 0);
    EXPECT_EQ(seq, S.substr(200, 100));
    EXPECT_NE(log().find("no read: 0\t-1\n"), std::string::npos);

    // With noreadbreak the read reaching furthest left of read 200 (read 130,
    // overlap 30 = 0.3 x 100) lengthens the sequence by 70 bases.
    seq = gap;
    Get_snp_after(seq, order, m, reads, ends.data(), true, 0);
    EXPECT_EQ(seq, S.substr(130, 170));
    EXPECT_NE(log().find("first order check passed!\n"), std::string::npos);

    // Overlaps below 30 % of the read do not lengthen it.
    for (int s = 120; s < 200; s += 10) m[idx(s)][idx(200)] = 0;
    m[idx(180)][idx(200)] = 29;
    seq = gap;
    Get_snp_after(seq, order, m, reads, ends.data(), true, 0);
    EXPECT_EQ(seq, S.substr(200, 100));
    EXPECT_NE(log().find("no read: 1\t-1\n"), std::string::npos);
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

// The read reaching furthest left of path read S[150,250) is kept only while
// it adds no more than the rest of the sequence (path read and right flank
// S[210,250): 100 bases): F = S[50,200) adds 100, S[49,200) adds 101.
TEST_F(Votes, RightFlankLengtheningNoLongerThanTheRest) {
    for (const int fStart : {50, 49}) {
        make({{fStart, 200 - fStart}, {150, 100}, {210, 40}});
        m[1][2] = 40;
        std::vector<int> order = path({150, 210});
        std::string seq = get_gap_seq(m, reads, order, 1, ends.data(), 0);
        ASSERT_EQ(seq, S.substr(150, 60));
        Get_snp_after(seq, order, m, reads, ends.data(), true, 0);
        EXPECT_EQ(seq, fStart == 50 ? S.substr(50, 160) : S.substr(150, 60)) << fStart;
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

// An already placed read is placed again from a later path step only when its
// gap position is at most that of the step's next read (here the right flank,
// at 100). Path 200, 270, flank: 7 reads placed from the first step, 6 from
// the second, 4 of them (230 to 260) again.
TEST_F(Votes, RightFlankReplacementWindow) {
    auto used = [this](int pos230) {
        two_flank_block();
        reads[static_cast<size_t>(idx(230))].pos = pos230;
        std::vector<int> order = path({200, 270, 300});
        std::string seq = S.substr(200, 100);
        Get_snp_after(seq, order, m, reads, ends.data(), false, 0);
        return last_line(report());
    };
    const std::string base = used(30);
    EXPECT_EQ(used(100), base);
    EXPECT_NE(used(101), base);
    EXPECT_EQ(base, "SNP get finished!\tused reads: 13\tunsame base: 0\n");
    EXPECT_EQ(used(101), "SNP get finished!\tused reads: 12\tunsame base: 0\n");
}

// A sequence that is only the right flank loses all of it: the flank cannot
// overlap itself by less than its length.
TEST_F(Votes, RightFlankVoteOfTheFlankAlone) {
    make({{150, 100}, {200, 200}});
    std::vector<int> order = path({200});
    std::string seq;
    Get_snp_after(seq, order, m, reads, ends.data(), false, 0);
    EXPECT_EQ(seq, "");
    EXPECT_NE(log().find("after cut: \t0\n"), std::string::npos) << log();
}

// The mirror: the read reaching furthest left of the path's first read is kept
// only when 99 % of its bases inside the sequence agree. Path: a 150-base read
// Y = S[170,320), read 250, right flank S[300,500); F = S[120,270) overlaps Y
// by 100; `flaws` bases of F where only F and Y vote differ from the sequence.
TEST_F(Votes, RightFlankLengtheningNeedsNinetyNinePercent) {
    for (const int flaws : {1, 2}) {
        std::vector<std::pair<int, int>> p{{120, 150}, {170, 150}};
        for (int s = 230; s <= 280; s += 10) p.push_back({s, 100});
        p.push_back({300, 200});
        make(p);
        for (int f = 0; f < flaws; ++f) reads[0].seq[static_cast<size_t>(60 + f)] = other(reads[0].seq[static_cast<size_t>(60 + f)]);
        std::vector<int> order = path({170, 250, 300});
        std::string seq = get_gap_seq(m, reads, order, 1, ends.data(), 0);
        ASSERT_EQ(seq, S.substr(170, 130));
        clear_log();
        Get_snp_after(seq, order, m, reads, ends.data(), true, 0);
        EXPECT_TRUE(vorn_test::contains(log(), "same base num: " + std::to_string(100 - flaws) + "\t100\n")) << log();
        EXPECT_EQ(seq, flaws == 1 ? S.substr(120, 180) : S.substr(170, 130)) << flaws;
    }
}

TEST_F(Votes, MiddleBlockVote) {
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

TEST_F(Votes, BrokenPathInOneSidedVotes) {
    two_flank_block();
    std::vector<int> order = path({0, 120, 280});
    std::string seq = S.substr(200, 100);
    const std::string logPath = dir.path() + "/log";
    EXPECT_EXIT(Get_snp_before(seq, order, m, reads, nullptr, true, 0), ::testing::ExitedWithCode(255), "");
    EXPECT_NE(vorn_test::slurp(logPath).find("Error in order vector!\t2\n"), std::string::npos);
    std::vector<int> right = path({120, 280, 300});
    EXPECT_EXIT(Get_snp_after(seq, right, m, reads, nullptr, false, 0), ::testing::ExitedWithCode(255), "");
    EXPECT_NE(vorn_test::slurp(logPath).find("Error in order vector !\t1\n"), std::string::npos);
    EXPECT_EXIT(Get_snp_middle(seq, order, m, reads, 0), ::testing::ExitedWithCode(255), "");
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

TEST(VoteChecks, DropNTail) {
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
