#include <gtest/gtest.h>

#include <random>
#include <string>

#include "Common.h"
#include "fillgap.h"
#include "test_util.h"

using namespace vorn;
using vorn_test::random_dna;

TEST(GapReadCount, NeverPastEitherArray) {
    struct Case {
        Len_t sum;
        size_t reads, positions;
        int expect;
    } cases[] = {
        {3, 3, 3, 3},  // as the loader builds it
        {5, 3, 3, 3},  // a count above both arrays
        {5, 5, 2, 2},  // positions shorter
        {5, 2, 5, 2},  // reads shorter
        {2, 5, 5, 2},  // the count below the arrays holds
        {0, 4, 4, 0},
    };
    for (const Case& c : cases) {
        Gap g;
        g.greadSum = c.sum;
        g.reads.assign(c.reads, "ACGT");
        g.position.assign(c.positions, 0);
        EXPECT_EQ(gap_read_count(g), c.expect) << c.sum << " " << c.reads << " " << c.positions;
    }
}

namespace {

class GapReads : public vorn_test::WorkerTest {
protected:
    // Error-free 100-base reads every 5 bases over a gap of gapLen bases
    // between two 300-base contigs, each read overlapping the gap.
    Gap gap_over(int gapLen) {
        inGap = random_dna(rng, gapLen);
        const std::string truth = c1 + inGap + c2;
        Gap g;
        g.id = 1;
        g.gap_length = gapLen;
        for (int p = -95; p < gapLen; p += 5) {
            g.reads.push_back(truth.substr(static_cast<size_t>(300 + p), 100));
            g.position.push_back(p);
        }
        g.greadSum = static_cast<Len_t>(g.reads.size());
        return g;
    }
    std::mt19937 rng{7};
    std::string c1 = random_dna(rng, 300), c2 = random_dna(rng, 300);
    std::string inGap;
};

}  // namespace

// A Gap whose count and reads go past its positions is filled from the reads
// that have a position, as if the count were right, by every strategy.
TEST_F(GapReads, StrategiesStopAtTheArrays) {
    for (int gapLen : {40, 200, 1600}) {
        SCOPED_TRACE(gapLen);
        Gap held = gap_over(gapLen);
        held.position.resize(held.position.size() - 7);
        held.position.shrink_to_fit();
        Gap exact = held;
        exact.reads.resize(exact.position.size());
        exact.greadSum = static_cast<Len_t>(exact.position.size());
        auto fill = [&](Gap g, int& realgaplen) {
            std::string a = c1, b = c2;
            realgaplen = 1;
            if (gapLen <= ReadLen) return SmallGapAssemble(g, a, b, realgaplen, 0);
            if (gapLen < 1500) return MiddleGapAssemble(g, a, b, realgaplen, 0);
            return BigGapAssemble(g, a, b, 0);
        };
        int realExact = 0, realHeld = 0;
        const std::string expected = fill(exact, realExact);
        EXPECT_EQ(fill(held, realHeld), expected);
        EXPECT_EQ(realHeld, realExact);
        if (gapLen < 1500) {
            EXPECT_EQ(expected, inGap);
        }
    }
}
