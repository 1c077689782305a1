// Read input: read files opened and recognised (FASTA or FASTQ, one file or
// two, plain or gzip), one loader loop that fills the batch, the hand-off of
// each batch to the workers through their state words, and the gap read file.
#include <sys/stat.h>
#include <unistd.h>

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

#include "LineReader.h"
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

// Set by FindReadsInGaps for the one loader it calls next.
LineSource* handedFirst = nullptr;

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

// What a read file held besides its records: reads with lower-case bases
// (counted so that the user hears of them once per file).
struct FileNotes {
    std::uint64_t lowerReads = 0;
};

// True when the read holds a lower-case letter. Most reads are upper case
// throughout: their bytes OR-ed together lack the lower-case bit, and only
// the others are looked at byte by byte.
bool has_lower_case(const std::string& seq) {
    unsigned char any = 0;
    for (char c : seq) any |= static_cast<unsigned char>(c);
    if ((any & 0x20) == 0) return false;
    for (char c : seq)
        if (c >= 'a' && c <= 'z') return true;
    return false;
}

// One record: its sequence line into seq; the header and '+' lines are
// checked by their first character, the quality line by its length (one
// value per base), and dropped. Blank lines between records are passed over.
Got read_record(LineSource& src, Kind kind, std::string& seq, std::string& scratch, FileNotes& notes) {
    const char head = kind == Kind::Fasta ? '>' : '@';
    do {
        if (!src.next(scratch)) return src.failed() ? Got::Error : Got::End;
    } while (scratch.empty());
    if (scratch[0] != head) {
        src.set_failure(bad_line_message(src, head));
        return Got::Error;
    }
    if (!src.next(seq)) return src.failed() ? Got::Error : Got::Cut;
    if (has_lower_case(seq)) ++notes.lowerReads;
    if (kind == Kind::Fastq) {
        if (!src.next(scratch)) return src.failed() ? Got::Error : Got::Cut;
        if (scratch.empty() || scratch[0] != '+') {
            src.set_failure(bad_line_message(src, '+'));
            return Got::Error;
        }
        // A record that ends with its '+' line has lost its quality line: a
        // file cut there is refused like a quality line cut inside it.
        if (!src.next(scratch)) {
            if (src.failed()) return Got::Error;
            src.set_failure("[ERROR]: " + src.name() + " ends at line " + std::to_string(src.line_number()) +
                            ", before the quality line of its last read\n");
            return Got::Error;
        }
        // A quality line of another length than its read is a record out
        // of shape (or a file cut inside it): the records after it could
        // not be trusted either.
        if (scratch.size() != seq.size()) {
            src.set_failure("[ERROR]: line " + std::to_string(src.line_number()) + " of " + src.name() +
                            " holds " + std::to_string(scratch.size()) + " quality values for a read of " +
                            std::to_string(seq.size()) + " bases\n");
            return Got::Error;
        }
    }
    return Got::Record;
}

// What a read file held that the user should hear of: once per file, from
// the main thread.
void report_notes(const LineSource& src, const FileNotes& notes) {
    if (src.trailing_garbage())
        std::cerr << "[WARNING]: " << src.name() << ": decompression OK, trailing garbage ignored\n";
    if (notes.lowerReads > 0)
        std::cerr << "[WARNING]: " << src.name() << " holds " << notes.lowerReads
                  << " reads with lower-case bases; reads are matched to the contigs case by case, so "
                     "lower-case read bases never match\n";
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

// Neither '>' nor '@' opens the file (`first` is -1 for an empty file). A
// byte that is no printable character is shown by its code; gzip data gets a
// hint on its name.
[[noreturn]] void not_fasta_or_fastq(const char* message, const std::string& file, int first, int second) {
    std::cerr << message << file;
    if (first < 0 || first == '\n' || first == '\r') {
        std::cerr << " is empty or begins with an empty line\n";
    } else if (first == 0) {
        std::cerr << " begins with a NUL byte (0x00), not with '>' or '@'\n";
    } else if (first < 0x20 || first >= 0x7f) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(first) & 0xffu);
        std::cerr << " begins with the byte " << code << ", not with '>' or '@'";
        if (first == 0x1f && second == 0x8b) std::cerr << " (gzip data: the name of a gzip read file ends in \".gz\")";
        std::cerr << "\n";
    } else {
        std::cerr << " begins with '" << static_cast<char>(first) << "', not with '>' or '@'\n";
    }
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
void read_file_batch(LineSource& src, Kind kind, std::vector<std::string>& reads, size_t want, FileBatch& out,
                     FileNotes& notes) {
    std::string scratch;
    out = FileBatch();
    for (size_t e = 0; e < want; ++e) {
        if (e == reads.size()) reads.emplace_back();
        const Got g = read_record(src, kind, reads[e], scratch, notes);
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
void load_two_files(Kind kind, LineSource& a, LineSource& b, const std::string& fileA, const std::string& fileB,
                    FileNotes& notesA, FileNotes& notesB) {
    a.defer_errors();
    b.defer_errors();
    for (;;) {
        const size_t want = static_cast<size_t>(std::max(1, bufferSize - bufferNum));
        FileBatch ba, bb;
        std::exception_ptr failedB;
        auto readB = [&]() {
            try {
                read_file_batch(b, kind, readsB, want, bb, notesB);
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
            read_file_batch(a, kind, readsA, want, ba, notesA);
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
    LineSource ownA, b;
    // The first file as FindReadsInGaps opened it to tell its kind: a pipe
    // or FIFO cannot be opened and read a second time.
    LineSource* handed = handedFirst != nullptr && handedFirst->name() == fileA ? handedFirst : nullptr;
    handedFirst = nullptr;
    LineSource& a = handed != nullptr ? *handed : ownA;
    errno = 0;
    if (handed == nullptr && !a.open(fileA)) cannot_open(openError, fileA);
    errno = 0;
    if (layout == Layout::TwoFiles && !b.open(fileB)) cannot_open(openError, fileB);
    FileNotes notesA, notesB;
    if (layout == Layout::TwoFiles) {
        load_two_files(kind, a, b, fileA, fileB, notesA, notesB);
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
            const Got first = read_record(a, kind, readsA[e], scratch, notesA);
            if (first == Got::Cut) warn_cut(a);
            if (first != Got::Record) break;
            if (paired) {
                const Got second = read_record(a, kind, readsB[e], scratch, notesA);
                if (second == Got::Cut) warn_cut(a);
                if (second == Got::End)
                    std::cerr << "[WARNING]: the last pair of " << fileA << " has no second read and was dropped\n";
                if (second != Got::Record) break;
            }
            if (++bufferNum >= bufferSize) hand_over_batch();
        }
    }
    report_notes(a, notesA);
    if (layout == Layout::TwoFiles) report_notes(b, notesB);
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

// What FindReadsInGaps says when the (first) read file cannot be opened.
std::string first_open_error(const std::string& readFileA, bool paired) {
    return paired || gzformat(readFileA) ? "[ERROR]: can't open input file: " + readFileA + "\n"
                                         : std::string("[ERROR]: can't open input file\n");
}

// A directory opens like a file and fails only when read, with no word of
// what it is.
void refuse_directory(const std::string& name) {
    struct stat st;
    if (::stat(name.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    std::cerr << "[ERROR]: " << name << " is a directory, not a read file\n";
    die(1);
}

// Whether reading could open the file. A regular file (or a directory, which
// opens and fails when read) is opened and closed again; a pipe, FIFO or
// device is only looked up, since opening it would take or spoil what it
// holds for the one time it is read. errno tells why not.
bool can_open(const std::string& name) {
    struct stat st;
    errno = 0;
    if (::stat(name.c_str(), &st) != 0) return false;
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return ::access(name.c_str(), R_OK) == 0;
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
}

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

void check_read_file_opens(const std::string& readFileA, const std::string& readFileB, int insert) {
    refuse_directory(readFileA);
    if (!can_open(readFileA)) cannot_open(first_open_error(readFileA, insert != 0), readFileA);
    // Without an insert size the second file of a pair is never opened: the
    // pair is refused as one that is not single-end.
    if (insert == 0 || readFileB.empty()) return;
    refuse_directory(readFileB);
    if (!can_open(readFileB)) cannot_open(kPairOpenError, readFileB);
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

    // Only the first character of the file tells FASTA from FASTQ. The file
    // is opened once: the loader goes on reading from the same source, so
    // that pipes and FIFOs are read whole.
    LineSource src;
    errno = 0;
    if (!src.open(readFileA)) cannot_open(first_open_error(readFileA, paired), readFileA);
    const int first = src.peek();
    if (first < 0 && src.failed()) src.fail();
    const char kind = first == '>' || first == '@' ? static_cast<char>(first) : '\0';
    // The byte after a first byte that is no character, for the message:
    // taken from what is read already, never by reading on (a file that is
    // no read file may hold no line end for gigabytes).
    auto second_byte = [&src]() { return src.peek_second(); };
    handedFirst = &src;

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
            if (kind == '>') {
                if (interleaved) {
                    gz ? LoadPEfaPair_gz(readFileA) : LoadPEfaPair(readFileA);
                    std::cerr << "Load pair-end reads in *.pair format done!\n";
                } else {
                    gz ? LoadPEfa_gz(readFileA, readFileB) : LoadPEfa(readFileA, readFileB);
                    std::cerr << "Load pair-end reads in *.fa format done!\n";
                }
            } else if (kind == '@') {
                if (interleaved) {
                    gz ? LoadPEfqPair_gz(readFileA) : LoadPEfqPair(readFileA);
                    std::cerr << "Load pari-end reads in *.pair format done!\n";
                } else {
                    gz ? LoadPEfq_gz(readFileA, readFileB) : LoadPEfq(readFileA, readFileB);
                    std::cerr << "Load pair-end reads in *.fq format done!\n";
                }
            } else {
                not_fasta_or_fastq(" reads should be kept in *.fa or *.fq format!\n", readFileA, first, second_byte());
            }
        } else {
            // A gzip pair in a library without insert size is refused like a
            // plain one, not read as single-end from its first file.
            if (gz && !readFileB.empty() && (kind == '>' || kind == '@')) not_single(readFileA, readFileB);
            if (kind == '>') {
                gz ? LoadSEfa_gz(readFileA) : LoadSEfa(readFileA, readFileB);
                std::cerr << "Load single-end reads in *.fa format done!\n";
            } else if (kind == '@') {
                gz ? LoadSEfq_gz(readFileA) : LoadSEfq(readFileA, readFileB);
                std::cerr << "Load single-end reads in *.fq format done!\n";
            } else {
                not_fasta_or_fastq("Input files should be in *.fa or *.fq format!\n", readFileA, first, second_byte());
            }
        }
    } catch (const std::bad_alloc&) {
        out_of_memory(__LINE__, ". Function: ", "FindReadsInGaps", "\n", 2);
    }
    handedFirst = nullptr;
    std::vector<std::string>().swap(readsA);
    std::vector<std::string>().swap(readsB);
    if (!paired) std::cerr << "load SE read finished!\n";

    std::cerr << foundNumInLib << " reads were found in gaps.\n";
    totalFoundNum += foundNumInLib;
    foundNumInLib = 0;
}

}  // namespace darv
