// The flower pictures of the page: file name, painter and its parameters.
#pragma once

#include "painters.h"

#include <span>

namespace flowers {

struct FlowerPicture {
  const char* file;          // name inside page/flowers-normalized/
  Kind kind;
  FlowerStyle style;
  const char* same_as = nullptr;  // a byte-for-byte copy of this other file
};

std::span<const FlowerPicture> flower_pictures();

}  // namespace flowers
