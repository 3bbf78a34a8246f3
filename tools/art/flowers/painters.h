// One painter per kind of flower. Each paints a whole 600 x 1000 picture:
// the head in the upper part, the stem down to the bottom edge at x = 300
// and leaves on the stem's lower visible part.
#pragma once

#include "paint_kit.h"

#include <cstdint>

namespace flowers {

constexpr int kWidth = 600;
constexpr int kHeight = 1000;

enum class Kind {
  Rose,
  DeadRose,
  Dahlia,
  Hydrangea,
  Carnation,
  Peony,
  Lily,
  CallaLily,
  Sunflower,
  Lavender,
  BabysBreath,
};

struct FlowerStyle {
  Rgb colour;
  std::uint64_t seed = 1;
  bool longstem = false;  // head higher, more bare stem below it
  bool v2 = false;        // the second design of its kind
  double turn = 0;        // 0 = seen from the front, 1 = seen from the side
  double tilt_deg = 0;    // head rotated about its centre
};

// Where the head sits for this style (its centre).
Point head_centre(const FlowerStyle& style);

void paint_rose(cairo_t* cr, const FlowerStyle& style);
void paint_dead_rose(cairo_t* cr, const FlowerStyle& style);
void paint_dahlia(cairo_t* cr, const FlowerStyle& style);
void paint_hydrangea(cairo_t* cr, const FlowerStyle& style);
void paint_carnation(cairo_t* cr, const FlowerStyle& style);
void paint_peony(cairo_t* cr, const FlowerStyle& style);
void paint_lily(cairo_t* cr, const FlowerStyle& style);
void paint_calla_lily(cairo_t* cr, const FlowerStyle& style);
void paint_sunflower(cairo_t* cr, const FlowerStyle& style);
void paint_lavender(cairo_t* cr, const FlowerStyle& style);
void paint_babys_breath(cairo_t* cr, const FlowerStyle& style);

void paint_flower(cairo_t* cr, Kind kind, const FlowerStyle& style);

}  // namespace flowers
