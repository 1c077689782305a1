// The read overlap matrix of one block and the 2-bit code it is built with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gap.h"
#include "hashSet.h"

namespace vorn {

// n x n cells over the n reads of a block; [a][b] > 0: the end of read a
// overlaps the start of read b by that many bases. Row 0 holds the left
// flank's edges and column n-1 the right flank's, for the flanks the block has.
using OverlapMatrix = uint16_t**;

// Which flanks a block has: 0 none (middle block), 1 left only, 2 right only,
// 3 both; -1 once a read walk has failed.
using BlockType = int;

// ---- 2-bit code: A 0, C 1, G 2, T 3, first base in the high bits ----
uint64_t seq2bit(const std::string& seq);
std::string bit2seq(uint64_t mer);
std::string Kmer2Seq(uint64_t mer);
void seq2Kmer(uint64_t& kmer, const std::string& seq);
void Seq2Kmer(uint64_t* kmer, const std::string& seq);

// ---- the matrix ----
void fill_hash_set31(HashSet* hash, const std::string& read, uint16_t read_num);
void fill_hash(HashSet* hash, BlockReads& reads);
OverlapMatrix hash2matrix(HashSet* hash, uint16_t read_number);
void overlap_matrix(OverlapMatrix matrix, BlockReads& reads, int method, int type, int threadId);
void free_matrix(OverlapMatrix matrix, uint16_t num);
void correct_matrix(OverlapMatrix matrix, uint16_t num);
void show_over(int start, OverlapMatrix matrix, uint16_t num, int threadId);
void show_over(OverlapMatrix matrix, int end, uint16_t num, int threadId);
void show_matrix(OverlapMatrix matrix, uint16_t num, int threadId);

}  // namespace vorn
