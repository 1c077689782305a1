// The scratch directory of the unit tests may remove nothing but itself.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "scratch_dir.h"
#include "test_util.h"

using gapfill_test::ScratchDir;
using tolme_test::slurp;

namespace fs = std::filesystem;

namespace {

// Uses lstat, not stat, so a link to a directory is not taken for one.
bool is_dir(const std::string& p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Also true for a link whose target is gone, since lstat does not follow it.
bool exists(const std::string& p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0;
}

}  // namespace

TEST(ScratchDir, MakesADirectoryOfItsOwnAndRemovesAllItHolds) {
    std::string path;
    {
        ScratchDir dir("tolme_scratch");
        path = dir.path();
        // The directory is made under /tmp with the given prefix and a unique suffix.
        ASSERT_EQ(path.rfind("/tmp/tolme_scratch_", 0), 0u) << path;
        ASSERT_TRUE(is_dir(path));
        ASSERT_TRUE(fs::create_directories(dir.file("a/b/c")));
        dir.write("a/b/c/f", "x");
        dir.write("top", "y");
        EXPECT_EQ(slurp(dir.file("a/b/c/f")), "x");
        // A second directory with the same prefix gets a different path.
        ScratchDir other("tolme_scratch");
        EXPECT_NE(other.path(), path);
    }
    // Leaving the scope removes the nested tree and the top file along with the directory.
    EXPECT_FALSE(exists(path));
}

TEST(ScratchDir, FailsWhenTheDirectoryCannotBeMade) {
    ScratchDir outer("tolme_scratch");
    std::string file = outer.write("plain", "keep");
    // A parent that does not exist and a parent that is a plain file both throw runtime_error.
    EXPECT_THROW(ScratchDir("x", outer.file("missing")), std::runtime_error);
    EXPECT_THROW(ScratchDir("x", file), std::runtime_error);  // a parent that is no directory
    try {
        ScratchDir("x", outer.file("missing"));
    } catch (const std::runtime_error& e) {
        // The message names the template that was tried: the parent path, then x_XXXXXX.
        EXPECT_NE(std::string(e.what()).find(outer.file("missing") + "/x_XXXXXX"), std::string::npos) << e.what();
    }
    EXPECT_EQ(slurp(file), "keep");
    // A failed attempt creates no parent directory.
    EXPECT_FALSE(exists(outer.file("missing")));
}

TEST(ScratchDir, LinksInsideAreRemovedNotFollowed) {
    ScratchDir outer("tolme_scratch");
    std::string kept = outer.write("kept", "data");
    ASSERT_TRUE(fs::create_directory(outer.file("sub")));
    std::string deep = outer.write("sub/deep", "more");

    std::string path;
    {
        ScratchDir dir("tolme_scratch");
        path = dir.path();
        ASSERT_TRUE(fs::create_directory(dir.file("d")));
        ASSERT_EQ(symlink(outer.path().c_str(), dir.file("to_dir").c_str()), 0);
        ASSERT_EQ(symlink(kept.c_str(), dir.file("to_file").c_str()), 0);
        ASSERT_EQ(symlink(outer.file("sub").c_str(), dir.file("d/to_sub").c_str()), 0);
        ASSERT_EQ(symlink("..", dir.file("d/up").c_str()), 0);  // a loop back to the directory itself
        ASSERT_EQ(symlink("/", dir.file("root").c_str()), 0);
    }
    // Each link is removed as a link: the directory is gone, while the files its links pointed at
    // are intact.
    EXPECT_FALSE(exists(path));
    EXPECT_EQ(slurp(kept), "data");
    EXPECT_EQ(slurp(deep), "more");
}

TEST(ScratchDir, ALinkPutInPlaceOfTheDirectoryIsRemovedAsALink) {
    ScratchDir outer("tolme_scratch");
    std::string kept = outer.write("kept", "data");
    std::string moved = outer.file("moved");
    std::string path;
    {
        auto dir = std::make_unique<ScratchDir>("tolme_scratch");
        path = dir->path();
        dir->write("inside", "z");
        // The directory is moved away and a link to outer is put at its path before the object is
        // destroyed.
        ASSERT_EQ(std::rename(path.c_str(), moved.c_str()), 0);
        ASSERT_EQ(symlink(outer.path().c_str(), path.c_str()), 0);
    }
    // Only the link is removed; outer's file and the moved directory stay.
    EXPECT_FALSE(exists(path));
    EXPECT_EQ(slurp(kept), "data");
    EXPECT_EQ(slurp(moved + "/inside"), "z");  // no longer its directory: left to its owner
}
