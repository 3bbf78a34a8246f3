/*
 * Holds the colour arithmetic, seeded random numbers and cairo brush work that the flower painters
 * build on. A petal is drawn by petal_path building an outline in local coordinates, then
 * paint_petal filling it through wash with a base-to-tip gradient, a second smaller inner layer
 * and three veins. Every jitter is drawn from a caller-owned Rng, so the same seed and the same
 * order of calls reproduce a picture exactly, and adding or removing one draw shifts every shape
 * after it. Patterns made by linear and radial own their cairo pattern and release it when they go
 * out of scope.
 */
#include "paint_kit.h"

#include <algorithm>
#include <cmath>

namespace flowers {

// Linear blend per channel: t 0 gives a and t 1 gives b. t is not clamped, so values outside [0,
// 1] extrapolate and can leave the 0..1 range.
Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb lighten(Rgb c, double t) { return mix(c, {1, 1, 1}, t); }
Rgb darken(Rgb c, double t) { return mix(c, {0, 0, 0}, t); }
Rgb hex(std::uint32_t rgb) {
  return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}

Palette palette_of(Rgb c) {
  // Weighted brightness picks one of three recipes: pure white scores 1.0 and takes the light
  // branch, pure red scores 0.3 and takes the middle one, pure black scores 0 and takes the dark
  // one.
  const double lum = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
  Palette p;
  p.mid = c;
  if (lum > 0.85) {
    // White flowers: shadows go cool grey-violet, light stays warm.
    p.shadow = mix(c, hex(0x9c9aa8), 0.55);
    p.light = mix(c, hex(0xfffdf6), 0.7);
    p.line = hex(0x8a8794);
  } else if (lum < 0.15) {
    // Near-black flowers keep a visible colour in their light tones.
    p.shadow = darken(c, 0.45);
    p.light = mix(lighten(c, 0.22), hex(0x8a3050), 0.3);
    p.line = darken(c, 0.7);
  } else {
    p.shadow = mix(darken(c, 0.38), hex(0x402040), 0.12);
    p.light = mix(lighten(c, 0.42), hex(0xfff6e0), 0.15);
    p.line = darken(c, 0.55);
  }
  return p;
}

double unit(Rng& rng) {
  // Each call first advances state by a fixed step and then scrambles it, so any value depends
  // only on the seed and the number of calls before it.
  std::uint64_t z = (rng.state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  z ^= z >> 31;
  // Shifting out 11 bits leaves 53, and dividing by 2^53 maps them into [0, 1) without reaching 1.
  return static_cast<double>(z >> 11) / 9007199254740992.0;
}

// Maps [0, 1) onto [-half_width, half_width); for example unit 0.75 with half width 0.08 gives
// 0.04.
double spread(Rng& rng, double half_width) { return (unit(rng) * 2.0 - 1.0) * half_width; }

double deg(double degrees) { return degrees * kPi / 180.0; }

void set_rgba(cairo_t* cr, Rgb c, double alpha) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void petal_path(cairo_t* cr, double L, double w, Tip tip, Rng& rng) {
  // Each side gets its own width jitter within ±8 %, so petals are not mirror images; both draws
  // happen for every tip, so the rng advances the same way whatever the tip.
  const double jl = 1.0 + spread(rng, 0.08);
  const double jr = 1.0 + spread(rng, 0.08);
  cairo_move_to(cr, 0, 0);
  switch (tip) {
    // Cupped shares Round's outline; only paint_petal's inner layer tells them apart.
    case Tip::Round:
    case Tip::Cupped:
      // The right side climbs to a tip near (0, -L), whose x is jittered on its own, and the left
      // side comes back down to the base.
      cairo_curve_to(cr, w * 0.55 * jr, -L * 0.12, w * 0.64 * jr, -L * 0.84, spread(rng, w * 0.04), -L);
      cairo_curve_to(cr, -w * 0.64 * jl, -L * 0.84, -w * 0.55 * jl, -L * 0.12, 0, 0);
      break;
    case Tip::Pointed:
      cairo_curve_to(cr, w * 0.62 * jr, -L * 0.25, w * 0.34 * jr, -L * 0.78, spread(rng, w * 0.05), -L);
      cairo_curve_to(cr, -w * 0.34 * jl, -L * 0.78, -w * 0.62 * jl, -L * 0.25, 0, 0);
      break;
    case Tip::Frilled: {
      const Point r{w * 0.5 * jr, -L * 0.76};
      const Point l{-w * 0.5 * jl, -L * 0.76};
      cairo_curve_to(cr, w * 0.12, -L * 0.3, w * 0.42 * jr, -L * 0.5, r.x, r.y);
      // Draws 7 to 10 teeth, which gives 14 to 20 points along the frilled top.
      const int teeth = 7 + static_cast<int>(unit(rng) * 4);
      const int n = teeth * 2;
      for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        // Quadratic arc from r over the top (0, -1.24 L) to l.
        const double u = 1 - t;
        const double x = u * u * r.x + 2 * u * t * 0 + t * t * l.x;
        // The control point at -1.24 L puts the middle of the arc at -L: for t 0.5, y = 0.25(-0.76
        // L) + 0.5(-1.24 L) + 0.25(-0.76 L) = -L.
        const double y = u * u * r.y + 2 * u * t * (-L * 1.24) + t * t * l.y;
        // Odd points are pulled 6 to 16 % towards the base and even points move by at most 2 %, so
        // the edge alternates notch and tooth. Scaling x and y together moves each point along its
        // line to the origin.
        const double depth = (i % 2 == 1) ? 0.06 + unit(rng) * 0.1 : spread(rng, 0.02);
        cairo_line_to(cr, x * (1 - depth), y * (1 - depth));
      }
      cairo_curve_to(cr, -w * 0.42 * jl, -L * 0.5, -w * 0.12, -L * 0.3, 0, 0);
      break;
    }
  }
  // The closed outline is left as the current path for the caller to fill or stroke.
  cairo_close_path(cr);
}

Pattern linear(Point a, Point b, std::initializer_list<Stop> stops) {
  Pattern p(cairo_pattern_create_linear(a.x, a.y, b.x, b.y));
  for (const Stop& s : stops)
    cairo_pattern_add_color_stop_rgba(p.get(), s.at, s.colour.r, s.colour.g, s.colour.b, s.alpha);
  return p;
}

Pattern radial(Point c, double r0, double r1, std::initializer_list<Stop> stops) {
  // Both circles share the centre c, so the colour depends only on the distance from c.
  Pattern p(cairo_pattern_create_radial(c.x, c.y, r0, c.x, c.y, r1));
  for (const Stop& s : stops)
    cairo_pattern_add_color_stop_rgba(p.get(), s.at, s.colour.r, s.colour.g, s.colour.b, s.alpha);
  return p;
}

void wash(cairo_t* cr, cairo_pattern_t* fill, const Edge& e) {
  cairo_set_source(cr, fill);
  // fill_preserve keeps the path for the clip and the two strokes that follow.
  cairo_fill_preserve(cr);
  cairo_save(cr);
  // Clipping to the shape hides the outer half of the wide rim stroke and leaves a light band just
  // inside the edge; the restore lifts the clip before the outline is drawn.
  cairo_clip_preserve(cr);
  set_rgba(cr, e.rim, e.rim_alpha);
  cairo_set_line_width(cr, e.rim_width);
  cairo_stroke_preserve(cr);
  cairo_restore(cr);
  set_rgba(cr, e.line, e.line_alpha);
  cairo_set_line_width(cr, e.line_width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // This last plain stroke clears the path, which is why wash consumes it.
  cairo_stroke(cr);
}

void paint_petal(cairo_t* cr, const PetalStroke& p, const Palette& pal, Rng& rng, double tone) {
  // A positive tone darkens all three stops and a negative one lightens them. At tone 0 the
  // gradient runs shadow, mid, light; at tone -0.5 the base is halfway from shadow to mid and the
  // body is 30 % of the way from mid to light.
  const Rgb base = tone >= 0 ? darken(pal.shadow, tone * 0.5) : mix(pal.shadow, pal.mid, -tone);
  const Rgb body = tone >= 0 ? mix(pal.mid, pal.shadow, tone * 0.6) : mix(pal.mid, pal.light, -tone * 0.6);
  const Rgb tipc = tone >= 0 ? mix(pal.light, pal.mid, tone * 0.6) : pal.light;
  cairo_save(cr);
  cairo_translate(cr, p.at.x, p.at.y);
  // Scale comes before rotate, so the petal is turned first and then flattened along the picture's
  // vertical, not along the petal's own axis.
  cairo_scale(cr, 1.0, p.squash);
  cairo_rotate(cr, p.angle);
  // Keeps the state from before the outline's draws, so the inner layer can take its seed from it
  // without using the main sequence.
  const std::uint64_t keep = rng.state;
  petal_path(cr, p.length, p.width, p.tip, rng);
  Pattern fill = linear({0, 0}, {0, -p.length},
                        {{0.0, base, 0.97}, {0.5, body, 0.96}, {1.0, tipc, 0.95}});
  // The rim is at least 4 wide and grows with the petal; a petal 60 wide gets 7.2.
  wash(cr, fill.get(), {tipc, pal.line, 0.4, std::max(4.0, p.width * 0.12), 0.5, 1.6});

  // A second, smaller translucent layer: the bloom of a watercolour wash.
  Rng again{keep + 7};
  cairo_save(cr);
  // Moved up 8 % of the length and shrunk, the layer sits inside the petal. It reuses the petal's
  // own outline, except that frilled petals get a round one.
  cairo_translate(cr, spread(again, p.width * 0.06), -p.length * 0.08);
  cairo_scale(cr, 0.78, 0.8);
  petal_path(cr, p.length, p.width, p.tip == Tip::Frilled ? Tip::Round : p.tip, again);
  // cairo_restore leaves the current path alone, and the path was transformed as it was built, so
  // the smaller outline survives for the fill below.
  cairo_restore(cr);
  // Cupped petals get a shadow that fades in from clear at the base to 35 % near mid-length, a
  // hollow look; the other tips get a flat faint tint, the body colour when tone is above 0.3,
  // else the tip colour.
  if (p.tip == Tip::Cupped) {
    Pattern hollow = linear({0, 0}, {0, -p.length},
                            {{0.0, base, 0.0}, {0.55, base, 0.35}, {1.0, body, 0.15}});
    cairo_set_source(cr, hollow.get());
  } else {
    set_rgba(cr, tone > 0.3 ? body : tipc, 0.16);
  }
  cairo_fill(cr);

  // A few faint veins from the base.
  set_rgba(cr, base, 0.18);
  cairo_set_line_width(cr, 1.2);
  // Three veins, left, centre and right, each ending near 62 % of the length at a jittered point.
  for (int i = -1; i <= 1; ++i) {
    cairo_move_to(cr, 0, -p.length * 0.05);
    cairo_curve_to(cr, i * p.width * 0.12, -p.length * 0.3, i * p.width * 0.2, -p.length * 0.5,
                   i * p.width * 0.22 + spread(rng, 2), -p.length * (0.62 + spread(rng, 0.06)));
    cairo_stroke(cr);
  }
  // Undoes the translate, scale and rotate, so the caller's coordinates are unchanged.
  cairo_restore(cr);
}

// A front petal that wraps round the heart of the bloom: its top edge is the
// lit, rolled lip.
void cup_petal(cairo_t* cr, double half_width, double top, double depth, double squash,
               const Palette& pal, Rng& rng) {
  // The lip rises 17 to 27 % of depth above top, since negative y is up.
  const double lift = depth * (0.22 + spread(rng, 0.05));
  cairo_move_to(cr, -half_width, top * squash);
  cairo_curve_to(cr, -half_width * 0.45, (top - lift) * squash, half_width * 0.45,
                 (top - lift) * squash, half_width, top * squash);
  // The bottom edge sags to top + depth; every y is multiplied by squash.
  cairo_curve_to(cr, half_width * 0.95, (top + depth) * squash, -half_width * 0.95,
                 (top + depth) * squash, -half_width, top * squash);
  cairo_close_path(cr);
  // The gradient runs from the raised lip, light, down to the bottom, shadow.
  Pattern fill = linear({0, (top - lift) * squash}, {0, (top + depth) * squash},
                        {{0, pal.light, 0.97}, {0.35, pal.mid, 0.97}, {1, pal.shadow, 0.97}});
  wash(cr, fill.get(), {pal.light, pal.line, 0.45, 8, 0.55, 1.6});
  // The rolled lip.
  cairo_move_to(cr, -half_width * 0.9, (top - lift * 0.1) * squash);
  cairo_curve_to(cr, -half_width * 0.45, (top - lift * 0.95) * squash, half_width * 0.45,
                 (top - lift * 0.95) * squash, half_width * 0.9, (top - lift * 0.1) * squash);
  set_rgba(cr, lighten(pal.light, 0.35), 0.6);
  cairo_set_line_width(cr, 3);
  // The round cap set here stays on cr afterwards, as cup_petal saves no state.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

void soft_blob(cairo_t* cr, Point c, double rx, double ry, Rgb colour, double alpha) {
  cairo_save(cr);
  cairo_translate(cr, c.x, c.y);
  // Scaling by rx and ry turns the unit circle and the unit-radius gradient into an ellipse with
  // those radii.
  cairo_scale(cr, rx, ry);
  // Alpha falls from the given value at the centre to zero at the rim.
  Pattern g = radial({0, 0}, 0, 1, {{0, colour, alpha}, {1, colour, 0}});
  cairo_set_source(cr, g.get());
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_restore(cr);
}

void scoped(cairo_t* cr, const std::function<void()>& body) {
  cairo_save(cr);
  body();
  cairo_restore(cr);
}

}  // namespace flowers
