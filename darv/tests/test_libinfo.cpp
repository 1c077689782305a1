/*
 * Tests the reading of library files and the helpers around the Lib record. Each Loadlib test
 * writes a small library file into a TempDir and calls Loadlib on it. It then checks the libraries
 * built, the count it returns, the globals BIGGAPLEN and MAXINSERT, and the text on standard
 * error. Inputs the reader refuses must end the process with a set exit code and message. describe
 * flattens a Lib into one comparable string and also checks that each file counter matches its
 * list. The remaining tests cover splitColumn, read_file_count, Initial and libclear directly.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "libinfo.h"
#include "test_util.h"

using namespace darv;
using darv_test::TempDir;

namespace {

// A library in one line: settings, then the file lists.
std::string describe(const Lib& l) {
    // Fields come out in a fixed order: min_ins, max_ins, avg_ins, rd_len_cutoff, reverse,
    // asm_flag, preadSum, sreadSum. For example, "0,0,500,0,0,3,0,0" is a loaded library with only
    // avg_ins=500 set, and asm_flag reads 3.
    std::string s = std::to_string(l.min_ins) + "," + std::to_string(l.max_ins) + "," + std::to_string(l.avg_ins) +
                    "," + std::to_string(l.rd_len_cutoff) + "," + std::to_string(l.reverse) + "," +
                    std::to_string(l.asm_flag) + "," + std::to_string(l.preadSum) + "," + std::to_string(l.sreadSum);
    // Each list gets its own label. From the cases, q1/q2/f1/f2 lines fill pairs, f fills single
    // (" f:"), p fills single2 (" p:") and q fills singlequal (" q:").
    s += " pairs:";
    for (const Pair& p : l.pairs) s += "(" + p.read1file + "," + p.read2file + ")";
    s += " f:";
    for (const Single& x : l.single) s += x.readfile + ";";
    s += " p:";
    for (const Single& x : l.single2) s += x.readfile + ";";
    s += " q:";
    for (const SingleQual& x : l.singlequal) s += x.readfile + ";";
    // These checks run on every describe call, so each case also checks the four counters against
    // the list sizes. They are non-fatal, so the string is still returned and compared.
    EXPECT_EQ(l.pfilenum, l.pairs.size());
    EXPECT_EQ(l.sfilenum, l.single.size());
    EXPECT_EQ(l.s2filenum, l.single2.size());
    EXPECT_EQ(l.qfilenum, l.singlequal.size());
    return s;
}

// One table row. libs holds the expected describe string for each [LIB] section, in file order.
// bigGap and maxInsert are the expected BIGGAPLEN and MAXINSERT after loading.
struct LibCase {
    const char* name;
    std::string text;
    std::vector<std::string> libs;
    int bigGap;
    int maxInsert;
    // An empty messages skips this tail check, and only the fixed head is compared.
    std::string messages;  // standard error after "Find lib number: "
};

}  // namespace

// Per the expected messages, MAXINSERT is the largest avg_ins. BIGGAPLEN is the largest insert
// counted as small, plus readLen. For example, inserts 500 and 5000 give a max small insert of 500
// and a big gap of 500+100=600. A lone 2000 is not small, giving a small insert of 0 and a gap of
// 0+100=100.
TEST(Loadlib, EachSectionGivesALibraryAndItsInsertsSetTheGapBounds) {
    darv_test::SettingsGuard guard;
    // The expected bigGap values in the table all assume this read length of 100.
    readLen = 100;
    const LibCase cases[] = {
        {"small and large inserts",
         "[LIB]\navg_ins=500\nq1=a.fq\nq2=b.fq\n[LIB]\navg_ins=5000\nf=s.fa\n", 
         {"0,0,500,0,0,3,0,0 pairs:(a.fq,b.fq) f: p: q:", "0,0,5000,0,0,3,0,0 pairs: f:s.fa; p: q:"}, 600, 5000,
         "2\npair file number of lib 0 is 1\nsingle fa file number of lib 1 is 1\nLib file load finished!\n"
         "Max small insert is 500\tbig gap length: 600\t Max insert: 5000\n"},
        {"an insert of 2000 is not small", "[LIB]\navg_ins=2000\n", {"0,0,2000,0,0,3,0,0 pairs: f: p: q:"}, 100,
         2000, "1\nLib file load finished!\nMax small insert is 0\tbig gap length: 100\t Max insert: 2000\n"},
        {"blanks around '=' make another key", "[LIB]\navg_ins = 300\n", {"0,0,0,0,0,3,0,0 pairs: f: p: q:"}, 100, 0,
         "1\nLib file load finished!\nMax small insert is 0\tbig gap length: 100\t Max insert: 0\n"},
        {"pairs, mixed pair keys, every list",
         "[LIB]\nq1=a.fq\nq2=b.fq\nq1=c.fq\nq2=d.fq\nf1=e.fa\nq2=f.fq\np=i.fa\np=j.fq\nf=s.fa\nq=t.fq\nq=u.fq\n"
         "avg_ins=250\n",
         {"0,0,250,0,0,3,0,0 pairs:(a.fq,b.fq)(c.fq,d.fq)(e.fa,f.fq) f:s.fa; p:i.fa;j.fq; q:t.fq;u.fq;"}, 350, 250,
         "1\nsingle fa file number of lib 0 is 1\npair file number of lib 0 is 3\n"
         "PE in single file number of lib 0 is 2\nsingle fq file number of lib 0is2\nLib file load finished!\n"
         "Max small insert is 250\tbig gap length: 350\t Max insert: 250\n"},
        {"lines before the first section, every number key, later values win",
         "avg_ins=700\nq1=x.fq\n[LIB] first\nmin_ins=100\nmax_ins=900\navg_ins=300\navg_ins=200\nrd_len_cutoff=90\n"
         "reverse_seq=1\nasm_flags=2\npair_reads_sum=1000\nreads_sum=20\nname=x\nno equals sign\n",
         {"100,900,200,90,1,2,1000,20 pairs: f: p: q:"}, 400, 300,
         "1\nLib file load finished!\nMax small insert is 300\tbig gap length: 400\t Max insert: 300\n"},
        {"CR LF line ends, file names of any length",
         "[LIB]\r\navg_ins=300\r\nf=a\r\nq=ab\r\np=abc\r\n",
         {"0,0,300,0,0,3,0,0 pairs: f:a; p:abc; q:ab;"}, 400, 300, ""},
        {"a comment that mentions [LIB] opens no library",
         "[LIB]\navg_ins=300\n# [LIB] switched off\n  #[LIB]\nq1=a.fq\nq2=b.fq\n",
         {"0,0,300,0,0,3,0,0 pairs:(a.fq,b.fq) f: p: q:"}, 400, 300,
         "1\npair file number of lib 0 is 1\nLib file load finished!\n"
         "Max small insert is 300\tbig gap length: 400\t Max insert: 300\n"},
        {"numbers with blanks around them, the largest values the fields hold",
         "[LIB]\nmin_ins=  42 \nmax_ins=-2147483648\navg_ins=2147483647\nreads_sum=4294967295\r\n",
         {"42,-2147483648,2147483647,0,0,3,0,4294967295 pairs: f: p: q:"}, 100, 2147483647, ""},
        // Only a line whose first word is [LIB] opens a section: not a file
        // name holding it, nor a word that begins or ends with it.
        {"[LIB] in a file name, blanks and a note around [LIB]",
         "  [LIB]  \r\navg_ins=300\nq1=r[LIB]1.fq\nq2=r2.fq\n[LIB]\tsecond library\nf=a.fa\nx[LIB]\n[LIB]x\nf=b.fa\n",
         {"0,0,300,0,0,3,0,0 pairs:(r[LIB]1.fq,r2.fq) f: p: q:", "0,0,0,0,0,3,0,0 pairs: f:a.fa;b.fa; p: q:"}, 400,
         300, ""},
        {"no section", "avg_ins=300\nf=a.fa\n", {}, 100, 0,
         "0\nLib file load finished!\nMax small insert is 0\tbig gap length: 100\t Max insert: 0\n"},
    };
    // Each case writes its own file (lib0, lib1, …), so the path in the "Starting load lib file"
    // line differs per case.
    TempDir dir;
    int k = 0;
    for (const LibCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name is traced above, so a failure names the row.
        const std::string f = dir.write("lib" + std::to_string(k++), c.text);
        std::vector<Lib> libs;
        // n starts at -1 so that the count check only passes if Loadlib stores the number of
        // libraries. This includes 0 for the "no section" case.
        int n = -1;
        testing::internal::CaptureStderr();
        Loadlib(f, libs, n);
        std::string err = testing::internal::GetCapturedStderr();
        // (the warnings on ignored lines are checked on their own)
        for (size_t w; (w = err.find("Warning: library file")) != std::string::npos;)
            err.erase(w, err.find('\n', w) + 1 - w);
        // These are ASSERTs, so a wrong library count stops the case before describe indexes past
        // the expected list.
        ASSERT_EQ(n, static_cast<int>(c.libs.size()));
        ASSERT_EQ(libs.size(), c.libs.size());
        for (size_t i = 0; i < libs.size(); ++i) EXPECT_EQ(describe(libs[i]), c.libs[i]) << i;
        EXPECT_EQ(BIGGAPLEN, c.bigGap);
        EXPECT_EQ(MAXINSERT, c.maxInsert);
        // The reported number of libraries directly follows "Find lib number: ", which is why the
        // expected messages start with the count.
        const std::string head = "Starting load lib file " + f + "\nFind lib number: ";
        EXPECT_EQ(err.substr(0, head.size()), head);
        if (!c.messages.empty()) {
            EXPECT_EQ(err.substr(head.size()), c.messages);
        }
        // Libsclear must both empty the vector and reset the count to 0.
        Libsclear(libs, n);
        EXPECT_TRUE(libs.empty());
        EXPECT_EQ(n, 0);
    }
}

// A second read file with no first one before it in its section names no
// pair: it is ignored with a warning, also when the previous section had pairs.
TEST(Loadlib, SecondFileWithoutFirstIsIgnored) {
    TempDir dir;
    // q2=x.fq comes before any q1 in library 1, and f2=y.fa is the first read line of library 2.
    // Neither can complete a pair, so only (a.fq,b.fq) and s.fa survive.
    const std::string f = dir.write("lib", "[LIB]\nq2=x.fq\nq1=a.fq\nq2=b.fq\navg_ins=300\n[LIB]\nf2=y.fa\nf=s.fa\n");
    std::vector<Lib> libs;
    int n = 0;
    testing::internal::CaptureStderr();
    Loadlib(f, libs, n);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(n, 2);
    EXPECT_EQ(describe(libs[0]), "0,0,300,0,0,3,0,0 pairs:(a.fq,b.fq) f: p: q:");
    EXPECT_EQ(describe(libs[1]), "0,0,0,0,0,3,0,0 pairs: f:s.fa; p: q:");
    // Warnings number libraries from 1, while the "pair file number of lib 0" lines count from 0.
    EXPECT_NE(err.find("Warning: q2=x.fq in library 1"), std::string::npos) << err;
    EXPECT_NE(err.find("Warning: f2=y.fa in library 2"), std::string::npos) << err;
}

// Lines the reader cannot use are named in a warning; blank lines and
// comments are passed over quietly.
TEST(Loadlib, IgnoredLinesAreNamed) {
    TempDir dir;
    const std::string f = dir.write("lib", "# my library\navg_ins=700\n\n[LIB] f=b.fa\n  \navg_ins = 300\nname=x\n"
                                           "no equals sign\n  # indented comment\nf=a.fa\r\n");
    std::vector<Lib> libs;
    int n = 0;
    testing::internal::CaptureStderr();
    Loadlib(f, libs, n);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(n, 1);
    EXPECT_EQ(describe(libs[0]), "0,0,0,0,0,3,0,0 pairs: f:a.fa; p: q:");
    const std::string w = "Warning: library file " + f + ", line ";
    for (const std::string& line :
         {w + "2 \"avg_ins=700\" stands before the first \"[LIB]\" line; ignored\n",
          w + "6 \"avg_ins = 300\" has an unknown key (no blanks around '='); ignored\n",
          w + "7 \"name=x\" has an unknown key (no blanks around '='); ignored\n",
          w + "8 \"no equals sign\" is no \"[LIB]\" line and no key=value line; ignored\n",
          w + "4 \"[LIB] f=b.fa\" opens a library; the text after \"[LIB]\" is ignored\n"})
        EXPECT_NE(err.find(line), std::string::npos) << line << err;
    // Each find restarts one past the last match, so every "Warning" is counted once. Exactly five
    // shows that blank lines and comments print none.
    size_t count = 0;
    for (size_t p = 0; (p = err.find("Warning", p)) != std::string::npos; ++p) ++count;
    EXPECT_EQ(count, 5u) << err;
    EXPECT_EQ(read_file_count(libs), 1u);
}

// A number key whose value is no whole number its field holds ends the run,
// naming the file, the line, the key and the value.
TEST(Loadlib, NumbersThatDoNotFitAreRefused) {
    TempDir dir;
    // The accepted ranges differ by key. avg_ins must be 1 to 2147483647, min_ins takes the full
    // int range, and the two sums take 0 to 4294967295. Where only the value is given, just the
    // message prefix is matched.
    const std::vector<std::vector<std::string>> cases = {
        {"avg_ins=4000000000", "the value of avg_ins \"4000000000\" is not a whole number from 1 to 2147483647"},
        {"avg_ins=0", "the value of avg_ins \"0\" is not a whole number from 1 to 2147483647"},
        {"avg_ins=-300", "the value of avg_ins \"-300\" is not a whole number from 1 to 2147483647"},
        {"min_ins=-2147483649", "the value of min_ins \"-2147483649\" is not a whole number from -2147483648 "
                                "to 2147483647"},
        {"avg_ins=99999999999999999999", "the value of avg_ins \"99999999999999999999\""},
        {"min_ins=abc", "the value of min_ins \"abc\""},
        {"max_ins=12x", "the value of max_ins \"12x\""},
        {"rd_len_cutoff=", "the value of rd_len_cutoff \"\""},
        {"reverse_seq=1.5", "the value of reverse_seq \"1.5\""},
        {"asm_flags=-2147483649", "the value of asm_flags \"-2147483649\""},
        {"pair_reads_sum=-1", "the value of pair_reads_sum \"-1\" is not a whole number from 0 to 4294967295"},
        {"reads_sum=4294967296", "the value of reads_sum \"4294967296\""},
    };
    for (const auto& c : cases) {
        const std::string f = dir.write("lib", "[LIB]\n" + c[0] + "\nf=a.fa\n");
        std::vector<Lib> libs;
        int n = 0;
        // Each refusal must end the process with status 1 and name the file, line, key and value.
        EXPECT_EXIT(Loadlib(f, libs, n), testing::ExitedWithCode(1),
                    darv_test::literal("Library file " + f + ", line 2: " + c[1]))
            << c[0];
    }
}

// Read file lines the run could not use end it, naming the line and the key:
// a pair without its second file, pairs (in two files or interleaved in one)
// in a library without an insert size, a pair whose two files are one, a name that is empty or
// holds a NUL, and a pipe or FIFO named twice (it can be read only once).
TEST(Loadlib, ReadFileLinesThatCannotBeUsedEndTheRun) {
    TempDir dir;
    const std::string fifo = dir.file("fifo.fq");
    // The FIFO is only named in the library files below; the test writes no data into it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A real read file lets the same-file case spell its path two ways ("r.fq" and "/./r.fq"). The
    // refusal therefore has to come from the two lines naming one file, not from identical text.
    const std::string reads = dir.write("r.fq", "@r\nACGT\n+\nIIII\n");
    const struct {
        const char* name;
        std::string text;
        std::string message;
    } cases[] = {
        {"q1 without q2", "[LIB]\navg_ins=300\nq1=a.fq\n", "line 3: q1 has no q2 or f2 line after it\n"},
        {"f1 without f2 before the next section", "[LIB]\navg_ins=300\nf1=a.fa\n[LIB]\nq=b.fq\n",
         "line 3: f1 has no q2 or f2 line after it\n"},
        {"q1 after q1", "[LIB]\navg_ins=300\nq1=a.fq\nq1=c.fq\nq2=d.fq\n", "line 3: q1 has no q2 or f2 line after it\n"},
        {"p without avg_ins", "[LIB]\nq=s.fq\np=ab.fq\np=cd.fq\n",
         "line 3: p names a file of pairs in a library without avg_ins\n"},
        {"avg_ins in another section", "[LIB]\np=ab.fq\n[LIB]\navg_ins=300\nf=s.fa\n",
         "line 2: p names a file of pairs in a library without avg_ins\n"},
        {"q1 without avg_ins", "[LIB]\nq=s.fq\nq1=a.fq\nq2=b.fq\nq1=c.fq\nq2=d.fq\n",
         "line 3: q1 names the first file of a pair in a library without avg_ins\n"},
        {"f1 without avg_ins, avg_ins in the next section", "[LIB]\nf1=a.fa\nf2=b.fa\n[LIB]\navg_ins=300\nf=s.fa\n",
         "line 2: f1 names the first file of a pair in a library without avg_ins\n"},
        {"pairs before a p line", "[LIB]\nf=s.fa\nq1=a.fq\nq2=b.fq\np=ab.fq\n",
         "line 3: q1 names the first file of a pair in a library without avg_ins\n"},
        {"a p line before pairs", "[LIB]\nf=s.fa\np=ab.fq\nq1=a.fq\nq2=b.fq\n",
         "line 3: p names a file of pairs in a library without avg_ins\n"},
        {"q1 and q2 the same name", "[LIB]\navg_ins=300\nq1=" + reads + "\nq2=" + reads + "\n",
         "line 4: q2 names the file of the q1 line 3, " + reads + ": the two reads of a pair are in two files\n"},
        {"q1 and q2 the same file", "[LIB]\navg_ins=300\nf1=" + reads + "\nf2=" + dir.path() + "/./r.fq\n",
         "line 4: f2 names the file of the f1 line 3, " + dir.path() + "/./r.fq: the two reads of a pair are in two "
         "files\n"},
        {"empty name", "[LIB]\nq=\n", "line 2: q names no file\n"},
        {"NUL in a name", std::string("[LIB]\nf=a.fa\0.txt\n", 19), "line 2: the file name of f holds a NUL byte\n"},
        {"FIFO named twice", "[LIB]\nq=" + fifo + "\n[LIB]\nf=x.fa\nq=" + fifo + "\n",
         "line 5: q names " + fifo + ", a pipe or FIFO that line 2 names already: it can be read only once\n"},
    };
    int k = 0;
    for (const auto& c : cases) {
        // Each case gets its own file name, which the expected message repeats.
        const std::string f = dir.write("lib" + std::to_string(k++), c.text);
        std::vector<Lib> libs;
        int n = 0;
        EXPECT_EXIT(Loadlib(f, libs, n), testing::ExitedWithCode(1),
                    darv_test::literal("Library file " + f + ", " + c.message))
            << c.name;
    }
    // A FIFO named once, and a regular file named twice, are read as listed.
    const std::string f = dir.write("ok", "[LIB]\nq=" + fifo + "\nq=" + reads + "\n[LIB]\nq=" + reads + "\n");
    // The FIFO is named once and r.fq twice, in two sections, and none of this is refused.
    std::vector<Lib> libs;
    int n = 0;
    testing::internal::CaptureStderr();
    Loadlib(f, libs, n);
    testing::internal::GetCapturedStderr();
    // The count is 3: the FIFO once plus r.fq in each of the two libraries.
    EXPECT_EQ(read_file_count(libs), 3u);
}

TEST(Loadlib, ReadFileCountSumsEveryListOfEveryLibrary) {
    // Three default libraries give 0. Filling the first and third shows every list of every
    // library is summed.
    std::vector<Lib> libs(3);
    EXPECT_EQ(read_file_count(libs), 0u);
    libs[0].pairs.push_back(Pair{"a", "b"});
    libs[2].single.push_back(Single{"c"});
    libs[2].single2.push_back(Single{"d"});
    libs[2].singlequal.push_back(SingleQual{"e"});
    // The one Pair adds 1, not 2: a pair counts as one entry, and the three single lists add one
    // each.
    EXPECT_EQ(read_file_count(libs), 4u);
}

TEST(Loadlib, AMissingFileOrADirectoryEndsTheRunNamingTheCause) {
    TempDir dir;
    std::vector<Lib> libs;
    int n = 0;
    EXPECT_EXIT(Loadlib(dir.file("none"), libs, n), testing::ExitedWithCode(255),
                darv_test::literal("Fail to open " + dir.file("none") + "\n" + dir.file("none") +
                                   ": No such file or directory\n"));
    EXPECT_EXIT(Loadlib(dir.path(), libs, n), testing::ExitedWithCode(255),
                darv_test::literal("Fail to open " + dir.path() + "\n" + dir.path() +
                                   ": is a directory, not a file\n"));
}

TEST(Loadlib, KeyEndsAtTheFirstEqualsSignAndATrailingCrIsDropped) {
    struct Case {
        std::string line;
        bool ok;
        std::string key, value;
    };
    // The key runs up to the first '=', and the rest, including any further '=', is the value. A
    // single trailing CR is removed. An empty key still splits, and only a line with no '=' is
    // refused.
    const Case cases[] = {
        {"avg_ins=300", true, "avg_ins", "300"},
        {"f=a=b", true, "f", "a=b"},
        {"q=\r", true, "q", ""},
        {"q=a\r", true, "q", "a"},
        {"q=ab\r", true, "q", "ab"},
        {"=x", true, "", "x"},
        {"q=", true, "q", ""},
        {"noequals", false, "", ""},
    };
    for (const Case& c : cases) {
        std::string key, value;
        EXPECT_EQ(splitColumn(c.line, key, value), c.ok) << c.line;
        // Key and value are only compared when splitting succeeds; a refused line leaves them
        // unchecked.
        if (c.ok) {
            EXPECT_EQ(key, c.key) << c.line;
            EXPECT_EQ(value, c.value) << c.line;
        }
    }
}

TEST(Lib, CopyKeepsEveryListClearEmptiesItAndElevenFilesAreRefused) {
    Lib src;
    src.min_ins = 1;
    src.max_ins = 2;
    src.avg_ins = 3;
    src.rd_len_cutoff = 4;
    src.reverse = 1;
    src.asm_flag = 2;
    src.preadSum = 7;
    src.sreadSum = 8;
    src.pairs = {{"a", "b"}};
    src.single = {{"s"}};
    src.single2 = {{"p"}};
    src.singlequal = {{"q1"}, {"q2"}};
    // The counters are set to match the list sizes, so the checks inside describe pass for src and
    // for its copy.
    src.pfilenum = src.sfilenum = src.s2filenum = 1;
    src.qfilenum = 2;
    Lib copy;
    Initial(copy, src);
    // Comparing describe strings checks every number field and every file list of the copy at
    // once.
    EXPECT_EQ(describe(copy), describe(src));
    libclear(copy);
    // libclear zeroes asm_flag too, so a cleared Lib shows 0 where a loaded one shows 3.
    EXPECT_EQ(describe(copy), "0,0,0,0,0,0,0,0 pairs: f: p: q:");

    // The counter is raised along with the list, so Initial meets a library holding 11 single
    // files and must exit with status 255.
    src.single.assign(11, Single{"s"});
    src.sfilenum = 11;
    EXPECT_EXIT(Initial(copy, src), testing::ExitedWithCode(255), "Error the file num is too large 11\n");
}
