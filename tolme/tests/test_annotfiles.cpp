/*
 * Tests the GFF readers of repeat and tandem-motif records and the writers of pile, trs and
 * image-hit files. Reader tests write a small file into a temporary directory and check the parsed
 * fields, the warnings captured from standard error, or the message and exit status of records
 * that stop the run. Writer tests build a two-contig table through the global contig functions in
 * SetUp, compare the whole written text, and clear the table in TearDown.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "contigs.h"
#include "readmotif.h"
#include "readreps.h"
#include "test_util.h"
#include "writeimages.h"
#include "writepiles.h"
#include "writetrs.h"

using namespace tolme;
using tolme_test::TempDir;

TEST(RepeatFile, RepeatRecordsAreReadInFileOrderAndOtherFeaturesSkipped) {
    TempDir dir;
    // The Repeat attribute is found wherever it sits: at the start, after "ID 7 ;", or right after
    // "Note a;" with no blank. A '.' stands for a missing number. The sequence name "chr3 x" keeps
    // its blank.
    std::string name = dir.write("reps.gff",
                                 "# repeats\n"
                                 "chr1\tRM\trepeat\t101\t400\t0\t+\t.\tRepeat L1 LINE 1 300 5\n"
                                 "chr1\tRM\tpile\t1\t2\t0\t+\t.\tPile 3\n"
                                 "chr2\tRM\trepeat\t5\t9\t0\t-\t.\tID 7 ; Repeat AluY#SINE/Alu SINE . . . ; Note x\n"
                                 "chr3 x\tRM\trepeat\t20\t10\t0\t+\t.\tNote a;Repeat (CA)n Simple 2 40 0 \n");
    ::testing::internal::CaptureStderr();
    int count = 0;
    // The pile line is skipped, so three of the four records are kept.
    RepData* reps = ReadReps(name.c_str(), &count);
    std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(count, 3);
    // Positions are start - 1 and end - 1 (101 400 becomes 100 399). RepeatFrom and RepeatTo also
    // lose one (1 300 becomes 0 299), while RepeatLeft is kept as written (5). A '.' gives -1 for
    // all three, and strand '-' sets Rev.
    const struct {
        const char* seq;
        int from, to;
        const char* name;
        const char* cls;
        int rfrom, rto, rleft;
        bool rev;
    } want[] = {
        {"chr1", 100, 399, "L1", "LINE", 0, 299, 5, false},
        {"chr2", 4, 8, "AluY#SINE/Alu", "SINE", -1, -1, -1, true},
        {"chr3 x", 19, 9, "(CA)n", "Simple", 1, 39, 0, false},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(reps[i].SeqName, want[i].seq);
        EXPECT_EQ(reps[i].From, want[i].from);
        EXPECT_EQ(reps[i].To, want[i].to);
        EXPECT_STREQ(reps[i].RepeatName, want[i].name);
        EXPECT_STREQ(reps[i].RepeatClass, want[i].cls);
        EXPECT_EQ(reps[i].RepeatFrom, want[i].rfrom);
        EXPECT_EQ(reps[i].RepeatTo, want[i].rto);
        EXPECT_EQ(reps[i].RepeatLeft, want[i].rleft);
        EXPECT_EQ(reps[i].Rev, want[i].rev);
    }
    // The record with its end before its start is kept, with a warning in
    // each pass.
    EXPECT_EQ(err,
              "WARNING: GFF line 5: invalid start 20 / end 10\n"
              "WARNING: GFF line 5: invalid start 20 / end 10\n");
    // The records own their strings, so they are released through FreeReps with the same count.
    FreeReps(reps, count);
}

TEST(RepeatFileDeathTest, MalformedRepeatRecordsStopNamingTheLine) {
    TempDir dir;
    const struct {
        const char* line2;
        const char* message;
    } cases[] = {
        {"c\tRM\trepeat\t1\t5\t0\t.\t.\tRepeat A B 1 2 3\n", "GFF line 2, Invalid strand \\."},
        {"c\tRM\trepeat\t1\t5\t0\t+\t.\tNote x\n", "GFF line 2, repeat record does not have Repeat attribute"},
        {"c\tRM\trepeat\t1\t5\t0\t+\t.\tRepeat;A B 1 2 3\n", "GFF repeat record line 2, missing space in attrs"},
        {"c\tRM\trepeat\t1\t5\t0\t+\t.\tRepeat A B 1 2\n", "GFF line 2, Repeat attribute does not have 5 fields"},
        {"c\tRM\trepeat\t1\t5\t0\t+\t.\tRepeat A B 1 2 3 4\n", "GFF line 2, Repeat attribute does not have 5 fields"},
        {"c\tRM\trepeat\t1\t5\t0\t+\t.\tRepeat A B 1 x 3\n", "GFF line 2, invalid number 'x' in Repeat attribute"},
    };
    for (const auto& c : cases) {
        std::string name = dir.write("bad.gff", std::string("c\tRM\trepeat\t1\t5\t0\t+\t.\tRepeat A B . . .\n") + c.line2);
        int count = 0;
        EXPECT_EXIT(ReadReps(name.c_str(), &count), ::testing::ExitedWithCode(1), c.message) << c.line2;
    }
}

TEST(MotifFile, MotifRecordsGiveTheirPyramidNumberAndBadOnesStop) {
    TempDir dir;
    std::string name = dir.write("m.gff",
                                 "chr1\ttolme\ttandemmotif\t5\t64\t0\t+\t.\tPyramid 4 ; Motif 1\n"
                                 "chr1\ttolme\thit\t1\t10\t0\t+\t.\tTarget chr2 1 10\n"
                                 "chr2\ttolme\ttandemmotif\t1\t130\t0\t-\t.\tID PyramidX ; Pyramid 12\n");
    int count = 0;
    MotifRecord* m = ReadMotif(name.c_str(), &count);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(m[0].Label, "chr1");
    EXPECT_EQ(m[0].From, 4);
    EXPECT_EQ(m[0].To, 63);
    EXPECT_EQ(m[0].PyramidIndex, 4);
    EXPECT_STREQ(m[1].Label, "chr2");
    EXPECT_EQ(m[1].PyramidIndex, 12);
    EXPECT_EQ(m[0].Line, 1);
    EXPECT_EQ(m[1].Line, 3);
    FreeMotifs(m, count);

    const struct {
        const char* attrs;
        const char* message;
    } bad[] = {
        {"Pyramid", "GFF tandemmotif record line 1, failed to find Pyramid attr"},
        {"Pyramid4", "GFF tandemmotif record line 1, failed to find Pyramid attr"},
        {"Pyramid x", "GFF tandemmotif record line 1, invalid Pyramid attr"},
        // The number names the family's file: digits alone, up to the value's end.
        {"Pyramid 4x", "GFF tandemmotif record line 1, invalid Pyramid attr"},
        {"Pyramid 4/../../z", "GFF tandemmotif record line 1, invalid Pyramid attr"},
        {"Pyramid -3", "GFF tandemmotif record line 1, invalid Pyramid attr"},
        {"Pyramid +4", "GFF tandemmotif record line 1, invalid Pyramid attr"},
        {"Pyramid 4.5", "GFF tandemmotif record line 1, invalid Pyramid attr"},
        {"Pyramid 2147483648", "GFF tandemmotif record line 1, invalid Pyramid attr"},
    };
    // "Pyramid" with no value or no blank is not found at all. Any value that is not plain digits
    // up to the value's end, or that exceeds 2147483647, is invalid.
    for (const auto& b : bad) {
        name = dir.write("bad.gff", std::string("c\ttolme\ttandemmotif\t1\t5\t0\t+\t.\t") + b.attrs + "\n");
        EXPECT_EXIT(ReadMotif(name.c_str(), &count), ::testing::ExitedWithCode(1), b.message) << b.attrs;
    }
    // The line is the file's, comment and blank lines counted.
    name = dir.write("bad.gff", "# motifs\n\nc\ttolme\ttandemmotif\t1\t5\t0\t+\t.\tPyramid 4x\n");
    EXPECT_EXIT(ReadMotif(name.c_str(), &count), ::testing::ExitedWithCode(1),
                "GFF tandemmotif record line 3, invalid Pyramid attr");

    const struct {
        const char* attrs;
        int pyramid;
    } good[] = {{"Pyramid 4", 4},   {"Pyramid 4;x", 4},   {"Pyramid 4 x", 4},
                {"Pyramid 0", 0},   {"Pyramid 007", 7},   {"Pyramid  4", 4},   {"Pyramid 2147483647", INT_MAX}};
    // Extra blanks before the number, leading zeros, and a ';' or a blank after it are all
    // accepted. 2147483647 is the largest value read.
    for (const auto& g : good) {
        name = dir.write("ok.gff", std::string("c\ttolme\ttandemmotif\t1\t5\t0\t+\t.\t") + g.attrs + "\n");
        m = ReadMotif(name.c_str(), &count);
        ASSERT_EQ(count, 1) << g.attrs;
        EXPECT_EQ(m[0].PyramidIndex, g.pyramid) << g.attrs;
        FreeMotifs(m, count);
    }
}

// A motif that starts or ends before the first letter lies outside every
// sequence; its length need not even be an int (6 to -2147483647).
TEST(MotifFile, RangesOutsideEverySequenceStop) {
    TempDir dir;
    // Every pair has its start or end below 1. The first pair would give a length that does not
    // fit in an int.
    const char* ranges[][2] = {{"6", "-2147483647"}, {"-2147483647", "5"}, {"0", "10"}, {"5", "0"}};
    for (const auto& r : ranges) {
        const std::string name = dir.write("bad.gff", std::string("# first\nc\ttolme\ttandemmotif\t") + r[0] + "\t" +
                                                          r[1] + "\t0\t+\t.\tPyramid 1\n");
        int count = 0;
        EXPECT_EXIT(ReadMotif(name.c_str(), &count), ::testing::ExitedWithCode(1),
                    std::string("GFF line 2 of .*bad.gff: invalid start ") + r[0] + " / end " + r[1] +
                        ", a tandem motif must start and end inside its sequence")
            << r[0] << " " << r[1];
    }
    // From the first letter on, the motif is read (an end before the start
    // with a warning); whether it lies in its contig is the export's check.
    const char* firsts[][2] = {{"1", "1"}, {"1", "5"}, {"5", "1"}};
    for (const auto& r : firsts) {
        const std::string name = dir.write("ok.gff", std::string("c\ttolme\ttandemmotif\t") + r[0] + "\t" + r[1] +
                                                         "\t0\t+\t.\tPyramid 1\n");
        int count = 0;
        MotifRecord* m = ReadMotif(name.c_str(), &count);
        ASSERT_EQ(count, 1) << r[0] << " " << r[1];
        // The values are taken as start - 1 and end - 1 even when reversed, so "5 1" gives From 4
        // and To 0.
        EXPECT_EQ(m[0].From, atoi(r[0]) - 1);
        EXPECT_EQ(m[0].To, atoi(r[1]) - 1);
        FreeMotifs(m, count);
    }
}

class AnnotationWriters : public ::testing::Test {
protected:
    void SetUp() override {
        ClearContigs();
        AddContig("chrA", 0, 500);
        // The label carries a description. It is looked up below as "chrB" and written as "chrB",
        // so contigs are keyed by the label cut at its first blank.
        AddContig("chrB desc", 0, 3000);
        GlobalizeContigs();
        MakeContigMap();
        // a and b are the global positions where the two contigs start. Hits and piles below are
        // given as offsets from them.
        a = ContigToGlobal(0, "chrA");
        b = ContigToGlobal(0, "chrB");
    }
    void TearDown() override { ClearContigs(); }
    TempDir dir;
    int a = 0;
    int b = 0;
};

TEST_F(AnnotationWriters, PileAndTrsFilesShareThePileNumbers) {
    // The third and fourth values appear in the trs line as group.family (7 and 2 give "Family
    // 2.7"), and a last value other than 0 writes strand '-'. The pile number is the array index.
    // The pile with -1 in the fourth place gets no trs line but keeps number 1, so the trs file
    // shows Piles 0 and 2.
    const PileData piles[] = {
        {a + 9, a + 99, 7, 2, 0},
        {b + 2000, b + 2999, 0, -1, 1},
        {b, b + 10, 3, 0, 5},
    };
    std::string pileFile = dir.file("p.gff");
    std::string trsFile = dir.file("t.gff");
    WritePiles(pileFile.c_str(), piles, 3);
    WriteTRSFile(trsFile.c_str(), piles, 3);
    EXPECT_EQ(tolme_test::slurp(pileFile),
              "chrA\ttolme\tpile\t10\t100\t0\t+\t.\tPile 0\n"
              "chrB\ttolme\tpile\t2001\t3000\t0\t-\t.\tPile 1\n"
              "chrB\ttolme\tpile\t1\t11\t0\t-\t.\tPile 2\n");
    EXPECT_EQ(tolme_test::slurp(trsFile),
              "chrA\ttolme\ttrs\t10\t100\t0\t+\t.\tFamily 2.7 ; Pile 0\n"
              "chrB\ttolme\ttrs\t1\t11\t0\t-\t.\tFamily 0.3 ; Pile 2\n");
}

TEST_F(AnnotationWriters, ImageHitsNameBothPilesAndAStartOutsideTheContigsStops) {
    // Maps a global position to its pile number, -1 for none. Only the two hit starts, a + 9 and b
    // + 100, get a pile.
    std::vector<int> pileOf(4096, -1);
    pileOf[static_cast<size_t>(a + 9)] = 4;
    pileOf[static_cast<size_t>(b + 100)] = 8;
    // A true last value writes strand '-'. "Piles" names the pile at the hit's own start, then the
    // pile at its target start. The second hit covers the single position 100, written as 101 101.
    const HitData hits[] = {
        {a + 9, a + 49, b + 100, b + 140, true},
        {b + 100, b + 100, a + 9, a + 9, false},
    };
    std::string name = dir.file("h.gff");
    WriteImages(name.c_str(), hits, 2, pileOf.data());
    EXPECT_EQ(tolme_test::slurp(name),
              "chrA\ttolme\thit\t10\t50\t0\t-\t.\tTarget chrB 101 141 ; Piles 4 8\n"
              "chrB\ttolme\thit\t101\t101\t0\t+\t.\tTarget chrA 10 10 ; Piles 8 4\n");
    // A start outside every contig stops before it indexes the pile table.
    const HitData outside[] = {{a + 600, a + 610, b, b + 5, false}};
    // a + 600 lies past the 500 letters of chrA.
    EXPECT_EXIT(WriteImages(name.c_str(), outside, 1, pileOf.data()), ::testing::ExitedWithCode(1),
                "GlobalToContig: out of bounds");
}
