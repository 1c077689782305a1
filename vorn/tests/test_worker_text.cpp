/*
 * Tests the worker's text helpers and its option parser. Case changes rewrite non-bases, read
 * screening refuses them, N runs are counted, flanks are cut to equal length, and scaffold text is
 * built from a map of fills. Parsing writes process-wide options and exits for help, for an
 * unknown letter and for a missing value. The option tests restore every global through a guard,
 * so later tests still see the defaults.
 */
#include <gtest/gtest.h>

#include "Common.h"
#include "vorn2.h"

using namespace vorn;

TEST(WorkerText, CaseChangeReplacesNonBasesAndScreeningRefusesThem) {
    // ToLow lowers the four bases and turns every other character into an uppercase N, so x and -
    // become N and an existing N stays N.
    EXPECT_EQ(ToLow("ACgtNx-"), "acgtNNN");
    std::string up = "acGTn.";
    ToUp(up);
    // ToUp works in place and maps non-bases to A instead of N, the n included: "acGTn." becomes
    // "ACGTAA".
    EXPECT_EQ(up, "ACGTAA");
    struct {
        const char* read;
        int ok;
    } screen[] = {{"", 1}, {"ACGTacgt", 1}, {"ACNT", 0}, {"ACGTR", 0}, {"\x80", 0}};
    for (const auto& c : screen) EXPECT_EQ(ScreenReads(c.read), c.ok) << c.read;
    // n_num counts N and n alike, so "NNaNn" gives three.
    EXPECT_EQ(n_num("NNaNn"), 3);
    EXPECT_EQ(n_num(""), 0);
}

TEST(WorkerText, SetTmpReadCutsToEqualLength) {
    struct Case {
        std::string c1, c2;
        int len;
        std::string t1, t2;
    } cases[] = {
        {"aaccGGTT", "ttgcA", 200, "CGGTT", "TTGCA"},  // shorter right contig limits both
        {"AC", "GGTTAA", 4, "AC", "GG"},
        {"ACGTACGT", "TTTTTTTT", 3, "CGT", "TTT"},
        {"", "ACGT", 200, "", ""},
        {"ACGT", "ACGT", 0, "", ""},
    };
    // set_tmp_read overwrites both outputs with the end of c1 and the start of c2, uppercased,
    // each cut to the smallest of len and the two contig lengths: min(200, 8, 5) = 5 gives "CGGTT"
    // and "TTGCA"; an empty contig or a len of 0 empties both.
    for (const Case& c : cases) {
        std::string t1 = "junk", t2 = "junk";
        set_tmp_read(t1, t2, c.c1, c.c2, c.len);
        EXPECT_EQ(t1, c.t1);
        EXPECT_EQ(t2, c.t2);
    }
}

TEST(WorkerText, ScaffoldTextLowersFillsAndTreatsMissingAsEmpty) {
    Scaf s;
    s.gapSum = 3;
    s.gaps.resize(3);
    s.contigs = {"AAA", "Ccc", "GGG", "TTT"};
    s.front_gap_lens = {0, 2, 2, 2};
    std::map<int, std::string> fills = {{0, "ACxN"}, {2, ""}};
    // Fill i goes between contig i and i+1, lowered by ToLow, so "ACxN" becomes "acNN";
    // front_gap_lens is not used, and an empty or missing fill joins its contigs directly.
    EXPECT_EQ(get_scaffold_seq(fills, s), "AAAacNNCccGGGTTT");
    EXPECT_EQ(fills.count(1), 1u);  // the missing fill was added as empty
}

namespace {
// The options are process-wide; put them back so later tests see the defaults.
struct OptionGuard {
    // The copies are taken when the guard is built, so its destructor restores them even when a
    // failed assertion ends the test early.
    std::string g = gap_file, c = contig_file, o = out_file;
    int k = Kmer, r = ReadLen, t = threadNum, a = Min_overlap, m = Method, n = GapId, s = StartId;
    std::uint64_t i = initSize;
    double M = Match_ratio, e = false_ratio, E = ECUTOFF;
    float f = load_factor;
    ~OptionGuard() {
        gap_file = g, contig_file = c, out_file = o;
        Kmer = k, ReadLen = r, threadNum = t, Min_overlap = a, Method = m, GapId = n, StartId = s;
        initSize = i, Match_ratio = M, false_ratio = e, ECUTOFF = E, load_factor = f;
    }
};
}  // namespace

TEST(Options, ParsesEveryLetterAndStopsAtFirstNonOption) {
    OptionGuard guard;
    const char* argv[] = {"vorn", "-g", "g.fa", "-c", "c.fa", "-o", "out", "-k", "25", "-i", "77", "-M", "0.9",
                          "-f", "0.5", "-r", "150", "-t", "3", "-a", "40", "-e", "0.2", "-m", "9", "-n", "4",
                          "-s", "2", "-E", "0.7", "-gap", "g2.fa", "stray", "-t", "8"};
    const int argc = static_cast<int>(sizeof argv / sizeof argv[0]);
    // Parsing stops at "stray", the first argument that is not an option, so the count taken
    // leaves out that argument and the two after it.
    const int taken = mGetOptions(argc, const_cast<char**>(argv));
    EXPECT_EQ(taken, argc - 3);
    EXPECT_EQ(gap_file, "g2.fa");  // "-gap" counts as -g
    EXPECT_EQ(contig_file, "c.fa");
    EXPECT_EQ(out_file, "out");
    EXPECT_EQ(Kmer, 25);
    EXPECT_EQ(initSize, 77u);
    EXPECT_DOUBLE_EQ(Match_ratio, 0.9);
    EXPECT_FLOAT_EQ(load_factor, 0.5f);
    EXPECT_EQ(ReadLen, 150);
    EXPECT_EQ(threadNum, 3);  // the -t after the stray argument is never read
    EXPECT_EQ(Min_overlap, 40);
    EXPECT_DOUBLE_EQ(false_ratio, 0.2);
    EXPECT_EQ(Method, 9);  // the driver turns values above 5 into 5
    EXPECT_EQ(GapId, 4);
    EXPECT_EQ(StartId, 2);
    EXPECT_DOUBLE_EQ(ECUTOFF, 0.7);
}

TEST(OptionsDeathTest, HelpEndsWithStatus0AnUnknownLetterIsNamedAndAMissingValueIsRefused) {
    const char* help[] = {"vorn", "-h"};
    // -h or --help exits with status 0 even after other options; an unknown option, a longer word
    // that begins with --help included, exits with 1 and is named; an option with no value after
    // it exits with 255.
    EXPECT_EXIT(mGetOptions(2, const_cast<char**>(help)), ::testing::ExitedWithCode(0), "");
    const char* longHelp[] = {"vorn", "-g", "x", "--help"};
    EXPECT_EXIT(mGetOptions(4, const_cast<char**>(longHelp)), ::testing::ExitedWithCode(0), "");
    const char* unknown[] = {"vorn", "-g", "x", "-Z", "1"};
    EXPECT_EXIT(mGetOptions(5, const_cast<char**>(unknown)), ::testing::ExitedWithCode(1), "Unknown option \"-Z\"\n");
    const char* notHelp[] = {"vorn", "--helpme"};
    EXPECT_EXIT(mGetOptions(2, const_cast<char**>(notHelp)), ::testing::ExitedWithCode(1),
                "Unknown option \"--helpme\"\n");
    const char* noValue[] = {"vorn", "-g"};
    EXPECT_EXIT(mGetOptions(2, const_cast<char**>(noValue)), ::testing::ExitedWithCode(255), "needs a value");
}
