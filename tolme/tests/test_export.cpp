#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "readmotif.h"
#include "tanmotif2fasta.h"
#include "trs2fasta.h"
#include "utils_unix.h"

using namespace tolme;

TEST(FamilyFileNames, FormAndLengthLimit) {
    EXPECT_STREQ(FamFileName(".", 7, 2), "./2.7");
    EXPECT_STREQ(FamFileName("out/dir", 0, -1), "out/dir/-1.0");
    EXPECT_STREQ(FamFileName(".", 4), "./4");
    EXPECT_STREQ(FamFileName("/tmp", -3), "/tmp/-3");

    // The name may be 252 characters long, not one more.
    std::string path248(248, 'p');
    EXPECT_EQ(std::string(FamFileName(path248.c_str(), 7, 2)), path248 + "/2.7");
    std::string path249(249, 'p');
    EXPECT_EQ(std::string(FamFileName(path249.c_str(), 12)), path249 + "/12");
    EXPECT_EXIT(FamFileName(path249.c_str(), 7, 2), ::testing::ExitedWithCode(1), "Path name too long");
    std::string path250(250, 'p');
    EXPECT_EXIT(FamFileName(path250.c_str(), 12), ::testing::ExitedWithCode(1), "Path name too long");
    std::string huge(100000, 'p');
    EXPECT_EXIT(FamFileName(huge.c_str(), 1), ::testing::ExitedWithCode(1), "Path name too long");
}

TEST(FamilyOrder, ComparatorsCompareWithoutOverflow) {
    TRSRecord lo = {nullptr, 0, 0, INT_MIN, 0, false, 1};
    TRSRecord hi = {nullptr, 0, 0, 1, 0, false, 2};
    EXPECT_LT(CmpTRS(&lo, &hi), 0);
    EXPECT_GT(CmpTRS(&hi, &lo), 0);
    EXPECT_EQ(CmpTRS(&hi, &hi), 0);
    MotifRecord mlo = {nullptr, 0, 0, INT_MIN, 1};
    MotifRecord mhi = {nullptr, 0, 0, INT_MAX, 2};
    EXPECT_LT(CmpMotif(&mlo, &mhi), 0);
    EXPECT_GT(CmpMotif(&mhi, &mlo), 0);
}

TEST(ResourceQueries, FiguresSaturate) {
    EXPECT_EQ(MemFigureFromKb(1000), 1000000u);
    EXPECT_EQ(MemFigureFromKb(4294967), 4294967000u);
    EXPECT_EQ(MemFigureFromKb(4294968), UINT_MAX);
    EXPECT_EQ(MemFigureFromKb(1LL << 40), UINT_MAX);
    EXPECT_EQ(MemFigureFromKb(-5), 0u);

    unsigned before = GetPeakMemUseBytes();
    unsigned now = GetMemUseBytes();
    EXPECT_GT(now, 0u);
    EXPECT_GE(GetPeakMemUseBytes(), now);
    EXPECT_GE(GetPeakMemUseBytes(), before);
    double ram = GetRAMSize();
    EXPECT_GT(ram, 0);
    EXPECT_LE(ram, 1.8e9);
}
