// Small helpers for the vorn unit tests: temporary files and gzip writing,
// seeded random sequences, and a fixture with one worker slot.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <fstream>
#include <random>
#include <string>

#include "Common.h"
#include "gap.h"
#include "scratch_dir.h"

namespace vorn_test {

// A scratch directory of its own for a test, removed with what it holds.
class TempDir : public gapfill_test::ScratchDir {
public:
    TempDir() : ScratchDir("vorn_test") {}
    std::string write_gz(const std::string& name, const std::string& text) const {
        std::string p = file(name);
        gzFile f = gzopen(p.c_str(), "wb6");
        gzwrite(f, text.data(), static_cast<unsigned>(text.size()));
        gzclose(f);
        return p;
    }
};

inline std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

// A base other than b.
inline char other(char b) { return b == 'A' ? 'C' : 'A'; }

// s with a different base at position i.
inline std::string mutate(std::string s, int i) {
    s[static_cast<size_t>(i)] = other(s[static_cast<size_t>(i)]);
    return s;
}

// `times` copies of unit laid end to end.
inline std::string rep(const std::string& unit, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += unit;
    return s;
}

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Gap `id` of `gapLen` bases after the 300-base left contig of `truth`, with
// 100-base reads of the truth every 5 bases from 60 bases inside the left
// contig to 60 inside the right one.
inline vorn::Gap tiled_gap(const std::string& truth, int id, int gapLen) {
    vorn::Gap g;
    g.id = id;
    g.gap_length = gapLen;
    for (int p = -60; p + 100 <= gapLen + 60; p += 5) {
        g.reads.push_back(truth.substr(static_cast<size_t>(300 + p), 100));
        g.position.push_back(p);
    }
    g.greadSum = static_cast<vorn::Len_t>(g.reads.size());
    return g;
}

// Puts back the configuration globals the tests change (ReadLen, Min_overlap,
// Kmer, Method) as they were before the test.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = {vorn::ReadLen, vorn::Min_overlap, vorn::Kmer, vorn::Method}; }
    void TearDown() override {
        vorn::ReadLen = saved_[0];
        vorn::Min_overlap = saved_[1];
        vorn::Kmer = saved_[2];
        vorn::Method = saved_[3];
    }

private:
    std::array<int, 4> saved_{};
};

// One worker slot whose log and vote report go to files in a temporary folder
// the test can read. A test may call TearDown() and SetUp() to start over on
// empty files.
class WorkerTest : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        vorn::allocate_worker_slots(1);
        vorn::logFile[0].open(dir.path() + "/log");
        vorn::snp[0].open(dir.path() + "/snp");
    }
    void TearDown() override {
        ConfigTest::TearDown();
        vorn::allocate_worker_slots(0);
    }
    std::string log() {
        vorn::logFile[0].flush();
        return slurp(dir.path() + "/log");
    }
    std::string report() {
        vorn::snp[0].flush();
        return slurp(dir.path() + "/snp");
    }
    // Empties the log.
    void clear_log() {
        vorn::logFile[0].close();
        vorn::logFile[0].open(dir.path() + "/log", std::ios::trunc);
    }

    TempDir dir;
};

}  // namespace vorn_test
