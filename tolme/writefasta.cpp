/*
 * Writes one FASTA record in lines of at most 60 letters, optionally as the reverse complement.
 * CompChar is built at compile time and maps every byte to itself except a/t and c/g in both
 * cases. As a result, N, gaps and other bytes pass through reversal unchanged.
 */
#include "writefasta.h"

#include <array>

namespace tolme {

namespace {

constexpr int FASTA_LINE = 60;

constexpr std::array<unsigned char, 256> MakeCompChar() {
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = static_cast<unsigned char>(i);
    const char pairs[] = "atcgATCG";
    for (int i = 0; i < 8; i += 2) {
        unsigned char x = static_cast<unsigned char>(pairs[i]);
        unsigned char y = static_cast<unsigned char>(pairs[i + 1]);
        t[x] = y;
        t[y] = x;
    }
    return t;
}

}  // namespace

const std::array<unsigned char, 256> CompChar = MakeCompChar();

void WriteFasta(FILE* f, const char* seq, int length, const char* label, bool rev) {
    fprintf(f, ">%s\n", label);
    char line[FASTA_LINE + 1];
    for (int pos = 0; pos < length; pos += FASTA_LINE) {
        // The last line takes the rest: 130 letters give 60, 60 and 10. An empty sequence writes
        // only the header.
        int n = length - pos < FASTA_LINE ? length - pos : FASTA_LINE;
        for (int i = 0; i < n; ++i) {
            if (rev)
                line[i] = static_cast<char>(CompChar[static_cast<unsigned char>(seq[length - 1 - (pos + i)])]);
            else
                line[i] = seq[pos + i];
        }
        line[n] = '\n';
        fwrite(line, 1, static_cast<size_t>(n) + 1, f);
    }
}

}  // namespace tolme
