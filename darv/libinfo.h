// The library configuration file: one "[LIB]" section per sequencing library
// with its insert sizes and its read files, grouped by kind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace darv {

using Len_t = std::uint32_t;

struct Pair {
    std::string read1file;
    std::string read2file;
};

struct Single {
    std::string readfile;
};

struct SingleQual {
    std::string readfile;
};

// One library. Of its settings only avg_ins drives the run (the insert size
// of its pairs); the others are read and kept.
struct Lib {
    int min_ins = 0;
    int max_ins = 0;
    int avg_ins = 0;
    int rd_len_cutoff = 0;
    int reverse = 0;   // key reverse_seq
    int asm_flag = 3;  // key asm_flags
    Len_t sfilenum = 0;   // "f" lines: single-end files listed with FASTA
    Len_t s2filenum = 0;  // "p" lines: pairs interleaved in one file
    Len_t pfilenum = 0;   // "q1"/"f1" lines: pairs in two files
    Len_t qfilenum = 0;   // "q" lines: single-end files listed with FASTQ
    Len_t preadSum = 0;   // key pair_reads_sum
    Len_t sreadSum = 0;   // key reads_sum
    std::vector<Pair> pairs;
    std::vector<Single> single;
    std::vector<Single> single2;
    std::vector<SingleQual> singlequal;
};

// Largest insert size that still counts as a small insert.
constexpr int MINLARGEINSERT = 2000;

// readLen plus the largest avg_ins below MINLARGEINSERT in the file; 900
// until the library file is read.
extern int BIGGAPLEN;
// Largest avg_ins of all libraries (0 when none is positive).
extern int MAXINSERT;

// Reads the library file (once) into `libs`; sets BIGGAPLEN and MAXINSERT.
// A section begins with a line whose first word is "[LIB]". An unreadable
// file ends the program with status 255; a number key whose value is not a
// whole number its field holds, and a read file line the run cannot use (a
// pair without its second file, pairs in a library without avg_ins, ...),
// with status 1, naming the line. Lines that are no "[LIB]" line, no known
// key=value line, no comment ('#') and not blank are ignored with a warning
// naming the line, as are keys before the first "[LIB]" line.
void Loadlib(const std::string& file, std::vector<Lib>& libs, int& libNum);

// Number of read files named by the libraries (a pair counts once).
std::uint64_t read_file_count(const std::vector<Lib>& libs);

// Splits a "key=value" line at its first '='; a value ending in a carriage
// return (a line end "\r\n") loses it, whatever its length. False when the
// line has no '='.
bool splitColumn(const std::string& line, std::string& key, std::string& value);

// Destroys every library and releases the array.
void Libsclear(std::vector<Lib>& libs, int& libNum);

// Copies settings, counts and file lists of `source` into `target`; a copy
// holding more than 10 single FASTA files or more than 10 pairs ends the
// program with status 255.
void Initial(Lib& target, const Lib& source);

// Releases a library's file lists and sets its settings and counts to 0.
void libclear(Lib& lib);

}  // namespace darv
