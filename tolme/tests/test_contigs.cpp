/*
 * Tests the contig table, which lays labelled contigs end to end on one global axis in 1024-letter
 * bins, and the bin map built over it. Contigs are added with AddContig or AddContigPos.
 * GlobalizeContigs then gives each a bin-aligned start in hash-bucket order and returns the total
 * length, after which ContigToGlobal works. GlobalToContig works only once SetSeqLength and
 * MakeContigMap have built the bin-to-contig map. Bad input makes the code exit with status 1 and
 * a message, which the tests check with EXPECT_EXIT.
 */
#include <gtest/gtest.h>

#include <string>

#include "contigs.h"
#include "makecontigmap.h"
#include "support/mem.h"
#include "support/text.h"
#include "test_util.h"

using namespace tolme;

class ContigTable : public ::testing::Test {
protected:
    // The table is reached only through free functions, so it outlives each test; clearing it
    // before and after keeps one test's contigs out of the next.
    void SetUp() override { ClearContigs(); }
    void TearDown() override { ClearContigs(); }
};

TEST_F(ContigTable, StartsFollowBucketOrderOnBinBoundaries) {
    // "big" (1024 letters, no rounding) and "one" (1 letter, rounded up to
    // 1024): whichever the bucket walk meets first starts at 0.
    ASSERT_NE(Hash("big"), Hash("one"));
    // Both insertion orders must give the same layout, because starts follow the hash buckets and
    // not the order of adding. Each contig fills one bin, so the total is 2 × 1024 = 2048.
    for (int order = 0; order < 2; ++order) {
        ClearContigs();
        if (order == 0) {
            AddContig("big", 0, 1024);
            AddContig("one", 0, 1);
        } else {
            AddContig("one", 0, 1);
            AddContig("big", 0, 1024);
        }
        EXPECT_EQ(GlobalizeContigs(), 2048);
        bool bigFirst = Hash("big") < Hash("one");
        EXPECT_EQ(ContigToGlobal(0, "big"), bigFirst ? 0 : 1024);
        EXPECT_EQ(ContigToGlobal(0, "one"), bigFirst ? 1024 : 0);
    }
}

TEST_F(ContigTable, SameBucketChainStartsAtTheNewestEntry) {
    // Labels that share a bucket: the newest entry heads the chain and gets
    // the lower start.
    std::string first = "a0";
    std::string second;
    // Tries up to 200000 labels for one whose hash matches that of "a0"; if none turns up, the
    // test is skipped rather than failed.
    for (int i = 1; second.empty() && i < 200000; ++i) {
        std::string cand = "a" + std::to_string(i);
        if (Hash(cand.c_str()) == Hash(first.c_str())) second = cand;
    }
    if (second.empty()) GTEST_SKIP() << "no colliding label found";
    AddContig(first.c_str(), 0, 10);
    AddContig(second.c_str(), 0, 10);
    GlobalizeContigs();
    // Each 10-letter contig rounds up to one bin, so the older entry starts exactly 1024 after the
    // newer one.
    EXPECT_EQ(ContigToGlobal(0, second.c_str()) + 1024, ContigToGlobal(0, first.c_str()));
}

TEST_F(ContigTable, AddContigPosGrowsAndKeysOnTheCutLabel) {
    // AddContigPos stretches a contig to cover the highest position it has seen, so positions 10,
    // 11 and 3 give "c1" 12 letters: position 11 maps and 12 is out of bounds.
    AddContigPos("c1", 10);
    AddContigPos("c1", 11);
    AddContigPos("c1", 3);
    // Only the text before the first blank is the key, so both c2 calls grow one contig, to 21
    // letters.
    AddContigPos("c2 with description", 5);
    AddContigPos("c2", 20);  // same contig as "c2 with description"
    // Two contigs of at most 21 letters take one bin each: 2048.
    EXPECT_EQ(GlobalizeContigs(), 2048);
    int c1 = ContigToGlobal(11, "c1");
    EXPECT_EQ(ContigToGlobal(0, "c1") + 11, c1);
    EXPECT_EQ(ContigToGlobal(20, "c2") - 20, ContigToGlobal(0, "c2"));
    // ContigToGlobal looks the label up as given, without the blank cut
    EXPECT_EXIT(ContigToGlobal(0, "c2 other words"), ::testing::ExitedWithCode(1),
                "ContigToGlobal: contig not found \\(c2 other words\\)");
    EXPECT_EXIT(ContigToGlobal(12, "c1"), ::testing::ExitedWithCode(1), "ContigToGlobal: out of bounds");
    EXPECT_EXIT(ContigToGlobal(21, "c2"), ::testing::ExitedWithCode(1), "ContigToGlobal: out of bounds");
    EXPECT_EXIT(AddContigPos("c3", -1), ::testing::ExitedWithCode(1), "AddContigPos: invalid position -1");
}

TEST_F(ContigTable, GlobalPositionsMapBackToTheirContigAndPaddingIsRefused) {
    AddContig("long", 0, 1500);  // bins 0 and 1, then padding to 2048
    AddContig("short", 0, 100);
    // 1500 rounds up to 2048 and 100 to 1024, which makes 3072 in whichever order the hashes place
    // them.
    int length = GlobalizeContigs();
    EXPECT_EQ(length, 3072);
    // Bin 3 (3072 to 4095) holds no contig, which is why position 3500 below doesn't map.
    SetSeqLength(4096);  // one empty bin at the end
    MakeContigMap();
    int lo = ContigToGlobal(0, "long");
    int local = -1;
    EXPECT_STREQ(GlobalToContig(lo + 1499, &local), "long");
    EXPECT_EQ(local, 1499);
    int so = ContigToGlobal(0, "short");
    EXPECT_STREQ(GlobalToContig(so + 99, &local), "short");
    EXPECT_EQ(local, 99);

    // Positions below 0, or at or past the sequence length, are invalid. A valid position in a bin
    // with no contig doesn't map. One inside a contig's bin but past its length is out of bounds.
    const struct {
        int pos;
        const char* message;
    } errors[] = {
        {-1, "GlobalToContig: invalid pos"},
        {4096, "GlobalToContig: invalid pos"},
        {3500, "GlobalToContig: doesn't map"},
        {lo + 1500, "GlobalToContig: out of bounds"},  // padding inside the contig's last bin
        {so + 100, "GlobalToContig: out of bounds"},
    };
    for (const auto& e : errors)
        EXPECT_EXIT(GlobalToContig(e.pos, &local), ::testing::ExitedWithCode(1), e.message) << e.pos;
    EXPECT_EXIT(ContigToGlobal(0, "missing"), ::testing::ExitedWithCode(1),
                "ContigToGlobal: contig not found \\(missing\\)");
    EXPECT_EXIT(ContigToGlobal(-1, "short"), ::testing::ExitedWithCode(1), "ContigToGlobal: out of bounds");
}

TEST_F(ContigTable, UnbuiltOrMisalignedMapsAndInsaneLengthsStop) {
    AddContig("x", 0, 10);
    GlobalizeContigs();
    // No map yet: a lookup must stop, not read an unbuilt table.
    int local = 0;
    EXPECT_EXIT(GlobalToContig(5, &local), ::testing::ExitedWithCode(1), "GlobalToContig: doesn't map");
    SetSeqLength(1000);
    // 1000 is not a multiple of 1024.
    EXPECT_EXIT(MakeContigMap(), ::testing::ExitedWithCode(1), "MakeContigMap: expects rounded size");
    SetSeqLength(0);
    // A sequence length of 0 leaves the bin of x outside the sequence.
    EXPECT_EXIT(MakeContigMap(), ::testing::ExitedWithCode(1), "MakeContigMap: contig x lies outside the sequence");
    ClearContigs();
    AddContig("y", 100, 10);
    SetSeqLength(1024);
    // Contig starts must also be multiples of 1024, and 100 is not.
    EXPECT_EXIT(MakeContigMap(), ::testing::ExitedWithCode(1), "MakeContigMap: expected rounded contig from");
    ClearContigs();
    AddContig("z", 0, 0);
    EXPECT_EXIT(GlobalizeContigs(), ::testing::ExitedWithCode(1), "GlobalizeContigs, insane length 0");
    ClearContigs();
    // Lengths of 0 and 500000000 are refused for a single contig. Five contigs of 499999999 each
    // pass one by one and fail only on their sum.
    AddContig("w", 0, 500000000);
    EXPECT_EXIT(GlobalizeContigs(), ::testing::ExitedWithCode(1), "GlobalizeContigs, insane length 500000000");
    ClearContigs();
    for (int i = 0; i < 5; ++i) AddContig(("big" + std::to_string(i)).c_str(), 0, 499999999);
    EXPECT_EXIT(GlobalizeContigs(), ::testing::ExitedWithCode(1), "GlobalizeContigs: genome longer than");
}

TEST_F(ContigTable, LogListsLabelHashStartAndLength) {
    AddContig("chrom_with_a_very_long_label", 0, 77);
    GlobalizeContigs();
    tolme_test::LogCapture capture;
    LogContigs();
    char line[200];
    // %20.20s cuts the label to 20 letters; the row gives label, hash, start 0 and length 77.
    snprintf(line, sizeof line, "%20.20s  %6d  %10d  %10d\n", "chrom_with_a_very_lo", Hash("chrom_with_a_very_long_label"),
             0, 77);
    EXPECT_EQ(capture.text(),
              "               Label    Hash         Pos     Length\n"
              "--------------------  ------  ---------- ----------\n" +
                  std::string(line));
}

// Each case lists contigs as start, length, index and label, and map[i] is the index of the contig
// holding bin i. In the third case "a" spans 2500 letters over bins 0 to 2, "b" at 3072 takes bin
// 3, and "c" at 4096 with 1025 letters needs bins 4 and 5.
TEST(ContigIndexMap, EachBinNamesTheContigThatHoldsItOrMinus1) {
    char a[] = "a";
    char b[] = "b";
    char c[] = "c";
    struct Case {
        std::vector<ContigData> contigs;
        std::vector<int> map;
    } cases[] = {
        {{{0, 1000, 0, a}, {2048, 1, 1, b}}, {0, -1, 1}},  // ends one past a multiple of 1024: 3 bins
        {{{0, 1024, 0, a}, {2048, 1024, 1, b}}, {0, -1, 1}},
        {{{0, 2500, 0, a}, {3072, 10, 1, b}, {4096, 1025, 2, c}}, {0, 0, 0, 1, 2, 2}},
        {{{0, 0, 0, a}, {1024, 5, 1, b}}, {-1, 1}},  // an empty contig holds no bin
    };
    for (const Case& cs : cases) {
        int* map = MakeContigMap(cs.contigs.data(), static_cast<int>(cs.contigs.size()));
        for (size_t i = 0; i < cs.map.size(); ++i) EXPECT_EQ(map[i], cs.map[i]) << i;
        // The map comes back as an allocation that the caller frees with freemem.
        freemem(map);
    }
    // No contigs give no map.
    EXPECT_EQ(MakeContigMap(nullptr, 0), nullptr);
}

TEST(ContigIndexMapDeathTest, OffBinOverlappingOrUnorderedContigsStop) {
    char a[] = "a";
    char b[] = "b";
    // The start 1000 is not a multiple of 1024.
    std::vector<ContigData> offBin = {{0, 10, 0, a}, {1000, 10, 1, b}};
    EXPECT_EXIT(MakeContigMap(offBin.data(), 2), ::testing::ExitedWithCode(1),
                "MakeContigMap: Contig does not start on bin boundary");
    // "a" spans bins 0 and 1 and "b" starts in bin 1, so bin 1 would be claimed twice.
    std::vector<ContigData> overlap = {{0, 2000, 0, a}, {1024, 2000, 1, b}};
    EXPECT_EXIT(MakeContigMap(overlap.data(), 2), ::testing::ExitedWithCode(1), "MakeContigMap logic error 1");
    // Starts must rise from one contig to the next.
    std::vector<ContigData> unordered = {{4096, 5000, 0, a}, {0, 10, 1, b}};
    EXPECT_EXIT(MakeContigMap(unordered.data(), 2), ::testing::ExitedWithCode(1),
                "MakeContigMap: contigs not in ascending order");
}
