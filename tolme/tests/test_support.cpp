/*
 * Unit tests of the support layer. They cover option parsing, messages and the log, field
 * splitting and integer helpers, and memory and file failures. They also cover the older GFF
 * reader, the contig table filled by ReadMFA, the trs writer and reader round trip, commands not
 * built in, and the letter codes. Parse turns a string vector into an argv for ProcessArgVect;
 * each parse replaces the one before it, so a test sets options right before it reads them. Death
 * tests run the failing call in a child process and match exit status 1 and the message.
 * GenomeTest clears the global contig table around each test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "contigs.h"
#include "main.h"
#include "support/commands.h"
#include "support/files.h"
#include "support/genome.h"
#include "support/gffold.h"
#include "support/mem.h"
#include "support/messages.h"
#include "support/options.h"
#include "support/readtrs.h"
#include "support/text.h"
#include "test_util.h"
#include "writetrs.h"

using namespace tolme;
using tolme_test::TempDir;
using tolme_test::TextFile;

namespace {

// argv points into the strings' own buffers, which are writable as char* requires. No program name
// is put in front: the cases show the first element is read as an option.
void Parse(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    ProcessArgVect(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

// An option name must match in full. "-trs" sets trs but not tr, and "-trs2fasta" sets neither.
// Options left out read back as null.
TEST(Options, NamesMatchWhole) {
    struct Case {
        std::vector<std::string> args;
        const char* tr;
        const char* trs;
        const char* trs2fasta;
    } cases[] = {
        {{"-trs2fasta", "f.gff", "-seq", "g.fa"}, nullptr, nullptr, "f.gff"},
        {{"-tr", "a"}, "a", nullptr, nullptr},
        {{"-trs", "b", "-tr", "c"}, "c", "b", nullptr},
        {{"-prefix", "-x"}, nullptr, nullptr, nullptr},  // a value may start with '-'
    };
    for (const Case& c : cases) {
        Parse(c.args);
        // A null expectation means the option must be unset; otherwise both strings must be
        // present and equal.
        auto same = [](const char* got, const char* want) {
            return want == nullptr ? got == nullptr : got != nullptr && strcmp(got, want) == 0;
        };
        EXPECT_TRUE(same(ValueOpt("tr"), c.tr)) << c.args[0];
        EXPECT_TRUE(same(ValueOpt("trs"), c.trs)) << c.args[0];
        EXPECT_TRUE(same(ValueOpt("trs2fasta"), c.trs2fasta)) << c.args[0];
    }
    // "-x" was taken as the value of -prefix, not as an unknown option, because a value-taking
    // option consumes the next argument.
    EXPECT_STREQ(ValueOpt("prefix"), "-x");

    Parse({"-quiet", "-seq", "g.fa"});
    EXPECT_TRUE(FlagOpt("quiet"));
    EXPECT_FALSE(FlagOpt("help"));
    EXPECT_STREQ(RequiredValueOpt("seq"), "g.fa");
    // After an empty parse, earlier flags and values are gone.
    Parse({});  // a new parse forgets the previous one
    EXPECT_FALSE(FlagOpt("quiet"));
    EXPECT_EQ(ValueOpt("seq"), nullptr);
}

// Each error is followed by the usage text. The pattern requires "Family export:" somewhere after
// the message, across line ends.
TEST(OptionsDeathTest, UnknownRepeatedMissingAndStrayArgumentsStopWithUsage) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"-trs2fast", "x"}, "Unknown option -trs2fast"},
        {{"-seq"}, "Missing value for option -seq"},
        {{"-quiet", "-quiet"}, "Option -quiet given more than once"},
        {{"-seq", "a", "-seq", "b"}, "Option -seq given more than once"},
        {{"stray"}, "Invalid argument 'stray'"},
        {{"-"}, "Invalid argument '-'"},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(Parse(c.args), ::testing::ExitedWithCode(1),
                    std::string(c.message) + "(.|\n)*Family export:");
    // A missing required option is reported only when it is asked for, not during parsing.
    Parse({"-trs2fasta", "t.gff"});
    EXPECT_EXIT(RequiredValueOpt("seq"), ::testing::ExitedWithCode(1), "Missing required option -seq");
}

// Quit writes the message to stderr and to the log given with -log, with a blank line before ERROR
// in the log. The "%s%n" text is printed literally because it arrives as an argument.
TEST(MessagesDeathTest, QuitReportsOnStderrAndInLogWithStatus1) {
    TempDir dir;
    std::string log = dir.file("run.log");
    EXPECT_EXIT(
        {
            Parse({"-log", log});
            SetLog();
            Log("before\n");
            Quit("bad value %d in %s", 42, "%s%n");  // file text is an argument, never the format
        },
        ::testing::ExitedWithCode(1), "ERROR: bad value 42 in %s%n");
    // The log keeps what was written before the error, so the run's progress survives a fatal
    // stop.
    EXPECT_EQ(tolme_test::slurp(log), "before\n\nERROR: bad value 42 in %s%n\n");
}

// A failed log write is fatal and names the file given with -log.
TEST(MessagesDeathTest, ALogThatCannotBeWrittenEndsTheRunNamingIt) {
    // A full device takes the open but not the first write.
    EXPECT_EXIT(
        {
            Parse({"-log", "/dev/full"});
            SetLog();
            Log("x\n");
        },
        ::testing::ExitedWithCode(1), "ERROR: Error writing the log file /dev/full given with -log, errno=28 ");
    // With a stream set directly, the message names no file. The warning reaches stderr before the
    // failed log write stops the run.
    EXPECT_EXIT(
        {
            SetLogFile(fopen("/dev/full", "w"));
            Warning("odd");
        },
        ::testing::ExitedWithCode(1), "WARNING: odd\n\nERROR: Error writing the log, errno=28 ");
}

// Warning returns normally and goes to both stderr and the log. While g_Quiet is set, the progress
// lines are kept out of stderr but still reach the log.
TEST(Messages, WarningReturnsAndQuietSilencesProgress) {
    tolme_test::LogCapture capture;
    ::testing::internal::CaptureStderr();
    Warning("odd line %d", 7);
    g_Quiet = true;
    ProgressStart("Reading");
    ProgressDone();
    g_Quiet = false;
    Progress("%d records", 3);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "WARNING: odd line 7\n3 records\n");
    EXPECT_EQ(capture.text(), "WARNING: odd line 7\nReading ...\ndone\n3 records\n");
}

// GetFields returns the full field count but stores at most the given number of pointers. Runs of
// separators, and separators at either end, produce no empty fields. fields[3] stays null to show
// nothing was written past index 2.
TEST(Text, GetFieldsIsBoundedAndSkipsSeparatorRuns) {
    struct Case {
        const char* text;
        int count;
        std::vector<std::string> stored;
    } cases[] = {
        {"L1 LINE 1 100 5", 5, {"L1", "LINE", "1", "100", "5"}},
        {"  AluY  SINE . . . ", 5, {"AluY", "SINE", ".", ".", "."}},
        {"", 0, {}},
        {"   ", 0, {}},
        {"1 2 3 4 5 6 7", 7, {"1", "2", "3"}},  // only 3 pointers stored
    };
    for (const Case& c : cases) {
        std::string buf = c.text;
        char* fields[4] = {nullptr, nullptr, nullptr, nullptr};
        int n = GetFields(&buf[0], fields, 3, ' ');
        EXPECT_EQ(n, c.count) << c.text;
        EXPECT_EQ(fields[3], nullptr) << "wrote past the field array";
        for (size_t i = 0; i < c.stored.size() && i < 3; ++i) EXPECT_EQ(fields[i], c.stored[i]) << c.text;
    }
}

// RoundUp(x, gap, bin) gives the multiple of bin at or above x + gap: 1020 + 10 rounds up to 2048.
// It also works past the int range: 3000000000 / 1024 = 2929687.5, which rounds up to 2929688 *
// 1024 = 3000000512.
TEST(Text, RoundUpOverlapHashAndIntParsingStayInRange) {
    EXPECT_EQ(RoundUp(100, 0, 1024), 1024);
    EXPECT_EQ(RoundUp(1024, 0, 1024), 1024);
    EXPECT_EQ(RoundUp(0, 0, 1024), 0);
    EXPECT_EQ(RoundUp(2000, 0, 1024), 2048);
    EXPECT_EQ(RoundUp(1020, 10, 1024), 2048);
    EXPECT_EQ(RoundUp(3000000000LL, 0, 1024), 3000000512LL);

    // Overlap counts shared positions of inclusive ranges, so 10..20 and 20..30 share 1. The last
    // case shares 0..2147483647, one more than INT_MAX, and the result stays at INT_MAX instead of
    // overflowing.
    EXPECT_EQ(Overlap(10, 20, 21, 30), 0);
    EXPECT_EQ(Overlap(10, 20, 20, 30), 1);
    EXPECT_EQ(Overlap(10, 20, 12, 15), 4);
    EXPECT_EQ(Overlap(12, 15, 10, 20), 4);
    EXPECT_EQ(Overlap(0, 2147483647, -2147483647 - 1, 2147483647), 2147483647);

    // Hash stays within [0, size) even for an empty label and bytes above 127. Without a size, it
    // uses HASH_TABLE_SIZE.
    for (const char* label : {"", "a", "chr1", "scaffold_123456", "\xff\xfe"}) {
        EXPECT_GE(Hash(label), 0);
        EXPECT_LT(Hash(label), HASH_TABLE_SIZE);
        EXPECT_LT(Hash(label, 7), 7);
        EXPECT_EQ(Hash(label), Hash(label, HASH_TABLE_SIZE));
    }

    // ParseInt takes the whole string only: no leading blank, no trailing text, nothing outside
    // the int range.
    int v = 0;
    EXPECT_TRUE(ParseInt("-12", &v));
    EXPECT_EQ(v, -12);
    // -2147483648 is refused so that a coordinate minus 1 cannot overflow.
    for (const char* bad : {"", " 1", "1x", "2147483648", "-2147483648", "x"}) EXPECT_FALSE(ParseInt(bad, &v)) << bad;
    int two[2] = {0, 0};
    // ScanInts returns how many numbers it read, stopping at the first non-number. It returns -1
    // for blank-only text and 0 when the first token is not a number.
    EXPECT_EQ(ScanInts(" 5  9 rest", two, 2), 2);
    EXPECT_EQ(two[1], 9);
    EXPECT_EQ(ScanInts("5 x", two, 2), 1);
    EXPECT_EQ(ScanInts("   ", two, 2), -1);
    EXPECT_EQ(ScanInts("x", two, 2), 0);
    // Out-of-range numbers saturate to 2147483647 or -2147483647, never to INT_MIN.
    EXPECT_EQ(ScanInts("99999999999 1", two, 2), 2);
    EXPECT_EQ(two[0], 2147483647);
    EXPECT_EQ(ScanInts("-99999999999", two, 1), 1);
    EXPECT_EQ(two[0], -2147483647);
    // CutAtBlank ends a label at the first space only; a tab stays part of the label.
    EXPECT_EQ(CutAtBlank("chr1 desc"), "chr1");
    EXPECT_EQ(CutAtBlank("chr1\tdesc"), "chr1\tdesc");  // only a blank ends a label
}

// A zero-byte allocation still returns a pointer that freemem accepts. A negative array size, a
// failed open and a failed write at close are all fatal.
TEST(MemAndFilesDeathTest, FailuresStopTheProgram) {
    void* p = allocmem(0);
    EXPECT_NE(p, nullptr);
    freemem(p);
    EXPECT_EXIT(ArrayBytes(-1, 4), ::testing::ExitedWithCode(1), "Invalid array size -1");
    EXPECT_EXIT(OpenStdioFile("/nonexistent/dir/x", FILEIO_MODE_ReadOnly), ::testing::ExitedWithCode(1),
                "Cannot open /nonexistent/dir/x for reading");
    // A write error must not pass for a complete file.
    EXPECT_EXIT(
        {
            FILE* f = OpenStdioFile("/dev/full", FILEIO_MODE_WriteOnly);
            fputs(">family member\nACGT\n", f);
            CloseStdioFile(f);
        },
        ::testing::ExitedWithCode(1), "Error writing file");
}

TEST(OlderGFFReader, CommentsAndBlankLinesAreSkippedAndAttributesKeptWhole) {
    std::string attrs128(128, 'a');
    FILE* f = TextFile(
        "# header\n"
        "\n"
        "chr1\tsrc\trepeat\t5\t9\t0\t-\t.\tRepeat AluY#SINE/Alu 1 300 0\r\n"
        "chr2\tsrc\tpile\t1\t2\t0\t+\t.\n"
        "chr3\tsrc\tx\t7\t8\t0\t+\t.\t" + attrs128 + "\textra\tcolumns\n"
        "chr4\tsrc\tlast\t10\t20\t0\t+\t.\tno line end");
    // GFFLineNr is global, so it is reset to make line numbers start from this file.
    GFFLineNr = 0;
    GFFRecord rec;
    ASSERT_TRUE(GetNextGFFRecord(f, rec));
    EXPECT_STREQ(rec.SeqName, "chr1");
    EXPECT_STREQ(rec.Feature, "repeat");
    EXPECT_EQ(rec.Start, 5);
    EXPECT_EQ(rec.End, 9);
    EXPECT_EQ(rec.Strand, '-');
    EXPECT_STREQ(rec.Attrs, "Repeat AluY#SINE/Alu 1 300 0");  // '#' is kept, CR dropped
    EXPECT_EQ(GFFLineNr, 3);
    ASSERT_TRUE(GetNextGFFRecord(f, rec));
    EXPECT_STREQ(rec.Attrs, "");
    ASSERT_TRUE(GetNextGFFRecord(f, rec));
    EXPECT_EQ(std::string(rec.Attrs), attrs128);
    ASSERT_TRUE(GetNextGFFRecord(f, rec));
    EXPECT_STREQ(rec.Attrs, "no line end");
    EXPECT_FALSE(GetNextGFFRecord(f, rec));
    EXPECT_EQ(GFFLineNr, 6);
    fclose(f);
}

// Each fault names the GFF line. Attribute text may be at most 128 characters, and 129 is fatal.
TEST(OlderGFFReaderDeathTest, MalformedLinesStopNamingTheLine) {
    struct Case {
        std::string line;
        const char* message;
    } cases[] = {
        {"chr1\tsrc\trepeat\t5\t9\t0\t+\n", "GFF line 1: record has 7 fields"},
        {"chr1\tsrc\trepeat\tfive\t9\t0\t+\t.\t\n", "GFF line 1: invalid start 'five'"},
        {"chr1\tsrc\trepeat\t5\t9x\t0\t+\t.\t\n", "GFF line 1: invalid end '9x'"},
        {"chr1\tsrc\trepeat\t5\t9\t0\t+\t.\t" + std::string(129, 'a') + "\n",
         "GFF line 1: attribute text is 129 chars long, max=128"},
        {std::string(200, 'c') + "\tsrc\trepeat\t5\t9\t0\t+\t.\t\n", "GFF line 1: sequence name is 200 chars long"},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                FILE* f = TextFile(c.line);
                GFFLineNr = 0;
                GFFRecord rec;
                GetNextGFFRecord(f, rec);
            },
            ::testing::ExitedWithCode(1), c.message);
    }
}

// ClearContigs runs in both SetUp and TearDown, so the global contig table is empty at the start
// of each test and is never left filled for another one.
class GenomeTest : public ::testing::Test {
protected:
    void SetUp() override { ClearContigs(); }
    void TearDown() override { ClearContigs(); }
    TempDir dir;
};

// In file order, ctgA's 1500 letters plus 50 round up to 2048, and ctgB's 10 letters take the next
// 1024. ctgC's 1024 letters end the sequence with no padding.
TEST_F(GenomeTest, ReadMFAPutsEveryContigsLettersAtItsGlobalStart) {
    std::string a(1500, 'A');
    a[0] = 'g';
    a[1499] = 't';
    std::string b = "CCCCGGGGTT";
    std::string c(1024, 'T');
    std::string name = dir.write("g.fa", ">ctgA first\n" + a + "\n>ctgB\n" + b.substr(0, 4) + "\n" + b.substr(4) +
                                             "\n>ctgC\n" + c + "\n");
    int length = 0;
    char* seq = ReadMFA(name.c_str(), &length);
    EXPECT_EQ(length, 2048 + 1024 + 1024);  // in whatever order the table lays them out
    const std::pair<const char*, std::string*> contigs[] = {{"ctgA", &a}, {"ctgB", &b}, {"ctgC", &c}};
    int letters = 0;
    for (const auto& ct : contigs) {
        const std::string& s = *ct.second;
        for (int i = 0; i < static_cast<int>(s.size()); ++i) {
            // ContigToGlobal and GlobalToContig must invert each other for every letter, and the
            // global position must hold that letter.
            int g = ContigToGlobal(i, ct.first);
            ASSERT_EQ(seq[g], s[static_cast<size_t>(i)]) << ct.first << ":" << i;
            int local = -1;
            EXPECT_STREQ(GlobalToContig(g, &local), ct.first);
            EXPECT_EQ(local, i);
        }
        letters += static_cast<int>(s.size());
    }
    // None of the contig letters is N, so the N count equals the padding.
    int ns = 0;
    for (int i = 0; i < length; ++i) ns += seq[i] == 'N';
    EXPECT_EQ(ns, length - letters);  // every other position is padding
    freemem(seq);
}

// Labels are cut at the first blank before the duplicate check, so "x one" and "x two" clash as x.
TEST_F(GenomeTest, DuplicateLabelsStop) {
    std::string name = dir.write("dup.fa", ">x one\nACGT\n>y\nAC\n>x two\nGG\n");
    int length = 0;
    EXPECT_EXIT(ReadMFA(name.c_str(), &length), ::testing::ExitedWithCode(1), "Duplicate contig label x in ");
}

TEST_F(GenomeTest, ReadTRSReadsWhatTheTrsWriterWrites) {
    AddContig("chrA", 0, 500);
    AddContig("chrB", 0, 3000);
    GlobalizeContigs();
    MakeContigMap();
    int a = ContigToGlobal(0, "chrA");
    int b = ContigToGlobal(0, "chrB");
    const PileData piles[] = {
        {a + 9, a + 99, 7, 2, 0},
        {b + 1000, b + 2999, 3, 1, 1},
        {a, a + 4, 9, -1, 0},  // no family: not in the trs file
        {b, b, 7, 3, 1},
    };
    std::string name = dir.file("out.trs");
    WriteTRSFile(name.c_str(), piles, 4);
    EXPECT_EQ(tolme_test::slurp(name),
              "chrA\ttolme\ttrs\t10\t100\t0\t+\t.\tFamily 2.7 ; Pile 0\n"
              "chrB\ttolme\ttrs\t1001\t3000\t0\t-\t.\tFamily 1.3 ; Pile 1\n"
              "chrB\ttolme\ttrs\t1\t1\t0\t-\t.\tFamily 3.7 ; Pile 3\n");
    int count = 0;
    TRSRecord* recs = ReadTRS(name.c_str(), &count);
    ASSERT_EQ(count, 3);
    const struct {
        const char* label;
        int from, to, fam, group;
        bool rev;
    } want[] = {{"chrA", 9, 99, 7, 2, false}, {"chrB", 1000, 2999, 3, 1, true}, {"chrB", 0, 0, 7, 3, true}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(recs[i].Label, want[i].label);
        EXPECT_EQ(recs[i].From, want[i].from);
        EXPECT_EQ(recs[i].To, want[i].to);
        EXPECT_EQ(recs[i].FamIndex, want[i].fam);
        EXPECT_EQ(recs[i].GroupIndex, want[i].group);
        EXPECT_EQ(recs[i].Rev, want[i].rev);
        EXPECT_EQ(recs[i].Line, i + 1);
    }
    FreeTRSRecords(recs, count);
}

// A start must be at least 1 and not beyond the end, and the strand must be + or -. Otherwise the
// run stops with a message naming the line.
TEST_F(GenomeTest, ReadTRSRejectsMembersItCannotExport) {
    const char* const badFamily = "GFF line 1, trs record without a valid Family attribute";
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"c\ttolme\ttrs\t0\t5\t0\t+\t.\tFamily 1.2\n", "GFF line 1: invalid start 0 / end 5"},
        {"c\ttolme\ttrs\t6\t5\t0\t+\t.\tFamily 1.2\n", "GFF line 1: invalid start 6 / end 5"},
        {"c\ttolme\ttrs\t1\t5\t0\t.\t.\tFamily 1.2\n", "GFF line 1, Invalid strand \\."},
        {"c\ttolme\ttrs\t1\t5\t0\t+\t.\tPile 4\n", "trs record without a valid Family attribute"},
        {"c\ttolme\ttrs\t1\t5\t0\t+\t.\tFamily 1x2\n", "trs record without a valid Family attribute"},
        {"c\ttolme\ttrs\t1\t5\t0\t+\t.\tFamily 1.\n", "trs record without a valid Family attribute"},
        // The two numbers name the family's file: digits alone, up to the value's end.
        {"c\ttolme\ttrs\t1\t5\t0\t+\t.\tFamily 2.7x\n", badFamily},
        {"c\ttolme\ttrs\t1\t5\t0\t+\t.\tFamily -1.-3\n", badFamily},
        {"c\ttolme\ttrs\t1\t5\t0\t+\t.\tFamily -1.3\n", badFamily},
        {"c\ttolme\ttrs\t1\t5\t0\t+\t.\tFamily 1.-3\n", badFamily},
        {"c\ttolme\ttrs\t1\t5\t0\t+\t.\tFamily +1.3\n", badFamily},
        {"c\ttolme\ttrs\t1\t5\t0\t+\t.\tFamily 1 .3\n", badFamily},
        {"c\ttolme\ttrs\t1\t5\t0\t+\t.\tFamily 1.3/../../z\n", badFamily},
        {"c\ttolme\ttrs\t1\t5\t0\t+\t.\tFamily 2147483648.3\n", badFamily},
        {"c\ttolme\ttrs\t1\t5\t0\t+\t.\tFamily 1.2147483648\n", badFamily},
        // The line is the file's, comment and blank lines counted.
        {"# trs\n\nc\ttolme\ttrs\t1\t5\t0\t+\t.\tFamily 2.7x\n",
         "GFF line 3, trs record without a valid Family attribute"},
    };
    for (const Case& c : cases) {
        std::string name = dir.write("bad.trs", c.line);
        int count = 0;
        EXPECT_EXIT(ReadTRS(name.c_str(), &count), ::testing::ExitedWithCode(1), c.message) << c.line;
    }
}

// Accepted forms include leading zeros, blanks before a number, and a value ending at a blank, at
// ';' or at the line end. A value of INT_MAX is also accepted.
TEST_F(GenomeTest, ReadTRSTakesFamilyNumbersOfDigitsUpToTheValueEnd) {
    const struct {
        const char* attrs;
        int group, fam;
    } cases[] = {{"Family 2.7", 2, 7},
                 {"Family 2.7 ; Pile 0", 2, 7},
                 {"Family 2.7;x", 2, 7},
                 {"ID 1 ; Family 0.0", 0, 0},
                 {"Family 02.007", 2, 7},
                 {"Family  1. 3", 1, 3},  // blanks in front of a number, as ever
                 {"Family 2147483647.2147483647", INT_MAX, INT_MAX}};
    for (const auto& c : cases) {
        std::string name = dir.write("ok.trs", std::string("c\ttolme\ttrs\t1\t5\t0\t+\t.\t") + c.attrs + "\n");
        int count = 0;
        TRSRecord* recs = ReadTRS(name.c_str(), &count);
        ASSERT_EQ(count, 1) << c.attrs;
        EXPECT_EQ(recs[0].GroupIndex, c.group) << c.attrs;
        EXPECT_EQ(recs[0].FamIndex, c.fam) << c.attrs;
        FreeTRSRecords(recs, count);
    }
}

// Each listed command, when not built in, stops with status 1 and a message naming its option.
TEST(CommandsDeathTest, BodiesOutsideThisBuildEndWithStatus1) {
    const struct {
        void (*run)();
        const char* option;
    } cases[] = {{TRS, "trs"}, {Tan, "tan"}, {TR, "tr"}, {Cons, "cons"}, {Annot, "annot"}, {AnnotEdge, "annotedge"}};
    for (const auto& c : cases)
        EXPECT_EXIT(c.run(), ::testing::ExitedWithCode(1),
                    std::string("The command -") + c.option + " is not part of this build");
}

// CharToLetter gives codes 0 to 3 for A, C, G and T in either case; N and other bytes get negative
// codes.
TEST(Genome, ACGTOfEitherCaseCode0To3AndOtherBytesAreNegative) {
    EXPECT_EQ(CharToLetter['A'], 0);
    EXPECT_EQ(CharToLetter['c'], 1);
    EXPECT_EQ(CharToLetter['G'], 2);
    EXPECT_EQ(CharToLetter['t'], 3);
    EXPECT_LT(CharToLetter['N'], 0);
    EXPECT_LT(CharToLetter['n'], 0);
    EXPECT_LT(CharToLetter[0xFF], 0);
}
