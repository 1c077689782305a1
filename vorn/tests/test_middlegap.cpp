#include <gtest/gtest.h>

#include <random>

#include "Common.h"
#include "fillgap.h"
#include "test_util.h"

using namespace vorn;

namespace {

using vorn_test::random_dna;

// One worker slot with a readable log; the read length and overlap are the
// defaults the expectations are written for.
class MiddleGap : public vorn_test::DefaultsTest {
protected:
    bool logged(const std::string& s) { return vorn_test::contains(log(), s); }

    std::mt19937 rng{616};
};

}  // namespace

TEST_F(MiddleGap, TooManyReadsOrAShortContigGiveAnNRunAndLeaveTheContigs) {
    // The read cap compares against 120 x gap length in unsigned 32 bits: a
    // gap of 35791395 bases caps at 104 reads (4294967400 wraps to 104).
    struct Case {
        int reads, gapLen, contigLen;
        bool refused;
    } cases[] = {
        {1200, 10, 300, false}, {1201, 10, 300, true},      // at most 120 reads per gap base
        {2000, 400, 300, false}, {2001, 400, 300, true},    // at most 2000 reads
        {10, 400, 32, false},    {10, 400, 31, true},       // contigs of ContigLen bases
        {105, 35791395, 300, true},                         // the 32-bit product wraps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reads << " reads, gap " << c.gapLen << ", contigs " << c.contigLen);
        reset();
        Gap g;
        g.id = 4;
        g.gap_length = c.gapLen;
        g.reads.assign(static_cast<size_t>(c.reads), std::string(40, 'N'));  // screened out: kept cheap
        g.position.assign(static_cast<size_t>(c.reads), 0);
        g.greadSum = static_cast<Len_t>(c.reads);
        std::string c1 = random_dna(rng, c.contigLen), c2 = random_dna(rng, c.contigLen);
        const std::string before1 = c1, before2 = c2;
        int realgaplen = 1;
        const std::string fill = MiddleGapAssemble(g, c1, c2, realgaplen, 0);
        const std::string line =
            "Too Many reads for gap4\t" + std::to_string(c.reads) + "\t" + std::to_string(c.gapLen) + "\n";
        EXPECT_EQ(logged(line), c.refused);
        EXPECT_EQ(logged("gap read num: "), !c.refused);
        if (c.refused) {
            EXPECT_EQ(log(), "Treat the gap as middle size gap!\n" + line);
            EXPECT_EQ(fill, std::string(static_cast<size_t>(c.gapLen), 'N'));
            EXPECT_EQ(realgaplen, 1);
            EXPECT_EQ(c1, before1);
            EXPECT_EQ(c2, before2);
        }
    }
}

TEST_F(MiddleGap, FlanksAreUpperCasedContigEndsAndOnlyScreenedReadsAreUsed) {
    // The left contig is longer than 2 x ReadLen and partly lower case with a
    // stray letter: its last 200 bases, upper-cased, the stray letter as 'A'.
    // The right contig is shorter and used whole.
    std::string leftEnd = random_dna(rng, 200);
    std::string c1 = random_dna(rng, 100) + leftEnd, c2 = random_dna(rng, 150);
    for (size_t i = 0; i < 50; ++i) c1[100 + i] = static_cast<char>(c1[100 + i] - 'A' + 'a');
    c1[120] = 'x';
    std::string flank1 = leftEnd;
    flank1[20] = 'A';

    // Taken: 31 bases, lower case. Dropped: exactly Min_overlap bases, an 'N'.
    Gap g;
    g.id = 9;
    g.gap_length = 300;
    std::string lower = random_dna(rng, 36);
    for (char& ch : lower) ch = static_cast<char>(ch - 'A' + 'a');
    g.reads = {random_dna(rng, 30), random_dna(rng, 31), lower, random_dna(rng, 20) + "N" + random_dna(rng, 20)};
    g.position = {10, 50, 100, 150};
    g.greadSum = 4;
    int realgaplen = 1;
    MiddleGapAssemble(g, c1, c2, realgaplen, 0);
    EXPECT_TRUE(logged("gap read num: 4\tusing read num: 4\n"));
    EXPECT_TRUE(logged("Before contig edge: " + flank1 + "\t200\t300\n"));
    EXPECT_TRUE(logged("After  contig edge: " + c2 + "\t150\t150\n"));
}

TEST_F(MiddleGap, SeveralUnitsGoToTheirOwnFill) {
    // Gap reads holding two repeat units of 8 bases (4 and 2.75 copies)
    // between unique ends: the several-unit fill takes the whole gap and its
    // text is returned at once; it releases the tag table itself (clean under
    // the sanitizers), and neither the block assembly nor the trim runs.
    std::mt19937 r2(21);
    using vorn_test::rep;
    const std::string inGap = random_dna(r2, 100) + rep("ACGTTGCA", 4) + random_dna(r2, 60) + rep("AGGTCTTC", 2) + "AGGTCT" +
                              random_dna(r2, 100);
    std::string c1 = random_dna(rng, 300), c2 = random_dna(rng, 300);
    const std::string truth = c1 + inGap + c2;
    Gap g = vorn_test::tiled_gap(truth, 5, static_cast<int>(inGap.size()));
    int realgaplen = 1;
    MiddleGapAssemble(g, c1, c2, realgaplen, 0);
    const std::string text = log();
    EXPECT_NE(text.find("Starting to fill gap of TR type\t2\n"), std::string::npos);
    EXPECT_NE(text.find("gap5\t" + std::to_string(g.gap_length) + "\tTRGAP!\n"), std::string::npos);
    EXPECT_EQ(text.find("Starting to fill gaps of TE type"), std::string::npos);
    EXPECT_EQ(text.find("find the type "), std::string::npos);
    EXPECT_EQ(text.find("Cut contig edge for the minus gap!"), std::string::npos);
    EXPECT_EQ(c1.size(), 300u);
}

// The main road: error-free reads every 5 bases over unique contig ends and a
// gap that holds, between 100 unique bases on each side, `copies` copies of
// `unit`. The block assembly joins the reads into exactly the gap's sequence.
// A repeat found by the tandem-repeat test goes to the block assembly when it
// is at most 30 bases long (unit length x copy number as the test reports
// them), and to the repeat fill when longer; so does a one-base unit seen
// fewer than ReadLen times, and a unit longer than ReadLen / 2 seen at most 3
// times over more than the declared gap.
TEST_F(MiddleGap, BlockAssemblyFillsTheGapExactly) {
    const std::string u11 = random_dna(rng, 11);
    const std::string u11x2 = u11 + u11 + u11.substr(0, 5);  // two copies and five bases: 3 as the test counts
    struct Case {
        std::string unit;
        int copies;
        std::string found;  // the tandem-repeat test's report, "" for none
        bool repeatFill;
        int readLen = 100;
        int declared = 0;  // the gap length the record gives, 0 for the true one
    } cases[] = {
        {"", 0, "", false},
        {"CA", 14, "find the type 2\trepeat time: 15\trepeat unit: CA\n", false},     // 30 bases
        {"CA", 15, "find the type 2\trepeat time: 16\trepeat unit: CA\n", true},      // 32
        {"ACG", 9, "find the type 3\trepeat time: 10\trepeat unit: ACG\n", false},    // 30
        {"ACG", 10, "find the type 3\trepeat time: 11\trepeat unit: ACG\n", true},    // 33
        {"ACGTC", 5, "find the type 5\trepeat time: 6\trepeat unit: CACGT\n", false}, // 30
        {"ACGTC", 6, "find the type 5\trepeat time: 7\trepeat unit: CACGT\n", true},  // 35
        {"A", 40, "find the type 1\trepeat time: 42\trepeat unit: A\n", false, 43},    // 42 < ReadLen
        {"A", 40, "find the type 1\trepeat time: 42\trepeat unit: A\n", true, 42},     // 42 is not
        // 4 copies of 11 bases over a declared gap of 43, ReadLen 21: more than 3 copies.
        {u11, 3, "find the type 11\trepeat time: 4\trepeat unit: " + u11 + "\n", true, 21, 43},
        // 3 copies of 11 bases: 33 over a declared 32 with ReadLen 21 goes to the block
        // assembly; not over a declared 33, nor with ReadLen 22 (22 is not above 22).
        {u11x2, 1, "find the type 11\trepeat time: 3\trepeat unit: " + u11 + "\n", false, 21, 32},
        {u11x2, 1, "find the type 11\trepeat time: 3\trepeat unit: " + u11 + "\n", true, 21, 33},
        {u11x2, 1, "find the type 11\trepeat time: 3\trepeat unit: " + u11 + "\n", true, 22, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unit << " x " << c.copies);
        reset();
        ReadLen = c.readLen;
        std::mt19937 r2(33);
        const std::string inGap = random_dna(r2, 100) + vorn_test::rep(c.unit, c.copies) + random_dna(r2, 100);
        std::string c1 = random_dna(r2, 300), c2 = random_dna(r2, 300);
        const std::string truth = c1 + inGap + c2;
        Gap g = vorn_test::tiled_gap(truth, 7, static_cast<int>(inGap.size()));
        if (c.declared > 0) g.gap_length = c.declared;
        int realgaplen = 1;
        const std::string fill = MiddleGapAssemble(g, c1, c2, realgaplen, 0);
        const std::string text = log();
        EXPECT_EQ(vorn_test::contains(text, "Starting to fill gaps of TE type\n"), c.copies == 0);
        if (c.copies > 0) {
            EXPECT_TRUE(vorn_test::contains(text, c.found));
        }
        EXPECT_EQ(vorn_test::contains(text, "gap7\t" + std::to_string(g.gap_length) + "\tTRGAP\n"), c.repeatFill);
        if (!c.repeatFill) {
            EXPECT_EQ(fill, inGap);
            EXPECT_EQ(realgaplen, 1);
            EXPECT_EQ(c1.size(), 300u);
        }
    }
}

// Flanks that overlap: the left contig loses the overlap and the fill is
// empty, also when the overlap is the whole left contig; the contig of 40
// bases is used whole as the flank, so no overlap can be longer.
TEST_F(MiddleGap, OverlappingContigsCutTheLeftOne) {
    for (int leftLen : {300, 41, 40}) {
        SCOPED_TRACE(leftLen);
        reset();
        std::string c1 = random_dna(rng, leftLen);
        std::string c2 = tail(c1, 40) + random_dna(rng, 260);
        Gap g;
        g.id = 3;
        g.gap_length = 200;
        g.greadSum = 0;
        int realgaplen = 1;
        const std::string fill = MiddleGapAssemble(g, c1, c2, realgaplen, 0);
        EXPECT_EQ(fill, "");
        EXPECT_EQ(realgaplen, -40);
        EXPECT_EQ(c1.size(), static_cast<size_t>(leftLen - 40));
        EXPECT_TRUE(logged("Cut contig edge for the minus gap!\n"));
    }
}
