#include "zlibstream.h"

#include <cerrno>
#include <cstring>

namespace vorn {

ZlibStreamBuf::ZlibStreamBuf() {
    std::memset(buffer, 0, sizeof buffer);
    setp(buffer, buffer + (bufferSize - 1));
    setg(buffer + putbackSize, buffer + putbackSize, buffer + putbackSize);
}

ZlibStreamBuf::~ZlibStreamBuf() { close(); }

ZlibStreamBuf* ZlibStreamBuf::open(const char* name, int compression_level, int open_mode) {
    if (is_open()) return nullptr;
    mode = open_mode;
    // Appending and positioning at the end are not possible on a gzip stream,
    // and a stream is either read or written.
    if ((mode & std::ios::ate) || (mode & std::ios::app) || ((mode & std::ios::in) && (mode & std::ios::out)))
        return nullptr;
    if (compression_level < 1) compression_level = 1;
    if (compression_level > 9) compression_level = 9;
    char fmode[10];
    char* fmodeptr = fmode;
    if (mode & std::ios::in)
        *fmodeptr++ = 'r';
    else if (mode & std::ios::out)
        *fmodeptr++ = 'w';
    *fmodeptr++ = 'b';
    *fmodeptr++ = static_cast<char>('0' + compression_level);
    *fmodeptr = '\0';
    file = gzopen(name, fmode);
    if (file == nullptr) return nullptr;
    opened = 1;
    readError.clear();
    return this;
}

ZlibStreamBuf* ZlibStreamBuf::close() {
    if (!is_open()) return nullptr;
    sync();
    opened = 0;
    int rc = gzclose(file);
    file = nullptr;
    if (rc != Z_OK) return nullptr;
    return this;
}

int ZlibStreamBuf::flush_buffer() {
    int w = static_cast<int>(pptr() - pbase());
    if (w <= 0) return 0;
    if (gzwrite(file, pbase(), static_cast<unsigned>(w)) != w) return EOF;
    pbump(-w);
    return w;
}

ZlibStreamBuf::int_type ZlibStreamBuf::overflow(int_type c) {
    if (!(mode & std::ios::out) || !opened) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    if (flush_buffer() == EOF) return traits_type::eof();
    return c;
}

int ZlibStreamBuf::sync() {
    if (pptr() && pptr() > pbase()) {
        if (flush_buffer() == EOF) return -1;
    }
    return 0;
}

ZlibStreamBuf::int_type ZlibStreamBuf::underflow() {
    if (gptr() && gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (!(mode & std::ios::in) || !opened) return traits_type::eof();
    int n_putback = static_cast<int>(gptr() - eback());
    if (n_putback > putbackSize) n_putback = putbackSize;
    std::memmove(buffer + (putbackSize - n_putback), gptr() - n_putback, static_cast<size_t>(n_putback));
    if (!readError.empty()) return traits_type::eof();
    int num = gzread(file, buffer + putbackSize, static_cast<unsigned>(bufferSize - putbackSize));
    if (num <= 0) {
        // zlib answers 0 both at the end of the data and when a gzip stream
        // stops in mid-member; its error state tells them apart.
        int err = Z_OK;
        const char* text = gzerror(file, &err);
        if (num < 0 || err != Z_OK) {
            readError = err == Z_ERRNO ? std::strerror(errno) : (text != nullptr && *text ? text : "read error");
            if (readError.empty()) readError = "read error";
        }
        return traits_type::eof();
    }
    setg(buffer + (putbackSize - n_putback), buffer + putbackSize, buffer + putbackSize + num);
    return traits_type::to_int_type(*gptr());
}

ZlibStreamBase::ZlibStreamBase() { init(&buf); }

ZlibStreamBase::ZlibStreamBase(const char* name, int compression_level, int open_mode) {
    init(&buf);
    open(name, compression_level, open_mode);
}

ZlibStreamBase::~ZlibStreamBase() { buf.close(); }

void ZlibStreamBase::open(const char* name, int compression_level, int open_mode) {
    if (!buf.open(name, compression_level, open_mode)) clear(rdstate() | std::ios::badbit);
}

void ZlibStreamBase::close() {
    if (buf.is_open() && !buf.close()) clear(rdstate() | std::ios::badbit);
}

ZlibInStream::ZlibInStream(const char* name, int compression_level, int open_mode)
    : ZlibStreamBase(name, compression_level, open_mode), std::istream(&buf) {
    // Attaching the input stream resets the state that a failed open set.
    if (!buf.is_open()) setstate(std::ios::badbit);
}

ZlibInStream::~ZlibInStream() = default;

}  // namespace vorn
