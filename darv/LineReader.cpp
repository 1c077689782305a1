// The line reader of darv's read files.
#include "LineReader.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <utility>

#include "Read2Scaf.h"
#include "darv.h"

namespace darv {

bool LineSource::open(const std::string& name) {
    // Closing first lets one LineSource be reused for several files; the line count and any kept
    // failure start over.
    close();
    name_ = name;
    line_ = 0;
    failure_.clear();
    file_ = std::fopen(name.c_str(), "rb");
    if (file_ == nullptr) return false;
    // Whether a ".gz" file is really gzip is decided on the first fill, from its first bytes.
    probe_ = gzformat(name);
    // close() frees the block, so it is allocated again here.
    if (buf_.size() != kBlock) buf_.resize(kBlock);
    return true;
}

void LineSource::close() {
    if (file_ != nullptr) std::fclose(file_);
    if (inflating_) inflateEnd(&zs_);
    file_ = nullptr;
    zs_ = z_stream{};
    probe_ = gzip_ = inflating_ = member_end_ = in_end_ = cut_ = garbage_ = false;
    // Swapping with empty vectors releases the buffers' memory, not only their contents.
    std::vector<unsigned char>().swap(in_);
    std::vector<char>().swap(buf_);
    pos_ = end_ = 0;
}

void LineSource::fail() const {
    std::cerr << failure_;
    die(1);
}

void LineSource::set_failure(std::string message) {
    failure_ = std::move(message);
    // With deferred errors the message is only kept; failed() then makes next and peek return
    // false until the owner calls fail().
    if (!defer_) fail();
}

bool LineSource::next(std::string& line) {
    line.clear();
    if (failed() || file_ == nullptr) return false;
    for (;;) {
        const char* p = buf_.data() + pos_;
        const size_t left = end_ - pos_;
        // A line ending in "\r\n" split across two blocks still loses its '\r', since it is
        // stripped only once the whole line is joined.
        const void* nl = left != 0 ? std::memchr(p, '\n', left) : nullptr;
        if (nl != nullptr) {
            const size_t n = static_cast<size_t>(static_cast<const char*>(nl) - p);
            line.append(p, n);
            pos_ += n + 1;
            break;
        }
        // A line running past the block is carried into the caller's string and the block
        // refilled.
        line.append(p, left);
        pos_ = end_ = 0;
        const long got = fill();
        if (got < 0) return false;  // read error, the line lost with it
        if (got == 0) {
            // The end: a last line without a line end is a line, unless
            // the stream ends in an error (a gzip file cut short).
            check_end();
            if (failed()) return false;
            // At a clean end, an empty remainder means the file ended with a line end, so there is
            // no further line.
            if (!line.empty()) break;
            return false;
        }
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // line_ counts the lines given, which read_error reports as "after line n".
    ++line_;
    return true;
}

int LineSource::peek() {
    if (failed() || file_ == nullptr) return -1;
    while (pos_ == end_) {
        pos_ = end_ = 0;
        if (fill() <= 0) return -1;
    }
    // The byte is returned unsigned so that 0xFF is not mistaken for -1.
    return static_cast<unsigned char>(buf_[pos_]);
}

int LineSource::peek_second() const {
    // Only the current block is looked at, so -1 here may mean the next byte is the block's last,
    // not that the file ends.
    if (failed() || file_ == nullptr || pos_ + 1 >= end_) return -1;
    return static_cast<unsigned char>(buf_[pos_ + 1]);
}

bool LineSource::more_input() {
    if (in_.size() != kInput) in_.resize(kInput);
    const size_t keep = zs_.avail_in;
    // Compressed bytes inflate has not taken yet are moved to the front so that none are lost.
    if (keep != 0 && zs_.next_in != in_.data()) std::memmove(in_.data(), zs_.next_in, keep);
    const size_t n = std::fread(in_.data() + keep, 1, kInput - keep, file_);
    if (std::ferror(file_)) {
        read_error("read error");
        return false;
    }
    // A short read without an error marks the compressed input as read to its end.
    if (n < kInput - keep) in_end_ = true;
    zs_.next_in = in_.data();
    zs_.avail_in = static_cast<uInt>(keep + n);
    return true;
}

long LineSource::fill() {
    if (probe_) {
        // A ".gz" name: gzip data when the file begins with gzip's magic
        // bytes, else the bytes as they are.
        probe_ = false;
        if (!more_input()) return -1;
        if (zs_.avail_in >= 2 && zs_.next_in[0] == 0x1f && zs_.next_in[1] == 0x8b) {
            // A window of 15 plus 16 tells zlib to accept the gzip wrapper only.
            if (inflateInit2(&zs_, 15 + 16) != Z_OK) {
                read_error("out of memory");
                return -1;
            }
            inflating_ = gzip_ = true;
        }
    }
    if (gzip_) return fill_gzip();
    size_t n = 0;
    if (zs_.avail_in != 0) {
        // Bytes read ahead while the kind of the file was told.
        n = std::min(static_cast<size_t>(zs_.avail_in), buf_.size());
        std::memcpy(buf_.data(), zs_.next_in, n);
        zs_.next_in += n;
        zs_.avail_in -= static_cast<uInt>(n);
    } else {
        n = std::fread(buf_.data(), 1, buf_.size(), file_);
        // A short read with an error still returns its bytes; check_end reports the error when the
        // end is reached.
        if (n == 0 && std::ferror(file_)) {
            read_error("read error");
            return -1;
        }
    }
    end_ = n;
    return static_cast<long>(n);
}

long LineSource::fill_gzip() {
    for (;;) {
        if (member_end_) {
            // A member ended: another member, the end, or bytes that are
            // no member (passed over, as gzip does).
            if (zs_.avail_in < 2 && !in_end_) {
                if (!more_input()) return -1;
                continue;
            }
            if (zs_.avail_in == 0) return 0;
            if (zs_.avail_in < 2 || zs_.next_in[0] != 0x1f || zs_.next_in[1] != 0x8b) {
                garbage_ = true;
                zs_.avail_in = 0;
                in_end_ = true;
                return 0;
            }
            // Reset keeps the inflate state's memory and starts the next member.
            inflateReset(&zs_);
            member_end_ = false;
        }
        if (zs_.avail_in == 0) {
            if (in_end_) {
                // cut_ is turned into "unexpected end of file" by check_end.
                cut_ = true;  // the file ends inside a member
                return 0;
            }
            if (!more_input()) return -1;
            continue;
        }
        zs_.next_out = reinterpret_cast<Bytef*>(buf_.data());
        zs_.avail_out = static_cast<uInt>(buf_.size());
        const int r = inflate(&zs_, Z_NO_FLUSH);
        const size_t got = buf_.size() - zs_.avail_out;
        if (r == Z_STREAM_END) {
            member_end_ = true;
        } else if (r == Z_DATA_ERROR) {
            read_error(zs_.msg != nullptr ? zs_.msg : "compressed data error");
            return -1;
        } else if (r == Z_MEM_ERROR) {
            read_error("out of memory");
            return -1;
        } else if (r != Z_OK && r != Z_BUF_ERROR) {
            read_error("internal error: inflate stream corrupt");
            return -1;
        }
        // Output ending a member is returned before the next member is looked at, which happens on
        // the next call.
        if (got != 0) {
            end_ = got;
            return static_cast<long>(got);
        }
    }
}

void LineSource::check_end() {
    // A read error takes precedence over a stream that was cut short.
    if (file_ != nullptr && std::ferror(file_))
        read_error("read error");
    else if (cut_)
        read_error("unexpected end of file");
}

void LineSource::read_error(const char* why) {
    set_failure("[ERROR]: can't read " + name_ + " after line " + std::to_string(line_) + ": " + why + "\n");
}

}  // namespace darv
