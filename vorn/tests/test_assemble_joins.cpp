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
using vorn_test::flipped;
using vorn_test::random_dna;

namespace {

const std::string& genome() {
    static const std::string g = random_dna(20240613, 8000);
    return g;
}

// Bases [from, to) of the random string.
std::string G(int from, int to) { return genome().substr(static_cast<size_t>(from), static_cast<size_t>(to - from)); }

// s with a different base at every position: junk that aligns with nothing
// near s.
std::string unlike(std::string s) {
    for (char& b : s) b = vorn_test::other(b);
    return s;
}

class AssembleJoins : public vorn_test::DefaultsTest {
protected:
    // The flanks as the block holds them, around the given middle reads (the
    // joins do not use the reads' positions).
    static BlockReads block(const std::string& left, const std::vector<std::string>& middle, const std::string& right,
                            int gap) {
        BlockReads r{Read(left, -slen(left))};
        for (const std::string& m : middle) r.emplace_back(m, 0);
        r.emplace_back(right, gap);
        return r;
    }

    TagInfo* tag = nullptr;
};

// ---------------------------------------------------------------- ConnectThree

// The piece between the flanks is cut at its junction overlaps with them, at
// the flank copies found inside it (taken above 0.9 identity), or where reads
// bridge it to a flank; what cannot be placed leaves the gap open.
TEST_F(AssembleJoins, ThreeWayJoinCutsThePieceAtJunctionsFlankCopiesAndBridges) {
    const std::string A10(10, 'A');
    // A 400-base piece holding the left flank's last 9 bases 4 bases before
    // the right flank's first 9 (the flanks overlap by 4).
    const std::string overlapPiece = G(1000, 1150) + G(91, 105) + G(1200, 1436);
    ASSERT_EQ(slen(overlapPiece), 400);
    // A 400-base piece holding a 15-base left flank G(85,100) at offset 4 (the
    // copy of its end ends at 19) and the right flank G(431,531)'s head at
    // offset 350.
    const std::string copiesPiece = G(2000, 2004) + G(85, 431) + G(431, 481);
    ASSERT_EQ(slen(copiesPiece), 400);
    struct Case {
        const char* name;
        std::string tmp1, seq, tmp2;     // left flank, piece, right flank
        std::vector<std::string> reads;  // between the flanks
        int gapsize;
        std::string expected;
        int realgaplen;
        std::vector<std::string> logged;  // lines the join writes
    };
    const std::vector<Case> cases = {
        {"7-base middle piece", G(0, 100), G(100, 107), G(300, 400), {}, 200, n_run(200), 1, {"seq: "}},
        // 20 and 15 bases repeat the flanks: the 65 between them.
        {"both junctions", G(0, 100), G(80, 180), G(165, 265), {}, 65, G(100, 165), 1, {"both have overlap!\n"}},
        {"both junctions, flanks abut", G(0, 100), G(80, 115), G(100, 200), {}, 0, "", 1, {"both have overlap!\n"}},
        {"both junctions longer than the piece", G(0, 100), G(80, 110), G(90, 190), {}, 50, n_run(50), 1,
         {"the real gapsize is minus!\n"}},
        {"both junctions, flanks abut in a gap of 10", G(0, 100), G(80, 115), G(100, 200), {}, 10, "", 1,
         {"both have overlap!\n"}},
        // Left junction only; the 150 bases left after the cut are cut to the
        // gap of 120, one N marks the open right junction.
        {"left junction only", G(0, 100), G(80, 250), G(2000, 2100), {}, 120, G(100, 220) + "N", 1,
         {"have overlap before!20\n"}},
        // 40 bases left after the cut: cut to the gap only above Min_overlap, to
        // min_align + 1 bases (then led by the flank) below min_align.
        {"left junction, right overlap of min_align", G(0, 100), G(80, 140), G(132, 232), {}, 50, G(100, 132), 1,
         {"have overlap before!20\n"}},
        // What is left after the left junction repeats the right flank's head:
        // 8 bases (led by the flank), 40 bases (a 25-base left flank keeps the
        // right junction out of the first search), 40 bases one into the flank.
        {"8 bases left, all in the right flank", G(0, 100), G(80, 108), G(100, 200), {}, 20, "", 1,
         {"have overlap before!20\n"}},
        {"40 bases left, all in the right flank", G(75, 100), G(80, 140), G(100, 200), {}, 50, "", 1,
         {"have overlap before!20\n"}},
        {"40 bases left, past the right flank's start", G(75, 100), G(80, 140), G(99, 199), {}, 50, G(100, 140), 1,
         {"gapsize maybe minus!\n"}},
        {"left junction only, gap of Min_overlap", G(0, 100), G(80, 140), G(2000, 2100), {}, 30, G(100, 140) + "N", 1,
         {"have overlap before!20\n"}},
        {"left junction only, gap above Min_overlap", G(0, 100), G(80, 140), G(2000, 2100), {}, 31, G(100, 131) + "N",
         1, {"have overlap before!20\n"}},
        {"left junction only, gap of min_align", G(0, 100), G(80, 140), G(2000, 2100), {}, 8, G(100, 140) + "N", 1,
         {"have overlap before!20\n"}},
        {"left junction only, gap below min_align", G(0, 100), G(80, 140), G(2000, 2100), {}, 7, G(100, 109) + "N", 1,
         {"have overlap before!20\n"}},
        // Right junction only, gap below Min_overlap: the last 2 x Min_overlap
        // bases are kept (a step the left junction does not have).
        {"right junction only, small gap", G(2000, 2100), G(100, 220), G(200, 300), {}, 20, "N" + G(140, 200), 1,
         {"have overlap after!\n"}},
        // 40 (or 70) bases left before the right junction: cut to the gap from
        // Min_overlap on, to 2 x Min_overlap below it, to min_align + 1 bases
        // (then followed by the flank) below min_align.
        {"right junction only, gap of Min_overlap", G(2000, 2100), G(100, 160), G(140, 240), {}, 30, "N" + G(110, 140),
         1, {"have overlap after!\n"}},
        {"right junction only, gap below Min_overlap", G(2000, 2100), G(100, 160), G(140, 240), {}, 29,
         "N" + G(100, 140), 1, {"have overlap after!\n"}},
        {"right junction only, 70 left, gap of Min_overlap", G(2000, 2100), G(100, 190), G(170, 270), {}, 30,
         "N" + G(140, 170), 1, {"have overlap after!\n"}},
        {"right junction only, gap of min_align", G(2000, 2100), G(100, 160), G(140, 240), {}, 8, "N" + G(100, 140), 1,
         {"have overlap after!\n"}},
        {"right junction only, gap below min_align", G(2000, 2100), G(100, 160), G(140, 240), {}, 7, "N" + G(131, 140),
         1, {"have overlap after!\n"}},
        // What is left before the right junction repeats the left flank's end:
        // by exactly min_align bases; 8 bases (followed by the flank); 40 bases
        // that hold the whole 25-base left flank at their end.
        {"right junction, left overlap of min_align", G(0, 100), G(92, 160), G(140, 240), {}, 80, G(100, 140), 1,
         {"have overlap after!\n"}},
        {"8 bases left, all in the left flank", G(0, 100), G(92, 120), G(100, 200), {}, 20, "", 1,
         {"have overlap after!\n"}},
        {"40 bases left, ending with the left flank", G(75, 100), G(60, 120), G(100, 200), {}, 50, "", 1,
         {"have overlap after!\n"}},
        // A right junction covering the whole piece still counts as both junctions.
        {"right junction covering the piece", G(0, 100), G(80, 130), G(80, 180), {}, 20, n_run(20), 1,
         {"the real gapsize is minus!\n"}},
        // A right junction of exactly min_align bases is no overlap.
        {"right overlap of min_align only", G(2000, 2100), G(100, 158), G(150, 250), {}, 100, n_run(100), 1,
         {"cannot fullfill the gap!\n"}},
        {"no overlap, piece shorter than the gap", G(0, 100), G(1000, 1250), G(3000, 3100), {}, 300, n_run(300), 1,
         {"failed to connect with before edge!\ncannot fullfill the gap!\n"}},
        // An 8-base piece in a 5-base gap: the 9-base flank ends cannot be in it.
        {"flank ends longer than the piece", G(0, 100), G(1000, 1008), G(3000, 3100), {}, 5, n_run(5), 1,
         {"cannot fullfill the gap!\n"}},
        // Bridging reads at the junctions' boundaries: a piece of Min_overlap
        // bases is searched without the flank, one base less with it; a bridge
        // that shortens the flank-led piece to exactly the flank leaves
        // nothing; reads up to ReadLen bridge the left flank.
        // Left junction of 20; a read G(60,160) reaches the right flank.
        {"30 bases left", G(0, 100), G(80, 130), G(130, 230), {G(60, 160)}, 30, G(100, 130) + "N", 1, {}},
        {"29 bases left", G(0, 100), G(80, 129), G(129, 229), {G(60, 160)}, 30, G(100, 129), 1, {}},
        {"bridge back to the flank's end", G(0, 100), G(80, 105), G(100, 200), {G(60, 160)}, 20, "", 1, {}},
        {"bridge into the flank", G(0, 100), G(80, 105), G(99, 199), {G(60, 160)}, 20, G(100, 105), 1, {}},
        // Right junction of 20; a read G(60,160) leaves the left flank.
        {"30 bases before the right junction", G(0, 100), G(100, 150), G(130, 230), {G(60, 160)}, 30, "N" + G(100, 130),
         1, {}},
        {"29 bases before the right junction", G(0, 100), G(100, 149), G(129, 229), {G(60, 160)}, 30, G(100, 129), 1,
         {}},
        {"bridge up to the right flank's start", G(0, 100), G(95, 120), G(100, 200), {G(40, 140)}, 20, "", 1, {}},
        {"bridging read of ReadLen", G(0, 100), G(150, 220), G(200, 300), {G(90, 190)}, 60, G(100, 200), 1, {}},
        {"bridging read above ReadLen", G(0, 100), G(150, 220), G(200, 300), {G(40, 190)}, 60, n_run(10) + G(150, 200),
         1, {}},
        // No junction overlap: a 100-base piece G(150,250) between G(0,100) and
        // G(300,400). A bridge to the right flank only: the piece is cut to the
        // gap above Min_overlap, to 2 x Min_overlap below it, and padded in front.
        {"right bridge, gap of Min_overlap", G(0, 100), G(150, 250), G(300, 400), {G(210, 340)}, 30, "N" + G(150, 250),
         1, {}},
        {"right bridge, gap above Min_overlap", G(0, 100), G(150, 250), G(300, 400), {G(210, 340)}, 31,
         "N" + G(219, 250), 1, {}},
        {"right bridge, gap below Min_overlap", G(0, 100), G(150, 250), G(300, 400), {G(210, 340)}, 29,
         "N" + G(190, 250), 1, {}},
        // A bridge from the left flank only: the mirror, padded behind; reads
        // above ReadLen do not count.
        {"left bridge, gap of Min_overlap", G(0, 100), G(150, 250), G(300, 400), {G(90, 190)}, 30, G(150, 250) + "N", 1,
         {}},
        {"left bridge, gap above Min_overlap", G(0, 100), G(150, 250), G(300, 400), {G(90, 190)}, 31, G(150, 181) + "N",
         1, {}},
        {"left bridge, gap below Min_overlap", G(0, 100), G(150, 250), G(300, 400), {G(90, 190)}, 29, G(150, 210) + "N",
         1, {}},
        {"left bridge of ReadLen", G(0, 100), G(150, 250), G(300, 400), {G(90, 190)}, 200, G(150, 250) + n_run(100), 1,
         {}},
        {"left bridge above ReadLen", G(0, 100), G(150, 250), G(300, 400), {G(40, 190)}, 200, n_run(200), 1, {}},
        // Flank copies inside the piece and reads bridging the cut piece, each
        // at the boundary that decides the road.
        // The left flank's last 9 bases (all A) open the piece; its 8- and
        // 9-base overlaps tie, so no junction is taken. The rest is cut to the gap.
        {"left copy at offset 0", G(0, 90) + A10, A10.substr(1) + "C" + G(1000, 1050), G(3000, 3100), {}, 30,
         "C" + G(1000, 1028) + "N", 1, {}},
        // A 15-base left flank copied after 4 bases; the 30 bases after it
        // (one mismatch in the right flank's first 9) are bridged to the right
        // flank starting where the left one ends, or one base before.
        {"cut piece bridged to the left flank's end", G(85, 100),
         G(2000, 2004) + G(85, 100) + flipped(G(100, 130), {3}) + G(4000, 4030), G(100, 200), {G(85, 160)}, 30, "", 1,
         {}},
        {"cut piece bridged one into the left flank", G(85, 100),
         G(2000, 2004) + G(85, 100) + flipped(G(100, 130), {3}) + G(4000, 4030), G(99, 199), {G(85, 160)}, 30,
         flipped(G(100, 129), {3}) + "N", 1, {}},
        // The right flank's first 30 bases end the piece; the 10 before them
        // (one mismatch in the left flank's last 9) are bridged to the left
        // flank, by reads up to ReadLen.
        {"right copy, bridged to the right flank's start", G(85, 100),
         unlike(G(70, 90)) + flipped(G(90, 100), {5}) + G(100, 130), G(100, 200), {G(86, 160)}, 10, "", 1, {}},
        {"right copy, bridged one into the right flank", G(85, 100),
         unlike(G(69, 89)) + flipped(G(89, 99), {5}) + G(99, 129), G(99, 199), {G(86, 160)}, 10, n_run(10), 1, {}},
        {"right copy, bridging read of ReadLen", G(85, 100), unlike(G(70, 90)) + flipped(G(90, 100), {5}) + G(100, 130),
         G(100, 200), {G(86, 186)}, 10, "", 1, {}},
        {"right copy, bridging read above ReadLen", G(85, 100),
         unlike(G(70, 90)) + flipped(G(90, 100), {5}) + G(100, 130), G(100, 200), {G(86, 187)}, 10, n_run(10), 1, {}},
        // The right flank's copy is taken above 0.9 identity: 28 of 30, not 27.
        {"right copy of 0.93", G(85, 100),
         unlike(G(70, 90)) + flipped(G(90, 100), {5}) + flipped(G(100, 130), {12, 18}), G(100, 200), {G(86, 160)}, 10,
         "", 1, {}},
        {"right copy of 0.9", G(85, 100),
         unlike(G(70, 90)) + flipped(G(90, 100), {5}) + flipped(G(100, 130), {12, 18, 24}), G(100, 200), {G(86, 160)},
         10, n_run(10), 1, {}},
        // The piece is the right flank's first 25 bases (longer than the
        // 15-base left flank, so no junction): a read bridges the flanks.
        {"right copy at offset 0", G(85, 100), G(140, 165), G(140, 240), {G(90, 180)}, 20, G(100, 140), 1, {}},
        // Left junction of 15; the piece ends with the right flank's first 20
        // bases at 0.9 identity (taken) or 0.85 (not taken).
        {"seeded right overlap of 0.9", G(85, 100), G(85, 100) + G(5000, 5040) + flipped(G(3000, 3020), {10, 15}),
         G(3000, 3100), {}, 40, G(5000, 5040), 1, {}},
        {"seeded right overlap of 0.85", G(85, 100), G(85, 100) + G(5000, 5040) + flipped(G(3000, 3020), {10, 15, 18}),
         G(3000, 3100), {}, 40, G(5000, 5040) + "N", 1, {}},
        // No junction: the piece (junk + 40 bases) is bridged to the right
        // flank, cut to the gap of 40 and then bridged to the left flank,
        // which shortens it to exactly the right flank or one base into it.
        {"piece bridged to the right, then back to its start", G(0, 100), unlike(G(40, 60)) + G(60, 100), G(100, 200),
         {G(50, 150), G(60, 140)}, 40, "", 1, {}},
        {"piece bridged to the right, then one into the right flank", G(0, 100), unlike(G(39, 59)) + G(59, 99),
         G(99, 199), {G(50, 150), G(59, 140)}, 40, n_run(40), 1, {}},
        // Reads up to 2 x ReadLen bridge back to the left flank; without one
        // the cut piece is padded in front (one N, it fills the gap).
        {"piece bridged back by a read of 2 x ReadLen", G(0, 100), unlike(G(40, 60)) + G(60, 100), G(100, 300),
         {G(50, 250), G(60, 140)}, 40, "", 1, {}},
        {"piece bridged back by a read above 2 x ReadLen", G(0, 100), unlike(G(40, 60)) + G(60, 100), G(100, 300),
         {G(49, 250), G(60, 140)}, 40, "N" + G(60, 100), 1, {}},
        // The mirror: bridged to the left flank, cut, then to the right flank.
        {"piece bridged to the left, then back to its end", G(0, 100), G(100, 140) + unlike(G(140, 160)), G(100, 200),
         {G(50, 150), G(60, 140)}, 40, "", 1, {}},
        {"piece bridged to the left, then one into the left flank", G(0, 101), G(101, 141) + unlike(G(141, 161)),
         G(100, 200), {G(50, 150), G(61, 141)}, 40, n_run(40), 1, {}},
        // A 10-base left flank copy with one mismatch (0.9) is not taken, a
        // 20-base one (0.95) is; the same for a 20-base copy of the right
        // flank's head after the left copy.
        {"10-base left flank copy at 0.9", flipped(G(90, 100), {0}), G(2000, 2050) + G(90, 100) + G(2100, 2200),
         G(3000, 3100), {}, 100, n_run(100), 1, {}},
        {"20-base left flank copy at 0.95", flipped(G(80, 100), {0}), G(2000, 2050) + G(80, 100) + G(2100, 2200),
         G(3000, 3100), {}, 100, G(2100, 2199) + "N", 1, {}},
        {"right flank copy after the left one at 0.9", G(85, 100),
         G(2000, 2004) + G(85, 100) + G(2100, 2150) + flipped(G(3000, 3020), {10, 15}), G(3000, 3100), {}, 60,
         G(2100, 2150) + G(3000, 3009) + "N", 1, {}},
        {"right flank copy after the left one at 0.95", G(85, 100),
         G(2000, 2004) + G(85, 100) + G(2100, 2150) + flipped(G(3000, 3020), {15}), G(3000, 3100), {}, 60,
         G(2100, 2150), 1, {}},
        // An 8-base left flank copied at the very end of a 400-base piece: the
        // copy's end (offset + 9) lies past the piece and past the flank, so
        // no identity is measured and the gap stays open instead of the run ending.
        {"8-base left flank copied at the piece's end", G(0, 8), G(1000, 1392) + G(0, 8), G(3000, 3100), {}, 300,
         n_run(300), 1, {"check before overlap: 401\ncannot fullfill the gap!\n"}},
        // A 15-base flank copied at the very end (its copy ends at |seq|) is measured and
        // accepted: nothing is left after it, one N stands for the gap.
        {"15-base left flank copied at the piece's end", G(85, 100), G(2000, 2100) + G(85, 100), G(3000, 3100), {}, 100,
         "N", 1, {}},
        // The flanks end at 100 and start at 300; the piece 150..250 touches
        // neither. One read bridges piece and right flank, one bridges left
        // flank and piece: the right bridge's bases are not kept. Without the
        // left bridge the piece is padded in front to the gap length.
        {"left and right bridges: only the left one kept", G(0, 100), G(150, 250), G(300, 400),
         {G(210, 340), G(60, 190)}, 200, G(100, 250), 1,
         {"have no clear overlap with before and after!\nread cross the two sequence: ",
          "read connect the sequence and after edge!\nTo connect with before edge!\n",
          "read connect the sequence and before edge!\n"}},
        {"right bridge only: padded in front", G(0, 100), G(150, 250), G(300, 400), {G(210, 340)}, 200,
         n_run(100) + G(150, 250), 1, {}},
        // Flank ends found inside a long piece: flanks overlapping by 4 leave
        // the gap open and set realgaplen (0 in a gap of 300, -4 in a gap of 1) ...
        {"flank ends 4 apart in a long piece", G(0, 100), overlapPiece, G(96, 196), {}, 300, n_run(300), 0,
         {"gap size is checked to be minus\t-4\n"}},
        {"flank ends 4 apart in a long piece, gap of 1", G(0, 100), overlapPiece, G(96, 196), {}, 1, n_run(1), -4,
         {"gap size is checked to be minus\t-4\n"}},
        // ... flank copies far apart give the 331 bases between them ...
        {"flank copies 331 apart in a long piece", G(85, 100), copiesPiece, G(431, 531), {}, 300, G(100, 431), 1,
         {"check before overlap: 19\nbefore overlap accept 1\ncheck after overlap: 50\t1\nafter overlap accept 1\n"}},
        // ... and a right flank copy starting where the left one ends: the
        // flanks abut, nothing lies between them, realgaplen is left alone.
        {"right flank copy where the left one ends", G(85, 100), G(2000, 2004) + G(85, 150), G(100, 200), {}, 50, "", 1,
         {}},
        // Only a piece longer than the gap is searched.
        {"piece as long as the gap", G(85, 100), copiesPiece, G(431, 531), {}, 400, n_run(400), 1, {}},
        {"piece one longer than the gap", G(85, 100), copiesPiece, G(431, 531), {}, 399, G(100, 431), 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_log();
        BlockReads reads = block(c.tmp1, c.reads, c.tmp2, c.gapsize);
        std::string seq = c.seq;
        int realgaplen = 1;
        EXPECT_EQ(ConnectThree(c.tmp1, seq, c.tmp2, reads, c.gapsize, realgaplen, 0), c.expected) << log();
        EXPECT_EQ(realgaplen, c.realgaplen);
        const std::string text = log();
        for (const std::string& line : c.logged) {
            EXPECT_NE(text.find(line), std::string::npos) << text;
        }
    }
}

TEST_F(AssembleJoins, SmallExpandFillRewritesFlankOverlapsAndFillsTheGap) {
    // Gap 100..160; three reads overlap the left flank (by 70, 60, 50) and
    // three the right flank (by 50, 60, 70), enough voters to decide each base.
    BlockReads reads = {Read(G(0, 100), -100), Read(G(30, 130), -70),  Read(G(40, 140), -60),
                        Read(G(50, 150), -50), Read(G(110, 210), 10),  Read(G(120, 220), 20),
                        Read(G(130, 230), 30), Read(G(160, 260), 60)};
    const vorn_test::TestMatrix matrix(8, {{0, 1, 70}, {0, 2, 60}, {0, 3, 50}, {3, 4, 40}, {4, 7, 50}, {5, 7, 60},
                                           {6, 7, 70}});
    std::vector<int> start(8, 999), end(8, 999);
    int realgaplen = 1;
    const std::string fill = SmallExpandFill(matrix, reads, start.data(), end.data(), tag, realgaplen, 0);
    EXPECT_EQ(start, (std::vector<int>{0, 70, 60, 50, 0, 0, 0, 0}));
    EXPECT_EQ(end, (std::vector<int>{0, 0, 0, 0, 50, 60, 70, 0}));
    EXPECT_EQ(fill, G(100, 160));
    EXPECT_EQ(realgaplen, 1);
    EXPECT_NE(log().find("expand result : before size 50\tafter size: 50\nconnect for short gap 60\n"),
              std::string::npos)
        << log();
    EXPECT_EQ(log().rfind("Starting to treat the matrix use overlap expand mathod\n", 0), 0u);
}

// ---------------------------------------------------------- ExpandConnectShort

// The two extensions are joined over a direct overlap, over an overlap with
// the opposite (cut) side, or by a read bridging the extended flanks; a read
// bridging flanks that overlap past the extensions empties the fill or makes
// the gap negative; else the fill is padded.
TEST_F(AssembleJoins, ShortFillJoinsOrBridgesTheExtendedFlanks) {
    // Right side with 3 mismatches in the 10 (11) bases it shares with the left
    // side; a left side with 2 in its last 10.
    const std::string right10 = flipped(G(95, 205), {1, 4, 7}), right11 = flipped(G(94, 204), {1, 4, 7});
    const std::string left10 = flipped(G(0, 105), {97, 102});
    const std::string after5 = flipped(G(55, 100), {2, 10, 20, 30, 40});
    const std::string afterM = unlike(G(60, 80)) + flipped(G(80, 100), {2, 7, 12, 17});
    struct Case {
        const char* name;
        std::string left, before, after, right;  // flanks and extensions
        std::vector<std::string> reads;          // between the flanks
        int gapsize;
        std::string expected;
        int realgaplen;
        std::vector<std::string> logged;  // lines the fill writes
    };
    const std::vector<Case> cases = {
        // Extensions of 30 and 25 whose extended flanks overlap by 20.
        {"overlap within after", G(0, 100), G(100, 130), G(110, 135), G(135, 235), {}, 35, G(100, 135), 1,
         {"Have overlap: 20\tbefore size: 30\tafter size: 25\n"}},
        // Extended flanks overlapping by 70 with extensions of 30 and 25.
        {"flanks overlap", G(0, 100), G(100, 130), G(60, 85), G(85, 185), {}, 20, n_run(20), -15,
         {"gap size maybe minus\t-15\n"}},
        {"after not extended", G(0, 100), G(100, 120), "", G(150, 250), {}, 50, G(100, 120) + n_run(30), 1,
         {"after not expand!\n"}},
        // Unrelated extensions of 40 and 30 in a gap of 50 (40 is not above
        // 0.8 x 50): the shorter stays whole.
        {"no join, longer cut", G(0, 100), G(100, 140), G(1000, 1030), G(1030, 1130), {}, 50,
         G(100, 119) + "N" + G(1000, 1030), 1, {"after seq: "}},
        {"no join, short extensions", G(0, 100), G(100, 110), G(1000, 1012), G(1012, 1112), {}, 60,
         G(100, 110) + n_run(38) + G(1000, 1012), 1, {"check cut before: "}},
        // Direct overlaps of exactly |after|, |before| and |before| + |after|
        // bases; one mismatch tells whose bases are kept.
        {"overlap of all of after", G(0, 100), G(100, 140), vorn_test::mutate(G(120, 140), 10), G(1000, 1100), {}, 20,
         G(100, 140), 1, {"Have overlap: 20\tbefore size: 40\tafter size: 20\n"}},
        {"overlap of all of before", G(0, 100), vorn_test::mutate(G(100, 120), 5), G(100, 110), G(110, 210), {}, 20,
         G(100, 110), 1, {"Have overlap: 20\tbefore size: 20\tafter size: 10\n"}},
        {"flanks abut", G(0, 100), G(100, 110), G(90, 100), G(100, 200), {}, 10, "", 1,
         {"Have overlap: 20\tbefore size: 10\tafter size: 10\n"}},
        // A direct overlap of exactly min_align bases is taken (the later steps
        // would not see it once before is cut to the gap).
        {"direct overlap of min_align", G(0, 100), G(100, 140), G(132, 160), G(160, 260), {}, 30, G(100, 160), 1,
         {"Have overlap: 8\tbefore size: 40\tafter size: 28\n"}},
        // after begins with before's bases 8..15: below a gap of min_align the
        // left extension is cut to 2 x min_align bases and finds them, at a gap
        // of min_align it is cut to the gap and nothing joins.
        {"gap below min_align", G(0, 100), G(100, 130), G(108, 116) + G(5000, 5012), G(6000, 6100), {}, 7,
         G(100, 116) + G(5000, 5012), 1, {"have overlap with after : 8\n"}},
        {"gap of min_align", G(0, 100), G(100, 130), G(108, 116) + G(5000, 5012), G(6000, 6100), {}, 8, n_run(8), 1,
         {"check cut before: "}},
        // before = G(100,120) + junk, cut to the gap of 20: only the cut left
        // extension overlaps the right side, by 30 or 25 bases.
        {"left overlap of all of before", G(0, 100), G(100, 120) + G(7000, 7010), G(90, 115), G(115, 215), {}, 20,
         G(100, 120) + G(7000, 7005), 1, {"have overlap with after : 30\n"}},
        {"left overlap of all of after", G(0, 100), G(100, 120) + G(7000, 7005), G(90, 120), G(120, 220), {}, 20,
         G(95, 120), 1, {"have overlap with after : 30\n"}},
        {"left overlap of both", G(0, 100), G(100, 120) + G(7000, 7005), G(90, 95), G(95, 195), {}, 20, "", 1,
         {"have overlap with after : 30\n"}},
        {"left overlap of each, both 25", G(0, 100), G(100, 120) + G(7000, 7005), G(95, 120), G(120, 220), {}, 20,
         G(100, 120), 1, {"have overlap with after : 25\n"}},
        {"left overlap into the flank by |after|", G(0, 100), G(100, 120) + G(7000, 7010), G(95, 100), G(100, 200), {},
         20, "", 1, {"have overlap with after : 25\n"}},
        // No left extension; the right one, cut to the gap of 20, overlaps the
        // left flank by all 25 of its bases: the flanks abut.
        {"right overlap of all of after", G(0, 100), "", unlike(G(70, 75)) + G(75, 95), G(95, 195), {}, 20, "", 1,
         {"have overlap with before: 25\n"}},
        {"after above 0.8 x gapsize, overlap of min_align", G(0, 100), G(5000, 5010), G(92, 133), G(2000, 2100), {}, 50,
         G(100, 133), 1, {"have overlap with before edge: 8\n"}},
        {"after all in the left flank", G(0, 100), G(5000, 5010), G(59, 100), G(2000, 2100), {}, 50, "", 1,
         {"have overlap with before edge: 41\n"}},
        // The right extension cut to the gap (20) overlaps the cut left side by
        // 25 = |before| bases (the right flank overlaps it by only 5).
        {"right overlap of all of before", G(0, 100), G(100, 120) + G(7000, 7005), unlike(G(92, 95)) + G(95, 115),
         G(115, 215), {}, 20, G(100, 120) + G(7000, 7003), 1, {"have overlap with before: 25\n"}},
        // ... by 23 = |after| bases, more than |before| (10).
        {"right overlap of all of after, before shorter", G(0, 100), G(100, 110), unlike(G(84, 87)) + G(87, 107),
         G(107, 207), {}, 20, G(97, 107), 1, {"have overlap with before: 23\n"}},
        // No left extension; after's last 16 bases begin with the left flank's
        // last 8: seen below a gap of min_align only.
        {"right side, gap below min_align", G(0, 100), "", G(5000, 5010) + G(92, 100) + G(200, 208), G(208, 308), {}, 7,
         G(200, 208), 1, {"have overlap with before: 8\n"}},
        {"right side, gap of min_align", G(0, 100), "", G(5000, 5010) + G(92, 100) + G(200, 208), G(208, 308), {}, 8,
         "N" + G(201, 208), 1, {"after seq: "}},
        // Extensions of ReadLen that fit twice into the gap: bridging reads up to ReadLen.
        {"extensions of ReadLen", G(0, 100), G(100, 200), G(3000, 3100), G(3100, 3200), {}, 200,
         G(100, 200) + "N" + G(3001, 3100), 1, {"Direct connect: 100\n"}},
        // An extension above 0.8 x gapsize is tried against the opposite flank.
        {"before of 0.8 x gapsize", G(0, 100), G(100, 140), G(5000, 5010), G(130, 230), {}, 50,
         G(100, 139) + "N" + G(5000, 5010), 1, {"after seq: "}},
        {"before above 0.8 x gapsize", G(0, 100), G(100, 141), G(5000, 5010), G(131, 231), {}, 50, G(100, 131), 1,
         {"have overlap with after edge: 10\n"}},
        {"before above 0.8 x gapsize, overlap of min_align", G(0, 100), G(100, 141), G(5000, 5010), G(133, 233), {}, 50,
         G(100, 133), 1, {"have overlap with after edge: 8\n"}},
        {"before all in the right flank", G(0, 100), G(100, 141), G(5000, 5010), G(100, 200), {}, 50, "", 1,
         {"have overlap with after edge: 41\n"}},
        {"after of 0.8 x gapsize", G(0, 100), G(5000, 5010), G(90, 130), G(2000, 2100), {}, 50,
         G(5000, 5010) + "N" + G(91, 130), 1, {"after seq: "}},
        {"after above 0.8 x gapsize", G(0, 100), G(5000, 5010), G(89, 130), G(2000, 2100), {}, 50, G(100, 130), 1,
         {"have overlap with before edge: 11\n"}},
        // Both extensions longer than the gap of 20 and led or followed by
        // junk, so only the cut right side overlaps the cut left side: by 25 =
        // |before| = |after|, more than the 20 kept of after; before loses 5.
        {"right overlap of all of both, cut", G(0, 100), G(100, 120) + unlike(G(120, 125)),
         unlike(G(90, 95)) + G(95, 115), G(115, 215), {}, 20, G(100, 120), 1, {"have overlap with before: 25\n"}},
        // The 20 kept of after and the 5 of before overlap the left side by
        // 25 (the flanks abut) or 26 (they overlap by 1).
        {"right overlap past the cut by |before|", G(0, 100), G(100, 105), unlike(G(70, 80)) + G(80, 100), G(100, 200),
         {}, 20, "", 1, {"have overlap with before: 25\n"}},
        {"right overlap past the cut by |before| + 1", G(0, 100), G(100, 105), unlike(G(69, 79)) + G(79, 99),
         G(99, 199), {}, 20, n_run(20), -1, {"have overlap with before: 26\n"}},
        {"bridge, overlap of |before| + |after|", G(0, 100), G(100, 105), head(right10, 5), drop_head(right10, 5),
         {G(20, 180)}, 30, "", 1, {"read connect before and after!\n"}},
        {"bridge, one more", G(0, 100), G(100, 105), head(right11, 5), drop_head(right11, 5), {G(20, 180)}, 30,
         n_run(30), -1, {"read connect before and after!\n"}},
        {"left cross-check, overlap of |before| + |after|", head(left10, 100), drop_head(left10, 100), G(95, 100),
         G(100, 205), {G(20, 180)}, 30, "", 1, {"read connect short before and after!\n"}},
        {"left cross-check, one more", head(left10, 100), drop_head(left10, 100), G(94, 99), G(99, 204), {G(20, 180)},
         30, n_run(30), -1, {"read connect short before and after!\n"}},
        // after = 20 junk bases + the 20 kept when it is cut to the gap.
        {"right cross-check after the cut, overlap of |before| + 20", G(0, 100), G(100, 110),
         unlike(G(60, 80)) + G(80, 100), G(100, 200), {G(40, 160)}, 20, "", 1,
         {"read connect short after and before!\n"}},
        {"right cross-check after the cut, one more", G(0, 100), G(100, 110), unlike(G(59, 79)) + G(79, 99), G(99, 199),
         {G(40, 160)}, 20, n_run(20), -1, {"read connect short after and before!\n"}},
        // The same with 4 mismatches in the kept 20 (no direct alignment):
        // bridging reads up to 2 x ReadLen, else padding.
        {"right cross-check after the cut, read of 2 x ReadLen", G(0, 100), G(100, 110), afterM, G(100, 300),
         {G(40, 240)}, 20, "", 1, {"read connect short after and before!\n"}},
        {"right cross-check after the cut, read above 2 x ReadLen", G(0, 100), G(100, 110), afterM, G(100, 300),
         {G(39, 240)}, 20, G(100, 110) + "N" + tail(afterM, 9), 1, {"after seq: "}},
        // Extensions above 0.8 x gapsize bridged to the opposite flank: the
        // read shortens the extended flank to exactly the flank, or one past it.
        {"left edge cross-check to the flank", G(0, 100), G(100, 141), G(6000, 6030), G(100, 200), {G(40, 160)}, 50, "",
         1, {"read connect short before and after edge!\n"}},
        {"left edge cross-check one into the flank", G(0, 100), G(100, 141), G(6000, 6030), G(99, 199), {G(40, 160)},
         50, n_run(50), -1, {"read connect short before and after edge!\n"}},
        {"right edge cross-check to the flank", G(0, 100), unlike(G(100, 110)), G(55, 100), G(100, 200), {G(40, 160)},
         50, "", 1, {"read connect short after and before edge!\n"}},
        {"right edge cross-check one into the flank", G(0, 100), unlike(G(100, 110)), G(54, 99), G(99, 199),
         {G(40, 160)}, 50, n_run(50), -1, {"read connect short after and before edge!\n"}},
        // The same with 5 mismatches in after (the direct alignment rejects
        // it): bridging reads of up to 2 x ReadLen count, else padding.
        {"right edge cross-check, read of 2 x ReadLen", G(0, 100), unlike(G(100, 110)), after5, G(100, 300),
         {G(40, 240)}, 50, "", 1, {"read connect short after and before edge!\n"}},
        {"right edge cross-check, read above 2 x ReadLen", G(0, 100), unlike(G(100, 110)), after5, G(100, 300),
         {G(39, 240)}, 50, unlike(G(100, 110)) + "N" + tail(after5, 39), 1, {"after seq: "}},
        // Extensions of 20 on both sides of a 100-base gap; one read reaches from
        // the extended left flank into the extended right flank.
        {"read bridging the extended flanks", G(0, 100), G(100, 120), G(180, 200), G(200, 300), {G(60, 220)}, 100,
         G(100, 200), 1, {"Direct connect: 200\n", "read connect before and after!\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_log();
        BlockReads reads = block(c.left, c.reads, c.right, c.gapsize);
        int realgaplen = 1;
        EXPECT_EQ(ExpandConnectShort(c.before, c.after, c.gapsize, reads, tag, realgaplen, 0), c.expected);
        EXPECT_EQ(realgaplen, c.realgaplen);
        const std::string text = log();
        for (const std::string& line : c.logged) {
            EXPECT_NE(text.find(line), std::string::npos) << text;
        }
    }
}

TEST_F(AssembleJoins, ShortFillPadsToTheGapLength) {
    // Extensions that join nothing (before = G(100, 100 + nb), after =
    // G(4000 - na, 4000), cut from far apart): every padding gives exactly
    // gapsize bases, one N at an unresolved junction, the shorter extension whole.
    struct Case {
        const char* name;
        int nb, na, gapsize;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"no before, after of gapsize - 1 or more", 0, 30, 20, "N" + G(3981, 4000)},
        {"no before, after shorter", 0, 10, 20, n_run(10) + G(3990, 4000)},
        {"extensions shorter than the gap together", 10, 12, 60, G(100, 110) + n_run(38) + G(3988, 4000)},
        {"before longer, after under gapsize - 1", 40, 30, 50, G(100, 119) + "N" + G(3970, 4000)},
        {"after longer, before under gapsize - 1", 30, 40, 50, G(100, 130) + "N" + G(3981, 4000)},
        {"equal extensions under gapsize - 1", 30, 30, 50, G(100, 130) + "N" + G(3981, 4000)},
        {"before of gapsize - 1, after longer", 49, 60, 50, G(100, 149) + "N"},
        {"after of gapsize - 1, before longer", 60, 49, 50, "N" + G(3951, 4000)},
        {"both over gapsize - 1", 60, 60, 50, n_run(50)},
        {"both exactly gapsize - 1: no padding takes them", 49, 49, 50, n_run(50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = G(100, 100 + c.nb), after = G(4000 - c.na, 4000);
        BlockReads reads = block(G(0, 100), {}, G(4000, 4100), c.gapsize);
        int realgaplen = 1;
        const std::string fill = ExpandConnectShort(before, after, c.gapsize, reads, tag, realgaplen, 0);
        EXPECT_EQ(fill, c.expected);
        EXPECT_EQ(slen(fill), c.gapsize);
        EXPECT_EQ(realgaplen, 1);
    }
}

// ------------------------------------------------- connect_before / connect_after

// A long block (connect_after: anchored at the left contig, seq2 the right
// contig's head; connect_before: seq1 the left contig's tail) is cut where it
// overlaps the opposite contig, or leaves the gap open when the rest is too long.
TEST_F(AssembleJoins, BlockFitCutsAtTheOppositeContigOrLeavesTheGapOpen) {
    // The block's last 40 bases repeat the right contig's head with 6
    // mismatches: the overlap is rejected, its length still places the N run.
    const std::string block = G(0, 2100), edge = flipped(G(2060, 2100), {3, 9, 15, 21, 27, 33}) + G(5000, 5660);
    ASSERT_EQ(align_connect(block, edge, min_align), -32);
    // The mirror on the left contig: blockR = the contig's last 40 bases with
    // 6 mismatches + G(100, 2060).
    const std::string leftEdge = G(6000, 6660) + G(5000, 5040);
    const std::string blockR = flipped(G(5000, 5040), {3, 9, 15, 21, 27, 33}) + G(100, 2060);
    ASSERT_EQ(align_connect(leftEdge, blockR, min_align), -32);
    struct Case {
        const char* name;
        bool after;  // connect_after, else connect_before
        std::string seq1, seq2;
        int gapsize;
        std::string expected;
        const char* logged;  // "" for none
    };
    const std::vector<Case> cases = {
        // 2100 bases in a gap of 1500 whose last 620 repeat the right contig.
        {"block reaching far into the right contig", true, G(0, 2100), G(1480, 2180), 1500, G(0, 1480), ""},
        // The whole block repeats the edge of the contig it reaches into.
        {"block all in the right contig", false, G(0, 1000), G(500, 1000), 400, "", ""},
        {"block all in the left contig", true, G(500, 1000), G(500, 1500), 400, n_run(400),
         "Gap real size may be minus!\n"},
        // 5000 bases in a gap of 1600 with a 10-base overlap: the 4990 left are
        // more than 3 x 1600.
        {"rest over 3 x gapsize", true, G(0, 5000), G(4990, 5500), 1600, n_run(1600), ""},
        {"left rest over 3 x gapsize", false, G(0, 500), G(490, 5490), 1600, n_run(1600), ""},
        // Below a gap of 100 the rest is kept whatever its length (Min is 30 here).
        {"gap under 100, long rest", true, G(0, 500), G(460, 600), 90, G(0, 460), ""},
        // A block exactly as long as the gap is allowed.
        {"block of gapsize bases", true, G(0, 100), G(80, 180), 100, G(0, 80), ""},
        // An overlap of exactly Min bases is accepted (match 0), also when
        // the contig tail or head holds no more than Min bases.
        {"left tail of Min bases", false, G(100, 108), G(100, 300), 150, G(108, 300), ""},
        {"block of Min bases", false, G(0, 100), G(92, 100), 5, "", ""},
        {"right head of Min bases", true, G(0, 150), G(142, 150), 120, G(0, 142), ""},
        // One base of the block left before the overlap.
        {"one base left", true, G(0, 101), G(1, 200), 50, G(0, 1), ""},
        // From a gap of 100 on the rest must be shorter than 3 x gapsize.
        {"gap of 100, long rest", true, G(0, 500), G(460, 600), 100, n_run(100), ""},
        {"rest of 3 x gapsize", true, G(0, 340), G(300, 400), 100, n_run(100), ""},
        {"rest one below 3 x gapsize", true, G(0, 339), G(299, 399), 100, G(0, 299), ""},
        {"left rest of 3 x gapsize", false, G(0, 100), G(60, 400), 100, n_run(100), ""},
        {"left rest one below 3 x gapsize", false, G(0, 100), G(60, 399), 100, G(100, 399), ""},
        // A rejected overlap: the block up to it, N for its length.
        {"rejected overlap with the right contig", true, block, edge, 1500, G(0, 1460) + n_run(40),
         "connect with after edge\t-32\t8\t\n"},
        // On the left contig: 500 bases more than the gap come off after the
        // rejected 40; a rejected overlap longer than the excess (dis = 20 <
        // 40) gives (40 - 20) x N and the block after the 40 bases.
        {"rejected overlap with the left contig", false, leftEdge, blockR, 1500, n_run(40) + G(600, 2060), ""},
        {"rejected overlap longer than the excess", false, leftEdge, blockR, 1980, n_run(20) + G(100, 2060),
         "2000\t40\t20\n"},
        // A rejected overlap exactly as long as the excess (dis = 40).
        {"rejected overlap as long as the excess", false, leftEdge, blockR, 1960, n_run(40) + G(140, 2060), ""},
        {"rejected right overlap as long as the excess", true, block, edge, 2060, G(0, 2020) + n_run(40), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_log();
        const std::string fill = c.after ? connect_after(c.seq1, c.seq2, c.gapsize, 0)
                                         : connect_before(c.seq1, c.seq2, c.gapsize, 0);
        EXPECT_EQ(fill, c.expected);
        if (*c.logged != '\0') {
            EXPECT_NE(log().find(c.logged), std::string::npos) << log();
        }
    }
}

// Min = min(max(min(dis - 3 x gapsize, gapsize), min_align), 30): the literal
// 30 whatever Min_overlap is.
TEST_F(AssembleJoins, BlockFitMinimumFollowsTheReachPastTheGapCappedAtThirty) {
    struct Case {
        const char* name;
        bool after;  // connect_after (block = seq1), else connect_before (block = seq2)
        int block, gapsize, minOverlap;
        const char* logged;
    };
    const std::vector<Case> cases = {
        // dis = block - gapsize.
        {"block of 220: Min 20", true, 220, 50, 30, "\t20\t\n"},
        {"block of 209: Min 9", true, 209, 50, 30, "\t9\t\n"},
        {"block of 207: Min of min_align", true, 207, 50, 30, "\t8\t\n"},
        {"block of 208: Min 8", true, 208, 50, 30, "\t8\t\n"},
        // min(450 - 150, 50) = 50, capped at the literal 30 with a Min_overlap of 20.
        {"block of 500: capped at 30", true, 500, 50, 20, "\t30\t\n"},
        {"block of 500 on the left: capped at 30", false, 500, 50, 20, "\tMin30\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Min_overlap = c.minOverlap;
        clear_log();
        if (c.after) {
            connect_after(G(0, c.block), G(3000, 3100), c.gapsize, 0);
        } else {
            connect_before(G(3000, 3100), G(0, c.block), c.gapsize, 0);
        }
        EXPECT_NE(log().find(c.logged), std::string::npos) << log();
    }
}

TEST_F(AssembleJoins, BlockShorterThanTheGapEndsTheRun) {
    struct Case {
        const char* name;
        bool after;  // connect_after, else connect_before
        std::string seq1, seq2;
        int gapsize;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"block of 100 in a gap of 200", true, G(0, 100), G(100, 200), 200, "Decision Error!\t100\t200\n"},
        {"block of 50 in a gap of 60", false, G(0, 100), G(100, 150), 60, "Decision Error!\t50\t60\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.after) {
            EXPECT_EXIT(connect_after(c.seq1, c.seq2, c.gapsize, 0), ::testing::ExitedWithCode(255), "");
        } else {
            EXPECT_EXIT(connect_before(c.seq1, c.seq2, c.gapsize, 0), ::testing::ExitedWithCode(255), "");
        }
        EXPECT_NE(log().find(c.logged), std::string::npos);
    }
}

// ------------------------------------------------------- extension-edge checks

// An extension overlapping the opposite flank is cut there (Check_possible_after:
// the extension, then the right flank; Check_possible_before: the left flank,
// then the extension), or kept and padded to the gap.
TEST_F(AssembleJoins, ExtensionIsCutAtTheOppositeFlankOrPadded) {
    struct Case {
        const char* name;
        bool after;  // Check_possible_after (right flank given), else Check_possible_before
        std::string before, after_seq;
        int gapsize;
        std::string expected;
        const char* logged = "";
    };
    const std::vector<Case> cases = {
        // An extension overlapping the opposite flank by 20 bases.
        {"overlap of 20", true, G(100, 200), G(180, 280), 200, G(100, 180), "The gap fullfilled with length: 80\n"},
        {"overlap of 20, long gap", true, G(100, 200), G(180, 280), 300, G(100, 180) + n_run(220)},
        {"mirror: overlap of 20", false, G(0, 100), G(80, 180), 200, G(100, 180)},
        {"mirror: overlap of 20, long gap", false, G(0, 100), G(80, 180), 300, n_run(220) + G(100, 180)},
        {"gap over 300, extension below half", true, G(100, 200), G(180, 280), 301, G(100, 200) + n_run(201)},
        {"extension of half a long gap", true, G(100, 300), G(280, 380), 400, G(100, 280)},
        {"extension one below half", true, G(100, 299), G(279, 379), 400, G(100, 299) + n_run(201)},
        // The overlap must be shorter than both pieces.
        {"overlap of the whole extension", true, G(180, 200), G(180, 280), 200, G(180, 200) + n_run(180)},
        {"overlap of the whole flank", true, G(100, 200), G(180, 200), 200, G(100, 200) + n_run(100)},
        {"overlap one below the flank", true, G(100, 200), G(180, 201), 200, G(100, 180)},
        {"overlap of min_align", true, G(100, 200), G(192, 292), 200, G(100, 192)},
        // Padded only when 0.3 x gapsize exceeds what is left.
        {"rest of 0.3 x gapsize", true, G(100, 180), G(160, 260), 200, G(100, 160)},
        {"rest one below 0.3 x gapsize", true, G(100, 179), G(159, 259), 200, G(100, 159) + n_run(141)},

        {"mirror: gap over 300", false, G(0, 100), G(80, 180), 301, n_run(201) + G(80, 180)},
        {"mirror: half a long gap", false, G(0, 100), G(80, 280), 400, G(100, 280)},
        {"mirror: one below half", false, G(0, 100), G(80, 279), 400, n_run(201) + G(80, 279)},
        {"mirror: whole extension", false, G(0, 100), G(80, 100), 200, n_run(180) + G(80, 100)},
        {"mirror: whole flank", false, G(80, 100), G(80, 200), 200, n_run(80) + G(80, 200)},
        {"mirror: overlap of min_align", false, G(0, 100), G(92, 192), 200, G(100, 192)},
        {"mirror: rest of 0.3 x gapsize", false, G(0, 100), G(80, 160), 200, G(100, 160)},
        {"mirror: rest one below", false, G(0, 100), G(80, 159), 200, n_run(141) + G(100, 159)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_log();
        const std::string fill = c.after ? Check_possible_after(c.before, c.after_seq, c.gapsize, 0)
                                         : Check_possible_before(c.before, c.after_seq, c.gapsize, 0);
        EXPECT_EQ(fill, c.expected);
        if (*c.logged != '\0') {
            EXPECT_NE(log().find(c.logged), std::string::npos) << log();
        }
    }
}

TEST_F(AssembleJoins, TwoExtensionsFittedToTheGapAtTheirBoundaries) {
    const std::string X8 = G(7000, 7008);
    struct Case {
        const char* name;
        std::string before, after;
        int gapsize;
        std::string expected;
        std::string contig1 = G(6000, 6100), contig2 = G(6200, 6300);
    };
    const std::vector<Case> cases = {
        // Two 8-base pieces are long enough to be aligned.
        {"pieces of min_align", X8, X8, 16, X8},
        // Together at least half the gap: aligned (overlap 10).
        {"half the gap", G(100, 130), G(120, 140), 100, G(100, 140)},
        {"one below half the gap", G(100, 130), G(120, 139), 100, G(100, 130) + n_run(51) + G(120, 139)},
        {"overlap of min_align", G(100, 200), G(192, 292), 100, G(100, 292)},
        // More than 5 bases after and at least 6 before are aligned.
        {"after of 6", G(100, 200), G(150, 156), 100, G(100, 156)},
        {"after of 5", G(100, 200), G(150, 155), 100, G(100, 200) + G(150, 155)},
        {"before of 6", G(304, 310), G(300, 400), 100, G(304, 400)},
        {"before of 5", G(303, 308), G(300, 400), 100, G(303, 308) + G(300, 400)},
        // The overlap covers all of after: the first piece of before, padded when
        // shorter than half the gap.
        {"after inside before, short piece", G(100, 140), G(120, 140), 100, G(100, 140) + n_run(40) + G(120, 140)},
        {"piece of half the gap", G(100, 150), G(130, 150), 100, G(100, 150)},
        {"piece one below half", G(100, 149), G(129, 149), 100, G(100, 149) + n_run(31) + G(129, 149)},
        // before repeats after's last 20 bases (overlap of |after| = 60): the
        // piece is before, 20 + 60 fills the gap of 80 exactly, nothing is added.
        {"piece and after fill the gap", G(140, 160), G(100, 160), 80, G(140, 160)},
        // The overlap covers all of before: after, padded when shorter than half the gap.
        {"before inside after, short after", G(120, 140), G(120, 160), 100, G(120, 140) + n_run(40) + G(120, 160)},
        {"after of half the gap", G(120, 140), G(120, 170), 100, G(120, 170)},
        {"after one below half", G(120, 140), G(120, 169), 100, G(120, 140) + n_run(31) + G(120, 169)},
        // No overlap: up to a gap of 150 the pieces are swapped (overlap 8 here).
        {"gap of 150, swapped", G(200, 300), G(142, 208), 150, G(200, 208)},
        {"gap of 151", G(200, 300), G(142, 208), 151, G(200, 300) + G(142, 208)},
        // Pieces longer than the gap pad nothing; a padding of exactly 0
        // becomes a tenth of the gap.
        {"pieces longer than the gap", G(100, 220), G(300, 305), 100, G(100, 220) + G(300, 305), G(0, 100),
         G(305, 405)},
        {"pieces as long as the gap", G(100, 103), G(300, 397), 100, G(100, 103) + n_run(10) + G(300, 397), G(0, 100),
         G(397, 497)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Check_possible_over(c.before, c.after, c.contig1, c.contig2, c.gapsize, 0), c.expected);
    }
}

// Two extensions (left flank G(0,100), right flank G(200,300) unless given)
// are joined over an overlap of more than min_align, fitted to a flank they
// reach past the gap, or cut by the overlap length around an N run of that
// length; each reaching the opposite flank by the same amount means a zero gap.
TEST_F(AssembleJoins, TwoExtensionsJoinedOverTheirOverlapOrCutAroundAnNRun) {
    struct Case {
        const char* name;
        std::string before, after;
        int overlen;
        std::string expected;
        const char* logged = "";
        std::string right = G(200, 300);
    };
    const std::vector<Case> cases = {
        // Two extensions overlapping by 20: joined over the overlap; unrelated
        // ones are cut by the overlap length around an N run of that length.
        {"overlap of 20", G(100, 160), G(140, 200), 20, G(100, 200)},
        {"unrelated extensions", G(100, 160), G(3000, 3060), 20, G(100, 140) + n_run(20) + G(3020, 3060),
         "the overlap of the two sequence cannot be decided, try to connect with edge\n", G(3060, 3160)},
        // Zero-gap check: overlaps of 9 with both flanks (match 1 each):
        // before without its last 9.
        {"zero gap: both 1 past min_align", G(4000, 4021) + G(200, 209), G(91, 100) + G(4100, 4121), 10, G(4000, 4021)},
        // Overlaps of exactly min_align (match 0) do not count, on either side.
        {"zero gap: left at min_align", G(4000, 4022) + G(200, 208), G(91, 100) + G(4100, 4122), 11,
         G(4000, 4019) + n_run(11) + G(4102, 4122)},
        {"zero gap: right at min_align", G(4000, 4021) + G(200, 209), G(92, 100) + G(4100, 4121), 10,
         G(4000, 4020) + n_run(10) + G(4102, 4121)},
        // Only below a gap of 150.
        {"zero gap: gap of 149", G(4000, 4091) + G(200, 209), G(91, 100) + G(4100, 4191), 51, G(4000, 4091)},
        {"zero gap: gap of 150", G(4000, 4091) + G(200, 209), G(91, 100) + G(4100, 4191), 50,
         G(4000, 4050) + n_run(50) + G(4141, 4191)},
        // Extensions of exactly min_align bases are checked.
        {"zero gap: extensions of min_align", G(201, 209), G(91, 99), 4, ""},
        // An overlap of exactly min_align between the extensions is not taken.
        {"overlap of min_align", G(100, 160), G(152, 200), 8, G(100, 152) + n_run(8) + G(160, 200)},
        // after lies in before's end (one mismatch): before's bases are kept.
        {"overlap of all of after", G(100, 160), flipped(G(140, 160), {10}), 20, G(100, 160)},
        // 8-base extensions take part in the alignment.
        {"before of min_align", G(101, 109), G(100, 200), 9, G(101, 200)},
        {"after of min_align", G(100, 200), G(191, 199), 9, G(100, 199)},
        // An extension reaching more than Min_overlap past the gap into the
        // opposite flank is fitted to it.
        {"before Min_overlap past", G(100, 231), G(5000, 5020), 51, G(100, 200)},
        {"before exactly Min_overlap past", G(100, 230), G(5000, 5020), 50, G(100, 180) + n_run(50) + G(5000, 5020)},
        {"after Min_overlap past", G(5000, 5020), G(69, 200), 51, G(100, 200)},
        {"after exactly Min_overlap past", G(5000, 5020), G(70, 200), 50, G(5000, 5020) + n_run(50) + G(120, 200)},
        // An extension of exactly overlen bases is cut to nothing.
        {"before of overlen", G(5000, 5020), G(6000, 6060), 20, n_run(20) + G(6020, 6060)},
        {"after of overlen", G(6000, 6060), G(5000, 5020), 20, G(6000, 6040) + n_run(20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_log();
        EXPECT_EQ(cut_seq(c.before, c.after, c.overlen, G(0, 100), c.right, 0), c.expected);
        if (*c.logged != '\0') {
            EXPECT_NE(log().find(c.logged), std::string::npos) << log();
        }
    }
}

}  // namespace
