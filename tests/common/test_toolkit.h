// File and sequence helpers shared by the unit tests of the three programs:
// reading a file back whole, writing a gzip file, and seeded random bases.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "scratch_dir.h"

namespace gapfill_test {

// The whole file at `p`, byte for byte ("" when it cannot be read).
inline std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes `text` gzip-compressed to `path`; a failure fails the test.
inline void write_gz(const std::string& path, const std::string& text) {
    gzFile f = gzopen(path.c_str(), "wb6");
    ASSERT_NE(f, nullptr) << "cannot write " << path;
    if (!text.empty()) {
        EXPECT_EQ(gzwrite(f, text.data(), static_cast<unsigned>(text.size())), static_cast<int>(text.size()));
    }
    EXPECT_EQ(gzclose(f), Z_OK) << "cannot close " << path;
}

// `len` random bases drawn from `rng`, which goes on from where they stop.
inline std::string random_dna(std::mt19937& rng, int len) {
    std::string s;
    for (int i = 0; i < len; ++i) s += "ACGT"[rng() % 4];
    return s;
}

// `len` random bases of a generator seeded with `seed`: one seed, one sequence.
inline std::string random_dna(unsigned seed, int len) {
    std::mt19937 rng(seed);
    return random_dna(rng, len);
}

}  // namespace gapfill_test
