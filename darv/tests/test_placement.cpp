/*
 * Tests the reverse complement helpers, the three edge identity tests on a 10-base contig, and the
 * placement of single reads and pairs on the fixture model through place(). Every check works by
 * setting the global settings (OverRatio, mapCut, insertLength, BIGGAPLEN) and then calling the
 * code under test. The batch check also fills the worker globals (readsA, bufferNum, threadNum,
 * recordAreas, foundReadNum) by hand and calls FindReads once per worker on this thread. place()
 * leaves its batch in readsA and readsB, which the turning test reads afterwards.
 */
#include <gtest/gtest.h>

#include "Read2Scaf.h"
#include "darv.h"
#include "model_fixture.h"

using namespace darv;
using darv_test::ModelFixture;
using darv_test::place;
using darv_test::Rec;

namespace {

// Copy of s with the base at `at` replaced; `at` must lie inside s, since operator[] is not
// bounds-checked.
std::string with(std::string s, int at, char c) {
    s[static_cast<size_t>(at)] = c;
    return s;
}
// A base that differs from b.
char other(char b) { return b == 'A' ? 'C' : 'A'; }
// Repeats the cycle TTAGGC, so junk(8) is "TTAGGCTT". It lengthens a read, which changes the
// overlap ratio while adding no contig bases.
std::string junk(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "TTAGGC"[i % 6];
    return s;
}

}  // namespace

TEST(ReverseComplement, GivesUpperCaseTurnsOtherBytesIntoAAndSwapsAPair) {
    std::string out = "stale";
    // The output is overwritten, not appended: "stale" disappears. Reversed, x, Y, R, n and N each
    // become A, and "ACGTacgt" turns into "ACGTACGT", so the 13 bytes give 13 bases.
    ReverseComplementSeq(out, "ACGTacgtNnRYx");
    EXPECT_EQ(out, "AAAAAACGTACGT");
    const std::string r25 = "ACGGTTACGATCCAGTAGCATTGCA";
    ReverseComplementSeq(out, r25);
    EXPECT_EQ(out, "TGCAATGCTACTGGATCGTAACCGT");
    ReverseComplementSeq(out, "");
    EXPECT_EQ(out, "");
    std::string a = "AACG", b = "TTTC";
    // Each string becomes the reverse complement of the other: a gets rc("TTTC") = "GAAA", and b
    // gets rc("AACG") = "CGTT".
    LongReverseComplement(a, b);
    EXPECT_EQ(a, "GAAA");
    EXPECT_EQ(b, "CGTT");
}

// The identity tests on short strings: the end tests' length conditions,
// the overlap ratio, the divisor of the start test when the read runs past
// the contig, and the compared stretch of the pair test.
TEST(MapRead, AReadMatchesAContigEdgeOnlyWithEnoughOverlapAndIdentity) {
    darv_test::SettingsGuard guard;
    const std::string c = "ACGTTGCAGG";  // 10 bases
    struct Case {
        const char* name;
        int which;  // 0 Lcontig, 1 Rcontig, 2 Contig
        std::string read;
        // Where the read starts against the contig's start; it is negative when the read starts
        // before it, e.g. -3 for "TTT" + c.
        std::int64_t off;
        double ratio, cut;
        int expected;
    };
    // Worked numbers: 6 contig bases in a 30-base read give 0.2 < 0.3 and fail, while 6 in 20 give
    // exactly 0.3 and pass, so the ratio bound is inclusive. One mismatch in six gives 5/6 ≈ 0.83,
    // below 0.98 but above 0.8. Running past the contig gives 10 matches over the 13 read bases
    // from the contig start, ≈ 0.77, which passes only at cut 0.75.
    const Case cases[] = {
        {"end: read covers the contig end", 0, c.substr(4) + "TTTT", 4, 0.3, 0.98, 1},
        {"end: read ends inside the contig", 0, c.substr(4, 5), 4, 0.3, 0.98, 0},
        {"end: read ends on the contig's last base", 0, c.substr(4), 4, 0.3, 0.98, 1},
        {"end: overlap below the ratio", 0, c.substr(4) + junk(24), 4, 0.3, 0.98, 0},
        {"end: overlap exactly the ratio", 0, c.substr(4) + junk(14), 4, 0.3, 0.98, 1},
        {"end: one mismatch in six", 0, with(c.substr(4), 2, other(c[6])) + "TTTT", 4, 0.3, 0.98, 0},
        {"end: one mismatch in six, lower cut", 0, with(c.substr(4), 2, other(c[6])) + "TTTT", 4, 0.3, 0.8, 1},
        {"end: case counts", 0, "ttgcagTTTT", 4, 0.3, 0.98, 0},
        {"start: read ends inside the contig", 1, "TTT" + c.substr(0, 7), -3, 0.3, 0.98, 1},
        {"start: runs past the contig, divided by the read part", 1, "TTT" + c + "TTT", -3, 0.3, 0.98, 0},
        {"start: runs past the contig, cut 0.75", 1, "TTT" + c + "TTT", -3, 0.3, 0.75, 1},
        {"start: contig below the ratio counts nothing", 1, "TTT" + c + junk(27), -3, 0.3, 0.1, 0},
        {"start: mismatch", 1, "TTT" + with(c.substr(0, 7), 0, other(c[0])), -3, 0.3, 0.98, 0},
        {"pair: read inside the contig", 2, c.substr(2, 6), 2, 0.3, 0.98, 1},
        {"pair: read over the end", 2, c.substr(6) + "TTTTTT", 6, 0.3, 0.98, 1},
        {"pair: overlap after the start below the ratio", 2, c.substr(8) + junk(8), 8, 0.3, 0.98, 0},
        {"pair: read over both ends", 2, "TTT" + c + "TTT", -3, 0.3, 0.98, 1},
        {"pair: read before the start, overlap below the ratio", 2, junk(8) + c.substr(0, 2), -8, 0.3, 0.98, 0},
        {"pair: mismatch", 2, with(c.substr(2, 6), 5, other(c[7])), 2, 0.3, 0.98, 0},
    };
    for (const Case& k : cases) {
        OverRatio = k.ratio;
        mapCut = k.cut;
        const int got = k.which == 0   ? MapRead2Lcontig(c, k.read, k.off)
                        : k.which == 1 ? MapRead2Rcontig(c, k.read, k.off)
                                       : MapRead2Contig(c, k.read, k.off);
        EXPECT_EQ(got, k.expected) << k.name;
    }
    // Puts back the ratio and cut that the other placement tests assume.
    OverRatio = 0.3;
    mapCut = 0.98;
}

// Single reads on the fixture: contig 0 is truth[0, 300), gap 0 (50 bases)
// lies before contig 1 = truth[350, 500), gap 1 (250 bases) before contig 2
// = truth[750, 1050).
TEST(Placement, ASingleReadOverAContigEdgeLandsInItsGapAndWorkersShareTheBatch) {
    ModelFixture m;
    // Reads are 100 bases from a truth position, so r250 covers [250, 350) and holds 50 bases of
    // contig 0. In each Rec, the second field is the read's start minus its gap's start (250 - 300
    // = -50), and the fourth is the gap's length.
    const std::string r250 = m.read(250);
    struct Case {
        const char* name;
        std::string read;
        double ratio;
        std::vector<Rec> expected;
    };
    // "40 bases on the contig": 40/100 = 0.4 passes at ratio 0.3 and fails at 0.45. One mismatch
    // in the 50 overlapping bases gives 49/50 = 0.98, which meets mapCut exactly, while two give
    // 0.96. The N at position 80 lies in the gap, outside the overlap, yet the upper-case N still
    // rejects the read.
    const std::vector<Case> cases = {
        {"over the end of contig 0", r250, 0.3, {Rec{0, -50, 0, 50, r250}}},
        {"ends on the last base of contig 0", m.read(200), 0.3, {Rec{0, -100, 0, 50, m.read(200)}}},
        {"inside contig 0", m.read(100), 0.3, {}},
        {"over the start of contig 1", m.read(300), 0.3, {Rec{0, 0, 0, 50, m.read(300)}}},
        {"reverse strand, recorded forward", ModelFixture::rc(r250), 0.3, {Rec{0, -50, 0, 50, r250}}},
        {"over the end of the short contig", m.read(420), 0.3, {Rec{1, -80, 1, 250, m.read(420)}}},
        {"40 bases on the contig, ratio 0.3", m.read(460), 0.3, {Rec{1, -40, 1, 250, m.read(460)}}},
        {"40 bases on the contig, ratio 0.45", m.read(460), 0.45, {}},
        {"upper-case N", with(r250, 80, 'N'), 0.3, {}},
        {"lower-case n outside the overlap", with(r250, 80, 'n'), 0.3, {Rec{0, -50, 0, 50, with(r250, 80, 'n')}}},
        {"one mismatch in 50", with(r250, 48, other(r250[48])), 0.3,
         {Rec{0, -50, 0, 50, with(r250, 48, other(r250[48]))}}},
        {"two mismatches in 50", with(with(r250, 45, other(r250[45])), 48, other(r250[48])), 0.3, {}},
        {"off the end of the last contig", m.read(990, 60) + junk(40), 0.3, {}},
        {"before the start of contig 0", junk(40) + m.read(0, 60), 0.3, {}},
        {"shorter than Kmer", m.read(270, 30), 0.3, {}},
    };
    for (const Case& k : cases) {
        OverRatio = k.ratio;
        EXPECT_EQ(place({k.read}), k.expected) << k.name;
    }
    OverRatio = 0.3;

    // All of them in one batch, split over three workers: each worker takes
    // every third entry and keeps its records in batch order.
    std::vector<std::string> batch;
    // The one case at ratio 0.45 is left out, since OverRatio stays at 0.3 here. That leaves 14
    // reads, of which 8 place a record.
    for (const Case& k : cases)
        if (k.ratio == 0.3) batch.push_back(k.read);
    readsA = batch;
    readsB.clear();
    // Each worker reads bufferNum entries of readsA. An empty readsB makes them single reads. The
    // per-worker areas and counters must be sized to threadNum before FindReads runs.
    bufferNum = static_cast<int>(batch.size());
    threadNum = 3;
    recordAreas.assign(3, RecordArea());
    foundReadNum.assign(3, 0);
    for (int t = 0; t < 3; ++t) FindReads(t);
    std::vector<std::string> got;
    for (int t = 0; t < 3; ++t)
        for (std::uint32_t i = 0; i < foundReadNum[static_cast<size_t>(t)]; ++i)
            got.push_back(recordAreas[static_cast<size_t>(t)].foundReads[i]);
    std::vector<std::string> expected;
    // Rebuilds the expected order by placing each read alone: worker 0 takes entries 0, 3, 6, …,
    // then worker 1 takes 1, 4, …, then worker 2 takes the rest.
    for (int t = 0; t < 3; ++t)
        for (size_t i = static_cast<size_t>(t); i < batch.size(); i += 3)
            if (!place({batch[i]}).empty()) expected.push_back(std::get<4>(place({batch[i]})[0]));
    EXPECT_EQ(got, expected);
    EXPECT_EQ(got.size(), 8u);
}

// Pairs as sequenced (B is the reverse strand of the fragment's end).
TEST(Placement, AnAnchoredReadPlacesItsMateInTheGapsItsInsertReaches) {
    ModelFixture m;
    struct Case {
        const char* name;
        int ins, big;
        std::string a, b;
        std::vector<Rec> expected;
    };
    // In the first case, a = read(20) anchors in contig 0, and the insert of 400 ends at truth
    // 420. The mate therefore covers [320, 420) and is recorded forward in gap 0 at 320 - 300 =
    // 20.
    const std::vector<Case> cases = {
        {"mate placed by its anchor", 400, 900, m.read(20), ModelFixture::rc(m.read(320)),
         {Rec{0, 20, 0, 50, m.read(320)}}},
        {"three records: mate in gap 0 (snapped), mate across the short contig, anchor", 255, 900, m.read(250),
         ModelFixture::rc(m.read(405)),
         {Rec{0, 50, 0, 50, m.read(405)}, Rec{1, -95, 1, 250, m.read(405)}, Rec{0, -50, 0, 50, m.read(250)}}},
        {"mate snapped to -|M|", 250, 900, m.read(30), ModelFixture::rc(m.read(180)),
         {Rec{0, -100, 0, 50, m.read(180)}}},
        {"mate ends too far before the gap", 200, 900, m.read(10), ModelFixture::rc(m.read(110)), {}},
        {"mate across the short contig only", 450, 900, m.read(70), ModelFixture::rc(m.read(420)),
         {Rec{1, -80, 1, 250, m.read(420)}}},
        {"anchored as the right read", 240, 900, m.read(560), ModelFixture::rc(m.read(700)),
         {Rec{1, 60, 1, 250, m.read(560)}, Rec{1, 200, 1, 250, m.read(700)}}},
        {"long insert, gap 0 long enough", 550, 900, m.read(250), ModelFixture::rc(m.read(700)),
         {Rec{1, 200, 1, 250, m.read(700)}, Rec{0, -50, 0, 50, m.read(250)}}},
        {"long insert next to a short gap: no record, no further try", 550, 150, m.read(250),
         ModelFixture::rc(m.read(700)), {}},
        {"N in the second read", 400, 900, m.read(20), with(ModelFixture::rc(m.read(320)), 99, 'N'), {}},
        {"second read shorter than Kmer", 400, 900, m.read(20), ModelFixture::rc(m.read(320, 30)), {}},
    };
    for (const Case& k : cases) {
        insertLength = k.ins;
        BIGGAPLEN = k.big;
        EXPECT_EQ(place({k.a}, {k.b}), k.expected) << k.name;
    }
}

// Above an insert of 1000 the pair is turned around in the batch itself
// (mate-pair libraries read outwards); at 1000 it is left alone.
TEST(Placement, LongInsertPairsAreTurned) {
    ModelFixture m;
    const std::string a = m.read(600), b = m.read(20);
    // 1000 is the last insert left alone; from 1001 on, readsA[0] holds rc(b) and readsB[0] holds
    // rc(a).
    insertLength = 1000;
    place({a}, {b});
    EXPECT_EQ(readsA[0], a);
    EXPECT_EQ(readsB[0], b);
    insertLength = 1001;
    place({a}, {b});
    EXPECT_EQ(readsA[0], ModelFixture::rc(b));
    EXPECT_EQ(readsB[0], ModelFixture::rc(a));

    // An outward pair (the first read on the reverse strand at the
    // fragment's start): left as it is no try anchors it; turned, the right
    // read anchors on contig 2 and lands in gap 1, the mate 1001 bases back
    // lies outside every gap.
    BIGGAPLEN = 40;
    const std::vector<std::string> outA{ModelFixture::rc(m.read(250))}, outB{m.read(700)};
    insertLength = 1000;
    EXPECT_TRUE(place(outA, outB).empty());
    insertLength = 1001;
    EXPECT_EQ(place(outA, outB), (std::vector<Rec>{Rec{1, 200, 1, 250, m.read(700)}}));
}
