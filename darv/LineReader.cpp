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
    close();
    name_ = name;
    line_ = 0;
    failure_.clear();
    pos_ = end_ = 0;
    if (gzformat(name)) {
        gz_ = gzopen(name.c_str(), "rb");
        if (gz_ == nullptr) return false;
        gzbuffer(gz_, 1u << 17);
    } else {
        plain_ = std::fopen(name.c_str(), "rb");
        if (plain_ == nullptr) return false;
    }
    if (buf_.size() != kBlock) buf_.resize(kBlock);
    return true;
}

void LineSource::close() {
    if (gz_ != nullptr) gzclose(gz_);
    if (plain_ != nullptr) std::fclose(plain_);
    gz_ = nullptr;
    plain_ = nullptr;
    std::vector<char>().swap(buf_);
    pos_ = end_ = 0;
}

void LineSource::fail() const {
    std::cerr << failure_;
    die(1);
}

void LineSource::set_failure(std::string message) {
    failure_ = std::move(message);
    if (!defer_) fail();
}

bool LineSource::next(std::string& line) {
    line.clear();
    if (failed() || (gz_ == nullptr && plain_ == nullptr)) return false;
    for (;;) {
        const char* p = buf_.data() + pos_;
        const size_t left = end_ - pos_;
        const void* nl = left != 0 ? std::memchr(p, '\n', left) : nullptr;
        if (nl != nullptr) {
            const size_t n = static_cast<size_t>(static_cast<const char*>(nl) - p);
            line.append(p, n);
            pos_ += n + 1;
            break;
        }
        line.append(p, left);
        pos_ = end_ = 0;
        const long got = fill();
        if (got < 0) return false;  // read error, the line lost with it
        if (got == 0) {
            // The end: a last line without a line end is a line, unless
            // the stream ends in an error (a gzip file cut short).
            check_end();
            if (failed()) return false;
            if (!line.empty()) break;
            return false;
        }
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++line_;
    return true;
}

long LineSource::fill() {
    if (plain_ != nullptr) {
        const size_t n = std::fread(buf_.data(), 1, buf_.size(), plain_);
        if (n == 0 && std::ferror(plain_)) {
            read_error("read error");
            return -1;
        }
        end_ = n;
        return static_cast<long>(n);
    }
    // What zlib holds decompressed already, or else one fill of its
    // buffer (a request of one byte makes it decompress once).
    const unsigned have = gz_->have;
    const unsigned want = have != 0 ? std::min<unsigned>(have, static_cast<unsigned>(buf_.size())) : 1u;
    const int n = gzread(gz_, buf_.data(), want);
    if (n < 0) {
        int err = Z_OK;
        const char* msg = gzerror(gz_, &err);
        read_error(msg);
        return -1;
    }
    end_ = static_cast<size_t>(n);
    if (n == 1 && gz_->have != 0) {
        const unsigned more = std::min<unsigned>(gz_->have, static_cast<unsigned>(buf_.size() - 1));
        const int m = gzread(gz_, buf_.data() + 1, more);
        if (m > 0) end_ += static_cast<size_t>(m);
    }
    return static_cast<long>(end_);
}

void LineSource::check_end() {
    if (plain_ != nullptr) {
        if (std::ferror(plain_)) read_error("read error");
        return;
    }
    int err = Z_OK;
    const char* msg = gzerror(gz_, &err);
    if (err != Z_OK && err != Z_STREAM_END) read_error(msg);
}

void LineSource::read_error(const char* why) {
    set_failure("[ERROR]: can't read " + name_ + " after line " + std::to_string(line_) + ": " + why + "\n");
}

}  // namespace darv
