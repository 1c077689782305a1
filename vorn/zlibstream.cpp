/*
 * Implements a stream buffer over gzip files. Writing goes through zlib's gzFile functions, with a
 * put buffer that overflow and sync flush. Reading opens the file descriptor itself and sniffs the
 * first two bytes; it then either copies plain bytes or inflates gzip members one after another
 * into a get area that keeps putback room. A read failure sets done and keeps the first message in
 * readError, and bytes after the last member that do not start another member set garbage. The
 * stream classes attach the buffer and turn a failed open or close into badbit; close flushes
 * pending output before releasing the file.
 */
#include "zlibstream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vorn {

ZlibStreamBuf::ZlibStreamBuf() {
    std::memset(buffer, 0, sizeof buffer);
    // The put area stops one byte short of the buffer, so overflow always has a slot for its
    // character before it flushes.
    setp(buffer, buffer + (bufferSize - 1));
    // The get area starts empty, so the first read goes through underflow.
    setg(buffer + putbackSize, buffer + putbackSize, buffer + putbackSize);
}

ZlibStreamBuf::~ZlibStreamBuf() { close(); }

ZlibStreamBuf* ZlibStreamBuf::open(const char* path, int compression_level, int open_mode) {
    // Opening a buffer that is already open fails and leaves it untouched.
    if (is_open()) return nullptr;
    mode = open_mode;
    // Appending and positioning at the end are not possible on a gzip stream,
    // and a stream is either read or written.
    if ((mode & std::ios::ate) || (mode & std::ios::app) || ((mode & std::ios::in) && (mode & std::ios::out)))
        return nullptr;
    // Levels are clamped so that the mode string holds one digit: 0 becomes 1 and 12 becomes 9.
    if (compression_level < 1) compression_level = 1;
    if (compression_level > 9) compression_level = 9;
    if (mode & std::ios::in) {
        // Reading goes through inflate directly rather than zlib's file
        // functions: those drop bytes after the last gzip member without a
        // word, and the reader is to hear of them.
        do {
            fd = ::open(path, O_RDONLY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) return nullptr;
        name = path;
        raw.assign(chunkSize, '\0');
        plain.assign(putbackSize + chunkSize, '\0');
        strm = z_stream{};
        strm.next_in = reinterpret_cast<Bytef*>(raw.data());
        strm.avail_in = 0;
        // Every read state is reset, so a reopened buffer sniffs its new file afresh.
        inflating = gzip = looked = rawEnd = done = garbage = false;
        readError.clear();
        setg(plain.data() + putbackSize, plain.data() + putbackSize, plain.data() + putbackSize);
        opened = 1;
        return this;
    }
    char fmode[10];
    char* fmodeptr = fmode;
    // With ios::out this builds 'w', 'b' and the level digit, e.g. "wb6" for level 6.
    if (mode & std::ios::out) *fmodeptr++ = 'w';
    *fmodeptr++ = 'b';
    *fmodeptr++ = static_cast<char>('0' + compression_level);
    *fmodeptr = '\0';
    file = gzopen(path, fmode);
    if (file == nullptr) return nullptr;
    opened = 1;
    readError.clear();
    return this;
}

ZlibStreamBuf* ZlibStreamBuf::close() {
    if (!is_open()) return nullptr;
    sync();
    opened = 0;
    if (fd >= 0) {
        if (inflating) inflateEnd(&strm);
        inflating = false;
        // Whether closing the descriptor succeeded decides what close returns; swapping with an
        // empty vector releases the input chunk.
        const int rc = ::close(fd);
        fd = -1;
        std::vector<char>().swap(raw);
        return rc == 0 ? this : nullptr;
    }
    int rc = gzclose(file);
    file = nullptr;
    if (rc != Z_OK) return nullptr;
    return this;
}

int ZlibStreamBuf::flush_buffer() {
    int w = static_cast<int>(pptr() - pbase());
    if (w <= 0) return 0;
    // A short write is reported as EOF and leaves the put area as it was.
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

void ZlibStreamBuf::fail(const std::string& why) {
    // Only the first failure is kept, so later errors do not hide the cause; done makes underflow
    // report the end from then on.
    if (readError.empty()) readError = name + ": " + why;
    done = true;
}

// Moves the unread input to the front of `raw` and appends what the file
// gives. Returns the number of bytes added, -1 on a read error.
int ZlibStreamBuf::fill_raw() {
    if (rawEnd) return 0;
    const int have = static_cast<int>(strm.avail_in);
    char* const next = reinterpret_cast<char*>(strm.next_in);
    // Unread bytes are kept at the front, so a two-byte magic check or an inflate that stopped
    // mid-input sees them joined to the new data.
    if (have > 0 && next != raw.data()) std::memmove(raw.data(), next, static_cast<size_t>(have));
    strm.next_in = reinterpret_cast<Bytef*>(raw.data());
    ssize_t n;
    do {
        n = ::read(fd, raw.data() + have, raw.size() - static_cast<size_t>(have));
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        fail(std::strerror(errno));
        return -1;
    }
    // A zero-byte read marks the end of the file, and later calls return 0 without reading again.
    if (n == 0) rawEnd = true;
    strm.avail_in = static_cast<uInt>(have + static_cast<int>(n));
    return static_cast<int>(n);
}

int ZlibStreamBuf::read_plain(char* out, int room) {
    // When no input is left and the file has ended, the stream is marked done.
    if (strm.avail_in == 0 && fill_raw() < 0) return 0;
    if (strm.avail_in == 0) {
        done = true;
        return 0;
    }
    const int n = static_cast<int>(strm.avail_in) < room ? static_cast<int>(strm.avail_in) : room;
    std::memcpy(out, strm.next_in, static_cast<size_t>(n));
    strm.next_in += n;
    strm.avail_in -= static_cast<uInt>(n);
    return n;
}

int ZlibStreamBuf::read_gzip(char* out, int room) {
    strm.next_out = reinterpret_cast<Bytef*>(out);
    strm.avail_out = static_cast<uInt>(room);
    // Loops until inflate produces at least one byte, since an input chunk can be used up without
    // any output.
    while (strm.avail_out == static_cast<uInt>(room)) {
        if (strm.avail_in == 0) {
            if (fill_raw() < 0) return 0;
            if (strm.avail_in == 0) {
                fail("unexpected end of file");
                return 0;
            }
        }
        const int ret = inflate(&strm, Z_NO_FLUSH);
        if (ret == Z_STREAM_END) {
            // Another member, the end of the file, or bytes to be ignored.
            while (strm.avail_in < 2 && !rawEnd)
                if (fill_raw() < 0) return 0;
            const unsigned char* next = strm.next_in;
            if (strm.avail_in == 0) {
                done = true;
                break;
            }
            // Trailing bytes that do not start a member are not decoded; garbage records them, and
            // input ends with the data decoded so far.
            if (strm.avail_in < 2 || next[0] != 0x1f || next[1] != 0x8b) {
                garbage = true;
                done = true;
                break;
            }
            // inflateReset keeps the pending input, so the next member decodes from where the last
            // one ended.
            inflateReset(&strm);
        } else if (ret == Z_MEM_ERROR) {
            fail("out of memory");
            return 0;
        } else if (ret != Z_OK && !(ret == Z_BUF_ERROR && strm.avail_in == 0)) {
            fail(ret == Z_DATA_ERROR && strm.msg != nullptr ? strm.msg : "compressed data error");
            return 0;
        }
    }
    // The count of bytes produced, which may be fewer than room, or 0 after the last member.
    return room - static_cast<int>(strm.avail_out);
}

ZlibStreamBuf::int_type ZlibStreamBuf::underflow() {
    if (gptr() && gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (!(mode & std::ios::in) || !opened) return traits_type::eof();
    // Up to putbackSize of the last delivered characters are moved in front of the new data, so
    // that unget still works after a refill.
    int n_putback = static_cast<int>(gptr() - eback());
    if (n_putback > putbackSize) n_putback = putbackSize;
    char* const base = plain.data();
    std::memmove(base + (putbackSize - n_putback), gptr() - n_putback, static_cast<size_t>(n_putback));
    if (done) return traits_type::eof();
    if (!looked) {
        // Two bytes tell a gzip file from a plain one; a file of one byte is plain.
        while (strm.avail_in < 2 && !rawEnd)
            if (fill_raw() < 0) return traits_type::eof();
        const unsigned char* next = strm.next_in;
        gzip = strm.avail_in >= 2 && next[0] == 0x1f && next[1] == 0x8b;
        looked = true;
        if (gzip) {
            // The window bits 15 + 16 select gzip decoding with the largest window.
            if (inflateInit2(&strm, 15 + 16) != Z_OK) {
                fail("out of memory");
                return traits_type::eof();
            }
            inflating = true;
        }
    }
    char* const out = base + putbackSize;
    const int num = gzip ? read_gzip(out, chunkSize) : read_plain(out, chunkSize);
    if (num <= 0) return traits_type::eof();
    // eback starts at the kept putback bytes and gptr at the fresh data.
    setg(base + (putbackSize - n_putback), out, out + num);
    return traits_type::to_int_type(*gptr());
}

ZlibStreamBase::ZlibStreamBase() { init(&buf); }

ZlibStreamBase::ZlibStreamBase(const char* name, int compression_level, int open_mode) {
    init(&buf);
    open(name, compression_level, open_mode);
}

ZlibStreamBase::~ZlibStreamBase() { buf.close(); }

void ZlibStreamBase::open(const char* name, int compression_level, int open_mode) {
    // A failed open adds badbit to the stream state and throws nothing.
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
