// Flowers of many tiny parts: lavender spikes and baby's breath sprays.
#include "greenery.h"
#include "painters.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace flowers {

namespace {

// One straight, round-capped, opaque stroke in the palette's mid green.
void line_stem(cairo_t* cr, Point a, Point b, double width, const Palette& green) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, a.x, a.y);
  cairo_line_to(cr, b.x, b.y);
  set_rgba(cr, green.mid, 1);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

struct Twig {
  Point from, to;
  double width;
};

// Recursive branching: each call adds one twig and then recurses with depth - 1 until depth
// reaches 0.
void grow(Point at, double angle, double length, int depth, Rng& rng, bool airy,
          std::vector<Twig>& twigs, std::vector<Point>& tips) {
  const Point end{at.x + std::cos(angle) * length, at.y + std::sin(angle) * length};
  // Width follows depth: 1.3 at the twig ends, 6.8 at depth 5.
  twigs.push_back({at, end, 1.3 + depth * 1.1});
  if (depth == 0) {
    tips.push_back(end);
    return;
  }
  // Twigs ending at depth 1 or 2 are tips too, so florets cluster along the upper branches and not
  // only at the ends.
  if (depth <= 2) tips.push_back(end);
  // Airy sprays fork into two twigs, or three with a 35 % chance; dense ones fork into three.
  const int children = airy ? 2 + (unit(rng) < 0.35 ? 1 : 0) : 3;
  for (int i = 0; i < children; ++i) {
    // The children fan evenly about the parent's angle: with three, f is -0.5, 0 and 0.5, so the
    // fan spans 58 or 62 degrees plus jitter.
    const double f = children == 1 ? 0 : static_cast<double>(i) / (children - 1) - 0.5;
    const double a = angle + f * deg(airy ? 62 : 58) + spread(rng, deg(10));
    // Each child is 62 to 78 % as long as its parent.
    grow(end, a, length * (0.7 + spread(rng, 0.08)), depth - 1, rng, airy, twigs, tips);
  }
}

}  // namespace

void paint_lavender(cairo_t* cr, const FlowerStyle& st) {
  Rng rng{st.seed};
  const Palette pal = palette_of(st.colour);
  Palette green = leaf_green(-0.3);
  green.mid = mix(green.mid, hex(0x8a9a8a), 0.4);
  green.light = mix(green.light, hex(0xc8d0c0), 0.4);

  struct Spike {
    Point top;
    double length;
  };
  // Five fixed spike tops; each stem bends down to near x 300 at y 1012, so they gather into one
  // bunch.
  const Spike spikes[] = {{{205, 150}, 220}, {{262, 70}, 250}, {{318, 95}, 245}, {{372, 130}, 230}, {{430, 200}, 200}};
  std::vector<Stem> stems;
  for (const Spike& s : spikes) {
    const Point bottom{300 + spread(rng, 6), 1012};
    stems.push_back({s.top, {s.top.x, s.top.y + 300}, {(s.top.x + bottom.x) / 2, 700}, bottom, 4.5, 5.5});
  }
  for (const Stem& s : stems) paint_stem(cr, s, green);
  for (std::size_t i = 0; i < stems.size(); ++i) {
    for (int k = 0; k < 2; ++k) {
      // Two leaves per stem, each stem's pair 22 pixels lower than the one before, with sides
      // alternating by stem and by leaf.
      const double y = 520 + 70 * k + i * 22;
      const int side = (i + k) % 2 == 0 ? -1 : 1;
      Leaf l = leaf_on_stem(stems[i], y, side, 62 + spread(rng, 10), 115 + spread(rng, 20), 14, LeafShape::Linear);
      l.curl = 0.1 * side;
      paint_leaf(cr, l, green, rng);
    }
  }
  for (std::size_t i = 0; i < stems.size(); ++i) {
    const Stem& s = stems[i];
    const double top_y = spikes[i].top.y;
    const double bottom_y = top_y + spikes[i].length;
    // Whorls of buds, crowded at the tip, spaced out lower down.
    double y = top_y;
    for (int whorl = 0; y < bottom_y; ++whorl) {
      // f is how far down the spike the whorl lies, 0 at the tip and 1 at its bottom.
      const double f = (y - top_y) / spikes[i].length;
      const Point axis = stem_at(s, stem_t_at_y(s, y));
      // Whorl radius is about 13.4 at the tip, 16 a quarter of the way down, and 7 from three
      // quarters down.
      const double radius = 7 + 9 * std::sin(kPi * std::min(1.0, 0.25 + f));
      const int buds = 6;
      // Back buds, sin phi below 0, are drawn darker in the first pass and front buds in the
      // second, so the front ones cover the back.
      for (int pass = 0; pass < 2; ++pass) {
        for (int b = 0; b < buds; ++b) {
          const double phi = b * 2 * kPi / buds + whorl * 0.7;
          const double depth = std::sin(phi);
          if ((pass == 0) != (depth < 0)) continue;
          PetalStroke p;
          p.at = {axis.x + std::cos(phi) * radius, axis.y + 4};
          p.angle = std::cos(phi) * deg(38);
          p.length = 15 + 4 * (1 - f);
          p.width = 10;
          p.tip = Tip::Round;
          paint_petal(cr, p, pal, rng, depth < 0 ? 0.35 : -0.2 * depth);
        }
      }
      // Spacing grows with f²: 11 pixels at the tip and 37 at the bottom, so the buds crowd near
      // the top.
      y += 11 + 26 * f * f;
    }
  }
}

void paint_babys_breath(cairo_t* cr, const FlowerStyle& st) {
  Rng rng{st.seed};
  const Palette pal = palette_of(st.colour);
  Palette green = leaf_green(-0.2);
  green.mid = mix(green.mid, hex(0x7a9a6a), 0.35);

  std::vector<Twig> twigs;
  std::vector<Point> tips;
  const Point fork{300 + spread(rng, 10), st.v2 ? 540.0 : 590.0};
  twigs.push_back({{300, 1012}, fork, 7});
  const int depth = 5;
  const double reach = st.v2 ? 112 : 100;
  for (int i = 0; i < 3; ++i) {
    const double a = deg(-90 + (i - 1) * (st.v2 ? 26 : 30) + spread(rng, 6));
    // Three main branches around straight up; the middle one is 12 % longer.
    grow(fork, a, reach * (i == 1 ? 1.12 : 1.0), depth, rng, st.v2, twigs, tips);
  }
  // Low side shoots so the lower stem carries sprays too.
  for (int side = -1; side <= 1; side += 2) {
    // The side shoots start 20 % of the way from the fork's x back towards 300, and 70 or 100
    // pixels below the fork, one 25 higher than the other.
    const Point at{fork.x + (300 - fork.x) * 0.2, fork.y + (st.v2 ? 100 : 70) + side * 25};
    grow(at, deg(-90 + side * 52), 80, 3, rng, st.v2, twigs, tips);
  }
  for (const Twig& t : twigs) line_stem(cr, t.from, t.to, t.width, green);
  for (int k = 0; k < 3; ++k) {
    const double y = 660 + k * 90;
    for (int side = -1; side <= 1; side += 2) {
      Leaf l;
      // x is taken along the trunk line from (300, 1012) to the fork, so each leaf sits on the
      // trunk.
      l.base = {300 + (fork.x - 300) * (1012 - y) / (1012 - fork.y), y};
      // Right leaves point 40 degrees above horizontal to the right; left ones are its mirror.
      l.angle = side > 0 ? -deg(40) : kPi + deg(40);
      l.length = 80;
      l.width = 13;
      l.shape = LeafShape::Linear;
      paint_leaf(cr, l, green, rng);
    }
  }
  for (const Point& tip : tips) {
    // Each tip carries 3 to 7 florets, each joined to it by a thin line.
    const int count = 3 + static_cast<int>(unit(rng) * 5);
    for (int i = 0; i < count; ++i) {
      const Point p{tip.x + spread(rng, 15), tip.y + spread(rng, 13)};
      const double r = 5.5 + unit(rng) * 3.5;
      cairo_move_to(cr, tip.x, tip.y);
      cairo_line_to(cr, p.x, p.y);
      set_rgba(cr, green.mid, 0.9);
      cairo_set_line_width(cr, 1.1);
      cairo_stroke(cr);
      cairo_arc(cr, p.x, p.y, r, 0, 2 * kPi);
      Pattern dot = radial({p.x - r * 0.3, p.y - r * 0.3}, 0, r * 1.2,
                           {{0, pal.light, 1}, {0.7, pal.mid, 1}, {1, pal.shadow, 1}});
      // Rim alpha 0 leaves just the outline on the floret.
      wash(cr, dot.get(), {pal.light, pal.line, 0.0, 1, 0.45, 1.0});
      // A small dark eye just off the floret centre.
      cairo_arc(cr, p.x + r * 0.1, p.y + r * 0.1, r * 0.22, 0, 2 * kPi);
      set_rgba(cr, mix(pal.shadow, hex(0x9aa860), 0.5), 0.7);
      cairo_fill(cr);
    }
  }
}

}  // namespace flowers
