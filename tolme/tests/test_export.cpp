/*
 * Tests the output-side helpers: family file names of the form dir/group.family, record
 * comparators, memory figures that saturate, and checks that a member lies inside its contig, with
 * a count of its letters. It also tests ResolveOutput, which follows links to find where a write
 * would land and gives a key per file along with the errno an open would meet. CheckFamilyFile
 * records each resolved target in a FamilyTargets set, so two families cannot write one file.
 * Refusals exit with status 1 and a message.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <string>

#include "contigs.h"
#include "readmotif.h"
#include "support/familyfiles.h"
#include "support/files.h"
#include "test_util.h"
#include "tanmotif2fasta.h"
#include "trs2fasta.h"
#include "utils_unix.h"

using namespace tolme;
using tolme_test::TempDir;

TEST(FamilyFileNames, AreDirGroupDotFamilyOfAtMost252Characters) {
    // With two numbers the name is dir/group.family, with one it is dir/family; negative numbers
    // are printed as they are.
    EXPECT_STREQ(FamFileName(".", 7, 2), "./2.7");
    EXPECT_STREQ(FamFileName("out/dir", 0, -1), "out/dir/-1.0");
    EXPECT_STREQ(FamFileName(".", 4), "./4");
    EXPECT_STREQ(FamFileName("/tmp", -3), "/tmp/-3");

    // The name may be 252 characters long, not one more.
    std::string path248(248, 'p');
    // 248 letters plus "/2.7" make 252, the limit. 249 letters plus "/2.7" make 253 and stop,
    // while 249 plus "/12" make 252 and pass.
    EXPECT_EQ(std::string(FamFileName(path248.c_str(), 7, 2)), path248 + "/2.7");
    std::string path249(249, 'p');
    EXPECT_EQ(std::string(FamFileName(path249.c_str(), 12)), path249 + "/12");
    EXPECT_EXIT(FamFileName(path249.c_str(), 7, 2), ::testing::ExitedWithCode(1), "Path name too long");
    std::string path250(250, 'p');
    EXPECT_EXIT(FamFileName(path250.c_str(), 12), ::testing::ExitedWithCode(1), "Path name too long");
    // A path far past the limit stops the same way rather than being cut short.
    std::string huge(100000, 'p');
    EXPECT_EXIT(FamFileName(huge.c_str(), 1), ::testing::ExitedWithCode(1), "Path name too long");
}

TEST(FamilyOrder, ComparatorsCompareWithoutOverflow) {
    // The keys differ by 1 - INT_MIN, which overflows int; the comparators must still give the
    // right sign both ways.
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
    // Kilobytes are multiplied by 1000. 4294967 gives 4294967000, just under UINT_MAX
    // (4294967295), while 4294968 would give 4294968000 and is held at UINT_MAX. Negative input
    // gives 0.
    EXPECT_EQ(MemFigureFromKb(1000), 1000000u);
    EXPECT_EQ(MemFigureFromKb(4294967), 4294967000u);
    EXPECT_EQ(MemFigureFromKb(4294968), UINT_MAX);
    EXPECT_EQ(MemFigureFromKb(1LL << 40), UINT_MAX);
    EXPECT_EQ(MemFigureFromKb(-5), 0u);

    // A peak read earlier cannot exceed one read later, and no peak is below the current use.
    unsigned before = GetPeakMemUseBytes();
    unsigned now = GetMemUseBytes();
    EXPECT_GT(now, 0u);
    EXPECT_GE(GetPeakMemUseBytes(), now);
    EXPECT_GE(GetPeakMemUseBytes(), before);
    double ram = GetRAMSize();
    EXPECT_GT(ram, 0);
    EXPECT_LE(ram, 1.8e9);
}

// Every member test runs against one 100-letter contig "c".
class MemberTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearContigs();
        AddContig("c", 0, 100);
        GlobalizeContigs();
    }
    void TearDown() override { ClearContigs(); }
};

// Both ends of a member, 0-based, lie in [0, length - 1]; an end before the
// start is a member without letters, and still in the contig.
TEST_F(MemberTest, BothEndsLieInTheContigAndARefusalNamesTheLine) {
    // MemberStart returns the global position of the from end even when to lies below it: {99, 0}
    // gives start + 99.
    const int start = ContigToGlobal(0, "c");
    const struct {
        int from, to, global;
    } inside[] = {{0, 99, start}, {99, 0, start + 99}, {0, 0, start}, {99, 99, start + 99}};
    for (const auto& m : inside) EXPECT_EQ(MemberStart("c", m.from, m.to, 7, "f.gff"), m.global) << m.from;

    // Messages print both ends 1-based, so 0..100 reads "1-101". INT_MAX + 1 prints as 2147483648,
    // so the sum is taken wider than int. An unknown label keeps the lookup's own message and adds
    // where the member came from.
    const struct {
        const char* label;
        int from, to;
        const char* message;
    } outside[] = {
        {"c", 0, 100, "the member c:1-101 of f.gff, line 7, lies outside its contig \\(100 letters\\)"},
        {"c", 100, 0, "the member c:101-1 of f.gff, line 7, lies outside its contig"},
        {"c", -1, 5, "the member c:0-6 of f.gff, line 7, lies outside its contig"},
        {"c", 5, -1, "the member c:6-0 of f.gff, line 7, lies outside its contig"},
        {"c", INT_MAX, INT_MIN, "the member c:2147483648--2147483647 of f.gff, line 7"},
        {"d", 0, 5, "ContigToGlobal: contig not found \\(d\\): the member d:1-6 of f.gff, line 7\n"},
    };
    for (const auto& m : outside)
        EXPECT_EXIT(MemberStart(m.label, m.from, m.to, 7, "f.gff"), ::testing::ExitedWithCode(1), m.message)
            << m.from << " " << m.to;
}

// Counted in 64 bits: a count beyond the int range is no count at all.
TEST(MemberLetters, CountFromToInclusiveOrNoneAndNeverOverflow) {
    // Letters are to - from + 1 in 64 bits. 0..INT_MAX-1 gives INT_MAX. -1..INT_MAX-1 gives
    // INT_MAX + 1 and INT_MIN..INT_MAX gives 2^32; both exceed int and give 0. A to below from
    // also gives 0.
    const struct {
        int from, to, letters;
    } cases[] = {{5, 4, 0},         {5, 5, 1},       {0, 99, 100}, {0, INT_MAX - 1, INT_MAX}, {-1, INT_MAX - 1, 0},
                 {INT_MIN, INT_MAX, 0}, {INT_MAX, INT_MIN, 0}};
    for (const auto& c : cases) EXPECT_EQ(MemberLetters(c.from, c.to), c.letters) << c.from << " " << c.to;
}

// A write to a name lands where its links lead, dangling ones included:
// names whose writes land in one file share a key.
TEST(OutputTargets, LinksAreFollowedToWhereAWriteLands) {
    TempDir tmp;
    // The directory is made canonical so that resolved paths, whose links have been followed,
    // compare equal to names built from it.
    const std::string dir = std::filesystem::canonical(tmp.path()).string();
    auto at = [&](const std::string& name) { return dir + "/" + name; };
    // This lambda named link hides the system call, so the hard link below has to be made with
    // ::link.
    auto link = [&](const std::string& target, const std::string& name) {
        ASSERT_EQ(symlink(target.c_str(), at(name).c_str()), 0) << name;
    };
    ASSERT_EQ(mkdir(at("d").c_str(), 0755), 0);
    tmp.write("e", "earlier\n");
    // A hard link shares no path with e, yet it must share e's key, so keys identify the file
    // itself.
    ASSERT_EQ(::link(at("e").c_str(), at("hard").c_str()), 0);
    link("a", "dangling");                 // to a file not there yet
    link("dangling", "chain");             // a link to that link
    link(at("a"), "absolute");
    link("d", "alias");                    // a second name of the directory d
    link("../alias/x", "d/up");            // d/up leads to d/x through the directory's other name
    link("e", "to_e");

    // A name not there yet resolves to itself with no error.
    const OutputTarget a = ResolveOutput(at("a").c_str());
    EXPECT_EQ(a.path, at("a"));
    EXPECT_EQ(a.error, 0);
    const struct {
        const char* name;
        const char* same;
    } pairs[] = {{"dangling", "a"}, {"chain", "a"}, {"absolute", "a"}, {"d/up", "d/x"},
                 {"hard", "e"},     {"to_e", "e"},  {"alias/x", "d/x"}};
    for (const auto& p : pairs) {
        const OutputTarget t = ResolveOutput(at(p.name).c_str());
        const OutputTarget same = ResolveOutput(at(p.same).c_str());
        EXPECT_EQ(t.key, same.key) << p.name;
        EXPECT_EQ(t.error, 0) << p.name;
    }
    // "chain" leads through "dangling" to a. The target "../alias/x" of d/up is read from inside
    // d, and alias leads back to d.
    EXPECT_EQ(ResolveOutput(at("chain").c_str()).path, at("a"));
    EXPECT_EQ(ResolveOutput(at("d/up").c_str()).path, at("d/x"));
    // Another name, or the same name in another directory, lands somewhere else.
    EXPECT_NE(ResolveOutput(at("b").c_str()).key, a.key);
    EXPECT_NE(ResolveOutput(at("d/a").c_str()).key, a.key);
    // Following the links changed nothing.
    EXPECT_FALSE(std::filesystem::exists(at("a")));
    EXPECT_FALSE(std::filesystem::exists(at("d/x")));
    EXPECT_EQ(tolme_test::slurp(at("e")), "earlier\n");

    // What opening for writing would meet.
    link("loop2", "loop1");
    link("loop1", "loop2");
    link("d", "to_d");
    // loop1 and loop2 point at each other. The codes are those that opening for writing would
    // meet: a loop, a missing directory, a directory reached directly or through a link, and a
    // regular file used as a directory.
    const struct {
        const char* name;
        int error;
    } errors[] = {{"loop1", ELOOP}, {"missing/a", ENOENT}, {"d", EISDIR}, {"to_d", EISDIR}, {"e/a", ENOTDIR}};
    for (const auto& e : errors) EXPECT_EQ(ResolveOutput(at(e.name).c_str()).error, e.error) << e.name;
    // A relative name of a file that isn't there resolves with no error.
    EXPECT_EQ(ResolveOutput("relative_name_of_nothing").error, 0);
}

TEST(FamilyFilesDeathTest, OneFileForTwoFamiliesOrAFileThatCannotBeOpenedStops) {
    TempDir tmp;
    const std::string dir = std::filesystem::canonical(tmp.path()).string();
    // a (1.3) is a link to b (2.7), so both family names land in one file; c (3.9) is a directory.
    const std::string a = dir + "/1.3", b = dir + "/2.7", c = dir + "/3.9";
    ASSERT_EQ(symlink("2.7", a.c_str()), 0);
    ASSERT_EQ(mkdir(c.c_str(), 0755), 0);
    // Each EXPECT_EXIT block runs in a child process with its own FamilyTargets, so nothing
    // recorded there reaches the set below.
    EXPECT_EXIT(
        {
            FamilyTargets targets;
            CheckFamilyFile(a.c_str(), targets);
            CheckFamilyFile(b.c_str(), targets);
        },
        ::testing::ExitedWithCode(1),
        "ERROR: The family file " + b + " is the family file " + a + " of another family \\(both lead to " + b +
            "\\); one family would be written over the other");
    EXPECT_EXIT(
        {
            FamilyTargets targets;
            CheckFamilyFile(c.c_str(), targets);
        },
        ::testing::ExitedWithCode(1), "ERROR: Cannot open " + c + " for writing, errno=21 Is a directory");
    // a and 4.7 lead to different files, so both are recorded, and checking a did not create b,
    // the file its link leads to.
    FamilyTargets targets;
    CheckFamilyFile(a.c_str(), targets);
    CheckFamilyFile((dir + "/4.7").c_str(), targets);
    EXPECT_EQ(targets.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(b));
}
