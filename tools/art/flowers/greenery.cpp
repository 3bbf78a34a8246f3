/*
 * Builds and paints the green parts the flower painters share. A Stem is one cubic Bézier:
 * stem_at, stem_direction and stem_width sample it, and painters find leaf and joint positions by
 * height through stem_t_at_y. paint_stem and paint_leaf trace outlines from sampled points, then
 * shade them with layered fills and strokes; paint_leaf keeps its transform between cairo_save and
 * cairo_restore. leaf_on_stem only computes a Leaf, so callers can set curl, serration or petiole
 * before painting it. The functions taking an Rng draw from it, so their call order changes the
 * random values that later calls receive.
 */
#include "greenery.h"

#include <cmath>
#include <vector>

namespace flowers {

namespace {

// Cubic Bézier in Bernstein form with weights (1−t)³, 3(1−t)²t, 3(1−t)t² and t³: t = 0 gives a and
// t = 1 gives d.
Point cubic(Point a, Point b, Point c, Point d, double t) {
  const double u = 1 - t;
  return {u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
          u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y};
}

// Gives the half-width, as a fraction of width/2, at position t from base (0) to tip (1). The sine
// factor makes every shape zero at both ends, and the other factors move the widest point. Lance
// and Linear taper towards the tip, Heart peaks near t = 0.34, and Lobed drops to 0.55 of its
// width at t = 0.2 and 0.6, where the cosine is zero.
double profile(LeafShape shape, double t) {
  const double s = std::sin(kPi * t);
  switch (shape) {
    case LeafShape::Lance: return std::pow(s, 0.85) * (1.15 - 0.4 * t);
    case LeafShape::Ovate: return std::pow(std::sin(kPi * std::pow(t, 0.8)), 0.75);
    case LeafShape::Linear: return std::pow(s, 0.6) * (1.0 - 0.55 * t);
    case LeafShape::Heart: return std::pow(std::sin(kPi * std::pow(t, 0.65)), 0.6) * (1.0 + 0.15 * (1 - t));
    case LeafShape::Lobed:
      return std::pow(std::sin(kPi * std::pow(t, 0.8)), 0.75) *
             (0.55 + 0.45 * std::fabs(std::cos(2.5 * kPi * t)));
  }
  // Reached only for a value outside the five enumerators.
  return s;
}

}  // namespace

Point stem_at(const Stem& s, double t) { return cubic(s.p0, s.p1, s.p2, s.p3, t); }

// Central difference over ±0.001 in t, clamped to [0, 1] so the ends use a one-sided step. A
// zero-length difference, as when all four points are equal, falls back to (0, 1), straight down
// the picture.
Point stem_direction(const Stem& s, double t) {
  const double e = 1e-3;
  const Point a = stem_at(s, std::max(0.0, t - e));
  const Point b = stem_at(s, std::min(1.0, t + e));
  const double len = std::hypot(b.x - a.x, b.y - a.y);
  return len > 0 ? Point{(b.x - a.x) / len, (b.y - a.y) / len} : Point{0, 1};
}

// Linear in t: top_width at the head and bottom_width at the bottom edge.
double stem_width(const Stem& s, double t) { return s.top_width + (s.bottom_width - s.top_width) * t; }

double stem_t_at_y(const Stem& s, double y) {
  // Search from the bottom up; a stem that bends over its head is crossed
  // first on its rising part, where leaves belong.
  double lo = 0, hi = 1;
  // Bisection on t that keeps the half whose y range brackets the target; 60 halvings narrow it
  // below double precision. A y above p0 converges to t near 0, and a y below p3 converges to t
  // near 1.
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) / 2;
    if (stem_at(s, mid).y < y) lo = mid; else hi = mid;
  }
  return (lo + hi) / 2;
}

Stem plain_stem(Point top, double bow, double top_width, double bottom_width) {
  // Every plain stem ends at x = 300 on the bottom edge. The inner control points sit a third and
  // seven tenths of the way down, and bow pushes them sideways. Example: top (300, 328) with bow
  // 10 gives h = 684, p1 = (306, 553.72) and p2 = (310, 806.8).
  const Point bottom{300, 1012};
  const double h = bottom.y - top.y;
  return {top,
          {top.x + bow * 0.6 + (bottom.x - top.x) * 0.1, top.y + h * 0.33},
          {bottom.x + bow, top.y + h * 0.7},
          bottom,
          top_width,
          bottom_width};
}

void paint_stem(cairo_t* cr, const Stem& s, const Palette& green) {
  constexpr int n = 80;
  std::vector<Point> left, right, shine;
  // 81 samples from t = 0 to 1. Each edge is offset from the centreline by half the local width
  // along the normal, and shine is offset 0.35 of that half-width towards the right edge.
  for (int i = 0; i <= n; ++i) {
    const double t = static_cast<double>(i) / n;
    const Point p = stem_at(s, t);
    const Point d = stem_direction(s, t);
    const Point normal{-d.y, d.x};
    const double w = stem_width(s, t) / 2;
    left.push_back({p.x + normal.x * w, p.y + normal.y * w});
    right.push_back({p.x - normal.x * w, p.y - normal.y * w});
    shine.push_back({p.x - normal.x * w * 0.35, p.y - normal.y * w * 0.35});
  }
  // Make the highlight run on the picture's left side whichever way the curve goes.
  if (stem_direction(s, 0.5).y < 0) std::swap(left, right);
  // Down one edge and back up the other, so the stem becomes one closed ribbon.
  cairo_move_to(cr, left[0].x, left[0].y);
  for (const Point& p : left) cairo_line_to(cr, p.x, p.y);
  for (auto it = right.rbegin(); it != right.rend(); ++it) cairo_line_to(cr, it->x, it->y);
  cairo_close_path(cr);
  set_rgba(cr, green.mid, 1.0);
  // fill_preserve keeps the path for the thin outline stroke that follows.
  cairo_fill_preserve(cr);
  set_rgba(cr, green.line, 0.6);
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);

  // Shadowed right side and a light streak on the left.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int side = 0; side < 2; ++side) {
    // Both strokes are open lines along sampled points: first the shadow along right, then the
    // streak along shine. Their widths are fractions of top_width.
    const std::vector<Point>& edge = side == 0 ? right : shine;
    cairo_move_to(cr, edge[0].x, edge[0].y);
    for (const Point& p : edge) cairo_line_to(cr, p.x, p.y);
    if (side == 0) {
      set_rgba(cr, green.shadow, 0.55);
      cairo_set_line_width(cr, s.top_width * 0.35);
    } else {
      set_rgba(cr, green.light, 0.5);
      cairo_set_line_width(cr, s.top_width * 0.22);
    }
    cairo_stroke(cr);
  }
}

void paint_leaf(cairo_t* cr, const Leaf& leaf, const Palette& green, Rng& rng) {
  cairo_save(cr);
  cairo_translate(cr, leaf.base.x, leaf.base.y);
  cairo_rotate(cr, leaf.angle);
  // Without the flip, a leaf pointing left would turn its −y half, which takes the light end of
  // the gradient, towards the bottom of the picture.
  if (std::cos(leaf.angle) < 0) cairo_scale(cr, 1, -1);  // keep the lit side up

  if (leaf.petiole > 0) {
    cairo_move_to(cr, 0, 0);
    // The stalk runs along local x and ends slightly off axis, by curl·length·0.02. The origin
    // then moves to its end so the blade starts there.
    cairo_line_to(cr, leaf.petiole, leaf.curl * leaf.length * 0.02);
    set_rgba(cr, green.mid, 1.0);
    cairo_set_line_width(cr, 4.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_translate(cr, leaf.petiole, leaf.curl * leaf.length * 0.02);
  }

  const double L = leaf.length;
  const double W = leaf.width / 2;
  // One draw per leaf: the −y half is widened and the +y half narrowed by the same factor.
  const double asym = 1.0 + spread(rng, 0.1);
  constexpr int n = 48;
  // The midrib bends quadratically, from 0 at the base to curl·L at the tip; curl 0.2 with L 125
  // puts the tip 25 px off the straight line.
  auto mid_y = [&](double t) { return leaf.curl * L * t * t; };
  std::vector<Point> upper, lower;
  for (int i = 0; i <= n; ++i) {
    const double t = static_cast<double>(i) / n;
    double f = profile(leaf.shape, t);
    double tooth = 0;
    // Teeth sit on samples 4, 7, … 46, fifteen per edge. Each pushes the edge out by 0.09·f + 0.02
    // of the half-width, and the samples near the base and tip stay smooth.
    if (leaf.serrated && i % 3 == 1 && i > 2 && i < n - 1) tooth = 0.09 * f + 0.02;
    upper.push_back({L * t, mid_y(t) - W * (f + tooth) * asym});
    lower.push_back({L * t, mid_y(t) + W * (f + tooth) / asym});
  }
  // Closes a polygon down a and back along b reversed; it is used for the whole blade and for the
  // half between midrib and lower edge.
  auto outline = [&](const std::vector<Point>& a, const std::vector<Point>& b) {
    cairo_move_to(cr, a[0].x, a[0].y);
    for (const Point& p : a) cairo_line_to(cr, p.x, p.y);
    for (auto it = b.rbegin(); it != b.rend(); ++it) cairo_line_to(cr, it->x, it->y);
    cairo_close_path(cr);
  };

  outline(upper, lower);
  Pattern fill = linear({0, -W}, {0, W},
                        {{0, green.light, 0.97}, {0.45, green.mid, 0.97}, {1, green.shadow, 0.97}});
  wash(cr, fill.get(), {green.light, green.line, 0.3, 6, 0.55, 1.5});

  // The fold along the midrib: the lower half a shade darker.
  std::vector<Point> rib;
  for (int i = 0; i <= n; ++i) rib.push_back({L * i / n, mid_y(static_cast<double>(i) / n)});
  outline(rib, lower);
  set_rgba(cr, green.shadow, 0.22);
  cairo_fill(cr);

  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 0, 0);
  for (const Point& p : rib) cairo_line_to(cr, p.x, p.y);
  set_rgba(cr, green.light, 0.55);
  cairo_set_line_width(cr, 2.2);
  cairo_stroke(cr);

  set_rgba(cr, green.shadow, 0.35);
  cairo_set_line_width(cr, 1.1);
  // Vein pairs start at t = 0.18, 0.34, 0.50, 0.66 and 0.82. Each curves out from the midrib
  // towards both edges, sized from the profile a tenth further along.
  for (double t = 0.18; t < 0.85; t += 0.16) {
    const double f = profile(leaf.shape, t + 0.1);
    for (int side = -1; side <= 1; side += 2) {
      cairo_move_to(cr, L * t, mid_y(t));
      cairo_curve_to(cr, L * (t + 0.05), mid_y(t) + side * W * f * 0.4, L * (t + 0.09),
                     mid_y(t + 0.1) + side * W * f * 0.6, L * (t + 0.12), mid_y(t + 0.12) + side * W * f * 0.75);
      cairo_stroke(cr);
    }
  }
  cairo_restore(cr);
}

Leaf leaf_on_stem(const Stem& s, double y, int side, double lift_deg, double length, double width,
                  LeafShape shape) {
  // Puts the base at the stem point for that height; curl, serrated and petiole keep their
  // defaults for the caller to set.
  const double t = stem_t_at_y(s, y);
  const Point p = stem_at(s, t);
  Leaf leaf;
  leaf.base = p;
  // A positive side points right and lifted, because y grows downward and the negative angle turns
  // the leaf up. Any other side points left, lifted by the same amount: lift 30 gives −30° or
  // 210°.
  leaf.angle = side > 0 ? -deg(lift_deg) : kPi + deg(lift_deg);
  leaf.length = length;
  leaf.width = width;
  leaf.shape = shape;
  return leaf;
}

void paint_rose_leaf(cairo_t* cr, const Stem& s, double y, int side, double lift_deg, double size,
                     const Palette& green, Rng& rng, LeafShape shape) {
  const Point p = stem_at(s, stem_t_at_y(s, y));
  const double a = side > 0 ? -deg(lift_deg) : kPi + deg(lift_deg);
  const Point d{std::cos(a), std::sin(a)};
  // The stalk is 1.1·size long. Leaflet pairs sit at 35% and 75% of it, with the outer pair 12%
  // longer, and the tip leaflet sits at its end.
  const double stalk = size * 1.1;
  cairo_move_to(cr, p.x, p.y);
  cairo_line_to(cr, p.x + d.x * stalk, p.y + d.y * stalk);
  set_rgba(cr, green.mid, 1.0);
  cairo_set_line_width(cr, 4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  // Side leaflets first, the tip leaflet last and largest.
  for (int pair = 0; pair < 2; ++pair) {
    const Point at{p.x + d.x * stalk * (0.35 + 0.4 * pair), p.y + d.y * stalk * (0.35 + 0.4 * pair)};
    for (int k = -1; k <= 1; k += 2) {
      Leaf l;
      l.base = at;
      // Each pair splays 55° plus jitter to either side, and k also mirrors the curl.
      l.angle = a + k * deg(55 + spread(rng, 8));
      l.length = size * (0.7 + 0.12 * pair);
      l.width = size * 0.42;
      l.shape = shape;
      l.serrated = true;
      l.curl = 0.08 * k;
      paint_leaf(cr, l, green, rng);
    }
  }
  Leaf tip;
  tip.base = {p.x + d.x * stalk, p.y + d.y * stalk};
  tip.angle = a + spread(rng, 0.15);
  tip.length = size * 0.95;
  tip.width = size * 0.5;
  tip.shape = shape;
  tip.serrated = true;
  tip.curl = 0.05;
  paint_leaf(cr, tip, green, rng);
}

void paint_sepals(cairo_t* cr, Point at, double size, int count, double spread_deg,
                  const Palette& green, Rng& rng) {
  for (int i = 0; i < count; ++i) {
    const double f = count == 1 ? 0.5 : static_cast<double>(i) / (count - 1);
    PetalStroke p;
    p.at = at;
    // The fan spans spread_deg around kPi; count 5 with 130° gives offsets of −65, −32.5, 0, 32.5
    // and 65 degrees before jitter, and a single sepal sits at the centre.
    p.angle = kPi + deg(-spread_deg / 2 + spread_deg * f + spread(rng, 6));
    p.length = size * (0.85 + spread(rng, 0.15));
    p.width = size * 0.32;
    p.tip = Tip::Pointed;
    // Sepals are ordinary pointed petals painted with the green palette.
    paint_petal(cr, p, green, rng, 0.1);
  }
}

// Moves the base green towards one of two targets by |warmth| (0.25 gives 25%), then derives
// shadow, light and line from that result.
Palette leaf_green(double warmth) {
  Rgb base = hex(0x4f8a3c);
  if (warmth > 0) base = mix(base, hex(0x8a8a3a), warmth);
  if (warmth < 0) base = mix(base, hex(0x3f8a72), -warmth);
  Palette p;
  p.mid = base;
  p.shadow = mix(darken(base, 0.45), hex(0x1c3a3a), 0.2);
  p.light = mix(lighten(base, 0.35), hex(0xe8f0a0), 0.25);
  p.line = darken(base, 0.6);
  return p;
}

}  // namespace flowers
