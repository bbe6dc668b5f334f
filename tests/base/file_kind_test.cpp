/*
 * Checks SameFile and NotARegularFile against real entries on disk. The fixture builds a scratch
 * folder and makes it the working directory, so the tests can use short relative names; teardown
 * restores the old directory and deletes the folder.
 */
#include "base/file_kind.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// A folder with `photo.png`, `other.png`, a link and a hard link to the
// photo, and a subfolder; the test runs inside it.
class FileKindTest : public ::testing::Test {
protected:
    void SetUp() override {
        old = fs::current_path();
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        folder = fs::temp_directory_path() / ("file_kind_test_" + std::to_string(getpid()));
        fs::create_directories(folder / "sub");
        // Must precede the lines below, whose relative names would otherwise land in the old
        // directory.
        fs::current_path(folder);
        std::ofstream("photo.png") << "p";
        std::ofstream("other.png") << "o";
        fs::create_symlink("photo.png", "link.png");
        fs::create_hard_link("photo.png", "hard.png");
    }
    void TearDown() override {
        // Leaves the folder before deleting it, so the process is not left in a directory that no
        // longer exists.
        fs::current_path(old);
        fs::remove_all(folder);
    }
    fs::path old, folder;
};

struct SameFileCase {
    std::string a;
    std::string b;
    bool same;
};

TEST_F(FileKindTest, SameFileByAnySpellingLinkOrHardLinkAndNotYetWritten) {
    // Built inside the test because one spelling needs the absolute folder, known only after
    // SetUp.
    const SameFileCase cases[] = {
        {"photo.png", "photo.png", true},
        {"photo.png", "./sub/../photo.png", true},
        {"photo.png", "link.png", true},
        {"photo.png", "hard.png", true},
        {"photo.png", (folder / "photo.png").string(), true},
        {"photo.png", "other.png", false},
        {"photo.png", "sub", false},
        {"new.mp4", "./sub/../new.mp4", true},  // neither written yet
        {"new.mp4", "sub/new.mp4", false},
        {"new.mp4", "photo.png", false},
    };
    for (const SameFileCase& c : cases) {
        EXPECT_EQ(SameFile(c.a, c.b), c.same) << c.a << " and " << c.b;
        // Swapped arguments must give the same answer, including when just one of the files
        // exists.
        EXPECT_EQ(SameFile(c.b, c.a), c.same) << c.b << " and " << c.a;
    }
}

TEST_F(FileKindTest, NamesWhatStandsWhereAFileWasExpected) {
    // Asserted because the pipe expectation below depends on it.
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    EXPECT_EQ(NotARegularFile("photo.png"), "");
    EXPECT_EQ(NotARegularFile("link.png"), "");
    EXPECT_EQ(NotARegularFile("gone.png"), "missing");
    EXPECT_EQ(NotARegularFile("photo.png/x"), "missing (a part of its path is not a folder)");
    EXPECT_EQ(NotARegularFile("sub"), "a folder, not a file");
    EXPECT_EQ(NotARegularFile("pipe"), "a named pipe (FIFO), not a file");
    EXPECT_EQ(NotARegularFile("/dev/null"), "a device, not a file");
}

}  // namespace
