// The 2-bit k-mer code of darv: A/a 0, C/c 1, G/g 2, T/t 3, every other byte
// 4; up to 32 bases packed into one 64-bit word, first base in the highest
// used bits.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace darv {

extern const std::array<int, 256> alphabet;
extern const char base[5];  // "ACGT"

inline int code_of(char c) { return alphabet[static_cast<unsigned char>(c)]; }

// Packs `seq` into `word`, continuing from its value: each base shifts the
// word left by 2 and ORs in the base's code. A non-ACGT byte ORs in 4
// unmasked, which also sets the low bit of the preceding base; callers that
// need a faithful code use kmer_code. Only the last 32 bases survive.
void Seq2Kmer(std::uint64_t& word, const std::string& seq);

// `Kmer` letters of `word`, highest pair first; empty when Kmer > 32.
std::string Kmer2Seq(std::uint64_t word);

// Code of the k bases at seq[from, from + k) (1 <= k <= 32, range inside
// seq). False, with `word` undefined, when one of them is not A/C/G/T in
// either case: such a k-mer has no code of its own.
bool kmer_code(const std::string& seq, std::int64_t from, int k, std::uint64_t& word);

// Mask of the 2k low bits that hold a k-mer code.
inline std::uint64_t kmer_mask(int k) { return k >= 32 ? ~std::uint64_t(0) : (std::uint64_t(1) << (2 * k)) - 1; }

}  // namespace darv
