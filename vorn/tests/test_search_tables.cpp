// BM4's table builder against its definition, and BM4 against a plain scan,
// on random texts with N and lower case, for seed-sized and long patterns.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "Align.h"
#include "Common.h"
#include "test_util.h"

using namespace vorn;
using vorn_test::random_text;

namespace {

// Reference value: for each prefix length i, take the last place of that prefix within the text's
// first pattpos + i - 1 characters. Stop at the first prefix not found and return the largest
// pattpos - q, or -1 when not even the one-character prefix occurs.
int maxdis_by_definition(const std::string& patt, const std::string& str, int pattpos) {
    int best = -1;
    for (int i = 1; i <= slen(patt); ++i) {
        const int q = GetLast(head(patt, i), head(str, pattpos + i - 1));
        // If a prefix is absent, no longer prefix can occur in the text either.
        if (q < 0) break;
        if (pattpos - q > best) best = pattpos - q;
    }
    return best;
}

}  // namespace

TEST(SearchTables, GetMaxdisFollowsItsDefinition) {
    std::mt19937 rng(18);
    for (int round = 0; round < 3000; ++round) {
        const std::string letters = round % 3 == 0 ? "AC" : "ACGTNa";
        const std::string str = random_text(rng, static_cast<int>(rng() % 20), letters);
        const std::string patt = random_text(rng, static_cast<int>(rng() % 12), letters);
        // Positions from -3 to 22 reach before the start and past the longest text of 19
        // characters.
        const int pos = static_cast<int>(rng() % 26) - 3;  // also before the start and past the end
        ASSERT_EQ(GetMaxdis(patt, str, pos), maxdis_by_definition(patt, str, pos))
            << patt << " " << str << " " << pos;
    }
}

TEST(SearchTables, BM4FindsTheFirstOccurrence) {
    std::mt19937 rng(19);
    for (int round = 0; round < 2000; ++round) {
        const std::string letters = round % 2 == 0 ? "AC" : "ACGTNa";
        // Every fifth round uses a long pattern of 60 to 89 characters, the others a seed-sized
        // one of 3 to 12.
        const int m = round % 5 == 0 ? 60 + static_cast<int>(rng() % 30) : 3 + static_cast<int>(rng() % 10);
        const std::string str = random_text(rng, m + static_cast<int>(rng() % 150), letters);
        std::string patt = random_text(rng, m, letters);
        // The text is at least m long, so the offset drawn here always leaves room for a
        // full-length substring.
        if (rng() % 2 == 0) patt = str.substr(rng() % (str.size() - static_cast<size_t>(m) + 1), static_cast<size_t>(m));
        const size_t at = str.find(patt);
        ASSERT_EQ(BM4(patt, str), at == std::string::npos ? -1 : static_cast<int>(at)) << patt << " " << str;
    }
}
