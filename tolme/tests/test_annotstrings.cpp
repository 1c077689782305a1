#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "makeannot.h"

using namespace tolme;

namespace {

// A repeat record; offsets -1 stand for "." in the file.
struct Rep {
    std::string seq;
    int from, to;
    std::string name;
    int rfrom, rto, rleft;
    bool rev;
};

// Keeps the strings of the records alive for the RepData array.
class Reps {
public:
    explicit Reps(std::vector<Rep> reps) : reps_(std::move(reps)) {
        for (Rep& r : reps_)
            data_.push_back(RepData{&r.seq[0], r.from, r.to, &r.name[0], cls_, r.rfrom, r.rto, r.rleft, r.rev});
    }
    const RepData* data() const { return data_.data(); }
    int count() const { return static_cast<int>(data_.size()); }

private:
    std::vector<Rep> reps_;
    std::vector<RepData> data_;
    char cls_[5] = "LINE";
};

Rep Dotted(const char* seq, int from, int to, const char* name) { return Rep{seq, from, to, name, -1, -1, -1, false}; }

}  // namespace

TEST(MakeAnnot, RepeatsOverlappingTheRegionAreDrawnOnA20CharacterBar) {
    struct Case {
        const char* what;
        std::vector<Rep> reps;
        int from, to;
        bool rev;
        std::string text;
        int hits;
    } cases[] = {
        {"no repeat on the label", {Dotted("chr2", 0, 500, "L1")}, 0, 99, false, "--------------------", 0},
        {"inside a repeat with '.' offsets",
         {Dotted("chr1", 900, 1200, "L1")},
         1000, 1099, false, "aaaaaaaaaaaaaaaaaaaa L1", 1},
        // Bar 10..19; both marks (consensus 0..99, nothing left); the
        // region covers 49 of 99.
        {"partial with marks and percentage",
         {{"chr1", 50, 149, "L1", 0, 99, 0, false}},
         0, 99, false, "----------AaaaaaaaaA L1(49%)", 1},
        {"mirrored", {{"chr1", 50, 149, "L1", 0, 99, 0, false}}, 0, 99, true, "AaaaaaaaaA---------- L1(49%)", 1},
        // End mark only: the 60 positions of the repeat before the region
        // count as consensus bases before its start.
        {"lead counts against the start mark",
         {{"chr1", 0, 159, "L1", 0, 999, 10, false}},
         60, 159, false, "aaaaaaaaaaaaaaaaaaaA L1(93%)", 1},
        {"ordered by From", {Dotted("chr1", 100, 199, "Y"), Dotted("chr1", 0, 49, "X")}, 0, 199, false,
         "aaaaa-----bbbbbbbbbb X Y", 2},
        {"ordered by From, descending when mirrored",
         {Dotted("chr1", 100, 199, "Y"), Dotted("chr1", 0, 49, "X")},
         0, 199, true, "aaaaaaaaaa-----bbbbb Y X", 2},
        {"5% of 200 is 10: overlap 9 dropped", {Dotted("chr1", 191, 300, "R")}, 0, 199, false,
         "--------------------", 0},
        {"5% of 200 is 10: overlap 10 kept", {Dotted("chr1", 190, 300, "R")}, 0, 199, false,
         "-------------------a R", 1},
        // A short region: 5% rounds to 0, yet a repeat that only touches
        // it is not drawn (it would map past the bar).
        {"adjacent repeat of a short region", {Dotted("chr1", 10, 20, "R")}, 0, 9, false, "--------------------",
         0},
        {"empty region", {Dotted("chr1", 0, 100, "R")}, 10, 9, false, "--------------------", 0},
        {"reversed region", {Dotted("chr1", 0, 100, "R")}, 10, 5, false, "--------------------", 0},
        // Consensus length 0: marks by the 9999 rule, no percentage.
        {"zero consensus", {{"chr1", 0, 99, "R", 0, 0, 0, false}}, 0, 99, false, "AaaaaaaaaaaaaaaaaaaA R", 1},
    };
    for (const Case& c : cases) {
        Reps reps(c.reps);
        EXPECT_EQ(MakeAnnot("chr1", c.from, c.to, c.rev, reps.data(), reps.count()), c.text) << c.what;
        EXPECT_EQ(AnnotHitCount, c.hits) << c.what;
    }
    EXPECT_STREQ(MakeAnnot("chr1", 0, 99, false, nullptr, 0), "--------------------");
    EXPECT_EQ(AnnotHitCount, 0);
}

TEST(MakeAnnot, EightLargestOverlapsAreDrawn) {
    // Overlaps 20, 30, ..., 100 with the region 0..199; the ninth repeat
    // replaces the first, the one with the smallest overlap.
    std::vector<Rep> nine;
    for (int i = 0; i < 9; ++i) nine.push_back(Dotted("chr1", 0, 19 + 10 * i, ("R" + std::to_string(i)).c_str()));
    Reps reps(nine);
    EXPECT_STREQ(MakeAnnot("chr1", 0, 199, false, reps.data(), reps.count()),
                 "hhhhhhhhhh---------- R1 R2 R3 R4 R5 R6 R7 R8");
    EXPECT_EQ(AnnotHitCount, 8);

    // A ninth repeat with a smaller overlap than every stored one is left out.
    std::vector<Rep> small(nine.begin() + 1, nine.end());
    small.push_back(Dotted("chr1", 0, 9, "tiny"));
    Reps reps2(small);
    EXPECT_STREQ(MakeAnnot("chr1", 0, 199, false, reps2.data(), reps2.count()),
                 "hhhhhhhhhh---------- R1 R2 R3 R4 R5 R6 R7 R8");
}

TEST(MakeAnnot, LongTextIsCutAt256) {
    std::vector<Rep> many;
    for (int i = 0; i < 8; ++i)
        many.push_back(Dotted("chr1", 0, 99, (std::string(39, static_cast<char>('A' + i)) + "x").c_str()));
    Reps reps(many);
    std::string text = MakeAnnot("chr1", 0, 99, false, reps.data(), reps.count());
    std::string full = std::string(20, 'h');
    for (int i = 0; i < 8; ++i) full += " " + std::string(39, static_cast<char>('A' + i)) + "x";
    ASSERT_EQ(text.size(), 256u);
    EXPECT_EQ(text, full.substr(0, 256));
    // The next call starts afresh.
    EXPECT_STREQ(MakeAnnot("chr9", 0, 99, false, reps.data(), reps.count()), "--------------------");
}

TEST(MakeAnnotEdge, RepeatsAroundTheEdgeAreDrawnNearestEndFirst) {
    struct Case {
        const char* what;
        std::vector<Rep> reps;
        int from, to;
        bool rev;
        std::string text;
    } cases[] = {
        // Window 950..1050: the repeat starts at bar 9 (start mark) and runs
        // past the window; it covers 199 of 199 consensus bases.
        {"repeat starting in the window", {{"chr1", 1000, 1200, "L1", 0, 199, 0, false}}, 1000, 1000, false,
         "---------Aaaaaaaaaaa L1(100%)"},
        {"mirrored bar", {{"chr1", 1000, 1200, "L1", 0, 199, 0, false}}, 1000, 1000, true,
         "aaaaaaaaaaA--------- L1(100%)"},
        // 50 consensus bases before its start: no start mark...
        {"no start mark", {{"chr1", 1000, 1200, "L1", 50, 199, 0, false}}, 1000, 1000, false,
         "---------aaaaaaaaaaa L1(75%)"},
        // ...unless the repeat is reversed, which swaps the two offsets.
        {"reversed repeat", {{"chr1", 1000, 1200, "L1", 50, 199, 0, true}}, 1000, 1000, false,
         "---------Aaaaaaaaaaa L1(75%)"},
        {"end mark inside the window", {{"chr1", 900, 1020, "L1", 100, 199, 0, false}}, 1000, 1000, false,
         "aaaaaaaaaaaaaA------ L1(50%)"},
        {"overlap 31 dropped", {Dotted("chr1", 1020, 1200, "L1")}, 1000, 1000, false, "--------------------"},
        {"overlap 32 kept", {Dotted("chr1", 1019, 1200, "L1")}, 1000, 1000, false, "-------------aaaaaaa L1"},
        // Ordered by the distance of the nearer end to the middle 1000: Q
        // (From 1010) before P (To 985).
        {"nearer end first", {Dotted("chr1", 900, 985, "P"), Dotted("chr1", 1010, 1100, "Q")}, 1000, 1000, false,
         "bbbbbbb----aaaaaaaaa Q P"},
        // To moves the middle to 900, P's start.
        {"middle from From and To", {Dotted("chr1", 1010, 1100, "Q"), Dotted("chr1", 900, 985, "P")}, 1000, 800,
         false, "aaaaaaa----bbbbbbbbb P Q"},
        // Near the sequence start the overlap is measured from 0, the bar
        // from -40.
        {"window clipped at 0", {Dotted("chr1", 0, 40, "L1")}, 10, 10, false, "-------aaaaaaaaa---- L1"},
        {"zero denominator", {{"chr1", 1000, 1200, "L1", 0, 0, 0, false}}, 1000, 1000, false,
         "---------Aaaaaaaaaaa L1"},
    };
    for (const Case& c : cases) {
        Reps reps(c.reps);
        EXPECT_EQ(MakeAnnotEdge("chr1", c.from, c.to, c.rev, reps.data(), reps.count()), c.text) << c.what;
    }
}
