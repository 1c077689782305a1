// Helpers of the tolme unit tests: temporary files, reading files back, and
// capturing the log.
#pragma once

#include <cstdio>
#include <string>

#include "scratch_dir.h"
#include "test_toolkit.h"
#include "support/messages.h"

namespace tolme_test {

// A scratch directory of its own for a test, removed with what it holds.
class TempDir : public gapfill_test::ScratchDir {
public:
    TempDir() : ScratchDir("tolme_test") {}
};

using gapfill_test::slurp;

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
