// An input stream whose bytes come from zlib's gzip file functions, so that one
// extraction code reads a gzip-compressed file and a plain text file alike
// (gzread passes data that is not gzip through unchanged).
#pragma once

#include <zlib.h>

#include <ios>
#include <istream>
#include <streambuf>
#include <string>

namespace vorn {

class ZlibStreamBuf : public std::streambuf {
public:
    ZlibStreamBuf();
    ~ZlibStreamBuf() override;

    int is_open() const { return opened; }
    // Set when a refill failed for another reason than the end of the data:
    // a gzip stream that is cut short or corrupt, or a read error of the file.
    // The stream then ends as at end of file, so a reader tells the two apart
    // here once extraction stops.
    bool read_failed() const { return !readError.empty(); }
    const std::string& read_error() const { return readError; }
    ZlibStreamBuf* open(const char* name, int compression_level, int open_mode);
    ZlibStreamBuf* close();

protected:
    int sync() override;
    int_type underflow() override;
    int_type overflow(int_type c) override;

private:
    static constexpr int bufferSize = 47 + 256;  // size of the data buffer
    static constexpr int putbackSize = 4;        // characters kept for put-back

    int flush_buffer();

    gzFile file = nullptr;
    char buffer[bufferSize];
    char opened = 0;
    int mode = 0;
    std::string readError;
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
