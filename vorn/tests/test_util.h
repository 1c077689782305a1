// Small helpers for the vorn unit tests: temporary files and gzip writing,
// seeded random sequences, and fixtures with one worker slot.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <fstream>
#include <random>
#include <string>

#include "Common.h"
#include "gap.h"
#include "matrix.h"
#include "scratch_dir.h"
#include "test_toolkit.h"
#include "tr.h"

namespace vorn_test {

// A scratch directory of its own for a test, removed with what it holds.
class TempDir : public gapfill_test::ScratchDir {
public:
    TempDir() : ScratchDir("vorn_test") {}
    std::string write_gz(const std::string& name, const std::string& text) const {
        std::string p = file(name);
        gapfill_test::write_gz(p, text);
        return p;
    }
};

using gapfill_test::random_dna;
using gapfill_test::slurp;

// A base other than b.
inline char other(char b) { return b == 'A' ? 'C' : 'A'; }

// s with a different base at each of the given positions.
inline std::string flipped(std::string s, std::initializer_list<int> at) {
    for (int i : at) s.at(static_cast<size_t>(i)) = other(s.at(static_cast<size_t>(i)));
    return s;
}

// s with a different base at position i.
inline std::string mutate(const std::string& s, int i) { return flipped(s, {i}); }

// A zeroed n x n overlap matrix that frees itself; it converts to the
// OverlapMatrix the code under test takes. Cells can be set by hand
// ({row, column, value}) or by indexing.
class TestMatrix {
public:
    explicit TestMatrix(int n = 0) { reset(n); }
    TestMatrix(int n, std::initializer_list<std::array<int, 3>> cells) : TestMatrix(n) { set(cells); }
    ~TestMatrix() { reset(0); }
    TestMatrix(const TestMatrix&) = delete;
    TestMatrix& operator=(const TestMatrix&) = delete;

    // Frees the matrix and makes a zeroed one of n x n (none for n = 0).
    void reset(int n) {
        if (m_ != nullptr) vorn::free_matrix(m_, static_cast<uint16_t>(n_));
        m_ = nullptr;
        n_ = n;
        if (n <= 0) return;
        m_ = new uint16_t*[static_cast<size_t>(n)];
        for (int i = 0; i < n; ++i) m_[i] = new uint16_t[static_cast<size_t>(n)]();
    }
    void set(std::initializer_list<std::array<int, 3>> cells) {
        for (const auto& c : cells) m_[c[0]][c[1]] = static_cast<uint16_t>(c[2]);
    }
    // Hands the matrix to code that frees it itself.
    vorn::OverlapMatrix release() {
        vorn::OverlapMatrix m = m_;
        m_ = nullptr;
        n_ = 0;
        return m;
    }
    int size() const { return n_; }
    uint16_t* operator[](int i) const { return m_[i]; }
    operator vorn::OverlapMatrix() const { return m_; }

private:
    vorn::OverlapMatrix m_ = nullptr;
    int n_ = 0;
};

// A zeroed tag table as the strategies allocate it, freed with the object.
// `recur` records that a 6-mer recurs at a distance; `repeat` makes every
// 6-mer of a sequence recur at a distance longer than the sequence, so that
// the overlap checks distrust it.
class TestTags {
public:
    TestTags() : table(new vorn::TagInfo[vorn::TAG]()) {}
    ~TestTags() { vorn::FreetagInfo(table); }
    TestTags(const TestTags&) = delete;
    TestTags& operator=(const TestTags&) = delete;

    void recur(const std::string& mer, int d, int times = 1) {
        for (int i = 0; i < times; ++i) vorn::AddDistance(table, vorn::seq2bit(mer), d);
    }
    void repeat(const std::string& s) {
        for (size_t i = 0; i + 6 <= s.size(); ++i) {
            vorn::TagInfo& t = table[vorn::seq2bit(s.substr(i, 6))];
            if (t.differentDistanceNum > 0) continue;
            t.differentDistanceNum = 1;
            t.distancesArr = new int[1]{static_cast<int>(s.size()) + 10};
            t.timesArr = new int[1]{2};
        }
    }
    vorn::TagInfo& operator[](const std::string& mer) const { return table[vorn::seq2bit(mer)]; }
    operator vorn::TagInfo*() const { return table; }

    vorn::TagInfo* table;
};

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
    // Starts the test over on a fresh fixture (empty log and report, the
    // settings of SetUp), for tables whose cases must not see each other.
    void reset() {
        TearDown();
        SetUp();
    }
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
// the test can read. A test may call reset() to start over on empty files.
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

// A worker slot at the program's default settings (100-base reads, minimum
// overlap 30, k 31, method 5), set afresh for each test: the values the
// strategies' expectations are written for.
class DefaultsTest : public WorkerTest {
protected:
    void SetUp() override {
        WorkerTest::SetUp();
        vorn::ReadLen = 100;
        vorn::Min_overlap = 30;
        vorn::Kmer = 31;
        vorn::Method = 5;
    }
};

// `len` characters drawn from `letters` with `rng`, which goes on from where
// they stop: random texts over any alphabet (N, lower case, other bytes).
inline std::string random_text(std::mt19937& rng, int len, const std::string& letters) {
    std::string s;
    for (int i = 0; i < len; ++i) s += letters[rng() % letters.size()];
    return s;
}

}  // namespace vorn_test
