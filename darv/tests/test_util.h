// Small helpers for the darv unit tests: temporary files and the settings
// that the modules read from the process-wide configuration.
#pragma once

#include <string>

#include "darv.h"
#include "libinfo.h"
#include "scratch_dir.h"
#include "test_toolkit.h"

namespace darv_test {

// A scratch directory of its own for a test, removed with what it holds.
class TempDir : public gapfill_test::ScratchDir {
public:
    TempDir() : ScratchDir("darv_test") {}
};

using gapfill_test::slurp;

// A death-test pattern that matches `text` literally anywhere in the output.
inline std::string literal(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::string(".[]{}()*+?^$|\\").find(c) != std::string::npos) out += '\\';
        out += c;
    }
    return out;
}

// Restores the configuration a test changed.
class SettingsGuard {
public:
    SettingsGuard()
        : kmer_(darv::Kmer), contigLen_(darv::CONTIGLEN), cut_(darv::CuttEdge), readLen_(darv::readLen),
          big_(darv::BIGGAPLEN), maxIns_(darv::MAXINSERT) {}
    ~SettingsGuard() {
        darv::Kmer = kmer_;
        darv::CONTIGLEN = contigLen_;
        darv::CuttEdge = cut_;
        darv::readLen = readLen_;
        darv::BIGGAPLEN = big_;
        darv::MAXINSERT = maxIns_;
    }

private:
    int kmer_, contigLen_, cut_, readLen_, big_, maxIns_;
};

}  // namespace darv_test
