/*
 * Tests the zlib-backed streams. Plain and gzip files read back the same text, both line by line
 * and by token. Opening is refused for a missing file, for read-write or append modes and for a
 * buffer that is already open. Written output is compressed and reads back intact, and
 * concatenated gzip members are read in turn, while other trailing bytes are dropped and flagged.
 */
#include <gtest/gtest.h>

#include <string>

#include "test_util.h"
#include "zlibstream.h"

using namespace vorn;
using vorn_test::TempDir;

namespace {
// Reads the file through ZlibInStream line by line and puts each newline back, so a last line
// without one comes back with one added, as in the lone 0x1f case.
std::string read_all(const std::string& path) {
    ZlibInStream in(path.c_str(), 0, std::ios::in);
    std::string text, line;
    while (std::getline(in, line)) text += line + "\n";
    return text;
}
}  // namespace

TEST(ZlibStream, PlainAndGzipReadTheSame) {
    TempDir dir;
    // Longer than one buffer refill, with lines crossing the refill boundary.
    std::string text;
    // Each record is a header of tab-separated numbers, one of them negative, plus a sequence
    // line, so the token read below can parse its fields.
    for (int i = 0; i < 200; ++i) text += ">" + std::to_string(i) + "\t5\t-3\t1\t0\t400\nACGTTGCAACGT\n";
    const std::string plain = dir.write("g.fa", text);
    const std::string gz = dir.write_gz("g.fa.gz", text);
    EXPECT_EQ(read_all(plain), text);
    EXPECT_EQ(read_all(gz), text);

    ZlibInStream in(gz.c_str(), -7, std::ios::in);  // any level reads
    std::string token;
    int a = 0, b = 0;
    // The token reads ">0", then a takes 5 and b takes -3; a is not checked.
    ASSERT_TRUE(in >> token >> a >> b);
    EXPECT_EQ(token, ">0");
    EXPECT_EQ(b, -3);
    in.putback('3');  // put-back works after a refill
    EXPECT_EQ(in.get(), '3');
}

TEST(ZlibStream, OpeningIsRefusedForMissingFilesMixedModesAndAnOpenBuffer) {
    TempDir dir;
    // A missing file leaves the stream failed from the start, so every extraction fails too.
    ZlibInStream missing((dir.path() + "/none.gz").c_str(), 0, std::ios::in);
    EXPECT_FALSE(missing);
    std::string s;
    EXPECT_FALSE(missing >> s);

    const std::string p = dir.write("x.txt", "abc\n");
    ZlibStreamBuf buf;
    // open returns nullptr when in is combined with out or with app, and when the buffer is
    // already open; a successful open returns the buffer itself, and close returns it once and
    // nullptr when nothing is open.
    EXPECT_EQ(buf.open(p.c_str(), 1, std::ios::in | std::ios::out), nullptr);
    EXPECT_EQ(buf.open(p.c_str(), 1, std::ios::in | std::ios::app), nullptr);
    EXPECT_EQ(buf.open(p.c_str(), 1, std::ios::in), &buf);
    EXPECT_EQ(buf.open(p.c_str(), 1, std::ios::in), nullptr);  // already open
    EXPECT_EQ(buf.close(), &buf);
    EXPECT_EQ(buf.close(), nullptr);
}

TEST(ZlibStream, WritingSideCompresses) {
    TempDir dir;
    const std::string p = dir.path() + "/w.gz";
    {
        ZlibStreamBuf buf;
        // The inner scope destroys the ostream and the buffer before the file is read back, so the
        // buffer's destruction has to complete the compressed file.
        ASSERT_EQ(buf.open(p.c_str(), 9, std::ios::out), &buf);
        std::ostream out(&buf);
        for (int i = 0; i < 100; ++i) out << "line " << i << "\n";
    }
    std::string expect;
    for (int i = 0; i < 100; ++i) expect += "line " + std::to_string(i) + "\n";
    EXPECT_EQ(read_all(p), expect);
    // slurp reads the raw bytes, so a difference from the text shows the file is not stored as
    // plain text.
    EXPECT_NE(vorn_test::slurp(p), expect);  // really compressed
}

// Members read on one after the other; other bytes after the last member are
// dropped and reported; a file that does not begin with the gzip magic bytes
// is text, a lone 0x1f byte included.
TEST(ZlibStream, MembersAreReadOnAndTrailingBytesDroppedAndReported) {
    TempDir dir;
    // a and b are the raw bytes of two separate gzip files, joined below to build multi-member
    // input.
    const std::string a = vorn_test::slurp(dir.write_gz("a.gz", "first\n"));
    const std::string b = vorn_test::slurp(dir.write_gz("b.gz", "second\n"));
    struct Case {
        const char* name;
        std::string bytes, text;
        bool garbage;
    } cases[] = {
        {"two members", a + b, "first\nsecond\n", false},
        {"text after a member", a + "tail\n", "first\n", true},
        {"a lone 0x1f after a member", a + "\x1f", "first\n", true},
        {"plain text", "plain\n", "plain\n", false},
        {"one byte 0x1f", "\x1f", "\x1f\n", false},
        {"empty", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string p = dir.write("t", c.bytes);
        ZlibInStream in(p.c_str(), 0, std::ios::in);
        std::string text, line;
        while (std::getline(in, line)) text += line + "\n";
        EXPECT_EQ(text, c.text);
        // The flag is true only when bytes follow a complete member without starting another one;
        // read_failed stays false in every case, the empty file included.
        EXPECT_EQ(in.rdbuf()->trailing_garbage(), c.garbage);
        EXPECT_FALSE(in.rdbuf()->read_failed());
    }
}
