// Read-to-scaffold recruitment: the contig k-mer index that anchors reads on
// the assembly, the placement of reads and pairs into gaps, the batched read
// input with its hand-off to the worker threads, and the gap read file.
//
// The index and the scaffold model are built on the main thread before any
// worker starts and are only read afterwards. A batch is filled by the main
// thread, placed by all workers at once (worker t takes the entries i with
// i mod threadNum == t and writes only its own record area), and written by
// the main thread once every worker is idle again.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contig.h"
#include "hashSet.h"

namespace darv {

// ---- contig k-mer index ----

// Adds every k-mer of every contig at least CONTIGLEN and Kmer long, with its
// scaffold, contig and start, as unique; a k-mer met again (same strand)
// loses its unique mark and keeps its first position. K-mers holding a byte
// other than A/C/G/T (either case) are skipped.
void FetchKmers1(HashSet& set, const std::vector<ScaffoldInfo>& scaffoldInfo, std::uint32_t scaffoldSum);

// Clears the unique mark of k-mers lying at least MAXINSERT bases from both
// ends of a contig of at least 2 * MAXINSERT bases.
void SlimHash(HashSet& set, const std::vector<ScaffoldInfo>& scaffoldInfo);

// Indexes only the contig ends that face gaps shorter than BIGGAPLEN (whole
// contigs elsewhere).
void FetchKmers(HashSet& set, const std::vector<ScaffoldInfo>& scaffoldInfo, std::uint32_t scaffoldSum);

// ---- the batch and the workers' records ----

// Reads (or pairs) per batch; 500000. Only tests change it.
extern int bufferSize;
// First reads (or the reads of a single-end file) and second reads of the
// current batch; readsB is empty for single-end input.
extern std::vector<std::string> readsA;
extern std::vector<std::string> readsB;
// Entries filled in the current batch.
extern int bufferNum;
// Number of workers the batch is handed to.
extern int threadNum;

// State word of each worker.
enum : int { kIdle = 0, kWork = 1, kStop = 2 };
extern std::unique_ptr<std::atomic<int>[]> signal;

// The records one worker made for the current batch, in the order it made
// them; the first foundReadNum[t] entries of worker t are valid. The areas
// grow as needed and keep their entries from batch to batch for reuse.
struct RecordArea {
    std::vector<std::string> foundReads;      // the read, forward strand of the scaffold
    std::vector<std::uint64_t> scaffold;      // scaffold index
    std::vector<std::uint64_t> frontContig;   // contig in front of the gap
    std::vector<std::int64_t> positionInGap;  // start of the read in gap coordinates
    std::vector<std::uint64_t> gapNum;        // global gap number
    std::vector<std::uint64_t> gapsSize;      // gap length
};
extern std::vector<RecordArea> recordAreas;
extern std::vector<std::uint32_t> foundReadNum;

// Records written for the current read file and for the whole run.
extern std::uint64_t foundNumInLib;
extern std::uint64_t totalFoundNum;

// ---- placement ----

// Places the batch entries of worker threadId; sets foundReadNum[threadId].
void FindReads(int threadId);

// The three tries share one contract for j: they scan the k-mers at
// j = 0 .. |read| - Kmer and stop at the first that decides; on return j is
// |read| - Kmer + 1 when none decided. foundReadsNum is the worker's running
// record count.
// One read in one orientation: at most one record.
void checkSingleRead(std::int64_t& j, const std::string& SingleRead, std::uint32_t& foundReadsNum, int threadId);
// The anchor read as the left read of its pair: up to three records.
void checkForwardRead(std::int64_t& j, const std::string& forwardRead, const std::string& anotherRead,
                      std::uint32_t& foundReadsNum, int threadId);
// The anchor read as the right read of its pair: up to three records.
void checkReverseRead(std::int64_t& j, const std::string& reverseRead, const std::string& anotherRead,
                      std::uint32_t& foundReadsNum, int threadId);

// Identity tests of a read against a contig, the read starting at
// realStartPos in contig coordinates. 1 passes, 0 fails.
// The read runs off the contig's end (realStartPos > 0).
int MapRead2Lcontig(const std::string& contigSeq, const std::string& readSeq, std::int64_t realStartPos);
// The read begins before the contig (realStartPos < 0).
int MapRead2Rcontig(const std::string& contigSeq, const std::string& readSeq, std::int64_t realStartPos);
// The read matches the contig where they overlap (any realStartPos).
int MapRead2Contig(const std::string& contigSeq, const std::string& readSeq, std::int64_t realStartPos);

// targetSeq becomes the reverse complement of the source: A/a -> T,
// C/c -> G, G/g -> C, every other byte -> A.
void ReverseComplementSeq(std::string& targetSeq, const std::string& source);
// A pair of a long-insert library turned around: A becomes the reverse
// complement of B and B that of A.
void LongReverseComplement(std::string& readsA, std::string& readsB);

// ---- read input ----

// Reads one read file (or a pair of files) to the end, batch by batch, and
// writes the records of every batch. readFileB is empty for single-end and
// interleaved files; insertLength (0 for single-end) must be set. threadnum
// must equal the number of running workers.
void FindReadsInGaps(const std::string& readFileA, const std::string& readFileB, int threadnum);

// Ends the run, with the message FindReadsInGaps would give, when the read
// file (or pair) could not be opened for reading; insert is the insert size
// the file is read with (0 for single-end). Pipes and FIFOs are only looked
// up, never opened. A directory, which opens but cannot be read, is named
// as one: "[ERROR]: <name> is a directory, not a read file", status 1.
void check_read_file_opens(const std::string& readFileA, const std::string& readFileB, int insert);

// The loaders share one loop; they differ in the record kind and the layout.
void LoadSEfa(const std::string& readFileA, const std::string& readFileB);
void LoadSEfq(const std::string& readFileA, const std::string& readFileB);
void LoadSEfa_gz(const std::string& readFile);
void LoadSEfq_gz(const std::string& readFile);
void LoadPEfaPair(const std::string& readFile);
void LoadPEfqPair(const std::string& readFile);
void LoadPEfaPair_gz(const std::string& readFile);
void LoadPEfqPair_gz(const std::string& readFile);
void LoadPEfa(const std::string& readFileA, const std::string& readFileB);
void LoadPEfq(const std::string& readFileA, const std::string& readFileB);
void LoadPEfa_gz(const std::string& readFileA, const std::string& readFileB);
void LoadPEfq_gz(const std::string& readFileA, const std::string& readFileB);

// kWork: hands the batch to every worker and waits until all are idle
// again. kStop: stops and joins every worker.
void sendSignal(int SIG);
// A worker's side of the hand-off: waitSignal blocks while the worker's
// state word is kIdle and returns the word; signalIdle sets it back to kIdle
// when the worker's share of the batch is placed.
int waitSignal(int threadId);
void signalIdle(int threadId);

// Writes the records of all workers for the current batch to the gap read
// file and counts them per gap.
void OutputBuffer();

// Number of lines of a read file that begin with '>' or '@'.
std::uint64_t GetReadSum(const std::string& read_file);

// True when the name ends in ".gz".
bool gzformat(const std::string& name);

}  // namespace darv
