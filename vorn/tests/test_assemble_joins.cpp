// The joins of the block assembly: the three-way join of a middle piece, the
// short-gap fill from two consensus extensions, and the fitting of a long
// block (or of extensions) to a contig edge. Sequences are cut from one seeded
// random string, so every overlap between pieces is the one built in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Align.h"
#include "Common.h"
#include "assemble.h"
#include "test_util.h"

using namespace vorn;
using vorn_test::random_dna;

namespace {

const std::string& genome() {
    static const std::string g = random_dna(20240613, 8000);
    return g;
}

// Bases [from, to) of the random string.
std::string G(int from, int to) { return genome().substr(static_cast<size_t>(from), static_cast<size_t>(to - from)); }

class AssembleJoins : public vorn_test::WorkerTest {
protected:
    void SetUp() override {
        WorkerTest::SetUp();
        ReadLen = 100;
        Min_overlap = 30;
    }
    // Flank reads only: no read can bridge a junction.
    static BlockReads flanks(const std::string& left, const std::string& right, int gap) {
        return {Read(left, -slen(left)), Read(right, gap)};
    }

    TagInfo* tag = nullptr;
};

// ---------------------------------------------------------------- ConnectThree

TEST_F(AssembleJoins, ThreeWayJoinByJunctionOverlaps) {
    struct Case {
        const char* name;
        std::string tmp1, seq, tmp2;
        int gapsize;
        std::string expected;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"7-base middle piece", G(0, 100), G(100, 107), G(300, 400), 200, n_run(200), "seq: "},
        // 20 and 15 bases repeat the flanks: the 65 between them.
        {"both junctions", G(0, 100), G(80, 180), G(165, 265), 65, G(100, 165), "both have overlap!\n"},
        {"both junctions, flanks abut", G(0, 100), G(80, 115), G(100, 200), 0, "", "both have overlap!\n"},
        {"both junctions longer than the piece", G(0, 100), G(80, 110), G(90, 190), 50, n_run(50),
         "the real gapsize is minus!\n"},
        // Left junction only; the 150 bases left after the cut are cut to the
        // gap of 120, one N marks the open right junction.
        {"left junction only", G(0, 100), G(80, 250), G(2000, 2100), 120, G(100, 220) + "N",
         "have overlap before!20\n"},
        // Right junction only, gap below Min_overlap: the last 2 x Min_overlap
        // bases are kept (a step the left junction does not have).
        {"right junction only, small gap", G(2000, 2100), G(100, 220), G(200, 300), 20, "N" + G(140, 200),
         "have overlap after!\n"},
        {"no overlap, piece shorter than the gap", G(0, 100), G(1000, 1250), G(3000, 3100), 300, n_run(300),
         "failed to connect with before edge!\ncannot fullfill the gap!\n"},
        // An 8-base piece in a 5-base gap: the 9-base flank ends cannot be in it.
        {"flank ends longer than the piece", G(0, 100), G(1000, 1008), G(3000, 3100), 5, n_run(5),
         "cannot fullfill the gap!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logFile[0].close();
        logFile[0].open(dir.path() + "/log", std::ios::trunc);
        BlockReads reads = flanks(c.tmp1, c.tmp2, c.gapsize);
        std::string seq = c.seq;
        int realgaplen = 1;
        EXPECT_EQ(ConnectThree(c.tmp1, seq, c.tmp2, reads, c.gapsize, realgaplen, 0), c.expected);
        EXPECT_EQ(realgaplen, 1);
        EXPECT_NE(log().find(c.logged), std::string::npos) << log();
    }
}

TEST_F(AssembleJoins, ThreeWayJoinBridgingReadsKeepOnlyTheLeftBridge) {
    // Left flank ends at 100, right flank starts at 300; the middle piece
    // 150..250 touches neither. One read bridges piece and right flank, one
    // bridges left flank and piece: the right bridge's bases are not kept.
    const std::string tmp1 = G(0, 100), tmp2 = G(300, 400);
    BlockReads reads = {Read(tmp1, -100), Read(G(210, 340), 210), Read(G(60, 190), 60), Read(tmp2, 200)};
    std::string seq = G(150, 250);
    int realgaplen = 1;
    EXPECT_EQ(ConnectThree(tmp1, seq, tmp2, reads, 200, realgaplen, 0), G(100, 250));
    const std::string text = log();
    EXPECT_NE(text.find("have no clear overlap with before and after!\n"
                        "read cross the two sequence: "),
              std::string::npos);
    EXPECT_NE(text.find("read connect the sequence and after edge!\nTo connect with before edge!\n"), std::string::npos);
    EXPECT_NE(text.find("read connect the sequence and before edge!\n"), std::string::npos);

    // Without the left bridge the piece is padded in front to the gap length.
    reads.erase(reads.begin() + 2);
    seq = G(150, 250);
    EXPECT_EQ(ConnectThree(tmp1, seq, tmp2, reads, 200, realgaplen, 0), n_run(100) + G(150, 250));
}

TEST_F(AssembleJoins, ThreeWayJoinFindsFlankEndsInsideALongPiece) {
    // The right flank's first 9 bases start 4 bases before the end of the left
    // flank's last 9 inside a 400-base piece: the flanks overlap by 4.
    const std::string tmp1 = G(0, 100), tmp2 = G(96, 196);
    const std::string piece = G(1000, 1150) + G(91, 105) + G(1200, 1436);
    ASSERT_EQ(slen(piece), 400);
    for (int gapsize : {300, 1}) {
        SCOPED_TRACE(gapsize);
        BlockReads reads = flanks(tmp1, tmp2, gapsize);
        std::string seq = piece;
        int realgaplen = 1;
        EXPECT_EQ(ConnectThree(tmp1, seq, tmp2, reads, gapsize, realgaplen, 0), n_run(gapsize));
        EXPECT_EQ(realgaplen, gapsize == 1 ? -4 : 0);
        EXPECT_NE(log().find("gap size is checked to be minus\t-4\n"), std::string::npos);
    }

    // A 15-base left flank copied at offset 4 (its end E1 = 19) and the right
    // flank's head at offset 350: the 331 bases between the copies.
    const std::string shortLeft = G(85, 100), right = G(431, 531);
    std::string seq = G(2000, 2004) + G(85, 431) + G(431, 481);
    ASSERT_EQ(slen(seq), 400);
    BlockReads reads = flanks(shortLeft, right, 300);
    int realgaplen = 1;
    EXPECT_EQ(ConnectThree(shortLeft, seq, right, reads, 300, realgaplen, 0), G(100, 431));
    EXPECT_EQ(realgaplen, 1);
    EXPECT_NE(log().find("check before overlap: 19\nbefore overlap accept 1\ncheck after overlap: 50\t1\n"
                         "after overlap accept 1\n"),
              std::string::npos);
}

TEST_F(AssembleJoins, ThreeWayJoinWithAFlankShorterThanTheSearchedEnd) {
    // An 8-base left flank copied at the very end of a 400-base piece: the
    // copy's end E1 (offset + 9) lies past the piece and past the flank, so
    // no identity is measured and the gap stays open instead of the run ending.
    const std::string tmp1 = G(0, 8), tmp2 = G(3000, 3100);
    BlockReads reads = flanks(tmp1, tmp2, 300);
    std::string seq = G(1000, 1392) + tmp1;
    int realgaplen = 1;
    EXPECT_EQ(ConnectThree(tmp1, seq, tmp2, reads, 300, realgaplen, 0), n_run(300));
    EXPECT_EQ(realgaplen, 1);
    EXPECT_NE(log().find("check before overlap: 401\ncannot fullfill the gap!\n"), std::string::npos) << log();
}

// ---------------------------------------------------------- ExpandConnectShort

TEST_F(AssembleJoins, ShortFillJoinsTheExtendedFlanks) {
    struct Case {
        const char* name;
        std::string left, before, after, right;
        int gapsize;
        std::string expected;
        int realgaplen;
        const char* logged;
    };
    const std::vector<Case> cases = {
        // Extensions of 30 and 25 whose extended flanks overlap by 20.
        {"overlap within after", G(0, 100), G(100, 130), G(110, 135), G(135, 235), 35, G(100, 135), 1,
         "Have overlap: 20\tbefore size: 30\tafter size: 25\n"},
        // Extended flanks overlapping by 70 with extensions of 30 and 25.
        {"flanks overlap", G(0, 100), G(100, 130), G(60, 85), G(85, 185), 20, n_run(20), -15,
         "gap size maybe minus\t-15\n"},
        {"after not extended", G(0, 100), G(100, 120), "", G(150, 250), 50, G(100, 120) + n_run(30), 1,
         "after not expand!\n"},
        // Unrelated extensions of 40 and 30 in a gap of 50 (40 is not above
        // 0.8 x 50): the shorter stays whole.
        {"no join, longer cut", G(0, 100), G(100, 140), G(1000, 1030), G(1030, 1130), 50,
         G(100, 119) + "N" + G(1000, 1030), 1, "after seq: "},
        {"no join, short extensions", G(0, 100), G(100, 110), G(1000, 1012), G(1012, 1112), 60,
         G(100, 110) + n_run(38) + G(1000, 1012), 1, "check cut before: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockReads reads = flanks(c.left, c.right, c.gapsize);
        int realgaplen = 1;
        EXPECT_EQ(ExpandConnectShort(c.before, c.after, c.gapsize, reads, tag, realgaplen, 0), c.expected);
        EXPECT_EQ(realgaplen, c.realgaplen);
        EXPECT_NE(log().find(c.logged), std::string::npos);
    }
}

TEST_F(AssembleJoins, ShortFillPadsToTheGapLength) {
    // Extensions that join nothing (cut from far apart): every row of the
    // padding gives exactly gapsize bases, one N at an unresolved junction.
    struct Case {
        int nb, na, gapsize;
        std::string expected(const std::string& b, const std::string& a) const {
            const int g = gapsize - 1;
            switch (row) {
                case 1: return "N" + tail(a, g);
                case 2: return n_run(gapsize - na) + a;
                case 3: return b + n_run(gapsize - nb - na) + a;
                case 4: return head(b, g - na) + "N" + a;
                case 5: return b + "N" + tail(a, g - nb);
                case 6: return b + "N" + tail(a, g - nb);
                case 7: return head(b, g - na) + "N" + a;
                default: return n_run(gapsize);
            }
        }
        int row;
    };
    const std::vector<Case> cases = {
        {0, 30, 20, 1},  {0, 10, 20, 2},  {10, 12, 60, 3}, {40, 30, 50, 4},
        {30, 40, 50, 5}, {30, 30, 50, 5}, {49, 60, 50, 6}, {60, 49, 50, 7}, {60, 60, 50, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        const std::string left = G(0, 100), before = G(100, 100 + c.nb);
        const std::string after = G(4000 - c.na, 4000), right = G(4000, 4100);
        BlockReads reads = flanks(left, right, c.gapsize);
        int realgaplen = 1;
        const std::string fill = ExpandConnectShort(before, after, c.gapsize, reads, tag, realgaplen, 0);
        EXPECT_EQ(fill, c.expected(before, after));
        EXPECT_EQ(slen(fill), c.gapsize);
        EXPECT_EQ(realgaplen, 1);
    }
}

TEST_F(AssembleJoins, ShortFillBridgedByARead) {
    // Extensions of 20 on both sides of a 100-base gap; one read reaches from
    // the extended left flank into the extended right flank.
    const std::string left = G(0, 100), right = G(200, 300);
    BlockReads reads = {Read(left, -100), Read(G(60, 220), 60), Read(right, 100)};
    int realgaplen = 1;
    EXPECT_EQ(ExpandConnectShort(G(100, 120), G(180, 200), 100, reads, tag, realgaplen, 0), G(100, 200));
    EXPECT_NE(log().find("Direct connect: 200\n"), std::string::npos);
    EXPECT_NE(log().find("read connect before and after!\n"), std::string::npos);
}

TEST_F(AssembleJoins, SmallExpandFillRewritesFlankOverlapsAndFillsTheGap) {
    // Gap 100..160; three reads overlap the left flank (by 70, 60, 50) and
    // three the right flank (by 50, 60, 70), enough voters to decide each base.
    BlockReads reads = {Read(G(0, 100), -100), Read(G(30, 130), -70),  Read(G(40, 140), -60),
                        Read(G(50, 150), -50), Read(G(110, 210), 10),  Read(G(120, 220), 20),
                        Read(G(130, 230), 30), Read(G(160, 260), 60)};
    const int n = 8;
    std::vector<std::vector<uint16_t>> cells(n, std::vector<uint16_t>(n, 0));
    cells[0][1] = 70, cells[0][2] = 60, cells[0][3] = 50;
    cells[3][4] = 40;
    cells[4][7] = 50, cells[5][7] = 60, cells[6][7] = 70;
    std::vector<uint16_t*> rows;
    for (auto& r : cells) rows.push_back(r.data());
    std::vector<int> start(n, 999), end(n, 999);
    int realgaplen = 1;
    const std::string fill = SmallExpandFill(rows.data(), reads, start.data(), end.data(), tag, realgaplen, 0);
    EXPECT_EQ(start, (std::vector<int>{0, 70, 60, 50, 0, 0, 0, 0}));
    EXPECT_EQ(end, (std::vector<int>{0, 0, 0, 0, 50, 60, 70, 0}));
    EXPECT_EQ(fill, G(100, 160));
    EXPECT_EQ(realgaplen, 1);
    EXPECT_NE(log().find("expand result : before size 50\tafter size: 50\nconnect for short gap 60\n"),
              std::string::npos)
        << log();
    EXPECT_EQ(log().rfind("Starting to treat the matrix use overlap expand mathod\n", 0), 0u);
}

// ------------------------------------------------- connect_before / connect_after

TEST_F(AssembleJoins, BlockFittedToTheOppositeContig) {
    // connect_after: block = seq1 anchored left, seq2 = right contig head.
    // 2100 bases in a gap of 1500 whose last 620 repeat the right contig.
    EXPECT_EQ(connect_after(G(0, 2100), G(1480, 2180), 1500, 0), G(0, 1480));

    // The whole block repeats the edge of the contig it reaches into.
    EXPECT_EQ(connect_before(G(0, 1000), G(500, 1000), 400, 0), "");
    EXPECT_EQ(connect_after(G(500, 1000), G(500, 1500), 400, 0), n_run(400));
    EXPECT_NE(log().find("Gap real size may be minus!\n"), std::string::npos);

    // 5000 bases in a gap of 1600 with a 10-base overlap: the 4990 left are
    // more than 3 x 1600.
    EXPECT_EQ(connect_after(G(0, 5000), G(4990, 5500), 1600, 0), n_run(1600));
    EXPECT_EQ(connect_before(G(0, 500), G(490, 5490), 1600, 0), n_run(1600));
    // Below a gap of 100 the rest is kept whatever its length (Min is 30 here).
    EXPECT_EQ(connect_after(G(0, 500), G(460, 600), 90, 0), G(0, 460));
}

TEST_F(AssembleJoins, BlockFittedAroundARejectedOverlap) {
    // The block's last 40 bases repeat the right contig's head with 6
    // mismatches: the overlap is rejected, its length still places the N run.
    const std::string block = G(0, 2100);
    std::string head40 = G(2060, 2100);
    for (int i : {3, 9, 15, 21, 27, 33}) head40[static_cast<size_t>(i)] = head40[static_cast<size_t>(i)] == 'A' ? 'C' : 'A';
    const std::string edge = head40 + G(5000, 5660);
    ASSERT_EQ(align_connect(block, edge, min_align), -32);
    EXPECT_EQ(connect_after(block, edge, 1500, 0), G(0, 1460) + n_run(40));
    EXPECT_NE(log().find("connect with after edge\t-32\t8\t\n"), std::string::npos);

    // The mirror on the left contig, and the rejected overlap longer than
    // the excess (dis = 20 < 40): (40 - 20) x N + the block after the 40 bases.
    std::string tail40 = G(5000, 5040);
    const std::string leftEdge = G(6000, 6660) + tail40;
    std::string blockR = tail40;
    for (int i : {3, 9, 15, 21, 27, 33}) blockR[static_cast<size_t>(i)] = blockR[static_cast<size_t>(i)] == 'A' ? 'C' : 'A';
    blockR += G(100, 2060);
    ASSERT_EQ(align_connect(leftEdge, blockR, min_align), -32);
    EXPECT_EQ(connect_before(leftEdge, blockR, 1500, 0), n_run(40) + drop_head(blockR, 500 + 40));
    EXPECT_EQ(connect_before(leftEdge, blockR, 1980, 0), n_run(20) + drop_head(blockR, 40));
    EXPECT_NE(log().find("2000\t40\t20\n"), std::string::npos);
}

TEST_F(AssembleJoins, BlockFitMinimumIsCappedAtThirty) {
    // A block reaching far past a small gap: min(450 - 150, 50) = 50, capped at
    // the literal 30 whatever Min_overlap is.
    Min_overlap = 20;
    connect_after(G(0, 500), G(3000, 3100), 50, 0);
    EXPECT_NE(log().find("\t30\t\n"), std::string::npos) << log();
    connect_before(G(3000, 3100), G(0, 500), 50, 0);
    EXPECT_NE(log().find("\tMin30\n"), std::string::npos) << log();
}

TEST_F(AssembleJoins, BlockShorterThanTheGapEndsTheRun) {
    EXPECT_EXIT(connect_after(G(0, 100), G(100, 200), 200, 0), ::testing::ExitedWithCode(255), "");
    EXPECT_NE(log().find("Decision Error!\t100\t200\n"), std::string::npos);
    EXPECT_EXIT(connect_before(G(0, 100), G(100, 150), 60, 0), ::testing::ExitedWithCode(255), "");
    EXPECT_NE(log().find("Decision Error!\t50\t60\n"), std::string::npos);
}

// ------------------------------------------------------- extension-edge checks

TEST_F(AssembleJoins, ExtensionEdgeChecks) {
    // An extension overlapping the opposite flank by 20 bases.
    EXPECT_EQ(Check_possible_after(G(100, 200), G(180, 280), 200, 0), G(100, 180));
    EXPECT_NE(log().find("The gap fullfilled with length: 80\n"), std::string::npos);
    EXPECT_EQ(Check_possible_after(G(100, 200), G(180, 280), 300, 0), G(100, 180) + n_run(220));
    EXPECT_EQ(Check_possible_before(G(0, 100), G(80, 180), 200, 0), G(100, 180));
    EXPECT_EQ(Check_possible_before(G(0, 100), G(80, 180), 300, 0), n_run(220) + G(100, 180));

    // Pieces longer than the gap pad nothing; a padding of exactly 0 becomes a tenth of the gap.
    EXPECT_EQ(Check_possible_over(G(100, 220), G(300, 305), G(0, 100), G(305, 405), 100, 0),
              G(100, 220) + G(300, 305));
    EXPECT_EQ(Check_possible_over(G(100, 103), G(300, 397), G(0, 100), G(397, 497), 100, 0),
              G(100, 103) + n_run(10) + G(300, 397));

    // Two extensions overlapping by 20: joined over the overlap; unrelated
    // ones are cut by the overlap length around an N run of that length.
    EXPECT_EQ(cut_seq(G(100, 160), G(140, 200), 20, G(0, 100), G(200, 300), 0), G(100, 200));
    EXPECT_EQ(cut_seq(G(100, 160), G(3000, 3060), 20, G(0, 100), G(3060, 3160), 0),
              G(100, 140) + n_run(20) + G(3020, 3060));
    EXPECT_NE(log().find("the overlap of the two sequence cannot be decided, try to connect with edge\n"),
              std::string::npos);
}

}  // namespace
