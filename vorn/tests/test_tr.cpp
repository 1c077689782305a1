// Tandem-repeat detection: unit length and copy number from 6-mer distances,
// corrections at repeat borders, several units of one length, run measures.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Common.h"
#include "matrix.h"
#include "test_util.h"
#include "tr.h"

using namespace vorn;
using vorn_test::contains;
using vorn_test::random_dna;
using vorn_test::rep;

namespace {

// One worker slot with a readable log, and a zeroed tag table and frequency
// table as the strategies allocate them, made afresh by SetUp (and reset()).
class TandemRepeat : public vorn_test::WorkerTest {
protected:
    void SetUp() override {
        WorkerTest::SetUp();
        table.emplace();
        freqs.assign(static_cast<size_t>(TAG), 0);
        freq = freqs.data();
        units.clear();
        multi = -1;
    }
    void TearDown() override {
        table.reset();
        WorkerTest::TearDown();
    }
    TagInfo*& tags() { return table->table; }
    int detect(std::vector<std::string>& reads) {
        multi = -1;
        return find_type(reads, tags(), units, freq, multi, 0);
    }
    // Records that `mer` recurs at distance d, `times` pairs.
    void recur(const std::string& mer, int d, int times = 1) { table->recur(mer, d, times); }
    // Records every rotation of `unit` as recurring at its own length.
    void record_rotations(const std::string& unit) {
        const std::string s = rep(unit, 12);
        for (size_t k = 0; k < unit.size(); ++k) recur(s.substr(k, 6), static_cast<int>(unit.size()));
    }

    std::optional<vorn_test::TestTags> table;
    std::vector<int> freqs;
    int* freq = nullptr;
    TRUnitMap units;
    int multi = -1;
};

}  // namespace

// ------------------------------------------------------------ tag table

TEST_F(TandemRepeat, DistancesOfOneReadAndTheirRelease) {
    std::vector<std::string> reads{"AAAAAAAA"};  // AAAAAA at 0, 1, 2
    detect(reads);
    const TagInfo& a = tags()[seq2bit("AAAAAA")];
    ASSERT_EQ(a.differentDistanceNum, 2);
    EXPECT_EQ(a.distancesArr[0], 1);  // first sight order
    EXPECT_EQ(GetAppearedTimes(a, 1), 2);
    EXPECT_EQ(GetAppearedTimes(a, 2), 1);
    EXPECT_EQ(GetAppearedTimes(a, 3), 0);
    EXPECT_EQ(ExistTRLen(a, 2), 1);
    EXPECT_EQ(ExistTRLen(a, 3), 0);
    EXPECT_EQ(freq[seq2bit("AAAAAA")], 3);

    FreetagInfo(tags());
    EXPECT_EQ(tags(), nullptr);
    FreetagInfo(tags());  // a second release does nothing
}

TEST_F(TandemRepeat, TagInfoFromReadsLeavesOutN) {
    std::vector<Read> reads{Read("AAAAAAANAAAAAAA", 0)};
    GetTagInfo(reads, tags(), 0);
    const TagInfo& a = tags()[seq2bit("AAAAAA")];
    EXPECT_EQ(GetAppearedTimes(a, 1), 2);  // 0-1 and 8-9
    EXPECT_EQ(GetAppearedTimes(a, 8), 2);  // real positions kept
    EXPECT_EQ(GetAppearedTimes(a, 7), 1);
    EXPECT_EQ(tags()[seq2bit("AAAAAN")].differentDistanceNum, 0);
    EXPECT_TRUE(contains(log(), "load taginfo finished!\n"));
}

// ------------------------------------------------------------ find_type

// find_type on error-free reads: the unit length (0: none), whether several
// units share it, each unit with its copies, and the log; the reads stay as
// they are. A short unit's copies are its entry 6-mer's count over the counts
// of the 6-mers beside the run, plus a constant: (CA)15 has 13 CACACA over 1 +
// 1, +3; (AGC)10 9 AGCAGC over 1 + 1, +2; eight A hold distance 1 in one 6-mer,
// get no correction and count 3 AAAAAA, +6. Two units of one length that are
// no rotations of each other are several units (of 3 bases, the shorter run
// keeps distance 6 from reaching 6 distinct 6-mers); several units of 6 bases
// are read as short units, of 7 and 8 as long ones, which are logged one by one.
TEST_F(TandemRepeat, DetectionGivesTheUnitLengthAndTheCopiesOfEachUnit) {
    // 100-base reads every 5 bases.
    auto tiled = [](const std::string& genome) {
        std::vector<std::string> reads;
        for (int p = 0; p + 100 <= static_cast<int>(genome.size()); p += 5) reads.push_back(genome.substr(p, 100));
        return reads;
    };
    const std::string ca60 = random_dna(11, 150) + rep("CA", 60) + random_dna(12, 150);
    // Units of 8: 4 copies of one, 2.75 of the other, between unique ends.
    const std::string two8 = random_dna(21, 100) + rep("ACGTTGCA", 4) + random_dna(22, 60) + rep("AGGTCTTC", 2) +
                             "AGGTCT" + random_dna(23, 100);
    const std::string single = "There is only a single TR unit.\n";
    struct Case {
        const char* name;
        std::vector<std::string> reads;
        int len, multi;
        TRUnitMap units;
        std::vector<std::string> logged, notLogged;
        const char* wholeLog;  // nullptr: not compared whole
    };
    const Case cases[] = {
        {"(CA)15 in one read", {"GATTCGGAT" + rep("CA", 15) + "TTGCAGTCA"}, 2, 0, {{"CA", 16}},
         {"get kmer finished!\n", single, "TR sequence: CA\tTR number: 16\n"}, {}, nullptr},
        {"reads across (CA)60 between unique ends", tiled(ca60), 2, 0, {{"AC", 61}}, {single}, {}, nullptr},
        {"(AGC)10 in one read", {"GATTCGGAT" + rep("AGC", 10) + "TTGCAGTCA"}, 3, 0, {{"AGC", 11}}, {single}, {}, nullptr},
        {"eight A", {"CGTCG" + rep("A", 8) + "GCTCG"}, 1, 0, {{"A", 9}}, {single}, {}, nullptr},
        {"no repeat", {random_dna(5, 60), random_dna(6, 60), "ACGTA", ""}, 0, 0, {}, {}, {}, "get kmer finished!\n"},
        {"no read", {}, 0, 0, {}, {}, {}, "get kmer finished!\n"},
        {"two units of 3", {"GATTCGGAT" + rep("ACG", 5) + "TTGCAGTCA", "CTTGGTTCT" + rep("AGC", 3) + "AGTTACTTGA"}, 3, 1,
         {{"ACG", 6}, {"AGC", 4}}, {"There are 2 TR units of length 3.\n"}, {"There is only a single TR unit."}, nullptr},
        {"two units of 6",
         {"GATTCGGAT" + rep("AACGTG", 3) + "TTGCAGTCA", "CTTGGTTCT" + rep("AGGTCT", 2) + "AGG" + "AGTTACTTGA"}, 6, 1,
         {{"AACGTG", 4}, {"TCTAGG", 4}}, {"There are 2 TR units of length 6.\n"}, {"TRSeq:\n"}, nullptr},
        {"two units of 7",
         {"GATTCGGAT" + rep("AACGTGC", 3) + "TTGCAGTCA", "CTTGGTTCT" + rep("AGGTCTC", 2) + "AGG" + "AGTTACTTGA"}, 7, 1,
         {{"AACGTGC", 4}, {"AGGTCTC", 3}}, {"TRSeq:\n", "There are 2 TR units of length 7.\n"}, {}, nullptr},
        {"two units of 8 between unique ends", tiled(two8), 8, 1, {{"ACGTTGCA", 5}, {"AGGTCTTC", 3}},
         {"TRSeq:\nACGTTGCA\nminimum tag frequence: 76\n", "TRNum=3\nThere are 2 TR units of length 8.\n"}, {},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        std::vector<std::string> reads = c.reads;
        EXPECT_EQ(detect(reads), c.len);
        EXPECT_EQ(multi, c.multi);
        EXPECT_EQ(units, c.units);
        EXPECT_EQ(reads, c.reads);
        const std::string text = log();
        for (const std::string& line : c.logged) EXPECT_TRUE(contains(text, line)) << text;
        for (const std::string& line : c.notLogged) EXPECT_FALSE(contains(text, line)) << text;
        if (c.wholeLog != nullptr) {
            EXPECT_EQ(text, c.wholeLog);
        }
    }
}

TEST_F(TandemRepeat, OneErrorAtEitherBorderIsCorrected) {
    const std::string S = "GATTCGGAA" + rep("CA", 15) + "TTGCAGTCA";
    std::string frontError = S, behindError = S;
    frontError[8] = 'T';   // TCACAC in front of the run, rare; ACACAC is a repeat 6-mer
    behindError[38] = 'G';  // last base of the run: CACACG after the run, rare
    std::vector<std::string> reads(6, S);
    reads.push_back(frontError);
    reads.push_back(behindError);
    EXPECT_EQ(detect(reads), 2);
    EXPECT_EQ(reads[6], S);
    EXPECT_EQ(reads[7], S);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(reads[i], S);
    EXPECT_EQ(freq[seq2bit("TCACAC")], 0);  // counts follow the corrected bases
    EXPECT_EQ(freq[seq2bit("ACACAT")], 8);

    // A unit of one base gets no correction: the same border error stays.
    reset();
    const std::string H = "GATTCGGAT" + rep("A", 15) + "TTGCAGTCA";
    std::string homoError = H;
    homoError[9] = 'C';  // CAAAAA in front of the run, rare; AAAAAA is a repeat 6-mer
    std::vector<std::string> homo(6, H);
    homo.push_back(homoError);
    EXPECT_EQ(detect(homo), 1);
    EXPECT_EQ(homo[6], homoError);
}

TEST_F(TandemRepeat, ReplaceChecksOnlyItsRange) {
    for (const char* mer : {"ACGTAC", "CGTACG"}) freq[seq2bit(mer)] = 4;
    std::string read = "ACGTACGT";
    // The changed base is at index 6; the 6-mers at 0..1 of the candidate must be common.
    EXPECT_FALSE(Replace(read, 'A', 0, 3, 7, freq, 0));  // GTACGA at 2 is rare
    EXPECT_EQ(read, "ACGTACGT");
    EXPECT_FALSE(Replace(read, 'A', 0, 2, 7, freq, 0));  // CGTACA at 1 is rare
    freq[seq2bit("CGTACA")] = 3;
    EXPECT_FALSE(Replace(read, 'A', 0, 2, 7, freq, 0));  // 3 is still rare
    freq[seq2bit("CGTACA")] = 4;
    EXPECT_TRUE(Replace(read, 'A', 0, 2, 7, freq, 0));
    EXPECT_EQ(read, "ACGTACAT");
    EXPECT_EQ(freq[seq2bit("CGTACG")], 3);
    EXPECT_EQ(freq[seq2bit("CGTACA")], 5);
    EXPECT_TRUE(Replace(read, 'C', 5, 5, 8, freq, 0));  // empty range: no check
    EXPECT_EQ(read, "ACGTACAC");
}

// ------------------------------------------------------------ unit length choice

TEST_F(TandemRepeat, UnitLengthIsTheConfirmedDistanceWithTheMostPairs) {
    auto choose = [&](std::vector<std::string> reads) {
        multi = 0;
        return IsTandemRepeat(tags(), TAG, multi, reads, 0);
    };
    EXPECT_EQ(choose({"CACA"}), 0);  // nothing recorded
    // Distances 2 and 3 qualify (2 and 3 distinct 6-mers) with 6 pairs each.
    recur("CACACA", 2, 3);
    recur("ACACAC", 2, 3);
    recur("ACGACG", 3, 2);
    recur("CGACGA", 3, 2);
    recur("GACGAC", 3, 2);
    EXPECT_EQ(choose({"TTCACATT"}), 2);   // tie: the smaller distance
    EXPECT_EQ(choose({"TTACGACGT"}), 0);  // the chosen 2 is not confirmed; 3 is not tried
    recur("GACGAC", 3, 1);
    EXPECT_EQ(choose({"TTACGACGT"}), 3);  // strictly more pairs
    EXPECT_EQ(multi, 0);

    // Seven A: distance 1 is the only one recorded.
    reset();
    recur("AAAAAA", 1, 2);
    EXPECT_EQ(choose({"AAAAAAA"}), 1);
}

TEST_F(TandemRepeat, SeveralUnitsWhenMoreTagsThanTheDistance) {
    int m = 0;
    std::vector<std::string> reads;
    for (const char* mer : {"ACGACG", "CGACGA", "GACGAC", "AGCAGC", "GCAGCA"}) recur(mer, 3, 2);
    recur("TTTTTT", 7, 1);  // one 6-mer at 7 does not qualify either
    EXPECT_EQ(IsTandemRepeat(tags(), TAG, m, reads, 0), 3);
    EXPECT_EQ(m, 1);

    // Four tags at 3, one more than the distance: still several units.
    reset();
    for (const char* mer : {"ACGACG", "CGACGA", "GACGAC", "AGCAGC"}) recur(mer, 3, 2);
    m = 0;
    EXPECT_EQ(IsTandemRepeat(tags(), TAG, m, reads, 0), 3);
    EXPECT_EQ(m, 1);

    reset();
    for (const char* mer : {"ACGACG", "CGACGA"}) recur(mer, 3, 4);  // 2 tags at 3: neither rule
    m = 0;
    EXPECT_EQ(IsTandemRepeat(tags(), TAG, m, reads, 0), 0);
    EXPECT_EQ(m, 0);

    // Four tags at 3 and two at 4 with 8 pairs each: the tie goes to 3.
    reset();
    for (const char* mer : {"ACGACG", "CGACGA", "GACGAC", "AGCAGC"}) recur(mer, 3, 2);
    for (const char* mer : {"ACGTAC", "CGTACG"}) recur(mer, 4, 4);
    m = 0;
    EXPECT_EQ(IsTandemRepeat(tags(), TAG, m, reads, 0), 3);
    EXPECT_EQ(m, 1);
}

TEST_F(TandemRepeat, LongUnitConfirmedByAWindowOfRepeatTags) {
    const std::string U = "ACGTTGCA";
    const std::string UU = U + U;
    for (int k = 0; k < 8; ++k) recur(UU.substr(k, 6), 8);
    std::vector<std::string> reads{"GGGGGG" + U + "ACG"};  // 6-mers of one window only
    EXPECT_EQ(CheckAnotherTRLen(reads, tags(), 8, 0), 8);
    std::vector<std::string> broken{"GGGGGG" + U.substr(0, 7) + "T"};
    EXPECT_EQ(CheckAnotherTRLen(broken, tags(), 8, 0), 0);
    std::vector<std::string> pair{"TTCGCGTT"};
    EXPECT_EQ(CheckAnotherTRLen(pair, tags(), 2, 0), 2);
    EXPECT_EQ(CheckAnotherTRLen(pair, tags(), 3, 0), 0);
    std::vector<std::string> exact{"CGCG"};  // a read of exactly two copies
    std::vector<std::string> window{U};       // a read of exactly one window
    EXPECT_EQ(CheckAnotherTRLen(window, tags(), 8, 0), 8);
    EXPECT_EQ(CheckAnotherTRLen(exact, tags(), 2, 0), 2);
    // Up to 6 bases two adjacent copies suffice; from 7 on a window of repeat
    // tags is needed, and none is recorded at 6 or 7.
    std::vector<std::string> six{"T" + std::string("ACGTTG") + "ACGTTG" + "A"};
    EXPECT_EQ(CheckAnotherTRLen(six, tags(), 6, 0), 6);
    std::vector<std::string> seven{"T" + std::string("ACGTTGC") + "ACGTTGC" + "A"};
    EXPECT_EQ(CheckAnotherTRLen(seven, tags(), 7, 0), 0);
}

// ------------------------------------------------------------ copy numbers

TEST_F(TandemRepeat, CopyNumberFromEntryFrontAndBehindCounts) {
    recur("CACACA", 2);
    recur("ACACAC", 2);
    std::vector<std::string> reads{"TTTTTTCACACACAGGGGGG"};
    freq[seq2bit("CACACA")] = 40;  // entry
    freq[seq2bit("TCACAC")] = 10;  // front
    freq[seq2bit("ACACAG")] = 10;  // behind
    GetTRInfo(units, 2, tags(), TAG, freq, reads, 0);
    EXPECT_EQ(units, (TRUnitMap{{"CA", 7}}));  // 80 / 20 + 3

    // Unit of 8 with only a front: 30 / 10 + 0 + 1; the unit is the first window.
    units.clear();
    const std::string U = "ACGTTGCA";
    const std::string UU = U + U;
    for (int k = 0; k < 8; ++k) recur(UU.substr(k, 6), 8);
    std::vector<std::string> longReads{"GGGNGGGG" + UU, "GGGGGG" + UU};
    freq[seq2bit("ACGTTG")] = 30;
    freq[seq2bit("GACGTT")] = 10;
    GetTRInfo(units, 8, tags(), TAG, freq, longReads, 0);
    EXPECT_EQ(units, (TRUnitMap{{U, 4}}));

    // Counts drifted to nothing: the quotient is 1.
    units.clear();
    freq[seq2bit("CACACA")] = 0;
    freq[seq2bit("TCACAC")] = 0;
    freq[seq2bit("ACACAG")] = 0;
    GetTRInfo(units, 2, tags(), TAG, freq, reads, 0);
    EXPECT_EQ(units, (TRUnitMap{{"CA", 4}}));
}

TEST_F(TandemRepeat, LongUnitWithoutAWindowIsStoredEmpty) {
    recur("GACGTT", 8);
    std::vector<std::string> reads{"GGGGGACGTTGGGG"};  // a repeat 6-mer, never a whole window
    freq[seq2bit("GACGTT")] = 5;
    GetTRInfo(units, 8, tags(), TAG, freq, reads, 0);
    // quotient + 0 + 1 = 2: the 6-mers before and after the run are counted
    // 0 times, which makes the quotient the entry's count over itself, 1.
    EXPECT_EQ(units, (TRUnitMap{{"", 2}}));

    // A unit of 6 on the same read: 6 / 6 + 0 adds as much as 6 / 8 + 1.
    reset();
    recur("GACGTT", 6);
    freq[seq2bit("GACGTT")] = 5;
    std::vector<std::string> reads6{"GGGGGACGTTGGGG"};
    GetTRInfo(units, 6, tags(), TAG, freq, reads6, 0);
    EXPECT_EQ(units, (TRUnitMap{{"GACGTT", 2}}));
}

// ------------------------------------------------------------ boundaries of the detection

// Units of up to 6 bases are read off the entry 6-mer, longer ones off the
// first window of repeat 6-mers; the most counted entry, front and behind
// 6-mers win ties by the smaller code; a read's last 6-mer takes part.
TEST_F(TandemRepeat, UnitAndCopiesOnEitherSideOfSixBases) {
    struct Case {
        const char* name;
        const char* unit;  // its rotations recur at its length
        const char* read;
        std::vector<std::pair<const char*, int>> counts;
        TRUnitMap want;
    };
    const Case cases[] = {
        // Entry ACGTTG after the front CACGTT, behind TTGACC; the first window
        // would be CGTTGA at 0. 2 x 30 / (5 + 10) + 6 / 6.
        {"six", "ACGTTG", "CGTTGACCCCCCACGTTG", {{"ACGTTG", 30}, {"CACGTT", 5}, {"TTGACC", 10}}, {{"ACGTTG", 5}}},
        // The window ACGTTGC at 6; the read's last 6-mer GTTGCT is behind the
        // run. 2 x 30 / (10 + 20) + 0 + 1.
        {"seven", "ACGTTGC", "GGGGGGACGTTGCT", {{"ACGTTG", 30}, {"GACGTT", 10}, {"GTTGCT", 20}}, {{"ACGTTGC", 3}}},
        // A front counted once divides by 1: 30 / 1 + 0 + 1.
        {"front seen once", "ACGTTGC", "GGGGGGACGTTGC", {{"ACGTTG", 30}, {"GACGTT", 1}}, {{"ACGTTGC", 31}}},
        // Entries CACACA and ACACAC, fronts TCACAC and TACACA, behinds ACACAT and
        // CACACT, once each: the smaller codes. 2 x 40 / (10 + 10) + 3.
        {"ties", "CA", "TTTTTTCACACATTTTTTACACACTTTTTT", {{"ACACAC", 40}, {"TACACA", 10}, {"ACACAT", 10}}, {{"AC", 7}}},
    };
    for (const Case& c : cases) {
        reset();
        record_rotations(c.unit);
        for (const auto& kc : c.counts) freq[seq2bit(kc.first)] = kc.second;
        std::vector<std::string> reads{c.read};
        GetTRInfo(units, slen(std::string(c.unit)), tags(), TAG, freq, reads, 0);
        EXPECT_EQ(units, c.want) << c.name;
    }
}

// Corrections on a hand-set table: CACACA and ACACAC recur at 2, every other
// 6-mer is seen 10 times unless the row says otherwise.
TEST_F(TandemRepeat, BorderCorrectionNeedsARareSixMerAndCommonNeighbours) {
    struct Case {
        const char* name;
        const char* read;
        std::vector<std::pair<const char*, int>> counts;
        const char* want;   // the read after one pass
        int changed;
    };
    // Front: the T at 8 before the run; the 6-mers checked start at 2..8.
    const char* front = "GGATTCGGTCACACACACACA";
    // Behind: the G at 12 after the run; the 6-mers checked start at 8..12.
    const char* behind = "CACACACACACAGTTCGGATT";
    const Case cases[] = {
        {"front seen 3 times", front, {{"TCACAC", 3}}, "GGATTCGGACACACACACACA", 1},
        {"front seen 4 times", front, {{"TCACAC", 4}}, front, 0},
        {"front, 7 before the run rare", front, {{"TCACAC", 3}, {"ATTCGG", 3}}, front, 0},
        {"front, 8 before the run rare", front, {{"TCACAC", 3}, {"GATTCG", 3}}, "GGATTCGGACACACACACACA", 1},
        {"behind seen 3 times", behind, {{"ACACAG", 3}}, "CACACACACACACTTCGGATT", 1},
        {"behind seen 4 times", behind, {{"ACACAG", 4}}, behind, 0},
        {"behind, 5 after the 6-mer rare", behind, {{"ACACAG", 3}, {"CTTCGG", 3}}, behind, 0},
        {"behind, at the read's end", "CACACACACACAG", {{"ACACAG", 3}}, "CACACACACACAC", 1},
        // Three bases after the error: the range ends with the read's last 6-mer.
        {"behind, last 6-mer rare", "CACACACACACAGTT", {{"ACACAG", 3}, {"ACACTT", 3}}, "CACACACACACAGTT", 0},
        {"behind, last 6-mer common", "CACACACACACAGTT", {{"ACACAG", 3}}, "CACACACACACACTT", 1},
    };
    record_rotations("CA");
    for (const Case& c : cases) {
        for (int i = 0; i < TAG; ++i) freq[i] = 10;
        for (const auto& kc : c.counts) freq[seq2bit(kc.first)] = kc.second;
        std::vector<std::string> reads{c.read};
        EXPECT_EQ(CorrectReads(reads, tags(), 2, freq, 0), c.changed) << c.name;
        EXPECT_EQ(reads[0], c.want) << c.name;
        // Behind a run the corrected 6-mer itself lies outside the range: its old count stays.
        if (std::string(c.read) == behind) {
            EXPECT_EQ(freq[seq2bit("ACACAG")], c.counts[0].second) << c.name;
        }
    }
}

// Several units: candidates come from reads of more than 6 bases (units up to
// 6) or longer than the unit (above 6), a read's last 6-mer or window
// included; a long unit's copies rest on its rarest 6-mer, at most 10000.
TEST_F(TandemRepeat, SeveralUnitsComeFromLongEnoughReadsAndCapTheirCopies) {
    struct Case {
        const char* name;
        std::vector<std::string> units;  // their rotations recur at their length
        std::vector<std::string> reads;
        std::vector<std::pair<const char*, int>> counts;
        TRUnitMap want;
    };
    const std::vector<std::string> three{"ACG", "AGC"};
    const std::vector<std::string> seven{"ACGTTGC"};
    const Case cases[] = {
        // ACGACG entered from TACGAC, left to CGACGT: 2 x 20 / (5 + 5) + 2.
        {"a read of 6 bases gives no unit", three, {"AGCAGC", "TTACGACGTT"},
         {{"ACGACG", 20}, {"TACGAC", 5}, {"CGACGT", 5}}, {{"ACG", 6}}},
        {"the read's last 6-mer", three, {"TTTTAGCAGC"}, {{"AGCAGC", 20}, {"TAGCAG", 10}}, {{"AGC", 4}}},
        // No entry: the last 6-mer examined, GCAGCT, stands in (5 / 5 + 2); the
        // 6-base read is not examined.
        {"a read of 7 bases", three, {"AGCAGCT", "TTTTTT"}, {{"GCAGCT", 5}, {"TTTTTT", 10}}, {{"AGC", 3}}},
        {"one-base units", {"A", "C"}, {"TAAAAAAAT", "GCCCCCCCG"},
         {{"AAAAAA", 20}, {"TAAAAA", 5}, {"AAAAAT", 5}, {"CCCCCC", 30}, {"GCCCCC", 3}, {"CCCCCG", 3}},
         {{"A", 10}, {"C", 16}}},
        {"a read as long as the unit", seven, {"ACGTTGC"}, {}, {}},
        // The window at 1 is the read's last; rarest 6-mer 30 over the front 10, + 1.
        {"the read's last window", seven, {"TACGTTGC"}, {{"ACGTTG", 40}, {"CGTTGC", 30}, {"TACGTT", 10}},
         {{"ACGTTGC", 4}}},
        {"counts capped at 10000", seven, {"TACGTTGC"}, {{"ACGTTG", 20000}, {"CGTTGC", 20000}, {"TACGTT", 10000}},
         {{"ACGTTGC", 2}}},
        {"counts at zero", seven, {"TACGTTGC"}, {}, {{"ACGTTGC", 2}}},
        // Past the last window no 6-mer is taken: the run has a front only.
        {"no 6-mer past the last window", seven, {"TACGTTGCT"},
         {{"ACGTTG", 40}, {"CGTTGC", 30}, {"TACGTT", 10}, {"GTTGCT", 20}}, {{"ACGTTGC", 4}}},
        // The window at 2 fails at offset 1 and changes nothing: GTTGCT is behind
        // the run. 2 x 30 / (10 + 20) + 1.
        {"a window failing at offset 1", seven, {"TACGTTGCTT"},
         {{"ACGTTG", 40}, {"CGTTGC", 30}, {"TACGTT", 10}, {"GTTGCT", 20}}, {{"ACGTTGC", 3}}},
        // Windows at 0 and 1 of two units; neither run has a front or behind.
        {"adjacent windows", {"ACGTTGC", "CGTTGCT"}, {"ACGTTGCT"}, {}, {{"ACGTTGC", 1}, {"CGTTGCT", 1}}},
    };
    for (const Case& c : cases) {
        reset();
        for (const std::string& u : c.units) record_rotations(u);
        for (const auto& kc : c.counts) freq[seq2bit(kc.first)] = kc.second;
        const int len = slen(c.units[0]);
        std::vector<std::string> reads = c.reads;
        if (len <= 6)
            GetMultiShortTRInfo(units, len, tags(), TAG, freq, reads, 0);
        else
            GetMultiLongTRInfo(units, len, tags(), TAG, freq, reads, 0);
        EXPECT_EQ(units, c.want) << c.name;
    }
}

// ------------------------------------------------------------ rotations

TEST(TandemRotations, RotationsOfAUnitCountAsTheSameUnit) {
    UnitSet s;
    add_unit_rotations(s, "ACG");
    EXPECT_EQ(s, (UnitSet{"ACG", "CGA", "GAC"}));
    UnitSet t;
    add_unit_rotations(t, "ATAT");
    EXPECT_EQ(t, (UnitSet{"ATAT", "TATA"}));
    UnitSet a;
    add_unit_rotations(a, "AAA");
    EXPECT_EQ(a, (UnitSet{"AAA"}));
    UnitSet e;
    add_unit_rotations(e, "");
    EXPECT_TRUE(e.empty());

    struct Case {
        const char* target;
        const char* query;
        int same;
    };
    for (const Case& c : {Case{"ACG", "GAC", 1}, Case{"ACG", "CGA", 1}, Case{"ACG", "ACG", 1}, Case{"ACG", "AGC", 0},
                          Case{"ACGTTGCA", "TGCAACGT", 1}, Case{"ACGTTGCA", "TGCAACGA", 0}, Case{"A", "A", 1},
                          Case{"A", "C", 0},
                          // The last base after the head is compared too; five bases take a head of two.
                          Case{"ACGT", "ACGA", 0}, Case{"AACAC", "CAACA", 0},
                          // Tail road: the bases before the tail and the last base after it are compared.
                          Case{"ACGTTGCA", "GCAACGTT", 1}, Case{"ACGTTGCA", "GCAGCGTT", 0},
                          Case{"ACGTTGCA", "GCTACGTT", 0}})
        EXPECT_EQ(IsSameTR(c.target, c.query), c.same) << c.target << " " << c.query;

    // AAAC is a rotation of AACA, but its head AA is met at 0 where the rotation
    // does not continue: IsSameTR stops there, GotSameTR goes on to the tail.
    EXPECT_EQ(IsSameTR("AACA", "AAAC"), 0);
    EXPECT_EQ(GotSameTR(TRUnitMap{{"AACA", 1}}, "AAAC"), 1);
    EXPECT_EQ(GotSameTR(TRUnitMap{}, "ACG"), 0);
    EXPECT_EQ(GotSameTR(TRUnitMap{{"ACG", 1}}, "GAC"), 1);
    EXPECT_EQ(GotSameTR(TRUnitMap{{"ACG", 1}}, "AGC"), 0);
    EXPECT_EQ(GotSameTR(TRUnitMap{{"ACG", 1}, {"TTG", 1}}, "GTT"), 1);
}

// ------------------------------------------------------------ run measures

TEST(TandemRuns, RunLengthsAreMeasuredFromTheFlankEdges) {
    UnitSet ca;
    add_unit_rotations(ca, "CA");
    int num = -5;
    std::string last;
    EXPECT_EQ(tail_check("GATTCACACA", ca, 2, num, last), 6);
    EXPECT_EQ(last, "CA");
    EXPECT_EQ(num, 3);
    last = "kept";
    EXPECT_EQ(tail_check("GATTCAGT", ca, 2, num, last), -1);
    EXPECT_EQ(num, 0);
    EXPECT_EQ(last, "kept");
    EXPECT_EQ(tail_check("C", ca, 2, num, last), -1);
    // A run from the very start: the window at 0 is neither tested nor counted.
    EXPECT_EQ(tail_check("CACACA", ca, 2, num, last), 5);
    EXPECT_EQ(num, 2);
    EXPECT_EQ(tail_check("GGTTCA", ca, 2, num, last), 2);  // only the last window
    EXPECT_EQ(num, 1);

    last = "CA";
    EXPECT_EQ(tail_check(ca, "CACACAGTT", 2, num, last), 6);
    EXPECT_EQ(num, 3);
    last = "AC";
    EXPECT_EQ(tail_check(ca, "CACACAGTT", 2, num, last), 5);
    EXPECT_EQ(num, 2);
    EXPECT_EQ(tail_check(ca, "GCACAGTT", 2, num, last), -1);  // first window no rotation
    EXPECT_EQ(tail_check(ca, "CACA", 2, num, last), 3);        // the last window is never taken
    last = "CA";
    EXPECT_EQ(tail_check(ca, "CACA", 2, num, last), 2);  // CA at 2 is the last window: not taken
    EXPECT_EQ(num, 1);
    num = 7;
    EXPECT_EQ(tail_check(ca, "CA", 2, num, last), -1);  // one unit: the count is reset, nothing found
    EXPECT_EQ(num, 0);

    // Extensions: a left flank of 5 with growth AGTCACACA; a right flank of 5 after CACACAGGT.
    int e1 = 1;
    EXPECT_EQ(tail_check("GGGTTAGTCACACA", ca, 2, e1, "CA", 5), 6);
    EXPECT_EQ(e1, 4);  // not reset: 1 + 3
    int e2 = 0;
    EXPECT_EQ(tail_check(ca, "CACACAGGTTTTAA", 2, e2, "CA", 5), 6);
    EXPECT_EQ(e2, 3);
    e2 = 0;
    EXPECT_EQ(tail_check(ca, "GGGGGGGGTTTTAA", 2, e2, "CA", 5), 0);
    EXPECT_EQ(e2, 0);
    e1 = 0;
    EXPECT_EQ(tail_check("GA", ca, 2, e1, "CA", 0), 0);  // start below 0: nothing scanned
    // The first window scanned starts one base less than a unit inside the flank;
    // a flank of one base leaves the scan at 0; the window ending the extension counts.
    e1 = 0;
    EXPECT_EQ(tail_check("GGGACACACGG", ca, 2, e1, "CA", 5), 7);
    EXPECT_EQ(e1, 2);
    EXPECT_EQ(tail_check("CAGG", ca, 2, e1, "CA", 1), 4);
    EXPECT_EQ(tail_check("GGGGGGCA", ca, 2, e1, "CA", 5), 2);
    // From the window straddling the right flank's first base down to 0.
    e2 = 0;
    EXPECT_EQ(tail_check(ca, "GGGGGGCAGGGG", 2, e2, "CA", 5), 8);
    EXPECT_EQ(e2, 1);
    EXPECT_EQ(tail_check(ca, "GGGGGGGCAGGG", 2, e2, "CA", 5), 0);
    EXPECT_EQ(tail_check(ca, "CAGGGGGGGGGG", 2, e2, "CA", 5), 2);

    std::string nolast;
    e2 = 0;
    EXPECT_EQ(tail_checknolast(ca, "CACACAGGTTTTAA", 2, e2, nolast, 5), 6);
    EXPECT_EQ(nolast, "CA");  // the first rotation met, not counted itself
    EXPECT_EQ(e2, 2);
    // A first window past the flank's start moves back one unit; one ending at it stays.
    const struct {
        const char* after;
        int want;
    } nolastRows[] = {{"GGGGGGCAGGGG", 6}, {"GGGGGCAGGGGG", 7}, {"GGGGGGGCAGGG", 0}, {"CAGGGGGGGGGG", 2}};
    for (const auto& r : nolastRows) {
        std::string unit;
        e2 = 0;
        EXPECT_EQ(tail_checknolast(ca, r.after, 2, e2, unit, 5), r.want) << r.after;
    }

    EXPECT_FALSE(Unit_check("CACACA", ca, 2));
    EXPECT_TRUE(Unit_check("CACGCA", ca, 2));
    EXPECT_FALSE(Unit_check("CACACG", ca, 2));  // the window ending the sequence is not examined
    EXPECT_FALSE(Unit_check("CA", ca, 2));
    EXPECT_TRUE(Unit_check("CACAGA", ca, 2));  // the window before the last one is examined
}

TEST(TandemRuns, RunsOfSeveralUnitsAreMeasuredUpToTheLastWindow) {
    UnitSet u;
    add_unit_rotations(u, "ACG");
    add_unit_rotations(u, "AGC");
    EXPECT_EQ(Multi_tail_check("TTTACGACG", u, 3), 6);
    EXPECT_EQ(Multi_tail_check("TTTACGACG", u, 3, 5), 3);  // stops at position 5
    EXPECT_EQ(Multi_tail_check("TTTTTTACG", u, 3), 3);    // the last window alone
    EXPECT_EQ(Multi_tail_check("TTTTTTTTG", u, 3), -1);
    EXPECT_EQ(Multi_tail_check("AC", u, 3), -1);
    EXPECT_EQ(Multi_tail_check("GGACGAGCAGC", u, 3), 6);  // AGC rotations back to GAG
    EXPECT_EQ(Multi_tail_check(u, "ACGAGCAGCTT", 3), 4);
    EXPECT_EQ(Multi_tail_check(u, "AGCAGCTTT", 3), 6);
    EXPECT_EQ(Multi_tail_check(u, "AGCAGCTTT", 3, 6), 5);  // capped at position 3
    EXPECT_EQ(Multi_tail_check(u, "TTACG", 3), 2);         // first window no rotation
    EXPECT_EQ(Multi_tail_check(u, "AC", 3, 6), -1);
    // Runs over the whole sequence: the window at 0 (at the end) is not tested.
    EXPECT_EQ(Multi_tail_check("ACGACG", u, 3), 5);
    EXPECT_EQ(Multi_tail_check("ACGACG", u, 3, 100), 5);
    EXPECT_EQ(Multi_tail_check(u, "ACGACG", 3), 5);
    EXPECT_EQ(Multi_tail_check(u, "ACGACG", 3, 100), 5);
    // A sequence of one unit has no window before its last: unitlen - 1.
    EXPECT_EQ(Multi_tail_check(u, "ACG", 3), 2);
    EXPECT_EQ(Multi_tail_check(u, "ACG", 3, 100), 2);
}

// ------------------------------------------------------------ helpers no fill step calls

TEST_F(TandemRepeat, RepeatDistanceComesFromReadsOrTheSmallestSharedDistance) {
    std::vector<std::string> reads{"TTCAG", "TTCAGGCAGTT"};
    EXPECT_EQ(IsRepeatSeq("CAG", tags(), reads), 4);  // second copy 4 bases after the first
    std::vector<std::string> once{"TTCAGGGGGTT", "TTTTTTTCAGA"};
    EXPECT_EQ(IsRepeatSeq("CAG", tags(), once), 0);

    const std::string seq = "ACGTTGCAAC";  // 10 bases: 5 6-mers, at least 1 must share
    recur("ACGTTG", 40);
    recur("CGTTGC", 12);
    recur("CGTTGC", 5);  // not longer than seq: ignored
    EXPECT_EQ(IsRepeatSeq(seq, tags(), reads), 12);  // tie at one 6-mer each: the smaller
}

TEST(TandemHistogram, PossbleTRLeavesOutLargeCounts) {
    int* f = new int[TAG]();
    f[1] = 2, f[2] = 2, f[3] = 2, f[4] = 3, f[5] = 300;
    EXPECT_FALSE(PossbleTR(f, TAG));  // most common count 2, largest 3 (300 has no slot)
    f[6] = 9;
    EXPECT_TRUE(PossbleTR(f, TAG));
    delete[] f;
}

TEST_F(TandemRepeat, EdgePatternCountsInTheLog) {
    const int savedMethod = Method;
    std::vector<Read> reads{Read("ACGACGTT", 0), Read("AC", 0)};
    // AC is too short for method 5 and counts none; the 9-base pattern is longer than every read.
    Method = 5;
    EXPECT_TRUE(FreqCheckPass(reads, "ACG", "AC", "ACGACGTTA", "GT", 0));
    Method = 0;
    EXPECT_TRUE(FreqCheckPass(reads, "ACG", "AC", "ACGACGTTA", "GT", 0));
    Method = savedMethod;
    EXPECT_EQ(log(), "freq: 2\t0\t0\t0\nfreq: 2\t2\t0\t0\n");
}

// Short sequences are looked up in reads longer than two copies, longer ones
// in the tag table, where distances longer than the sequence count and the
// 6-mers needed fall from 1 (up to 10 bases) to |seq| - 11 above.
TEST_F(TandemRepeat, RepeatDistanceSwitchesFromReadsToTheTableAtSixBases) {
    struct Case {
        const char* name;
        const char* seq;
        std::vector<std::string> reads;
        std::vector<std::pair<const char*, int>> recorded;  // 6-mer, distance
        int want;
    };
    const char* s10 = "ACGTTGCAAC";
    const char* s13 = "ACGTTGCAACGGT";
    const Case cases[] = {
        {"read of two copies exactly", "CAG", {"CAGCAG"}, {}, 0},
        {"read of two copies and a base", "CAG", {"TCAGCAG"}, {}, 3},
        {"5 bases: the reads", "CAGTA", {"TTCAGTACAGTATT"}, {}, 5},
        {"6 bases: the tag table", "CAGTAC", {"TTCAGTACCAGTACTT"}, {}, 0},
        {"the last 6-mer counts", s10, {}, {{"TGCAAC", 20}}, 20},
        {"a distance of the length does not", s10, {}, {{"ACGTTG", 10}}, 0},
        {"13 bases, two 6-mers", s13, {}, {{"ACGTTG", 30}, {"CGTTGC", 30}}, 30},
        {"13 bases, one 6-mer", s13, {}, {{"ACGTTG", 30}}, 0},
    };
    for (const Case& c : cases) {
        reset();
        for (const auto& r : c.recorded) recur(r.first, r.second);
        std::vector<std::string> reads = c.reads;
        EXPECT_EQ(IsRepeatSeq(c.seq, tags(), reads), c.want) << c.name;
    }
}

// Counts of 1 stay out of the histogram, 2 and 255 go in; the most common
// count wins ties by the smaller count; true when twice it is at most the largest.
TEST(TandemHistogram, PossibleRepeatWhenTwiceTheCommonestCountIsAtMostTheLargest) {
    struct Case {
        std::vector<int> counts;
        bool want;
    };
    const Case cases[] = {
        {{1, 1, 1, 3}, false}, {{2, 2, 5}, true}, {{2, 2, 255}, true}, {{2, 2, 5, 5}, true}, {{3, 3, 6}, true},
        {{3, 3, 5}, false},
    };
    for (const Case& c : cases) {
        std::vector<int> f(TAG, 0);
        for (size_t i = 0; i < c.counts.size(); ++i) f[i] = c.counts[i];
        int* p = f.data();
        EXPECT_EQ(PossbleTR(p, TAG), c.want) << ::testing::PrintToString(c.counts);
    }
}

// A read as long as a pattern is searched for it.
TEST_F(TandemRepeat, EdgePatternsInReadsOfTheirOwnLength) {
    const int savedMethod = Method;
    Method = 0;
    std::vector<Read> reads{Read("ACGT", 0)};
    EXPECT_TRUE(FreqCheckPass(reads, "ACGT", "GT", "ACGT", "AC", 0));
    Method = savedMethod;
    EXPECT_EQ(log(), "freq: 1\t1\t1\t1\n");
}
