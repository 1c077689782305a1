#include <gtest/gtest.h>

#include "darv.h"
#include "model_fixture.h"

using namespace darv;

// The per-gap summary: per scaffold its contig and gap counts, per gap its
// number, length, records written and the lengths of the contigs on both
// sides. A scaffold of N's only has no contig and no gap (not -1 gaps).
TEST(GapsInfo, OneLinePerScaffoldAndGapAndWriteFailuresEndTheRun) {
    darv_test::ModelFixture m;
    darv_test::TempDir dir;
    ScaffoldInfo empty;
    empty.scaffoldId = "8";
    scaffoldInfo.push_back(empty);
    scaffoldSum = 2;
    readSumInEachGap = {3, 0};
    OutputGapsInfo(dir.file("s.gapsinfo"));
    EXPECT_EQ(darv_test::slurp(dir.file("s.gapsinfo")),
              ">7\t3\t2\n0\t50\t3\t300\t150\n1\t250\t0\t150\t300\n>8\t0\t0\n");

    EXPECT_EXIT(OutputGapsInfo("/dev/full"), testing::ExitedWithCode(1),
                darv_test::literal("Can't write output file: /dev/full\n"));
    EXPECT_EXIT(OutputGapsInfo(dir.file("none/s.gapsinfo")), testing::ExitedWithCode(1),
                darv_test::literal("Can't open output file: " + dir.file("none/s.gapsinfo") + "\n"));
}
