// Paints the flower pictures into <repository>/page/flowers-normalized/.
#include "render.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
  // Exactly one argument, the repository root, is accepted; anything else prints the usage and
  // exits with 2, kept apart from 1 for a failed write.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <repository root>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "page" / "flowers-normalized";
  const std::string error = flowers::write_flower_set(folder);
  if (!error.empty()) {
    std::fprintf(stderr, "paint_flowers: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
