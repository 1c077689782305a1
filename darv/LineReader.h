// The line reader of darv's read files: whole lines of any length from a
// plain or a gzip file, read in large blocks.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace darv {

// The lines of a plain or gzip file, whole whatever their length, each
// without its line end ("\n" or "\r\n"); a last line without a line end is
// a line too. A read error ends the run: a file read only in part would
// pass for a complete one. A source that defers its errors keeps the message
// and stops giving lines instead, so that a reader on another thread never
// ends the process; its owner reports the failure when the sequential order
// reaches it.
//
// The file is read in large blocks and each line copied once, into the
// caller's string (whose capacity is kept from line to line). A gzip file is
// inflated member after member into the block, so that a damaged stream gives
// exactly the lines inflated before the damage; bytes after a complete
// member that are no further member end the data (gzip's "trailing garbage",
// see trailing_garbage). A file named ".gz" that is not gzip data is read as
// it is. Each file is opened and read once, so pipes and FIFOs read whole.
class LineSource {
public:
    LineSource() = default;
    LineSource(const LineSource&) = delete;
    LineSource& operator=(const LineSource&) = delete;
    ~LineSource() { close(); }

    // Opens the file, gzip when its name ends in ".gz"; false when it
    // cannot be opened (errno tells why).
    bool open(const std::string& name);
    void close();

    void defer_errors() { defer_ = true; }
    bool failed() const { return !failure_.empty(); }
    // Ends the run with the message of a deferred failure.
    [[noreturn]] void fail() const;
    void set_failure(std::string message);

    // The next line into `line`; false at the end or after a failure.
    bool next(std::string& line);
    // The next byte without taking it; -1 at the end or after a failure.
    int peek();
    // The byte after the next one, without taking anything and without
    // reading further: -1 when the block read so far ends before it. Only
    // meaningful after peek().
    int peek_second() const;
    // True once bytes that are no gzip member were met after a complete
    // member; they were passed over.
    bool trailing_garbage() const { return garbage_; }

    long long line_number() const { return line_; }
    const std::string& name() const { return name_; }

private:
    static constexpr size_t kBlock = 1u << 20;

    static constexpr size_t kInput = 1u << 17;

    // Bytes read into the block, 0 at the end, -1 after a read error.
    long fill();
    long fill_gzip();
    // Moves what is left of the compressed input to its front and reads
    // more behind it; false after a read error.
    bool more_input();
    void check_end();
    void read_error(const char* why);

    std::string name_;
    long long line_ = 0;
    FILE* file_ = nullptr;
    bool probe_ = false;      // a ".gz" name whose first bytes are not looked at yet
    bool gzip_ = false;       // inflated (else read as it is)
    bool inflating_ = false;  // zs_ is initialised
    bool member_end_ = false; // between two members
    bool in_end_ = false;     // the compressed input is read to its end
    bool cut_ = false;        // the input ended inside a member
    bool garbage_ = false;
    z_stream zs_{};
    std::vector<unsigned char> in_;  // compressed input, zs_ points into it
    std::vector<char> buf_;          // the current block
    size_t pos_ = 0, end_ = 0;
    bool defer_ = false;
    std::string failure_;
};

}  // namespace darv
