// Colours, seeded jitter and the brush work shared by every flower painter:
// translucent washes with a darker outline and a light rim, the look of a
// soft gouache illustration.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

namespace flowers {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

Rgb mix(Rgb a, Rgb b, double t);
Rgb lighten(Rgb c, double t);
Rgb darken(Rgb c, double t);
Rgb hex(std::uint32_t rgb);

// The four tones a painter takes from one named colour.
struct Palette {
  Rgb shadow;  // petal bases and folds
  Rgb mid;     // the body of a petal
  Rgb light;   // tips and turned-over edges
  Rgb line;    // the soft outline
};

Palette palette_of(Rgb colour);

// Small deterministic generator (splitmix64); every picture has its own seed.
struct Rng {
  std::uint64_t state = 0;
};

double unit(Rng& rng);                        // [0, 1)
double spread(Rng& rng, double half_width);   // [-half_width, half_width)

struct Point {
  double x = 0, y = 0;
};

constexpr double kPi = 3.14159265358979323846;
double deg(double degrees);

void set_rgba(cairo_t* cr, Rgb c, double alpha);

// Petal outlines in local coordinates: the base at the origin, the petal
// pointing up (towards negative y), `length` long and `width` wide.
enum class Tip { Round, Pointed, Frilled, Cupped };
void petal_path(cairo_t* cr, double length, double width, Tip tip, Rng& rng);

struct PatternFree {
  void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using Pattern = std::unique_ptr<cairo_pattern_t, PatternFree>;

struct Stop {
  double at = 0;
  Rgb colour;
  double alpha = 1.0;
};
Pattern linear(Point a, Point b, std::initializer_list<Stop> stops);
Pattern radial(Point c, double r0, double r1, std::initializer_list<Stop> stops);

// How a wash finishes its shape: an inner light rim and a soft darker outline.
struct Edge {
  Rgb rim;
  Rgb line;
  double rim_alpha = 0.35;
  double rim_width = 9.0;
  double line_alpha = 0.55;
  double line_width = 1.8;
};

// Fills the current path with `fill`, then lays the rim inside it and the
// outline on it. The path is consumed.
void wash(cairo_t* cr, cairo_pattern_t* fill, const Edge& edge);

// One petal at `at`, turned by `angle` (radians, 0 = up), painted with the
// palette from shadowed base to light tip.
struct PetalStroke {
  Point at;
  double angle = 0;
  double length = 100;
  double width = 60;
  Tip tip = Tip::Round;
  double squash = 1.0;  // vertical scale of the whole petal (head seen from above)
};
void paint_petal(cairo_t* cr, const PetalStroke& p, const Palette& pal, Rng& rng,
                 double tone = 0.0);

// A front petal wrapping the heart of a bloom, centred on x = 0: its top
// edge at `top` is the lit, rolled lip; y values are scaled by `squash`.
void cup_petal(cairo_t* cr, double half_width, double top, double depth, double squash,
               const Palette& pal, Rng& rng);

// A soft, fully transparent-edged shadow or glow blob.
void soft_blob(cairo_t* cr, Point c, double rx, double ry, Rgb colour, double alpha);

// Runs `body` between cairo_save and cairo_restore.
void scoped(cairo_t* cr, const std::function<void()>& body);

}  // namespace flowers
