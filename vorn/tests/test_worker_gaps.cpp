// The gap worker on a scaffold of two contigs and one gap without reads: the
// gap's estimated length picks the strategy, and the gap record tells the
// fill's length unless the strategy found the flanks overlapping.
#include <gtest/gtest.h>

#include "Common.h"
#include "gap.h"
#include "test_util.h"
#include "vorn2.h"

using namespace vorn;

namespace {

class WorkerGaps : public vorn_test::DefaultsTest {
protected:
    void SetUp() override {
        DefaultsTest::SetUp();
        savedGapId = GapId;
        savedStartId = StartId;
        GapId = -1;
        StartId = -1;
        fout[0].open(dir.path() + "/seq");
    }
    void TearDown() override {
        scaffolds.clear();
        scafid.clear();
        GapId = savedGapId;
        StartId = savedStartId;
        DefaultsTest::TearDown();
    }
    // Runs the worker over scaffold 1 (contigs c1, c2, one gap of gapLen with
    // the given reads, each placed at its index x 5) and returns what it
    // writes to standard output.
    std::string run(const std::string& c1, const std::string& c2, int gapLen,
                    const std::vector<std::string>& reads = {}) {
        Scaf sc;
        sc.gapSum = 1;
        sc.contigs = {c1, c2};
        sc.front_gap_lens = {0, gapLen};
        Gap g;
        g.id = 0;
        g.gap_length = gapLen;
        g.reads = reads;
        for (size_t r = 0; r < reads.size(); ++r) g.position.push_back(static_cast<int>(5 * r));
        g.greadSum = static_cast<Len_t>(reads.size());
        sc.gaps = {g};
        scaffolds = {sc};
        scafid = {{1, 0}};
        scafidItr = scafid.begin();
        int id = 0;
        testing::internal::CaptureStdout();
        fill_gap_by_type(&id);
        return testing::internal::GetCapturedStdout();
    }

    int savedGapId = -1, savedStartId = -1;
};

}  // namespace

// Up to ReadLen bases the small-gap strategy (which, with no read to measure
// the gap, hands it on to the middle-gap one), up to 1499 the middle-gap one,
// from 1500 on the large-gap one.
TEST_F(WorkerGaps, GapLengthPicksTheStrategy) {
    const std::string c1 = vorn_test::random_dna(5, 300), c2 = vorn_test::random_dna(6, 300);
    struct Case {
        int gapLen;
        bool small, middle, large;
    } cases[] = {
        {100, true, true, false},
        {101, false, true, false},
        {1499, false, true, false},
        {1500, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gapLen);
        reset();
        const std::string out = run(c1, c2, c.gapLen);
        const std::string text = log();
        EXPECT_EQ(vorn_test::contains(text, "Filling small gap using Small gap assemble"), c.small);
        EXPECT_EQ(vorn_test::contains(text, "Treat the gap as middle size gap!\n"), c.middle);
        EXPECT_EQ(vorn_test::contains(text, "Treat as big size gap \n"), c.large);
        EXPECT_EQ(out.rfind(">gap0\t", 0), 0u);
    }
}

// The record's second field: the fill's length, or the strategy's negative
// overlap of the flanks (the left contig is cut by it and the fill is empty).
TEST_F(WorkerGaps, RecordTellsTheFillLengthOrTheOverlap) {
    const std::string c1 = vorn_test::random_dna(5, 300);
    std::string out = run(c1, vorn_test::random_dna(6, 300), 200);
    const std::string fill(200, 'N');
    EXPECT_EQ(out, ">gap0\t200\t200\tscaffold1\t0\t300\t300\n" + fill + "\n");

    reset();
    out = run(c1, tail(c1, 40) + vorn_test::random_dna(6, 260), 200);
    EXPECT_EQ(out, ">gap0\t-40\t200\tscaffold1\t0\t260\t300\n\n");

    // The reads hold only a middle piece, longer than the gap, in which the
    // right contig's first 9 bases begin where the left contig's last 9 do:
    // the flanks overlap there, but that overlap is reported as 0, which is
    // not negative, so the fill stays the gap's N run and the record gives its
    // length; the left contig keeps its length.
    reset();
    const std::string piece = vorn_test::random_dna(7, 100) + tail(c1, 9) + vorn_test::random_dna(8, 100);
    std::vector<std::string> reads;
    for (int p = 0; p + 100 <= slen(piece); p += 5) reads.push_back(piece.substr(static_cast<size_t>(p), 100));
    out = run(c1, tail(c1, 9) + vorn_test::random_dna(6, 291), 150, reads);
    EXPECT_TRUE(vorn_test::contains(log(), "gap size is checked to be minus\t-9\n"));
    EXPECT_EQ(out, ">gap0\t150\t150\tscaffold1\t0\t300\t300\n" + std::string(150, 'N') + "\n");
}

// -n and -s leave gaps out: a gap left out (with reads or read-less, a single
// N included) keeps the N run of the contig file, and every scaffold is
// written, also those after the gap -n selects. Scaffold 1: gap 0 read-less
// of one N between edges that overlap by 20, gap 5 and gap 6 with no reads
// (the gap records say 200 and 40, the contig file 150 and 25); scaffold 2:
// gap 7 with no reads (N run 12).
TEST_F(WorkerGaps, GapsLeftOutKeepTheirNRun) {
    const std::string common = vorn_test::random_dna(31, 20);
    const std::string c0 = vorn_test::random_dna(32, 180) + common, c1 = common + vorn_test::random_dna(33, 180);
    const std::string c2 = vorn_test::random_dna(34, 300), c3 = vorn_test::random_dna(35, 300);
    const std::string d0 = vorn_test::random_dna(36, 300), d1 = vorn_test::random_dna(37, 300);
    auto gap = [](int id, int len, int before) {
        Gap g;
        g.id = id;
        g.gap_length = len;
        g.before_contig_id = before;
        return g;
    };
    const std::string joined = drop_tail(c0, 20) + c1;  // gap 0 handled: the edges are joined
    const std::string kept = c0 + "N" + c1;              // gap 0 left out
    const std::string all = ">scaffold2\n" + d0 + n_run(12) + d1 + "\n";
    struct Case {
        int gapId, startId;
        std::string text;
    } cases[] = {
        {-1, -1, ">scaffold1\n" + joined + n_run(200) + c2 + n_run(40) + c3 + "\n" + all},
        {5, -1, ">scaffold1\n" + kept + n_run(200) + c2 + n_run(25) + c3 + "\n" + all},
        {6, -1, ">scaffold1\n" + kept + n_run(150) + c2 + n_run(40) + c3 + "\n" + all},
        {-1, 6, ">scaffold1\n" + kept + n_run(150) + c2 + n_run(40) + c3 + "\n" + all},
        {99, -1, ">scaffold1\n" + kept + n_run(150) + c2 + n_run(25) + c3 + "\n" + all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gapId) + " " + std::to_string(c.startId));
        reset();
        GapId = c.gapId;
        StartId = c.startId;
        Scaf s1;
        s1.gapSum = 3;
        s1.contigs = {c0, c1, c2, c3};
        s1.front_gap_lens = {0, 1, 150, 25};
        s1.gaps = {Gap(), gap(5, 200, 1), gap(6, 40, 2)};
        Scaf s2;
        s2.gapSum = 1;
        s2.contigs = {d0, d1};
        s2.front_gap_lens = {0, 12};
        s2.gaps = {gap(7, 12, 0)};
        scaffolds = {s1, s2};
        scafid = {{1, 0}, {2, 1}};
        scafidItr = scafid.begin();
        int id = 0;
        testing::internal::CaptureStdout();
        fill_gap_by_type(&id);
        testing::internal::GetCapturedStdout();
        fout[0].close();
        EXPECT_EQ(vorn_test::slurp(dir.path() + "/seq"), c.text);
    }
}
