/*
 * Tests the banded aligner, the 64-bit sum of segment lengths and the GFF writer of alignment
 * hits. An alignment case plants a 100-letter copy between two random sequences, merges filter
 * hits over it into trapezoids with MergeFilterHits and aligns them with AlignTraps. The
 * hit-writer tests load two small multi-FASTA genomes into the global target and query contig
 * tables, then compare the exact lines WriteDPHits prints.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "aligntraps.h"
#include "mergefilterhits.h"
#include "savefilterhit.h"
#include "support/genome.h"
#include "support/mem.h"
#include "test_util.h"

using namespace tolme;
using tolme_test::TempDir;

namespace {

// The seed fixes the letters, so every run and every case sees the same sequences.
std::string Letters(int n, unsigned seed) { return gapfill_test::random_dna(seed, n); }

using Seg = std::tuple<int, int, int, int, int>;  // TargetLo, QueryLo, TargetHi, QueryHi, HitScore

// Target A and query B of 300 letters; B[120 .. 219] is a copy of A[50 .. 149]
// (diagonal 70), with a mismatch at B[170] when asked.
struct AlignCase {
    std::string A = Letters(300, 11);
    std::string B = Letters(300, 12);
    explicit AlignCase(bool mismatch) {
        // Position 120 in B faces position 50 in A, which gives the diagonal 120 - 50 = 70.
        B.replace(120, 100, A.substr(50, 100));
        // The letter is replaced by 'C' if it was 'A' and by 'A' otherwise, so B[170] always
        // differs from A[100].
        if (mismatch) B[170] = B[170] == 'A' ? 'C' : 'A';
    }

    std::vector<Seg> Align(int X, int minLength, double minId, std::vector<float>* errors = nullptr) {
        // k is a global read by the merge and align steps. It is set to 0 again at the end so
        // later tests start from the same value.
        k = 8;
        std::vector<FilterHit> hits;
        // Nine 20-letter hits start at 120, 130, ..., 200 and step over the copied region of B.
        for (int lo = 120; lo + 20 <= 220; lo += 10) hits.push_back(FilterHit{lo, lo + 19, -70});
        FilterParams fp{0, 0, 0, 8};
        int count = 0;
        Trapezoid* traps = MergeFilterHits(A.data(), 300, B.data(), 300, false, hits.data(),
                                           static_cast<int>(hits.size()), fp, &count);
        int n = -1;
        DPHit* segs = AlignTraps(A.data(), 300, B.data(), 300, traps, count, X, DPParams{minLength, minId}, &n);
        std::vector<Seg> out;
        for (int i = 0; i < n; ++i) {
            out.emplace_back(segs[i].TargetLo, segs[i].QueryLo, segs[i].TargetHi, segs[i].QueryHi, segs[i].HitScore);
            if (errors) errors->push_back(segs[i].HitError);
        }
        freemem(segs);
        k = 0;
        return out;
    }
};

}  // namespace

TEST(Aligner, FindsTheCopyInsideTheBand) {
    std::vector<float> errors;
    // The whole copy A[50 .. 149] against B[120 .. 219] with no error scores one point per letter,
    // 100.
    EXPECT_EQ(AlignCase(false).Align(20, 10, 0.9, &errors), (std::vector<Seg>{{50, 120, 149, 219, 100}}));
    EXPECT_EQ(errors, (std::vector<float>{0.0f}));

    struct Case {
        const char* what;
        int X, minLength;
        double minId;
        std::vector<Seg> want;
    } cases[] = {
        // 5% errors allowed: a mismatch costs 19, the copy stays whole.
        {"mismatch within the identity", 20, 10, 0.95, {{50, 120, 149, 219, 80}}},
        // Hardly any error allowed: the two halves, the second found in the
        // part of the trapezoid above the first.
        {"mismatch splits", 20, 10, 0.999, {{50, 120, 99, 169, 50}, {101, 171, 149, 219, 49}}},
        {"score below X", 51, 10, 0.999, {}},
        {"halves shorter than the minimum length", 20, 51, 0.999, {}},
        {"one half long enough", 20, 50, 0.999, {{50, 120, 99, 169, 50}}},
    };
    // Each case builds a new pair with the mismatch. B[170] faces A[100], which is why the split
    // halves end at 99 and resume at 101 with 50 and 49 matching letters. A minimum length of 51
    // drops both halves, and a length of 50 keeps only the first.
    for (const Case& c : cases) EXPECT_EQ(AlignCase(true).Align(c.X, c.minLength, c.minId), c.want) << c.what;
}

// Each hit spans TargetHi - TargetLo = 2,000,000,000, so the expected sum of 4,000,000,000 lies
// beyond INT_MAX. With TargetHi 99 below TargetLo 100, the second length is negative and the run
// stops.
TEST(DPLengths, SumIn64Bits) {
    EXPECT_EQ(SumDPLengths(nullptr, 0), 0);
    DPHit hits[2] = {{0, 0, 2000000000, 10, 0, 0, 1, 0}, {100, 0, 2000000100, 10, 0, 0, 1, 0}};
    EXPECT_EQ(SumDPLengths(hits, 2), 4000000000LL);
    hits[1].TargetHi = 99;
    EXPECT_EXIT(SumDPLengths(hits, 2), ::testing::ExitedWithCode(1), "SumDPLengths, Length < 0");
}

namespace {

// Target genome: t1 (1000 letters, from 0), t2 (500, from 2048); 3 bins, the
// middle one empty. Query genome: q1 (3000, from 0), q2 (100, from 3072),
// q3 (50, from 4096); 5 bins.
struct HitLines : ::testing::Test {
    TempDir dir;
    char* seqT = nullptr;
    char* seqQ = nullptr;

    void SetUp() override {
        std::string t = dir.write("t.fa", ">t1 target\n" + std::string(1000, 'A') + "\n>t2\n" + std::string(500, 'C') + "\n");
        std::string q = dir.write("q.fa", ">q1\n" + std::string(3000, 'G') + "\n>q2\n" + std::string(100, 'T') +
                                              "\n>q3\n" + std::string(50, 'A') + "\n");
        // The lengths 2548 = 2048 + 500 and 4146 = 4096 + 50 show each contig starting at a
        // multiple of 1024: t2 at 2048, q2 at 3072 and q3 at 4096.
        seqT = ReadMFA(t.c_str(), &SeqLengthT, &ContigsT, &ContigCountT, &ContigMapT);
        seqQ = ReadMFA(q.c_str(), &SeqLengthQ, &ContigsQ, &ContigCountQ, &ContigMapQ);
        ASSERT_EQ(SeqLengthT, 2548);
        ASSERT_EQ(SeqLengthQ, 4146);
    }
    // The contig tables are globals. Resetting them to null and zero keeps a later test from
    // seeing freed memory.
    void TearDown() override {
        freemem(seqT);
        freemem(seqQ);
        FreeContigData(ContigsT, ContigCountT);
        FreeContigData(ContigsQ, ContigCountQ);
        freemem(ContigMapT);
        freemem(ContigMapQ);
        ContigsT = ContigsQ = nullptr;
        ContigMapT = ContigMapQ = nullptr;
        ContigCountT = ContigCountQ = 0;
        SeqLengthT = SeqLengthQ = 0;
    }

    // The arguments are target low, target high, query low, query high. DPHit stores them as
    // TargetLo, QueryLo, TargetHi, QueryHi, so the order is rearranged here.
    static DPHit Hit(int tlo, int thi, int qlo, int qhi, int score = 42, float err = 0.05f) {
        return DPHit{tlo, qlo, thi, qhi, 0, 0, score, err};
    }

    // Writes through a real file and reads it back, so the test compares exactly the bytes
    // WriteDPHits produced.
    std::string Lines(const std::vector<DPHit>& hits, bool comp) {
        std::string name = dir.file("hits.gff");
        FILE* f = fopen(name.c_str(), "w");
        WriteDPHits(f, hits.data(), static_cast<int>(hits.size()), comp);
        fclose(f);
        return tolme_test::slurp(name);
    }
};

}  // namespace

TEST_F(HitLines, ContigLocalPositionsClippedToTheContigs) {
    struct Case {
        const char* what;
        DPHit hit;
        bool comp;
        const char* line;
    } cases[] = {
        {"plain", Hit(100, 199, 3100, 3149), false, "q2\twesk\thit\t29\t78\t42\t+\t.\tTarget t1 101 200; maxe 0.05\n"},
        {"5 before the query contig's start", Hit(2048, 2100, 3067, 3120, 7, 0.125f), false,
         "q2\twesk\thit\t1\t49\t7\t+\t.\tTarget t2 1 53; maxe 0.12\n"},
        {"past the query contig's end", Hit(0, 30, 3150, 3180), false,
         "q2\twesk\thit\t79\t100\t42\t+\t.\tTarget t1 1 31; maxe 0.05\n"},
        {"before the target start", Hit(-10, 30, 0, 30, 5, 0.0f), false,
         "q1\twesk\thit\t1\t31\t5\t+\t.\tTarget t1 1 31; maxe 0\n"},
        // Reverse complement: query 10 .. 40 counts back from the end, 4146.
        {"comp", Hit(0, 49, 10, 40), true, "q3\twesk\thit\t11\t41\t42\t-\t.\tTarget t1 1 50; maxe 0.05\n"},
        // The third query contig has an index beyond the target's contig
        // count; the query index is bounded by the query's own count.
        {"third query contig", Hit(2048, 2060, 4100, 4140, 3, 1e-5f), false,
         "q3\twesk\thit\t5\t45\t3\t+\t.\tTarget t2 1 13; maxe 1e-05\n"},
    };
    // In "plain", query 3100 lies in q2, which starts at 3072, so it is written as 3100 - 3072 + 1
    // = 29. Target 100 .. 199 becomes t1 101 200. In "comp", query 40 maps to 4146 - 40 = 4106,
    // which is 4106 - 4096 + 1 = 11 in q3.
    for (const Case& c : cases) EXPECT_EQ(Lines({c.hit}, c.comp), c.line) << c.what;

    // Several hits give one line each, in the order given.
    EXPECT_EQ(Lines({Hit(100, 199, 3100, 3149), Hit(0, 49, 10, 59)}, false),
              "q2\twesk\thit\t29\t78\t42\t+\t.\tTarget t1 101 200; maxe 0.05\n"
              "q1\twesk\thit\t11\t60\t42\t+\t.\tTarget t1 1 50; maxe 0.05\n");
}

TEST_F(HitLines, MiddlePastTheLastBinIsWarnedAndNotWritten) {
    ::testing::internal::CaptureStderr();
    // The target midpoint 4050 lies past the three target bins (end 3072), and the query midpoint
    // 7050 lies past the five query bins (end 5120). Both hits are dropped with a warning, and
    // only the third is written.
    std::string out = Lines({Hit(4000, 4100, 0, 30), Hit(0, 30, 7000, 7100), Hit(0, 30, 0, 30)}, false);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "WARNING: Target bin out of range\nWARNING: Query bin out of range\n");
    EXPECT_EQ(out, "q1\twesk\thit\t1\t31\t42\t+\t.\tTarget t1 1 31; maxe 0.05\n");
}

TEST_F(HitLines, ReversedPositionsAndUnmappedContigsStopTheRun) {
    // The cases end the process before anything is written, so a throwaway file is enough.
    FILE* f = tmpfile();
    struct Case {
        const char* what;
        DPHit hit;
        bool comp;
        const char* message;
    } cases[] = {
        {"one query position", Hit(0, 30, 5, 5), false, "WriteDPHit: QueryFrom > QueryTo \\(not comp\\)"},
        {"reversed query, comp", Hit(0, 30, 50, 40), true, "WriteDPHit: QueryFrom > QueryTo \\(comp\\)"},
        {"target middle in the empty bin", Hit(1100, 1200, 0, 30), false, "WriteDPHit: bad target contig index"},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(WriteDPHit(f, c.hit, c.comp), ::testing::ExitedWithCode(1), c.message) << c.what;

    // Restored right after the check, because TearDown frees the map through this pointer.
    int* saved = ContigMapQ;
    ContigMapQ = nullptr;
    EXPECT_EXIT(WriteDPHit(f, Hit(0, 30, 0, 30), false), ::testing::ExitedWithCode(1), "ContigMap = 0");
    ContigMapQ = saved;
    // With the count lowered to 2, q3's index 2 is out of range. The count goes back to 3 so
    // TearDown frees all three contigs.
    ContigCountQ = 2;  // a map that names a contig the table does not hold
    EXPECT_EXIT(WriteDPHit(f, Hit(0, 30, 4100, 4140), false), ::testing::ExitedWithCode(1),
                "WriteDPHit: bad query contig index");
    ContigCountQ = 3;
    fclose(f);
}
