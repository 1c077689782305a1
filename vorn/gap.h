// The in-memory model of vorn: scaffolds, their contigs and gaps, and the reads
// that fall into each gap, plus the loaders that build it from the gap read file
// and the contig file.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vorn {

using Len_t = std::uint32_t;

// One gap of a scaffold. Gap i lies between contig i and contig i+1.
struct Gap {
    int id = -1;                     // gap number from the gap read file; -1 without reads
    Len_t greadSum = 0;              // number of reads
    std::vector<std::string> reads;  // read sequences, in file order
    std::vector<int> position;       // start of each read relative to the gap
    int gap_length = 0;              // estimated gap length
    int before_contig_id = 0;        // index of the contig in front of the gap
};

// One scaffold: gapSum gaps and gapSum+1 contigs.
struct Scaf {
    Len_t gapSum = 0;
    std::vector<Gap> gaps;
    std::vector<std::string> contigs;
    std::vector<int> front_gap_lens;  // N run in front of each contig (entry i+1 belongs to gap i)
};

// A read of a gap or a flank piece, with its expected start in gap coordinates.
struct Read {
    std::string seq;
    int pos = 0;
    Read() = default;
    Read(std::string s, int p) : seq(std::move(s)), pos(p) {}
};

using BlockReads = std::vector<Read>;

// Sequence, length and expected start of read x of a block.
inline const std::string& seq_of(const BlockReads& reads, int x) { return reads[static_cast<size_t>(x)].seq; }
inline int len_of(const BlockReads& reads, int x) { return static_cast<int>(reads[static_cast<size_t>(x)].seq.size()); }
inline int pos_of(const BlockReads& reads, int x) { return reads[static_cast<size_t>(x)].pos; }

// One assembled block of a large gap.
struct ContigInfo {
    int startPos = 0;
    std::string contigSeq;
};

// Process-wide model: scaffold id -> index in `scaffolds`, iterated in ascending id.
extern std::map<int, int> scafid;
extern std::vector<Scaf> scaffolds;

// A gap read record as the loader keeps it from the counting pass for the
// fill, so that the gap read file is read once.
struct GapReadRecord {
    int gapnum = 0;
    int gapLen = 0;
    int pos = 0;
    int scaf = 0;
    int ctg = 0;
    std::string read;
};

// Loaders: the gap read file is read once (counted, its records kept, then
// placed); the contig file, which must be a regular file, twice (count, then fill).
void Loadgapfile(const std::string& file1, const std::string& file2, std::vector<Scaf>& scaffolds,
                 std::map<int, int>& scafid);
// Counts the records per gap number; with `kept`, also keeps every record.
void Loadgapnum(const std::string& file, std::map<int, Len_t>& gapreadsum, std::deque<GapReadRecord>* kept = nullptr);
void Loadcontignum(const std::string& file, std::vector<Scaf>& scaffolds, std::map<int, int>& scafid);
void Loadcontigfile(const std::string& file, std::vector<Scaf>& scaffolds, std::map<int, int>& scafid);

// A gap's length in the gap read file must be the N run the contig file
// gives it: the two files of two darv runs would otherwise join contigs or
// open gaps that are not there. A mismatch ends the run (status 255).
void check_gap_lengths(const std::string& gapFile, const std::string& contigFile, const std::vector<Scaf>& scaffolds,
                       const std::map<int, int>& scafid);

// Drops a trailing character that is none of A, C, G, T, N (either case), e.g. a '\r'.
void chomp_read(std::string& read);
void chomp_read(char* read);

void Initial(int* values, int n);
void Initial(std::string* values, int n);

void scaffold_delete(Scaf& scaffold);

// Largest element of the set, 0 when empty or all negative.
int findsetmax(const std::set<int>& pos);

}  // namespace vorn
