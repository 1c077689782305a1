#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "darv.h"
#include "outputs.h"
#include "test_util.h"

using namespace darv;
using darv_test::slurp;
using darv_test::TempDir;

namespace {

// The folder's own path without links (the scratch folder may lie behind one).
std::string real(const std::string& path) {
    char* r = ::realpath(path.c_str(), nullptr);
    std::string s = r != nullptr ? r : path;
    std::free(r);
    return s;
}

std::set<std::string> names_in(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

void link(const std::string& to, const std::string& name) { ASSERT_EQ(::symlink(to.c_str(), name.c_str()), 0) << name; }

std::string write_out(const std::string& name, const std::string& text) {
    std::ofstream out;
    const std::string why = open_output(out, name);
    if (!why.empty()) return why;
    out << text;
    out.close();
    return out.fail() ? "write failed" : "";
}

// Every test leaves no output staged for the next.
class Outputs : public testing::Test {
protected:
    void TearDown() override { discard_outputs(); }
};

}  // namespace

// A name is followed to the file writing it would create: through links to
// files, dangling links, chains of relative links in other folders and
// linked folders; a loop or a folder that is not there leads to no file, and
// a descriptor of the process is no file to replace.
TEST_F(Outputs, NamesAreFollowedToTheFileWritingThemWouldCreate) {
    TempDir tmp;
    const std::string d = real(tmp.path());
    tmp.write("f", "x");
    ASSERT_EQ(::mkdir((d + "/sub").c_str(), 0755), 0);
    link("f", d + "/to_f");
    link("gone", d + "/dangling");
    link("sub/hop", d + "/chain");
    link("../gone2", d + "/sub/hop");
    link(d + "/sub/abs", d + "/absolute");
    link("sub", d + "/linked");
    link("b", d + "/a");
    link("a", d + "/b");
    const int fd = ::open((d + "/f").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const struct {
        const char* name;
        std::string given, path;
        bool found, exists;
    } cases[] = {
        {"new file", d + "/new", d + "/new", true, false},
        {"file", d + "/f", d + "/f", true, true},
        {"link to a file", d + "/to_f", d + "/f", true, true},
        {"dangling link", d + "/dangling", d + "/gone", true, false},
        {"chain of relative links through a folder", d + "/chain", d + "/gone2", true, false},
        {"dangling absolute link", d + "/absolute", d + "/sub/abs", true, false},
        {"linked folder", d + "/linked/x", d + "/sub/x", true, false},
        {"folder of a linked folder", d + "/linked/../f", d + "/f", true, true},
        {"loop of links", d + "/a", d + "/a", false, false},
        {"folder that is not there", d + "/none/x", d + "/none/x", false, false},
        {"device", "/dev/null", "/dev/null", true, true},
        {"descriptor of the process onto a file", "/dev/fd/" + std::to_string(fd), "/dev/fd/" + std::to_string(fd),
         false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OutputTarget t = output_target(c.given);
        EXPECT_EQ(t.path, c.path);
        EXPECT_EQ(t.found, c.found);
        EXPECT_EQ(t.exists, c.exists);
    }
    EXPECT_TRUE(same_target(output_target("/dev/fd/" + std::to_string(fd)), output_target(d + "/f")));
    ::close(fd);
    // Hard links are one file; two names not yet made are two.
    ASSERT_EQ(::link((d + "/f").c_str(), (d + "/hard").c_str()), 0);
    EXPECT_TRUE(same_target(output_target(d + "/hard"), output_target(d + "/to_f")));
    EXPECT_TRUE(same_target(output_target(d + "/dangling"), output_target(d + "/gone")));
    EXPECT_FALSE(same_target(output_target(d + "/dangling"), output_target(d + "/chain")));
    EXPECT_FALSE(same_target(output_target(d + "/new"), output_target(d + "/f")));
}

// A staged output is written beside its file and replaces it only when put
// in place: through a link the file at its end is replaced, keeping its mode,
// and the link stays. An output not staged is written at once.
TEST_F(Outputs, StagedOutputsReplaceTheirFilesOnlyWhenPutInPlace) {
    TempDir tmp;
    const std::string d = real(tmp.path());
    tmp.write("old", "earlier\n");
    ASSERT_EQ(::chmod((d + "/old").c_str(), 0640), 0);
    link("old", d + "/link");
    stage_output(d + "/link");
    stage_output(d + "/new");
    EXPECT_EQ(write_out(d + "/link", "now\n"), "");
    EXPECT_EQ(write_out(d + "/new", "made\n"), "");
    EXPECT_EQ(write_out(d + "/direct", "at once\n"), "");
    EXPECT_EQ(slurp(d + "/old"), "earlier\n");
    EXPECT_FALSE(std::filesystem::exists(d + "/new"));
    EXPECT_EQ(slurp(d + "/direct"), "at once\n");
    EXPECT_EQ(names_in(d).size(), 5u);  // old, link, direct and two files of the run's own

    commit_outputs();
    EXPECT_EQ(names_in(d), (std::set<std::string>{"direct", "link", "new", "old"}));
    EXPECT_EQ(slurp(d + "/old"), "now\n");
    EXPECT_EQ(slurp(d + "/new"), "made\n");
    struct stat st;
    ASSERT_EQ(::lstat((d + "/link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat((d + "/old").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Every early end of the run goes through die(), which removes the files of
// the run's own: the files of an earlier run stay as they were, and no new
// one is left behind. The same holds when a worker thread ends the run.
TEST_F(Outputs, AnEarlyEndLeavesTheEarlierFilesAndNoFileOfItsOwn) {
    TempDir tmp;
    const std::string d = real(tmp.path());
    tmp.write("g.fa", "earlier\n");
    const std::set<std::string> before = names_in(d);
    for (bool worker : {false, true}) {
        SCOPED_TRACE(worker ? "worker" : "main thread");
        EXPECT_EXIT(
            {
                stage_output(d + "/g.fa");
                stage_output(d + "/g.fa.contig");
                std::ofstream out;
                std::ofstream side;
                open_output_or_die(out, d + "/g.fa", "Fail creat file: ");
                open_output_or_die(side, d + "/g.fa.contig", "Can't open output file: ");
                out << "half written" << std::flush;
                if (worker) {
                    std::thread([] { die(2); }).join();
                }
                die(2);
            },
            testing::ExitedWithCode(2), "");
        EXPECT_EQ(names_in(d), before);
        EXPECT_EQ(slurp(d + "/g.fa"), "earlier\n");
    }
}

// A FIFO or device keeps nothing to spare: it is written itself. A name that
// leads nowhere is opened itself too, and fails as it always did.
TEST_F(Outputs, FifosAreWrittenThemselvesAndNamesLeadingNowhereFail) {
    TempDir tmp;
    const std::string d = real(tmp.path());
    const std::string fifo = d + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    stage_output(fifo);
    EXPECT_EQ(write_out(fifo, "through\n"), "");
    char buf[16] = {};
    EXPECT_EQ(::read(reader, buf, sizeof buf), 8);
    EXPECT_EQ(std::string(buf), "through\n");
    ::close(reader);
    commit_outputs();
    EXPECT_EQ(names_in(d), std::set<std::string>{"fifo"});
    struct stat st;
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    link("b", d + "/a");
    link("a", d + "/b");
    stage_output(d + "/a");
    stage_output(d + "/none/x");
    EXPECT_EQ(write_out(d + "/a", "x"), "Too many levels of symbolic links");
    EXPECT_EQ(write_out(d + "/none/x", "x"), "No such file or directory");
    EXPECT_EXIT(
        {
            std::ofstream out;
            open_output_or_die(out, d + "/none/x", "Fail creat file: ");
        },
        testing::ExitedWithCode(1),
        darv_test::literal("Fail creat file: " + d + "/none/x\n" + d + "/none/x: No such file or directory\n"));
    EXPECT_EQ(names_in(d), (std::set<std::string>{"a", "b", "fifo"}));
}

// A file the run could not write is not replaced by renaming either, and a
// folder where no file of the run's own can be made is named.
TEST_F(Outputs, FilesAndFoldersTheRunCannotWriteAreRefused) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes any file";
    TempDir tmp;
    const std::string d = real(tmp.path());
    tmp.write("ro", "kept\n");
    ASSERT_EQ(::chmod((d + "/ro").c_str(), 0444), 0);
    stage_output(d + "/ro");
    EXPECT_EQ(write_out(d + "/ro", "x"), "Permission denied");
    EXPECT_EQ(slurp(d + "/ro"), "kept\n");
    ASSERT_EQ(::mkdir((d + "/shut").c_str(), 0755), 0);
    const std::string inside = d + "/shut/w";
    tmp.write("shut/w", "kept\n");
    ASSERT_EQ(::chmod((d + "/shut").c_str(), 0555), 0);
    stage_output(inside);
    EXPECT_EQ(write_out(inside, "x"), "cannot make a temporary file in the folder " + d + "/shut: Permission denied");
    EXPECT_EQ(slurp(inside), "kept\n");
    ::chmod((d + "/shut").c_str(), 0755);
}
