/*
 * Builds the byte-to-code table and the "ACGT" letters, then converts between base strings and
 * packed 2-bit words; all three conversions look codes up through code_of, and Kmer2Seq takes its
 * length from the global Kmer.
 */
#include "Sequence.h"

#include "darv.h"

namespace darv {

namespace {
constexpr std::array<int, 256> make_alphabet() {
    std::array<int, 256> v{};
    // Every byte starts at 4, so only the eight ACGT letters get codes 0 to 3.
    for (int i = 0; i < 256; ++i) v[static_cast<size_t>(i)] = 4;
    v['A'] = v['a'] = 0;
    v['C'] = v['c'] = 1;
    v['G'] = v['g'] = 2;
    v['T'] = v['t'] = 3;
    return v;
}
}  // namespace

const std::array<int, 256> alphabet = make_alphabet();
const char base[5] = "ACGT";

void Seq2Kmer(std::uint64_t& word, const std::string& seq) {
    for (char c : seq) word = (word << 2) | static_cast<std::uint64_t>(code_of(c));
}

std::string Kmer2Seq(std::uint64_t word) {
    if (Kmer > 32 || Kmer < 1) return std::string();
    std::string s(static_cast<size_t>(Kmer), 'A');
    // Fills from the last letter, since the low two bits hold the last base: word 6 (binary 0110)
    // with Kmer 2 gives "CG".
    for (int i = Kmer - 1; i >= 0; --i) {
        s[static_cast<size_t>(i)] = base[word & 3];
        word >>= 2;
    }
    return s;
}

bool kmer_code(const std::string& seq, std::int64_t from, int k, std::uint64_t& word) {
    word = 0;
    for (int i = 0; i < k; ++i) {
        const int c = code_of(seq[static_cast<size_t>(from + i)]);
        // Stops at the first code above 3.
        if (c > 3) return false;
        word = (word << 2) | static_cast<std::uint64_t>(c);
    }
    return true;
}

}  // namespace darv
