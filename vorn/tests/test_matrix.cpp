/*
 * Tests the two-bit base packing and the overlap matrix of a block of reads. The fixture builds
 * the matrix in a fixed order: it puts every read's k-mers in a hash set, turns the set into a
 * square grid of marks sized by the read count, frees the set, and then writes overlap lengths by
 * block type. The caller frees each matrix with the same read count. Hand-set grids check the
 * below-diagonal correction and the text dumps.
 */
#include <gtest/gtest.h>

#include "Common.h"
#include "matrix.h"
#include "test_util.h"

using namespace vorn;
using vorn_test::random_dna;

namespace {

class Matrix : public vorn_test::WorkerTest {
protected:
    // The k-mer marks and overlap lengths of a block, as the assembly builds them.
    OverlapMatrix build(BlockReads& reads, int type) {
        HashSet* set = init_hashset(1024, 0.75f);
        fill_hash(set, reads);
        OverlapMatrix m = hash2matrix(set, static_cast<uint16_t>(reads.size()));
        free_hash(set);
        overlap_matrix(m, reads, 5, type, 0);
        return m;
    }
};

}  // namespace

TEST(TwoBitCode, CodesRoundTripAndMoreThan31BasesEndTheRun) {
    // Two bits per base, A=00, C=01, G=10, T=11, so ACGT packs to 00011011 = 27.
    EXPECT_EQ(seq2bit("ACGT"), 27u);
    EXPECT_EQ(seq2bit("acgt"), 27u);
    EXPECT_EQ(seq2bit("NA"), 16u);  // N leaves 00 and sets the low bit of the field above
    EXPECT_EQ(seq2bit(""), 0u);
    // Each T sets its field to 11, so 31 of them fill the low 62 bits: 2^62 - 1.
    EXPECT_EQ(seq2bit(std::string(31, 'T')), (1ull << 62) - 1);
    // Decoding turns the zero high fields into leading A's, so 27 comes back as six bases.
    EXPECT_EQ(bit2seq(27), "AAACGT");
    const std::string s = random_dna(1, Kmer);
    uint64_t w = 0;
    seq2Kmer(w, s);
    EXPECT_EQ(Kmer2Seq(w), s);
    uint64_t pair[2] = {0, 0};
    const std::string forty = random_dna(2, 40);
    // Forty bases split into a first word of 32 and a second word of 8, each packed the same way
    // seq2Kmer packs it.
    Seq2Kmer(pair, forty);
    uint64_t first = 0, second = 0;
    seq2Kmer(first, forty.substr(0, 32));
    seq2Kmer(second, forty.substr(32));
    EXPECT_EQ(pair[0], first);
    EXPECT_EQ(pair[1], second);
    uint64_t shortPair[2] = {0, 0};
    Seq2Kmer(shortPair, "ACGT");
    EXPECT_EQ(shortPair[0], 27u);
    EXPECT_EQ(shortPair[1], 0u);
    // Thirty-two bases are one more than seq2bit accepts, so the process exits with 255 and writes
    // the message, though seq2Kmer takes 32 above.
    EXPECT_EXIT(seq2bit(std::string(32, 'A')), ::testing::ExitedWithCode(255), "Error in the sequence is too long !\n");
}

TEST_F(Matrix, OverlapsOfReadsCutFromOneSequence) {
    const std::string g = random_dna(3, 400);
    BlockReads reads = {
        Read(g.substr(0, 100), 0),    // 0
        Read(g.substr(60, 100), 60),  // 1: follows 0 by 40
        Read(g.substr(125, 100), 125),  // 2: follows 1 by 35
        Read(g.substr(70, 50), 70),   // 3: inside 1
        Read(g.substr(20, 20), 20),   // 4: shorter than a k-mer
        Read(g.substr(185, 100), 185),  // 5: follows 2 by 40
    };
    OverlapMatrix m = build(reads, 0);
    // Read 0 ends at 100 and read 1 starts at 60, so the overlap is 100 - 60 = 40.
    EXPECT_EQ(m[0][1], 40);
    // Only the earlier-to-later cell gets the length; the reverse cell stays 0.
    EXPECT_EQ(m[1][0], 0);
    EXPECT_EQ(m[1][2], 35);
    EXPECT_EQ(m[2][5], 40);
    EXPECT_EQ(m[0][2], 0);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(m[1][3] + m[3][1], 0);  // containment gives no edge
        EXPECT_EQ(m[4][i] + m[i][4], 0);  // no k-mer, no mark
        EXPECT_EQ(m[i][i], 0);
    }
    free_matrix(m, 6);
    EXPECT_NE(log().find("caculate the overlap values\ncaculate finish!\n"), std::string::npos);
}

TEST_F(Matrix, PrecedingReadIsMarkedBelowTheDiagonal) {
    const std::string g = random_dna(4, 300);
    BlockReads reads = {Read(g.substr(100, 100), 100), Read(g.substr(40, 100), 40)};  // 1 precedes 0 by 40
    OverlapMatrix m = build(reads, 0);
    EXPECT_EQ(m[0][1], 0);
    // Read 1 starts at 40 and read 0 at 100, so the length 40 sits in m[1][0], below the diagonal.
    EXPECT_EQ(m[1][0], 40);
    free_matrix(m, 2);

    // One shared k-mer, several times in each read: exactly one mark.
    const std::string k = random_dna(5, Kmer);
    // Both reads hold k twice but share no other k-mer, so the mark stays 1 and does not count
    // repeats.
    BlockReads two = {Read(k + "A" + k, 0), Read(k + "C" + k, 0)};
    HashSet* set = init_hashset(64, 0.75f);
    fill_hash(set, two);
    OverlapMatrix marks = hash2matrix(set, 2);
    free_hash(set);
    EXPECT_EQ(marks[0][1], 1);
    EXPECT_EQ(marks[1][0], 0);
    EXPECT_EQ(marks[0][0], 0);
    free_matrix(marks, 2);
}

TEST_F(Matrix, BlockTypeLeavesTheFlankRowAndColumn) {
    const std::string g = random_dna(6, 300);
    BlockReads reads = {Read(g.substr(0, 100), 0), Read(g.substr(60, 100), 60), Read(g.substr(120, 100), 120)};
    struct Case {
        int type;
        uint16_t m01, m12;
    } cases[] = {{0, 40, 40}, {1, 1, 40}, {2, 40, 1}, {3, 1, 1}};
    for (const Case& c : cases) {
        OverlapMatrix m = build(reads, c.type);
        EXPECT_EQ(m[0][1], c.m01) << c.type;  // a flank's marks stay for the assembly to write
        EXPECT_EQ(m[1][2], c.m12) << c.type;
        free_matrix(m, 3);
    }
}

TEST_F(Matrix, CorrectionZeroesBelowTheDiagonalAndTheDumpsShowTheCells) {
    vorn_test::TestMatrix m(3);
    // Each triple is row, column and value, so every row holds 7, 300 and 9.
    for (int i = 0; i < 3; ++i) m.set({{i, 0, 7}, {i, 1, 300}, {i, 2, 9}});
    correct_matrix(m, 3);
    EXPECT_EQ(m[1][0], 0);
    EXPECT_EQ(m[2][1], 0);
    EXPECT_EQ(m[1][1], 300);  // 16-bit cells keep long overlaps
    show_over(1, m, 3, 0);
    show_over(m, 2, 3, 0);
    show_matrix(m, 3, 0);
    // show_over lists the cells of a row from its own column on, or a column above its own row.
    // show_matrix leaves out column 0.
    EXPECT_EQ(log(),
              "show after overlap with start: 1\n1;300 2;9 \n"
              "show before overlap with end: 2\n0;9 1;9 \n"
              " \t1\t\t2\t\n"
              "0\t300\t\t9\t\n"
              "1\t300\t\t9\t\n"
              "2\t0\t\t0\t\n");
}
