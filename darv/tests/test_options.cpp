#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "darv.h"

using namespace darv;

namespace {

// Runs the option parser on a command line and restores every setting after.
class Options : public testing::Test {
protected:
    // Puts every setting a command line can change back to its default, so
    // that the cases of a table do not see each other.
    void reset() {
        lib_file = scaffold_file = contig_file = out_file = "";
        Kmer = 31;
        thread_num = 1;
        readLen = 100;
        initSize = 1048576;
        LoadFactor = 0.75f;
        CONTIGLEN = 70;
        CuttEdge = 0;
        OverRatio = 0.3;
        mapCut = 0.98;
    }
    void TearDown() override { reset(); }
    static int parse(std::vector<std::string> args) {
        args.insert(args.begin(), "darv");
        static std::vector<std::string> keep;
        keep = args;
        static std::vector<char*> argv;
        argv.clear();
        for (std::string& a : keep) argv.push_back(&a[0]);
        return mGetOptions(static_cast<int>(argv.size()), argv.data());
    }
};

}  // namespace

TEST_F(Options, EveryOptionIsReadALaterOneWinsAndAStrayArgumentEndsParsing) {
    EXPECT_EQ(parse({"-l", "lib", "-s", "s.fa", "-c", "c.fa", "-o", "out", "-k", "25", "-t", "4", "-r", "150", "-m",
                     "2000", "-f", "0.5", "-L", "80", "-C", "3", "-O", "0.4", "-M", "0.9", "-k", "27"}),
              29);
    EXPECT_EQ(lib_file, "lib");
    EXPECT_EQ(scaffold_file, "s.fa");
    EXPECT_EQ(contig_file, "c.fa");
    EXPECT_EQ(out_file, "out");
    EXPECT_EQ(Kmer, 27);  // a later occurrence wins
    EXPECT_EQ(thread_num, 4);
    EXPECT_EQ(readLen, 150);
    EXPECT_EQ(initSize, 2000u);
    EXPECT_EQ(LoadFactor, 0.5f);
    EXPECT_EQ(CONTIGLEN, 80);
    EXPECT_EQ(CuttEdge, 3);
    EXPECT_EQ(OverRatio, 0.4);
    EXPECT_EQ(mapCut, 0.9);

    // The first argument not beginning with '-' ends the parsing; a file
    // name is taken whatever it looks like.
    EXPECT_EQ(parse({"-l", "-x", "-k", "12", "stray", "-t", "2"}), 5);
    EXPECT_EQ(lib_file, "-x");
    EXPECT_EQ(Kmer, 12);
    EXPECT_EQ(thread_num, 4);
    EXPECT_EQ(parse({""}), 1);
}

TEST_F(Options, HelpEndsWithStatus0AndUnknownOptionsAndMissingValuesWithStatus1) {
    // (the usage text itself is checked end to end)
    auto parse_quiet = [](std::vector<std::string> args) {
        if (!std::freopen("/dev/null", "w", stdout)) std::abort();
        parse(args);
    };
    for (std::vector<std::string> args : {std::vector<std::string>{"-h"}, std::vector<std::string>{"--help"},
                                          std::vector<std::string>{"-l", "lib", "-help"}}) {
        EXPECT_EXIT(parse_quiet(args), testing::ExitedWithCode(0), "") << args[0];
    }
    // An unknown option is named; "--help" is help only as a whole word.
    for (std::vector<std::string> args :
         {std::vector<std::string>{"-k", "41", "-z", "x"}, std::vector<std::string>{"-"},
          std::vector<std::string>{"--helpme"}, std::vector<std::string>{"--"}}) {
        EXPECT_EXIT(parse_quiet(args), testing::ExitedWithCode(1),
                    "Unknown option \"" + args[args.size() > 2 ? 2 : 0] + "\"\n")
            << args[0];
    }
    EXPECT_EXIT(parse({"-l", "lib", "-k"}), testing::ExitedWithCode(1), "Option -k needs a value");
}

// Every number is parsed whole, in the range of its variable and finite;
// the refusal names the option and the value.
TEST_F(Options, ValuesThatAreNoNumberAreRefusedNamingOptionAndValue) {
    const std::vector<std::vector<std::string>> refused = {
        {"-k", "25x", "\"25x\" is not a whole number"},
        {"-t", "abc", "\"abc\" is not a whole number"},
        {"-r", "", "\"\" is not a whole number"},
        {"-L", " 70", "\" 70\" is not a whole number"},
        {"-k", "4294967327", "\"4294967327\" is not a whole number in the range of an int"},
        {"-t", "2147483648", "\"2147483648\" is not a whole number in the range of an int"},
        {"-C", "1.5", "\"1.5\" is not a whole number"},
        {"-m", "abc", "\"abc\" is not a whole number from 0"},
        {"-m", "-5", "\"-5\" is not a whole number from 0"},
        // A size beyond 64 bits is named as given, not cut to the largest one.
        {"-m", "18446744073709551616", "\"18446744073709551616\" is not a whole number in the range of 64 bits"},
        {"-f", "nan", "\"nan\" is not a finite number"},
        {"-O", "inf", "\"inf\" is not a finite number"},
        {"-M", "0.9x", "\"0.9x\" is not a number"},
    };
    for (const auto& c : refused) {
        EXPECT_EXIT(parse({"-l", "lib", c[0], c[1]}), testing::ExitedWithCode(1), "Option " + c[0] + ": " + c[2])
            << c[0] << " " << c[1];
    }
}

TEST_F(Options, ValuesOutsideTheirRangeAreRefusedAndTheBoundsAccepted) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const std::vector<Case> refused = {
        {{"-t", "0"}, "thread number \\(-t\\) must lie between 1 and 1024, not 0"},
        {{"-t", "1025"}, "thread number .*, not 1025"},
        {{"-k", "0"}, "kmer length .*, not 0"},
        {{"-k", "33"}, "kmer length .*, not 33"},
        {{"-L", "0"}, "contig length cutoff \\(-L\\) must be at least 1, not 0"},
        {{"-r", "0"}, "max read length .*, not 0"},
        {{"-C", "-1"}, "contig edge cut .*, not -1"},
        {{"-O", "1.5"}, "overlap ratio \\(-O\\) must lie between 0 and 1, not 1.5"},
        {{"-M", "-0.1"}, "map ratio \\(-M\\) must lie between 0 and 1, not -0.1"},
        {{"-s", ""}, "No gap read file given \\(-o\\)"},
    };
    for (const Case& c : refused) {
        parse(c.args);
        if (out_file.empty() && c.args[0] != "-s") out_file = "o.fa";
        if (scaffold_file.empty() && contig_file.empty()) scaffold_file = "s.fa";
        if (c.args[0] == "-s") scaffold_file = "s.fa";
        EXPECT_EXIT(check_options(), testing::ExitedWithCode(1), c.message) << c.args[0];
        reset();
    }
    out_file = "o.fa";
    EXPECT_EXIT(check_options(), testing::ExitedWithCode(1), "Please input scaffold sequence or contig sequence!\n");
    reset();
    // -L below -k is allowed: contigs shorter than k give no k-mers.
    for (std::vector<std::string> ok :
         {std::vector<std::string>{"-k", "32", "-L", "1", "-r", "1", "-t", "1024", "-o", "o", "-s", "s"},
          std::vector<std::string>{"-k", "1", "-L", "1", "-C", "0", "-O", "0", "-M", "1", "-o", "o", "-c", "c"}}) {
        parse(ok);
        check_options();
        reset();
    }

    const std::vector<Case> hash = {
        {{"-m", "18446744073709551615"}, "initial size of the k-mer set \\(-m\\) must lie between 0 and "
                                         "1099511627776, not 18446744073709551615"},
        {{"-m", "1099511627777"}, "initial size of the k-mer set .*, not 1099511627777"},
        {{"-f", "0"}, "load factor \\(-f\\) must lie above 0 and below 1, not 0"},
        {{"-f", "1"}, "load factor .*, not 1"},
        {{"-f", "1e-20"}, "could never hold"},
    };
    for (const Case& c : hash) {
        parse(c.args);
        EXPECT_EXIT(check_hash_options(), testing::ExitedWithCode(1), c.message) << c.args[1];
        reset();
    }
    for (std::vector<std::string> ok : {std::vector<std::string>{"-m", "0", "-f", "0.5"},
                                        std::vector<std::string>{"-m", "100000000", "-f", "0.99999994"}}) {
        parse(ok);
        check_hash_options();
        reset();
    }
}

// -C cuts contigs while scaffolds are split; with a contig file alone it
// cuts nothing, and a warning says so.
TEST_F(Options, EdgeCutWithOnlyAContigFileIsWarnedAbout) {
    const std::string warning =
        "Warning: -C 5 cuts nothing with -c: the contigs of a contig file are taken as they stand\n";
    const struct {
        std::vector<std::string> args;
        bool warned;
    } cases[] = {
        {{"-c", "c", "-C", "5"}, true},
        {{"-c", "c", "-C", "0"}, false},
        {{"-s", "s", "-C", "5"}, false},
        {{"-s", "s", "-c", "c", "-C", "5"}, false},  // the scaffolds are split
    };
    for (const auto& c : cases) {
        parse(c.args);
        out_file = "o.fa";
        testing::internal::CaptureStderr();
        check_options();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warned ? warning : "") << c.args[0] << c.args.back();
        reset();
    }
}
