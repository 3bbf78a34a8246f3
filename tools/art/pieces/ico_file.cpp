/*
 * Builds a Windows ICO file in memory from square images. encode_ico first turns each image into a
 * body: the PNG bytes it was given, or a DIB that dib makes from its RGBA pixels. It then writes
 * the 6-byte header, one 16-byte directory entry per image and the bodies in the same order. Each
 * entry's offset is therefore the header and directory size plus the lengths of the bodies before
 * it.
 */
#include "ico_file.h"

#include <cstdio>
#include <cstdlib>

namespace art {
namespace {

// Writes little-endian, low byte first, and keeps only the low 16 bits of v.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

// The 40-byte header's height counts both the colour rows and the AND-mask rows, as ICO bitmaps
// require.
std::vector<std::uint8_t> dib(const IcoImage& img) {
  const int n = img.size;
  if (img.rgba.size() != static_cast<std::size_t>(n) * n * 4) {
    std::fprintf(stderr, "art: icon image of %d px has %zu bytes\n", n, img.rgba.size());
    std::exit(1);
  }
  // Each mask row is padded to a multiple of 4 bytes, so 16 px gives ((16 + 31) / 32) * 4 = 4
  // bytes and 48 px gives 8.
  const std::uint32_t mask_row = ((static_cast<std::uint32_t>(n) + 31) / 32) * 4;
  const std::uint32_t xor_size = static_cast<std::uint32_t>(n) * n * 4;
  std::vector<std::uint8_t> out;
  put32(out, 40);                         // header size
  put32(out, static_cast<std::uint32_t>(n));
  put32(out, static_cast<std::uint32_t>(2 * n));  // colour rows and mask rows
  put16(out, 1);                          // planes
  put16(out, 32);                         // bits a pixel
  put32(out, 0);                          // uncompressed
  // Image size: at 16 px this is 1024 colour bytes plus 4 * 16 mask bytes, 1088 in all.
  put32(out, xor_size + mask_row * static_cast<std::uint32_t>(n));
  put32(out, 0);
  put32(out, 0);
  put32(out, 0);
  put32(out, 0);
  // Colour rows go bottom row first, and each pixel is reordered from RGBA to BGRA.
  for (int y = n - 1; y >= 0; --y) {
    for (int x = 0; x < n; ++x) {
      const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * n + x) * 4];
      out.push_back(p[2]);
      out.push_back(p[1]);
      out.push_back(p[0]);
      out.push_back(p[3]);
    }
  }
  for (int y = n - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(mask_row, 0);
    for (int x = 0; x < n; ++x) {
      // A mask bit is set, high bit first in each byte, only where alpha is exactly 0.
      if (img.rgba[(static_cast<std::size_t>(y) * n + x) * 4 + 3] == 0)
        row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> encode_ico(const std::vector<IcoImage>& images) {
  std::vector<std::vector<std::uint8_t>> bodies;
  for (const IcoImage& img : images) bodies.push_back(img.png.empty() ? dib(img) : img.png);

  std::vector<std::uint8_t> out;
  put16(out, 0);  // reserved
  put16(out, 1);  // icon
  put16(out, static_cast<std::uint32_t>(images.size()));
  // With eight images the first body starts at 6 + 128 = 134.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int n = images[i].size;
    // A byte of 0 stands for 256, the only allowed size that does not fit in a byte.
    out.push_back(static_cast<std::uint8_t>(n >= 256 ? 0 : n));
    out.push_back(static_cast<std::uint8_t>(n >= 256 ? 0 : n));
    out.push_back(0);  // no palette
    out.push_back(0);
    put16(out, 1);
    put16(out, 32);
    put32(out, static_cast<std::uint32_t>(bodies[i].size()));
    put32(out, offset);
    offset += static_cast<std::uint32_t>(bodies[i].size());
  }
  for (const auto& b : bodies) out.insert(out.end(), b.begin(), b.end());
  return out;
}

}  // namespace art
