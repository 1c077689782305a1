// Join helpers: crossing reads, N padding, the anchored tail cut and the
// overlap check no join uses.
#include <gtest/gtest.h>

#include "Common.h"
#include "join.h"
#include "test_util.h"

using namespace vorn;
using vorn_test::random_dna;

namespace {

class JoinHelpers : public vorn_test::DefaultsTest {
protected:
    // X[from, to)
    std::string S(int from, int to) const { return X.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)); }
    // Block reads with dummy flanks around the given middle reads.
    BlockReads block(std::initializer_list<std::string> middle) const {
        BlockReads r{Read(std::string(50, 'A'), -50)};
        for (const std::string& m : middle) r.emplace_back(m, 0);
        r.emplace_back(std::string(50, 'C'), 100);
        return r;
    }

    std::string X = random_dna(2024, 3000);
};

TEST_F(JoinHelpers, GetNNeverGivesFewerThanOneN) {
    EXPECT_EQ(getN(100, 40), std::string(60, 'N'));
    EXPECT_EQ(getN(100, 100), "N");
    EXPECT_EQ(getN(100, 130), "N");
}

TEST_F(JoinHelpers, BeforeCrossCheckInsertsOrCutsBetweenTheOverlaps) {
    std::string seq = S(0, 150);
    EXPECT_TRUE(BeforeCrossCheck(seq, block({S(120, 220)}), S(170, 270), 0));
    EXPECT_EQ(seq, S(0, 170));
    EXPECT_NE(log().find("The two sequence have no overlap!\t20\t30\t50\n"), std::string::npos);

    // The overlaps share 7 bases: seq loses them; the read is logged without
    // its last over2 bases.
    seq = S(0, 150);
    EXPECT_TRUE(BeforeCrossCheck(seq, block({S(110, 210)}), S(143, 243), 0));
    EXPECT_EQ(seq, S(0, 143));
    EXPECT_NE(log().find("The two sequence have overlap!\t-7\t40\t67\n" + S(110, 143) + "\t33\n"), std::string::npos);
}

TEST_F(JoinHelpers, BeforeCrossCheckSkipsReadsEndingWithTheLeftPieceAndFlanks) {
    std::string seq = S(0, 150);
    // Ends exactly where seq ends: not a crossing read.
    EXPECT_FALSE(BeforeCrossCheck(seq, block({S(50, 150)}), S(170, 270), 0));
    // The flanks themselves are never taken.
    BlockReads flanksOnly{Read(S(120, 220), 0), Read(S(120, 220), 0)};
    EXPECT_FALSE(BeforeCrossCheck(seq, flanksOnly, S(170, 270), 0));
    EXPECT_EQ(seq, S(0, 150));
    // The first qualifying read wins.
    EXPECT_TRUE(BeforeCrossCheck(seq, block({S(120, 220), S(125, 225)}), S(170, 270), 0));
    EXPECT_EQ(seq, S(0, 170));
    EXPECT_NE(log().find("read cross the two sequence: " + S(120, 220) + "\n"), std::string::npos);
    EXPECT_EQ(log().find("read cross the two sequence: " + S(125, 225) + "\n"), std::string::npos);
}

TEST_F(JoinHelpers, AfterCrossCheckPutsTheInsertInFrontAndKeepsItsLimit) {
    std::string seq = S(170, 270);
    EXPECT_TRUE(AfterCrossCheck(S(0, 150), block({S(120, 220)}), seq, 200, 0));
    EXPECT_EQ(seq, S(150, 270));

    seq = S(143, 243);
    EXPECT_TRUE(AfterCrossCheck(S(0, 150), block({S(110, 210)}), seq, 200, 0));
    EXPECT_EQ(seq, S(150, 243));

    seq = S(170, 270);
    EXPECT_FALSE(AfterCrossCheck(S(0, 150), block({S(120, 271)}), seq, 150, 0));  // 151 bases over the limit
    EXPECT_TRUE(AfterCrossCheck(S(0, 150), block({S(120, 270)}), seq, 150, 0));
}

TEST_F(JoinHelpers, AfterCrossCheckEmptiesSeqWhenBothOverlapsCoverIt) {
    std::string seq = S(150, 190);
    EXPECT_TRUE(AfterCrossCheck(S(0, 150), block({S(110, 190)}), seq, 200, 0));
    EXPECT_EQ(seq, "");
    EXPECT_NE(log().find("Gap size is zero!\n"), std::string::npos);
}

TEST_F(JoinHelpers, GetForwardMatchLenCountsPastMismatches) {
    const std::string seq = S(0, 100);
    const std::string after = vorn_test::mutate(S(40, 100), 30);
    // Anchor of 10 at seq 40 / after 0; 50 more positions, one of them different.
    EXPECT_EQ(GetForwardMatchLen(seq, 40, after, 0, 10), 10 + 49);
}

TEST_F(JoinHelpers, CutBeforeGrowsItsAnchorUntilItIsUnique) {
    const std::string after = S(1000, 1120);
    // The first 20 bases of `after` occur twice, its first 30 once, followed by
    // 80 agreeing bases.
    std::string seq = S(2000, 2060) + S(1000, 1020) + S(2100, 2160) + S(1000, 1110);
    EXPECT_TRUE(CutBefore(seq, after));
    EXPECT_EQ(seq, S(2000, 2060) + S(1000, 1020) + S(2100, 2160) + after);

    // A unique anchor with only ReadLen agreeing bases in all: no cut.
    seq = S(2000, 2150) + S(1000, 1100);
    const std::string before = seq;
    EXPECT_FALSE(CutBefore(seq, after));
    EXPECT_EQ(seq, before);
}

TEST_F(JoinHelpers, MinusCheckNeedsMinAlignBasesAgreeingAboveNinetyPercent) {
    EXPECT_FALSE(pass_minus_check(S(0, 100), S(60, 160), 7));
    EXPECT_TRUE(pass_minus_check(S(0, 100), S(60, 160), 8));
    EXPECT_TRUE(pass_minus_check(S(0, 100), S(60, 160), 40));
    // 36 bases agree backwards and forwards: 72 matched of a claimed 80 is 0.9, not enough.
    EXPECT_FALSE(pass_minus_check(S(0, 100), S(64, 164), 80));
    EXPECT_TRUE(pass_minus_check(S(0, 100), S(64, 164), 79));
    EXPECT_FALSE(pass_minus_check(S(0, 100), S(500, 600), 40));
}

TEST_F(JoinHelpers, CrossChecksTakeOverlapsAtTheirBounds) {
    // BeforeCrossCheck: Min_overlap on the right; the overlaps may span the
    // whole tail the left one is sought in and the whole edge.
    std::string seq = S(0, 150);
    EXPECT_TRUE(BeforeCrossCheck(seq, block({S(120, 200)}), S(170, 270), 0));
    EXPECT_EQ(seq, S(0, 170));
    seq = S(0, 150);
    EXPECT_TRUE(BeforeCrossCheck(seq, block({S(0, 210)}), S(170, 270), 0));
    EXPECT_EQ(seq, S(0, 170));
    seq = S(0, 150);
    EXPECT_TRUE(BeforeCrossCheck(seq, block({S(120, 200)}), S(170, 200), 0));  // all of the edge
    EXPECT_EQ(seq, S(0, 170));

    // AfterCrossCheck: min_align on the left, Min_overlap on the right; an
    // overlap may span the whole left or right sequence.
    struct Case {
        const char* name;
        std::string edge, read, seq, joined;
    };
    const Case cases[] = {
        {"left overlap of min_align", S(0, 150), S(142, 220), S(180, 280), S(150, 280)},
        {"right overlap of Min_overlap", S(0, 150), S(120, 210), S(180, 280), S(150, 280)},
        {"left overlap of the whole edge", S(100, 150), S(100, 220), S(180, 280), S(150, 280)},
        {"right overlap of the whole seq", S(0, 150), S(120, 220), S(180, 220), S(150, 220)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seq = c.seq;
        EXPECT_TRUE(AfterCrossCheck(c.edge, block({c.read}), seq, 200, 0));
        EXPECT_EQ(seq, c.joined);
    }
}

TEST_F(JoinHelpers, CrossLimitDoublesForShortOrNearlyCoveringExtensions) {
    // 2 x ReadLen when an extension is under ReadLen or within ReadLen of the gap.
    struct Case {
        int before, after, gapsize, limit;
    };
    const Case cases[] = {{100, 100, 200, 100}, {99, 100, 300, 200}, {100, 99, 300, 200},
                          {101, 100, 200, 200}, {100, 101, 200, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + "/" + std::to_string(c.after) + "/" + std::to_string(c.gapsize));
        EXPECT_EQ(join_stage::cross_limit(c.before, c.after, c.gapsize), c.limit);
    }
}

}  // namespace
