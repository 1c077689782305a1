// Small helpers for the darv unit tests: temporary files and the settings
// that the modules read from the process-wide configuration.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "darv.h"
#include "libinfo.h"

namespace darv_test {

class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/darv_test_XXXXXX";
        const char* d = mkdtemp(tmpl);
        path_ = d ? d : "/tmp";
    }
    ~TempDir() {
        std::string cmd = "rm -rf '" + path_ + "'";
        if (std::system(cmd.c_str()) != 0) {
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    std::string write(const std::string& name, const std::string& text) const {
        std::string p = file(name);
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

private:
    std::string path_;
};

inline std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
