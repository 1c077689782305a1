// A scratch directory for one unit test, shared by the tests of the three
// programs. It is made with mkdtemp; when that fails the test fails (the
// constructor throws, which the test framework reports against the test)
// instead of going on in some other directory. The destructor removes the
// exact directory it made and what lies in it, without a shell and without
// following a symbolic link: a link inside, or a link put in place of the
// directory, is removed as a link and what it points at stays.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace gapfill_test {

class ScratchDir {
public:
    // Makes <parent>/<prefix>_XXXXXX.
    explicit ScratchDir(const std::string& prefix, const std::string& parent = "/tmp") {
        std::string pattern = parent + "/" + prefix + "_XXXXXX";
        std::vector<char> tmpl(pattern.begin(), pattern.end());
        tmpl.push_back('\0');
        if (mkdtemp(tmpl.data()) == nullptr) {
            throw std::runtime_error("Cannot make a scratch directory " + pattern + ": " + std::strerror(errno));
        }
        path_ = tmpl.data();
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);  // symlink_status throughout: links are not followed
        if (ec) ADD_FAILURE() << "Cannot remove the scratch directory " << path_ << ": " << ec.message();
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes `text` to the file `name` in the directory; returns its path.
    std::string write(const std::string& name, const std::string& text) const {
        std::string p = file(name);
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

private:
    std::string path_;
};

}  // namespace gapfill_test
