#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "host/core/usable_directories.h"

namespace {

namespace fs = std::filesystem;
using host::check_directories;
using host::DirectoryUse;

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
        std::error_code ec;
        EXPECT_EQ(fs::is_directory(c.path, ec), c.directory_after);
    }

    const auto first = check_directories({{"the first", (dir.path / "real").string()},
                                          {"the second", file.string()},
                                          {"the third", (file / "sub").string()}});
    EXPECT_EQ(first.error(), "cannot use the second " + file.string() + ": Not a directory");
}

}  // namespace
