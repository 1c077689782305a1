// Fills of gaps and blocks inside a tandem repeat: a middle gap in a (CA)n
// repeat between unique flanks, the closure bounds, one-flank blocks, and the
// several-unit fill that ends the life of the gap's tables.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Common.h"
#include "block.h"
#include "test_util.h"
#include "tr.h"

using namespace vorn;
using vorn_test::contains;
using vorn_test::rep;

namespace {

// Appends random bases without the dinucleotides CA, AC, GT and TG (also not
// with the base before them or `next`, the base that will follow), so that no
// window outside a (CA)n repeat is a rotation of CA or of GT.
bool forbidden(char a, char b) {
    const std::string p{a, b};
    return p == "CA" || p == "AC" || p == "GT" || p == "TG";
}
void append_unique(std::string& s, unsigned seed, int len, char next = 0) {
    std::mt19937 rng(seed);
    for (int i = 0; i < len; ++i) {
        char b;
        do {
            b = "ACGT"[rng() % 4];
        } while ((!s.empty() && forbidden(s.back(), b)) || (i == len - 1 && next && forbidden(b, next)));
        s += b;
    }
}
class TRFill : public vorn_test::DefaultsTest {
protected:
    void TearDown() override {
        if (getenv("TRFILL_LOG")) std::cerr << log();
        DefaultsTest::TearDown();
    }

    // Left contig (300), uniqueLeft, the repeat, uniqueRight and right contig
    // (300) laid end to end; gap G = uniqueLeft + repeat + uniqueRight; flanks
    // of 200 bases.
    void lay_out(int u1len, const std::string& repeat, int u2len, unsigned seed = 0) {
        T.clear();
        const char first = repeat.empty() ? 0 : repeat.front();
        append_unique(T, 101 + seed, 300, u1len > 0 ? 0 : first);
        append_unique(T, 7 + seed, u1len, first);
        T += repeat;
        append_unique(T, 8 + seed, u2len);
        append_unique(T, 202 + seed, 300);
        G = T.substr(300, T.size() - 600);
        uniqueLeft = G.substr(0, static_cast<size_t>(u1len));
        uniqueRight = G.substr(G.size() - static_cast<size_t>(u2len));
    }
    int g() const { return static_cast<int>(G.size()); }
    // The gap's first `left` and last `right` bases with N between.
    std::string truth_ends(int left, int right) const {
        return head(G, left) + n_run(g() - left - right) + tail(G, right);
    }
    std::string f1() const { return T.substr(100, 200); }
    std::string f2() const { return T.substr(300 + G.size(), 200); }
    // Exact reads of `len` bases every 5 bases from gap position `from`, each
    // overlapping the gap and ending at most at gap position `to`.
    void add_reads(BlockReads& b, int len, int from, int to) const {
        for (int p = from; p + len <= to && p < g(); p += 5)
            if (p + len > 0) b.emplace_back(T.substr(static_cast<size_t>(p + 300), static_cast<size_t>(len)), p);
    }
    BlockReads whole_gap(int readLen) const {
        BlockReads b;
        b.emplace_back(f1(), -200);
        add_reads(b, readLen, -200, g() + 300);
        b.emplace_back(f2(), g());
        return b;
    }
    // A copy of `b` filled by the one-unit fill (`copies` copies of CA) or by
    // the several-unit fill (CA `copies` times, GT 3 times), with no tag table.
    std::string fill_ca_block(const BlockReads& b, int copies, int declared, bool multi, int& realgaplen) const {
        BlockReads reads = b;
        std::string unit = "CA";
        TRUnitMap map{{"CA", copies}, {"GT", 3}};
        int TRNum = copies, type = 3;
        realgaplen = 1;
        TagInfo* tag = nullptr;
        int* freq = nullptr;
        return multi ? solve_MTR_block(reads, tag, map, declared, type, realgaplen, 0)
                     : solve_TR_block(reads, tag, unit, TRNum, declared, freq, type, realgaplen, 0);
    }

    std::string G, T, uniqueLeft, uniqueRight;
};

}  // namespace

// ------------------------------------------------------------ solve_TR_block

// A 240-base gap: 20 unique bases, (CA)100, 20 unique bases; exact reads.
// 100-base reads: each flank grows by 65 bases (its anchor overlaps it by 35),
// the growths (130) are far from crossing the gap, so no closure is tried. The
// first rotation after the left flank is at gap 20: the left part is
// uniqueLeft, then one unit of N; the last CA before the right flank ends at
// gap 220: the right part is uniqueRight after one unit of N. The parts (44)
// are short of the gap less a unit, so the N run is 240 - 44 and the fill
// keeps the gap's length.
// 250-base reads: the growths (215) overlap over gap 25..215, pure repeat; the
// identity profile takes the longest of the overlaps shifted by whole units
// (194 bases), still pure repeat, so the middle closure is refused and the
// fill is the same.
// Flanks alone: neither extension grows, both repeat parts are -1 and the fill
// is the gap's length of N; with two copies given, none is left, which is
// written as 1 (one copy given leaves -1, kept).
// 100 unique bases on each side, 100-base reads: the growths (65) hold no
// repeat, both repeat parts are 0 and each growth is kept whole beside its
// unit of N. With two copies given and the reads of one side only, none is
// left, and as one part is not below 0 that stays 0.
// (CA)100 right between the flanks, 100-base reads: each repeat part is the
// whole growth (65), so it is shortened by a unit and the unit next to each
// flank is kept: CA, N, CA.
TEST_F(TRFill, MiddleGapInACARepeatGivesTheNonRepeatPartsAroundN) {
    struct Case {
        int unique;   // unique bases on each side of the repeat
        int readLen;  // 0: the flanks only
        const char* expandLine;
        int copies, left;  // TRNum given and left
        char side;         // reads of both sides (0), or only those Left or Right of the gap
        int kept1, kept2;  // the fill: the gap's first kept1 and last kept2 bases, N between
    };
    const Case cases[] = {
        {20, 100, "before expand length: 45\tafter expand length: 45\n", 100, 98, 0, 20, 20},
        {20, 250, "before expand length: 195\tafter expand length: 195\n", 100, 98, 0, 20, 20},
        {20, 0, "before expand length: -1\tafter expand length: -1\n", 100, 98, 0, 0, 0},
        {20, 0, "before expand length: -1\tafter expand length: -1\n", 2, 1, 0, 0, 0},
        {20, 0, "before expand length: -1\tafter expand length: -1\n", 1, -1, 0, 0, 0},  // only 0 becomes 1
        {0, 100, "before expand length: 63\tafter expand length: 63\n", 100, 98, 0, 2, 2},
        {100, 100, "before expand length: 0\tafter expand length: 0\n", 100, 98, 0, 65, 65},
        {100, 100, "before expand length: 0\tafter expand length: -1\n", 2, 0, 'L', 65, 0},
        {100, 100, "before expand length: -1\tafter expand length: 0\n", 2, 0, 'R', 0, 65},
    };
    for (const Case& c : cases) {
        lay_out(c.unique, rep("CA", 100), c.unique);
        BlockReads b;
        if (c.readLen > 0) {
            const BlockReads all = whole_gap(c.readLen);
            for (size_t i = 0; i < all.size(); ++i) {
                const Read& r = all[i];
                const bool flank = i == 0 || i + 1 == all.size();
                if (flank || c.side == 0 || (c.side == 'L' && r.pos < 0) ||
                    (c.side == 'R' && r.pos + slen(r.seq) > g()))
                    b.push_back(r);
            }
        } else {
            b.emplace_back(f1(), -200);
            b.emplace_back(f2(), g());
        }
        std::string unit = "CA";
        int TRNum = c.copies, type = 3, realgaplen = 1;
        TagInfo* tag = nullptr;
        int* freq = nullptr;
        clear_log();
        const std::string fill = solve_TR_block(b, tag, unit, TRNum, g(), freq, type, realgaplen, 0);
        EXPECT_EQ(fill, truth_ends(c.kept1, c.kept2)) << c.unique << " " << c.readLen;
        EXPECT_EQ(TRNum, c.left) << c.readLen;  // one copy beside each part
        EXPECT_EQ(type, 3);
        EXPECT_EQ(realgaplen, 1);
        const std::string text = log();
        EXPECT_TRUE(contains(text, c.expandLine)) << c.unique << " " << c.readLen << "\n" << text;
        EXPECT_TRUE(contains(text, "total repeat time: " + std::to_string(c.left) +
                                       "\tbefore repeat time: 1\tafter repeat time: 1\n"));
        EXPECT_TRUE(contains(text, "TR unfull filled!\t" + std::to_string(g()) + "\n"));
        if (c.readLen == 250) {
            EXPECT_TRUE(
                contains(text, "Have overlap between before and after expand sequence, with overlap length: 194\n"));
            EXPECT_TRUE(contains(text, "Failed to make sure the overlap\n"));
        }
        if (c.unique > 0) {
            EXPECT_TRUE(contains(text, "last unit: CA\ttotal number: " + std::to_string(c.copies) +
                                           "\tbefore edge num: 0\t after edge num: 0\n"));
        }
    }
}

// 60 unique bases on each side of (CA)60, 250-base reads: the growths overlap
// over gap 25..215, which holds unique bases, so the middle closure joins
// them and the fill is the truth.
TEST_F(TRFill, ExtensionsOverlappingOutsidePureRepeatCloseTheGap) {
    lay_out(60, rep("CA", 60), 60);
    BlockReads b = whole_gap(250);
    std::string unit = "CA";
    int TRNum = 60, type = 3, realgaplen = 1;
    TagInfo* tag = nullptr;
    int* freq = nullptr;
    EXPECT_EQ(solve_TR_block(b, tag, unit, TRNum, 240, freq, type, realgaplen, 0), G);
    EXPECT_EQ(realgaplen, 1);
    EXPECT_EQ(TRNum, 60);
    EXPECT_TRUE(contains(log(), "with overlap length: 190\n"));
}

// Flanks without repeat copies around a gap shorter than two reads: the block
// assembly fills it, and type and realgaplen come from it. An empty unit (no
// unit could be read for a long repeat length) takes the same road.
TEST_F(TRFill, FewFlankCopiesInAShortGapGoToTheBlockAssembly) {
    lay_out(20, rep("CA", 60), 20);
    for (const std::string u : {"CA", ""}) {
        BlockReads b = whole_gap(100), copy = b;
        std::string unit = u;
        int TRNum = 60, type = 3, realgaplen = 1, type2 = 3, realgaplen2 = 1;
        TagInfo* tag = nullptr;
        int* freq = nullptr;
        const std::string fill = solve_TR_block(b, tag, unit, TRNum, 160, freq, type, realgaplen, 0);
        EXPECT_EQ(fill, assemble_block(copy, Method, type2, tag, realgaplen2, 0)) << u;
        EXPECT_EQ(type, type2);
        EXPECT_EQ(realgaplen, realgaplen2);
        EXPECT_EQ(TRNum, 60);
    }
    EXPECT_TRUE(contains(log(), "Using TE to assemble the TR gap!\tlast num1: 0\tlast num2: 0\n"));
}

// Fourteen CA copies ending the left flank (starting the right one) make 28
// repeat bases: the one-unit fill keeps the gap when Min_overlap is 28 and
// leaves it to the block assembly from 29 on.
TEST_F(TRFill, FlankCopiesShortOfMinOverlapLeaveTheGapToTheBlockAssembly) {
    const std::string run = rep("CA", 14);
    for (const bool left : {true, false}) {
        for (const int minOverlap : {28, 29}) {
            lay_out(20, rep("CA", 100), 20);
            if (left)
                T.replace(271, 29, "G" + run);
            else
                T.replace(300 + G.size(), 29, run + "G");
            Min_overlap = minOverlap;
            BlockReads b = whole_gap(100);
            std::string unit = "CA";
            int TRNum = 100, type = 3, realgaplen = 1;
            TagInfo* tag = nullptr;
            int* freq = nullptr;
            clear_log();
            solve_TR_block(b, tag, unit, TRNum, 150, freq, type, realgaplen, 0);
            EXPECT_EQ(contains(log(), "Using TE to assemble the TR gap!"), minOverlap == 29)
                << (left ? "left " : "right ") << minOverlap << "\n" << log();
        }
    }
}

// A left flank ending in copies of the unit makes the whole left growth
// repeat: nothing of it is kept, and a unit of more than 10 bases is written
// itself in place of its run of N (one flank copy is enough); a unit of 10
// gets its N. Copies counted on the left: the flank's, plus one.
TEST_F(TRFill, FlankEndingInCopiesOfALongUnitWritesTheUnitInPlaceOfItsN) {
    struct Case {
        const char* unit;
        int flankCopies;
        bool unitWritten;
        int over;  // 0: reads every 5 bases; else three reads overlapping the flank by `over`
    };
    const Case cases[] = {
        {"ACGTTGCAAGC", 3, true, 0},
        {"ACGTTGCAAGC", 1, true, 0},
        {"ACGTTGCAAG", 3, false, 0},
        // Reads overlapping the flank by its 33 copy bases only do not anchor:
        // nothing grows and the left part is N; from 34 bases on they do.
        {"ACGTTGCAAGC", 3, false, 33},
        {"ACGTTGCAAGC", 3, true, 34},
    };
    for (const Case& c : cases) {
        const std::string u = c.unit;
        const int len = slen(u);
        lay_out(0, rep(u, 20), 20);
        T.replace(static_cast<size_t>(300 - c.flankCopies * len), static_cast<size_t>(c.flankCopies * len),
                  rep(u, c.flankCopies));
        BlockReads b = whole_gap(100);
        if (c.over > 0) {
            b.erase(b.begin() + 1, b.end() - 1);
            for (int k = 0; k < 3; ++k)
                b.insert(b.begin() + 1, Read(T.substr(static_cast<size_t>(300 - c.over), static_cast<size_t>(c.over + 50)), -c.over));
        }
        std::string unit = u;
        int TRNum = 20, type = 3, realgaplen = 1;
        TagInfo* tag = nullptr;
        int* freq = nullptr;
        clear_log();
        const std::string fill = solve_TR_block(b, tag, unit, TRNum, g(), freq, type, realgaplen, 0);
        const std::string name = u + " x" + std::to_string(c.flankCopies) + " over " + std::to_string(c.over);
        EXPECT_EQ(fill.substr(0, static_cast<size_t>(len) + 1), (c.unitWritten ? u : n_run(len)) + "N") << name;
        EXPECT_EQ(fill.size(), static_cast<size_t>(g())) << name;
        EXPECT_TRUE(contains(log(), "\tbefore repeat time: " + std::to_string(c.flankCopies + 1) + "\t"))
            << name << "\n" << log();
    }
}

// Closure bounds on hand-made extensions (three anchored reads per flank, so
// each extension is exactly the flank plus the reads' common part). The
// one-unit fill accepts an overlap as long as a growth in all three closures;
// the several-unit fill does so in the middle closure only: its left and right
// closures refuse an overlap that is the whole growth and accept one strictly
// inside it.
TEST_F(TRFill, ClosuresAcceptOverlapsOnlyWithinTheirBounds) {
    ReadLen = 10;  // lets short declared gaps past the block-assembly test
    struct Case {
        const char* name;
        int u1, copies, u2;  // the true gap: unique, (CA)copies, unique
        int declared;        // gap_len given to the fill
        int leftEnd;         // gap position where the left reads end (-1: none)
        int rightStart;      // gap position where the right reads start (-1: none)
        bool closes;         // solve_TR_block
        bool multiCloses;    // solve_MTR_block
        const char* line;
    };
    const Case cases[] = {
        {"middle, overlap = left growth", 20, 30, 20, 100, 60, 0, true, true,
         "Have overlap between before and after expand sequence, with overlap length: 60\n"},
        {"left, overlap = whole growth", 0, 0, 0, 20, 25, -1, true, false, "Before seq have overlap with the last read\t"},
        {"left, overlap inside growth", 5, 0, 0, 20, 30, -1, true, true, "Before seq have overlap with the last read\t"},
        {"right, overlap = whole growth", 0, 0, 0, 20, -1, -25, true, false, "After seq have overlap with the first read\t"},
        {"right, overlap inside growth", 5, 0, 0, 20, -1, -25, true, true, "After seq have overlap with the first read\t"},
        // Growths of 30 + 0 bases: a closure is tried only above gap + 2 units.
        {"left, growths = gap + 2 units + 1", 5, 0, 0, 25, 30, -1, true, true, "Before seq have overlap with the last read\t"},
        {"left, growths = gap + 2 units", 5, 0, 0, 26, 30, -1, false, false, "Before seq have overlap with the last read\t"},
        {"middle, overlap = right growth", 20, 0, 0, 20, 20, 12, true, true, "with overlap length: 8\n"},
        // A true overlap of 20 between growths of 40 in a gap of 60: refused
        // when min (dis / 2, dis / 3) is 20 itself, as the match must be above 0.
        {"middle, one unit's min = overlap", 60, 0, 0, 40, 40, 20, false, true, "with overlap length: 20\n"},
        {"middle, several units' min = overlap", 60, 0, 0, 20, 40, 20, false, false, "with overlap length: 20\n"},
        // The left (right) closure is tried only when its extension is longer
        // than gap + unit + its flank: growth 23 against 20 + 2 (the other
        // growth, 5, keeps the total up).
        {"left, growth = gap + unit + 1", 5, 0, 0, 20, 23, 0, true, true, "Before seq have overlap with the last read\t"},
        {"left, growth = gap + unit", 5, 0, 0, 20, 22, 0, false, false, "Before seq have overlap with the last read\t"},
        {"right, growth = gap + unit + 1", 5, 0, 0, 20, 5, -18, true, true, "After seq have overlap with the first read\t"},
        {"right, growth = gap + unit", 5, 0, 0, 20, 5, -17, false, false, "After seq have overlap with the first read\t"},
        // A declared gap short of the true one raises min: an overlap of 20 is
        // found only from a min of 19 down, i.e. dis / 2 (one unit) or dis / 3
        // (several units) below 20.
        // An overlap one base inside the growth (a gap of one base) closes both fills.
        {"left, overlap = growth - 1", 1, 0, 0, 20, 25, -1, true, true, "Before seq have overlap with the last read\t"},
        {"right, overlap = growth - 1", 1, 0, 0, 20, -1, -24, true, true, "After seq have overlap with the first read\t"},
        // min is raised to 6: the several-unit right closure (no read check of
        // the overlap) takes an overlap of 7, not 6; the one-unit fill needs 8 for its read check.
        {"right, overlap of 7", 20, 0, 0, 20, -1, -7, false, true, "After seq have overlap with the first read\t"},
        {"right, overlap of 6", 20, 0, 0, 20, -1, -6, false, false, "After seq have overlap with the first read\t"},
        {"right, dis = 40", 40, 0, 0, 20, -1, -20, false, true, "After seq have overlap with the first read\t"},
        {"right, dis = 60", 60, 0, 0, 20, -1, -20, false, false, "After seq have overlap with the first read\t"},
        {"left, dis = 40", 40, 0, 0, 20, 60, -1, false, true, "Before seq have overlap with the last read\t"},
        {"left, dis = 39", 40, 0, 0, 21, 60, -1, true, true, "Before seq have overlap with the last read\t"},
        {"left, dis = 60", 80, 0, 0, 40, 100, -1, false, false, "Before seq have overlap with the last read\t"},
        {"left, dis = 59", 80, 0, 0, 41, 100, -1, false, true, "Before seq have overlap with the last read\t"},
    };
    unsigned seed = 0;
    for (const Case& c : cases) {
        lay_out(c.u1, rep("CA", c.copies), c.u2, seed += 10);
        BlockReads b;
        b.emplace_back(f1(), -200);
        for (int over : {40, 35, 30}) {
            if (c.leftEnd >= 0)
                b.emplace_back(T.substr(static_cast<size_t>(300 - over), static_cast<size_t>(over + c.leftEnd)), -over);
            if (c.rightStart != -1) {
                const int from = 300 + c.rightStart;
                b.emplace_back(T.substr(static_cast<size_t>(from), static_cast<size_t>(300 + g() + over - from)),
                               c.rightStart);
            }
        }
        b.emplace_back(f2(), g());
        for (const bool multi : {false, true}) {
            const std::string name = std::string(c.name) + (multi ? " (several units)" : " (one unit)");
            int realgaplen = 1;
            clear_log();
            const std::string fill = fill_ca_block(b, 30, c.declared, multi, realgaplen);
            const std::string text = log();
            if (multi ? c.multiCloses : c.closes) {
                EXPECT_EQ(fill, G) << name;
                EXPECT_TRUE(contains(text, c.line)) << name << "\n" << text;
            } else {
                EXPECT_TRUE(contains(fill, "N")) << name << ": " << fill;
                EXPECT_FALSE(contains(text, c.line)) << name << "\n" << text;
            }
            EXPECT_EQ(realgaplen, 1) << name;
        }
    }
}

// min against a short extension: a flank of 40 bases that does not grow, and
// the other extension reaching 25 bases into it (the right closure, or the
// left closure when the short flank is the right one). A min above the short
// extension's length is halved (to 20); one equal to it is kept and refuses
// the overlap. The several-unit min is also capped at the declared gap: a gap
// of 25 refuses the overlap of 25, one of 24 not.
TEST_F(TRFill, ClosureMinimumIsHalvedAgainstAShortExtension) {
    ReadLen = 5;  // lets short declared gaps past the block-assembly test
    struct Case {
        int g, declared;
        bool closes, multiCloses;
    };
    const Case cases[] = {
        {75, 20, false, true},   // one unit: dis / 2 = 40
        {75, 18, true, true},    // 41
        {139, 42, true, false},  // several units: dis / 3 = 40
        {139, 41, true, true},   // 41
        {100, 25, true, false},  // several units: dis / 3 = 33, the gap 25
        {100, 24, true, true},
    };
    for (const bool shortLeft : {true, false}) {
        for (const Case& c : cases) {
            lay_out(c.g, "", 0, static_cast<unsigned>(c.g));
            BlockReads b;
            if (shortLeft) {
                b.emplace_back(T.substr(260, 40), -40);
                for (int over : {40, 35, 30})
                    b.emplace_back(T.substr(275, static_cast<size_t>(25 + c.g + over)), -25);
                b.emplace_back(f2(), c.g);
            } else {
                b.emplace_back(f1(), -200);
                for (int over : {40, 35, 30})
                    b.emplace_back(T.substr(static_cast<size_t>(300 - over), static_cast<size_t>(over + c.g + 25)), -over);
                b.emplace_back(T.substr(static_cast<size_t>(300 + c.g), 40), c.g);
            }
            const std::string line = shortLeft ? "After seq have overlap with the first read\t"
                                               : "Before seq have overlap with the last read\t";
            for (const bool multi : {false, true}) {
                const std::string name = std::string(shortLeft ? "short left " : "short right ") +
                                         std::to_string(c.g) + "/" + std::to_string(c.declared) +
                                         (multi ? " several units" : " one unit");
                int realgaplen = 1;
                clear_log();
                const std::string fill = fill_ca_block(b, 30, c.declared, multi, realgaplen);
                const bool closes = multi ? c.multiCloses : c.closes;
                if (closes) {
                    EXPECT_EQ(fill, G) << name;
                } else {
                    EXPECT_TRUE(contains(fill, "N")) << name << ": " << fill;
                }
                EXPECT_EQ(contains(log(), line), closes) << name << "\n" << log();
            }
        }
    }
}

// A gap read anchors to the left flank from an overlap of Min_overlap bases on,
// in both fills: three such reads grow the flank by 50 unique bases, which the
// fill keeps before its N run; one base less, nothing grows.
TEST_F(TRFill, ReadsAnchorToTheFlankFromMinOverlapOn) {
    Min_overlap = 40;
    lay_out(60, rep("CA", 60), 60);
    for (const int over : {40, 39}) {
        BlockReads b;
        b.emplace_back(f1(), -200);
        for (int k = 0; k < 3; ++k)
            b.emplace_back(T.substr(static_cast<size_t>(300 - over), static_cast<size_t>(over + 50)), -over);
        b.emplace_back(f2(), g());
        const std::string want = over == 40 ? G.substr(0, 50) + n_run(g() - 50) : n_run(g());
        for (const bool multi : {false, true}) {
            int realgaplen = 1;
            EXPECT_EQ(fill_ca_block(b, 60, g(), multi, realgaplen), want)
                << over << (multi ? " several units" : " one unit");
        }
    }
}

// ------------------------------------------------------------ one-flank blocks

// Left block: the flank grows by 65 bases. With 20 unique bases first
// (uniqueLeft) they hold 45 repeat bases and 22 CA: the non-repeat part
// uniqueLeft, one unit of N, then the copies left: 100 - (1 + 22) = 77. With
// the repeat starting right after the flank the repeat part is the whole growth
// (32 CA): no non-repeat part, so one unit of N and 100 - (1 + 32) = 67 copies.
// The right block mirrors both: uniqueRight after one unit of N, or the last
// unit itself when the repeat ends right at the flank.
TEST_F(TRFill, OneFlankBlocksWriteTheRemainingCopies) {
    struct Case {
        int unique;  // bases between the flank and the repeat
        int copies;  // TRNum afterwards
    };
    const Case cases[] = {
        {20, 77},
        {0, 67},  // the repeat part is exactly the growth
    };
    int* freq = nullptr;
    TagInfo* tag = nullptr;
    for (const Case& c : cases) {
        lay_out(c.unique, rep("CA", 100), 20);
        BlockReads left;
        left.emplace_back(f1(), -200);
        add_reads(left, 100, -100, g() - 20);
        std::string unit = "CA";
        int TRNum = 100;
        const std::string wantLeft = (c.unique > 0 ? uniqueLeft + "NN" : "NN") + rep("CA", c.copies);
        EXPECT_EQ(before_TR_assemble(left, tag, unit, TRNum, freq, 0), wantLeft) << c.unique;
        EXPECT_EQ(TRNum, c.copies) << c.unique;
        EXPECT_TRUE(contains(log(), "Added number: " + std::to_string(c.copies) + " last number: " +
                                        std::to_string(100 - c.copies) + "\n"));

        lay_out(20, rep("CA", 100), c.unique);
        BlockReads right;
        add_reads(right, 100, 0, 540);
        right.emplace_back(f2(), g());
        TRNum = 100;
        const std::string r = after_TR_assemble(right, tag, unit, TRNum, freq, 0);
        const std::string wantRight = rep("CA", c.copies) + (c.unique > 0 ? "NN" + uniqueRight : "CA");
        EXPECT_EQ(r, wantRight) << c.unique;
        EXPECT_EQ(TRNum, c.copies) << c.unique;
        EXPECT_TRUE(contains(log(), "Final seq is: " + r + " size: " + std::to_string(r.size()) + "\n"));
    }
}

// A repeat reaching into the flank would leave a negative length to keep: the
// left block keeps the first unit after the flank (and counts one copy less),
// the right block moves the last copy one unit away from the flank.
TEST_F(TRFill, RepeatReachingIntoTheFlankKeepsNoNegativePart) {
    int* freq = nullptr;
    TagInfo* tag = nullptr;
    std::string unit = "CA";

    // Left flank ends in GC, the gap starts ACAC...: the first rotation window
    // starts on the flank's last base.
    lay_out(0, rep("AC", 100), 20);
    T[298] = 'G';
    T[299] = 'C';
    BlockReads left;
    left.emplace_back(f1(), -200);
    add_reads(left, 100, -100, 200);
    int TRNum = 100;
    const std::string l = before_TR_assemble(left, tag, unit, TRNum, freq, 0);
    // 65 bases grown: CA on the flank's edge and 32 in the growth, one less.
    EXPECT_EQ(TRNum, 100 - 1 - 32);
    EXPECT_EQ(l, "ACNN" + rep("AC", TRNum));

    // The gap ends in C and the right flank starts with AG: the last CA straddles them.
    lay_out(20, rep("CA", 100) + "C", 0);
    T[300 + G.size()] = 'A';
    T[301 + G.size()] = 'G';
    BlockReads right;
    add_reads(right, 100, 0, 540);
    right.emplace_back(f2(), g());
    TRNum = 100;
    const std::string r = after_TR_assemble(right, tag, unit, TRNum, freq, 0);
    EXPECT_EQ(TRNum, 100 - 1 - 32);
    EXPECT_EQ(r, rep("CA", TRNum) + "NNC");
}

// The same flank grown by exactly one unit: that unit is the first one after
// the flank and becomes the unit of the copies. Grown by one base only, there
// is no unit after the flank to keep and the copies stay of the given unit.
TEST_F(TRFill, RepeatReachingIntoTheFlankGrownByOneUnit) {
    int* freq = nullptr;
    TagInfo* tag = nullptr;
    for (const int growth : {2, 1}) {
        lay_out(0, rep("AC", 100), 20);
        T[298] = 'G';
        T[299] = 'C';
        BlockReads left;
        left.emplace_back(f1(), -200);
        // Reads overlapping the flank by 40, 50 and 60 and ending `growth` bases into the gap.
        for (int k : {40, 50, 60}) left.emplace_back(T.substr(static_cast<size_t>(300 - k), static_cast<size_t>(k + growth)), -k);
        std::string unit = "CA";
        int TRNum = 100;
        const std::string l = before_TR_assemble(left, tag, unit, TRNum, freq, 0);
        EXPECT_EQ(TRNum, 100 - 1) << growth;  // the copy on the flank's edge is not counted
        EXPECT_EQ(l, growth == 2 ? "ACNN" + rep("AC", TRNum) : "NN" + rep("CA", TRNum)) << growth << "\n" << log();
    }
}

// Copy numbers far beyond the block are written only as far as the block's
// reads reach: flank and reads cover 420 bases on the left, 440 on the right.
TEST_F(TRFill, RepeatStringNeverLongerThanTheBlock) {
    lay_out(20, rep("CA", 100), 20);
    int* freq = nullptr;
    TagInfo* tag = nullptr;
    std::string unit = "CA";
    BlockReads left;
    left.emplace_back(f1(), -200);
    add_reads(left, 100, -100, 220);
    int TRNum = 50000;
    EXPECT_EQ(before_TR_assemble(left, tag, unit, TRNum, freq, 0), uniqueLeft + "NN" + rep("CA", 210));

    BlockReads right;
    add_reads(right, 100, 0, 540);
    right.emplace_back(f2(), 240);
    TRNum = 50000;
    EXPECT_EQ(after_TR_assemble(right, tag, unit, TRNum, freq, 0), rep("CA", 220) + "NN" + uniqueRight);
}

// An empty unit is no repeat: the one-flank blocks go to the block assembly.
TEST_F(TRFill, EmptyUnitBlocksGoToTheBlockAssembly) {
    lay_out(20, rep("CA", 100), 20);
    int* freq = nullptr;
    TagInfo* tag = nullptr;
    std::string unit;
    BlockReads left;
    left.emplace_back(f1(), -200);
    add_reads(left, 100, -100, 220);
    BlockReads copy = left;
    int TRNum = 100, type = 1, realgaplen = 0;
    EXPECT_EQ(before_TR_assemble(left, tag, unit, TRNum, freq, 0),
              assemble_block(copy, Method, type, tag, realgaplen, 0));
    EXPECT_EQ(TRNum, 100);
}

// ------------------------------------------------------------ several units

// Every road out of the several-unit fill releases the tag table once and
// empties the caller's reads and map.
TEST_F(TRFill, SeveralUnitFillReleasesItsTablesOnEveryRoad) {
    struct Case {
        const char* name;
        int u1, copies, u2;
        TRUnitMap units;
        int readLen;  // 0: the flanks only, -1: the left flank only
        int gap_len;
        bool checkFill;
        int kept1, kept2;  // the fill: the gap's first kept1 and last kept2 bases, N between
        const char* line;
    };
    const TRUnitMap two{{"CA", 100}, {"GT", 3}};
    // Expected fills: the left part uniqueLeft (the first rotation after the
    // left flank is at gap 20); on the right no last unit is known, so the whole
    // right growth is kept (65 or 215 bases, ending the gap).
    const Case cases[] = {
        {"one-base unit", 20, 100, 20, {{"A", 5}, {"C", 5}}, 100, 240, false, 0, 0,
         "Using TE to assemble the TR gap!\n"},
        {"unit of two thirds of the gap", 20, 100, 20, {{"ACG", 5}, {"AGT", 5}}, 100, 4, false, 0, 0,
         "Using TE to assemble the TR gap!\n"},
        {"no unit", 20, 100, 20, {}, 100, 240, false, 0, 0, "Using TE to assemble the TR gap!\n"},
        {"N run", 20, 100, 20, two, 100, 240, true, 20, 65, "TR unfull filled!\t240\n"},
        {"pure-repeat overlap", 20, 100, 20, two, 250, 240, true, 20, 215, "Failed to make sure the overlap\n"},
        {"middle closure", 60, 60, 60, two, 250, 240, true, 240, 0, "with overlap length: 190\n"},
        {"flanks only", 20, 100, 20, two, 0, 240, true, 0, 0, "TR unfull filled!\t240\n"},
        {"one read", 20, 100, 20, two, -1, 240, true, 0, 0, "Solve the Multi tandem repeat unit block\n"},
    };
    for (const Case& c : cases) {
        lay_out(c.u1, rep("CA", c.copies), c.u2);
        BlockReads b;
        if (c.readLen > 0) {
            b = whole_gap(c.readLen);
        } else {
            b.emplace_back(f1(), -200);
            if (c.readLen == 0) b.emplace_back(f2(), 240);
        }
        TRUnitMap map = c.units;
        TagInfo* tag = new TagInfo[TAG]();
        int type = 3, realgaplen = 1;
        clear_log();
        const std::string fill = solve_MTR_block(b, tag, map, c.gap_len, type, realgaplen, 0);
        EXPECT_EQ(tag, nullptr) << c.name;
        EXPECT_TRUE(b.empty()) << c.name;
        EXPECT_TRUE(map.empty()) << c.name;
        if (c.checkFill) {
            EXPECT_EQ(fill, truth_ends(c.kept1, c.kept2)) << c.name;
        }
        EXPECT_TRUE(contains(log(), c.line)) << c.name << "\n" << log();
        FreetagInfo(tag);  // the null handle: nothing left to release
    }
}

// The several-unit fill leaves the gap to the block assembly for a unit of two
// thirds of the gap or more (of one base: a unit of two is not), and for flank
// runs that fall more than a unit short of Min_overlap on both sides of a gap
// shorter than two reads.
TEST_F(TRFill, SeveralUnitFillLeavesShortGapsAndShortFlankRunsToTheBlockAssembly) {
    struct Case {
        const char* name;
        TRUnitMap units;
        int gap_len, readLen, minOverlap;
        std::string leftRun;   // the last bases of the left contig
        std::string rightRun;  // the first bases of the right contig
        bool assembly;
    };
    const TRUnitMap two{{"CA", 5}, {"GT", 5}};
    const TRUnitMap five{{"ACGTT", 5}, {"AGGTC", 5}};
    // Runs of 28 and 30 bases: the flank alone keeps the repeat fill open.
    const std::string ca28 = "G" + rep("CA", 14), acgtt30 = "G" + rep("ACGTT", 6);
    const Case cases[] = {
        {"gap of 1.5 units", two, 3, 100, 30, ca28, "", true},
        {"gap of 2 units", two, 4, 100, 30, ca28, "", false},
        {"gap of 1.6 units", five, 8, 100, 30, acgtt30, "", false},
        {"gap of 1.4 units", five, 7, 100, 30, acgtt30, "", true},
        // Runs of 28 bases: 28 + 2 against Min_overlap.
        {"left run + unit = Min_overlap", two, 150, 100, 30, ca28, "", false},
        {"left run + unit short of it", two, 150, 100, 31, ca28, "", true},
        {"right run + unit = Min_overlap", two, 150, 100, 30, "", rep("CA", 14) + "G", false},
        {"right run + unit short of it", two, 150, 100, 31, "", rep("CA", 14) + "G", true},
        {"gap of two reads", two, 240, 120, 30, "", "", false},
        {"gap one base short of two reads", two, 240, 121, 30, "", "", true},
    };
    for (const Case& c : cases) {
        lay_out(20, rep("CA", 100), 20);
        T.replace(300 - c.leftRun.size(), c.leftRun.size(), c.leftRun);
        T.replace(300 + G.size(), c.rightRun.size(), c.rightRun);
        ReadLen = c.readLen;
        Min_overlap = c.minOverlap;
        BlockReads b = whole_gap(100);
        TRUnitMap map = c.units;
        TagInfo* tag = new TagInfo[TAG]();
        int type = 3, realgaplen = 1;
        clear_log();
        solve_MTR_block(b, tag, map, c.gap_len, type, realgaplen, 0);
        const std::string text = log();
        EXPECT_EQ(contains(text, "Using TE to assemble the TR gap!\n"), c.assembly) << c.name << "\n" << text;
        EXPECT_EQ(tag, nullptr) << c.name;
    }
}

// Several units, no closure: the non-repeat parts (unique growths of a and b
// bases) fill the gap with N between them; parts longer than the gap together
// keep the left part's first bases, one N and the right part; a part as long
// as the gap gives the gap's N run.
TEST_F(TRFill, SeveralUnitPartsAreCutToTheGapLength) {
    Min_overlap = 40;
    ReadLen = 20;  // lets short declared gaps past the block-assembly test
    lay_out(60, rep("CA", 60), 60);
    struct Case {
        int a, b, gap_len;
        std::string want;
    };
    const Case cases[] = {
        {50, 50, 100, G.substr(0, 50) + G.substr(190)},
        {50, 50, 60, G.substr(0, 10) + "N" + G.substr(190)},
        {50, 40, 50, n_run(50)},
        {40, 50, 50, n_run(50)},
        // A part longer than the gap is cut to the gap less a unit; one as long is kept.
        {50, 0, 48, G.substr(0, 46) + "NN"},
        {50, 0, 50, G.substr(0, 50)},
        {0, 50, 48, "NN" + G.substr(194)},
        {0, 50, 50, G.substr(190)},
        // A growth of one base is a part too.
        {1, 0, 100, G.substr(0, 1) + n_run(99)},
        {0, 1, 100, n_run(99) + G.substr(239)},
    };
    for (const Case& c : cases) {
        BlockReads b;
        b.emplace_back(f1(), -200);
        for (int k = 0; k < 3 && c.a > 0; ++k) b.emplace_back(T.substr(260, static_cast<size_t>(40 + c.a)), -40);
        const size_t from = 300 + G.size() - static_cast<size_t>(c.b);
        for (int k = 0; k < 3 && c.b > 0; ++k) b.emplace_back(T.substr(from, static_cast<size_t>(c.b + 40)), g() - c.b);
        b.emplace_back(f2(), g());
        TRUnitMap map{{"CA", 60}, {"GT", 3}};
        TagInfo* tag = new TagInfo[TAG]();
        int type = 3, realgaplen = 1;
        EXPECT_EQ(solve_MTR_block(b, tag, map, c.gap_len, type, realgaplen, 0), c.want)
            << c.a << " " << c.b << " " << c.gap_len;
    }
}

// Several units: a repeat starting on the left flank's last base keeps the
// first unit after the flank instead of a negative part; one starting right
// after the flank makes the whole growth repeat, and nothing is kept.
TEST_F(TRFill, SeveralUnitLeftPartNeverNegative) {
    for (const bool intoFlank : {true, false}) {
        lay_out(0, rep("AC", 100), 20);
        if (intoFlank) {
            T[298] = 'G';
            T[299] = 'C';
        }
        BlockReads b = whole_gap(100);
        TRUnitMap map{{"CA", 100}, {"GT", 3}};
        TagInfo* tag = new TagInfo[TAG]();
        int type = 3, realgaplen = 1;
        const std::string fill = solve_MTR_block(b, tag, map, 220, type, realgaplen, 0);
        EXPECT_EQ(fill.substr(0, 3), intoFlank ? "ACN" : "NNN") << intoFlank;
        EXPECT_EQ(fill.size(), 220u);
        EXPECT_EQ(tag, nullptr);
    }
}
