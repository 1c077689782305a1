// Seeds longer than the text they are searched in: only the approximate
// search (method 4) places them; every other method finds nothing and never
// ends the process.
#include <gtest/gtest.h>

#include <string>

#include "Align.h"
#include "Common.h"

using namespace vorn;

TEST(SeedLongerThanText, OnlyMethodFourPlacesIt) {
    // method 4 cuts one seed of 30 bases: "ACG" and 27 T, longer than "ACGTT"
    const std::string str1 = "ACG" + std::string(27, 'T') + "GGGG";
    const std::string str2 = "ACGTT";
    EXPECT_EQ(overlap(str1, str2, 4, 0.9), -5);  // str2 faces str1's start and ends inside it
    for (int method : {0, 1, 2, 3, 5}) {
        SCOPED_TRACE(method);
        EXPECT_EQ(overlap(str1, str2, method, 0.9), 0);
    }
    // forward_overlap: the 30-base seed of the second string placed in the
    // shorter first string, which the second continues
    const std::string a = "ACGTT";
    const std::string b = a + std::string(25, 'G') + "CATCA";
    EXPECT_EQ(forward_overlap(a, b, 4, 0.9), 5);
    for (int method : {0, 1, 2, 3, 5}) EXPECT_EQ(forward_overlap(a, b, method, 0.9), 0) << method;
}
