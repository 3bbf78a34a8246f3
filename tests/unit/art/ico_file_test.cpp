#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "ico_file.h"

namespace {

std::uint32_t u16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b.at(at) | (b.at(at + 1) << 8);
}
std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return u16(b, at) | (u16(b, at + 2) << 16);
}
std::array<std::uint8_t, 4> bytes4(const std::vector<std::uint8_t>& b, std::size_t at) {
  return {b.at(at), b.at(at + 1), b.at(at + 2), b.at(at + 3)};
}

using Px = std::array<std::uint8_t, 4>;

TEST(IcoFile, DibEntryStoresBgraRowsFromTheBottomThenTheMaskAndPngVerbatim) {
  // 2 x 2, rows from the top: red, clear / half green, blue.
  art::IcoImage small{2, {255, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 128, 0, 0, 255, 255}, {}};
  const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 1, 2, 3};
  art::IcoImage big{256, {}, png};
  const std::vector<std::uint8_t> ico = art::encode_ico({small, big});

  EXPECT_EQ(u16(ico, 0), 0u);
  EXPECT_EQ(u16(ico, 2), 1u);  // icon, not cursor
  EXPECT_EQ(u16(ico, 4), 2u);

  const std::size_t dib_at = u32(ico, 6 + 12);
  const std::uint32_t dib_size = u32(ico, 6 + 8);
  EXPECT_EQ(ico.at(6), 2);
  EXPECT_EQ(ico.at(7), 2);
  EXPECT_EQ(u16(ico, 6 + 4), 1u);
  EXPECT_EQ(u16(ico, 6 + 6), 32u);
  EXPECT_EQ(dib_at, 6u + 2 * 16);
  EXPECT_EQ(dib_size, 40u + 2 * 2 * 4 + 2 * 4);

  EXPECT_EQ(u32(ico, dib_at), 40u);
  EXPECT_EQ(u32(ico, dib_at + 4), 2u);
  EXPECT_EQ(u32(ico, dib_at + 8), 4u);  // colour rows and mask rows
  EXPECT_EQ(u16(ico, dib_at + 14), 32u);
  EXPECT_EQ(u32(ico, dib_at + 16), 0u);
  const std::size_t px = dib_at + 40;
  EXPECT_EQ(bytes4(ico, px + 0), (Px{0, 255, 0, 128}));  // bottom row first
  EXPECT_EQ(bytes4(ico, px + 4), (Px{255, 0, 0, 255}));
  EXPECT_EQ(bytes4(ico, px + 8), (Px{0, 0, 255, 255}));
  EXPECT_EQ(bytes4(ico, px + 12), (Px{0, 0, 0, 0}));
  EXPECT_EQ(bytes4(ico, px + 16), (Px{0, 0, 0, 0}));        // bottom mask row: all shown
  EXPECT_EQ(bytes4(ico, px + 20), (Px{0x40, 0, 0, 0}));     // top row: second pixel clear

  const std::size_t png_at = u32(ico, 6 + 16 + 12);
  EXPECT_EQ(ico.at(6 + 16), 0);  // 256 is written as 0
  EXPECT_EQ(u32(ico, 6 + 16 + 8), png.size());
  EXPECT_EQ(png_at, dib_at + dib_size);
  EXPECT_EQ(std::vector<std::uint8_t>(ico.begin() + png_at, ico.end()), png);
}

TEST(IcoFile, MaskRowsArePaddedToWholeWords) {
  art::IcoImage odd{33, std::vector<std::uint8_t>(33 * 33 * 4, 0), {}};
  const std::vector<std::uint8_t> ico = art::encode_ico({odd});
  EXPECT_EQ(u32(ico, 6 + 8), 40u + 33 * 33 * 4 + 8 * 33);
  EXPECT_EQ(ico.size(), 6u + 16 + 40 + 33 * 33 * 4 + 8 * 33);
  // Every pixel is clear: the 33 mask bits of a row are set, the padding is not.
  const std::size_t mask = 6 + 16 + 40 + 33 * 33 * 4;
  EXPECT_EQ(bytes4(ico, mask), (Px{0xff, 0xff, 0xff, 0xff}));
  EXPECT_EQ(bytes4(ico, mask + 4), (Px{0x80, 0, 0, 0}));
}

TEST(IcoFileDeathTest, ImageWithTheWrongNumberOfBytesIsFatal) {
  art::IcoImage wrong{4, std::vector<std::uint8_t>(10, 0), {}};
  EXPECT_EXIT(art::encode_ico({wrong}), testing::ExitedWithCode(1), "icon image of 4 px");
}

// The program's icon: eight 32-bit images; the 16 px tray picture is a DIB
// with 19 solid, 79 clear and 158 partly covered pixels.
TEST(ApplicationIcon, HasEightImagesAndTheTrayPictureCoverage) {
  std::ifstream in(FLORIVEX_ICON_FILE, std::ios::binary);
  ASSERT_TRUE(in) << FLORIVEX_ICON_FILE;
  const std::vector<std::uint8_t> ico((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(u16(ico, 4), 8u);
  const int sizes[] = {16, 24, 32, 48, 64, 96, 128, 256};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(ico.at(6 + 16 * i), sizes[i] & 0xff) << i;
    EXPECT_EQ(u16(ico, 6 + 16 * i + 6), 32u) << i;
  }
  const std::size_t at = u32(ico, 6 + 12);
  ASSERT_EQ(u32(ico, at), 40u);  // a DIB, not a PNG
  int solid = 0, clear = 0, partial = 0;
  for (int p = 0; p < 256; ++p) {
    const std::uint8_t a = ico.at(at + 40 + p * 4 + 3);
    (a == 255 ? solid : a == 0 ? clear : partial)++;
  }
  EXPECT_EQ(solid, 19);
  EXPECT_EQ(clear, 79);
  EXPECT_EQ(partial, 158);
}

}  // namespace
