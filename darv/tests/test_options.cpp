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
    void TearDown() override {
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

TEST_F(Options, EveryOptionAndStrayArgument) {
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

    // The first argument not beginning with '-' ends the parsing; a value is
    // taken whatever it looks like; text that is no number reads as 0.
    EXPECT_EQ(parse({"-l", "-x", "-k", "abc", "stray", "-t", "2"}), 5);
    EXPECT_EQ(lib_file, "-x");
    EXPECT_EQ(Kmer, 0);
    EXPECT_EQ(thread_num, 4);
    EXPECT_EQ(parse({""}), 1);
}

TEST_F(Options, UsageAndMissingValues) {
    // (the usage text itself is checked end to end)
    for (std::vector<std::string> args : {std::vector<std::string>{"-k", "41", "-z", "x"},
                                          std::vector<std::string>{"-h"}, std::vector<std::string>{"-"}}) {
        EXPECT_EXIT(
            {
                if (!std::freopen("/dev/null", "w", stdout)) std::abort();
                parse(args);
            },
            testing::ExitedWithCode(1), "")
            << args[0];
    }
    EXPECT_EXIT(parse({"-l", "lib", "-k"}), testing::ExitedWithCode(1), "Option -k needs a value");
}

TEST_F(Options, ValuesTheRunCannotUse) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const std::vector<Case> refused = {
        {{"-t", "0"}, "thread number"},
        {{"-k", "0"}, "kmer length"},
        {{"-k", "33"}, "kmer length"},
        {{"-k", "20", "-L", "19"}, "contig length cutoff"},
        {{"-r", "0"}, "max read length"},
        {{"-C", "-1"}, "contig edge cut"},
    };
    for (const Case& c : refused) {
        parse(c.args);
        EXPECT_EXIT(check_options(), testing::ExitedWithCode(1), c.message) << c.args[0];
        TearDown();
    }
    for (std::vector<std::string> ok : {std::vector<std::string>{"-k", "32", "-L", "32", "-r", "1", "-t", "1"},
                                        std::vector<std::string>{"-k", "1", "-L", "1", "-C", "0"}}) {
        parse(ok);
        check_options();
        TearDown();
    }

    const std::vector<Case> hash = {
        {{"-m", "-1"}, "initial size of the k-mer set"},
        {{"-m", "99999999999999999999"}, "initial size of the k-mer set"},
        {{"-m", "1099511627777"}, "initial size of the k-mer set"},
        {{"-f", "nan"}, "must be a number"},
        {{"-f", "1e-20"}, "could never hold"},
    };
    for (const Case& c : hash) {
        parse(c.args);
        EXPECT_EXIT(check_hash_options(), testing::ExitedWithCode(1), c.message) << c.args[1];
        TearDown();
    }
    for (std::vector<std::string> ok : {std::vector<std::string>{"-m", "0", "-f", "0"},
                                        std::vector<std::string>{"-m", "100000000", "-f", "0.99999994"},
                                        std::vector<std::string>{"-m", "abc", "-f", "inf"}}) {
        parse(ok);
        check_hash_options();
        TearDown();
    }
}
