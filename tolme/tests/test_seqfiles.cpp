/*
 * Unit tests of the multi-FASTA reader, the aligned-FASTA reader and the FASTA writer. Read feeds
 * text to ReadMFA through a temporary stream and copies the joined sequence, the contig records
 * and their labels into plain std values before the reader's buffers are released. Fasta writes
 * through WriteFasta and reads the file back. The MFA cases pin the layout: each contig starts on
 * a multiple of 1024 with at least 50 N before it, and nothing follows the last contig. The death
 * tests expect exit status 1 and the reader's message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readafa.h"
#include "readmfa.h"
#include "support/mem.h"
#include "test_util.h"
#include "writefasta.h"

using namespace tolme;
using tolme_test::TempDir;
using tolme_test::TextFile;

namespace {

// Test-owned copy of one ReadMFA result; labels holds the label text as strings taken before the
// reader's contig array is freed.
struct MFA {
    std::string seq;
    std::vector<ContigData> contigs;
    std::vector<std::string> labels;
};

// The sequence and labels are copied before freemem and FreeContigData run, so tests read label
// text from labels, not through the copied ContigData.
MFA Read(const std::string& text) {
    FILE* f = TextFile(text);
    int length = 0;
    ContigData* contigs = nullptr;
    int count = 0;
    char* seq = ReadMFA(f, &length, &contigs, &count);
    fclose(f);
    MFA out;
    // The sequence is taken by length, not up to a terminator, so every N of padding is kept.
    out.seq.assign(seq, static_cast<size_t>(length));
    for (int i = 0; i < count; ++i) {
        out.contigs.push_back(contigs[i]);
        out.labels.push_back(contigs[i].Label);
    }
    freemem(seq);
    FreeContigData(contigs, count);
    return out;
}

// The output goes to a temporary file; read_back flushes and rewinds it before reading, so the
// string holds exactly what WriteFasta wrote.
std::string Fasta(const std::string& seq, const char* label, bool rev) {
    FILE* f = tmpfile();
    WriteFasta(f, seq.data(), static_cast<int>(seq.size()), label, rev);
    std::string s = tolme_test::read_back(f);
    fclose(f);
    return s;
}

}  // namespace

// Each next start is the multiple of 1024 at or above the previous end plus 50. For example, 1000
// letters end at 1000; 1050 rounds up to 2048, and 2048 + 10 gives the total 2058. An end of 974
// reaches exactly 1024, but 975 does not.
TEST(MultiFasta, ContigsStartOnABinWithAtLeast50NBefore) {
    struct Case {
        std::vector<int> lengths;
        std::vector<int> starts;
        int total;
    } cases[] = {
        {{1000, 10}, {0, 2048}, 2058},      // 24 to the bin end is under 50: another 1024
        {{1024, 5}, {0, 2048}, 2053},       // a full bin of N after an exact multiple
        {{900, 1}, {0, 1024}, 1025},        // 124 N
        {{974, 3}, {0, 1024}, 1027},        // exactly 50 N
        {{975, 3}, {0, 2048}, 2051},        // 49 N are too few
        {{7}, {0}, 7},                      // nothing after the last contig
        {{0, 4}, {0, 1024}, 1028},          // an empty record still gets its padding
    };
    // Each contig gets a ">c<i>" header and one line of A, so its length is known exactly.
    for (const Case& c : cases) {
        std::string text;
        for (size_t i = 0; i < c.lengths.size(); ++i)
            text += ">c" + std::to_string(i) + "\n" + std::string(static_cast<size_t>(c.lengths[i]), 'A') + "\n";
        MFA m = Read(text);
        ASSERT_EQ(m.contigs.size(), c.lengths.size());
        EXPECT_EQ(static_cast<int>(m.seq.size()), c.total);
        for (size_t i = 0; i < c.lengths.size(); ++i) {
            EXPECT_EQ(m.contigs[i].From, c.starts[i]) << i;
            EXPECT_EQ(m.contigs[i].Length, c.lengths[i]) << i;
            EXPECT_EQ(m.contigs[i].Index, static_cast<int>(i));
        }
        // Checks that every byte between the end of the first contig and the start of the second
        // is N.
        if (c.lengths.size() > 1) {
            EXPECT_EQ(m.seq.substr(static_cast<size_t>(c.lengths[0]), static_cast<size_t>(c.starts[1] - c.lengths[0])),
                      std::string(static_cast<size_t>(c.starts[1] - c.lengths[0]), 'N'));
        }
    }
}

// Covers CRLF line ends, a blank line between records, and a tab inside a label. It also covers a
// sequence line with blanks and a '>' that is not at the start of a line.
TEST(MultiFasta, LabelsEndAtABlankAndLineEndsAreDropped) {
    MFA m = Read(">chr1 first contig\r\nACgt\r\nNNac\r\n\r\n>chr2\tx\nA>C\n  G T\n>last");
    ASSERT_EQ(m.labels.size(), 3u);
    EXPECT_EQ(m.labels[0], "chr1");
    EXPECT_EQ(m.labels[1], "chr2\tx");  // only a blank ends a label
    EXPECT_EQ(m.labels[2], "last");  // a header without line end at the end of the file
    EXPECT_EQ(m.seq.substr(0, 8), "ACgtNNac");
    // chr1 has 8 letters, so 8 + 50 rounds up to 1024. The blanks in "  G T" are dropped, which
    // leaves A>CG.
    EXPECT_EQ(m.seq.substr(1024, 4), "A>CG");  // '>' inside a line is a letter
    EXPECT_EQ(m.contigs[2].Length, 0);
    // chr2 ends at 1028, and 1028 + 50 rounds up to 2048. That is where the empty last record
    // starts.
    EXPECT_EQ(m.contigs[2].From, 2048);

    // Empty input gives an empty sequence and no contigs, with no error.
    MFA empty = Read("");
    EXPECT_TRUE(empty.seq.empty());
    EXPECT_TRUE(empty.contigs.empty());
}

// Each one-letter contig needs 1 + 50 positions, which rounds up to 1024. Contig i starts at i *
// 1024, and the last one adds 1 letter with no padding after it.
TEST(MultiFasta, ManyShortContigsDoNotRunOutOfRoom) {
    // 12000 one-letter contigs need 24 MB of padding, more than the reserve.
    std::string text;
    for (int i = 0; i < 12000; ++i) text += ">c" + std::to_string(i) + "\nA\n";
    MFA m = Read(text);
    ASSERT_EQ(m.contigs.size(), 12000u);
    EXPECT_EQ(m.contigs.back().From, 11999 * 1024);
    EXPECT_EQ(m.seq.size(), 11999u * 1024u + 1u);
}

// Sequence text before any header is a fatal input error, not a nameless contig.
TEST(MultiFastaDeathTest, LettersBeforeTheFirstHeaderStop) {
    EXPECT_EXIT(Read("ACGT\n>c\nAC\n"), ::testing::ExitedWithCode(1),
                "ReadMFA: sequence letters before the first '>' header");
}

// The file form also returns a bin map. For 2050 positions there are 3 bins of 1024. Contig a,
// with 1500 letters, covers bins 0 and 1, and b starts at 2048, in bin 2.
TEST(MultiFasta, FileFormGivesTheBinMapAndTheListingFlagsOffBinStarts) {
    TempDir dir;
    std::string name = dir.write("g.fa", ">a\n" + std::string(1500, 'C') + "\n>b\nGG\n");
    int length = 0;
    ContigData* contigs = nullptr;
    int count = 0;
    int* map = nullptr;
    char* seq = ReadMFA(name.c_str(), &length, &contigs, &count, &map);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(length, 2050);
    const int want[] = {0, 0, 1};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(map[i], want[i]);

    tolme_test::LogCapture capture;
    // 2100 = 2 * 1024 + 52, hence "Bin 2 Remainder 52" in the listing. The start of 0 is on a
    // boundary and gets no note.
    contigs[1].From = 2100;  // listing flags a start off a bin boundary
    LogContigs(contigs, count);
    EXPECT_EQ(capture.text(),
              " Index                 Label         From       Length\n"
              "------  --------------------  -----------  -----------\n"
              "     0                     a            0         1500\n"
              "     1                     b         2100            2  Bin 2 Remainder 52\n");
    // The map, the sequence and the contig array are released separately; each came from the
    // reader.
    freemem(map);
    freemem(seq);
    FreeContigData(contigs, count);
}

// A row may span lines: "AC-GT" and "ACG" join into 8 columns. Every later row must match the
// first row's length. The rows are then concatenated row by row into one string.
TEST(AlignedFasta, RowsOfOneLengthAreJoinedAndUnequalOnesStop) {
    FILE* f = TextFile(">r1 label\nAC-GT\nACG\n>r2\nTTTTTTTT\n>r3\n--------\n");
    int cols = 0;
    int rows = 0;
    char* letters = ReadAFA(f, &cols, &rows);
    fclose(f);
    EXPECT_EQ(cols, 8);
    EXPECT_EQ(rows, 3);
    EXPECT_STREQ(letters, "AC-GTACGTTTTTTTT--------");
    freemem(letters);

    // A last row without a line end still counts, with its 5 columns.
    f = TextFile(">only\nACGTA");
    letters = ReadAFA(f, &cols, &rows);
    fclose(f);
    EXPECT_EQ(cols, 5);
    EXPECT_EQ(rows, 1);
    freemem(letters);

    // Each message names the first row's length, then the length of the row that differs.
    const struct {
        const char* name;
        const char* text;
        const char* message;
    } faults[] = {
        {"second row longer", ">a\nAAAAAAAAAA\n>b\nAAAAAAAAAAA\n", "ReadAFA: sequence lengths differ 10 11"},
        {"last row shorter", ">a\nAAAA\n>b\nAAAA\n>c\nAAA\n", "ReadAFA: sequence lengths differ 4 3"},
        {"letters before the first header", "AC\n>a\nAAAA\n>b\nAAAA\n", "ReadAFA: Internal error"},
    };
    // SCOPED_TRACE puts the case name in any failure report, since all the cases share one loop.
    for (const auto& c : faults) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                FILE* g = TextFile(c.text);
                ReadAFA(g, &cols, &rows);
            },
            ::testing::ExitedWithCode(1), c.message);
    }
}

// The writer breaks lines every 60 letters, so 130 letters give lines of 60, 60 and 10. rc130 is
// the reverse complement: position i holds the complement "TGCA"[i % 4], read from the end. N,
// '-', 'x', '*' and 0xFF map to themselves, and case is kept when complementing.
TEST(FastaWriter, LinesOf60ForwardAndReverse) {
    std::string s130;
    for (int i = 0; i < 130; ++i) s130.push_back("ACGT"[i % 4]);
    std::string rc130;
    for (int i = 129; i >= 0; --i) rc130.push_back("TGCA"[i % 4]);
    struct Case {
        std::string seq;
        bool rev;
        std::string out;
    } cases[] = {
        {s130, false, ">L\n" + s130.substr(0, 60) + "\n" + s130.substr(60, 60) + "\n" + s130.substr(120) + "\n"},
        {s130, true, ">L\n" + rc130.substr(0, 60) + "\n" + rc130.substr(60, 60) + "\n" + rc130.substr(120) + "\n"},
        {std::string(60, 'A'), false, ">L\n" + std::string(60, 'A') + "\n"},
        {std::string(61, 'A'), true, ">L\n" + std::string(60, 'T') + "\nT\n"},
        {"", false, ">L\n"},
        {"ACGTN", true, ">L\nNACGT\n"},
        {"acgtn", true, ">L\nnacgt\n"},
        {"A-x*\xff", true, std::string(">L\n\xff*x-T\n")},
    };
    for (const Case& c : cases) EXPECT_EQ(Fasta(c.seq, "L", c.rev), c.out) << c.seq;
    // Bytes outside acgtACGT, including those above 127, map to themselves.
    EXPECT_EQ(CompChar[static_cast<unsigned char>('\x80')], 0x80);
    EXPECT_EQ(CompChar['C'], 'G');
    EXPECT_EQ(CompChar['g'], 'c');
}
