#include <gtest/gtest.h>

#include <string>

#include "Common.h"

using namespace vorn;

// The clamped cuts at every boundary of the count and between them: below
// zero, zero, one short of the length, the length, past it; on a string and
// on "".
TEST(Cuts, ClampAtEveryBoundary) {
    const std::string s = "ACGTA";
    struct Case {
        long long n;
        const char* head;
        const char* tail;
        const char* dropHead;
        const char* dropTail;
    } cases[] = {
        {-3, "", "", "ACGTA", "ACGTA"},
        {-1, "", "", "ACGTA", "ACGTA"},
        {0, "", "", "ACGTA", "ACGTA"},
        {1, "A", "A", "CGTA", "ACGT"},
        {2, "AC", "TA", "GTA", "ACG"},
        {4, "ACGT", "CGTA", "A", "A"},
        {5, "ACGTA", "ACGTA", "", ""},
        {6, "ACGTA", "ACGTA", "", ""},
        {7, "ACGTA", "ACGTA", "", ""},
        {9, "ACGTA", "ACGTA", "", ""},
        {1LL << 40, "ACGTA", "ACGTA", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(head(s, c.n), c.head);
        EXPECT_EQ(tail(s, c.n), c.tail);
        EXPECT_EQ(drop_head(s, c.n), c.dropHead);
        EXPECT_EQ(drop_tail(s, c.n), c.dropTail);
        const std::string empty;
        EXPECT_EQ(head(empty, c.n), "");
        EXPECT_EQ(tail(empty, c.n), "");
        EXPECT_EQ(drop_head(empty, c.n), "");
        EXPECT_EQ(drop_tail(empty, c.n), "");
    }
}
