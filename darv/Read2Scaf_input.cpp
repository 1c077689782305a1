// Read input: read files opened and recognised (FASTA or FASTQ, one file or
// two, plain or gzip), one loader loop that fills the batch, the hand-off of
// each batch to the workers through their state words, and the gap read file.
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "Read2Scaf.h"
#include "darv.h"

namespace darv {

int bufferSize = 500000;
std::vector<std::string> readsA;
std::vector<std::string> readsB;
int bufferNum = 0;
int threadNum = 1;
std::unique_ptr<std::atomic<int>[]> signal;
std::vector<RecordArea> recordAreas;
std::vector<std::uint32_t> foundReadNum;
std::uint64_t foundNumInLib = 0;
std::uint64_t totalFoundNum = 0;

namespace {

// The lines of a plain or gzip file, whole whatever their length, each
// without its line end ("\n" or "\r\n"); a last line without a line end is
// a line too. A read error ends the run: a file read only in part would
// pass for a complete one. A source that defers its errors keeps the message
// and stops giving lines instead, so that a reader on another thread never
// ends the process; its owner reports the failure when the sequential order
// reaches it.
//
// The file is read in large blocks and each line copied once, into the
// caller's string (whose capacity is kept from line to line). A gzip stream
// is taken from zlib's output buffer one fill at a time, so that a damaged
// stream gives exactly the lines that zlib delivered before the damage.
class LineSource {
public:
    LineSource() = default;
    LineSource(const LineSource&) = delete;
    LineSource& operator=(const LineSource&) = delete;
    ~LineSource() { close(); }

    bool open(const std::string& name) {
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

    void close() {
        if (gz_ != nullptr) gzclose(gz_);
        if (plain_ != nullptr) std::fclose(plain_);
        gz_ = nullptr;
        plain_ = nullptr;
        std::vector<char>().swap(buf_);
        pos_ = end_ = 0;
    }

    void defer_errors() { defer_ = true; }
    bool failed() const { return !failure_.empty(); }
    // Ends the run with the message of a deferred failure.
    [[noreturn]] void fail() const {
        std::cerr << failure_;
        die(1);
    }
    void set_failure(std::string message) {
        failure_ = std::move(message);
        if (!defer_) fail();
    }

    bool next(std::string& line) {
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

    long long line_number() const { return line_; }
    const std::string& name() const { return name_; }

private:
    static constexpr size_t kBlock = 1u << 20;

    // Bytes read into the block, 0 at the end, -1 after a read error.
    long fill() {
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

    void check_end() {
        if (plain_ != nullptr) {
            if (std::ferror(plain_)) read_error("read error");
            return;
        }
        int err = Z_OK;
        const char* msg = gzerror(gz_, &err);
        if (err != Z_OK && err != Z_STREAM_END) read_error(msg);
    }

    void read_error(const char* why) {
        set_failure("[ERROR]: can't read " + name_ + " after line " + std::to_string(line_) + ": " + why + "\n");
    }

    std::string name_;
    long long line_ = 0;
    FILE* plain_ = nullptr;
    gzFile gz_ = nullptr;
    std::vector<char> buf_;  // the current block
    size_t pos_ = 0, end_ = 0;
    bool defer_ = false;
    std::string failure_;
};

enum class Kind { Fasta, Fastq };
enum class Layout { Single, Interleaved, TwoFiles };
// Error: the source failed (a line with a wrong first character, a read
// error); its message is kept in the source.
enum class Got { Record, End, Cut, Error };

std::string bad_line_message(const LineSource& src, char expected) {
    return "[ERROR]: line " + std::to_string(src.line_number()) + " of " + src.name() + " should begin with '" +
           expected + "'\n";
}

void warn_cut(const LineSource& src) {
    std::cerr << "[WARNING]: the last record of " << src.name() << " (line " << src.line_number()
              << ") is incomplete and was dropped\n";
}

// One record: its sequence line into seq; the header, '+' and quality lines
// are checked by their first character and dropped. Blank lines between
// records are passed over.
Got read_record(LineSource& src, Kind kind, std::string& seq, std::string& scratch) {
    const char head = kind == Kind::Fasta ? '>' : '@';
    do {
        if (!src.next(scratch)) return src.failed() ? Got::Error : Got::End;
    } while (scratch.empty());
    if (scratch[0] != head) {
        src.set_failure(bad_line_message(src, head));
        return Got::Error;
    }
    if (!src.next(seq)) return src.failed() ? Got::Error : Got::Cut;
    if (kind == Kind::Fastq) {
        if (!src.next(scratch)) return src.failed() ? Got::Error : Got::Cut;
        if (scratch.empty() || scratch[0] != '+') {
            src.set_failure(bad_line_message(src, '+'));
            return Got::Error;
        }
        if (!src.next(scratch)) return src.failed() ? Got::Error : Got::Cut;
    }
    return Got::Record;
}

void hand_over_batch() {
    std::cerr << "bufferNum: " << bufferNum << "\n";
    sendSignal(kWork);
    OutputBuffer();
    bufferNum = 0;
}

// The message, then the file and the reason when the message names none.
[[noreturn]] void cannot_open(const std::string& message, const std::string& file) {
    const int err = errno;
    std::cerr << message;
    if (message.find(file) == std::string::npos)
        std::cerr << file << ": " << (err != 0 ? std::strerror(err) : "cannot be opened") << "\n";
    die(1);
}

// A pair of files in a library without an insert size cannot be read as
// single-end reads.
[[noreturn]] void not_single(const std::string& fileA, const std::string& fileB) {
    std::cerr << "[ERROR]:the input file should be single end file!\n"
              << fileA << " and " << fileB << " are a pair of files in a library without avg_ins\n";
    die(1);
}

// Neither '>' nor '@' opens the file.
[[noreturn]] void not_fasta_or_fastq(const char* message, const std::string& file, char first) {
    std::cerr << message << file;
    if (first == 0)
        std::cerr << " is empty or begins with an empty line\n";
    else
        std::cerr << " begins with '" << first << "', not with '>' or '@'\n";
    die(1);
}

// The entries up to `want` (made as the first batch fills: a small file never
// touches the whole batch) of one vector, a record each, from one file; stops
// at the first entry that is no whole record. `got` is the number of records
// read, `stop` what ended the run (Record when all were read).
struct FileBatch {
    size_t got = 0;
    Got stop = Got::Record;
};
void read_file_batch(LineSource& src, Kind kind, std::vector<std::string>& reads, size_t want, FileBatch& out) {
    std::string scratch;
    out = FileBatch();
    for (size_t e = 0; e < want; ++e) {
        if (e == reads.size()) reads.emplace_back();
        const Got g = read_record(src, kind, reads[e], scratch);
        if (g != Got::Record) {
            out.stop = g;
            return;
        }
        ++out.got;
    }
}

// What entry e of a file's batch holds.
Got entry_of(const FileBatch& b, size_t e) { return e < b.got ? Got::Record : b.stop; }

// Pairs in two files. Each batch is read from both files at the same time,
// one reader per file, and the two are joined before the batch is handed
// over. The entries are then taken in order as if the files had been read
// one pair at a time: the first that is not a whole pair ends the input with
// the warning, or the error, that reading it alone would have given. A reader
// may run past that point in its own file; what it read there is never used.
void load_two_files(Kind kind, LineSource& a, LineSource& b, const std::string& fileA, const std::string& fileB) {
    a.defer_errors();
    b.defer_errors();
    for (;;) {
        const size_t want = static_cast<size_t>(std::max(1, bufferSize - bufferNum));
        FileBatch ba, bb;
        std::exception_ptr failedB;
        auto readB = [&]() {
            try {
                read_file_batch(b, kind, readsB, want, bb);
            } catch (...) {
                failedB = std::current_exception();
            }
        };
        std::thread second;
        try {
            second = std::thread(readB);
        } catch (const std::system_error&) {
            // No thread to be had: the second file after the first.
        }
        // The second reader is joined before anything thrown here goes on:
        // a thread object left running would end the process on the spot.
        std::exception_ptr failedA;
        try {
            read_file_batch(a, kind, readsA, want, ba);
        } catch (...) {
            failedA = std::current_exception();
        }
        if (second.joinable())
            second.join();
        else if (!failedA)
            readB();
        if (failedA) std::rethrow_exception(failedA);
        if (failedB) std::rethrow_exception(failedB);

        bool done = false;
        for (size_t e = 0; e < want; ++e) {
            const Got first = entry_of(ba, e);
            if (first != Got::Record) {
                if (first == Got::Error) a.fail();
                if (first == Got::Cut) warn_cut(a);
                if (first == Got::End) {
                    // A second file with reads left over has lost their mates.
                    const Got left = entry_of(bb, e);
                    if (left == Got::Error) b.fail();
                    if (left != Got::End)
                        std::cerr << "[WARNING]: " << fileB << " holds more reads than " << fileA
                                  << "; the reads without a mate were not used\n";
                }
                done = true;
                break;
            }
            const Got second_read = entry_of(bb, e);
            if (second_read != Got::Record) {
                if (second_read == Got::Error) b.fail();
                if (second_read == Got::Cut) warn_cut(b);
                if (second_read == Got::End)
                    std::cerr << "[WARNING]: " << fileA << " holds more reads than " << fileB
                              << "; the reads without a mate were not used\n";
                done = true;
                break;
            }
            ++bufferNum;
        }
        if (bufferNum >= bufferSize) hand_over_batch();
        if (done) return;
    }
}

// The loop every loader runs: fills the batch record by record (pair by
// pair), hands every full batch over and writes it, then the rest.
void load_reads(Kind kind, Layout layout, const std::string& fileA, const std::string& fileB,
                const std::string& openError) {
    bufferNum = 0;
    const bool paired = layout != Layout::Single;
    LineSource a, b;
    errno = 0;
    if (!a.open(fileA)) cannot_open(openError, fileA);
    errno = 0;
    if (layout == Layout::TwoFiles && !b.open(fileB)) cannot_open(openError, fileB);
    if (layout == Layout::TwoFiles) {
        load_two_files(kind, a, b, fileA, fileB);
    } else {
        std::string scratch;
        for (;;) {
            const size_t e = static_cast<size_t>(bufferNum);
            // The entries are made as the first batch fills: a small file
            // never touches the whole batch.
            if (e == readsA.size()) {
                readsA.emplace_back();
                if (paired) readsB.emplace_back();
            }
            const Got first = read_record(a, kind, readsA[e], scratch);
            if (first == Got::Cut) warn_cut(a);
            if (first != Got::Record) break;
            if (paired) {
                const Got second = read_record(a, kind, readsB[e], scratch);
                if (second == Got::Cut) warn_cut(a);
                if (second == Got::End)
                    std::cerr << "[WARNING]: the last pair of " << fileA << " has no second read and was dropped\n";
                if (second != Got::Record) break;
            }
            if (++bufferNum >= bufferSize) hand_over_batch();
        }
    }
    a.close();
    b.close();
    if (bufferNum > 0) hand_over_batch();
}

void load_single(Kind kind, const std::string& fileA, const std::string& fileB, bool gz) {
    if (!fileB.empty()) not_single(fileA, fileB);
    const std::string open = gz ? "[ERROR]: can't open input file: " + fileA + "\n"
                                : std::string(kind == Kind::Fasta ? "[ERROR]: can't open fasta read file"
                                                                  : "[ERROR]: can't open fastq read file") +
                                      ": " + fileA + "\n";
    load_reads(kind, Layout::Single, fileA, fileB, open);
    std::cerr << "Find reads finished!\n";
}

const char* const kPairOpenError = "[ERROR]: can't open pair-end read files\n";

// A short write would leave a gap read file that looks complete.
void check_written() {
    if (!fout) {
        std::cerr << "Can't write output file: " << out_file << "\n";
        die(1);
    }
}

template <class T>
void put_number(std::string& out, T v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

}  // namespace

bool gzformat(const std::string& name) {
    return name.size() >= 3 && name.compare(name.size() - 3, 3, ".gz") == 0;
}

void LoadSEfa(const std::string& readFileA, const std::string& readFileB) {
    load_single(Kind::Fasta, readFileA, readFileB, false);
}
void LoadSEfq(const std::string& readFileA, const std::string& readFileB) {
    load_single(Kind::Fastq, readFileA, readFileB, false);
}
void LoadSEfa_gz(const std::string& readFile) { load_single(Kind::Fasta, readFile, std::string(), true); }
void LoadSEfq_gz(const std::string& readFile) { load_single(Kind::Fastq, readFile, std::string(), true); }
void LoadPEfaPair(const std::string& readFile) {
    load_reads(Kind::Fasta, Layout::Interleaved, readFile, std::string(), kPairOpenError);
}
void LoadPEfqPair(const std::string& readFile) {
    load_reads(Kind::Fastq, Layout::Interleaved, readFile, std::string(), kPairOpenError);
}
void LoadPEfaPair_gz(const std::string& readFile) { LoadPEfaPair(readFile); }
void LoadPEfqPair_gz(const std::string& readFile) { LoadPEfqPair(readFile); }
void LoadPEfa(const std::string& readFileA, const std::string& readFileB) {
    load_reads(Kind::Fasta, Layout::TwoFiles, readFileA, readFileB, kPairOpenError);
}
void LoadPEfq(const std::string& readFileA, const std::string& readFileB) {
    load_reads(Kind::Fastq, Layout::TwoFiles, readFileA, readFileB, kPairOpenError);
}
void LoadPEfa_gz(const std::string& readFileA, const std::string& readFileB) { LoadPEfa(readFileA, readFileB); }
void LoadPEfq_gz(const std::string& readFileA, const std::string& readFileB) { LoadPEfq(readFileA, readFileB); }

namespace {
// Guards the state words' changes between idle and busy, so that waiting
// workers and the waiting main thread sleep instead of polling.
std::mutex handOffMutex;
std::condition_variable workGiven;  // a worker's word left kIdle
std::condition_variable workDone;   // a worker's word came back to kIdle
}  // namespace

void sendSignal(int SIG) {
    const int n = static_cast<int>(threads.size());
    if (SIG == kWork) {
        {
            std::lock_guard<std::mutex> lock(handOffMutex);
            for (int t = 0; t < n; ++t) signal[t].store(kWork, std::memory_order_release);
        }
        workGiven.notify_all();
        std::unique_lock<std::mutex> lock(handOffMutex);
        workDone.wait(lock, [n] {
            for (int t = 0; t < n; ++t)
                if (signal[t].load(std::memory_order_acquire) == kWork) return false;
            return true;
        });
    }
    if (SIG == kStop) {
        {
            std::lock_guard<std::mutex> lock(handOffMutex);
            for (int t = 0; t < n; ++t) signal[t].store(kStop, std::memory_order_release);
        }
        workGiven.notify_all();
        for (std::thread& th : threads)
            if (th.joinable()) th.join();
        threads.clear();
    }
}

int waitSignal(int threadId) {
    std::atomic<int>& word = signal[static_cast<size_t>(threadId)];
    std::unique_lock<std::mutex> lock(handOffMutex);
    workGiven.wait(lock, [&word] { return word.load(std::memory_order_acquire) != kIdle; });
    return word.load(std::memory_order_acquire);
}

void signalIdle(int threadId) {
    {
        std::lock_guard<std::mutex> lock(handOffMutex);
        signal[static_cast<size_t>(threadId)].store(kIdle, std::memory_order_release);
    }
    workDone.notify_one();
}

void OutputBuffer() {
    std::string out;
    for (int t = 0; t < threadNum; ++t) {
        const RecordArea& a = recordAreas[static_cast<size_t>(t)];
        const std::uint32_t n = foundReadNum[static_cast<size_t>(t)];
        foundNumInLib += n;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint64_t gap = a.gapNum[i];
            if (gap < readSumInEachGap.size()) ++readSumInEachGap[static_cast<size_t>(gap)];
            out += '>';
            put_number(out, gap);
            out += '\t';
            put_number(out, a.gapsSize[i]);
            out += '\t';
            put_number(out, a.positionInGap[i]);
            out += '\t';
            out += scaffoldInfo[static_cast<size_t>(a.scaffold[i])].scaffoldId;
            out += '\t';
            put_number(out, a.frontContig[i]);
            out += '\t';
            put_number(out, insertLength);
            out += '\n';
            out += a.foundReads[i];
            out += '\n';
            if (out.size() >= (1u << 20)) {
                fout.write(out.data(), static_cast<std::streamsize>(out.size()));
                out.clear();
            }
        }
    }
    fout.write(out.data(), static_cast<std::streamsize>(out.size()));
    check_written();
}

std::uint64_t GetReadSum(const std::string& read_file) {
    LineSource src;
    errno = 0;
    if (!src.open(read_file)) cannot_open("[ERROR]: can't open read file\n", read_file);
    std::uint64_t n = 0;
    std::string line;
    while (src.next(line))
        if (!line.empty() && (line[0] == '>' || line[0] == '@')) ++n;
    return n;
}

void FindReadsInGaps(const std::string& readFileA, const std::string& readFileB, int threadnum) {
    if (threadnum != static_cast<int>(threads.size()) || recordAreas.size() < threads.size()) {
        std::cerr << "[ERROR]: " << threadnum << " workers asked for, " << threads.size() << " running\n";
        die(1);
    }
    threadNum = threadnum;
    memory_use("the read batch", -1, readFileA.c_str(), 2);
    const bool gz = gzformat(readFileA);
    const bool paired = insertLength != 0;
    if (!paired) std::cerr << "load SE file:" << readFileA << "!\n";

    // Only the first character of the file tells FASTA from FASTQ.
    char first = 0;
    {
        LineSource src;
        errno = 0;
        if (!src.open(readFileA))
            cannot_open(paired || gz ? "[ERROR]: can't open input file: " + readFileA + "\n"
                                     : std::string("[ERROR]: can't open input file\n"),
                        readFileA);
        std::string line;
        if (src.next(line) && !line.empty()) first = line[0];
    }

    try {
        readsA.clear();
        readsB.clear();
        readsA.reserve(static_cast<size_t>(bufferSize));
        if (paired) readsB.reserve(static_cast<size_t>(bufferSize));
    } catch (const std::bad_alloc&) {
        out_of_memory(__LINE__, ". Function: ", "FindReadsInGaps", "\n", 2);
    }

    // Reads longer than memory allows end the run like a batch that cannot be
    // allocated.
    try {
        if (paired) {
            const bool interleaved = readFileB.empty();
            if (first == '>') {
                if (interleaved) {
                    gz ? LoadPEfaPair_gz(readFileA) : LoadPEfaPair(readFileA);
                    std::cerr << "Load pair-end reads in *.pair format done!\n";
                } else {
                    gz ? LoadPEfa_gz(readFileA, readFileB) : LoadPEfa(readFileA, readFileB);
                    std::cerr << "Load pair-end reads in *.fa format done!\n";
                }
            } else if (first == '@') {
                if (interleaved) {
                    gz ? LoadPEfqPair_gz(readFileA) : LoadPEfqPair(readFileA);
                    std::cerr << "Load pari-end reads in *.pair format done!\n";
                } else {
                    gz ? LoadPEfq_gz(readFileA, readFileB) : LoadPEfq(readFileA, readFileB);
                    std::cerr << "Load pair-end reads in *.fq format done!\n";
                }
            } else {
                not_fasta_or_fastq(" reads should be kept in *.fa or *.fq format!\n", readFileA, first);
            }
        } else {
            // A gzip pair in a library without insert size is refused like a
            // plain one, not read as single-end from its first file.
            if (gz && !readFileB.empty() && (first == '>' || first == '@')) not_single(readFileA, readFileB);
            if (first == '>') {
                gz ? LoadSEfa_gz(readFileA) : LoadSEfa(readFileA, readFileB);
                std::cerr << "Load single-end reads in *.fa format done!\n";
            } else if (first == '@') {
                gz ? LoadSEfq_gz(readFileA) : LoadSEfq(readFileA, readFileB);
                std::cerr << "Load single-end reads in *.fq format done!\n";
            } else {
                not_fasta_or_fastq("Input files should be in *.fa or *.fq format!\n", readFileA, first);
            }
        }
    } catch (const std::bad_alloc&) {
        out_of_memory(__LINE__, ". Function: ", "FindReadsInGaps", "\n", 2);
    }
    std::vector<std::string>().swap(readsA);
    std::vector<std::string>().swap(readsB);
    if (!paired) std::cerr << "load SE read finished!\n";

    std::cerr << foundNumInLib << " reads were found in gaps.\n";
    totalFoundNum += foundNumInLib;
    foundNumInLib = 0;
}

}  // namespace darv
