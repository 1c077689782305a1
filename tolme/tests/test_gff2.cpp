/*
 * Checks the GFF text layer. GetNextGFFRecord reads the next tab-separated record into a
 * GFFRecord2, skipping comment lines and trailing # comments, and WriteGFFRecord writes one back.
 * The parsed strings only last until the next read unless SaveGFFStrings copies them. The
 * Parse*Attrs functions pull Target, Piles, Pyramid and BandClust values out of the attribute
 * column. HitToGFFRecord and GFFRecordToHit convert between global hit coordinates and a labelled
 * record through a GLIX. Short lines, oversized fields and unknown labels are checked to exit with
 * code 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "gff2.h"
#include "glix.h"
#include "test_util.h"

using namespace tolme;
using tolme_test::TextFile;

namespace {

// Writes into an anonymous temporary file and reads it back, so the exact bytes written can be
// compared.
std::string Written(const GFFRecord2& rec) {
    FILE* f = tmpfile();
    WriteGFFRecord(f, rec);
    std::string s = tolme_test::read_back(f);
    fclose(f);
    return s;
}

}  // namespace

TEST(GFFLines, ARecordIsWrittenBackWithoutItsCommentAndExtraColumns) {
    struct Case {
        std::string line;
        std::string written;
        int frame;
        const char* attrs;
    } cases[] = {
        {"chr1\ttolme\thit\t5\t9\t1000\t+\t.\tTarget chr2 3 7\n", "chr1\ttolme\thit\t5\t9\t1e+03\t+\t.\tTarget chr2 3 7\n",
         -1, "Target chr2 3 7"},
        {"c\ts\tf\t1\t2\t0.5\t-\t2\n", "c\ts\tf\t1\t2\t0.5\t-\t2\t\n", 2, ""},  // eight columns
        {"c\ts\tf\t1\t2\t0\t+\t.\tPile 4 # note\n", "c\ts\tf\t1\t2\t0\t+\t.\tPile 4 \n", -1, "Pile 4 "},
        {"c\ts\tf\t1\t2\t0\t+\t.\tA\tB\tC\n", "c\ts\tf\t1\t2\t0\t+\t.\tA\n", -1, "A"},  // tenth column dropped
        {"c\ts\tf\t1\t2\t0\t+\t.\tlast line", "c\ts\tf\t1\t2\t0\t+\t.\tlast line\n", -1, "last line"},
    };
    // In order, the cases check that: a score of 1000 comes back as 1e+03; a frame of . reads as
    // -1; an eight-column line is written with an empty attribute column after a tab; a # comment
    // is cut but the space before it stays; a tenth column is dropped; a last line without a line
    // end is still read and written with one.
    for (const Case& c : cases) {
        FILE* f = TextFile(c.line);
        GFFRecord2 rec;
        ASSERT_TRUE(GetNextGFFRecord(f, rec)) << c.line;
        EXPECT_EQ(rec.Frame, c.frame);
        EXPECT_STREQ(rec.Attrs, c.attrs);
        EXPECT_EQ(Written(rec), c.written);
        // Each text holds one record, so a second read reports the end.
        EXPECT_FALSE(GetNextGFFRecord(f, rec));
        fclose(f);
    }

    FILE* f = TextFile("chr1\ttolme\thit\t5\t9\t1000\t+\t.\tTarget chr2 3 7\n");
    GFFRecord2 rec;
    ASSERT_TRUE(GetNextGFFRecord(f, rec));
    EXPECT_STREQ(rec.SeqName, "chr1");
    EXPECT_STREQ(rec.Source, "tolme");
    EXPECT_STREQ(rec.Feature, "hit");
    EXPECT_EQ(rec.Start, 5);
    EXPECT_EQ(rec.End, 9);
    EXPECT_FLOAT_EQ(rec.Score, 1000);
    EXPECT_EQ(rec.Strand, '+');
    fclose(f);
}

TEST(GFFLines, LongCommentsAreSkippedAndSavedStringsOutliveTheNextRead) {
    // At 3000 characters the comment is longer than the 1023-character line limit, yet it must be
    // skipped whole and not read as a record.
    std::string longComment = "#" + std::string(3000, 'x') + "\n";
    std::string maxLine = "c\ts\tf\t1\t2\t0\t+\t.\t" + std::string(128, 'a');
    // The attribute column holds 128 letters, the longest a field may be, and a tenth column of z
    // pads the line to exactly the limit.
    maxLine += "\t" + std::string(1022 - maxLine.size() - 1, 'z') + "\n";  // 1022 characters and the line end
    ASSERT_EQ(maxLine.size(), 1023u);
    FILE* f = TextFile("# first\n" + longComment + "a\ts\tf\t1\t2\t0\t+\t.\tone\n" + maxLine + "#last comment");
    GFFRecord2 rec;
    ASSERT_TRUE(GetNextGFFRecord(f, rec));
    EXPECT_STREQ(rec.SeqName, "a");  // the rest of the long comment was skipped, not read as a record
    // SaveGFFStrings gives rec its own copies, so its strings stay valid after next is read.
    SaveGFFStrings(rec);
    GFFRecord2 next;
    ASSERT_TRUE(GetNextGFFRecord(f, next));
    EXPECT_EQ(std::string(next.Attrs), std::string(128, 'a'));
    EXPECT_STREQ(rec.Attrs, "one");  // the saved copy outlives the next read
    // The trailing comment has no line end and no record follows it.
    EXPECT_FALSE(GetNextGFFRecord(f, next));
    FreeGFFStrings(rec);
    // FreeGFFStrings releases the copies and sets the pointers to null.
    EXPECT_EQ(rec.SeqName, nullptr);
    EXPECT_EQ(rec.Attrs, nullptr);
    fclose(f);
}

TEST(GFFLinesDeathTest, ShortOverlongAndEmptyLinesStop) {
    std::string over = "c\ts\tf\t1\t2\t0\t+\t.\t";
    over += std::string(1500 - over.size(), 'a') + "\n";
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {"c\ts\tf\t1\t2\t0\t+\n", "GFF record has < 8 fields, line [0-9]+"},
        {"c\ts\tf\t1\t2\t0\t+\t.\t" + std::string(129, 'a') + "\n",
         "Max GFF field length exceeded, field is 129 chars, max=128, line [0-9]+"},
        {over, "Max line length in GFF file exceeded, line [0-9]+ is 1500 chars long, max=1023"},
        {std::string("\0abc\n", 5), "fgets returned zero-length line"},
    };
    // A line with seven fields, a 129-character field, a 1500-character line and a line starting
    // with a NUL byte each stop the read; line numbers are matched by pattern.
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                FILE* f = TextFile(c.text);
                GFFRecord2 rec;
                GetNextGFFRecord(f, rec);
            },
            ::testing::ExitedWithCode(1), c.message);
    }
}

TEST(GFFAttributes, TargetPilesPyramidAndBandClustValuesAreRead) {
    char name[129];
    int start = 0;
    int end = 0;
    ParseTargetAttrs("Target chr2 3 7", name, sizeof name, &start, &end);
    EXPECT_STREQ(name, "chr2");
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 7);
    // The extra blank after Target leaves an empty name, and the numbers after it are still read
    // as start and end.
    ParseTargetAttrs("ID 4 ; Target  5 9", name, sizeof name, &start, &end);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 9);
    ParseTargetAttrs("Target abc 1 2", name, 4, &start, &end);  // name length 3 fits a 4-byte buffer
    EXPECT_STREQ(name, "abc");

    int a = 0;
    int b = 0;
    // The Piles values are found after the Target part, and the second may be negative.
    ParsePilesAttrs("Target x 1 2 ; Piles 3 -4", &a, &b);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, -4);
    ParsePyramidAttrs("Pyramid 12", &a);
    EXPECT_EQ(a, 12);
    ParseBandClustAttrs("x ; BandClust 8", &a);
    EXPECT_EQ(a, 8);
    EXPECT_TRUE(HasTargetAttrs("a ; Target b 1 2"));
    // Targets is not taken for the Target attribute.
    EXPECT_FALSE(HasTargetAttrs("Targets b 1 2"));
}

TEST(GFFAttributesDeathTest, MissingOrMalformedAttributesStop) {
    char name[129];
    int s = 0;
    int e = 0;
    const struct {
        const char* attrs;
        int bufSize;
        const char* message;
    } targets[] = {
        {"Piles 1 2", 129, "Target attribute not found"},
        {"Target chr2", 129, "Invalid Target attributes 'Target chr2', missing blank"},
        {"Target abcd 1 2", 4, "Target name length too long 'Target abcd 1 2'"},
        {"Target chr2 5", 129, "Invalid Target start/end attributes '5', sscanf=1"},
        {"Target chr2 ", 129, "Invalid Target start/end attributes '', sscanf=-1"},
    };
    // A four-character name needs five bytes, so the 4-byte buffer refuses it; one number gives
    // sscanf 1, and nothing after the name gives -1.
    for (const auto& t : targets)
        EXPECT_EXIT(ParseTargetAttrs(t.attrs, name, t.bufSize, &s, &e), ::testing::ExitedWithCode(1), t.message);
    EXPECT_EXIT(ParsePilesAttrs("Pile 3", &s, &e), ::testing::ExitedWithCode(1), "Piles attribute not found");
    EXPECT_EXIT(ParsePilesAttrs("Piles 3", &s, &e), ::testing::ExitedWithCode(1), "ParsePilesAttrs, sscanf\\(3\\)=1");
    EXPECT_EXIT(ParsePyramidAttrs("Pyramid", &s), ::testing::ExitedWithCode(1), "Pyramid attribute not found");
    EXPECT_EXIT(ParseBandClustAttrs("Band 3", &s), ::testing::ExitedWithCode(1), "BandClust attribute not found");
}

class HitRecords : public ::testing::Test {
protected:
    // Sets up two labels, query of length 2000 and target of length 100, and builds the
    // global-to-local index so records can be converted both ways.
    void SetUp() override {
        glix.Init(0, 101);
        glix.Add("query", 1999);
        glix.Add("target", 99);
        glix.AssignOffsets();
        glix.MakeGlobalToLocalIndex();
    }
    GLIX glix;
};

TEST_F(HitRecords, RoundTripThroughTheLabelIndex) {
    int q = glix.GetSeqOffset("query");
    int t = glix.GetSeqOffset("target");
    const HitData hits[] = {
        {q + 10, q + 30, t + 5, t + 20, true},
        {q, q + 1999, t + 99, t + 99, false},
    };
    // Each hit must come back to the same global values: the first is reversed and written on the
    // - strand, and the second covers the whole query and the last target position.
    for (const HitData& hit : hits) {
        GFFRecord2 rec;
        char attrs[64];
        HitToGFFRecord(glix, hit, rec, attrs, sizeof attrs);
        EXPECT_STREQ(rec.Source, "tolme");
        EXPECT_STREQ(rec.Feature, "hit");
        EXPECT_STREQ(rec.SeqName, "query");
        EXPECT_EQ(rec.Strand, hit.Rev ? '-' : '+');
        EXPECT_EQ(rec.Frame, -1);
        HitData back;
        GFFRecordToHit(glix, rec, back);
        EXPECT_EQ(back.QueryFrom, hit.QueryFrom);
        EXPECT_EQ(back.QueryTo, hit.QueryTo);
        EXPECT_EQ(back.TargetFrom, hit.TargetFrom);
        EXPECT_EQ(back.TargetTo, hit.TargetTo);
        EXPECT_EQ(back.Rev, hit.Rev);
    }
    GFFRecord2 rec;
    char attrs[64];
    HitToGFFRecord(glix, hits[0], rec, attrs, sizeof attrs);
    // Query positions 10..30 are written as 11 and 31, and target 5..20 appear as 6 and 21 in the
    // Target attribute.
    EXPECT_EQ(rec.Start, 11);
    EXPECT_EQ(rec.End, 31);
    EXPECT_STREQ(rec.Attrs, "Target target 6 21");
}

TEST_F(HitRecords, SmallBufferOtherFeaturesAndUnknownLabelsStop) {
    int q = glix.GetSeqOffset("query");
    int t = glix.GetSeqOffset("target");
    HitData hit = {q, q + 5, t, t + 5, false};
    GFFRecord2 rec;
    char small[8];
    // An 8-byte attribute buffer is refused with its size in the message.
    EXPECT_EXIT(HitToGFFRecord(glix, hit, rec, small, sizeof small), ::testing::ExitedWithCode(1),
                "HitToGFFRecord: attribute buffer of 8 bytes too small");
    char attrs[64];
    HitToGFFRecord(glix, hit, rec, attrs, sizeof attrs);
    char pile[] = "pile";
    rec.Feature = pile;
    HitData back;
    // A record whose feature is pile is refused on the way back.
    EXPECT_EXIT(GFFRecordToHit(glix, rec, back), ::testing::ExitedWithCode(1), "GFFRecordToHit: feature=pile");
    char hitName[] = "hit";
    char unknown[] = "nowhere";
    rec.Feature = hitName;
    rec.SeqName = unknown;
    // A sequence name the index does not hold stops the conversion.
    EXPECT_EXIT(GFFRecordToHit(glix, rec, back), ::testing::ExitedWithCode(1),
                "ContigToGlobal: contig not found \\(nowhere\\)");
}
