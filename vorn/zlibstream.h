// An input stream whose bytes come from a gzip-compressed file or a plain text
// file alike, so that one extraction code reads both: a file that does not
// begin with the gzip magic bytes is passed through unchanged. The file is
// read once from start to end, so a pipe reads as well as a regular file.
#pragma once

#include <zlib.h>

#include <ios>
#include <istream>
#include <streambuf>
#include <string>
#include <vector>

namespace vorn {

class ZlibStreamBuf : public std::streambuf {
public:
    ZlibStreamBuf();
    ~ZlibStreamBuf() override;
    ZlibStreamBuf(const ZlibStreamBuf&) = delete;
    ZlibStreamBuf& operator=(const ZlibStreamBuf&) = delete;

    int is_open() const { return opened; }
    // Set when a refill failed for another reason than the end of the data:
    // a gzip stream that is cut short or corrupt, or a read error of the file.
    // The stream then ends as at end of file, so a reader tells the two apart
    // here once extraction stops. The text begins with the file name.
    bool read_failed() const { return !readError.empty(); }
    const std::string& read_error() const { return readError; }
    // Set when bytes that are not another gzip member follow the last
    // complete member; they are ignored, as gzip does.
    bool trailing_garbage() const { return garbage; }
    ZlibStreamBuf* open(const char* name, int compression_level, int open_mode);
    ZlibStreamBuf* close();

protected:
    int sync() override;
    int_type underflow() override;
    int_type overflow(int_type c) override;

private:
    static constexpr int bufferSize = 47 + 256;  // size of the put buffer
    static constexpr int putbackSize = 4;        // characters kept for put-back
    static constexpr int chunkSize = 1 << 16;    // bytes read or inflated at a time

    int flush_buffer();
    // Reading side: raw bytes from the file descriptor, inflated when the
    // file is gzip. Each returns the number of bytes placed at `out` (0 at the
    // end of the data or after an error, which sets readError).
    int fill_raw();
    int read_plain(char* out, int room);
    int read_gzip(char* out, int room);
    void fail(const std::string& why);

    gzFile file = nullptr;  // writing side
    char buffer[bufferSize];
    char opened = 0;
    int mode = 0;
    std::string readError;

    int fd = -1;  // reading side
    std::string name;
    std::vector<char> raw;    // bytes read from the file, not yet inflated
    std::vector<char> plain;  // the get area: put-back room, then the data
    z_stream strm{};
    bool inflating = false;  // the inflate state is initialised
    bool gzip = false;       // the file began with the gzip magic bytes
    bool looked = false;     // the first bytes have been examined
    bool rawEnd = false;     // read() reported the end of the file
    bool done = false;       // no more data: end, error or trailing garbage
    bool garbage = false;
};

class ZlibStreamBase : virtual public std::basic_ios<char> {
public:
    ZlibStreamBase(const char* name, int compression_level, int open_mode);
    ~ZlibStreamBase() override;

    void open(const char* name, int compression_level, int open_mode);
    void close();
    ZlibStreamBuf* rdbuf() { return &buf; }

protected:
    ZlibStreamBase();
    ZlibStreamBuf buf;
};

class ZlibInStream : public ZlibStreamBase, public std::istream {
public:
    ZlibInStream(const char* name, int compression_level = 0, int open_mode = std::ios::in);
    ~ZlibInStream() override;

    ZlibStreamBuf* rdbuf() { return ZlibStreamBase::rdbuf(); }
    void open(const char* name, int compression_level = 0, int open_mode = std::ios::in) {
        ZlibStreamBase::open(name, compression_level, open_mode);
    }
};

}  // namespace vorn
