// Overlap trust test: length bounds, short overlaps held twice by one read, and
// repeat distances from the tag table.
#include <gtest/gtest.h>

#include "Common.h"
#include "join.h"
#include "matrix.h"
#include "test_util.h"

using namespace vorn;
using vorn_test::random_dna;

namespace {

// The first `count` 6-mers of patt recur at `distance`.
void recur_first(vorn_test::TestTags& tags, const std::string& patt, int count, int distance) {
    for (int i = 0; i < count; ++i) tags.recur(patt.substr(static_cast<size_t>(i), 6), distance);
}

class Trust : public vorn_test::ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        Method = 5;
    }
    std::string X = random_dna(7, 2000);
};

// Over 100 bases an overlap is trusted whatever the table says, at 100 the
// table decides; under min_align (8) never, from 8 to 12 bases the reads
// decide (one read holding it twice breaks trust), from 13 on the table.
// Every 6-mer of a pattern is marked as a repeat at a distance of 200.
TEST_F(Trust, LengthBoundsDecideFirst) {
    struct Case {
        int len;
        bool tagged;  // the table is given
        bool twice;   // a read holds the pattern twice
        bool trusted;
    } cases[] = {
        {101, true, true, true}, {100, true, true, false},  {7, false, false, false},
        {8, false, false, true}, {12, false, true, false}, {13, false, true, true},
    };
    for (const Case& c : cases) {
        vorn_test::TestTags tags;
        const std::string patt = X.substr(0, static_cast<size_t>(c.len));
        recur_first(tags, patt, c.len - 5, 200);
        TagInfo* none = nullptr;
        BlockReads reads{Read(patt + X.substr(1500, 20) + (c.twice ? patt : std::string()), 0)};
        EXPECT_EQ(CheckOver(patt, c.tagged ? tags.table : none, reads), c.trusted) << c.len;
    }
}

TEST_F(Trust, ShortOverlapHeldTwiceByOneReadIsNotTrusted) {
    TagInfo* none = nullptr;
    const std::string ten = X.substr(500, 10);
    BlockReads once{Read(X.substr(400, 200), 0), Read(X.substr(450, 100), 0)};
    EXPECT_TRUE(CheckOver(ten, none, once));
    BlockReads twice = once;
    twice.emplace_back(X.substr(480, 40) + ten + X.substr(900, 30), 0);
    EXPECT_FALSE(CheckOver(ten, none, twice));
    // Overlapping occurrences count: "ACACACACAC" holds "ACACACAC" three times.
    BlockReads periodic{Read("GGGACACACACACGGG", 0)};
    EXPECT_FALSE(CheckOver("ACACACAC", none, periodic));
}

TEST_F(Trust, ReadsShorterThanTheOverlapAreSkipped) {
    TagInfo* none = nullptr;
    const std::string twelve = X.substr(100, 12);
    BlockReads reads{Read("ACG", 0), Read(X.substr(50, 11), 0), Read("", 0), Read(X.substr(0, 300), 0)};
    EXPECT_TRUE(ShortOverCheck(twelve, reads));
    EXPECT_TRUE(CheckOver(twelve, none, reads));
}

TEST_F(Trust, RepeatDistanceLongerThanTheOverlapBreaksTrust) {
    const std::string patt = X.substr(1000, 20);  // 15 6-mers; 9 sharing a distance make a repeat
    BlockReads reads{Read(X.substr(900, 300), 0)};
    struct Case {
        int marked;
        int distance;
        bool trusted;
    } cases[] = {{15, 30, false}, {15, 15, true}, {15, 20, true}, {9, 30, false}, {8, 30, true}};
    for (const Case& c : cases) {
        vorn_test::TestTags tags;
        recur_first(tags, patt, c.marked, c.distance);
        EXPECT_EQ(CheckOver(patt, tags.table, reads), c.trusted) << c.marked << " x " << c.distance;
        EXPECT_EQ(IsRepeatSeq(patt, tags.table), !c.trusted);
    }
    TagInfo* none = nullptr;  // no table: nothing is known to repeat
    EXPECT_TRUE(CheckOver(patt, none, reads));
}

// Under 12 bases the repeat test asks for a single 6-mer at a distance longer
// than the pattern; from 12 on for |patt| - 11 of them. Every 6-mer counts, the
// last one included.
TEST_F(Trust, RepeatTestThresholdFollowsThePatternLength) {
    struct Case {
        int len;
        int first, count;  // 6-mers first .. first + count - 1 get distance 40
        bool repeat;
    } cases[] = {
        {11, 0, 0, false}, {11, 0, 1, true},  // threshold 1
        {12, 0, 0, false}, {12, 0, 1, true},  // threshold 1
        {20, 6, 9, true},  {20, 6, 8, false}, // the last 9 of 15 6-mers; 8 of them
    };
    for (const Case& c : cases) {
        vorn_test::TestTags tags;
        const std::string patt = X.substr(300, static_cast<size_t>(c.len));
        for (int i = c.first; i < c.first + c.count; ++i) tags.recur(patt.substr(static_cast<size_t>(i), 6), 40);
        EXPECT_EQ(IsRepeatSeq(patt, tags.table), c.repeat) << c.len << " " << c.first << " " << c.count;
    }
}

TEST_F(Trust, CountsAreSummedPerDistanceAcrossSixMers) {
    const std::string patt = X.substr(1200, 20);
    BlockReads reads{Read(X.substr(1100, 300), 0)};
    vorn_test::TestTags tags;
    // 5 + 4 6-mers at two different distances: neither reaches 9.
    recur_first(tags, patt, 5, 40);
    for (int i = 5; i < 9; ++i) tags.recur(patt.substr(static_cast<size_t>(i), 6), 50);
    EXPECT_TRUE(CheckOver(patt, tags.table, reads));
    // A second distance on the same 6-mers adds to 40's count.
    for (int i = 5; i < 9; ++i) tags.recur(patt.substr(static_cast<size_t>(i), 6), 40);
    EXPECT_FALSE(CheckOver(patt, tags.table, reads));
}

}  // namespace
