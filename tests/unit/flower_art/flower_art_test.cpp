/*
 * Checks the generated flower pictures in three ways: the table's names and its single copied
 * pair, the shape of each painted picture read back from its cairo surface, and the PNG files
 * written to disk, including determinism and the failure report. Coverage reads alpha straight
 * from a surface it does not own.
 */
#include "flower_table.h"
#include "render.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace flowers {
namespace {

std::string read_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads an image surface in cairo's native-endian 32-bit format, where alpha is the top byte of
// each pixel word.
struct Coverage {
  cairo_surface_t* s;
  int stride;
  const unsigned char* data;
  explicit Coverage(cairo_surface_t* surface)
      : s(surface), stride(cairo_image_surface_get_stride(surface)), data(cairo_image_surface_get_data(surface)) {}
  int alpha(int x, int y) const {
    std::uint32_t px;
    // memcpy reads the pixel word without alignment or aliasing concerns. Shifting by 24 then
    // yields alpha on either byte order.
    std::memcpy(&px, data + y * stride + x * 4, 4);
    return static_cast<int>(px >> 24);
  }
  int opaque_in_row(int y) const {
    int n = 0;
    // Counts the row's pixels with alpha over 128, that is, more than half covered.
    for (int x = 0; x < kWidth; ++x) n += alpha(x, y) > 128;
    return n;
  }
};

TEST(FlowerTable, NamesTheSetOnceEachWithOneCopiedPair) {
  const auto pictures = flower_pictures();
  ASSERT_EQ(pictures.size(), 38u);
  std::set<std::string> names;
  std::map<std::string, const FlowerPicture*> by_name;
  for (const FlowerPicture& p : pictures) {
    const std::string name = p.file;
    EXPECT_TRUE(names.insert(name).second) << "twice: " << name;
    EXPECT_TRUE(name.ends_with(".png")) << name;
    by_name[name] = &p;
  }
  int copies = 0;
  for (const FlowerPicture& p : pictures) {
    if (!p.same_as) continue;
    ++copies;
    ASSERT_TRUE(by_name.count(p.same_as)) << p.same_as;
    EXPECT_EQ(by_name[p.same_as]->same_as, nullptr) << "a copy of a copy: " << p.file;
  }
  // Exactly one entry is a copy, and every target must be an original, never a copy itself.
  EXPECT_EQ(copies, 1);
  ASSERT_TRUE(by_name.count("z-image_00010_-cantrix-bg-removed.png"));
  EXPECT_STREQ(by_name["z-image_00010_-cantrix-bg-removed.png"]->same_as, "black long rose.png");
  for (const char* blank : {"Dead Rose.png", "black long rose.png", "white long rose.png"})
    EXPECT_TRUE(by_name.count(blank)) << blank;
}

// What the page shows of a flower is the top 5/7 of its picture: the head
// up there, leaves on the lower visible part, the stem reaching the bottom
// edge near the middle so it meets the vase.
TEST(FlowerPictures, EachStandsOnTransparentGroundWithHeadLeavesAndStem) {
  for (const FlowerPicture& p : flower_pictures()) {
    // Copies are skipped because they are not painted separately. Their bytes are checked in the
    // FlowerSet test below.
    if (p.same_as) continue;
    SCOPED_TRACE(p.file);
    Surface s = render_flower(p.kind, p.style);
    ASSERT_EQ(cairo_image_surface_get_width(s.get()), kWidth);
    ASSERT_EQ(cairo_image_surface_get_height(s.get()), kHeight);
    const Coverage c(s.get());
    // The four corners and the left edge at row 500 must be fully transparent.
    for (auto [x, y] : {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}, {0, 500}})
      EXPECT_EQ(c.alpha(x, y), 0) << x << "," << y;

    // Finds the first bottom-row pixel with alpha over 200 between x = 240 and 360; stem_x stays
    // -1 if there is none.
    int stem_x = -1;
    for (int x = 240; x <= 360 && stem_x < 0; ++x)
      if (c.alpha(x, kHeight - 1) > 200) stem_x = x;
    EXPECT_GE(stem_x, 0) << "stem does not reach the bottom edge near the middle";

    int head_rows = 0;
    // Counts rows 40 to 419 that have more than 100 mostly covered pixels; more than 45 such rows
    // make a broad head.
    for (int y = 40; y < 420; ++y) head_rows += c.opaque_in_row(y) > 100;
    EXPECT_GT(head_rows, 45) << "no broad head in the upper part";

    int leafy_rows = 0;
    for (int y = 420; y < 714; ++y) leafy_rows += c.opaque_in_row(y) > 50;
    EXPECT_GT(leafy_rows, 40) << "the lower visible part is a bare stem";
  }
}

TEST(FlowerSet, WritesRgbaPngsDeterministicallyAndCopiesTheTwinByteForByte) {
  // A per-process folder name keeps parallel runs apart, and remove_all clears leftovers from an
  // earlier run.
  const auto dir = std::filesystem::temp_directory_path() / ("flower_art_test_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  // An empty string means the whole set was written.
  ASSERT_EQ(write_flower_set(dir), "");
  const std::string first = read_bytes(dir / "rose-gold_00002_-cantrix-bg-removed.png");
  // The second write goes into the existing folder, and comparing one file checks that painting is
  // repeatable.
  ASSERT_EQ(write_flower_set(dir), "");
  EXPECT_EQ(read_bytes(dir / "rose-gold_00002_-cantrix-bg-removed.png"), first) << "painting is not deterministic";

  std::uintmax_t total = 0;
  for (const FlowerPicture& p : flower_pictures()) {
    const std::string bytes = read_bytes(dir / p.file);
    // 33 bytes is the 8-byte signature plus the 25-byte IHDR chunk.
    ASSERT_GT(bytes.size(), 33u) << p.file;
    EXPECT_EQ(bytes.substr(1, 3), "PNG") << p.file;
    // Offset 24 is 8 for the signature, plus 4 for the length, 4 for the type, and 4 each for
    // width and height, so it lands on bit depth; colour type follows.
    EXPECT_EQ(static_cast<int>(bytes[24]), 8) << p.file << ": bit depth";
    EXPECT_EQ(static_cast<int>(bytes[25]), 6) << p.file << ": colour type (RGBA)";
    total += bytes.size();
  }
  EXPECT_LT(total, 8u * 1024 * 1024) << "the flower set outgrows its size budget";
  EXPECT_EQ(read_bytes(dir / "z-image_00010_-cantrix-bg-removed.png"), read_bytes(dir / "black long rose.png"));
  std::filesystem::remove_all(dir);
}

TEST(FlowerSet, ReportsAFolderThatCannotBeMade) {
  const auto file = std::filesystem::temp_directory_path() / ("flower_art_block_" + std::to_string(::getpid()));
  // A regular file at this path makes the folder file/"sub" impossible to create.
  std::ofstream(file) << "x";
  const std::string error = write_flower_set(file / "sub");
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace flowers
