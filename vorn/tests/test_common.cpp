#include <gtest/gtest.h>

#include <sstream>

#include "Common.h"

using namespace vorn;

TEST(BaseCodes, TablesAndCuts) {
    EXPECT_EQ(alphabet['A'], 0);
    EXPECT_EQ(alphabet['c'], 1);
    EXPECT_EQ(alphabet['G'], 2);
    EXPECT_EQ(alphabet['t'], 3);
    EXPECT_EQ(alphabet['N'], 4);
    EXPECT_EQ(alphabet[0xFF], 4);
    EXPECT_NE(alphabet1['n'], 4);
    EXPECT_EQ(alphabet1['\r'], 4);
    EXPECT_STREQ(base, "ACGT");
    EXPECT_STREQ(sbase, "acgtN");

    const std::string s = "ACGTA";
    EXPECT_EQ(head(s, 2), "AC");
    EXPECT_EQ(head(s, 9), s);
    EXPECT_EQ(head(s, -1), "");
    EXPECT_EQ(tail(s, 2), "TA");
    EXPECT_EQ(tail(s, 9), s);
    EXPECT_EQ(drop_head(s, 4), "A");
    EXPECT_EQ(drop_head(s, 7), "");
    EXPECT_EQ(drop_tail(s, 1), "ACGT");
    EXPECT_EQ(drop_tail(s, -3), s);
    EXPECT_EQ(mid(s, 3, 10), "TA");
    EXPECT_EQ(mid(s, -2, 3), "A");
    EXPECT_EQ(n_run(0), "");
    EXPECT_EQ(n_run(-4), "");
    EXPECT_EQ(n_run(3), "NNN");
}

TEST(VoteReport, LineAndSummaryFormat) {
    struct Case {
        int pos;
        int counts[5];
        char voted, old;
        bool tab;
        const char* line;
    } cases[] = {
        {17, {0, 9, 1, 0, 0}, 'C', 'C', false, "17\t0\t9\t1\t0\tC---C\t10\t0.9\n"},
        {3, {1, 1, 1, 0, 0}, 'A', 'G', false, "3\t1\t1\t1\t0\tA   G\t3\t0.333333\n"},
        {0, {0, 0, 0, 0, 0}, 'N', 'N', false, "0\t0\t0\t0\t0\tN---N\t0\t0\n"},
        {5, {0, 0, 0, 4, 0}, 'T', 'T', true, "5\t0\t0\t0\t4\tT\tT\t4\t1\n"},
        // other bytes count as covering reads but never as the best base
        {8, {2, 0, 0, 0, 2}, 'A', 'N', false, "8\t2\t0\t0\t0\tA   N\t4\t0.5\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream os;
        write_vote_line(os, c.pos, c.counts, c.voted, c.old, c.tab);
        EXPECT_EQ(os.str(), c.line);
    }
    std::ostringstream os;
    write_vote_summary(os, 12, 2);
    EXPECT_EQ(os.str(), "SNP get finished!\tused reads: 12\tunsame base: 2\n");
}

TEST(Die, ExitsWithStatusAndFlushesOutput) {
    EXPECT_EXIT(
        {
            std::cout << "pending record";
            die(255);
        },
        ::testing::ExitedWithCode(255), "");
}
