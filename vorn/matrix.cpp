// The 2-bit code and the read overlap matrix of a block.
#include "matrix.h"

#include <unistd.h>

#include <iostream>
#include <new>

#include "Align.h"
#include "Common.h"
#include "memory.h"

namespace vorn {

// Each base takes 2 bits, with earlier bases shifted higher; for example, "CG" gives (1 << 2) | 2
// = 6. More than 31 bases calls die(255).
uint64_t seq2bit(const std::string& seq) {
    if (seq.size() > 31) {
        std::cerr << "Error in the sequence is too long !\n";
        die(255);
    }
    uint64_t w = 0;
    for (char c : seq) w = (w << 2) | static_cast<uint64_t>(code_of(c));
    return w;
}

// Decodes only the low 12 bits as 6 bases, so 6 gives "AAAACG".
std::string bit2seq(uint64_t mer) {
    std::string s(6, 'A');
    for (int i = 0; i < 6; ++i) s[static_cast<size_t>(i)] = base[(mer >> (2 * (5 - i))) & 3];
    return s;
}

// Reads Kmer bases from the low 2 x Kmer bits; a negative Kmer yields an empty string.
std::string Kmer2Seq(uint64_t mer) {
    const int k = Kmer > 0 ? Kmer : 0;
    std::string s(static_cast<size_t>(k), 'A');
    for (int i = 0; i < k; ++i) s[static_cast<size_t>(i)] = base[(mer >> ((2 * (Kmer - 1 - i)) & 63)) & 3];
    return s;
}

// Shifts bases into kmer without clearing it, so the caller starts from 0. Past 32 bases, the
// earliest bases fall off the top of the word.
void seq2Kmer(uint64_t& kmer, const std::string& seq) {
    for (char c : seq) kmer = (kmer << 2) | static_cast<uint64_t>(code_of(c));
}

// The first 32 bases go to kmer[0] and the rest to kmer[1]; both words accumulate onto what they
// hold.
void Seq2Kmer(uint64_t* kmer, const std::string& seq) {
    if (seq.size() <= 32) {
        seq2Kmer(kmer[0], seq);
    } else {
        seq2Kmer(kmer[0], seq.substr(0, 32));
        seq2Kmer(kmer[1], seq.substr(32));
    }
}

void fill_hash_set31(HashSet* hash, const std::string& read, uint16_t read_num) {
    // A read shorter than a k-mer has no window.
    for (int pos = 0; pos + Kmer <= slen(read); ++pos) {
        // Each window starts as a single occurrence with no read list; add_hashset records
        // read_num against the k-mer.
        Entity entity;
        entity.kmer = 0;
        entity.p = nullptr;
        entity.read_number = 0;
        entity.kmer_fre = 1;
        seq2Kmer(entity.kmer, read.substr(static_cast<size_t>(pos), static_cast<size_t>(Kmer)));
        add_hashset(hash, &entity, read_num);  // the set takes over the read list it makes
    }
}

void fill_hash(HashSet* hash, BlockReads& reads) {
    for (size_t i = 0; i < reads.size(); ++i) fill_hash_set31(hash, reads[i].seq, static_cast<uint16_t>(i));
}

namespace {

// Allocation with a few retries three seconds apart: memory freed by the other
// workers may come back; after that the run ends.
template <typename T>
T* alloc_retry(size_t n, const char* what, int line) {
    // Makes three attempts, 3 seconds apart. The third failure writes the thread's memory note and
    // ends the run with status 1. The () zero-fills the array.
    for (int attempt = 0;; ++attempt) {
        T* p = new (std::nothrow) T[n]();
        if (p) return p;
        std::cerr << "Out of memory! " << what << line << ". Function: " << "hash2matrix" << "\n";
        if (attempt == 2) {
            write_memory_use("the overlap matrix");
            die(1);
        }
        sleep(3);
    }
}

}  // namespace

// Every pair of distinct reads listed under a k-mer that occurs more than once is marked 1, in
// list order. Indices at or beyond read_number are ignored. The matrix is freed with
// free_matrix(matrix, read_number).
OverlapMatrix hash2matrix(HashSet* hash, uint16_t read_number) {
    OverlapMatrix matrix = alloc_retry<uint16_t*>(read_number, "Main: ", 142);
    for (uint16_t i = 0; i < read_number; ++i) matrix[i] = alloc_retry<uint16_t>(read_number, "Line: ", 152);
    for (uint64_t s = 0; s < hash->size; ++s) {
        if (is_entity_null(hash->nul_flag, s)) continue;
        const Entity& e = hash->array[s];
        const uint16_t fre = static_cast<uint16_t>(e.kmer_fre);
        if (fre <= 1) continue;
        for (uint16_t x = 0; x < fre; ++x)
            for (uint16_t y = static_cast<uint16_t>(x + 1); y < fre; ++y) {
                const uint16_t a = e.p[x], b = e.p[y];
                if (a != b && a < read_number && b < read_number) matrix[a][b] = 1;
            }
    }
    return matrix;
}

void overlap_matrix(OverlapMatrix matrix, BlockReads& reads, int method, int type, int threadId) {
    std::ostream& log = logOf(threadId);
    log << "caculate the overlap values\n";
    const int n = static_cast<int>(reads.size());
    int s = 0, e = n;
    // Type 1 leaves out read 0, type 2 the last read, and type 3 both.
    if (type == 1) {
        s = 1;
    } else if (type == 2) {
        e = n - 1;
    } else if (type == 3) {
        s = 1;
        e = n - 1;
    }
    for (int i = s; i < e; ++i) {
        for (int j = s; j < e; ++j) {
            if (matrix[i][j] != 1) continue;
            const std::string& a = reads[static_cast<size_t>(i)].seq;
            const std::string& b = reads[static_cast<size_t>(j)].seq;
            // A positive result means a's end overlaps b's start. A negative one means the
            // reverse: -25 with two 100-base reads stores 25 at [j][i] and clears [i][j].
            const int ov = overlap(a, b, method, Match_ratio);
            if (ov >= 0) {
                if (ov < slen(a) && ov < slen(b)) {
                    matrix[i][j] = static_cast<uint16_t>(ov);
                    matrix[j][i] = 0;
                } else {  // containment, or no overlap
                    matrix[i][j] = 0;
                    matrix[j][i] = 0;
                }
            } else {
                const int k = -ov;
                matrix[j][i] = (k < slen(a) && k < slen(b)) ? static_cast<uint16_t>(k) : 0;
                matrix[i][j] = 0;
            }
        }
    }
    log << "caculate finish!\n";
}

void free_matrix(OverlapMatrix matrix, uint16_t num) {
    if (matrix == nullptr) return;
    for (uint16_t i = 0; i < num; ++i) delete[] matrix[i];
    delete[] matrix;
}

// Clears column 0 and the last row, so no read leads into read 0 and the last read leads nowhere.
void correct_matrix(OverlapMatrix matrix, uint16_t num) {
    for (uint16_t i = 0; i < num; ++i) {
        matrix[i][0] = 0;
        matrix[num - 1][i] = 0;
    }
}

void show_over(int start, OverlapMatrix matrix, uint16_t num, int threadId) {
    std::ostream& log = logOf(threadId);
    log << "show after overlap with start: " << start << "\n";
    for (int i = 0; i < num; ++i)
        if (matrix[start][i] != 0) log << i << ";" << matrix[start][i] << " ";
    log << "\n";
}

void show_over(OverlapMatrix matrix, int end, uint16_t num, int threadId) {
    std::ostream& log = logOf(threadId);
    log << "show before overlap with end: " << end << "\n";
    for (int i = 0; i < num; ++i)
        if (matrix[i][end] != 0) log << i << ";" << matrix[i][end] << " ";
    log << "\n";
}

// Column 0 is not printed.
void show_matrix(OverlapMatrix matrix, uint16_t num, int threadId) {
    std::ostream& log = logOf(threadId);
    log << " ";
    for (int j = 1; j < num; ++j) log << "\t" << j << "\t";
    log << "\n";
    for (int i = 0; i < num; ++i) {
        log << i;
        for (int j = 1; j < num; ++j) log << "\t" << matrix[i][j] << "\t";
        log << "\n";
    }
}

}  // namespace vorn
