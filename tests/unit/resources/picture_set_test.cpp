// The picture set in the source tree: every listed picture is an 8-bit RGBA
// PNG of its folder's size, and the picture folders hold nothing else.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>

#include "test_png.h"

namespace {

namespace fs = std::filesystem;
// Root of the picture folders; every path read from the list is taken relative to it.
const fs::path kPage = fs::path(FLORIVEX_SOURCE_DIR) / "page";

// Reads the picture list one line at a time, keeping entries in file order. A last line without a
// newline still counts: find gives npos, so substr takes the rest of the text and pos jumps to the
// end. Blank lines and lines starting with '#' are skipped.
std::vector<std::string> listed() {
    auto bytes = testing_png::read_file(fs::path(FLORIVEX_SOURCE_DIR) / "tools/embed/pictures.txt");
    std::string text(bytes.begin(), bytes.end());
    std::vector<std::string> paths;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
        if (!line.empty() && line[0] != '#') paths.push_back(line);
    }
    return paths;
}

struct Ihdr {
    std::uint32_t width = 0, height = 0;
    int depth = 0, colour_type = 0;
};

// Reads width, height, bit depth and colour type from the chunk that the PNG format puts right
// after the 8-byte signature. 33 bytes is the signature plus that chunk's length, type, 13 data
// bytes and CRC. Fields are big-endian, so width starts at 16 (8 signature + 4 length + 4 type).
// Returns nothing for short or non-PNG input.
std::optional<Ihdr> read_ihdr(const std::vector<std::uint8_t>& b) {
    const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
    if (b.size() < 33 || !std::equal(sig, sig + 8, b.begin()) || std::string(b.begin() + 12, b.begin() + 16) != "IHDR")
        return std::nullopt;
    auto be = [&](std::size_t i) {
        return std::uint32_t{b[i]} << 24 | std::uint32_t{b[i + 1]} << 16 | std::uint32_t{b[i + 2]} << 8 | b[i + 3];
    };
    return Ihdr{be(16), be(20), b[24], b[25]};
}

// Top-level files count under the empty folder name. The counts 2+16+13+8+38 make 77, and the
// set-size check fails if any path is listed twice.
TEST(PictureSet, ListHoldsTheSeventySevenPicturesByFolder) {
    std::map<std::string, int> per_folder;
    std::vector<std::string> paths = listed();
    for (const std::string& p : paths) {
        std::size_t slash = p.find('/');
        per_folder[slash == std::string::npos ? "" : p.substr(0, slash)]++;
    }
    EXPECT_EQ(paths.size(), 77u);
    EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()).size(), 77u);
    EXPECT_EQ(per_folder, (std::map<std::string, int>{
                              {"", 2}, {"cards", 16}, {"balloons", 13}, {"stuffies", 8}, {"flowers-normalized", 38}}));
}

// at() throws for a folder missing from this map, which fails the test. Colour type 6 is the PNG
// code for RGB with alpha.
TEST(PictureSet, EveryPictureIsRgbaOfItsFolderSize) {
    const std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> sizes{
        {"", {1134, 1760}}, {"cards", {1200, 1800}}, {"balloons", {1024, 1024}},
        {"stuffies", {1024, 1024}}, {"flowers-normalized", {600, 1000}}};
    for (const std::string& p : listed()) {
        // ASSERT stops at the first listed file that is absent, so later files go unchecked.
        ASSERT_TRUE(fs::is_regular_file(kPage / p)) << p;
        auto ihdr = read_ihdr(testing_png::read_file(kPage / p));
        ASSERT_TRUE(ihdr.has_value()) << p;
        std::size_t slash = p.find('/');
        auto [w, h] = sizes.at(slash == std::string::npos ? "" : p.substr(0, slash));
        EXPECT_EQ(ihdr->width, w) << p;
        EXPECT_EQ(ihdr->height, h) << p;
        EXPECT_EQ(ihdr->depth, 8) << p;
        EXPECT_EQ(ihdr->colour_type, 6) << p;
    }
}

TEST(PictureSet, FoldersHoldOnlyListedPictures) {
    std::vector<std::string> paths = listed();
    std::set<std::string> known(paths.begin(), paths.end());
    // Only the top level's .png files are checked here; other files may sit beside them. A
    // top-level file's name equals its listed path because it has no folder part.
    for (const auto& item : fs::directory_iterator(kPage)) {
        if (item.path().extension() == ".png") {
            EXPECT_TRUE(known.contains(item.path().filename().string())) << item.path();
        }
    }
    for (const char* folder : {"cards", "balloons", "stuffies", "flowers-normalized"}) {
        // Every file at any depth must be listed under its path relative to the root, with forward
        // slashes as the list writes them.
        for (const auto& item : fs::recursive_directory_iterator(kPage / folder)) {
            if (!item.is_directory()) {
                EXPECT_TRUE(known.contains(fs::relative(item.path(), kPage).generic_string())) << item.path();
            }
        }
    }
}

// The files must match byte for byte; the resource table test expects them to share one stored
// stream.
TEST(PictureSet, TheTwoEqualFlowersAreOnePicture) {
    EXPECT_TRUE(testing_png::read_file(kPage / "flowers-normalized/black long rose.png") ==
                testing_png::read_file(kPage / "flowers-normalized/z-image_00010_-cantrix-bg-removed.png"));
}

}  // namespace
