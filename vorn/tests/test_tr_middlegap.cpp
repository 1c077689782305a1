// What the middle-gap strategy returns for a repeat longer than 30 bases
// between 100 unique bases on each side, with error-free 100-base reads every
// 5 bases: not the truth, but the gap's length with a truth prefix and a truth
// suffix around a run of N.
//
// Why: the repeat fills extend each flank only once, by the anchor read (the
// read with the smallest overlap above 30 bases with the flank: 35 here) and
// the reads voting with it, so a flank grows by at most ReadLen - 31 bases (65
// or, with an anchor of 32 or 31, 68 or 69). Two growths of about 65 bases
// never reach across a gap of 230 bases or more, so no closure is tried and
// the fill is the non-repeat part of each growth, each with one unit of N
// towards the repeat, and N between: the repeat itself is never written.
// The non-repeat part ends, on the left, at the first window after the flank
// that is any rotation of the unit, and begins, on the right, after the last
// window equal to the unit as the left flank ends with it. In unique sequence
// a short unit occurs by chance: CA 44 bases after the left flank and 12
// bases before the right flank, ACG (as CGA) 50 bases after the left flank;
// the kept parts shrink to those bases. Longer units do not occur by chance
// here and the whole growths are kept.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "Common.h"
#include "fillgap.h"
#include "test_util.h"

using namespace vorn;

namespace {

class TRMiddleGap : public vorn_test::DefaultsTest {};

struct Fill {
    std::string inGap, fill;
    int realgaplen;
    size_t leftContig;
};

// The gap `inGap` between two random 300-base contigs, reads every 5 bases.
Fill fill_gap(std::mt19937& rng, const std::string& inGap) {
    std::string c1 = vorn_test::random_dna(rng, 300), c2 = vorn_test::random_dna(rng, 300);
    const std::string truth = c1 + inGap + c2;
    Gap g = vorn_test::tiled_gap(truth, 3, static_cast<int>(inGap.size()));
    int realgaplen = 1;
    std::string fill = MiddleGapAssemble(g, c1, c2, realgaplen, 0);
    return {inGap, fill, realgaplen, c1.size()};
}

// The fill is `left` truth bases, only N, then `right` truth bases.
void expect_parts(const Fill& f, int left, int right) {
    ASSERT_EQ(f.fill.size(), f.inGap.size());
    const size_t l = static_cast<size_t>(left), r = static_cast<size_t>(right);
    EXPECT_EQ(f.fill.substr(0, l), f.inGap.substr(0, l));
    EXPECT_EQ(f.fill.substr(f.fill.size() - r), f.inGap.substr(f.inGap.size() - r));
    EXPECT_EQ(f.fill.substr(l, f.fill.size() - l - r), std::string(f.fill.size() - l - r, 'N'));
    EXPECT_EQ(f.realgaplen, 1);
    EXPECT_EQ(f.leftContig, 300u);
}

}  // namespace

TEST_F(TRMiddleGap, OneUnitRepeatLeavesTruthEndsAroundN) {
    struct Case {
        std::string unit;
        int copies, left, right;
    } cases[] = {
        {"CA", 20, 44, 12},         // chance CA in the unique bases
        {"ACG", 15, 50, 65},        // a chance CGA after the left flank
        {"ACGTC", 10, 65, 65},
        {"ACGTTC", 8, 65, 68},      // the right anchor overlaps by 32
        {"AGCTTGACCTG", 5, 65, 65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        reset();
        std::mt19937 rng(33);
        const std::string u1 = vorn_test::random_dna(rng, 100);
        const std::string inGap = u1 + vorn_test::rep(c.unit, c.copies) + vorn_test::random_dna(rng, 100);
        const Fill f = fill_gap(rng, inGap);
        EXPECT_TRUE(vorn_test::contains(log(), "\tTRGAP\n"));
        EXPECT_TRUE(vorn_test::contains(log(), "TR unfull filled!\t" + std::to_string(inGap.size()) + "\n"));
        expect_parts(f, c.left, c.right);
    }
}

// Two units of 8 bases (4 and 2.75 copies) with 60 unique bases between them:
// the several-unit fill extends the flanks the same way (anchors of 35 and 31)
// and keeps both growths whole.
TEST_F(TRMiddleGap, SeveralUnitRepeatLeavesTruthEndsAroundN) {
    std::mt19937 r2(21);
    std::string inGap = vorn_test::random_dna(r2, 100) + vorn_test::rep("ACGTTGCA", 4);
    inGap += vorn_test::random_dna(r2, 60) + vorn_test::rep("AGGTCTTC", 2) + "AGGTCT";
    inGap += vorn_test::random_dna(r2, 100);
    std::mt19937 rng(33);
    const Fill f = fill_gap(rng, inGap);
    EXPECT_TRUE(vorn_test::contains(log(), "\tTRGAP!\n"));
    EXPECT_TRUE(vorn_test::contains(log(), "TR unfull filled!\t" + std::to_string(inGap.size()) + "\n"));
    expect_parts(f, 65, 69);
}
