/*
 * Checks the string search routines against std::string find and rfind on random texts, then pins
 * worked cases and the inputs that end the process. The random test draws texts from four
 * alphabets and patterns that are often real substrings, and requires every exact method to return
 * the first occurrence or -1. Method 3 may miss but must never name a wrong place. The worked test
 * changes the global Method around PattNum and puts the saved value back, so later tests see it
 * unchanged. The death test expects exit code 255 and, where one is given, the printed message.
 */
#include <gtest/gtest.h>

#include <random>

#include "Align.h"
#include "Common.h"
#include "test_util.h"

using namespace vorn;

using vorn_test::random_text;

// The exact methods must find the first occurrence on any text, including N,
// lower case and other bytes, and never read past either string.
TEST(PatternSearch, ExactMethodsAgreeWithNaiveSearch) {
    std::mt19937 rng(12345);
    const std::string alphabets[] = {"ACGT", "AC", "ACGTNacgt", "AT-x"};
    for (const std::string& letters : alphabets) {
        for (int trial = 0; trial < 3000; ++trial) {
            // n runs from 3 to 62, so n - 2 is at least 1 and the modulus on the next line is
            // never zero.
            const int n = 3 + static_cast<int>(rng() % 60);
            const std::string text = random_text(rng, n, letters);
            // m lies between 3 and n. With n = 3 the modulus is 1, so m = 3 and the substring
            // offset below has exactly one choice, n - m + 1 = 1.
            const int m = 3 + static_cast<int>(rng() % std::min(n - 2, 12));
            std::string patt;
            if (rng() % 2) {  // often a real substring, so matches are common
                patt = text.substr(rng() % (n - m + 1), static_cast<size_t>(m));
                // In a third of these cases one character is swapped for a random letter, which
                // may be the same one, so the pattern may or may not still occur.
                if (rng() % 3 == 0) patt[rng() % m] = letters[rng() % letters.size()];
            } else {
                patt = random_text(rng, m, letters);
            }
            const size_t f = text.find(patt);
            const int expect = f == std::string::npos ? -1 : static_cast<int>(f);
            ASSERT_EQ(string_match(patt, text, 0), expect) << patt << " in " << text;
            ASSERT_EQ(string_match(patt, text, 1), expect) << patt << " in " << text;
            ASSERT_EQ(string_match(patt, text, 2), expect) << patt << " in " << text;
            ASSERT_EQ(string_match(patt, text, 5), expect) << patt << " in " << text;
            ASSERT_EQ(KMPSearch(text, patt), expect) << patt << " in " << text;
            ASSERT_EQ(over_posit(patt, text), expect) << patt << " in " << text;
            // Only a found position is checked, by comparing the text at that place with the
            // pattern.
            const int k2 = string_match(patt, text, 3);  // heuristic: may miss, never wrong
            if (k2 >= 0) {
                ASSERT_EQ(text.compare(static_cast<size_t>(k2), patt.size(), patt), 0);
            }
            // GetLast and Simple with 1 must give the last occurrence, so they are compared with
            // rfind.
            const size_t l = text.rfind(patt);
            ASSERT_EQ(GetLast(patt, text), l == std::string::npos ? -1 : static_cast<int>(l));
            ASSERT_EQ(Simple(patt, text, 1), l == std::string::npos ? -1 : static_cast<int>(l));
        }
    }
}

TEST(PatternSearch, EachSearchFindsItsWorkedOccurrenceOrMinusOne) {
    // Method is global state read by PattNum, so it is saved here and restored after the PattNum
    // checks.
    const int saved = Method;
    for (int method : {0, 2}) {
        Method = method;
        EXPECT_EQ(PattNum("AA", "AAAA"), (std::vector<int>{0, 1, 2}));
    }
    Method = 5;
    EXPECT_EQ(PattNum("ACG", "ACGACGTACG"), (std::vector<int>{0, 3, 7}));
    EXPECT_TRUE(PattNum("GGG", "ACGACGTACG").empty());
    Method = saved;

    // "AAC" starts at 3 in "ACAAACAA", which method 0 finds and the heuristic skips.
    EXPECT_EQ(string_match("AAC", "ACAAACAA", 3), -1);  // the heuristic misses this one
    EXPECT_EQ(string_match("AAC", "ACAAACAA", 0), 3);
    EXPECT_EQ(string_match("ACGT", "TTACGTT", -2), -1);
    EXPECT_EQ(Simple("ACGTACGT", "ACG", 0), -1);
    EXPECT_EQ(KMPSearch("", "A"), -1);
    EXPECT_EQ(KMPSearch("A", ""), -1);
    // By prefixes: "A" last occurs at 0 in "ABX" and "AB" at 0 in "ABXA", so the largest distance
    // is 3 - 0 = 3.
    EXPECT_EQ(GetMaxdis("AB", "ABXAB", 3), 3);

    // Wash votes for a start; a pattern with too few supporting bases gives -1.
    EXPECT_EQ(Wash("ACGTTGCA", "GGGGACGTTGCAGGGG"), 4);
    EXPECT_EQ(Wash("ACGTTGCA", "ACGTTGCC"), 0);  // one mismatch still wins the vote
    EXPECT_EQ(Wash("AC", "TTTT"), -1);
    EXPECT_EQ(Wash("ACGT", ""), -1);

    const char* text = "xxabcabd";
    int prefix[8];
    SetPrefix("abd", prefix);
    EXPECT_EQ(prefix[2], 0);
    EXPECT_EQ(KMP(text, 0, "abd"), 5);
    EXPECT_EQ(KMP(text, 6, "abd"), -1);
    EXPECT_EQ(KMP(nullptr, 0, "a"), -1);
    EXPECT_EQ(CharLen(nullptr), -1);
    EXPECT_EQ(CharLen("abc"), 3);
    EXPECT_EQ(Tod('g'), 'G');
    EXPECT_EQ(Tod('-'), '-');
    int A[4] = {0}, T[4] = {0}, G[4] = {0}, C[4] = {0};
    seq2array("aTgN", A, T, G, C);
    EXPECT_EQ(A[0] + T[1] + G[2], 3);
    EXPECT_EQ(C[3] + A[3], 0);
}

TEST(PatternSearchDeathTest, PatternLongerThanTheTextOrAMethodAboveFiveEndsTheRun) {
    struct Case {
        const char* patt;
        const char* text;
        int method;
        const char* message;
    } cases[] = {
        {"AC", "ACGT", 1, "Error! pattern length should not be longer than string length!\t2\t4\n"},
        {"ACGTA", "ACGT", 5, "Error! pattern length should not be longer than string length!\t5\t4\n"},
        {"ACGTA", "ACGT", 2, ""},
        {"", "ACGT", 2, ""},
        {"AC", "ACGT", 3, ""},
        {"ACG", "ACGT", 6, "Method showed not be set larger than 5!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        EXPECT_EXIT(string_match(c.patt, c.text, c.method), ::testing::ExitedWithCode(255), c.message);
    }
}
