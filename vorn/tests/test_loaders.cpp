/*
 * Tests for the gap read loader and the contig loader. Each case writes small FASTA-like files
 * into a temporary directory, runs Loadgapfile and then Loadcontigfile, sometimes followed by
 * check_gap_lengths, and checks the resulting scaffolds, gaps and stderr messages. Loadgapfile
 * always runs first and gets both paths; Loadcontigfile then puts sequences into the scaffolds
 * that already exist, reached through the id map. Failure cases run inside EXPECT_EXIT and expect
 * exit code 255 with a message that names the file, the record or line, and the field. Several
 * tests compare a plain run with a CRLF, gzip or FIFO run of the same text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "Common.h"
#include "gap.h"
#include "test_util.h"

using namespace vorn;
using vorn_test::TempDir;

namespace {

// Holds the two containers the loaders fill. at() goes from a scaffold id to its slot through
// scafid; map::at or vector::at throws when the id or the slot is missing, so a test fails instead
// of reading past the end.
struct Model {
    std::vector<Scaf> scaffolds;
    // Keys are scaffold ids as written in the headers (3 and 9 for kContigs); values are indexes
    // into scaffolds.
    std::map<int, int> scafid;
    Scaf& at(int id) { return scaffolds.at(static_cast<size_t>(scafid.at(id))); }
};

// Writes the gap text as g.fa, or gzip-compressed as g.fa.gz when gz is set, and writes the contig
// text as c.fa. It then loads gaps before contigs. A second call in the same TempDir overwrites
// c.fa and g.fa, so each load reads its own fresh files.
Model load(const TempDir& dir, const std::string& gaps, const std::string& contigs, bool gz = false) {
    Model m;
    const std::string g = gz ? dir.write_gz("g.fa.gz", gaps) : dir.write("g.fa", gaps);
    const std::string c = dir.write("c.fa", contigs);
    // Loadgapfile reads the contig file too. Scaffolds and their gap slots come from it: m.at(3)
    // works after Loadgapfile alone, and a gap record for scaffold 8, which is absent from
    // kContigs, is skipped.
    Loadgapfile(g, c, m.scaffolds, m.scafid);
    Loadcontigfile(c, m.scaffolds, m.scafid);
    return m;
}

// A contig header is the scaffold id, '_', the contig index, TAB, and the N run in front of the
// contig. Scaffold 3 has runs 0, 12 and 1, which gives two gaps of 12 and 1 bases, and its contig
// 3_1 spans two sequence lines. Scaffold 9 has one contig and no gap.
const char* kContigs =
    ">scaffold3_0\t0\nAAAACCCC\n>scaffold3_1\t12\nGGGG\nTTTT\n>scaffold3_2\t1\nACGT\n"
    ">scaffold9_0\t0\nCCCCCC\n";

}  // namespace

// A gap header has six TAB-separated fields: gap number, gap length, read position, scaffold id,
// contig index, insert size. Records for gap number 4 come before and after the record for 7, and
// their reads must still join gap 0 in file order.
TEST(Loaders, ScatteredRecordsKeepFileOrder) {
    TempDir dir;
    const std::string gaps =
        ">4\t12\t-5\t3\t0\t300\nAAACC\n"
        ">7\t1\t-2\t3\t1\t300\nTTAC\r\n"
        ">4\t12\t3\t3\t0\t300\r\nGGGGAxy\r\n"
        ">4\t12\t9\t3\t0\t300\nG\n";
    testing::internal::CaptureStderr();
    Model m = load(dir, gaps, kContigs);
    const std::string err = testing::internal::GetCapturedStderr();
    // The count is 2, which is the number of distinct gap numbers and of gaps in scaffold 3, not
    // the four records.
    EXPECT_NE(err.find("Gap number: 2\n"), std::string::npos);
    // The final record's read is a single base and is reported as a short read.
    EXPECT_NE(err.find("short read: G\n"), std::string::npos);
    // Two here matches the two scaffolds, 3 and 9, not the four contig records.
    EXPECT_NE(err.find("contig number count finished!\t2\n"), std::string::npos);

    ASSERT_EQ(m.scafid.size(), 2u);
    Scaf& s = m.at(3);
    ASSERT_EQ(s.gapSum, 2u);
    // contig text spread over two lines is joined unchanged
    EXPECT_EQ(s.contigs, (std::vector<std::string>{"AAAACCCC", "GGGGTTTT", "ACGT"}));
    // Each value is the N run field of a contig header, in contig index order.
    EXPECT_EQ(s.front_gap_lens, (std::vector<int>{0, 12, 1}));
    const Gap& g0 = s.gaps[0];
    EXPECT_EQ(g0.id, 4);
    EXPECT_EQ(g0.greadSum, 3u);
    EXPECT_EQ(g0.gap_length, 12);
    // The contig index field of the header: gap number 4 sits after contig 0.
    EXPECT_EQ(g0.before_contig_id, 0);
    // a CR before the line end belongs to the line end; then one trailing
    // non-ACGTN character goes, a second one stays
    EXPECT_EQ(g0.reads, (std::vector<std::string>{"AAACC", "GGGGAx", "G"}));
    // Worked through: "GGGGAxy\r" loses the CR with the line end, then the trailing y, and leaves
    // GGGGAx. Positions follow their reads in file order, including the negative first one.
    EXPECT_EQ(g0.position, (std::vector<int>{-5, 3, 9}));
    EXPECT_EQ(s.gaps[1].id, 7);
    EXPECT_EQ(s.gaps[1].reads, (std::vector<std::string>{"TTAC"}));
    // Gap number 7 gave contig index 1, so it sits at gaps[1]. Gaps are placed by contig index,
    // not by file order.
    EXPECT_EQ(s.gaps[1].before_contig_id, 1);

    // A scaffold with one contig has no gap, so gapSum is 0 and gaps is empty.
    Scaf& single = m.at(9);
    EXPECT_EQ(single.gapSum, 0u);
    EXPECT_TRUE(single.gaps.empty());
    EXPECT_EQ(single.contigs[0], "CCCCCC");
}

// Loadgapfile takes only a path, so the compressed run differs only by the file it reads. The two
// id maps, and every gap's reads, positions and gap number, must be equal.
TEST(Loaders, GzipGapFileGivesSameModel) {
    TempDir dir;
    const std::string gaps = ">4\t12\t-5\t3\t0\t300\nAAACC\n>7\t1\t-2\t3\t1\t300\nTTAC\n";
    Model plain = load(dir, gaps, kContigs);
    Model gz = load(dir, gaps, kContigs, true);
    ASSERT_EQ(plain.scafid, gz.scafid);
    for (int id : {3, 9}) {
        Scaf &a = plain.at(id), &b = gz.at(id);
        ASSERT_EQ(a.gapSum, b.gapSum);
        // The loop bound comes from the plain model; the ASSERT above ensures the gzip model has
        // as many gaps.
        for (Len_t i = 0; i < a.gapSum; ++i) {
            EXPECT_EQ(a.gaps[i].reads, b.gaps[i].reads);
            EXPECT_EQ(a.gaps[i].position, b.gaps[i].position);
            EXPECT_EQ(a.gaps[i].id, b.gaps[i].id);
        }
    }
}

// An empty gap file is reported but does not end the run. Scaffolds still come from the contig
// file, and each gap keeps the default id -1 with no reads.
TEST(Loaders, EmptyGapFileLeavesEveryGapReadless) {
    TempDir dir;
    testing::internal::CaptureStderr();
    Model m = load(dir, "", kContigs);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Is gapread.fa or contig.fa empty? Can't find read or contig seq\nThe gap read file " +
                       dir.path() + "/g.fa holds no record\n"),
              std::string::npos);
    for (const Gap& g : m.at(3).gaps) {
        EXPECT_EQ(g.id, -1);
        EXPECT_EQ(g.greadSum, 0u);
    }
    // Contigs still load in full, including the two-line contig 3_1.
    EXPECT_EQ(m.at(3).contigs[1], "GGGGTTTT");
}

// The stray line is 28 characters before its newline, the count the skip message gives. No
// scaffold is made from it.
TEST(Loaders, StrayTextStaysOutOfTheModel) {
    TempDir dir;
    const std::string contigs =
        "stray text before any header\n"
        ">scaffold5_0\t0\nA\n>scaffold5_1\t3\nCC\n";
    testing::internal::CaptureStderr();
    Model m = load(dir, "", contigs);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Skip 28 characters before the first contig header\n"), std::string::npos);
    // Only scaffold 5 comes out; the stray text adds no entry.
    ASSERT_EQ(m.scafid.size(), 1u);
    // a one-base contig is stored at its own slot
    EXPECT_EQ(m.at(5).contigs, (std::vector<std::string>{"A", "CC"}));
    EXPECT_EQ(m.at(5).front_gap_lens, (std::vector<int>{0, 3}));
}

// CR LF line ends read as LF line ends: no CR becomes a base or a field.
TEST(Loaders, CrLfLineEndsReadAsLf) {
    TempDir dir;
    const std::string gaps = ">1\t12\t-2\t3\t0\t300\nAAAA\n>2\t5\t0\t3\t1\t0\nCCGG\n";
    const std::string contigs = ">scaffold3_0\t0\nAAAACCCC\n>scaffold3_1\t12\nGGGG\nTTTT\n>scaffold3_2\t1\nACGT\n";
    // Turns each LF into CR LF and leaves every other byte as it is; both the gap and the contig
    // text go through it.
    auto crlf = [](std::string t) {
        std::string out;
        for (char c : t) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    };
    testing::internal::CaptureStderr();
    Model lf = load(dir, gaps, contigs);
    Model cr = load(dir, crlf(gaps), crlf(contigs));
    // The messages of both loads are captured only to keep them out of the test output.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(cr.at(3).contigs, lf.at(3).contigs);
    EXPECT_EQ(cr.at(3).contigs[1], "GGGGTTTT");
    EXPECT_EQ(cr.at(3).front_gap_lens, lf.at(3).front_gap_lens);
    // Both gaps of scaffold 3 are compared field by field, including gap_length parsed from the
    // last header field before a CR.
    for (int i : {0, 1}) {
        EXPECT_EQ(cr.at(3).gaps[i].reads, lf.at(3).gaps[i].reads);
        EXPECT_EQ(cr.at(3).gaps[i].position, lf.at(3).gaps[i].position);
        EXPECT_EQ(cr.at(3).gaps[i].gap_length, lf.at(3).gaps[i].gap_length);
    }
}

// The records are counted and placed from one reading, so a gap read file
// that can be read only once (a pipe, a FIFO) gives the same model.
TEST(Loaders, GapReadFileFromAFifo) {
    TempDir dir;
    const std::string gaps = ">4\t12\t-5\t3\t0\t300\nAAACC\n>7\t1\t-2\t3\t1\t300\nTTAC\n>4\t12\t3\t3\t0\t300\nGGGG\n";
    const std::string fifo = dir.path() + "/g.fifo";
    // The named pipe lives in the temp dir; the test stops here if it cannot be made.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string con = dir.write("c.fa", kContigs);
    // Opening an ofstream on the FIFO blocks until Loadgapfile opens it for reading. The temporary
    // stream closes at the end of the statement, so the reader sees end of file. join() comes
    // after the loads, or the open would never return.
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << gaps; });
    Model m;
    testing::internal::CaptureStderr();
    // Only the gap file is a FIFO. The contig file stays regular, because a FIFO contig file is
    // refused further down.
    Loadgapfile(fifo, con, m.scaffolds, m.scafid);
    Loadcontigfile(con, m.scaffolds, m.scafid);
    testing::internal::GetCapturedStderr();
    writer.join();
    // Gap 4's reads come from the first and third records, with the gap 7 record between them, in
    // one pass over the pipe.
    EXPECT_EQ(m.at(3).gaps[0].reads, (std::vector<std::string>{"AAACC", "GGGG"}));
    EXPECT_EQ(m.at(3).gaps[0].position, (std::vector<int>{-5, 3}));
    EXPECT_EQ(m.at(3).gaps[1].reads, (std::vector<std::string>{"TTAC"}));
}

// Bytes after the last gzip member are ignored with one warning naming the
// file; a second member is read on.
TEST(Loaders, TrailingGarbageAfterGzipIsNamedOnce) {
    TempDir dir;
    const std::string one = ">4\t12\t-5\t3\t0\t300\nAAACC\n";
    const std::string two = ">4\t12\t3\t3\t0\t300\nGGGG\n";
    // slurp reads the compressed bytes back so that cases can join gzip members and append raw
    // bytes.
    const std::string a = vorn_test::slurp(dir.write_gz("a.gz", one));
    const std::string b = vorn_test::slurp(dir.write_gz("b.gz", two));
    const std::string con = dir.write("c.fa", kContigs);
    // reads is the expected greadSum of gap 0 of scaffold 3; warned says whether the
    // trailing-garbage warning must appear.
    struct Case {
        const char* name;
        std::string bytes;
        int reads;
        bool warned;
    } cases[] = {
        {"two members", a + b, 2, false},
        {"text after the member", a + ">5\t1\t0\t3\t1\t0\nCC\n", 1, true},
        {"one byte after the member", a + "\x1f", 1, true},
        {"a member then garbage", a + b + std::string(40, '\0'), 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case rewrites t.gz, so the warning must name that path.
        const std::string g = dir.write("t.gz", c.bytes);
        Model m;
        testing::internal::CaptureStderr();
        Loadgapfile(g, con, m.scaffolds, m.scafid);
        const std::string err = testing::internal::GetCapturedStderr();
        // Both members hold gap 4 records, so two gzip members give 2. A plain text record after a
        // member is not read as a record, so that case gives 1.
        EXPECT_EQ(static_cast<int>(m.at(3).gaps[0].greadSum), c.reads);
        const std::string warning = "Warning: gap read file " + g + ": decompression OK, trailing garbage ignored\n";
        const size_t at = err.find(warning);
        EXPECT_EQ(at != std::string::npos, c.warned);
        if (at != std::string::npos) {
            // Searching again from one past the first hit shows the warning appears only once.
            EXPECT_EQ(err.find(warning, at + 1), std::string::npos);
        }
    }
}

// Records are numbered from 1 in file order. Each record that does not fit the model is skipped
// with a message, and the records around it still load: record 2 names scaffold 8, record 6 gives
// gap 0 a second number, and record 7 has the huge length.
TEST(Loaders, RecordsThatBreakTheModelAreSkipped) {
    TempDir dir;
    const std::string gaps =
        ">1\t12\t0\t3\t0\t300\nAAAA\n"       // kept
        ">2\t12\t0\t8\t0\t300\nCCCC\n"       // scaffold 8 is not loaded
        ">3\t12\t0\t3\t2\t300\nGGGG\n"       // scaffold 3 has only gaps 0 and 1
        ">1\t12\t0\t3\t1\t300\nTTTT\n"       // gap number 1 already belongs to gap 0
        ">5\t-4\t0\t3\t1\t300\nACAC\n"       // negative gap length
        ">6\t12\t0\t3\t0\t300\nGTGT\n"       // gap 0 already holds number 1
        ">8\t200000000\t0\t3\t1\t0\nGTGT\n"  // absurd gap length
        ">0\t12\t0\t3\t1\t0\nGTGT\n\n"       // gap number 0 for gap 1; a blank line between records
        ">1\t12\t7\t3\t0\t300\nCAAA\n";      // kept
    testing::internal::CaptureStderr();
    Model m = load(dir, gaps, kContigs);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Skip gap read record 2"), std::string::npos);
    EXPECT_NE(err.find("Skip gap read record 6"), std::string::npos);
    // Skipping the record for scaffold 8 adds no scaffold for it.
    EXPECT_EQ(m.scafid.count(8), 0u);
    const Gap& g0 = m.at(3).gaps[0];
    EXPECT_EQ(g0.id, 1);
    // no placeholder reads are left for skipped records of the same number
    EXPECT_EQ(g0.reads, (std::vector<std::string>{"AAAA", "CAAA"}));
    // Positions 0 and 7 come from the first and last records, the only two that reach gap 0.
    EXPECT_EQ(g0.position, (std::vector<int>{0, 7}));
    EXPECT_EQ(g0.greadSum, 2u);
    // Gap 1 takes number 0 from record 8 even though record 4 offered number 1 first and was
    // skipped. The blank line after record 8 does not stop the reading.
    EXPECT_EQ(m.at(3).gaps[1].id, 0);
    EXPECT_NE(err.find("Skip gap read record 7 (>8): gap length out of range"), std::string::npos);
}

// Both ends of the position range, plus and minus 200000000, are kept. The death test below
// refuses 200000001 and -200000001, so the bound is inclusive.
TEST(Loaders, PositionsAtTheBoundAreKept) {
    TempDir dir;
    Model m = load(dir, ">1\t12\t-200000000\t3\t0\t300\nAAAA\n>1\t12\t200000000\t3\t0\t300\nCCCC\n", kContigs);
    EXPECT_EQ(m.at(3).gaps[0].position, (std::vector<int>{-200000000, 200000000}));
}

// A record that does not parse ends the run in the counting pass, before
// anything is written, naming the file, the record and the field.
TEST(LoadersDeathTest, UnparsedRecordEndsTheRun) {
    TempDir dir;
    const std::string good = ">1\t12\t0\t3\t0\t300\nAAAA\n";
    struct Case {
        const char* record;
        const char* message;
    } cases[] = {
        {">2\tx\t0\t3\t1\t300\nCCCC\n",
         "Gap read file .*record 2 \\(line 3\\): field 2 \\(gap length\\) \"x\" is not a whole number"},
        {">2\t1\t9999999999\t3\t1\t300\nCCCC\n",
         "Gap read file .*record 2 \\(line 3\\): field 3 \\(position\\) \"9999999999\""},
        // positions no read of a gap can have: sums of them would leave the int range
        {">2\t1\t2147483647\t3\t1\t300\nCCCC\n",
         "Gap read file .*record 2 \\(line 3\\): field 3 \\(position\\) \"2147483647\" lies more than 200000000 "
         "bases from the gap's first base; no read of a gap starts there"},
        {">2\t1\t-2147483648\t3\t1\t300\nCCCC\n", "Gap read file .*field 3 \\(position\\) \"-2147483648\" lies more"},
        {">2\t1\t200000001\t3\t1\t300\nCCCC\n", "Gap read file .*field 3 \\(position\\) \"200000001\" lies more"},
        {">2\t1\t-200000001\t3\t1\t300\nCCCC\n", "Gap read file .*field 3 \\(position\\) \"-200000001\" lies more"},
        {">2\t2147483648\t0\t3\t1\t300\nCCCC\n",
         "Gap read file .*field 2 \\(gap length\\) \"2147483648\" is not a whole number in"},
        {">2\t1\t0\tabc\t1\t300\nCCCC\n", "Gap read file .*field 4 \\(scaffold id\\) \"abc\""},
        {">2\t1\t0\t3\t12x\t300\nCCCC\n", "Gap read file .*field 5 \\(contig index\\) \"12x\""},
        {">2\nCCCC\n", "Gap read file .*record 2 \\(line 3\\): the header \">2\" has no field 2 \\(gap length\\)"},
        {">2\t1\t0\t3\nCCCC\n", "Gap read file .*has no field 5 \\(contig index\\)"},
        {">2x\t1\t0\t3\t1\t300\nCCCC\n",
         "Gap read file .*field 1 \\(gap number\\) \">2x\" is not '>' and a whole number"},
        {">-9\t1\t0\t3\t1\t300\nCCCC\n", "Gap read file .*field 1 \\(gap number\\) \">-9\""},
        {">\t1\t0\t3\t1\t300\nCCCC\n", "Gap read file .*field 1 \\(gap number\\) \">\""},
        {"junk\n",
         "Error in load gap file\nGap read file .*g.fa(.gz)?, record 2 \\(line 3\\): the line \"junk\" does not"},
        {">2\t1\t0\t3\t1\t300\n", "Gap read file .*record 2 \\(line 3\\): the file ends before the record's read line"},
        // a header is six TAB-separated whole numbers, no more, no fewer
        {">2\t1\t0\t3\t1\nCCCC\n", "Gap read file .*record 2 \\(line 3\\): the header .* has no field 6 \\(insert size\\)"},
        {">2\t1\t0\t3\t1\t300\t7\nCCCC\n",
         "Gap read file .*record 2 \\(line 3\\): the header .* has a field 7 \"7\" after the insert size; a header has "
         "six TAB-separated fields"},
        {">2 1 0 3 1 300\nCCCC\n", "Gap read file .*field 1 \\(gap number\\) \">2 1 0 3 1 300\" is not '>'"},
        {">2\t1\t0\t3\t1\tabc\nCCCC\n", "Gap read file .*field 6 \\(insert size\\) \"abc\" is not a whole number"},
        {">2\t1\t0\t3\t1\t99999999999999999999999\nCCCC\n", "Gap read file .*field 6 \\(insert size\\) \"9+\""},
        {">2\t\t1\t0\t3\t1\t300\nCCCC\n", "Gap read file .*field 2 \\(gap length\\) \"\" is not a whole number"},
        {">2\t1\t0\t3\t1\t300 \nCCCC\n", "Gap read file .*field 6 \\(insert size\\) \"300 \""},
        {" >2\t1\t0\t3\t1\t300\nCCCC\n", "Error in load gap file\nGap read file .*record 2 \\(line 3\\): the line \" >2"},
        // one gap number, two gap lengths: both lines are named
        {">1\t13\t0\t3\t0\t300\nCCCC\n",
         "Gap read file .*record 2 \\(line 3\\): gap number 1 has the gap length 13, but 12 on line 1"},
    };
    // Each case runs with a plain and a gzip gap file, so both readers must give the same message.
    // EXPECT_EXIT runs the block in a child process; std::exit(0) there means the load did not
    // fail, which does not match exit code 255.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        for (bool gz : {false, true}) {
            // The plain and gzip names differ, which is why the junk case matches g.fa(.gz)?.
            const std::string g = gz ? dir.write_gz("g.fa.gz", good + c.record) : dir.write("g.fa", good + c.record);
            const std::string con = dir.write("c.fa", kContigs);
            EXPECT_EXIT(
                {
                    Model m;
                    Loadgapfile(g, con, m.scaffolds, m.scafid);
                    std::exit(0);
                },
                ::testing::ExitedWithCode(255), c.message);
        }
    }
}

// A gzip file that is cut short or corrupt is not read as a shorter file.
TEST(LoadersDeathTest, DamagedGzipGapFileEndsTheRun) {
    TempDir dir;
    std::string text;
    // 300 records alternate between gap numbers 0 and 1 with the same contig index. That is enough
    // compressed data for half the file to end inside the stream.
    for (int i = 0; i < 300; ++i)
        text +=
            ">" + std::to_string(i % 2) + "\t12\t-3\t3\t" + std::to_string(i % 2) + "\t300\nACGTACGTTTGACCATGACCAGT\n";
    const std::string whole = vorn_test::slurp(dir.write_gz("w.gz", text));
    std::string crc = whole;
    // A gzip trailer is a CRC-32 and then the input size, four little-endian bytes each. Six bytes
    // from the end is inside the CRC, so the data inflates but the check fails.
    crc[crc.size() - 6] = static_cast<char>(crc[crc.size() - 6] ^ 0x5a);  // trailer checksum
    const std::string con = dir.write("c.fa", kContigs);
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"cut short", whole.substr(0, whole.size() / 2),
         "read error after record [0-9]+ \\(line [0-9]+\\): unexpected end"},
        {"cut in the trailer", whole.substr(0, whole.size() - 3), "read error after record [0-9]+ .*unexpected end"},
        {"bad checksum", crc, "read error after record [0-9]+ .*incorrect data check"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // bad.gz is rewritten for each case, and the expected message names that file.
        const std::string g = dir.write("bad.gz", c.bytes);
        EXPECT_EXIT(
            {
                Model m;
                Loadgapfile(g, con, m.scaffolds, m.scafid);
                std::exit(0);
            },
            ::testing::ExitedWithCode(255), std::string("Gap read file .*bad.gz: ") + c.message);
    }
    // the whole file still reads
    Model m;
    testing::internal::CaptureStderr();
    Loadgapfile(dir.write("ok.gz", whole), con, m.scaffolds, m.scafid);
    testing::internal::GetCapturedStderr();
    // The undamaged file yields all 300 reads, 150 in each gap of scaffold 3.
    EXPECT_EQ(m.at(3).gaps[0].greadSum + m.at(3).gaps[1].greadSum, 300u);
}

// A record without bases keeps its front gap length, so the N run of the gap
// in front of it stays in the filled scaffold.
TEST(Loaders, ContigRecordWithoutBasesKeepsItsGapLength) {
    TempDir dir;
    // Contig 4_1 is followed directly by the next header, and 4_3 ends the file without a sequence
    // line.
    const std::string contigs = ">scaffold4_0\t0\nACGTACGT\n>scaffold4_1\t25\n>scaffold4_2\t7\nTTTT\n>scaffold4_3\t9\n";
    testing::internal::CaptureStderr();
    Model m = load(dir, "", contigs);
    testing::internal::GetCapturedStderr();
    // An empty string holds each such slot, so contig indexes stay equal to vector positions.
    EXPECT_EQ(m.at(4).contigs, (std::vector<std::string>{"ACGTACGT", "", "TTTT", ""}));
    EXPECT_EQ(m.at(4).front_gap_lens, (std::vector<int>{0, 25, 7, 9}));
}

// A sequence line holds letters only: every other byte would become a base of
// the filled scaffold. Each byte class is refused by file, line and column.
TEST(LoadersDeathTest, ContigByteThatIsNoLetterEndsTheRun) {
    TempDir dir;
    // The gap file is written once; only the contig file changes per case.
    const std::string gaps = dir.write("g.fa", ">4\t12\t-5\t3\t0\t300\nAAACC\n");
    struct Case {
        const char* name;
        std::string line;  // line 5, the second line of contig 3_1
        const char* message;
    } cases[] = {
        {"blank", "GGGG TTTT", "the byte 0x20 at column 5"},
        {"TAB", "GGGG\tTTTT", "the byte 0x09 at column 5"},
        {"digit", "GGGG1", "'1' at column 5"},
        {"punctuation", "-GGG", "'-' at column 1"},
        {"gap sign of an alignment", "GG.T", "'\\.' at column 3"},
        {"CR inside the line", "GG\rTT", "the byte 0x0D at column 3"},
        {"CR before the CR of the line end", "GGTT\r\r", "the byte 0x0D at column 5"},
        {"NUL", std::string("GG\0T", 4), "the byte 0x00 at column 3"},
        {"byte above 0x7F", "GG\xc3\xa9", "the byte 0xC3 at column 3"},
        // vorn's own log appended to its contig file (`2>> contigs.fa`)
        {"a log line", "Number count finished!", "the byte 0x20 at column 7"},
    };
    // Columns count from 1. In "GGTT\r\r" only the last CR belongs to the line end, so the CR in
    // column 5 is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string con =
            dir.write("c.fa", ">scaffold3_0\t0\nAAAACCCC\n>scaffold3_1\t12\nGGGG\n" + c.line +
                                  "\n>scaffold3_2\t1\nACGT\n>scaffold9_0\t0\nCCCCCC\n");
        EXPECT_EXIT(
            {
                Model m;
                Loadgapfile(gaps, con, m.scaffolds, m.scafid);
                Loadcontigfile(con, m.scaffolds, m.scafid);
                std::exit(0);
            },
            ::testing::ExitedWithCode(255),
            std::string("Contig file .*c.fa, line 5: the sequence line holds ") + c.message +
                ", which is not a letter");
    }
}

// Every letter is a base as darv takes it (IUPAC codes, lower case), and a
// CR before the line end belongs to the line end; text before the first
// header belongs to no contig and is only skipped.
TEST(Loaders, EveryLetterIsABase) {
    TempDir dir;
    std::string letters;
    // Builds all 52 letters, A to Z and then a to z.
    for (char c = 'A'; c <= 'Z'; ++c) letters += c;
    for (char c = 'a'; c <= 'z'; ++c) letters += c;
    testing::internal::CaptureStderr();
    // The text before the first header holds a colon, a blank and a digit, bytes a sequence line
    // would refuse, yet it is only skipped. The first contig's two lines join across a CR LF line
    // end.
    Model m = load(dir, "", "a note: 1\n>scaffold3_0\t0\n" + letters + "\r\nACGT\n>scaffold3_1\t2\nRYKM\r\n");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(m.at(3).contigs, (std::vector<std::string>{letters + "ACGT", "RYKM"}));
}

// Gap read records that give a gap another length than the N run of the
// contig file (files of two darv runs) end the run, naming both files, the
// gap and both lengths.
TEST(LoadersDeathTest, GapLengthOtherThanItsNRunEndsTheRun) {
    TempDir dir;
    const std::string con = dir.write("c.fa", kContigs);  // gap 0 of scaffold 3: 12 N; gap 1: 1 N
    struct Case {
        const char* gaps;
        const char* message;
    } cases[] = {
        {">4\t13\t-5\t3\t0\t300\nAAACC\n", "Gap number 4 \\(scaffold 3, gap 0 between contigs 0 and 1\\): the gap "
                                            "read file .*g.fa gives the gap length 13, the contig file .*c.fa the N "
                                            "run 12 \\(contig 3_1\\); the two files must come from the same darv run"},
        {">4\t11\t-5\t3\t0\t300\nAAACC\n", "gives the gap length 11, the contig file .*c.fa the N run 12 "},
        {">4\t12\t-5\t3\t0\t300\nAAACC\n>7\t0\t-2\t3\t1\t300\nTTAC\n",
         "Gap number 7 \\(scaffold 3, gap 1 between contigs 1 and 2\\): .* gives the gap length 0, .* the N run 1 "
         "\\(contig 3_2\\)"},
        {">7\t2\t-2\t3\t1\t300\nTTAC\n", "gives the gap length 2, .* the N run 1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gaps);
        const std::string g = dir.write("g.fa", c.gaps);
        EXPECT_EXIT(
            {
                Model m;
                Loadgapfile(g, con, m.scaffolds, m.scafid);
                Loadcontigfile(con, m.scaffolds, m.scafid);
                check_gap_lengths(g, con, m.scaffolds, m.scafid);
                std::exit(0);
            },
            ::testing::ExitedWithCode(255), c.message);
    }
}

// Equal lengths pass, and so does a gap without reads, which has no length of
// its own to compare.
TEST(Loaders, GapLengthEqualToItsNRunIsAccepted) {
    TempDir dir;
    // The third case, an empty gap file, leaves every gap without reads and so with no length to
    // check.
    for (const char* gaps : {">4\t12\t-5\t3\t0\t300\nAAACC\n>7\t1\t-2\t3\t1\t300\nTTAC\n",
                             ">7\t1\t-2\t3\t1\t300\nTTAC\n", ""}) {
        SCOPED_TRACE(gaps);
        testing::internal::CaptureStderr();
        Model m = load(dir, gaps, kContigs);
        // The paths are the ones load just wrote in this TempDir.
        check_gap_lengths(dir.path() + "/g.fa", dir.path() + "/c.fa", m.scaffolds, m.scafid);
        // No mismatch message may appear; a mismatch would also have ended the process.
        EXPECT_EQ(testing::internal::GetCapturedStderr().find("the same darv run"), std::string::npos);
    }
}

TEST(LoadersDeathTest, BadInputFileEndsTheRunNamingItsCause) {
    TempDir dir;
    const std::string goodGaps = dir.write("ok.fa", ">1\t12\t0\t3\t0\t300\nAAAA\n");
    const std::string goodContigs = dir.write("okc.fa", kContigs);
    // Nothing ever opens the FIFO for writing, so the contig FIFO case can only finish if the
    // loader refuses the file by its type.
    const std::string fifo = dir.path() + "/c.fifo";  // no writer: opening it would wait
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string gaps, contigs;
        const char* message;
    } cases[] = {
        {"missing gap file", dir.path() + "/none.fa", goodContigs,
         "Fail to load file .*none.fa\n.*none.fa: No such file"},
        {"missing contig file", goodGaps, dir.path() + "/none2.fa",
         "Fail to load file .*none2.fa\n.*none2.fa: No such file"},
        {"header without >", dir.write("bad.fa", "1\t12\t0\t3\t0\t300\nAAAA\n"), goodContigs, "Error in load gap file"},
        {"contig header without _", goodGaps, dir.write("c1.fa", ">scaffold3\t0\nACGT\n"),
         "position error \n-1\t10\nContig file .*c1.fa, line 1: the header \">scaffold3\t0\" has no '_'"},
        {"TAB before _", goodGaps, dir.write("c2.fa", ">scaffold3\t0_1\nACGT\n"), "position error \n12\t10"},
        {"TAB missing", goodGaps, dir.write("c3.fa", ">scaffold3_0 0\nACGT\n"),
         "position error \n10\t-1\n.*has no TAB after the contig index"},
        {"negative front length", goodGaps, dir.write("c4.fa", ">scaffold3_0\t-2\nACGT\n"),
         "position error \n10\t12\nContig file .*c4.fa, line 1: the header \">scaffold3_0\t-2\" has the N run length"},
        {"id not a number", goodGaps, dir.write("c5.fa", ">scaffold3_0\t0\nAC\n>scaffoldX_1\t2\nACGT\n"),
         "Start to count contig number\nContig file .*c5.fa, line 3: .* has the scaffold id \"X\", which is not"},
        {"scaffold id 0", goodGaps, dir.write("c8.fa", ">scaffold3_0\t0\nAC\n>scaffold0_0\t0\nACGT\n"),
         "scaffold id >scaffold0_0\t0\t0\nContig file .*c8.fa, line 3: the header \">scaffold0_0\t0\" has the "
         "scaffold id 0; scaffold ids begin at 1"},
        {"contig record twice", goodGaps,
         dir.write("c9.fa", ">scaffold3_0\t0\nAC\n>scaffold3_1\t5\nGG\n>scaffold3_1\t5\nGG\n"),
         "Contig file .*c9.fa, line 5: the header \">scaffold3_1\t5\" repeats the contig 3_1 of line 3"},
        // a hole in a scaffold's contig numbers: the records after it would
        // have no place, so the first number missing is named
        {"contig number missing", goodGaps,
         dir.write("c10.fa", ">scaffold3_0\t0\nAC\n>scaffold9_0\t0\nGG\n>scaffold3_2\t5\nGG\n>scaffold3_3\t5\nTT\n"),
         "Contig file .*c10.fa, line 5: scaffold 3 has no contig 1 before its contig 2 \\(contig records must be "
         "numbered from 0 without a hole\\)"},
        {"contig 0 missing", goodGaps, dir.write("c11.fa", ">scaffold3_0\t0\nAC\n>scaffold5_1\t5\nGG\n"),
         "Contig file .*c11.fa, line 3: scaffold 5 has no contig 0 before its contig 1"},
        {"contig file a FIFO", goodGaps, fifo,
         "Fail to load file .*c.fifo\n.*c.fifo is not a regular file: the contig file is read twice, so it must be a "
         "regular file"},
        {"index not a number", goodGaps, dir.write("c6.fa", ">scaffold3_1x\t0\nACGT\n"),
         "Contig file .*c6.fa, line 1: .* has the contig index \"1x\""},
        {"front length 12x", goodGaps, dir.write("c7.fa", ">scaffold3_0\t12x\nACGT\n"), "N run length \"12x\""},
        {"gap file is a directory", dir.path(), goodContigs, "Fail to load file .*\n.* is a directory, not a file"},
        {"contig file is a directory", goodGaps, dir.path(), "Fail to load file .*\n.* is a directory, not a file"},
        {"gzip contig file", goodGaps, dir.write_gz("c.fa.gz", kContigs),
         "Fail to load file .*c.fa.gz\n.*c.fa.gz is gzip-compressed; the contig file is read as plain text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both loaders run in the child; the expected message is matched against the stderr of
        // whichever step ends the run.
        EXPECT_EXIT(
            {
                Model m;
                Loadgapfile(c.gaps, c.contigs, m.scaffolds, m.scafid);
                Loadcontigfile(c.contigs, m.scaffolds, m.scafid);
                std::exit(0);
            },
            ::testing::ExitedWithCode(255), c.message);
    }
}

// chomp_read drops at most one trailing character that is not A, C, G, T or N in either case:
// "AC\r\r" loses one CR, "AC-" its dash, and "acgtn" and "" stay as they are.
TEST(Loaders, OneTrailingNonBaseIsDroppedAndArraysAreResetOrEmptied) {
    struct Case {
        std::string in, out;
    } chomp[] = {{"ACGT\r", "ACGT"}, {"ACGTN", "ACGTN"}, {"acgtn", "acgtn"},
                 {"AC\r\r", "AC\r"}, {"", ""},           {"AC-", "AC"}};
    for (const auto& c : chomp) {
        std::string s = c.in;
        chomp_read(s);
        EXPECT_EQ(s, c.out);
        // The same inputs go through the char* overload, as NUL-terminated copies.
        std::vector<char> buf(c.in.begin(), c.in.end());
        buf.push_back('\0');
        chomp_read(buf.data());
        EXPECT_EQ(std::string(buf.data()), c.out);
    }
    int ints[3] = {4, 5, 6};
    // Only the first n entries are set; ints[2] keeps 6.
    Initial(ints, 2);
    EXPECT_EQ(ints[0], 0);
    EXPECT_EQ(ints[1], 0);
    EXPECT_EQ(ints[2], 6);
    std::string strs[2];
    // For strings, Initial sets each of the first n entries to 100 N.
    Initial(strs, 2);
    EXPECT_EQ(strs[1], std::string(100, 'N'));
    // findsetmax never returns below 0: empty and all-negative inputs give 0, and {-3, 4, 2} gives
    // 4.
    EXPECT_EQ(findsetmax({}), 0);
    EXPECT_EQ(findsetmax({-3, -1}), 0);
    EXPECT_EQ(findsetmax({-3, 4, 2}), 4);

    Scaf s;
    s.gapSum = 1;
    s.gaps.resize(1);
    s.gaps[0].reads = {"A"};
    s.contigs = {"A", "C"};
    s.front_gap_lens = {0, 1};
    // scaffold_delete empties the scaffold's gaps and its contigs.
    scaffold_delete(s);
    EXPECT_TRUE(s.gaps.empty());
    EXPECT_TRUE(s.contigs.empty());
}
