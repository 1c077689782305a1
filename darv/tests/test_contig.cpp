#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>

#include "contig.h"
#include "darv.h"
#include "test_util.h"

using namespace darv;
using darv_test::TempDir;

namespace {

// n distinct-looking bases; `seed` varies them so contigs differ.
std::string B(int n, int seed = 0) {
    static const char* cycle = "ACGTTGCAAGCTTCGA";
    std::string s;
    for (int i = 0; i < n; ++i) s += cycle[(i * 7 + seed * 3 + i / 16) % 16];
    return s;
}
std::string N(int n) { return std::string(static_cast<size_t>(n), 'N'); }

struct Expected {
    std::int64_t start, end;
    std::uint64_t frontGapSize;
    std::uint64_t frontGapNum;
};

struct SplitCase {
    const char* name;
    std::string seq;
    int cut;
    std::vector<Expected> contigs;
};

}  // namespace

// Splitting one scaffold, gap numbers continuing from 7: the contigs, their
// front gaps and numbers, and the contig position lines. Wherever a contig
// follows another, the gap in front of it spans exactly the bases between
// their stored ends, so positions stay true (also with the edge cut).
TEST(SplitScaffold, ShortPiecesFoldIntoTheGapAndPositionsStayTrue) {
    darv_test::SettingsGuard guard;
    CONTIGLEN = 70;
    readLen = 100;
    std::string lower = B(40, 1);
    for (char& c : lower) c = static_cast<char>(c - 'A' + 'a');
    const SplitCase cases[] = {
        {"short run absorbed into one gap", B(100) + N(10) + B(50, 1) + N(20) + B(100, 2), 0,
         {{0, 100, 0, 0}, {180, 280, 80, 7}}},
        {"first and last runs of one base", B(1) + N(10) + B(100, 1) + N(5) + B(1, 2), 0,
         {{0, 1, 0, 0}, {11, 111, 10, 7}, {116, 117, 5, 8}}},
        {"short run before trailing N's dropped", B(100) + N(10) + B(5, 1) + N(10), 0, {{0, 100, 0, 0}}},
        {"leading N's form no gap", N(7) + B(100) + N(3) + B(80, 1), 0, {{7, 107, 0, 0}, {110, 190, 3, 7}}},
        {"trailing N's form no gap", B(100) + N(4) + B(80, 1) + N(9), 0, {{0, 100, 0, 0}, {104, 184, 4, 7}}},
        {"consecutive short runs", B(100) + N(3) + B(5, 1) + N(3) + B(5, 2) + N(3) + B(100, 3), 0,
         {{0, 100, 0, 0}, {119, 219, 19, 7}}},
        {"run of CONTIGLEN is a contig", B(100) + N(2) + B(70, 1) + N(2) + B(100, 2), 0,
         {{0, 100, 0, 0}, {102, 172, 2, 7}, {174, 274, 2, 8}}},
        {"run of CONTIGLEN - 1 is absorbed", B(100) + N(2) + B(69, 1) + N(2) + B(100, 2), 0,
         {{0, 100, 0, 0}, {173, 273, 73, 7}}},
        {"only N", N(50), 0, {}},
        {"no bases at all", "", 0, {}},
        {"lower-case n is a gap, case kept", lower + "nnnNn" + B(80, 2), 0, {{0, 40, 0, 0}, {45, 125, 5, 7}}},
        // Only an end that faces a gap is cut: the bases go into that gap.
        {"edge cut: 210 bases cut, 209 kept", B(210) + N(10) + B(209, 1), 5, {{0, 205, 0, 0}, {220, 429, 15, 7}}},
        {"edge cut: 209 kept, 210 cut", B(209) + N(10) + B(210, 1), 5, {{0, 209, 0, 0}, {224, 429, 15, 7}}},
        {"edge cut: a middle contig loses both ends", B(210) + N(10) + B(210, 1) + N(10) + B(210, 2), 5,
         {{0, 205, 0, 0}, {225, 425, 20, 7}, {445, 650, 20, 8}}},
        {"edge cut: a scaffold without gaps keeps its ends", N(4) + B(300) + N(6), 5, {{4, 304, 0, 0}}},
        {"edge cut before a dropped tail", B(210) + N(10) + B(5, 1) + N(3), 5, {{0, 210, 0, 0}}},
    };
    for (const SplitCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        CuttEdge = tc.cut;
        std::vector<ScaffoldInfo> model(2);
        std::uint64_t gapSum = 7;
        std::ostringstream pos;
        splitScaffold(model, tc.seq, "12", 1, gapSum, pos);
        const ScaffoldInfo& s = model[1];
        EXPECT_EQ(s.scaffoldId, "12");
        ASSERT_EQ(s.contigsSum, tc.contigs.size());
        ASSERT_EQ(s.contigsInfo.size(), tc.contigs.size());
        std::string wantPos;
        for (size_t i = 0; i < tc.contigs.size(); ++i) {
            const Expected& e = tc.contigs[i];
            const ContigInfo& c = s.contigsInfo[i];
            EXPECT_EQ(c.contigSeq, tc.seq.substr(static_cast<size_t>(e.start), static_cast<size_t>(e.end - e.start)))
                << i;
            EXPECT_EQ(c.frontGapSize, e.frontGapSize) << i;
            EXPECT_EQ(c.frontGapNum, e.frontGapNum) << i;
            EXPECT_TRUE(c.readsInFrontGap.empty());
            if (i > 0) {
                EXPECT_EQ(static_cast<std::uint64_t>(e.start - tc.contigs[i - 1].end), e.frontGapSize) << i;
            }
            wantPos += "12\t" + std::to_string(i) + "\t" + std::to_string(e.start) + "\t" + std::to_string(e.end) + "\n";
        }
        EXPECT_EQ(pos.str(), wantPos);
        EXPECT_EQ(gapSum, 7 + (tc.contigs.empty() ? 0 : tc.contigs.size() - 1));
    }
}

// A gap goes into the contig file and into every gap read record of the
// gap, and vorn takes N runs up to kMaxGapLen: a longer gap is refused at
// the split, naming the scaffold. The gap counts its N's, the pieces shorter
// than -L that join it and the edges cut by -C. (Runs are given by their
// places, so no scaffold of 100 Mb is built.)
TEST(SplitScaffold, GapsLongerThanVornTakesAreRefusedNamingTheScaffold) {
    darv_test::SettingsGuard guard;
    CONTIGLEN = 70;
    readLen = 100;
    const std::int64_t M = kMaxGapLen;
    ASSERT_EQ(M, 100000000);
    struct Case {
        const char* name;
        std::vector<BaseRun> runs;
        std::int64_t len;
        int cut;
        std::int64_t gap;  // of contig 1 (0: one contig only)
        bool refused;
    };
    const Case cases[] = {
        {"N run of the bound", {{0, 100}, {100 + M, 200 + M}}, 200 + M, 0, M, false},
        {"N run one past", {{0, 100}, {101 + M, 201 + M}}, 201 + M, 0, M + 1, true},
        {"N run of the bound less the edges cut", {{0, 300}, {290 + M, 590 + M}}, 590 + M, 5, M, false},
        {"N run of the bound and the edges cut", {{0, 300}, {300 + M, 600 + M}}, 600 + M, 10, M + 20, true},
        {"N runs around a short piece", {{0, 100}, {100 + M / 2, 150 + M / 2}, {100 + M, 200 + M}}, 200 + M, 0, M,
         false},
        {"N runs around a short piece, one past", {{0, 100}, {100 + M / 2, 151 + M / 2}, {101 + M, 201 + M}},
         201 + M, 0, M + 1, true},
        {"trailing N's are no gap", {{0, 100}}, 101 + M, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CuttEdge = c.cut;
        if (c.refused) {
            const std::string over = std::to_string(c.gap);
            EXPECT_EXIT(place_contigs(c.runs, c.len, "5", "Scaffold file s.fa, line 3: "),
                        testing::ExitedWithCode(255),
                        darv_test::literal("Scaffold file s.fa, line 3: scaffold 5 would give the contig file the "
                                           "header \">scaffold5_1\t" + over +
                                           "\", and the header has the N run length \"" + over +
                                           "\", which is not a whole number from 0 to 100000000 (the gap in front "
                                           "of contig 1 holds"));
            continue;
        }
        const std::vector<ContigCut> cuts = place_contigs(c.runs, c.len, "5", "");
        if (c.gap == 0) {
            EXPECT_EQ(cuts.size(), 1u);
            continue;
        }
        ASSERT_EQ(cuts.size(), 2u);
        EXPECT_EQ(cuts[1].frontGap, c.gap);
        EXPECT_EQ(cuts[1].start - cuts[0].end, c.gap);
    }
}

TEST(ScaffoldHeaders, IdFollowsScaffoldOrCAndALaterUpperCaseCPicksTheCForm) {
    struct Case {
        const char* header;
        bool first;
        const char* id;
    };
    const Case cases[] = {
        {">scaffold12", true, "12"},
        {">Scaffold12\tlength=5", true, "12"},
        {">scaffold3 some text", true, "3"},
        {">Scaffold1 Contig", true, "1"},  // the first header: "caffold" wins over 'C'
        {">C12", true, "12"},
        {">c7", true, "7"},
        {">scaffold7", false, "7"},
        {">Scaffold8 x", false, "8"},
        {">scaffold7 Chr1", false, "caffold7 Chr1"},  // an upper-case C selects the C form
        {">C5", false, "5"},
        {">short", false, ""},
        {">", false, ""},
        {">C", false, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(scaffold_header_id(c.header, c.first), c.id) << c.header;
    EXPECT_EQ(delete_tail("12 x\ty"), "12");
    EXPECT_EQ(delete_tail("12\tx y"), "12");
    EXPECT_EQ(delete_tail("12"), "12");
}

namespace {

struct Loaded {
    std::vector<ScaffoldInfo> model;
    std::uint32_t sum = 0;
    std::uint64_t gaps = 0;
};

Loaded load_scaffolds(const std::string& file) {
    Loaded l;
    InitialScaffold(l.model, file, l.sum);
    LoadScaffolds(l.model, file, l.sum, l.gaps);
    return l;
}

Loaded load_contigs(const std::string& file) {
    Loaded l;
    std::map<std::string, std::uint32_t> idmap;
    CountscaftigNum(file, idmap);
    InitialScaffold(l.model, idmap, l.gaps);
    l.sum = static_cast<std::uint32_t>(idmap.size());
    contigtoScafInfo(file, l.model, idmap);
    return l;
}

}  // namespace

// Ids that vorn could not read back as distinct scaffold numbers end the run
// with status 3, naming the header.
TEST(ScaffoldHeaders, IdsThatAreNoDistinctNumberEndTheRunNamingTheHeader) {
    darv_test::SettingsGuard guard;
    TempDir dir;
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"neither form", ">seq1\nACGT\n", "It't neither \"scaffold/Scaffold\" nor \"C/c\"."},
        {"C form, not a number", ">chr1\nACGT\n", "header \">chr1\" gives the scaffold id \"hr1\""},
        {"later header with Chr", ">scaffold1\nACGT\n>scaffold7 Chr1\nACGT\n",
         "Scaffold file %F, line 3: the scaffold header \">scaffold7 Chr1\" gives the scaffold id \"caffold7 Chr1\""},
        {"later header with Contig", ">Scaffold1 Contig\nACGT\n>Scaffold2 Contig\nACGT\n",
         "line 3: the scaffold header \">Scaffold2 Contig\" gives the scaffold id \"caffold2 Contig\""},
        {"id 0", ">scaffold1\nACGT\n>scaffold0\nACGT\n", "header \">scaffold0\""},
        {"header shorter than the offset", ">scaffold1\nACGT\n>scaf\nACGT\n", "header \">scaf\""},
        {"id beyond int", ">scaffold2147483648\nACGT\n", "header \">scaffold2147483648\""},
        {"repeated id", ">scaffold3\nACGT\n>scaffold3\nACGT\n", "\">scaffold3\" repeats the scaffold id 3"},
        {"same number written twice", ">scaffold3\nAC\n>scaffold03\nAC\n", "\">scaffold03\" repeats"},
        {"text before the first header", "ACGT\n>scaffold1\nACGT\n", "is not a scaffold header"},
        {"empty file", "", "is not a scaffold header"},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string f = dir.write("s" + std::to_string(k++) + ".fa", c.text);
        std::string message = c.message;
        if (message.find("%F") != std::string::npos) message.replace(message.find("%F"), 2, f);
        EXPECT_EXIT(load_scaffolds(f), testing::ExitedWithCode(3), darv_test::literal(message));
    }
}

// A whole scaffold file with CRLF line ends, a header without bases, a
// scaffold of N's only and sequence over several lines: the model, the
// contig file vorn reads and the contig position file.
TEST(LoadScaffolds, EmptyAndAllNScaffoldsKeepTheirPlaceAndCrlfIsDropped) {
    darv_test::SettingsGuard guard;
    CONTIGLEN = 70;
    CuttEdge = 0;
    TempDir dir;
    const std::string a = B(100), b = B(100, 1), c = B(90, 2);
    const std::string text = ">scaffold1\r\n" + a.substr(0, 60) + "\r\n" + a.substr(60) + "\r\n" +
                             ">scaffold2\r\n>scaffold3 desc\r\n" + N(30) + "\r\n>scaffold4\r\n" + b + N(10) + "\r\n" +
                             c + "\r\n";
    const std::string f = dir.write("scaf.fa", text);
    testing::internal::CaptureStderr();
    Loaded l = load_scaffolds(f);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string none = " holds no base other than N, so it has no contig: it is left out of the contig file, "
                             "and so of vorn's filled scaffolds\n";
    EXPECT_EQ(err, "Scaffold Initialization finished!\nWarning: Scaffold file " + f + ", line 4: scaffold 2" + none +
                       "Warning: Scaffold file " + f + ", line 5: scaffold 3" + none +
                       "Print contigs finished!\nLoad scaffolds finished!\n");
    ASSERT_EQ(l.sum, 4u);
    EXPECT_EQ(l.gaps, 1u);
    EXPECT_EQ(l.model[0].contigsSum, 1u);
    EXPECT_EQ(l.model[0].contigsInfo[0].contigSeq, a);
    EXPECT_EQ(l.model[1].contigsSum, 0u);
    EXPECT_EQ(l.model[2].scaffoldId, "3");
    EXPECT_EQ(l.model[2].contigsSum, 0u);
    EXPECT_EQ(darv_test::slurp(f + ".contig"), ">scaffold1_0\t0\n" + a + "\n>scaffold4_0\t0\n" + b +
                                                   "\n>scaffold4_1\t10\n" + c + "\n");
    EXPECT_EQ(darv_test::slurp(f + ".contigPos"), "1\t0\t0\t100\n4\t0\t0\t100\n4\t1\t110\t200\n");
}

// The contig position and contig files are written once every scaffold is
// split: a scaffold refused on the way leaves those of an earlier run as
// they were.
TEST(LoadScaffolds, ARefusedScaffoldLeavesTheEarlierSideFilesAsTheyWere) {
    darv_test::SettingsGuard guard;
    CONTIGLEN = 70;
    CuttEdge = 0;
    TempDir dir;
    const std::string f = dir.write("scaf.fa", ">scaffold1\n" + B(100) + "\n>scaffold2\nAC-GT\n");
    dir.write("scaf.fa.contigPos", "earlier positions\n");
    dir.write("scaf.fa.contig", "earlier contigs\n");
    EXPECT_EXIT(load_scaffolds(f), testing::ExitedWithCode(255), "line 4: the sequence line holds '-'");
    EXPECT_EQ(darv_test::slurp(f + ".contigPos"), "earlier positions\n");
    EXPECT_EQ(darv_test::slurp(f + ".contig"), "earlier contigs\n");
}

// The contig file written by a -s run loads back (-c) into the same model:
// same contigs, gap lengths and gap numbers per scaffold id, the first
// contig of each scaffold marked as having no gap in front.
TEST(ContigFile, ReadBackGivesTheModelTheScaffoldsGave) {
    darv_test::SettingsGuard guard;
    CONTIGLEN = 70;
    readLen = 100;
    TempDir dir;
    const std::string text = ">scaffold9\n" + B(300) + N(20) + B(230, 1) + N(5) + B(3, 2) + N(5) + B(250, 3) +
                             "\n>scaffold10\n" + N(4) + B(90, 4) + N(1) + B(1, 5) + "\n>scaffold2\n" + B(80, 6) +
                             "\n>scaffold11\n" + N(3) + "\n";
    for (int cut : {0, 5}) {
        SCOPED_TRACE(cut);
        CuttEdge = cut;
        const std::string f = dir.write("scaf" + std::to_string(cut) + ".fa", text);
        testing::internal::CaptureStderr();
        Loaded s = load_scaffolds(f);
        Loaded c = load_contigs(f + ".contig");
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.gaps, s.gaps);
        EXPECT_EQ(s.gaps, 3u);
        std::map<std::string, const ScaffoldInfo*> byId;
        for (const ScaffoldInfo& x : c.model) byId[x.scaffoldId] = &x;
        EXPECT_EQ(byId.size(), 3u);  // scaffold 11 has no contig
        // ascending id text: "10" comes before "2" and "9"
        EXPECT_EQ(c.model[0].scaffoldId, "10");
        for (const ScaffoldInfo& x : s.model) {
            if (x.contigsSum == 0) continue;
            ASSERT_TRUE(byId.count(x.scaffoldId)) << x.scaffoldId;
            const ScaffoldInfo& y = *byId[x.scaffoldId];
            ASSERT_EQ(y.contigsSum, x.contigsSum);
            for (size_t i = 0; i < x.contigsInfo.size(); ++i) {
                EXPECT_EQ(y.contigsInfo[i].contigSeq, x.contigsInfo[i].contigSeq);
                EXPECT_EQ(y.contigsInfo[i].frontGapSize, x.contigsInfo[i].frontGapSize);
                EXPECT_EQ(y.contigsInfo[i].frontGapNum, i == 0 ? kNoGap : x.contigsInfo[i].frontGapNum);
            }
        }
    }
}

TEST(ContigFile, ScaffoldsComeInIdTextOrderAndGapsAreNumberedAlongThem) {
    TempDir dir;
    const std::string f = dir.write("c.contig",
                                    ">scaffold9_0\t0\r\nAC\r\n>scaffold9_1\t100000000\nGG\nTT\n\n>scaffold10_0\t3\nTT\n");
    testing::internal::CaptureStderr();
    Loaded l = load_contigs(f);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Start to count contig number\nScaffold Initialization finished!\n");
    ASSERT_EQ(l.sum, 2u);
    EXPECT_EQ(l.gaps, 1u);
    EXPECT_EQ(l.model[0].scaffoldId, "10");
    EXPECT_EQ(l.model[0].contigsInfo[0].frontGapSize, 3u);
    const ScaffoldInfo& s9 = l.model[1];
    ASSERT_EQ(s9.contigsSum, 2u);
    EXPECT_EQ(s9.contigsInfo[0].contigSeq, "AC");
    EXPECT_EQ(s9.contigsInfo[0].frontGapNum, kNoGap);
    EXPECT_EQ(s9.contigsInfo[1].contigSeq, "GGTT");
    EXPECT_EQ(s9.contigsInfo[1].frontGapNum, 0u);
    EXPECT_EQ(s9.contigsInfo[1].frontGapSize, 100000000u);  // the longest N run vorn takes
}

// A scaffold's records may come in any order: each contig takes the place
// its index gives, and its gaps keep their numbers, so the model is the one
// of the ordered file (as vorn places them). Before, records were taken in
// file order, and a scaffold listed backwards had the gap in front of its
// first record.
TEST(ContigFile, RecordsTakeThePlaceTheirIndexGives) {
    TempDir dir;
    const std::string ordered = ">scaffold4_0\t0\nAAAA\n>scaffold9_0\t0\nCC\n>scaffold9_1\t50\nGG\n>scaffold9_2\t7\nTT\n";
    const std::string shuffled = ">scaffold4_0\t0\nAAAA\n>scaffold9_2\t7\nTT\n>scaffold9_0\t0\nCC\n>scaffold9_1\t50\nGG\n";
    testing::internal::CaptureStderr();
    Loaded a = load_contigs(dir.write("a.contig", ordered));
    Loaded b = load_contigs(dir.write("b.contig", shuffled));
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(b.model.size(), 2u);
    EXPECT_EQ(b.gaps, 2u);
    const ScaffoldInfo& s9 = b.model[1];
    ASSERT_EQ(s9.scaffoldId, "9");
    ASSERT_EQ(s9.contigsInfo.size(), 3u);
    const char* seqs[] = {"CC", "GG", "TT"};
    const std::uint64_t sizes[] = {0, 50, 7}, numbers[] = {kNoGap, 0, 1};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s9.contigsInfo[i].contigSeq, seqs[i]) << i;
        EXPECT_EQ(s9.contigsInfo[i].frontGapSize, sizes[i]) << i;
        EXPECT_EQ(s9.contigsInfo[i].frontGapNum, numbers[i]) << i;
    }
    for (size_t k = 0; k < 2; ++k)
        for (size_t i = 0; i < a.model[k].contigsInfo.size(); ++i) {
            EXPECT_EQ(b.model[k].contigsInfo[i].contigSeq, a.model[k].contigsInfo[i].contigSeq);
            EXPECT_EQ(b.model[k].contigsInfo[i].frontGapSize, a.model[k].contigsInfo[i].frontGapSize);
            EXPECT_EQ(b.model[k].contigsInfo[i].frontGapNum, a.model[k].contigsInfo[i].frontGapNum);
        }
    // "7" and "07" are one scaffold, as to vorn; its first spelling names it.
    testing::internal::CaptureStderr();
    Loaded c = load_contigs(dir.write("c.contig", ">scaffold07_1\t5\nGG\n>scaffold7_0\t0\nAC\n"));
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(c.model.size(), 1u);
    EXPECT_EQ(c.model[0].scaffoldId, "07");
    EXPECT_EQ(c.model[0].contigsInfo[0].contigSeq, "AC");
    EXPECT_EQ(c.model[0].contigsInfo[1].frontGapSize, 5u);
    // A scaffold's records need not stand together: its gaps take their
    // numbers where it is first met, the next scaffold's follow.
    testing::internal::CaptureStderr();
    Loaded d = load_contigs(dir.write(
        "d.contig", ">scaffold1_0\t0\nA\n>scaffold2_0\t0\nC\n>scaffold2_1\t3\nT\n>scaffold1_1\t4\nG\n"));
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(d.model.size(), 2u);
    EXPECT_EQ(d.gaps, 2u);
    EXPECT_EQ(d.model[0].contigsInfo[1].contigSeq, "G");
    EXPECT_EQ(d.model[0].contigsInfo[1].frontGapSize, 4u);
    EXPECT_EQ(d.model[0].contigsInfo[1].frontGapNum, 0u);
    EXPECT_EQ(d.model[1].contigsInfo[1].frontGapNum, 1u);
}

// A contig file is refused as vorn refuses it: status 255, vorn's words, the
// file and the line (the end-to-end tests hold the two programs' lines
// side by side). Faults vorn would find are named before darv's own (bytes
// that are no letter).
TEST(ContigFile, RefusalsNameTheFileAndTheLine) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string text;
        int line;
        std::string message;
    };
    const std::string notWhole = "\", which is not a whole number";
    const std::string bound = notWhole + " from 0 to 100000000\n";
    const Case cases[] = {
        {"header without '_'", ">scaffold1\t0\nAC\n", 1,
         "the header \">scaffold1\t0\" has no '_' between the scaffold id and the contig index\n"},
        {"header shorter than the offset", ">scaf\t0\nAC\n", 1, "the header \">scaf\t0\" has no '_'"},
        {"TAB before '_'", ">scaffold1\t0_1\nAC\n", 1, "the header \">scaffold1\t0_1\" has no TAB after the contig index\n"},
        {"id not a number", ">scaffold1_0\t0\nAC\n>scaffoldX_0\t0\nAC\n", 3,
         "the header \">scaffoldX_0\t0\" has the scaffold id \"X" + notWhole + "\n"},
        {"id beyond int", ">scaffold2147483648_0\t0\nAC\n", 1,
         "the header \">scaffold2147483648_0\t0\" has the scaffold id \"2147483648" + notWhole + "\n"},
        {"id 0", ">scaffold1_0\t0\nAC\n>scaffold0_0\t0\nAC\n", 3,
         "the header \">scaffold0_0\t0\" has the scaffold id 0; scaffold ids begin at 1\n"},
        {"index not a number", ">scaffold1_0\t0\nAC\n>scaffold1_x\t3\nAC\n", 3,
         "the header \">scaffold1_x\t3\" has the contig index \"x" + notWhole + "\n"},
        {"index with a sign", ">scaffold1_+0\t0\nAC\n", 1,
         "the header \">scaffold1_+0\t0\" has the contig index \"+0" + notWhole + "\n"},
        {"index repeated", ">scaffold1_0\t0\nA\n>scaffold1_1\t4\nC\n>scaffold1_1\t4\nG\n", 5,
         "the header \">scaffold1_1\t4\" repeats the contig 1_1 of line 3\n"},
        {"index repeated in another spelling", ">scaffold7_0\t0\nAC\n>scaffold7_1\t5\nAC\n>scaffold07_0\t0\nAC\n", 5,
         "the header \">scaffold07_0\t0\" repeats the contig 7_0 of line 1\n"},
        {"hole in the numbers", ">scaffold1_0\t0\nA\n>scaffold1_2\t4\nC\n", 3,
         "scaffold 1 has no contig 1 before its contig 2 (contig records must be numbered from 0 without a hole)\n"},
        {"contig 0 missing", ">scaffold3_0\t0\nA\n>scaffold5_1\t4\nC\n", 3, "scaffold 5 has no contig 0 before its contig 1"},
        {"hole named before records split up", ">scaffold1_0\t0\nA\n>scaffold2_0\t0\nC\n>scaffold1_2\t4\nG\n", 5,
         "scaffold 1 has no contig 1 before its contig 2"},
        {"N run not a number", ">scaffold1_0\t0\nAC\n>scaffold1_1\t-5\nGG\n", 3,
         "the header \">scaffold1_1\t-5\" has the N run length \"-5" + bound},
        {"N run 12x", ">scaffold1_0\t12x\nAC\n", 1,
         "the header \">scaffold1_0\t12x\" has the N run length \"12x" + bound},
        {"N run longer than vorn takes", ">scaffold1_0\t0\nAC\n>scaffold1_1\t3000000000\nGG\n", 3,
         "the header \">scaffold1_1\t3000000000\" has the N run length \"3000000000" + bound},
        {"N run one past the bound", ">scaffold1_0\t0\nAC\n>scaffold1_1\t100000001\nGG\n", 3,
         "the header \">scaffold1_1\t100000001\" has the N run length \"100000001" + bound},
        {"sequence before the first header", "ACGT\n>scaffold1_0\t0\nAC\n", 1, "sequence before the first header\n"},
        {"a blank among the bases", ">scaffold1_0\t0\nAC\nAC GT\n", 3,
         "the sequence line holds the byte 0x20 at column 3, which is not a letter\n"},
        {"a digit", ">scaffold1_0\t0\nAC\n>scaffold1_1\t2\n12\n", 4,
         "the sequence line holds '1' at column 1, which is not a letter\n"},
        // 2^64: read digit by digit into 64 bits it would wrap round to 0
        {"N run past 64 bits", ">scaffold1_0\t0\nAC\n>scaffold1_1\t18446744073709551616\nGG\n", 3,
         "the header \">scaffold1_1\t18446744073709551616\" has the N run length \"18446744073709551616" + bound},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string f = dir.write("c" + std::to_string(k++), c.text);
        EXPECT_EXIT(load_contigs(f), testing::ExitedWithCode(255),
                    darv_test::literal("Contig file " + f + ", line " + std::to_string(c.line) + ": " + c.message));
    }
    EXPECT_EXIT(load_contigs(dir.file("missing")), testing::ExitedWithCode(255),
                darv_test::literal("Fail to load file " + dir.file("missing") + "\n"));
    // A file without a record gives vorn nothing to fill: refused, as vorn
    // refuses it; blank lines alone are no record.
    for (const char* text : {"", "\n\n"}) {
        const std::string e = dir.write("e" + std::to_string(k++), text);
        EXPECT_EXIT(load_contigs(e), testing::ExitedWithCode(255),
                    darv_test::literal("Fail to load file " + e + "\n" + e +
                                       ": holds no contig record (no line begins with '>')\n"));
    }
    // A header without TAB is announced as ever before vorn's words.
    const std::string h = dir.write("h", ">scaffold1_0\t0\nAC\n>scaffold1_1 5\nGG\n");
    EXPECT_EXIT(load_contigs(h), testing::ExitedWithCode(255),
                darv_test::literal("no contig before gap len, please check!\nContig file " + h +
                                   ", line 3: the header \">scaffold1_1 5\" has no TAB after the contig index\n"));
    // Numbers at their bounds are taken: the longest N run, ids and indexes
    // written with leading zeros.
    testing::internal::CaptureStderr();
    Loaded l = load_contigs(
        dir.write("ok", ">scaffold2147483647_00\t0\nA\n>scaffold2147483647_01\t100000000\nC\n"));
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(l.model.size(), 1u);
    ASSERT_EQ(l.model[0].contigsInfo.size(), 2u);
    EXPECT_EQ(l.model[0].contigsInfo[1].frontGapSize, 100000000u);
}

// The scaffold and contig files are read twice (count, then fill): a FIFO
// or a device is refused by name before it is opened (a FIFO would wait for
// a writer, a pipe give nothing the second time).
TEST(ModelInputs, FifosAndDevicesAreRefusedBeforeTheyAreOpened) {
    TempDir dir;
    const std::string fifo = dir.file("fifo.fa");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string why = ": is not a regular file (a pipe, FIFO or device): it is read twice, so it must be a "
                            "regular file\n";
    for (const std::string& f : {fifo, std::string("/dev/null")}) {
        EXPECT_EXIT(load_scaffolds(f), testing::ExitedWithCode(255),
                    darv_test::literal("Fail to load file " + f + "\n" + f + why));
        EXPECT_EXIT(load_contigs(f), testing::ExitedWithCode(255),
                    darv_test::literal("Fail to load file " + f + "\n" + f + why));
    }
}

// A scaffold sequence line holds letters only; any other byte (a TAB, a
// blank, a NUL, a backslash, a CR inside the line) is refused, naming file,
// line and column. Letters of any case, IUPAC codes and a CR before the line
// end stay as they are.
TEST(LoadScaffolds, SequenceLinesHoldLettersOnly) {
    darv_test::SettingsGuard guard;
    CONTIGLEN = 70;
    TempDir dir;
    const struct {
        const char* name;
        std::string line;
        std::string shown;
        int column;
    } cases[] = {
        {"TAB", "ACGT\tACGT", "the byte 0x09", 5},
        {"blank", "ACGT ACGT", "the byte 0x20", 5},
        {"NUL", std::string("AC\0GT", 5), "the byte 0x00", 3},
        {"backslash", "\\ACGT", "'\\'", 1},
        {"CR inside", "ACGT\rACGT", "the byte 0x0D", 5},
        {"gap dash", "ACGT-ACGT", "'-'", 5},
        {"high byte", "ACGT\xc3\xa9", "the byte 0xC3", 5},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string f = dir.write("s" + std::to_string(k++) + ".fa", ">scaffold1\nACGT\n>scaffold2\n" + c.line + "\n");
        EXPECT_EXIT(load_scaffolds(f), testing::ExitedWithCode(255),
                    darv_test::literal("Scaffold file " + f + ", line 4: the sequence line holds " + c.shown +
                                       " at column " + std::to_string(c.column) + ", which is not a letter\n"));
    }
    // IUPAC codes, lower case and CRLF line ends load as they are.
    const std::string f = dir.write("iupac.fa", ">scaffold1\r\nACGTRYKMSWBDHVN\r\nacgtnNNNNNNNNNNryk\r\n");
    testing::internal::CaptureStderr();
    Loaded l = load_scaffolds(f);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(l.model.size(), 1u);
    ASSERT_EQ(l.model[0].contigsSum, 2u);
    EXPECT_EQ(l.model[0].contigsInfo[0].contigSeq, "ACGTRYKMSWBDHV");
    EXPECT_EQ(l.model[0].contigsInfo[1].contigSeq, "ryk");
}

TEST(FastaReaders, LinesAreJoinedEmptyRecordsSkippedAndScaffoldsCutAtNRuns) {
    TempDir dir;
    std::vector<Contig> contigs;
    Loadcontigfa(dir.write("c.fa", ">scaffold1_0\t0\nAC\nGT\n>scaffold1_1\t3\nACNT\n>scaffold2_0\t0\n>x\nGG\n"),
                 contigs);
    ASSERT_EQ(contigs.size(), 2u);
    EXPECT_EQ(contigs[0].scaf_id, "scaffold1_");
    EXPECT_EQ(contigs[0].seq, "ACGT");
    EXPECT_EQ(contigs[1].scaf_id, "x");
    EXPECT_EQ(contigs[1].seq, "GG");

    std::map<std::string, std::string> seqs;
    read_fasta(dir.write("s.fa", ">s1 desc\nAC GT\n\tTT\n>s2\nGG\n"), seqs);
    EXPECT_EQ(seqs, (std::map<std::string, std::string>{{"s1", "ACGTTT"}, {"s2", "GG"}}));

    std::vector<Contig> pieces;
    testing::internal::CaptureStdout();
    Loadscaffa(dir.write("p.fa", ">s1\nNNACNNNGT\nN\n"), pieces);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Before adding the scaffold s1\t0\t");
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].scaf_id, "s1");
    EXPECT_EQ(pieces[0].seq, "AC");
    EXPECT_EQ(pieces[1].seq, "GT");
    pieces[1].clear();
    EXPECT_TRUE(pieces[1].scaf_id.empty() && pieces[1].seq.empty());

    std::string text = "  a\tb  c \n";
    std::vector<std::string> words;
    split(text, words, " \t\n");
    EXPECT_EQ(words, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(text.empty());

    EXPECT_EXIT(Loadcontigfa(dir.file("none"), contigs), testing::ExitedWithCode(255), "");
    EXPECT_EXIT(read_fasta(dir.file("none"), seqs), testing::ExitedWithCode(255),
                darv_test::literal("fail to open input file: "));
}
