// FASTA output: a header line and the letters in lines of 60.
#pragma once

#include <array>
#include <cstdio>

namespace tolme {

// Complement of every byte: a<->t, c<->g, A<->T, C<->G, every other byte
// maps to itself. Index with the byte as unsigned char.
extern const std::array<unsigned char, 256> CompChar;

// Writes ">label", then length letters of seq in lines of 60 (nothing after
// the header when length <= 0); with rev the letters are taken from the last
// to the first, each complemented.
void WriteFasta(FILE* f, const char* seq, int length, const char* label, bool rev);

}  // namespace tolme
