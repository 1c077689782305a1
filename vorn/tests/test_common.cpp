#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "Common.h"
#include "test_util.h"

using namespace vorn;

TEST(BaseCodes, LettersMapToTheirCodesAndOtherBytesToFour) {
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
}

// The two cuts the cut table (Cuts.ClampAtEveryBoundary) leaves out: mid
// clamps its start and its length, n_run gives nothing below 1.
TEST(Cuts, MidAndNRunClamp) {
    const std::string s = "ACGTA";
    EXPECT_EQ(mid(s, 3, 10), "TA");
    EXPECT_EQ(mid(s, -2, 3), "A");
    EXPECT_EQ(n_run(0), "");
    EXPECT_EQ(n_run(-4), "");
    EXPECT_EQ(n_run(3), "NNN");
}

TEST(VoteReport, LinesShowTheCountsBothBasesAndTheRatio) {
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

// die ends the process with its status after writing out what is still
// buffered: standard output always, and the log, report and output stream of
// the worker it names. Each child writes without flushing, then dies; the
// files show what reached them.
TEST(Die, ExitsWithStatusAndFlushesOutput) {
    struct Case {
        const char* name;
        int status;
        int worker;  // -1: none named
    } cases[] = {
        {"no worker", 255, -1},
        {"worker 0", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vorn_test::TempDir dir;
        EXPECT_EXIT(
            {
                if (std::freopen(dir.file("stdout").c_str(), "w", stdout) == nullptr) std::abort();
                allocate_worker_slots(1);
                logFile[0].open(dir.file("log"));
                snp[0].open(dir.file("report"));
                fout[0].open(dir.file("fill"));
                logFile[0] << "pending log line\n";
                snp[0] << "pending vote line\n";
                fout[0] << "pending fill\n";
                std::cout << "pending record\n";
                die(c.status, c.worker);
            },
            ::testing::ExitedWithCode(c.status), "");
        EXPECT_EQ(vorn_test::slurp(dir.file("stdout")), "pending record\n");
        if (c.worker >= 0) {
            EXPECT_EQ(vorn_test::slurp(dir.file("log")), "pending log line\n");
            EXPECT_EQ(vorn_test::slurp(dir.file("report")), "pending vote line\n");
            EXPECT_EQ(vorn_test::slurp(dir.file("fill")), "pending fill\n");
        }
    }
}
