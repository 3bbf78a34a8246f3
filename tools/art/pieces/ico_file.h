// Writes a Windows icon file: each image as a 32-bit DIB (BGRA rows from the
// bottom plus a 1-bit AND mask) or, for the largest, as an embedded PNG.
#pragma once

#include <cstdint>
#include <vector>

namespace art {

struct IcoImage {
  int size = 0;                    // square, 1 to 256 pixels
  std::vector<std::uint8_t> rgba;  // straight RGBA, rows from the top (DIB entries)
  std::vector<std::uint8_t> png;   // a whole PNG file; when set, stored as is
};

std::vector<std::uint8_t> encode_ico(const std::vector<IcoImage>& images);

}  // namespace art
