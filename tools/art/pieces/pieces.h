// The painters of this program, one per picture group. Each writes its
// pictures below the repository root it is given.
#pragma once

#include <string>

namespace art {

void paint_icon(const std::string& root);      // icons/icon.ico, icons/icon-256.png
void paint_vase(const std::string& root);      // page/vase-front.png, page/vase-back.png
void paint_cards(const std::string& root);     // page/cards/*.png
void paint_balloons(const std::string& root);  // page/balloons/*.png
void paint_stuffies(const std::string& root);  // page/stuffies/*.png

}  // namespace art
