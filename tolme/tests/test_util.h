// Helpers of the tolme unit tests: temporary files, reading files back, and
// capturing the log.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/messages.h"

namespace tolme_test {

class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/tolme_test_XXXXXX";
        const char* d = mkdtemp(tmpl);
        path_ = d ? d : "/tmp";
    }
    ~TempDir() {
        std::string cmd = "rm -rf '" + path_ + "'";
        if (std::system(cmd.c_str()) != 0) {
        }
    }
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

// Everything a stdio stream holds, read from its start.
inline std::string read_back(FILE* f) {
    fflush(f);
    rewind(f);
    std::string s;
    int c;
    while ((c = getc(f)) != EOF) s.push_back(static_cast<char>(c));
    return s;
}

// Sends the log to a temporary file for the lifetime of the object.
class LogCapture {
public:
    LogCapture() : f_(tmpfile()) { tolme::SetLogFile(f_); }
    ~LogCapture() {
        tolme::SetLogFile(nullptr);
        fclose(f_);
    }
    std::string text() const {
        return read_back(f_);
    }

private:
    FILE* f_;
};

// An open file holding the text, read from its start.
inline FILE* TextFile(const std::string& text) {
    FILE* f = tmpfile();
    fwrite(text.data(), 1, text.size(), f);
    rewind(f);
    return f;
}

}  // namespace tolme_test
