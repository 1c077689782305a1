/*
 * Checks GLIX, a hashed table of sequence labels that gives each label a length and an offset on
 * one global coordinate line, and GFFSet, which reads GFF records and builds a GLIX and a bin
 * index over them. A label's length is its highest added position plus one. AssignOffsets gives
 * each label a slot, its length plus the padding given to Init rounded up to a multiple of 1024,
 * in the order the bucket chains are walked. MakeGlobalToLocalIndex must run before global
 * positions can be mapped back to labels. Adding before Init, duplicate inserts and out-of-range
 * positions exit with code 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gffset.h"
#include "glix.h"
#include "support/iix.h"
#include "support/text.h"
#include "test_util.h"

using namespace tolme;
using tolme_test::TextFile;

// A label index never releases its tables and entries; under the leak
// checker those blocks are expected to outlive the objects.
extern "C" const char* __lsan_default_suppressions() { return "leak:tolme::GLIX::\n"; }

TEST(LabelIndex, OffsetsFollowTheWalkOrder) {
    // One bucket: the label added last heads the chain and is met first.
    for (bool aFirst : {true, false}) {
        GLIX g;
        g.Init(0, 1);
        // b is added first and a after it, so a heads the single chain and gets offset 0; adding a
        // again does not move it. In the other order b is newer and comes first.
        if (aFirst) {
            g.Add("b", 1999);
            g.Add("a", 50);
            g.Add("a", 99);
            g.Add("a", 10);
        } else {
            g.Add("a", 99);
            g.Add("b", 1999);
        }
        g.AssignOffsets();
        // Lengths 100 and 2000 take slots of 1024 and 2048, giving 3072 in total.
        EXPECT_EQ(g.GetGlobalLength(), 3072);
        EXPECT_EQ(g.GetSeqLength("a"), 100);
        EXPECT_EQ(g.GetSeqLength("b"), 2000);
        EXPECT_EQ(g.GetSeqOffset("a"), aFirst ? 0 : 2048);
        EXPECT_EQ(g.GetSeqOffset("b"), aFirst ? 1024 : 0);
        EXPECT_EQ(g.SeqIndexLookup("a")->PaddedLength, 1024);
        EXPECT_EQ(g.SeqIndexLookup("b")->PaddedLength, 2048);
        EXPECT_EQ(g.GetSeqCount(), 2);
    }
    GLIX padded;
    // The first value given to Init is the padding: 1024 letters plus 100 exceed 1024, so the slot
    // grows to 2048.
    padded.Init(100, 7);
    padded.Add("x", 1023);
    padded.AssignOffsets();
    EXPECT_EQ(padded.GetGlobalLength(), 2048);  // 1024 letters plus at least 100 of padding
}

// A label's length is its highest position + 1: a position one past the end
// lengthens it, one at or inside the end does not.
TEST(LabelIndex, AddKeepsTheHighestPosition) {
    struct Case {
        std::vector<int> positions;
        int length;
    } cases[] = {
        {{9}, 10},      {{9, 10}, 11}, {{9, 9}, 10}, {{9, 8}, 10},
        {{10, 9}, 11},  {{9, 11}, 12}, {{-1, 0}, 1}, {{50, 99, 10}, 100},
    };
    for (const Case& c : cases) {
        GLIX g;
        g.Init(0, 7);
        // The case {-1, 0} shows that -1 is accepted and adds no length of its own.
        for (int p : c.positions) g.Add("s", p);
        EXPECT_EQ(g.GetSeqLength("s"), c.length) << ::testing::PrintToString(c.positions);
        EXPECT_EQ(g.GetSeqCount(), 1);
    }
}

TEST(LabelIndex, PositionsMapBothWaysAndOutsideOnesAreRefused) {
    GLIX g;
    g.Init(0, 1);
    g.Add("b", 1999);
    g.Add("a", 99);  // met first: a at 0, b at 1024
    g.AssignOffsets();
    g.MakeGlobalToLocalIndex();
    int local = -1;
    // Global 99 is a's last letter, and 1024 + 1999 is b's last.
    EXPECT_STREQ(g.GlobalToSeq(99, &local), "a");
    EXPECT_EQ(local, 99);
    EXPECT_STREQ(g.GlobalToSeq(1024 + 1999, &local), "b");
    EXPECT_EQ(local, 1999);
    // The padded lookup accepts 500, which lies in a's slot beyond its 100 letters; the plain
    // lookup refuses the same position below.
    EXPECT_STREQ(g.GlobalToSeqPadded(500, &local), "a");  // padding in a's bin
    EXPECT_EQ(local, 500);
    // b starts at 1024, so local 7 is 1031.
    EXPECT_EQ(g.LocalToGlobal("b", 7), 1031);
    // The NoFail form returns -1 instead of exiting, for a position past the end, an unknown label
    // or a negative position.
    EXPECT_EQ(g.LocalToGlobalNoFail("b", 2000), -1);
    EXPECT_EQ(g.LocalToGlobalNoFail("zz", 0), -1);
    EXPECT_EQ(g.LocalToGlobalNoFail("a", -1), -1);

    const struct {
        int pos;
        const char* message;
    } errors[] = {
        {500, "GlobalToSeqPos: out of bounds"},
        {-1, "GlobalToSeqPos: invalid pos"},
        {3072, "GlobalToSeqPos: invalid pos"},
    };
    // 3072 is the global length itself, one past the last valid position.
    for (const auto& e : errors)
        EXPECT_EXIT(g.GlobalToSeq(e.pos, &local), ::testing::ExitedWithCode(1), e.message);
    EXPECT_EXIT(g.LocalToGlobal("b", 2000), ::testing::ExitedWithCode(1), "ContigToGlobal: out of bounds");
    EXPECT_EXIT(g.LocalToGlobal("c", 0), ::testing::ExitedWithCode(1), "ContigToGlobal: contig not found \\(c\\)");
    EXPECT_EXIT(g.GetSeqLength("c"), ::testing::ExitedWithCode(1), "Label not found c");
    EXPECT_EXIT(g.GetSeqOffset("c"), ::testing::ExitedWithCode(1), "Label not found c");
}

TEST(LabelIndex, MisuseStopsAndAnEmptyLabelHoldsNoBin) {
    GLIX unbuilt;
    unbuilt.Init(0, 3);
    unbuilt.Add("a", 10);
    unbuilt.AssignOffsets();
    int local = 0;
    // Mapping a global position needs the index that MakeGlobalToLocalIndex builds.
    EXPECT_EXIT(unbuilt.GlobalToSeq(5, &local), ::testing::ExitedWithCode(1), "GLIX::MakeGlobalToLocalIndex not called");
    // Insert refuses a label already present.
    EXPECT_EXIT(unbuilt.Insert("a", 0, 5), ::testing::ExitedWithCode(1), "Duplicate sequence label a");

    GLIX gap;
    gap.Init(0, 3);
    gap.Insert("p", 0, 10);
    gap.Insert("q", 3072, 10);  // bins 1 and 2 hold nothing
    gap.AddToIndex("r", 0);     // no bin for an empty label
    gap.AssignOffsets();
    gap.MakeGlobalToLocalIndex();
    EXPECT_EQ(gap.GetSeqCount(), 3);

    GLIX holes;
    holes.Init(0, 1);
    holes.Insert("p", 0, 10);
    // Only Insert was called here, and building the index refuses p as lying outside the global
    // length.
    EXPECT_EXIT(holes.MakeGlobalToLocalIndex(), ::testing::ExitedWithCode(1),
                "MakeGlobalToLocalIndex: label p lies outside the global length");
    GLIX uninit;
    EXPECT_EXIT(uninit.Add("a", 1), ::testing::ExitedWithCode(1), "GLIX::Init not called");
    // Position -1 is allowed, but -2 is not.
    EXPECT_EXIT(unbuilt.Add("a", -2), ::testing::ExitedWithCode(1), "GLIX::Add: invalid position -2 of a");

    // A record with End 0 makes an entry of Length 0, which gets no bin; a
    // later position of the label lengthens it.
    GLIX zero;
    zero.Init(0, 7);
    zero.Add("z", -1);
    zero.Add("y", 9);
    EXPECT_EQ(zero.GetSeqCount(), 2);
    EXPECT_EQ(zero.GetSeqLength("z"), 0);
    zero.AssignOffsets();
    zero.MakeGlobalToLocalIndex();
    // Only y, with 10 letters, takes a 1024 slot; z, of length 0, adds none.
    EXPECT_EQ(zero.GetGlobalLength(), 1024);
    local = -1;
    EXPECT_STREQ(zero.GlobalToSeq(zero.GetSeqOffset("y") + 9, &local), "y");
    zero.Add("z", 4);
    // Position 4 still lengthens z to 5 after the index was built.
    EXPECT_EQ(zero.GetSeqLength("z"), 5);
}

TEST(LabelIndex, FromFileAddsTargetLabelsFromSetDoesNot) {
    const std::string gff =
        "# hits\n"
        "s1\ttolme\thit\t1\t100\t0\t+\t.\tTarget t9 1 3000\n"
        "s2\ttolme\tpile\t5\t1500\t0\t+\t.\tPile 2\n"
        "s1\ttolme\thit\t200\t400\t0\t-\t.\tTarget s2 10 20\n";
    FILE* f = TextFile(gff);
    GLIX fromFile;
    fromFile.Init(0, 17909);
    EXPECT_EQ(fromFile.FromGFFFile(f), 3);
    fclose(f);
    EXPECT_EQ(fromFile.GetSeqCount(), 3);
    // t9 takes its length from the Target end 3000; s1 from its higher End, 400; s2 from the pile
    // End 1500, which its Target range 10..20 does not exceed.
    EXPECT_EQ(fromFile.GetSeqLength("t9"), 3000);
    EXPECT_EQ(fromFile.GetSeqLength("s1"), 400);
    EXPECT_EQ(fromFile.GetSeqLength("s2"), 1500);
    // Slots of 1024, 2048 and 3072.
    EXPECT_EQ(fromFile.GetGlobalLength(), 1024 + 2048 + 3072);

    f = TextFile(gff);
    GFFSet set;
    set.FromFile(f);
    fclose(f);
    // Built from the set, the index holds only the record sequence names, so t9, seen only as a
    // Target, is absent.
    set.MakeGLIX();
    EXPECT_EQ(set.m_GLIX->GetSeqCount(), 2);
    EXPECT_EQ(set.m_GLIX->SeqIndexLookup("t9"), nullptr);
    EXPECT_EQ(set.m_GLIX->GetGlobalLength(), 1024 + 2048);
}

TEST(LabelIndex, LogListsLabelsInBucketOrder) {
    GLIX g;
    g.Init(0, 5);
    g.Add("alpha", 9);
    g.Add("a_label_longer_than_twenty", 0);
    tolme_test::LogCapture capture;
    g.LogMe();
    std::string lines[2];
    char line[100];
    // Each line shows the label cut to 20 characters, its length and its bucket, as Hash gives it
    // for the bucket count passed to Init.
    snprintf(line, sizeof line, "%20.20s  %10d  %7d\n", "alpha", 10, Hash("alpha", 5));
    lines[0] = line;
    snprintf(line, sizeof line, "%20.20s  %10d  %7d\n", "a_label_longer_than_", 1,
             Hash("a_label_longer_than_twenty", 5));
    lines[1] = line;
    // Buckets in order; in a shared bucket the newer entry comes first.
    if (Hash("alpha", 5) >= Hash("a_label_longer_than_twenty", 5)) std::swap(lines[0], lines[1]);
    EXPECT_EQ(capture.text(),
              "m_SeqCount=2\n"
              "               Label      Length     Hash\n"
              "--------------------  ----------  -------\n" +
                  lines[0] + lines[1]);
}

TEST(RecordSet, GrowsToHoldEveryRecordAndIndexesThemByBin) {
    std::string gff;
    // Records cycle over chr0, chr1 and chr2, with record i spanning i + 1 to i + 11.
    for (int i = 0; i < 5000; ++i)
        gff += "chr" + std::to_string(i % 3) + "\tsrc\tpile\t" + std::to_string(i + 1) + "\t" + std::to_string(i + 11) +
               "\t0\t+\t.\tPile " + std::to_string(i) + "\n";
    FILE* f = TextFile(gff);
    GFFSet set;
    set.FromFile(f);
    fclose(f);
    ASSERT_EQ(set.m_RecordCount, 5000);
    // The buffer has grown to 8192 slots to hold the 5000 records.
    EXPECT_EQ(set.m_BufferSize, 8192);
    EXPECT_STREQ(set.Get(0)->Attrs, "Pile 0");
    EXPECT_STREQ(set.Get(4999)->SeqName, "chr1");
    EXPECT_EQ(set.Get(4999)->Start, 5000);
    EXPECT_EXIT(set.Get(5000), ::testing::ExitedWithCode(1), "GFFRecord::Get\\(5000\\) out of range 5000");
    EXPECT_EXIT(set.Get(-1), ::testing::ExitedWithCode(1), "GFFRecord::Get\\(-1\\) out of range 5000");

    // The bin index needs the label index first.
    EXPECT_EXIT(set.MakeIIX(), ::testing::ExitedWithCode(1), "MakeGLIX");
    set.MakeGLIX();
    set.MakeIIX();
    ASSERT_NE(set.m_IIX, nullptr);
    // Record 4999 (chr1, local 4999..5009) is filed in the bins it spans.
    int from = set.m_GLIX->LocalToGlobal("chr1", 4999) / 10000;
    const std::vector<int>& bin = set.m_IIX->BinIndexes(from);
    EXPECT_NE(std::find(bin.begin(), bin.end(), 4999), bin.end());

    // Reading again replaces the contents.
    f = TextFile("x\ts\tf\t1\t2\t0\t+\t.\n");
    // Reading a new file replaces the records and drops the label index built from the old ones.
    set.FromFile(f);
    fclose(f);
    EXPECT_EQ(set.m_RecordCount, 1);
    EXPECT_EQ(set.m_GLIX, nullptr);
    set.Free();
    EXPECT_EQ(set.m_RecordCount, 0);
    EXPECT_EQ(set.m_Recs, nullptr);
}

TEST(RecordSet, AddTakesOverStrings) {
    GFFSet set;
    FILE* f = TextFile("n\ts\tf\t3\t4\t0\t-\t.\tA 1\n");
    GFFRecord2 rec;
    ASSERT_TRUE(GetNextGFFRecord(f, rec));
    fclose(f);
    SaveGFFStrings(rec);
    set.Add(rec);
    // The set keeps the very same pointer, so rec's copies now belong to the set and are released
    // with it.
    EXPECT_EQ(set.Get(0)->SeqName, rec.SeqName);  // the same block, released by the set
    // Forcing the count past the buffer makes Add stop; the count is then put back so the set
    // describes only its one real record.
    set.m_RecordCount = 4097;
    EXPECT_EXIT(set.Add(rec), ::testing::ExitedWithCode(1), "GFFSet::Add, m_RecordCount > m_BufferSize");
    set.m_RecordCount = 1;
}
