// The two-extension join on hand-made gaps cut from one seeded random sequence:
// each row names the stage that must settle the gap, its fill and realgaplen.
#include <gtest/gtest.h>

#include "Common.h"
#include "join.h"
#include "matrix.h"
#include "test_util.h"

using namespace vorn;
using vorn_test::flipped;
using vorn_test::random_dna;

namespace {

struct Row {
    const char* name;
    std::string before, after, left, right;  // extensions and flanks
    int gapsize;
    std::vector<std::string> reads;  // block reads between the flanks
    bool nrb1, nrb2;
    std::string fill;
    int realgaplen;
    std::string logged;  // a line the stage writes ("" for none)
    std::string notLogged = "";
};

class Joins : public vorn_test::DefaultsTest {
protected:
    // X[from, to)
    std::string S(int from, int to) const { return X.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)); }
    // Bases that occur nowhere near X's pieces.
    static std::string Z(unsigned seed, int len) { return random_dna(1000 + seed, len); }
    BlockReads block(const std::string& left, const std::vector<std::string>& middle, const std::string& right,
                     int gapsize) const {
        BlockReads r{Read(left, -slen(left))};
        for (const std::string& m : middle) r.emplace_back(m, 0);
        r.emplace_back(right, gapsize);
        return r;
    }
    void check(const Row& row, TagInfo* tags = nullptr) {
        SCOPED_TRACE(row.name);
        clear_log();
        std::string before = row.before, after = row.after, left = row.left, right = row.right;
        BlockReads reads = block(left, row.reads, right, row.gapsize);
        int realgaplen = 1;
        const std::string fill = ExpandConnect(before, after, left, right, row.gapsize, reads, tags, row.nrb1,
                                               row.nrb2, realgaplen, 0);
        EXPECT_EQ(fill, row.fill);
        EXPECT_EQ(realgaplen, row.realgaplen);
        const std::string text = log();
        if (!row.logged.empty()) {
            EXPECT_NE(text.find(row.logged), std::string::npos) << text;
        }
        if (!row.notLogged.empty()) {
            EXPECT_EQ(text.find(row.notLogged), std::string::npos) << text;
        }
    }

    std::string X = random_dna(31, 6000);
};

TEST_F(Joins, EachGapGetsTheFillAndGapLengthOfTheStageThatSettlesIt) {
    const Row rows[] = {
        // Entry guard: both extensions under min_align, whatever else holds.
        {"both shorter than 8", S(1000, 1007), S(1093, 1100), S(800, 1000), S(1100, 1300), 100, {}, true, true,
         n_run(100), 1, "Expand too short!\n"},
        {"one of 8 passes the guard", S(1000, 1007), S(1092, 1100), S(800, 1000), S(1100, 1300), 100, {}, true, true,
         S(1000, 1007) + n_run(85) + S(1092, 1100), 1, "expand sequence may be not cover the gap!\n",
         "Expand too short!"},
        {"the other of 8 passes the guard", S(1000, 1008), S(1093, 1100), S(800, 1000), S(1100, 1300), 100, {}, true,
         true, S(1000, 1008) + n_run(85) + S(1093, 1100), 1, "expand sequence may be not cover the gap!\n",
         "Expand too short!"},
        // Direct overlap of the extended flanks.
        {"extensions overlap inside the gap", S(1000, 1200), S(1150, 1300), S(800, 1000), S(1300, 1500), 300, {},
         true, true, S(1000, 1300), 1, "Have overlap between before and after\n"},
        {"left extension runs into the right flank", S(1000, 1400), "", S(800, 1000), S(1300, 1500), 300, {}, true,
         true, S(1000, 1300), 1, "The before sequence overlapped with the after edge\n"},
        {"right extension runs into the left flank", S(1000, 1020), S(900, 1300), S(800, 1000), S(1300, 1500), 300,
         {}, true, true, S(1000, 1300), 1, "The after sequence overlapped with the before edge\n"},
        {"trusted long overlap, short fill: N in front", "", S(600, 1200), S(400, 1000), S(1200, 1400), 600, {}, true,
         true, n_run(400) + S(1000, 1200), 1, "Pass overlap check!\n"},
        // The N run goes in front only for a trusted overlap longer than 2.5 x
        // ReadLen (250) and a fill shorter than gapsize / 2 in integers.
        {"trusted overlap of 2.5 x ReadLen: no N", "", S(750, 1200), S(700, 1000), S(1200, 1400), 450, {}, true, true,
         S(1000, 1200), 1, "Pass overlap check!\n"},
        {"trusted overlap of 251: N in front", "", S(749, 1200), S(700, 1000), S(1200, 1400), 450, {}, true, true,
         n_run(250) + S(1000, 1200), 1, "Pass overlap check!\n"},
        {"fill of 401 / 2 bases: no N", "", S(749, 1200), S(700, 1000), S(1200, 1400), 401, {}, true, true,
         S(1000, 1200), 1, "Pass overlap check!\n"},
        // A trusted fill longer than the right flank and shorter than 2 x
        // ReadLen is cut where a copy of that flank begins.
        {"flank copy in a fill of 2 x ReadLen", "", S(900, 1170) + S(1200, 1230), S(800, 1000), S(1200, 1230), 250, {},
         true, true, S(1000, 1170) + S(1200, 1230), 1, "Pass overlap check!\n", "after edge is part of gap sequence"},
        {"flank copy in a fill of 2 x ReadLen - 1", "", S(900, 1169) + S(1200, 1230), S(800, 1000), S(1200, 1230), 250,
         {}, true, true, S(1000, 1169), 1, " after edge is part of gap sequence, cut tail, and final length is 169\n"},
        {"fill that is the flank", "", S(900, 1000) + S(1200, 1230), S(800, 1000), S(1200, 1230), 100, {}, true, true,
         S(1200, 1230), 1, "Pass overlap check!\n", "after edge is part of gap sequence"},
        {"fill of the flank and one base in front", "", S(900, 1000) + S(1199, 1230), S(800, 1000), S(1200, 1230), 100,
         {}, true, true, S(1199, 1200), 1, " after edge is part of gap sequence, cut tail, and final length is 1\n"},
        {"mirror: trusted overlap of 2.5 x ReadLen: no N", S(1000, 1450), "", S(800, 1000), S(1200, 1500), 450, {}, true,
         true, S(1000, 1200), 1, "Pass overlap check!\n"},
        {"mirror: trusted overlap of 251: N behind", S(1000, 1451), "", S(800, 1000), S(1200, 1500), 450, {}, true, true,
         S(1000, 1200) + n_run(250), 1, "Pass overlap check!\n"},
        {"mirror: fill of 401 / 2 bases: no N", S(1000, 1451), "", S(800, 1000), S(1200, 1500), 401, {}, true, true,
         S(1000, 1200), 1, "Pass overlap check!\n"},
        // The overlap covering exactly one whole extension reaches into that
        // side's flank; one base less and the extensions only overlap.
        {"overlap of exactly |before|", S(1000, 1020), S(1000, 1300), S(800, 1000), S(1300, 1500), 300, {}, true,
         true, S(1000, 1300), 1, "The after sequence overlapped with the before edge\n"},
        {"overlap one short of |before|", S(1000, 1021), S(1001, 1300), S(800, 1000), S(1300, 1500), 300, {}, true,
         true, S(1000, 1300), 1, "Have overlap between before and after\n", "overlapped with the"},
        {"overlap of exactly both extensions", S(1000, 1020), S(1000, 1020), S(800, 1000), S(1020, 1220), 20, {},
         true, true, S(1000, 1020), 1, "Have overlap between before and after\n", "overlapped with the"},
        {"overlap of exactly |after|", S(1000, 1300), S(1280, 1300), S(800, 1000), S(1300, 1500), 300, {}, true,
         true, S(1000, 1300), 1, "The before sequence overlapped with the after edge\n"},
        {"overlap one short of |after|", S(1000, 1300), S(1279, 1301), S(800, 1000), S(1301, 1500), 301, {}, true,
         true, S(1000, 1301), 1, "Have overlap between before and after\n", "overlapped with the"},
        {"flanks meet: over is the sum", S(3000, 3060), S(2940, 3000), S(2800, 3000), S(3000, 3200), 100, {}, true,
         true, "", 1, "over is the sum of before and after!\n"},
        // Both extensions run into the opposite flank: a gap of min_align is
        // taken as it is, one base more and the fill is checked first.
        {"both over the edges, gap of min_align", S(1000, 1050), S(958, 1008), S(800, 1000), S(1008, 1208), 8, {},
         true, true, S(1000, 1008), 1, "two expand overlapped with two edge!\n", "Pass small repeat check!"},
        {"both over the edges, gap of min_align + 1", S(1000, 1051), S(958, 1009), S(800, 1000), S(1009, 1209), 9,
         {}, true, true, S(1000, 1009), 1, "Pass small repeat check!\n"},
        // A candidate fill of up to ReadLen bases is trusted as it is; one base
        // more, with neither extension ReadLen / 2 past it and the fill at most
        // half the gap, gives two copies around an N run.
        {"both over the edges, fill of ReadLen", S(2000, 2120), S(1980, 2100), S(1800, 2000), S(2100, 2300), 210, {},
         true, true, S(2000, 2100), 1, "Pass small repeat check!\n"},
        {"both over the edges, fill of ReadLen + 1", S(2000, 2121), S(1980, 2101), S(1800, 2000), S(2101, 2301), 210,
         {}, true, true, S(2000, 2101) + n_run(8) + S(2000, 2101), 1, "The edge of gap region maybe the same!\n"},
        // A fill over ReadLen: taken when both extensions run ReadLen / 2 past
        // it, when it is over half the gap, or when both extensions are over
        // half the gap and overlap by more than 2 x ReadLen; otherwise two
        // copies around gapsize - 2 x |fill| N (one N when that is negative).
        {"fill of half the gap", S(3000, 3130), S(2980, 3110), S(2800, 3000), S(3110, 3310), 220, {}, true, true,
         S(3000, 3110) + S(3000, 3110), 1, "The edge of gap region maybe the same!\n"},
        {"fill of one more than half the gap", S(3000, 3131), S(2980, 3111), S(2800, 3000), S(3111, 3311), 220, {}, true,
         true, S(3000, 3111), 1, "Both of the expand sequence crossed the gap region!\n"},
        {"extensions overlapping by 2 x ReadLen", S(3000, 3160), S(2960, 3120), S(2800, 3000), S(3120, 3320), 300, {},
         true, true, S(3000, 3120) + n_run(60) + S(3000, 3120), 1, "The edge of gap region maybe the same!\n"},
        {"extensions overlapping by 201", S(3000, 3160), S(2959, 3120), S(2800, 3000), S(3120, 3320), 300, {}, true,
         true, S(3000, 3120), 1, "Both of the expand sequence crossed the gap region!\n"},
        {"left extension of half the gap", S(3000, 3150), S(2949, 3120), S(2800, 3000), S(3120, 3320), 300, {}, true,
         true, S(3000, 3120) + n_run(60) + S(3000, 3120), 1, "The edge of gap region maybe the same!\n"},
        {"right extension of half the gap", S(3000, 3171), S(2970, 3120), S(2800, 3000), S(3120, 3320), 300, {}, true,
         true, S(3000, 3120) + n_run(60) + S(3000, 3120), 1, "The edge of gap region maybe the same!\n"},
        {"left extension ReadLen / 2 past the fill", S(3000, 3170), S(2949, 3120), S(2800, 3000), S(3120, 3320), 340,
         {}, true, true, S(3000, 3120) + n_run(100) + S(3000, 3120), 1, "The edge of gap region maybe the same!\n"},
        {"both extensions ReadLen / 2 + 1 past the fill", S(3000, 3171), S(2949, 3120), S(2800, 3000), S(3120, 3320),
         340, {}, true, true, S(3000, 3120), 1, "Two expand support, accept the small gap!\n"},
        {"right extension ReadLen / 2 past the fill", S(3000, 3171), S(2950, 3120), S(2800, 3000), S(3120, 3320), 341,
         {}, true, true, S(3000, 3120) + n_run(101) + S(3000, 3120), 1, "The edge of gap region maybe the same!\n"},
        // An untrusted fill under ReadLen / 10 between long extended flanks
        // is taken when ReadLen < gapsize < 5 x ReadLen, the overlap is over
        // ReadLen and both extended flanks over 2 x ReadLen; else two copies.
        {"long edges, small fill", S(4000, 4025), S(3900, 4005), S(3400, 4000), S(4005, 4205), 110, {}, true, true,
         S(4000, 4005), 1, "Long edge, over estimated gapsize and small real size gap.\n"},
        {"long edges, gap of ReadLen", S(4000, 4025), S(3900, 4005), S(3400, 4000), S(4005, 4205), 100, {}, true, true,
         S(4000, 4005) + n_run(90) + S(4000, 4005), 1, "maybe edge same TE!\n", "Long edge"},
        {"long edges, gap under 5 x ReadLen", S(4000, 4025), S(3530, 4005), S(3400, 4000), S(4005, 4205), 499, {}, true,
         true, S(4000, 4005), 1, "Long edge, over estimated gapsize and small real size gap.\n"},
        {"long edges, gap of 5 x ReadLen", S(4000, 4025), S(3530, 4005), S(3400, 4000), S(4005, 4205), 500, {}, true,
         true, S(4000, 4005) + n_run(490) + S(4000, 4005), 1, "maybe edge same TE!\n", "Long edge"},
        {"long edges, overlap of ReadLen", S(4000, 4025), S(3925, 4005), S(3400, 4000), S(4005, 4205), 102, {}, true,
         true, S(4000, 4005) + n_run(92) + S(4000, 4005), 1, "maybe edge same TE!\n", "Long edge"},
        {"long edges, overlap of ReadLen + 1", S(4000, 4025), S(3924, 4005), S(3400, 4000), S(4005, 4205), 102, {}, true,
         true, S(4000, 4005), 1, "Long edge, over estimated gapsize and small real size gap.\n"},
        {"long edges, left one of 2 x ReadLen", S(4000, 4025), S(3900, 4005), S(3825, 4000), S(4005, 4205), 110, {}, true,
         true, S(4000, 4005) + n_run(100) + S(4000, 4005), 1, "maybe edge same TE!\n", "Long edge"},
        {"long edges, right one of 2 x ReadLen", S(4000, 4025), S(3900, 4005), S(3400, 4000), S(4005, 4100), 110, {}, true,
         true, S(4000, 4005) + n_run(100) + S(4000, 4005), 1, "maybe edge same TE!\n", "Long edge"},
        // A read holding the fill twice makes a fill of 9 or 10 bases untrusted.
        {"long edges, fill of ReadLen / 10 - 1", S(4000, 4029), S(3900, 4009), S(3400, 4000), S(4009, 4209), 110,
         {S(4000, 4009) + Z(9, 30) + S(4000, 4009)}, true, true, S(4000, 4009), 1,
         "Long edge, over estimated gapsize and small real size gap.\n"},
        {"long edges, fill of ReadLen / 10", S(4000, 4030), S(3900, 4010), S(3400, 4000), S(4010, 4210), 110,
         {S(4000, 4010) + Z(9, 30) + S(4000, 4010)}, true, true, S(4000, 4010) + n_run(90) + S(4000, 4010), 1,
         "maybe edge same TE!\n", "Long edge"},
        // One extension longer than the gap, the other wrong.
        {"left extension crosses the gap", S(1000, 1400), Z(1, 40), S(800, 1000), S(1300, 1500), 300, {}, true, true,
         S(1000, 1300), 1, "overlap between before and after edge is clear\t100\n"},
        // Cut at the right flank, the left extension is the fill outright only
        // when longer than 0.7 x gapsize (210 of 300).
        {"left extension cut to 0.7 x gapsize", S(1000, 1310), Z(1, 40), S(800, 1000), S(1210, 1410), 300, {}, true,
         true, S(1000, 1210), 1, "The gap sequence is part of before sequence.\n"},
        {"left extension cut to one more", S(1000, 1311), Z(1, 40), S(800, 1000), S(1211, 1411), 300, {}, true, true,
         S(1000, 1211), 1, "overlap between before and after edge is clear\t100\n",
         "The gap sequence is part of before sequence."},
        {"right extension crosses the gap", Z(2, 40), S(900, 1300), S(800, 1000), S(1300, 1500), 300, {}, true, true,
         S(1000, 1300), 1, "overlap between after and before edge is clear\t100\n"},
        // Mirror: cut at the left flank, the right extension is the fill
        // outright only when longer than 0.7 x gapsize.
        {"right extension cut to 0.7 x gapsize", Z(2, 40), S(990, 1300), S(890, 1090), S(1300, 1500), 300, {}, true,
         true, S(1090, 1300), 1, "Have overlap between after and before edge!\n"},
        {"right extension cut to one more", Z(2, 40), S(989, 1300), S(889, 1089), S(1300, 1500), 300, {}, true, true,
         S(1089, 1300), 1, "overlap between after and before edge is clear\t100\n",
         "Have overlap between after and before edge!"},
        // Flanks overlapping by 50: only the left-extension stage reports it.
        {"left extension: flanks overlap", S(1000, 1110), Z(3, 40), S(800, 1000), S(950, 1150), 100, {}, true, true,
         n_run(100), -50, "Have overlap between the two edge!\t-50\n"},
        {"right extension: flanks overlap, realgaplen kept", Z(4, 40), S(840, 950), S(800, 1000), S(950, 1150), 100,
         {}, true, true, n_run(100), 1, "Have overlap between the two edge!\n"},
        // Extensions short of the gap.
        {"short extensions padded", S(1000, 1100), S(1400, 1500), S(800, 1000), S(1500, 1700), 500, {}, true, true,
         S(1000, 1100) + n_run(300) + S(1400, 1500), 1, "No read can connect before and after!\n"},
        {"padding over 3 x ReadLen returns at once", S(1000, 1100), S(1500, 1600), S(800, 1000), S(1600, 1800), 600,
         {}, true, true, S(1000, 1100) + n_run(400) + S(1500, 1600), 1, "expand sequence may be not cover the gap!\n",
         "No read can connect"},
        {"short: crossing read, both walks stopped", S(1000, 1090), S(1210, 1300), S(800, 1000), S(1300, 1500), 300,
         {S(1050, 1250)}, true, true, S(1000, 1300), 1, "before and after connected!\t1\t1\n"},
        // The crossing read's join is taken only between 0.7 and 1.3 x gapsize.
        {"short: joined to 0.7 x gapsize", S(1000, 1090), S(1190, 1280), S(800, 1000), S(1280, 1480), 400,
         {S(1050, 1230)}, true, true, S(1000, 1090) + n_run(220) + S(1190, 1280), 1, "The connect may be wrong!\n"},
        {"short: joined to 0.7 x gapsize, gap one less", S(1000, 1090), S(1190, 1280), S(800, 1000), S(1280, 1480), 399,
         {S(1050, 1230)}, true, true, S(1000, 1280), 1, "before and after connected!\t1\t1\n"},
        {"short: joined to 1.3 x gapsize", S(1000, 1040), S(1090, 1130), S(800, 1000), S(1130, 1330), 100,
         {S(1010, 1120)}, true, true, S(1000, 1040) + n_run(20) + S(1090, 1130), 1, "The connect may be wrong!\n"},
        {"short: joined to 1.3 x gapsize - 1", S(1000, 1040), S(1089, 1129), S(800, 1000), S(1129, 1329), 100,
         {S(1010, 1119)}, true, true, S(1000, 1129), 1, "before and after connected!\t1\t1\n"},
        // A read too long to join the extensions joins the left extension to
        // the right flank only when that extension exceeds min_align and half
        // the gap.
        {"short: left piece of half the gap", S(1000, 1100), S(1170, 1200), S(800, 1000), S(1200, 1400), 200,
         {S(1000, 1250)}, true, true, S(1000, 1100) + n_run(70) + S(1170, 1200), 1, "No read can connect before and after!\n",
         "before and after edge connected!"},
        {"short: left piece over half the gap", S(1000, 1101), S(1170, 1200), S(800, 1000), S(1200, 1400), 200,
         {S(1000, 1250)}, true, true, S(1000, 1200), 1, "before and after edge connected!\n"},
        // Mirror: a read from the left flank (not through the disagreeing
        // `before`) joins it to the right extension only when that exceeds half the gap.
        {"short: right piece of half the gap", flipped(S(1000, 1030), {15, 25}), S(1075, 1150), S(800, 1000),
         S(1150, 1350), 150, {S(950, 1110)}, true, true, flipped(S(1000, 1030), {15, 25}) + n_run(45) + S(1075, 1150),
         1, "No read can connect before and after!\n", "after and before edge connected!"},
        {"short: right piece over half the gap", flipped(S(1000, 1030), {15, 25}), S(1074, 1150), S(800, 1000),
         S(1150, 1350), 150, {S(950, 1110)}, true, true, S(1000, 1150), 1, "after and before edge connected!\t"},
        // Reads up to 2 x ReadLen there only while the right piece and ReadLen exceed the gap.
        {"short: right piece + ReadLen of the gap, read of 190", flipped(S(1000, 1030), {15, 25}), S(1100, 1201),
         S(800, 1000), S(1201, 1401), 201, {S(950, 1140)}, true, true,
         flipped(S(1000, 1030), {15, 25}) + n_run(70) + S(1100, 1201), 1, "No read can connect after and before edge!\n"},
        {"short: right piece + ReadLen over the gap, read of 190", flipped(S(1000, 1030), {15, 25}), S(1099, 1200),
         S(800, 1000), S(1200, 1400), 200, {S(950, 1140)}, true, true, S(1000, 1200), 1,
         "after and before edge connected!\t"},
        {"short: left piece of min_align", S(1000, 1008), S(1010, 1015), S(800, 1000), S(1015, 1215), 15,
         {S(900, 1120)}, true, true, S(1000, 1008) + n_run(2) + S(1010, 1015), 1, "No read can connect before and after!\n",
         "before and after edge connected!"},
        {"short: left piece of min_align + 1", S(1000, 1009), S(1010, 1015), S(800, 1000), S(1015, 1215), 15,
         {S(900, 1120)}, true, true, S(1000, 1015), 1, "before and after edge connected!\n"},
        {"short: crossing read, one walk went on", S(1000, 1090), S(1210, 1300), S(800, 1000), S(1300, 1500), 300,
         {S(1050, 1250)}, true, false, S(1000, 1090) + n_run(120) + S(1210, 1300), 1,
         "before and after connected!\t1\t0\n"},
        {"short: flanks overlap by one", S(3000, 3050), S(2949, 2999), S(2960, 3000), S(2999, 3199), 200, {}, true,
         true, n_run(200), -1, "The gap size may be minus!\t-1\n"},
        {"short: flanks meet", S(3000, 3050), S(2950, 3000), S(2800, 3000), S(3000, 3200), 200, {}, true, true, "", 1,
         "The real gap size maybe zero!\n"},
        // Short extensions: the overlap covering exactly one whole extension
        // reaches into that side's flank; one base less, or both whole
        // extensions, and the extensions only overlap.
        {"short: overlap of exactly |before|", S(1000, 1020), S(1000, 1100), S(800, 1000), S(1300, 1500), 300, {}, true,
         true, S(1000, 1020) + n_run(200) + S(1020, 1100), 1, "The after sequence overlapped with the before edge\n"},
        {"short: overlap one short of |before|", S(1000, 1021), S(1001, 1100), S(800, 1000), S(1300, 1500), 300, {},
         true, true, S(1000, 1100), 1, "Have overlap between before and after\n", "overlapped with the"},
        {"short: overlap of both whole extensions", S(1000, 1020), S(1000, 1020), S(800, 1000), S(1300, 1500), 300, {},
         true, true, S(1000, 1020), 1, "Have overlap between before and after\n", "overlapped with the"},
        // The left extension over all of `after` into the right flank is cut
        // there when the overlap agrees at 0.99 (200 bases, 2 differing).
        {"short: overlap into the right flank agreeing at 0.99", flipped(S(1000, 1250), {100, 200}), S(1050, 1230),
         S(800, 1000), S(1230, 1430), 450, {}, true, true, flipped(S(1000, 1230), {100, 200}), 1,
         "The before sequence overlapped with the after edge\n"},
        {"short: overlap into the right flank agreeing at 0.985", flipped(S(1000, 1250), {100, 150, 200}),
         S(1050, 1230), S(800, 1000), S(1230, 1430), 450, {}, true, true,
         flipped(S(1000, 1230), {100, 150, 200}) + n_run(40) + S(1050, 1230), 1,
         "over not passed the check and no read connect the before and after edge.\n"},
        // With nothing else joining them, the gap is empty when `after` ends as
        // the left flank or `before` starts as the right one, over Min_overlap - 1 bases.
        {"short: after of Min_overlap ends as the left flank", Z(80, 20), S(970, 1000), S(800, 1000), Z(81, 200), 100,
         {}, true, true, "", 1, "The real gap size is zero!\n"},
        {"short: after of Min_overlap - 1 ends as the left flank", Z(80, 20), S(971, 1000), S(800, 1000), Z(81, 200),
         100, {}, true, true, Z(80, 20) + n_run(51) + S(971, 1000), 1, "No read can connect before and after!\n",
         "The real gap size is zero!"},
        {"short: before of Min_overlap starts as the right flank", S(1000, 1030), Z(82, 20), Z(83, 200), S(1000, 1200),
         100, {}, true, true, "", 1, "The real gap size is zero!\n"},
        {"short: before of Min_overlap - 1 starts as the right flank", S(1000, 1029), Z(82, 20), Z(83, 200),
         S(1000, 1200), 100, {}, true, true, S(1000, 1029) + n_run(51) + Z(82, 20), 1,
         "No read can connect before and after!\n", "The real gap size is zero!"},
        // A read from the left piece into the right flank takes all of `before`
        // back: the piece ends exactly at the left flank's end, no minus gap.
        {"short: read puts all of before in the right flank", S(1000, 1060), Z(85, 20), S(800, 1000), S(1000, 1200),
         100, {S(960, 1080)}, true, true, "", 1, "before and after edge connected!\n"},
        // The right flank starts with another copy of `after`, which the
        // extensions' overlap check would count against it.
        {"short: overlap of exactly |after|", S(1000, 1100), S(1080, 1100), S(800, 1000), S(1080, 1100) + S(1300, 1480),
         300, {}, true, true, S(1000, 1100), 1, "The before sequence overlapped with the after edge\n"},
        // Both short extensions reach the opposite flank. Under a gap of 300 a
        // trusted fill is taken; from 300 on it must also be under ReadLen
        // with fewer than 3 x ReadLen N beside it, or overlap more than 2 x
        // ReadLen and exceed 0.4 x gapsize; else two copies.
        {"short: fill of 121, gap of 299", S(3000, 3141), S(2980, 3121), S(2800, 3000), S(3121, 3321), 299, {}, true,
         true, S(3000, 3121), 1, "The real gap size may be quite small!\n"},
        {"short: fill of 121, gap of 300", S(3000, 3141), S(2980, 3121), S(2800, 3000), S(3121, 3321), 300, {}, true,
         true, S(3000, 3121) + n_run(58) + S(3000, 3121), 1, "The edge of gap region maybe the same!\n"},
        {"short: fill of ReadLen", S(3000, 3120), S(2980, 3100), S(2800, 3000), S(3100, 3300), 300, {}, true, true,
         S(3000, 3100) + n_run(100) + S(3000, 3100), 1, "The edge of gap region maybe the same!\n"},
        {"short: fill of ReadLen - 1", S(3000, 3119), S(2980, 3099), S(2800, 3000), S(3099, 3299), 300, {}, true, true,
         S(3000, 3099), 1, "The edge of gap region maybe the same!\n"},
        {"short: fill of 10 beside 3 x ReadLen N", S(3000, 3030), S(2980, 3010), S(2800, 3000), S(3010, 3210), 320, {},
         true, true, S(3000, 3010) + n_run(300) + S(3000, 3010), 1, "The edge of gap region maybe the same!\n"},
        {"short: fill of 10 beside 299 N", S(3000, 3030), S(2980, 3010), S(2800, 3000), S(3010, 3210), 319, {}, true,
         true, S(3000, 3010), 1, "The edge of gap region maybe the same!\n"},
        {"short: overlap of 2 x ReadLen", S(3000, 3170), S(2970, 3140), S(2800, 3000), S(3140, 3340), 345, {}, true,
         true, S(3000, 3140) + n_run(65) + S(3000, 3140), 1, "The edge of gap region maybe the same!\n"},
        {"short: overlap of 201", S(3000, 3170), S(2969, 3140), S(2800, 3000), S(3140, 3340), 345, {}, true, true,
         S(3000, 3140), 1, "The edge of gap region maybe the same!\n"},
        {"short: fill of 0.4 x gapsize", S(3000, 3170), S(2969, 3140), S(2800, 3000), S(3140, 3340), 350, {}, true,
         true, S(3000, 3140) + n_run(70) + S(3000, 3140), 1, "The edge of gap region maybe the same!\n"},
        {"short: overlap into left flank, before empty", "", S(970, 1150), S(800, 1000), S(1150, 1350), 400, {}, true,
         true, S(1000, 1150), 1, "Check overlap with before edge: "},
        {"short: overlap into left flank, before not empty", S(1000, 1020), S(970, 1150), S(800, 1000),
         S(1150, 1350), 400, {}, true, true, S(1000, 1020) + n_run(250) + S(1020, 1150), 1,
         "over not passed the check and no read connect the after and before edge.\n"},
        // The right flank starts 30 bases inside the left one; the crossing read
        // from the left flank reaches past the right extension into it.
        {"short: right extension to the left flank, flanks overlap", Z(5, 10), S(3910, 3970), S(3800, 4000),
         S(3970, 4170), 100, {S(3900, 4020)}, true, true, Z(5, 10) + n_run(30) + S(3910, 3970), -30,
         "after and before edge connected!\t170\t200\n"},
        // Zero-gap check: the flanks end and begin with the extensions' outer bases.
        {"zero gap", S(3000, 3008) + Z(6, 40), Z(7, 40) + S(2992, 3000), S(2800, 3000), S(3000, 3200), 80, {}, true,
         true, "", 1, "Real gapsize is zero!\n"},
        {"zero-gap check with an empty extension", "", Z(8, 90), S(2800, 3000), S(3000, 3200), 90, {}, true, true,
         n_run(90), 1, "zero gap check!\n"},
        // Long extension fills: method 5 on the left, method 1 on the right.
        // An extension of exactly gapsize + the opposite flank is no long extension.
        {"left extension of exactly gapsize + |right flank|", S(1000, 1300), S(1060, 1100), S(800, 1000),
         S(1100, 1300), 100, {}, true, true, S(1000, 1100), 1, "The before sequence overlapped with the after edge\n",
         "Short contig edge!"},
        {"right extension of exactly gapsize + |left flank|", S(1000, 1040), S(800, 1100), S(800, 1000),
         S(1100, 1300), 100, {}, true, true, S(1000, 1100), 1, "The after sequence overlapped with the before edge\n",
         "Short contig edge!"},
        {"long left extension", S(1000, 1350), S(1060, 1100), S(800, 1000), S(1100, 1300), 100, {}, true, true,
         S(1000, 1100), 1, "Long expand fill the gap region!\n"},
        {"long right extension", S(1000, 1040), S(750, 1100), S(800, 1000), S(1100, 1300), 100, {}, true, true,
         S(1000, 1100), 1, "before check!\n"},
        {"long right extension, flanks meet, before empty", "", S(2650, 3000), S(2800, 3000), S(3000, 3200), 100, {},
         true, true, "", 1, "zero before check!\n"},
    };
    for (const Row& row : rows) check(row);
}

TEST_F(Joins, UntrustedOverlapIsCutToTheGapAndCrossed) {
    vorn_test::TestTags tags;
    tags.repeat(S(1150, 1200));
    tags.repeat(S(1100, 1150));
    tags.repeat(S(900, 1000));
    // Untrusted overlap into the left flank, `before` empty, no crossing read:
    // the fill ends in (at least) one N.
    check({"untrusted overlap into the left flank", "", S(900, 1300), S(800, 1000), S(1300, 1500), 300, {}, true,
           true, S(1000, 1300) + "N", 1, "Fail to pass overlap check!\n"},
          tags.table);
    check({"read across the untrusted overlap", S(1000, 1200), S(1150, 1300), S(800, 1000), S(1300, 1500), 300,
           {S(1110, 1210)}, true, true, S(1000, 1300), 1, "Have read connect before and after!\n"},
          tags.table);
    // The read ends exactly where the uncut left piece ends, so only the cut
    // pieces let it cross.
    check({"cut before", S(1000, 1200), S(1150, 1300), S(800, 1000), S(1300, 1500), 300, {S(1100, 1200)}, true, true,
           S(1000, 1300), 1, "cut before for 50 bp.\n"},
          tags.table);
    EXPECT_NE(log().find("before and after connected!\tbefore size: 200\tafter size: 150\n"), std::string::npos);
    check({"cut after", S(1000, 1150), S(1100, 1300), S(800, 1000), S(1300, 1500), 300, {S(1100, 1200)}, true, true,
           S(1000, 1300), 1, "cut after for 50 bp.\n"},
          tags.table);
}

// A long extension is the fill when it holds the opposite flank: the left
// side (method 5) takes what precedes the right flank in `before`, the right
// side what follows the left flank in `after`. The other extension must agree
// with the cut fill at more than 0.9 (one difference in 10 bases fails, one in
// 20 passes), or the fill is cut at the unique copy of its first bases.
TEST_F(Joins, LongExtensionIsCutAtTheOppositeFlankWhenTheOtherAgrees) {
    const std::string L = S(800, 1000), R10 = S(1010, 1210), R20 = S(1020, 1220);
    const std::string R0 = S(3000, 3200), extra = S(3200, 3220), F = S(1000, 1020);
    const std::string A = S(1000, 1210) + S(2000, 2040);
    struct Case {
        const char* name;
        std::string before, after, left, right;
        int gapsize;
        bool pass;
        std::string seq;          // the fill as the call leaves it ("?": not checked)
        std::string beforeAfter;  // `before` likewise
        std::string logged = "";  // a line the call writes
    };
    const Case cases[] = {
        // Exactly gapsize + |after_edge|: the left side is not tried.
        {"before of gapsize + |right flank|", S(3000, 3300), "", S(2800, 3000), R0, 100, false, "untouched", "?"},
        // The right flank at offset 0 of `before`: with `after` empty the flanks meet.
        {"right flank at the start of before", S(3000, 3350), "", S(2800, 3000), R0, 100, true, "", "?"},
        // With an `after` whose last 8 bases differ from the left flank's in one
        // base there is no zero gap: `before` is cut to nothing, the right side fails.
        {"right flank at the start of before, after off the left flank", S(3000, 3350),
         flipped(S(2980, 3000), {15}), S(2800, 3000), R0, 100, false, "?", ""},
        // Nor the right side at exactly gapsize + |before_edge|.
        {"after of gapsize + |left flank|", "", S(2700, 3000), S(2800, 3000), R0, 100, false, "untouched", "?"},
        // The right side accepts an empty `before` outright.
        {"long after, before empty", "", S(2650, 3000), S(2800, 3000), R0, 100, true, "", "?"},
        // `after` empty, only the first half of the right flank inside `before`,
        // 12 bases after it.
        {"half the right flank in before", S(1000, 1262), "", L, S(1150, 1350), 50, true, S(1000, 1150), "?"},
        // `after` disagrees with the 250 bases in front of the flank (A); its
        // first 20 bases occur once there: the tail is cut at that copy.
        {"disagreeing after: cut at its copy", A + R0 + S(3200, 3210), S(1100, 1220), L, R0, 200, true,
         S(1000, 1220), "?", "try cut before!\n"},
        // Long left extension: the fill is what precedes the right flank in it.
        {"after longer than the fill, 0.9", S(1000, 1220), flipped(S(990, 1010), {15}), L, R10, 10, false, "?", "?"},
        {"after longer than the fill, 0.95", S(1000, 1230), flipped(S(990, 1020), {15}), L, R20, 10, true, F, "?"},
        {"after inside the fill, 0.9", S(1000, 1230), flipped(S(1010, 1020), {5}), L, R20, 10, false, "?", "?"},
        {"after as long as the fill, 0.95", S(1000, 1230), flipped(S(1000, 1020), {5}), L, R20, 10, true, F, "?"},
        // Long right extension: the fill is what follows the left flank in it.
        {"before longer than the fill, 0.9", flipped(S(1000, 1020), {5}), S(780, 1010), L, R10, 10, false, "?", "?"},
        {"before longer than the fill, 0.95", flipped(S(1000, 1030), {5}), S(780, 1020), L, R20, 10, true, F, "?"},
        {"before inside the fill, 0.9", flipped(S(1000, 1010), {5}), S(780, 1020), L, R20, 10, false, "?", "?"},
        {"before as long as the fill, 0.95", flipped(S(1000, 1020), {5}), S(780, 1020), L, R20, 10, true, F, "?"},
        // The right flank at the start of `before`: an `after` over min_align
        // must end as the left flank does.
        {"flanks meet, after of min_align", R0 + extra, Z(80, 8), S(2800, 3000), R0, 10, true, "", "?"},
        {"flanks meet, after of min_align + 1", R0 + extra, Z(80, 9), S(2800, 3000), R0, 10, false, "?", "?"},
        // A disagreeing `after` over ReadLen cuts a fill over 2 x ReadLen at
        // the unique copy of its first bases.
        // Otherwise the right side is tried: there the right extension holds
        // a short left flank.
        {"cut: after of ReadLen", S(1000, 1250) + R0 + extra, S(950, 1050), S(950, 1000), R0, 10, true, S(1000, 1050),
         "?"},
        {"cut: after of ReadLen + 1", S(1000, 1250) + R0 + extra, S(949, 1050), S(950, 1000), R0, 10, false, "?", "?"},
        {"cut: after of ReadLen + 1, cut", S(1000, 1250) + R0 + extra, S(1100, 1201), L, R0, 100, true, S(1000, 1201),
         "?"},
        {"cut: fill of 2 x ReadLen", S(1000, 1200) + R0 + extra, S(950, 1070), S(950, 1000), R0, 10, true,
         S(1000, 1070), "?"},
        {"cut: fill of 2 x ReadLen + 1", S(1000, 1201) + R0 + extra, S(950, 1070), S(950, 1000), R0, 10, false, "?",
         "?"},
        {"cut: fill of 2 x ReadLen + 1, cut", S(1000, 1201) + R0 + extra, S(1100, 1220), L, R0, 100, true,
         S(1000, 1220), "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_log();
        std::string before = c.before, seq = "untouched";
        EXPECT_EQ(LongExpandFill(before, c.after, c.left, c.right, c.gapsize, seq, 0), c.pass);
        if (c.seq != "?") {
            EXPECT_EQ(seq, c.seq);
        }
        if (c.beforeAfter != "?") {
            EXPECT_EQ(before, c.beforeAfter);
        }
        if (!c.logged.empty()) {
            EXPECT_NE(log().find(c.logged), std::string::npos) << log();
        }
    }
}

// Stages run alone where the earlier stages settle every consistent gap first.
class JoinStages : public Joins {
protected:
    join_stage::JoinState state(const std::string& left, const std::string& right, int g,
                                const std::vector<std::string>& middle = {}) {
        L = left;
        R = right;
        reads = block(L, middle, R, g);
        return join_stage::JoinState(before, after, L, R, g, reads, tags, true, true, realgaplen, 0);
    }
    std::string before, after, L, R;
    BlockReads reads;
    TagInfo* tags = nullptr;
    int realgaplen = 1;
};

// The edge checks take an extension of more than 0.8 x gapsize and at most
// gapsize bases up to the opposite flank it runs into, when the other
// extension agrees with the cut piece at more than 0.9 or covers all of it;
// the zero-gap check finds a flank at the outer end of an extension likewise.
TEST_F(JoinStages, EdgeChecksCutAnExtensionAtTheOppositeFlankWhenTheOtherAgrees) {
    const std::string L0 = S(800, 1000);
    struct Case {
        const char* name;
        char stage;  // 'L' left-edge, 'R' right-edge, 'Z' zero-gap check
        std::string before, after, left, right;
        int gapsize;
        bool done;
        std::string fill;
    };
    const Case cases[] = {
        // `before` runs into the right flank; checked only for 0.8 x g < |before| <= g.
        {"left: before of 0.8 x gapsize", 'L', S(1000, 1080), S(1065, 1085), L0, S(1085, 1285), 100, false, ""},
        {"left: before 10 bases into the right flank", 'L', S(1000, 1095), S(1065, 1085), L0, S(1085, 1285), 100, true,
         S(1000, 1085)},
        {"left: before of gapsize, 10 in the right flank", 'L', S(1000, 1100), S(1070, 1090), L0, S(1090, 1290), 100,
         true, S(1000, 1090)},
        {"left: before of gapsize + 1", 'L', S(1000, 1101), S(1070, 1090), L0, S(1091, 1291), 100, false, ""},
        // `after` starts 10 bases inside the left flank and ends at the right
        // one; checked only for 0.8 x g < |after| <= g.
        {"right: after of 0.8 x gapsize", 'R', "", S(990, 1070), L0, S(1070, 1270), 100, false, ""},
        {"right: after of 0.8 x gapsize + 1", 'R', "", S(990, 1071), L0, S(1071, 1271), 100, true, S(1000, 1071)},
        {"right: after of gapsize", 'R', "", S(990, 1090), L0, S(1090, 1290), 100, true, S(1000, 1090)},
        {"right: after of gapsize + 1", 'R', "", S(990, 1091), L0, S(1091, 1291), 100, false, ""},
        // |after| 130 >= 2 x 40 > 0.5 x 150: the probe is after's last 80 bases.
        {"right: measured from the shortened probe", 'R', "", S(920, 1050), S(960, 1000), S(1050, 1250), 150, true,
         S(1000, 1050)},
        {"left: ends agree at 0.9", 'L', S(1000, 1095), flipped(S(1075, 1085), {5}), L0, S(1085, 1285), 100, false, ""},
        {"left: ends agree at 0.95", 'L', S(1000, 1095), flipped(S(1065, 1085), {5}), L0, S(1085, 1285), 100, true,
         S(1000, 1085)},
        {"left: longer after agrees at 0.9", 'L', S(1000, 1090),
         flipped(S(980, 1080), {25, 35, 45, 55, 65, 75, 85, 95}), L0, S(1080, 1280), 100, false, ""},
        {"left: longer after agrees at 0.9125", 'L', S(1000, 1090), flipped(S(980, 1080), {25, 35, 45, 55, 65, 75, 85}),
         L0, S(1080, 1280), 100, true, S(1000, 1080)},
        {"left: all of before in the right flank", 'L', S(1000, 1090), "", L0, S(1000, 1200), 100, true, ""},
        {"left: after ends as the left flank at 0.9", 'L', S(1000, 1090), flipped(S(990, 1000), {5}), L0, S(1000, 1200),
         100, false, ""},
        {"left: after ends as the left flank at 0.95", 'L', S(1000, 1090), flipped(S(980, 1000), {5}), L0,
         S(1000, 1200), 100, true, ""},
        {"right: starts agree at 0.9", 'R', flipped(S(1000, 1010), {5}), S(990, 1085), L0, S(1085, 1285), 100, false,
         ""},
        {"right: starts agree at 0.95", 'R', flipped(S(1000, 1020), {5}), S(990, 1085), L0, S(1085, 1285), 100, true,
         S(1000, 1085)},
        {"right: longer before agrees at 0.9", 'R', flipped(S(1000, 1100), {5, 15, 25, 35, 45, 55, 65, 75}),
         S(990, 1080), L0, S(1080, 1280), 100, false, ""},
        {"right: longer before agrees at 0.9125", 'R', flipped(S(1000, 1100), {5, 15, 25, 35, 45, 55, 65}),
         S(990, 1080), L0, S(1080, 1280), 100, true, S(1000, 1080)},
        {"right: all of after in the left flank", 'R', "", S(910, 1000), L0, S(1000, 1200), 100, true, ""},
        {"zero gap: after ends as a short left flank at 0.9", 'Z', Z(71, 10), flipped(S(800, 820), {3, 15}),
         S(800, 820), S(1000, 1200), 100, true, n_run(100)},
        {"zero gap: after ends as a short left flank at 0.95", 'Z', Z(71, 10), flipped(S(800, 820), {15}), S(800, 820),
         S(1000, 1200), 100, true, ""},
        {"zero gap: before starts as a short right flank at 0.9", 'Z', flipped(S(1000, 1020), {3, 15}), Z(70, 10), L0,
         S(1000, 1020), 100, true, n_run(100)},
        {"zero gap: before starts as a short right flank at 0.95", 'Z', flipped(S(1000, 1020), {3}), Z(70, 10), L0,
         S(1000, 1020), 100, true, ""},
        {"zero gap: min_align outer bases equal", 'Z', flipped(S(1000, 1010), {8}), flipped(S(990, 1000), {1}), L0,
         S(1000, 1200), 100, true, ""},    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        before = c.before;
        after = c.after;
        auto st = state(c.left, c.right, c.gapsize);
        const join_stage::Road road = c.stage == 'L'   ? join_stage::left_edge_check(st)
                                      : c.stage == 'R' ? join_stage::right_edge_check(st)
                                                       : join_stage::zero_gap_check(st);
        EXPECT_EQ(road, c.done ? join_stage::Road::Done : join_stage::Road::Next);
        if (c.done) {
            EXPECT_EQ(st.result, c.fill);
        }
    }
}

TEST_F(JoinStages, LeftExtensionOverTheGapNeedsMoreThanGBases) {
    // `before` ends 10 bases into the right flank in both cases.
    before = S(1000, 1100);
    after = "";
    auto st = state(S(800, 1000), S(1090, 1290), 100);
    st.before_seq = L + before;
    clear_log();
    EXPECT_EQ(join_stage::before_over_gap(st), join_stage::Road::Next);
    EXPECT_EQ(log().find("before and after edge"), std::string::npos) << log();
    before = S(1000, 1101);
    auto st2 = state(S(800, 1000), S(1091, 1291), 100);
    st2.before_seq = L + before;
    clear_log();
    join_stage::before_over_gap(st2);
    EXPECT_NE(log().find("overlap between before and after edge is clear\t10\n"), std::string::npos) << log();
}

TEST_F(JoinStages, CrossingReadJoinsExtensionsOfMoreThanMinAlignUpToTheReadLimit) {
    // A read crosses from the extended left flank to the extended right one.
    struct Case {
        const char* name;
        std::string before, after, left, right, read;
        bool runs;
        std::string fill;
        int realgaplen;
    };
    const Case cases[] = {
        // Gap X[1000, 1200): the stage needs more than min_align bases on each side.
        {"before of min_align", S(1000, 1008), S(1100, 1200), S(800, 1000), S(1200, 1400), S(950, 1140), false, "", 1},
        {"before of min_align + 1", S(1000, 1009), S(1100, 1200), S(800, 1000), S(1200, 1400), S(950, 1140), true,
         S(1000, 1200), 1},
        {"after of min_align", S(1000, 1100), S(1192, 1200), S(800, 1000), S(1200, 1400), S(1060, 1240), false, "", 1},
        {"after of min_align + 1", S(1000, 1100), S(1191, 1200), S(800, 1000), S(1200, 1400), S(1060, 1240), true,
         S(1000, 1200), 1},
        // Reads over ReadLen bases cross only when an extension is shorter than ReadLen.
        {"both of ReadLen: 180-base read too long", S(1000, 1100), S(1100, 1200), S(800, 1000), S(1200, 1400),
         S(1060, 1240), false, "", 1},
        {"before of ReadLen - 1", S(1000, 1099), S(1100, 1200), S(800, 1000), S(1200, 1400), S(1060, 1240), true,
         S(1000, 1200), 1},
        {"after of ReadLen - 1", S(1000, 1100), S(1101, 1200), S(800, 1000), S(1200, 1400), S(1060, 1240), true,
         S(1000, 1200), 1},
        // The flanks meet; the left extension ran 10 bases into the right flank:
        // the join reaching exactly |before| bases into it leaves nothing.
        {"join reaches |before| into the right flank", S(1000, 1010), S(990, 1000), S(800, 1000), S(1000, 1200),
         S(950, 1050), true, "", 1},
        // The flanks overlap by 10, the left extension holds 9 of them.
        {"join reaches past before", S(1000, 1009), S(980, 990), S(800, 1000), S(990, 1200), S(950, 1050), true,
         n_run(200), -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        before = c.before;
        after = c.after;
        realgaplen = 1;
        auto st = state(c.left, c.right, 200, {c.read});
        st.before_seq = L + before;
        st.after_seq = after + R;
        const join_stage::Road road = join_stage::cross_without_cut(st);
        EXPECT_EQ(road, c.runs ? join_stage::Road::Done : join_stage::Road::Next);
        if (c.runs) {
            EXPECT_EQ(st.result, c.fill);
        }
        EXPECT_EQ(realgaplen, c.realgaplen);
    }
}

TEST_F(JoinStages, OverlapCopiedInsideBothFlanksIsNotTrusted) {
    // The extensions share X[1080, 1100); a copy at offset 0 of a flank does
    // not count, copies further inside both flanks make the overlap a repeat.
    const std::string o = S(1080, 1100);
    struct Case {
        const char* name;
        std::string left, right;
        bool merged;
    };
    const Case cases[] = {
        {"copy at the start of the left flank", o + S(800, 1000), S(1200, 1300) + o + S(1300, 1400), true},
        {"copy at the start of the right flank", S(800, 900) + o + S(900, 1000), o + S(1200, 1400), true},
        {"copies inside both flanks", S(800, 900) + o + S(900, 1000), S(1200, 1300) + o + S(1300, 1400), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        before = S(1000, 1100);
        after = S(1080, 1200);
        auto st = state(c.left, c.right, 200);
        const join_stage::Road road = join_stage::direct_overlap(st);
        EXPECT_EQ(road, c.merged ? join_stage::Road::Done : join_stage::Road::Next);
        if (c.merged) {
            EXPECT_EQ(st.result, S(1000, 1200));
        }
    }
}

// One extension longer than the gap, run alone with the extended flanks as
// the covering branch builds them.
struct OverGapCase {
    const char* name;
    std::string before, after, left, right;
    int gapsize;
    std::vector<std::string> reads;
    bool done;
    std::string fill;
    int realgaplen;
    std::string leftAfter = "?";   // `before` as the stage leaves it ("?": not checked)
    std::string rightAfter = "?";  // `after` likewise
};

class OverGapStages : public JoinStages {
protected:
    void run(const OverGapCase& c, join_stage::Road (*stage)(join_stage::JoinState&)) {
        SCOPED_TRACE(c.name);
        before = c.before;
        after = c.after;
        realgaplen = 1;
        auto st = state(c.left, c.right, c.gapsize, c.reads);
        st.before_seq = L + before;
        st.after_seq = after + R;
        const join_stage::Road road = stage(st);
        EXPECT_EQ(road, c.done ? join_stage::Road::Done : join_stage::Road::Next);
        if (c.done) {
            EXPECT_EQ(st.result, c.fill);
        }
        EXPECT_EQ(realgaplen, c.realgaplen);
        if (c.leftAfter != "?") {
            EXPECT_EQ(before, c.leftAfter);
        }
        if (c.rightAfter != "?") {
            EXPECT_EQ(after, c.rightAfter);
        }
    }
};

TEST_F(OverGapStages, LeftExtensionReachingTheRightFlank) {
    const std::string L0 = S(800, 1000);
    const std::string A = Z(11, 1201);  // a right extension that agrees with nothing
    const std::string twice8 = S(1000, 1008) + Z(17, 20) + S(1000, 1008);
    const OverGapCase cases[] = {
        // The overlap with the right flank: all of `before` means the flanks meet.
        {"overlap of |before|", S(1000, 1110), "", L0, S(1000, 1200), 100, {}, true, "", 1},
        {"overlap of |before| + 1", S(1000, 1110), "", L0, S(999, 1200), 100, {}, true, n_run(100), -1},
        // A fill over 10 x ReadLen, overlap over ReadLen, 0.9 g < fill < 1.1 g
        // is taken before the right extension is asked.
        {"long fill", S(1000, 2102), A, L0, S(2001, 2301), 1000, {}, true, S(1000, 2001), 1},
        {"fill of 10 x ReadLen", S(1000, 2101), A, L0, S(2000, 2300), 1000, {}, false, "", 1},
        {"overlap of ReadLen", S(1000, 2101), A, L0, S(2001, 2301), 1000, {}, false, "", 1},
        {"fill of 1.1 x gapsize", S(1000, 2201), A, L0, S(2100, 2400), 1000, {}, false, "", 1},
        {"fill of 1.1 x gapsize - 1", S(1000, 2200), A, L0, S(2099, 2399), 1000, {}, true, S(1000, 2099), 1},
        {"fill of 0.9 x gapsize", S(1000, 2128), A, L0, S(2008, 2308), 1120, {}, false, "", 1},
        {"fill of 0.9 x gapsize + 1", S(1000, 2129), A, L0, S(2009, 2309), 1120, {}, true, S(1000, 2009), 1},
        // ... and when the overlap agrees at more than 0.99.
        {"overlap of 200 agreeing at 0.995", flipped(S(1000, 2201), {1050}), A, L0, S(2001, 2301), 1000, {}, true,
         S(1000, 2001), 1},
        {"overlap of 200 agreeing at 0.99", flipped(S(1000, 2201), {1050, 1150}), A, L0, S(2001, 2301), 1000, {}, false,
         "", 1},
        // A disagreeing right extension empties the fill when it is longer
        // than the fill (not found in it) or than the gap.
        {"disagreeing after as long as fill and gap", S(1000, 1150), Z(12, 100), L0, S(1100, 1300), 100, {}, true,
         S(1000, 1100), 1},
        {"disagreeing after one longer than the gap", S(1000, 1151), Z(12, 101), L0, S(1101, 1301), 100, {}, false, "",
         1},
        // The right extension is compared only when it and the fill exceed min_align.
        {"after of min_align", S(1000, 1059), Z(13, 8), L0, S(1009, 1209), 7, {}, true, S(1000, 1009), 1},
        {"after of min_align + 1", S(1000, 1059), Z(13, 9), L0, S(1009, 1209), 7, {}, false, "", 1},
        {"fill of min_align", S(1000, 1108), Z(14, 40), L0, S(1008, 1208), 100, {}, true, S(1000, 1008), 1},
        {"fill of min_align + 1", S(1000, 1109), Z(14, 40), L0, S(1009, 1209), 100, {}, false, "", 1},
        // Agreement of 0.9 passes, with exactly one difference it fails.
        {"agreement of 0.9", S(1000, 1070), flipped(S(1000, 1020), {5, 12}), L0,
         S(1020, 1220), 19, {}, true, S(1000, 1020), 1},
        {"agreement of 0.85", S(1000, 1070),
         flipped(S(1000, 1020), {5, 12, 17}), L0, S(1020, 1220), 19, {},
         false, "", 1},
        {"one difference", S(1000, 1070), flipped(S(1000, 1020), {5}), L0, S(1020, 1220), 19, {}, false, "", 1},
        // An agreeing right extension holding the fill twice: repeat, no fill.
        {"fill twice in after", S(1000, 1150), S(1000, 1100) + Z(15, 20) + S(1000, 1100), L0, S(1100, 1300), 100, {},
         false, "", 1},
        {"fill once in after", S(1000, 1150), Z(15, 20) + S(1000, 1100), L0, S(1100, 1300), 100, {}, true,
         S(1000, 1100), 1},
        // Untrusted short fills: under min_align bases the right extension's
        // end decides; from min_align on it must exceed the fill by min_align.
        {"fill of 7, after ends with it", S(1000, 1107), Z(16, 4) + S(1000, 1007), L0, S(1007, 1207), 100, {}, true,
         S(1000, 1007), 1},
        {"fill of 7, after is the fill", S(1000, 1107), S(1000, 1007), L0, S(1007, 1207), 100, {}, false, "", 1},
        {"fill of 8, after of 12", S(1000, 1108), Z(16, 4) + S(1000, 1008), L0, S(1008, 1208), 100, {twice8}, false, "",
         1},
        {"fill of 8, after of 16", S(1000, 1108), Z(18, 8) + S(1000, 1008), L0, S(1008, 1208), 100, {twice8}, false, "",
         1},
        {"fill of 8, after of 17", S(1000, 1108), Z(18, 9) + S(1000, 1008), L0, S(1008, 1208), 100, {twice8}, true,
         S(1000, 1008), 1},
    };
    for (const OverGapCase& c : cases) run(c, join_stage::before_over_gap);
}

TEST_F(OverGapStages, LeftExtensionMissingTheRightFlank) {
    const std::string L0 = S(800, 1000), R0 = S(1000, 1200);
    const std::string B = Z(30, 150);
    // `before` starts with the first 50 bases of the right flank: the read
    // joins the left flank straight to the right one.
    const std::string copy = S(1000, 1050) + Z(32, 20);
    const std::string cross = S(980, 1080);
    const std::string H = Z(70, 40).substr(0, 10), Wr = Z(71, 100), crossH = S(940, 1000) + H + Wr.substr(0, 5);
    const OverGapCase cases[] = {
        // A right extension over the gap and not longer than `before` halves
        // it; at gapsize it is left to the crossing checks and the rest of the gap.
        {"after of gapsize", B, Z(31, 100), L0, R0, 100, {}, false, "", 1, ""},
        {"after of gapsize + 1", B, Z(31, 101), L0, R0, 100, {}, false, "", 1, B.substr(0, 50)},
        {"after as long as before", B, Z(31, 150), L0, R0, 100, {}, false, "", 1, B.substr(0, 50)},
        {"after one longer than before", B, Z(31, 151), L0, R0, 100, {}, false, "", 1, B},
        // A crossing read that takes the left piece back to the left flank's end.
        {"longer after, read to the right flank", copy, Z(33, 80), L0, R0, 50, {cross}, true, "", 1},
        {"empty after, read to the right flank", copy, "", L0, R0, 50, {cross}, true, "", 1},
        {"short after, read to the right flank", copy, Z(36, 30), L0, R0, 50, {cross}, true, "", 1},
        // Without a read, a left extension starting as the right flank (0.97)
        // is that flank; else its first gapsize bases and one N.
        // The read joins the left piece H (10 bases) to a right flank that
        // starts d bases before H's end (d = |H|: through the flank) ...
        {"read through the right flank to H's start", Z(70, 40), S(950, 1000), L0, H + Wr, 10, {crossH}, false, "", 1},
        {"read to the right flank, one base of H", Z(70, 40), S(951, 1000) + H.substr(0, 1), L0, H.substr(1) + Wr, 10,
         {crossH}, true, H.substr(0, 1), 1},
        // ... or, without a read into `after`, to a right flank that starts d
        // bases inside the left one (d = |after|: past all of it).
        {"read from the left flank d = |after| bases into it", Z(70, 40), Z(73, 50), L0, S(950, 1000) + H + Wr, 10,
         {crossH}, false, "", 1},
        {"read from the left flank d = |after| - 1 bases into it", Z(70, 40), Z(73, 50), L0, S(951, 1000) + H + Wr, 10,
         {crossH}, true, Z(73, 50).substr(49), 1},
        {"start agreeing 0.97 with the right flank", flipped(S(1000, 1100), {10, 40, 70}) + Z(34, 60), "",
         L0, R0, 100, {}, true, "", 1},
        {"start agreeing 0.96 with the right flank",
         flipped(S(1000, 1100), {10, 40, 70, 90}) + Z(34, 60), "", L0, R0, 100, {}, true,
         flipped(S(1000, 1100), {10, 40, 70, 90}) + "N", 1},
        // It is cut to the gap first only when the gap exceeds min_align.
        {"gap of min_align", S(1000, 1008) + Z(35, 30), "", L0, R0, 8, {}, true, S(1000, 1008) + "N", 1},
        {"gap of min_align + 1", S(1000, 1009) + Z(35, 30), "", L0, R0, 9, {}, true, "", 1},
    };
    for (const OverGapCase& c : cases) run(c, join_stage::before_over_gap);
}

TEST_F(OverGapStages, RightExtensionReachingTheLeftFlank) {
    const std::string L0 = S(800, 1000);
    const std::string J = Z(20, 10);  // bases the right extension holds in front of the fill
    const std::string twice8 = S(1000, 1008) + Z(17, 20) + S(1000, 1008);
    const std::string twice10 = S(1000, 1010) + Z(21, 20) + S(1000, 1010);
    // Bases a right extension wrongly holds in front of the fill.
    const std::string W = Z(60, 20), V = Z(62, 150), U = Z(63, 100);
    const OverGapCase cases[] = {
        // The overlap with the left flank: all of `after` means the flanks meet.
        {"overlap of |after|", "", S(890, 1000), L0, S(1000, 1200), 100, {}, true, "", 1},
        {"overlap of |after| + 1", "", S(890, 1000), S(800, 1001), S(1000, 1200), 100, {}, true, n_run(100), 1},
        // The start of the fill is checked against `before` only when
        // min_align < |before| < |fill|; `before` found in `after` then places it.
        {"before of min_align", S(1000, 1008), S(900, 1000) + J + S(1000, 1100), L0, S(1100, 1300), 100, {}, true,
         J + S(1000, 1100), 1},
        {"before of min_align + 1", S(1000, 1009), S(900, 1000) + J + S(1000, 1100), L0, S(1100, 1300), 100, {}, true,
         S(1000, 1100), 1},
        {"before as long as the fill", S(995, 1000) + J + S(1000, 1095), S(900, 1000) + J + S(1000, 1100), L0,
         S(1100, 1300), 100, {}, true, J + S(1000, 1100), 1},
        {"before one shorter than the fill", S(995, 1000) + J + S(1000, 1094), S(900, 1000) + J + S(1000, 1100), L0,
         S(1100, 1300), 100, {}, true, S(995, 1000) + J + S(1000, 1100), 1},
        // Untrusted short fills: under min_align bases the start of `before`
        // decides; from min_align on `before` must exceed the fill by min_align.
        {"fill of 7, before starts with it", S(1000, 1007) + Z(22, 4), S(900, 1007), L0, S(1007, 1207), 100, {}, true,
         S(1000, 1007), 1},
        {"fill of 7, before is the fill", S(1000, 1007), S(900, 1007), L0, S(1007, 1207), 100, {}, true,
         S(1000, 1007) + n_run(86) + S(1000, 1007), 1},
        {"fill of 8, before of 12", S(1000, 1008) + Z(22, 4), S(900, 1008), L0, S(1008, 1208), 100, {twice8}, false, "",
         1},
        {"fill of 8, before of 16", S(1000, 1008) + Z(24, 8), S(900, 1008), L0, S(1008, 1208), 100, {twice8}, false, "",
         1},
        {"fill of 8, before of 17", S(1000, 1008) + Z(24, 9), S(900, 1008), L0, S(1008, 1208), 100, {twice8}, true,
         S(1000, 1008), 1},
        // `before` equal to the untrusted fill: both copies around the rest of
        // the gap, at least one N.
        {"fill of half the gap, before the same", S(1000, 1010), S(900, 1010), L0, S(1010, 1210), 20, {twice10}, true,
         S(1000, 1010) + "N" + S(1000, 1010), 1},
        {"fill under half the gap, before the same", S(1000, 1010), S(900, 1010), L0, S(1010, 1210), 22, {twice10}, true,
         S(1000, 1010) + "NN" + S(1000, 1010), 1},
        // The fill starts with W where `before` disagrees: from 2 differences in
        // the first min_align bases the start is distrusted, and a read from the
        // left flank to the last gapsize bases of `after` cuts W away.
        {"starts differ at 1 of min_align", flipped(W, {3}), S(990, 1000) + W + S(1000, 1100), L0, S(1100, 1300), 100,
         {S(960, 1040)}, true, W + S(1000, 1100), 1},
        {"starts differ at 2 of min_align", flipped(W, {3, 5}), S(990, 1000) + W + S(1000, 1100), L0, S(1100, 1300),
         100, {S(960, 1040)}, true, S(1000, 1100), 1},
        // From gapsize + 100 bases of `before` on, the read must reach `after`
        // past its first fifth instead.
        {"distrusted start, before of gapsize + 99", Z(61, 199), S(990, 1000) + V + S(1000, 1100), L0, S(1100, 1300),
         100, {S(960, 1040)}, true, S(1000, 1100), 1},
        {"distrusted start, before of gapsize + 100", Z(61, 200), S(990, 1000) + V + S(1000, 1100), L0, S(1100, 1300),
         100, {S(960, 1040)}, true, V + S(1000, 1100), 1},
        {"distrusted start, before of gapsize + 100, read past the first fifth", Z(61, 200),
         S(990, 1000) + V + S(1000, 1100), L0, S(1100, 1300), 100, {S(960, 1000) + V.substr(42, 40)}, true,
         V.substr(42) + S(1000, 1100), 1},
        // No read from the left flank: one from `before` to the last
        // gapsize - |before| + 1 bases of `after`, only when `before` is over
        // min_align short of the gap.
        {"distrusted start, before of gapsize - min_align - 1", S(1000, 1091), S(990, 1000) + U + S(1090, 1100), L0,
         S(1100, 1300), 100, {S(1060, 1130)}, true, S(1000, 1100), 1},
        {"distrusted start, before of gapsize - min_align", S(1000, 1092), S(990, 1000) + U + S(1090, 1100), L0,
         S(1100, 1300), 100, {S(1060, 1130)}, true, U + S(1090, 1100), 1},
        // That piece under ReadLen bases takes the right flank along and reads
        // up to 2 x ReadLen; from ReadLen bases on, reads up to ReadLen only.
        {"after piece of ReadLen - 1, read of ReadLen + 20 into the right flank", S(1000, 1020),
         S(990, 1000) + W + S(1018, 1118), L0, S(1118, 1318), 118, {S(1005, 1125)}, true, S(1000, 1118), 1},
        {"after piece of ReadLen, read of ReadLen + 5", S(1000, 1020), S(990, 1000) + W + S(1019, 1119), L0,
         S(1119, 1319), 119, {S(1005, 1110)}, true, W + S(1019, 1119), 1},
        {"after piece of ReadLen, read of ReadLen - 5", S(1000, 1020), S(990, 1000) + W + S(1019, 1119), L0,
         S(1119, 1319), 119, {S(1005, 1100)}, true, S(1000, 1119), 1},
        // The read puts the end of `before` 20 bases into the right flank.
        {"distrusted start, before runs into the right flank", S(1000, 1070), S(990, 1000) + Z(64, 80) + S(1019, 1050),
         L0, S(1050, 1250), 100, {S(1005, 1100)}, true, S(1000, 1050), 1},
    };
    for (const OverGapCase& c : cases) run(c, join_stage::after_over_gap);
}

TEST_F(OverGapStages, RightExtensionMissingTheLeftFlank) {
    const std::string L0 = S(800, 1000), R0 = S(1000, 1200);
    // `after` ends with the last 50 bases of the left flank: the read joins
    // the left flank straight to the right one.
    const std::string copy = Z(37, 20) + S(950, 1000);
    const std::string cross = S(920, 1020);
    const std::string A = Z(45, 150);
    const OverGapCase cases[] = {
        // `before` empty: the right extension is cut to gapsize + ReadLen / 2
        // only when longer than that and the gap is over ReadLen.
        {"after of gapsize + ReadLen / 2", "", Z(40, 250), L0, R0, 200, {}, true, "N" + Z(40, 250).substr(50), 1},
        {"after of gapsize + ReadLen / 2 + 1", "", Z(40, 251), L0, R0, 200, {}, true, "N" + Z(40, 251).substr(1), 1},
        {"gap of ReadLen", "", Z(41, 160), L0, R0, 100, {}, true, "N" + Z(41, 160).substr(60), 1},
        {"gap of ReadLen + 1", "", Z(41, 160), L0, R0, 101, {}, true, "N" + Z(41, 160).substr(9), 1},
        // ... and loses its first min_align + 1 bases when under gapsize + min_align.
        {"after of gapsize + min_align - 1", "", Z(42, 107), L0, R0, 100, {}, true, "NN" + Z(42, 107).substr(9), 1},
        {"after of gapsize + min_align", "", Z(42, 108), L0, R0, 100, {}, true, "N" + Z(42, 108).substr(8), 1},
        {"after of min_align + 1", "", Z(43, 9), L0, R0, 8, {}, true, "N" + Z(43, 9).substr(1), 1},
        {"after of min_align + 2", "", Z(43, 10), L0, R0, 8, {}, true, n_run(7) + Z(43, 10).substr(9), 1},
        {"before empty, read to the right flank", "", copy, L0, R0, 50, {cross}, true, "", 1},
        // `before` shorter than the gap: `after` is cut to gapsize, then to the
        // rest of the gap; from gapsize on it keeps gapsize (min_align + 1
        // when the gap is not over min_align).
        {"before of gapsize", Z(44, 100), A, L0, R0, 100, {}, false, "", 1, "?", A.substr(50)},
        {"before of gapsize - 1", Z(44, 99), A, L0, R0, 100, {}, false, "", 1, "?", A.substr(149)},
        {"gap of min_align", Z(47, 20), Z(48, 30), L0, R0, 8, {}, false, "", 1, "?", Z(48, 30).substr(21)},
        // `after` ends as the left flank: only found here when the flank is
        // twice at its start, too short for the overlap search to pick one.
        {"after of the short left flank twice, cut longer than it", Z(65, 20), S(990, 1000) + S(990, 1000),
         S(990, 1000), R0, 15, {}, true, "", 1, "?", ""},
        {"after of the short left flank twice, cut as long as it", Z(65, 20), S(990, 1000) + S(990, 1000),
         S(990, 1000), R0, 10, {}, false, "", 1, "?", S(990, 1000)},
        {"short before, read to the right flank", Z(46, 20), copy, L0, R0, 50, {cross}, true, "", 1},
    };
    for (const OverGapCase& c : cases) run(c, join_stage::after_over_gap);
}

TEST_F(JoinStages, OverlappingExtensionsMergeOverATrustedOverlapOrUpToTheLastCopy) {
    using join_stage::Road;
    // Ten bases shared with one difference: trusted and merged.
    const std::string y = S(2000, 2010), y2 = flipped(y, {4});
    before = S(1000, 1050) + y;
    after = y2 + S(1500, 1550);
    auto st = state(S(800, 1000), S(1600, 1800), 100);
    ASSERT_EQ(join_stage::overlapping_extensions(st), Road::Done);
    EXPECT_EQ(st.result, before + S(1500, 1550));
    EXPECT_NE(log().find("before cutted part have mistakes!, now before and after overlap: 10\n"), std::string::npos);

    // `after` three times in `before`, too close to its end to be taken as an
    // overlap: `before` up to the end of the last copy.
    const std::string a = S(2100, 2110);
    before = S(1000, 1005) + a + S(1005, 1007) + a + S(1007, 1008) + a + S(1008, 1010);
    after = a;
    auto st2 = state(S(800, 1000), S(1600, 1800), 100);
    ASSERT_EQ(join_stage::overlapping_extensions(st2), Road::Done);
    EXPECT_EQ(st2.result, before.substr(0, 38));

    // Exchanged extensions sharing 80 bases: (2 x 202) / 5 is 80 in integers.
    before = S(3000, 3150);
    after = S(2930, 3080);
    auto st3 = state(S(2800, 3000), S(3080, 3280), 202);
    ASSERT_EQ(join_stage::overlapping_extensions(st3), Road::Done);
    EXPECT_EQ(st3.result, S(3000, 3080));
    EXPECT_NE(log().find("The gap size is quite small!\n"), std::string::npos);
}

TEST_F(JoinStages, RightExtensionInsideTheLeftOneEndsTheFillAtItsCopy) {
    // `after` (the gap's last 10 bases) lies inside `before`, which runs 20
    // bases into the right flank: `before` up to the end of that copy when
    // the bases behind it agree with the right flank at more than 0.9, else
    // the part in front of the overlap, N for the rest of the gap, `after`.
    struct Case {
        const char* name;
        std::string before;
        int gapsize;
        std::string fill;
    };
    const Case cases[] = {
        {"flank agreement 0.95", flipped(S(1000, 1090), {80}), 100, S(1000, 1070)},
        {"flank agreement 0.9, no room for N", flipped(S(1000, 1090), {75, 85}), 70,
         S(1000, 1060) + "N" + S(1060, 1070)},
        {"flank agreement 0.9", flipped(S(1000, 1090), {75, 85}), 100, S(1000, 1060) + n_run(30) + S(1060, 1070)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        before = c.before;
        after = S(1060, 1070);
        auto st = state(S(800, 1000), S(1070, 1270), c.gapsize);
        ASSERT_EQ(join_stage::overlapping_extensions(st), join_stage::Road::Done);
        EXPECT_EQ(st.result, c.fill);
    }
}

TEST_F(JoinStages, ExchangedExtensionsGiveASmallGapNextToAFlankElseBothPieces) {
    // The end of `after` overlaps the start of `before`: a very small gap when
    // a flank sits next to the shared bases (agreement over 0.9) or the shared
    // part is 2/5 of the gap; else both pieces around the rest of the gap.
    struct Case {
        const char* name;
        std::string before, after, left, right;
        int gapsize;
        bool leftWalkStopped;
        bool done;
        std::string fill;
    };
    const std::string L0 = S(800, 1000), R0 = S(1300, 1500);
    const Case cases[] = {
        // Shared bases X[3000, 3050) or X[3000, 3049); the left walk went on.
        {"ReadLen / 2 shared", S(3000, 3100), S(2950, 3050), S(2800, 3000), R0, 300, false, true,
         S(3000, 3050) + n_run(150) + S(2950, 3050)},
        {"ReadLen / 2 - 1 shared", S(3000, 3100), S(2951, 3049), S(2800, 3000), R0, 300, false, false, ""},
        // Shared X[3000, 3080), no room left in the gap: one N.
        {"pieces fill the gap", S(3000, 3150), S(2930, 3080), S(2800, 3000), R0, 230, true, true,
         S(3000, 3080) + "N" + S(2930, 3080)},
        // Shared X[1020, 1050); a 20-base left flank X[1000, 1020) in `after`.
        {"left flank right in front", S(1020, 1100), S(990, 1050), S(1000, 1020), R0, 200, true, true, S(1020, 1050)},
        {"left flank at the start of after", S(1020, 1100), S(1000, 1050), S(1000, 1020), R0, 200, true, true,
         S(1020, 1050) + n_run(120) + S(1000, 1050)},
        {"left flank agreeing 0.9", S(1020, 1100), flipped(S(990, 1050), {12, 17}), S(1000, 1020), R0, 200, true, true,
         S(1020, 1050) + n_run(110) + flipped(S(990, 1050), {12, 17})},
        {"left flank agreeing 0.95", S(1020, 1100), flipped(S(990, 1050), {12}), S(1000, 1020), R0, 200, true, true,
         S(1020, 1050)},
        // A 20-base right flank X[1050, 1070) in `before`.
        {"right flank right behind", S(1020, 1080), S(1000, 1050), L0, S(1050, 1070), 200, true, true, S(1020, 1050)},
        {"right flank at the end of before", S(1020, 1070), S(1000, 1050), L0, S(1050, 1070), 200, true, true,
         S(1020, 1050) + n_run(120) + S(1000, 1050)},
        {"right flank agreeing 0.9", flipped(S(1020, 1080), {32, 37}), S(1000, 1050), L0, S(1050, 1070), 200, true,
         true, S(1020, 1050) + n_run(120) + S(1000, 1050)},
        {"right flank agreeing 0.95", flipped(S(1020, 1080), {32}), S(1000, 1050), L0, S(1050, 1070), 200, true, true,
         S(1020, 1050)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        before = c.before;
        after = c.after;
        auto st = state(c.left, c.right, c.gapsize);
        st.noreadbreak1 = c.leftWalkStopped;
        const join_stage::Road road = join_stage::overlapping_extensions(st);
        EXPECT_EQ(road, c.done ? join_stage::Road::Done : join_stage::Road::Next);
        if (c.done) {
            EXPECT_EQ(st.result, c.fill);
        }
    }
}

TEST_F(JoinStages, UnrelatedExtensionsAreCutToTheGapBeforeCrossing) {
    // Extensions that share nothing: the longer one (the left one on a tie)
    // is cut by |before| + |after| - gapsize when both are under 0.8 x
    // gapsize and together over it.
    struct Case {
        int b, a;
        std::string logged;  // "" for no cut
    };
    const Case cases[] = {{80, 30, ""},
                          {79, 30, "cut before for 9 bp.\n"},
                          {30, 80, ""},
                          {30, 79, "cut after for 9 bp.\n"},
                          {70, 30, ""},
                          {70, 31, "cut before for 1 bp.\n"},
                          {60, 60, "cut before for 20 bp.\n"}};
    // Extensions of b and a unrelated bases over a gap of 100: the stage goes
    // on to the next one, and its log tells the cut.
    auto crossed_log = [this](const Case& c) {
        before = Z(90, c.b);
        after = Z(91, c.a);
        auto st = state(S(800, 1000), S(1300, 1500), 100);
        clear_log();
        EXPECT_EQ(join_stage::overlapping_extensions(st), join_stage::Road::Next);
        return log();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.b) + "/" + std::to_string(c.a));
        const std::string text = crossed_log(c);
        if (c.logged.empty()) {
            EXPECT_EQ(text.find(" bp.\n"), std::string::npos) << text;
        } else {
            EXPECT_NE(text.find(c.logged), std::string::npos) << text;
        }
    }

    // Then the strictly longer extension, longer than min_align + 1 while
    // the other is shorter than the gap, is cut to the rest of the gap (at
    // least min_align bases, else min_align + 1) and crossed alone.
    const Case cases2[] = {{60, 60, ""},
                           {100, 101, ""},
                           {99, 101, "cut after: " + Z(91, 101).substr(92) + "\n"},
                           {8, 9, ""},
                           {8, 10, "cut after: " + Z(91, 10) + "\n"},
                           {101, 100, ""},
                           {101, 99, "cut before: " + Z(90, 9) + "\n"},
                           {9, 8, ""},
                           {10, 8, "cut before: " + Z(90, 10) + "\n"},
                           {92, 93, "cut after: " + Z(91, 93).substr(85) + "\n"},
                           {93, 94, "cut after: " + Z(91, 94).substr(85) + "\n"},
                           {93, 92, "cut before: " + Z(90, 8) + "\n"},
                           {94, 93, "cut before: " + Z(90, 9) + "\n"}};
    for (const Case& c : cases2) {
        SCOPED_TRACE(std::to_string(c.b) + "/" + std::to_string(c.a));
        const std::string text = crossed_log(c);
        if (c.logged.empty()) {
            EXPECT_EQ(text.find("cut after: "), std::string::npos) << text;
            EXPECT_EQ(text.find("cut before: "), std::string::npos) << text;
        } else {
            EXPECT_NE(text.find(c.logged), std::string::npos) << text;
        }
    }
}

TEST_F(JoinStages, OverlapOfAWholeExtensionMerges) {
    // An overlap as long as one extension lies inside both: merged.
    struct Case {
        const char* name;
        std::string before, after;
    };
    const Case cases[] = {{"overlap of |after|", S(1000, 1100), S(1080, 1100)},
                          {"overlap of |before|", S(1000, 1020), S(1000, 1100)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        before = c.before;
        after = c.after;
        auto st = state(S(800, 1000), S(1100, 1300), 100);
        ASSERT_EQ(join_stage::overlapping_extensions(st), join_stage::Road::Done);
        EXPECT_EQ(st.result, S(1000, 1100));
    }
}

TEST_F(JoinStages, OverlappingExtensionsNeedMinAlignOnBothSides) {
    struct Case {
        int beforeLen, afterLen;
        bool runs;
    };
    const Case cases[] = {{8, 8, true}, {7, 8, false}, {8, 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.beforeLen) + "/" + std::to_string(c.afterLen));
        before = S(1000, 1000 + c.beforeLen);
        after = S(1300 - c.afterLen, 1300);
        auto st = state(S(800, 1000), S(1300, 1500), 300);
        clear_log();
        const join_stage::Road road = join_stage::overlapping_extensions(st);
        const bool logged = log().find("before expand overlapped with after expand: ") != std::string::npos;
        EXPECT_EQ(logged, c.runs) << log();
        if (!c.runs) {
            EXPECT_EQ(road, join_stage::Road::Next);
        }
    }
}

TEST_F(JoinStages, CrossingAfterTheCutReachingTheRightFlankTrimsTheLeftPiece) {
    // `before` holds a 20-base piece and the first 10 bases of the right flank;
    // `after` is that piece with 3 differences. The crossing read joins the
    // left piece 10 bases into the right flank: those 10 come off the left
    // piece, and the contigs are not cut.
    const std::string P = S(5000, 5045), A = S(5100, 5120), right = S(5200, 5400);
    before = P + A + right.substr(0, 10);
    after = flipped(A, {8, 12, 16});
    const std::string read = P.substr(25) + A + right.substr(0, 50);
    auto st = state(S(4700, 4900), right, 100, {read});
    ASSERT_EQ(join_stage::overlapping_extensions(st), join_stage::Road::Done);
    EXPECT_EQ(st.result, P + A);
    EXPECT_EQ(realgaplen, 1);
}

TEST_F(JoinStages, CutOverlapRebuildsTheExtendedFlanks) {
    vorn_test::TestTags t;
    t.repeat(S(1140, 1200));
    tags = t.table;
    before = S(1000, 1200);
    after = S(1140, 1300);
    auto st = state(S(800, 1000), S(1300, 1500), 300);
    EXPECT_EQ(join_stage::direct_overlap(st), join_stage::Road::Next);
    EXPECT_EQ(before, S(1000, 1140));  // the untrusted 60 bases left the longer extension
    EXPECT_EQ(st.before_seq, L + before);
    EXPECT_EQ(st.after_seq, after + R);

    // Extensions of equal length: the right one loses them.
    before = S(1000, 1200);
    after = S(1140, 1340);
    auto st2 = state(S(800, 1000), S(1340, 1540), 340);
    EXPECT_EQ(join_stage::direct_overlap(st2), join_stage::Road::Next);
    EXPECT_EQ(before, S(1000, 1200));
    EXPECT_EQ(after, S(1200, 1340));
}

TEST_F(JoinStages, FlanksOverlappingBeyondBothExtensionsLeaveTheGapOpen) {
    before = S(3000, 3080);
    after = S(2900, 2980);
    auto st = state(S(2940, 3000), S(2980, 3180), 100);
    st.seq = "";  // as a failed long-extension fill may leave it
    ASSERT_EQ(join_stage::direct_overlap(st), join_stage::Road::Done);
    EXPECT_EQ(st.result, n_run(100));
    EXPECT_EQ(realgaplen, 1);
}

}  // namespace
