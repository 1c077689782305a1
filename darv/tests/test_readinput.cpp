#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "Read2Scaf.h"
#include "darv.h"
#include "model_fixture.h"

using namespace darv;
using darv_test::ModelFixture;
using darv_test::slurp;
using darv_test::TempDir;
using gapfill_test::write_gz;

namespace {

struct Read {
    std::string name, seq;
};

std::string fasta(const std::vector<Read>& reads) {
    std::string s;
    for (const Read& r : reads) s += ">" + r.name + "\n" + r.seq + "\n";
    return s;
}
std::string fastq(const std::vector<Read>& reads) {
    std::string s;
    // quality lines beginning with '@' and '>' are still quality lines
    for (const Read& r : reads) s += "@" + r.name + "\n" + r.seq + "\n+\n" + std::string(r.seq.size(), '@') + "\n";
    return s;
}
std::vector<Read> interleave(const std::vector<Read>& a, const std::vector<Read>& b) {
    std::vector<Read> out;
    for (size_t i = 0; i < a.size(); ++i) {
        out.push_back(a[i]);
        out.push_back(b[i]);
    }
    return out;
}
std::string crlf(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}
std::string sorted_records(const std::string& text) {
    std::vector<std::string> recs;
    std::istringstream in(text);
    std::string head, seq;
    while (std::getline(in, head) && std::getline(in, seq)) recs.push_back(head + "\n" + seq + "\n");
    std::sort(recs.begin(), recs.end());
    std::string out;
    for (const std::string& r : recs) out += r;
    return out;
}

// The fixture model with two running workers and the gap read file in a
// temporary directory.
class ReadInput : public testing::Test {
protected:
    ReadInput() {
        thread_num = 2;
        fout.open(gapFile().c_str(), std::ios::out | std::ios::trunc);
        testing::internal::CaptureStderr();
        StartWorkers();
        testing::internal::GetCapturedStderr();
    }
    ~ReadInput() override {
        sendSignal(kStop);
        ReleaseWorkers();
        if (fout.is_open()) fout.close();
        thread_num = 1;
        bufferSize = 500000;
        totalFoundNum = 0;
    }

    std::string gapFile() const { return dir.file("gapreads.fa"); }

    // Reads one file (or pair) into a fresh gap read file; returns its
    // text, the standard error in `err`.
    std::string run(const std::string& a, const std::string& b, int ins, std::string* err = nullptr) {
        fout.close();
        fout.open(gapFile().c_str(), std::ios::out | std::ios::trunc);
        readSumInEachGap.assign(2, 0);
        insertLength = ins;
        testing::internal::CaptureStderr();
        FindReadsInGaps(a, b, 2);
        const std::string e = testing::internal::GetCapturedStderr();
        if (err) *err = e;
        fout.flush();
        return slurp(gapFile());
    }

    ModelFixture m;
    TempDir dir;
};

}  // namespace

// Every loader kind reads the same pairs (or single reads) into the same gap
// read file: FASTA and FASTQ, plain and gzip, two files and interleaved,
// also with CRLF line ends, no line end after the last line, lines longer
// than any fixed buffer, and blank lines between records.
TEST_F(ReadInput, EveryLoaderKindGivesTheSameRecords) {
    std::vector<Read> a, b;
    for (int s = 0; s + 300 <= 1050; s += 17) {
        a.push_back({"p" + std::to_string(s) + "/1", m.read(s)});
        b.push_back({"p" + std::to_string(s) + "/2", ModelFixture::rc(m.read(s + 200))});
    }
    // A pair of long reads with a long name in the middle; with so small an
    // overlap ratio the first read places itself and its mate.
    OverRatio = 0.01;
    const std::string longName(3000, 'x'), longRead = m.read(250) + std::string(2500, 'C');
    a.insert(a.begin() + 5, Read{longName, longRead});
    b.insert(b.begin() + 5, Read{longName, std::string(1500, 'G')});

    const std::string reference = run(dir.write("a.fq", fastq(a)), dir.write("b.fq", fastq(b)), 300);
    ASSERT_FALSE(reference.empty());
    EXPECT_NE(reference.find(">0\t50\t-50\t7\t0\t300\n" + longRead + "\n"), std::string::npos);
    EXPECT_NE(reference.find(">0\t50\t-1250\t7\t0\t300\n" + std::string(1500, 'C') + "\n"), std::string::npos);
    EXPECT_EQ(readSumInEachGap[0] + readSumInEachGap[1],
              static_cast<int>(std::count(reference.begin(), reference.end(), '>')));

    std::string noEnd = fasta(a);
    noEnd.pop_back();
    write_gz(dir.file("a.fa.gz"), fasta(a));
    write_gz(dir.file("b.fa.gz"), fasta(b));
    write_gz(dir.file("a.fq.gz"), fastq(a));
    write_gz(dir.file("b.fq.gz"), crlf(fastq(b)));
    write_gz(dir.file("ab.fq.gz"), fastq(interleave(a, b)));
    std::string abNoEnd = fasta(interleave(a, b));
    abNoEnd.pop_back();
    write_gz(dir.file("ab.fa.gz"), abNoEnd);
    const struct {
        const char* name;
        std::string a, b;
    } kinds[] = {
        {"fasta", dir.write("a.fa", fasta(a)), dir.write("b.fa", fasta(b))},
        {"fasta, no end of line, CRLF", dir.write("a2.fa", noEnd), dir.write("b2.fa", crlf(fasta(b)))},
        {"fastq, blank lines", dir.write("a3.fq", fastq(a) + "\n\n"), dir.write("b3.fq", "\n" + fastq(b))},
        {"fasta gzip", dir.file("a.fa.gz"), dir.file("b.fa.gz")},
        {"fastq gzip, CRLF", dir.file("a.fq.gz"), dir.file("b.fq.gz")},
        {"interleaved fasta", dir.write("ab.fa", fasta(interleave(a, b))), ""},
        {"interleaved fastq", dir.write("ab.fq", fastq(interleave(a, b))), ""},
        {"interleaved fasta gzip, no end of line", dir.file("ab.fa.gz"), ""},
        {"interleaved fastq gzip", dir.file("ab.fq.gz"), ""},
    };
    for (const auto& k : kinds) {
        std::string err;
        EXPECT_EQ(run(k.a, k.b, 300, &err), reference) << k.name;
        EXPECT_EQ(err.find("WARNING"), std::string::npos) << k.name << err;
    }
    std::string err;
    run(dir.file("ab.fq"), "", 300, &err);
    EXPECT_NE(err.find("Load pari-end reads in *.pair format done!\n"), std::string::npos);
    run(dir.file("ab.fa"), "", 300, &err);
    EXPECT_NE(err.find("Load pair-end reads in *.pair format done!\n"), std::string::npos);
    run(dir.file("a.fa"), dir.file("b.fa"), 300, &err);
    EXPECT_NE(err.find("Load pair-end reads in *.fa format done!\n"), std::string::npos);

    // Single-end: the same reads one by one, every kind alike.
    std::vector<Read> all = a;
    all.insert(all.end(), b.begin(), b.end());
    const std::string single = run(dir.write("s.fa", fasta(all)), "", 0, &err);
    ASSERT_FALSE(single.empty());
    EXPECT_NE(err.find("load SE file:" + dir.file("s.fa") + "!\n"), std::string::npos);
    EXPECT_NE(err.find("Load single-end reads in *.fa format done!\n"), std::string::npos);
    EXPECT_NE(err.find("Find reads finished!\n"), std::string::npos);
    EXPECT_NE(err.find("load SE read finished!\n"), std::string::npos);
    write_gz(dir.file("s.fa.gz"), crlf(fasta(all)));
    write_gz(dir.file("s.fq.gz"), fastq(all));
    EXPECT_EQ(run(dir.write("s.fq", fastq(all)), "", 0, &err), single);
    EXPECT_NE(err.find("Load single-end reads in *.fq format done!\n"), std::string::npos);
    EXPECT_EQ(run(dir.file("s.fa.gz"), "", 0), single);
    EXPECT_EQ(run(dir.file("s.fq.gz"), "", 0), single);
    // an interleaved file of a library without insert size: every read alone
    EXPECT_EQ(sorted_records(run(dir.file("ab.fa"), "", 0)), sorted_records(single));
}

// Batches: a full batch is handed over as soon as it is full, the rest at the
// end; within a batch the records of worker 0 come first, then worker 1's.
TEST_F(ReadInput, FullBatchesGoAtOnceAndWorkerZerosRecordsComeFirst) {
    // five reads, each placing one record, told apart by their gap position
    const int starts[] = {250, 240, 230, 220, 210};
    std::vector<Read> reads;
    for (int s : starts) reads.push_back({"r", m.read(s)});
    auto header = [](int s) { return ">0\t50\t" + std::to_string(s - 300) + "\t7\t0\t0\n"; };
    auto expect_order = [&](const std::string& text, std::vector<int> order) {
        std::string expected;
        for (int i : order) expected += header(starts[i]) + m.read(starts[i]) + "\n";
        EXPECT_EQ(text, expected);
    };

    bufferSize = 4;
    std::string err;
    const std::string four(fasta({reads.begin(), reads.begin() + 4}));
    expect_order(run(dir.write("four.fa", four), "", 0, &err), {0, 2, 1, 3});
    EXPECT_NE(err.find("bufferNum: 4\nFind reads finished!\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("bufferNum: ", err.find("bufferNum: ") + 1), std::string::npos) << err;
    EXPECT_NE(err.find("4 reads were found in gaps.\n"), std::string::npos);

    expect_order(run(dir.write("five.fa", fasta(reads)), "", 0, &err), {0, 2, 1, 3, 4});
    EXPECT_NE(err.find("bufferNum: 4\nbufferNum: 1\nFind reads finished!\n"), std::string::npos) << err;
    EXPECT_NE(err.find("5 reads were found in gaps.\n"), std::string::npos);
    EXPECT_EQ(readSumInEachGap[0], 5);
    EXPECT_EQ(readSumInEachGap[1], 0);

    // pairs: the same split
    std::vector<Read> b;
    for (size_t i = 0; i < reads.size(); ++i) b.push_back({"r", ModelFixture::rc(m.read(700))});
    bufferSize = 5;
    const std::string whole = run(dir.write("p1.fa", fasta(reads)), dir.write("p2.fa", fasta(b)), 300, &err);
    EXPECT_NE(err.find("bufferNum: 5\nLoad pair-end"), std::string::npos) << err;
    bufferSize = 2;
    EXPECT_EQ(sorted_records(run(dir.file("p1.fa"), dir.file("p2.fa"), 300, &err)), sorted_records(whole));
    EXPECT_NE(err.find("bufferNum: 2\nbufferNum: 2\nbufferNum: 1\nLoad pair-end"), std::string::npos) << err;
    const auto records = static_cast<std::uint64_t>(std::count(whole.begin(), whole.end(), '>'));
    EXPECT_EQ(totalFoundNum, 4u + 5u + 2 * records);
}

// An incomplete last record is dropped with a warning; so are the reads of
// a pair file that have no mate in the other file.
TEST_F(ReadInput, IncompleteRecordsAreDroppedWithAWarning) {
    const std::vector<Read> one{{"r1", m.read(250)}}, two{{"r1", m.read(250)}, {"r2", m.read(240)}};
    const std::string expected = run(dir.write("one.fq", fastq(one)), "", 0);
    ASSERT_FALSE(expected.empty());
    const struct {
        const char* name;
        std::string text;
    } cut[] = {
        {"header only", fastq(one) + "@r2\n"},
        {"no plus line", fastq(one) + "@r2\n" + m.read(240)},
    };
    for (const auto& k : cut) {
        std::string err;
        EXPECT_EQ(run(dir.write("cut.fq", k.text), "", 0, &err), expected) << k.name;
        EXPECT_NE(err.find("[WARNING]: the last record of " + dir.file("cut.fq")), std::string::npos) << k.name;
    }
    std::string err;
    const std::string mate = fasta({{"m", ModelFixture::rc(m.read(700))}});
    const std::string pairOne = run(dir.write("a1.fa", fasta(one)), dir.write("b1.fa", mate), 300);
    EXPECT_EQ(run(dir.write("a2.fa", fasta(two)), dir.file("b1.fa"), 300, &err), pairOne);
    EXPECT_NE(err.find("[WARNING]: " + dir.file("a2.fa") + " holds more reads than " + dir.file("b1.fa")),
              std::string::npos);
    EXPECT_EQ(run(dir.file("a1.fa"), dir.write("b2.fa", mate + mate), 300, &err), pairOne);
    EXPECT_NE(err.find("[WARNING]: " + dir.file("b2.fa") + " holds more reads than " + dir.file("a1.fa")),
              std::string::npos);
    EXPECT_EQ(run(dir.write("ab.fa", fasta(one) + mate + fasta(one)), "", 300, &err), pairOne);
    EXPECT_NE(err.find("[WARNING]: the last pair of " + dir.file("ab.fa") + " has no second read"),
              std::string::npos);
}

// The two files of a pair are read side by side within each batch; the
// records, their order, the batch sizes and the warnings are those of reading
// the pairs one by one (the interleaved file gives the reference), plain and
// gzip, also when one file is shorter than the other, mid-batch or at a
// batch boundary.
TEST_F(ReadInput, TwoFilesReadSideBySideKeepThePairOrder) {
    std::vector<Read> a, b;
    for (int i = 0; i < 11; ++i) {
        a.push_back({"p" + std::to_string(i) + "/1", m.read(200 + 7 * i)});
        b.push_back({"p" + std::to_string(i) + "/2", ModelFixture::rc(m.read(600 + 9 * i))});
    }
    auto first = [](const std::vector<Read>& v, size_t n) { return std::vector<Read>(v.begin(), v.begin() + n); };
    auto batches = [](const std::string& err) {
        std::string out;
        for (size_t p = err.find("bufferNum: "); p != std::string::npos; p = err.find("bufferNum: ", p + 1))
            out += err.substr(p, err.find('\n', p) - p + 1);
        return out;
    };
    bufferSize = 4;
    std::string refErr;
    const std::string reference = run(dir.write("ab.fq", fastq(interleave(a, b))), "", 300, &refErr);
    ASSERT_FALSE(reference.empty());
    ASSERT_EQ(batches(refErr), "bufferNum: 4\nbufferNum: 4\nbufferNum: 3\n");
    write_gz(dir.file("a.fq.gz"), fastq(a));
    write_gz(dir.file("b.fq.gz"), crlf(fastq(b)));
    const struct {
        const char* name;
        std::string a, b;
    } kinds[] = {
        {"plain", dir.write("a.fq", fastq(a)), dir.write("b.fq", fastq(b))},
        {"gzip", dir.file("a.fq.gz"), dir.file("b.fq.gz")},
        {"gzip and plain", dir.file("a.fq.gz"), dir.file("b.fq")},
    };
    for (const auto& k : kinds) {
        std::string err;
        EXPECT_EQ(run(k.a, k.b, 300, &err), reference) << k.name;
        EXPECT_EQ(batches(err), batches(refErr)) << k.name;
        EXPECT_EQ(err.find("WARNING"), std::string::npos) << k.name << err;
    }

    // One file shorter than the other: the pairs up to the shorter end, then
    // the warning naming the longer file.
    const struct {
        size_t na, nb;
        const char* batchSizes;
    } shorter[] = {
        {8, 9, "bufferNum: 4\nbufferNum: 4\n"},  // at a batch boundary
        {9, 8, "bufferNum: 4\nbufferNum: 4\n"},
        {6, 11, "bufferNum: 4\nbufferNum: 2\n"},  // mid-batch
        {11, 6, "bufferNum: 4\nbufferNum: 2\n"},
        {1, 3, "bufferNum: 1\n"},
    };
    for (const auto& k : shorter) {
        const size_t n = std::min(k.na, k.nb);
        const std::string expected = run(dir.write("ref.fq", fastq(interleave(first(a, n), first(b, n)))), "", 300);
        std::string err;
        const std::string fa = dir.write("sa.fq", fastq(first(a, k.na))), fb = dir.write("sb.fq", fastq(first(b, k.nb)));
        EXPECT_EQ(run(fa, fb, 300, &err), expected) << k.na << " " << k.nb;
        EXPECT_EQ(batches(err), k.batchSizes) << k.na << " " << k.nb;
        const std::string longer = k.na > k.nb ? fa : fb, other = k.na > k.nb ? fb : fa;
        EXPECT_NE(err.find("[WARNING]: " + longer + " holds more reads than " + other), std::string::npos) << err;
    }
    // A record cut short in the second file while the first goes on.
    std::string err;
    const std::string cut = dir.write("cut.fq", fastq(first(b, 5)) + "@p5/2\n");
    EXPECT_EQ(run(dir.file("a.fq"), cut, 300, &err),
              run(dir.write("ref5.fq", fastq(interleave(first(a, 5), first(b, 5)))), "", 300));
    EXPECT_NE(err.find("[WARNING]: the last record of " + cut + " (line 21) is incomplete and was dropped\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("holds more reads"), std::string::npos) << err;
}

// Errors of two files read side by side come in the order of reading the
// pairs one by one: the first file's record before its mate, an earlier pair
// before a later one, and nothing past the end of the shorter first file
// but the record that shows the second file to be longer.
TEST(ReadInputErrors, TwoFilesFailInPairOrder) {
    ModelFixture m;
    TempDir dir;
    auto records = [&](int n, int bad, char mate) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += std::string(1, i == bad ? '#' : '@') + "r" + std::to_string(i) + "/" + mate + "\n" +
                 m.read(200 + 5 * i) + "\n+\n" + std::string(100, 'I') + "\n";
        return s;
    };
    const std::string goodA = dir.write("a.fq", records(12, -1, '1'));
    const std::string badA5 = dir.write("a5.fq", records(12, 5, '1'));
    const std::string shortA = dir.write("a6.fq", records(6, -1, '1'));
    const std::string badB5 = dir.write("b5.fq", records(12, 5, '2'));
    const std::string badB3 = dir.write("b3.fq", records(12, 3, '2'));
    const std::string badB6 = dir.write("b6.fq", records(12, 6, '2'));
    const std::string badB7 = dir.write("b7.fq", records(12, 7, '2'));
    const struct {
        const char* name;
        std::string a, b;
        int status;
        std::string message;
    } cases[] = {
        {"same pair: the first file first", badA5, badB5, 1, "[ERROR]: line 21 of " + badA5 + " should begin with '@'\n"},
        {"earlier pair in the second file", badA5, badB3, 1, "[ERROR]: line 13 of " + badB3 + " should begin with '@'\n"},
        {"the record that shows the second file longer", shortA, badB6, 1,
         "[ERROR]: line 25 of " + badB6 + " should begin with '@'\n"},
        {"past that record", shortA, badB7, 0, "[WARNING]: " + badB7 + " holds more reads than " + shortA},
        {"a good first file", goodA, badB7, 1, "[ERROR]: line 29 of " + badB7 + " should begin with '@'\n"},
    };
    TempDir out;
    for (const auto& k : cases) {
        EXPECT_EXIT(
            {
                thread_num = 2;
                bufferSize = 4;
                fout.open(out.file("g.fa").c_str());
                StartWorkers();
                insertLength = 300;
                FindReadsInGaps(k.a, k.b, 2);
                std::cerr.flush();
                std::_Exit(0);
            },
            testing::ExitedWithCode(k.status), darv_test::literal(k.message))
            << k.name;
    }
}

TEST(ReadInputErrors, UnreadableAndMalformedFilesEndWithStatus1NamingTheCause) {
    ModelFixture m;
    TempDir dir;
    const std::string fa = dir.write("r.fa", ">r\n" + m.read(250) + "\n");
    const std::string fq = dir.write("r.fq", "@r\n" + m.read(250) + "\n+\n" + std::string(100, 'I') + "\n@s\n" +
                                                 m.read(240) + "\n+\n" + std::string(100, 'I') + "\n");
    const std::string empty = dir.write("empty.fa", "");
    const std::string noPlus = dir.write("noplus.fq", "@r\nACGT\n+\nIIII\n@s\nACGT\nIIII\n@t\nACGT\n+\nIIII\n");
    const std::string wrapped = dir.write("wrapped.fa", ">r\nACGTACGT\nACGT\n>s\nACGT\n");
    const std::string good = "@r\nACGT\n+\nIIII\n";
    const std::string qShort = dir.write("qshort.fq", good + "@s\nACGT\n+\nIII\n" + good);
    const std::string qLong = dir.write("qlong.fq", good + good + "@s\nACGT\n+\nIIIII\n");
    const std::string qEmpty = dir.write("qempty.fq", good + "@s\nACGT\n+\n\n" + good);
    const std::string qCut = dir.write("qcut.fq", good + "@s\nACGT\n+\nII");
    const std::string qMissing = dir.write("qmissing.fq", good + "@s\nACGT\n+\n");
    const std::string qCutMate = dir.write("qcutmate.fq", good + "@s\nACGT\n+\nII");
    const std::string gzfa = dir.file("r.fa.gz");
    write_gz(gzfa, ">r\n" + m.read(250) + "\n");
    const std::string gzMagic = dir.write("gzip.fq", slurp(gzfa));
    const std::string nulFirst = dir.write("nul.fq", std::string(1, '\0') + "@r\nACGT\n+\nIIII\n");
    const std::string lfFirst = dir.write("lf.fa", "\n>r\nACGT\n");
    const std::string crlfFirst = dir.write("crlf.fa", "\r\n>r\r\nACGT\r\n");
    const std::string tabFirst = dir.write("tab.fa", "\t>r\nACGT\n");
    std::string big;
    for (int i = 0; i < 2000; ++i) big += ">r" + std::to_string(i) + "\n" + m.read(i % 900) + "\n";
    write_gz(dir.file("whole.fa.gz"), big);
    const std::string whole = slurp(dir.file("whole.fa.gz"));
    const std::string truncated = dir.write("truncated.fa.gz", whole.substr(0, whole.size() / 2));
    const std::string missingGz = dir.file("missing.fq.gz");
    const std::string missing = dir.file("missing.fq");
    const struct {
        const char* name;
        std::string a, b;
        int ins;
        std::string message;
    } cases[] = {
        {"missing gzip pair file", missingGz, "", 300, "[ERROR]: can't open input file: " + missingGz + "\n"},
        {"missing gzip single file", missingGz, "", 0, "[ERROR]: can't open input file: " + missingGz + "\n"},
        {"missing plain pair file", missing, "", 300, "[ERROR]: can't open input file: " + missing + "\n"},
        {"missing plain single file", missing, "", 0, "[ERROR]: can't open input file\n"},
        {"missing second file", fa, missing, 300, "[ERROR]: can't open pair-end read files\n"},
        {"empty pair file", empty, "", 300, " reads should be kept in *.fa or *.fq format!\n"},
        {"empty single file", empty, "", 0, "Input files should be in *.fa or *.fq format!\n"},
        {"plain pair without insert size", fa, fq, 0, "[ERROR]:the input file should be single end file!\n"},
        {"gzip pair without insert size", gzfa, fa, 0, "[ERROR]:the input file should be single end file!\n"},
        {"FASTQ record without '+'", noPlus, "", 0, "[ERROR]: line 7 of " + noPlus + " should begin with '+'\n"},
        {"wrapped FASTA", wrapped, "", 0, "[ERROR]: line 3 of " + wrapped + " should begin with '>'\n"},
        {"FASTA mate file of a FASTQ pair", fq, fa, 300, "[ERROR]: line 1 of " + fa + " should begin with '@'\n"},
        {"truncated gzip", truncated, "", 0, "[ERROR]: can't read " + truncated},
        {"quality line too short", qShort, "", 0, "[ERROR]: line 8 of " + qShort + " holds 3 quality values for a read of 4 bases\n"},
        {"quality line too long", qLong, "", 300, "[ERROR]: line 12 of " + qLong + " holds 5 quality values for a read of 4 bases\n"},
        {"empty quality line", qEmpty, "", 0, "[ERROR]: line 8 of " + qEmpty + " holds 0 quality values for a read of 4 bases\n"},
        {"quality line cut by the end of the file", qCut, "", 0, "[ERROR]: line 8 of " + qCut + " holds 2 quality values for a read of 4 bases\n"},
        {"quality line missing at the end of the file", qMissing, "", 0, "[ERROR]: " + qMissing + " ends at line 7, before the quality line of its last read\n"},
        {"quality line cut in the second file", fq, qCutMate, 300, "[ERROR]: line 8 of " + qCutMate + " holds 2 quality values for a read of 4 bases\n"},
        // Only the start is looked at: /dev/zero never ends and has no line end.
        {"NUL byte at the start", nulFirst, "", 0, nulFirst + " begins with a NUL byte (0x00), not with '>' or '@'\n"},
        {"endless NUL bytes", "/dev/zero", "", 300, "/dev/zero begins with a NUL byte (0x00), not with '>' or '@'\n"},
        {"gzip data under a plain name", gzMagic, "", 0, gzMagic + " begins with the byte 0x1F, not with '>' or '@' (gzip data: the name of a gzip read file ends in \".gz\")\n"},
        // A first line that is empty, also one ended by CR LF, is named as such;
        // any other byte that opens no record is shown by its code.
        {"empty first line", lfFirst, "", 0, lfFirst + " is empty or begins with an empty line\n"},
        {"empty first line ended by CR LF", crlfFirst, "", 0, crlfFirst + " is empty or begins with an empty line\n"},
        {"TAB before the first header", tabFirst, "", 0, tabFirst + " begins with the byte 0x09, not with '>' or '@'\n"},
    };
    TempDir out;
    for (const auto& k : cases) {
        EXPECT_EXIT(
            {
                thread_num = 1;
                fout.open(out.file("g.fa").c_str());
                StartWorkers();
                insertLength = k.ins;
                FindReadsInGaps(k.a, k.b, 1);
                std::exit(0);
            },
            testing::ExitedWithCode(1), darv_test::literal(k.message))
            << k.name;
        // The check made before the gap read file is cut refuses exactly the
        // files reading cannot open, with the same message.
        const bool unopenable = std::string(k.name).rfind("missing", 0) == 0;
        EXPECT_EXIT(
            {
                check_read_file_opens(k.a, k.b, k.ins);
                std::exit(0);
            },
            testing::ExitedWithCode(unopenable ? 1 : 0), unopenable ? darv_test::literal(k.message) : "")
            << k.name;
    }
}

// A folder opens like a file and fails only when read ("can't read ... read
// error"): the check made before anything is written names it as a folder,
// in either file of a pair; the second file of a pair without an insert size
// is never read, so a folder there is left to the single-end refusal.
TEST(ReadInputErrors, AFolderAsReadFileIsNamedBeforeWriting) {
    TempDir dir;
    const std::string fa = dir.write("r.fa", ">r\nACGT\n");
    const std::string folder = dir.path();
    const std::string named = "[ERROR]: " + folder + " is a directory, not a read file\n";
    const struct {
        const char* name;
        std::string a, b;
        int ins;
        std::string message;  // "" when the check lets the files pass
    } cases[] = {
        {"single file", folder, "", 0, named},
        {"interleaved pair file", folder, "", 300, named},
        {"first file of a pair", folder, fa, 300, named},
        {"second file of a pair", fa, folder, 300, named},
        {"second file of a pair without insert size", fa, folder, 0, ""},
        {"file", fa, "", 0, ""},
    };
    for (const auto& k : cases) {
        EXPECT_EXIT(
            {
                check_read_file_opens(k.a, k.b, k.ins);
                std::exit(0);
            },
            testing::ExitedWithCode(k.message.empty() ? 0 : 1), darv_test::literal(k.message))
            << k.name;
    }
}

// A gzip file cut short names the last whole line before the cut: a piece of
// a line that the stream still gives is not counted as a line, in the first
// and in the second file of a pair alike.
TEST(ReadInputErrors, CutGzipNamesTheLastWholeLine) {
    ModelFixture m;
    TempDir dir;
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "@r" + std::to_string(i) + "\n" + m.read(i % 900) + "\n+\n" + std::string(100, 'I') + "\n";
    write_gz(dir.file("whole.fq.gz"), text);
    const std::string whole = slurp(dir.file("whole.fq.gz"));
    const std::string mate = dir.write("mate.fq", text);
    for (size_t cut : {whole.size() / 3, whole.size() / 2 + 7, whole.size() - 9}) {
        const std::string name = dir.write("cut" + std::to_string(cut) + ".fq.gz", whole.substr(0, cut));
        // What zlib gives of the cut stream, and its whole lines.
        gzFile f = gzopen(name.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        std::string got;
        char buf[4096];
        for (int n; (n = gzread(f, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
        gzclose(f);
        const long long lines = std::count(got.begin(), got.end(), '\n');
        const std::string message = "[ERROR]: can't read " + name + " after line " + std::to_string(lines) + ": ";
        for (int second = 0; second < 2; ++second) {
            EXPECT_EXIT(
                {
                    thread_num = 1;
                    fout.open(dir.file("g.fa").c_str());
                    StartWorkers();
                    insertLength = 300;
                    FindReadsInGaps(second ? mate : name, second ? name : mate, 1);
                    std::_Exit(0);
                },
                testing::ExitedWithCode(1), darv_test::literal(message))
                << cut << " " << second;
        }
    }
}

TEST(ReadSum, CountsLinesBeginningWithAtOrGtAndRefusesAMissingFile) {
    TempDir dir;
    EXPECT_EQ(GetReadSum(dir.write("r.fq", "@a\nACGT\n+\n@III\n>b\nAC\n+\nII\n")), 3u);
    write_gz(dir.file("r.fa.gz"), ">a\nAC\n>b\nGT");
    EXPECT_EQ(GetReadSum(dir.file("r.fa.gz")), 2u);
    EXPECT_EXIT(GetReadSum(dir.file("none.fa")), testing::ExitedWithCode(1),
                darv_test::literal("[ERROR]: can't open read file\n"));
}

// A read file is opened and read once: a FIFO (as a pipe) gives the same
// records as the regular file, in every layout, and is never opened twice
// (a second open would wait for a writer that never comes).
TEST_F(ReadInput, FifosAreReadInOnePass) {
    std::vector<Read> a, b;
    for (int s = 0; s + 300 <= 1050; s += 23) {
        a.push_back({"p" + std::to_string(s) + "/1", m.read(s)});
        b.push_back({"p" + std::to_string(s) + "/2", ModelFixture::rc(m.read(s + 200))});
    }
    // Several blocks of text, so that a reader that looks at the first block
    // and opens the file again would lose reads.
    std::vector<Read> many;
    for (int i = 0; i < 4000; ++i) many.push_back({"r" + std::to_string(i), m.read(i % 950)});
    write_gz(dir.file("a.fq.gz"), fastq(a));
    const struct {
        const char* name;
        std::string textA, textB;  // textB empty: one file
        int ins;
    } cases[] = {
        {"single FASTA of several blocks", fasta(many), "", 0},
        {"interleaved FASTQ", fastq(interleave(a, b)), "", 300},
        {"two FASTQ files", fastq(a), fastq(b), 300},
        {"gzip", slurp(dir.file("a.fq.gz")), "", 0},
    };
    for (const auto& k : cases) {
        const bool gz = std::string(k.name) == "gzip";
        const std::string regA = dir.write(gz ? "regA.fq.gz" : "regA.fq", k.textA);
        const std::string regB = k.textB.empty() ? "" : dir.write("regB.fq", k.textB);
        const std::string expected = run(regA, regB, k.ins);
        ASSERT_FALSE(expected.empty()) << k.name;
        const std::string fifoA = dir.file(gz ? "fifoA.fq.gz" : "fifoA.fq"), fifoB = dir.file("fifoB.fq");
        ASSERT_EQ(mkfifo(fifoA.c_str(), 0600), 0);
        ASSERT_EQ(mkfifo(fifoB.c_str(), 0600), 0);
        // Each writer opens its FIFO once and writes it whole.
        std::thread writeA([&] { std::ofstream(fifoA, std::ios::binary) << k.textA; });
        std::thread writeB([&] {
            if (!k.textB.empty()) std::ofstream(fifoB, std::ios::binary) << k.textB;
        });
        // The check that the files can be opened only looks them up: opening
        // one would let its writer in and out again before the reading.
        check_read_file_opens(fifoA, k.textB.empty() ? "" : fifoB, k.ins);
        std::string err;
        EXPECT_EQ(run(fifoA, k.textB.empty() ? "" : fifoB, k.ins, &err), expected) << k.name << err;
        writeA.join();
        writeB.join();
        std::remove(fifoA.c_str());
        std::remove(fifoB.c_str());
    }
}

// Reads are matched case by case: a file with lower-case reads gets one
// warning naming it and counting them; its upper-case reads are placed as
// ever.
TEST_F(ReadInput, LowerCaseReadsAreNamedOncePerFile) {
    std::vector<Read> reads, upper;
    for (int s = 0; s + 100 <= 1050; s += 10) {
        std::string seq = m.read(s);
        upper.push_back({"r", seq});
        if (s % 30 == 0)
            for (char& c : seq) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (s % 30 == 10)
            seq[50] = static_cast<char>(std::tolower(static_cast<unsigned char>(seq[50])));
        reads.push_back({"r", seq});
    }
    const long long lower = std::count_if(reads.begin(), reads.end(), [](const Read& r) {
        return std::any_of(r.seq.begin(), r.seq.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    });
    std::string err;
    run(dir.write("upper.fa", fasta(upper)), "", 0, &err);
    EXPECT_EQ(err.find("lower-case"), std::string::npos) << err;
    const std::string mixed = dir.write("mixed.fa", fasta(reads));
    const std::string message = "[WARNING]: " + mixed + " holds " + std::to_string(lower) +
                                " reads with lower-case bases; reads are matched to the contigs case by case, so "
                                "lower-case read bases never match\n";
    for (const auto& files : {std::make_pair(mixed, std::string()), std::make_pair(mixed, dir.write("mate.fa", fasta(upper)))}) {
        run(files.first, files.second, files.second.empty() ? 0 : 300, &err);
        EXPECT_NE(err.find(message), std::string::npos) << err;
        EXPECT_EQ(err.find("lower-case", err.find(message) + message.size()), std::string::npos) << err;
    }
}

// Bytes after the last complete gzip member that are no further member are
// passed over with gzip's warning, once; a second member is read on.
TEST_F(ReadInput, GzipTrailingGarbageIsWarnedOnceAndASecondMemberIsRead) {
    std::vector<Read> one, two;
    for (int s = 0; s + 100 <= 1050; s += 20) (s < 500 ? one : two).push_back({"r", m.read(s)});
    write_gz(dir.file("one.gz"), fasta(one));
    write_gz(dir.file("two.gz"), fasta(two));
    std::vector<Read> both = one;
    both.insert(both.end(), two.begin(), two.end());
    const std::string expected = run(dir.write("both.fa", fasta(both)), "", 0);
    const std::string onlyOne = run(dir.write("one.fa", fasta(one)), "", 0);
    const std::string members = slurp(dir.file("one.gz")) + slurp(dir.file("two.gz"));
    std::string err;
    EXPECT_EQ(run(dir.write("members.fa.gz", members), "", 0, &err), expected);
    EXPECT_EQ(err.find("WARNING"), std::string::npos) << err;
    for (const std::string& tail : {std::string("garbage\n"), std::string(1, '\x1f'), std::string(300000, '\0')}) {
        const std::string name = dir.write("tail.fa.gz", slurp(dir.file("one.gz")) + tail);
        EXPECT_EQ(run(name, "", 0, &err), onlyOne) << tail.size();
        const std::string warning = "[WARNING]: " + name + ": decompression OK, trailing garbage ignored\n";
        EXPECT_NE(err.find(warning), std::string::npos) << err;
        EXPECT_EQ(err.find("WARNING", err.find(warning) + warning.size()), std::string::npos) << err;
    }
    // A file named ".gz" that holds no gzip data is read as it is.
    EXPECT_EQ(run(dir.write("plain.fa.gz", fasta(both)), "", 0, &err), expected);
}
