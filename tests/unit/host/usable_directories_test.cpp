/*
 * Tests check_directories, which takes labelled paths, each with a flag saying whether it may be
 * created, and returns a status. The status's error() is empty when every path is usable;
 * otherwise it reads "cannot use <label> <path>: <reason>" for the first path that fails. A table
 * of cases, built in a fresh temporary directory, covers real directories, links, missing paths
 * and files in the way, and afterwards checks whether each path is a directory. A second test
 * clears the umask and checks that every directory made, parents included, gets mode 0700.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ios>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "host/core/usable_directories.h"

namespace {

namespace fs = std::filesystem;
using host::check_directories;
using host::DirectoryUse;

// Owns a fresh directory for one test: mkdtemp fills in the XXXXXX of the pattern in place, and
// the destructor removes the whole tree, links included, when the test ends.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "host-dirs-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

TEST(CheckDirectories, TakesDirectoriesAndWhatCanBeMadeAndNamesTheFirstThatCannot) {
    const TempDir dir;
    const fs::path file = dir.path / "file";
    std::ofstream(file) << "x";
    fs::create_directory(dir.path / "real");
    fs::create_directory_symlink(dir.path / "real", dir.path / "to-dir");
    fs::create_symlink(file, dir.path / "to-file");

    struct Case {
        std::string name;
        fs::path path;
        bool make;
        std::string reason;  // empty: usable
        // Whether the path is a directory after the call: a missing path without the make flag
        // stays missing, and a path that fails is not made.
        bool directory_after;
    };
    const Case cases[] = {
        {"a directory", dir.path / "real", false, "", true},
        {"a link to a directory", dir.path / "to-dir", true, "", true},
        {"missing, left missing", dir.path / "none" / "deeper", false, "", false},
        {"missing, made with its parents", dir.path / "new" / "deeper", true, "", true},
        {"a file", file, true, "Not a directory", false},
        {"a link to a file", dir.path / "to-file", false, "Not a directory", false},
        {"below a file", file / "sub", false, "Not a directory", false},
        {"below a file, to be made", file / "sub", true, "Not a directory", false},
        {"where nothing can be made", "/proc/florivex-test", true, "No such file or directory", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto status = check_directories({{"the test directory", c.path.string(), c.make}});
        const std::string want = "cannot use the test directory " + c.path.string() + ": " + c.reason;
        EXPECT_EQ(status.error(), c.reason.empty() ? "" : want);
        // is_directory with an error code returns false instead of throwing for a path below a
        // file.
        std::error_code ec;
        EXPECT_EQ(fs::is_directory(c.path, ec), c.directory_after);
    }

    // The second entry fails and the third would too, yet only the second is named, so checking
    // reports the first failure in the order given.
    const auto first = check_directories({{"the first", (dir.path / "real").string()},
                                          {"the second", file.string()},
                                          {"the third", (file / "sub").string()}});
    EXPECT_EQ(first.error(), "cannot use the second " + file.string() + ": Not a directory");
}

// The engine's directories hold its cookies and caches: whatever the umask
// lets through, each one made, parents included, is the user's alone.
TEST(CheckDirectories, MakesEachDirectoryPrivateWithItsParents) {
    const TempDir dir;
    const fs::path data = dir.path / "data";
    const fs::path cache = dir.path / "a" / "b" / "cache";
    {
        // With the umask cleared, the 0700 read below can only come from how check_directories
        // makes each directory; the guard restores the saved mask as the block closes, before the
        // modes are read.
        struct OpenUmask {
            mode_t saved = ::umask(0);
            ~OpenUmask() { ::umask(saved); }
        };
        const OpenUmask open_umask;
        EXPECT_EQ(check_directories({{"the data directory", data.string(), true},
                                     {"the cache directory", cache.string(), true}})
                      .error(),
                  "");
    }
    // Covers the made parents a and a/b as well as both leaves; the temporary directory itself is
    // not among them.
    for (const fs::path& made : {data, dir.path / "a", dir.path / "a" / "b", cache}) {
        SCOPED_TRACE(made.string());
        struct stat info {};
        ASSERT_EQ(::stat(made.c_str(), &info), 0);
        // Masking with 07777 keeps the permission bits plus setuid, setgid and sticky, so any
        // extra bit fails the check.
        EXPECT_EQ(info.st_mode & 07777, 0700u) << "made with mode " << std::oct << (info.st_mode & 07777);
    }
}

}  // namespace
