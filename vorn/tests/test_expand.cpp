// Flank extension by consensus: anchor choice, strict vote, agreement step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common.h"
#include "test_util.h"
#include "votes.h"

using namespace vorn;
using vorn_test::mutate;
using vorn_test::random_dna;

namespace {

// Left flank S[0,200), right flank S[300,500); reads are 100-base pieces of S
// given by their overlap with one flank.
class FlankExpand : public vorn_test::WorkerTest {
protected:
    // Reads overlapping the left flank's end by each of `overs`; start[] set from them.
    void left_block(const std::vector<int>& overs) {
        reads = {Read(S.substr(0, 200), -200)};
        for (int k : overs) reads.emplace_back(S.substr(static_cast<size_t>(200 - k), 100), -k);
        reads.emplace_back(S.substr(300, 200), 100);
        over.assign(reads.size(), 0);
        for (size_t i = 0; i < overs.size(); ++i) over[i + 1] = overs[i];
    }
    // Reads overlapping the right flank's start by each of `overs`.
    void right_block(const std::vector<int>& overs) {
        reads = {Read(S.substr(0, 200), -200)};
        for (int k : overs) reads.emplace_back(S.substr(static_cast<size_t>(200 + k), 100), k);
        reads.emplace_back(S.substr(300, 200), 100);
        over.assign(reads.size(), 0);
        for (size_t i = 0; i < overs.size(); ++i) over[i + 1] = overs[i];
    }
    std::string forward() {
        int* p = over.data();
        return forward_expand(p, reads, 0);
    }
    std::string reward() {
        int* p = over.data();
        return reward_expand(p, reads, 0);
    }

    const std::string S = random_dna(23, 500);
    BlockReads reads;
    std::vector<int> over;
};

}  // namespace

TEST_F(FlankExpand, FourReadsExtendByTheSmallestOverlap) {
    left_block({70, 40, 60, 50});
    EXPECT_EQ(forward(), S.substr(0, 260));  // the flank and the 40-overlap read's last 60 bases
    EXPECT_NE(log().find("Forward min_overlap id: 2\tmin_overlap length: 40\n"), std::string::npos);
    EXPECT_NE(log().find("Value base read number 5\n"), std::string::npos);
    // Voted to position 250 (two entries cover the rest), then completed by the anchor.
    EXPECT_NE(log().find("same base number: 90\tcheck length: 90\n"), std::string::npos);
    const std::string r = report();
    EXPECT_EQ(r.rfind("Forward snp: \n", 0), 0u);
    EXPECT_NE(r.find("\n200\t"), std::string::npos);
    EXPECT_EQ(r.find("\n260\t"), std::string::npos);

    right_block({70, 40, 60, 50});
    EXPECT_EQ(reward(), S.substr(240, 260));
    EXPECT_NE(log().find("Reward find the min_overlap id: 2\t min_overlap length: 40\n"), std::string::npos);
    EXPECT_NE(log().find("Value base read number is: 5\n"), std::string::npos);
    EXPECT_NE(log().find("\n80\t80\n"), std::string::npos);  // voted from position 20 on, then completed

    // Two reads at the smallest overlap: the first of them anchors.
    left_block({70, 40, 60, 40});
    EXPECT_EQ(forward(), S.substr(0, 260));
    EXPECT_NE(log().find("Forward min_overlap id: 2\tmin_overlap length: 40\n"), std::string::npos);
    EXPECT_EQ(log().find("Forward min_overlap id: 4\t"), std::string::npos);
    right_block({70, 40, 60, 40});
    EXPECT_EQ(reward(), S.substr(240, 260));
    EXPECT_EQ(log().find("Reward find the min_overlap id: 4\t"), std::string::npos);
}

TEST_F(FlankExpand, NoAnchorOrOneReadLeavesTheFlank) {
    struct Case {
        const char* name;
        std::vector<int> overs;
    } cases[] = {{"overlaps of 30 and 20: no anchor", {30, 20}}, {"no read", {}}, {"one read", {45}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        left_block(c.overs);
        EXPECT_EQ(forward(), S.substr(0, 200));
        right_block(c.overs);
        EXPECT_EQ(reward(), S.substr(300, 200));
    }
    // Only the one-read cases reached the vote.
    const std::string r = report();
    EXPECT_EQ(r.rfind("Forward snp: \n", 0), 0u);
    EXPECT_NE(r.find("Reward snp: \n"), std::string::npos);
    EXPECT_EQ(log().find("same base number"), std::string::npos);
}

TEST_F(FlankExpand, DisagreementAtTheFlankEdgeLosesTheLeftExtensionButNotTheRight) {
    // Three entries: anchor and one more read disagree on the first base of the
    // extension. The left extension is lost; the right one is regained from the
    // anchor because it overlaps the flank by more than 30 % of its length.
    left_block({40, 60});
    reads[2].seq = mutate(reads[2].seq, 60);  // S 200
    EXPECT_EQ(forward(), S.substr(0, 200));
    EXPECT_NE(log().find("same base number: 40\tcheck length: 40\n"), std::string::npos);

    right_block({40, 60});
    reads[2].seq = mutate(reads[2].seq, 39);  // S 299
    EXPECT_EQ(reward(), S.substr(240, 260));
    EXPECT_NE(log().find("\n40\t40\n"), std::string::npos);
}

TEST_F(FlankExpand, DisagreementInsideTheExtensionIsCompletedByTheAnchor) {
    left_block({40, 60});
    reads[2].seq = mutate(reads[2].seq, 80);  // S 220
    EXPECT_EQ(forward(), S.substr(0, 260));
    EXPECT_NE(log().find("same base number: 60\tcheck length: 60\n"), std::string::npos);
}

TEST_F(FlankExpand, OverlapLongerThanTheFlankStaysInBounds) {
    reads = {Read("ACGTACGTAC", 0), Read(S.substr(0, 100), 0), Read(S.substr(10, 100), 0), Read("GGGG", 0)};
    over = {0, 40, 50, 0};
    const std::string left = forward();
    EXPECT_EQ(left.substr(0, 10), "ACGTACGTAC");
    over = {40, 50, 0, 0};
    const std::string right = reward();
    EXPECT_EQ(right.substr(right.size() - 4), "GGGG");
}

// A read overlapping the flank by a single base still votes: its disagreement
// ends the extension there (without it the anchor alone could not extend the
// flank at all).
TEST_F(FlankExpand, ReadOverlappingTheFlankByOneBaseVotes) {
    std::string one = mutate(S.substr(199, 150), 21);  // S 220
    reads = {Read(S.substr(0, 200), -200), Read(S.substr(160, 200), -40), Read(one, -1), Read(S.substr(300, 200), 100)};
    over = {0, 40, 1, 0};
    EXPECT_EQ(forward(), S.substr(0, 220));

    // The mirror on the right flank S[300,500): anchor S[140,340), a read
    // S[151,301) disagreeing at S 279.
    one = mutate(S.substr(151, 150), 128);  // S 279
    reads = {Read(S.substr(140, 200), 40), Read(one, 1), Read(S.substr(300, 200), 100)};
    over = {40, 1, 0};
    EXPECT_EQ(reward(), S.substr(280, 220));
}

// An anchor overlapping the whole 50-base flank sits at position 0, and its
// first base counts in the agreement: 60 of 60 agree (above 0.99), so the
// extension cut at S 60 by the other read is completed to S 150.
TEST_F(FlankExpand, AnchorOverlappingTheWholeFlankAgreesFromItsFirstBase) {
    const std::string second = mutate(S.substr(0, 150), 60);
    reads = {Read(S.substr(0, 50), -50), Read(S.substr(0, 150), -50), Read(second, -50), Read(S.substr(300, 200), 100)};
    over = {0, 50, 50, 0};
    EXPECT_EQ(forward(), S.substr(0, 150));
    EXPECT_NE(log().find("same base number: 60\tcheck length: 60\n"), std::string::npos) << log();
}

// The agreement step completes the extension from a 200-base anchor only when
// the anchor's bases inside the sequence are more than 30 % of it (above 60)
// and more than 99 % of them agree. A 150-base read that overlaps the flank by
// 70 disagrees with the anchor at one base, which the vote makes N; the
// extension keeps what lies between the flank and that base. `flaw` changes
// one anchor base inside the flank, where only the agreement step sees it.
TEST_F(FlankExpand, AgreementStepNeedsMoreThanThirtyPercentAndNinetyNine) {
    struct Case {
        const char* name;
        int cut;   // S position the other read disagrees at
        int flaw;  // S position of the anchor's flaw, -1 for none
        int from, to;
    };
    // Left flank S[0,200), anchor S[160,360), other read S[130,280).
    const Case left[] = {
        {"20 kept: 60 anchor bases, not above 60", 220, -1, 0, 220},
        {"61 anchor bases: completed", 221, -1, 0, 360},
        {"99 of 100 agree", 260, 170, 0, 260},
        {"100 of 101 agree", 261, 170, 0, 360},
    };
    for (const Case& c : left) {
        SCOPED_TRACE(std::string("left: ") + c.name);
        const std::string anchor = c.flaw >= 0 ? mutate(S.substr(160, 200), c.flaw - 160) : S.substr(160, 200);
        const std::string other_read = mutate(S.substr(130, 150), c.cut - 130);
        reads = {Read(S.substr(0, 200), -200), Read(anchor, -40), Read(other_read, -70), Read(S.substr(300, 200), 100)};
        over = {0, 40, 70, 0};
        EXPECT_EQ(forward(), S.substr(0, static_cast<size_t>(c.to))) << log();
    }
    // Right flank S[300,500), anchor S[140,340), other read S[220,370).
    const Case right[] = {
        {"60 anchor bases, not above 60", 279, -1, 280, 500},
        {"61 anchor bases: completed", 278, -1, 140, 500},
        {"99 of 100 agree", 239, 320, 240, 500},
        {"100 of 101 agree", 238, 320, 140, 500},
    };
    for (const Case& c : right) {
        SCOPED_TRACE(std::string("right: ") + c.name);
        const std::string anchor = c.flaw >= 0 ? mutate(S.substr(140, 200), c.flaw - 140) : S.substr(140, 200);
        const std::string other_read = mutate(S.substr(220, 150), c.cut - 220);
        reads = {Read(anchor, 40), Read(other_read, 70), Read(S.substr(300, 200), 100)};
        over = {40, 70, 0};
        EXPECT_EQ(reward(), S.substr(static_cast<size_t>(c.from), static_cast<size_t>(c.to - c.from))) << log();
    }
}
