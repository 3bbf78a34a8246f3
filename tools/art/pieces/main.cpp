// art_pieces <repository root> [icon|vase|cards|balloons|stuffies ...]
// Paints the named groups (all when none is named). Deterministic: the same
// run always writes the same files.
#include <cstdio>
#include <cstring>
#include <string>

#include "pieces.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <repository root> [icon|vase|cards|balloons|stuffies ...]\n",
                 argv[0]);
    return 2;
  }
  const std::string root = argv[1];
  struct Group {
    const char* name;
    void (*paint)(const std::string&);
  };
  const Group groups[] = {{"icon", art::paint_icon},         {"vase", art::paint_vase},
                          {"cards", art::paint_cards},       {"balloons", art::paint_balloons},
                          {"stuffies", art::paint_stuffies}};
  // Groups run in table order, not command-line order. A name given twice still paints its group
  // once, and with no names (argc == 2) every group runs.
  for (const Group& g : groups) {
    bool wanted = argc == 2;
    for (int i = 2; i < argc; ++i) wanted = wanted || std::strcmp(argv[i], g.name) == 0;
    if (!wanted) continue;
    std::fprintf(stderr, "painting %s\n", g.name);
    g.paint(root);
  }
  // Unknown names are caught only after the wanted groups have painted, and they end the run with
  // status 2.
  for (int i = 2; i < argc; ++i) {
    bool known = false;
    for (const Group& g : groups) known = known || std::strcmp(argv[i], g.name) == 0;
    if (!known) {
      std::fprintf(stderr, "unknown group: %s\n", argv[i]);
      return 2;
    }
  }
  return 0;
}
