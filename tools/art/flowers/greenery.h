// Stems and leaves: the green half of every flower picture.
#pragma once

#include "paint_kit.h"

namespace flowers {

// A stem as one cubic curve from the head (p0) down to the picture's
// bottom edge (p3).
struct Stem {
  Point p0, p1, p2, p3;
  double top_width = 9;
  double bottom_width = 12;
};

Point stem_at(const Stem& s, double t);
Point stem_direction(const Stem& s, double t);  // unit vector, head towards bottom
double stem_width(const Stem& s, double t);
// The curve parameter where the stem crosses height y (the stem must run
// downwards from p0 to p3 there).
double stem_t_at_y(const Stem& s, double y);

// A stem from a head at `top` falling to the bottom edge at x = 300 with a
// gentle sideways bow.
Stem plain_stem(Point top, double bow, double top_width = 9, double bottom_width = 12);

void paint_stem(cairo_t* cr, const Stem& s, const Palette& green);

enum class LeafShape { Lance, Ovate, Linear, Heart, Lobed };

struct Leaf {
  Point base;
  double angle = 0;   // radians; 0 points right, positive turns clockwise
  double length = 120;
  double width = 50;
  LeafShape shape = LeafShape::Lance;
  bool serrated = false;
  double curl = 0;    // bends the midrib (fraction of the length at the tip)
  double petiole = 0; // length of the leaf stalk before the blade
};

void paint_leaf(cairo_t* cr, const Leaf& leaf, const Palette& green, Rng& rng);

// A leaf growing out of the stem at height y on `side` (-1 left, +1 right),
// `lift` degrees above the horizontal.
Leaf leaf_on_stem(const Stem& s, double y, int side, double lift_deg, double length, double width,
                  LeafShape shape);

// A rose's compound leaf: a stalk with a tip leaflet and pairs beside it.
void paint_rose_leaf(cairo_t* cr, const Stem& s, double y, int side, double lift_deg, double size,
                     const Palette& green, Rng& rng, LeafShape shape = LeafShape::Ovate);

// A few short green sepals hanging under a head.
void paint_sepals(cairo_t* cr, Point at, double size, int count, double spread_deg,
                  const Palette& green, Rng& rng);

Palette leaf_green(double warmth = 0.0);  // warmth > 0 turns olive, < 0 blue-green

}  // namespace flowers
