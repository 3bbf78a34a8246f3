// Small painting toolkit on top of Cairo: owned surfaces and contexts,
// colours, a soft blur, and the layered "wash" used by every picture.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace art {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct PatternDeleter {
  void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;
using Pattern = std::unique_ptr<cairo_pattern_t, PatternDeleter>;

// A transparent ARGB32 surface; aborts loudly when Cairo cannot make one.
Surface new_surface(int width, int height);
Context new_context(cairo_surface_t* surface);

struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
};
Rgba hex(std::uint32_t rgb, double alpha = 1.0);
Rgba mix(Rgba a, Rgba b, double t);
Rgba lighter(Rgba c, double t);  // towards white
Rgba darker(Rgba c, double t);   // towards black
Rgba with_alpha(Rgba c, double alpha);
void set_source(cairo_t* cr, Rgba c);
void add_stop(cairo_pattern_t* p, double offset, Rgba c);

// Appends a closed path to the context's current path.
using Shape = std::function<void(cairo_t*)>;

// Deterministic pseudo-random numbers (xorshift), seeded per picture.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  double unit();                              // [0, 1)
  double range(double lo, double hi) { return lo + (hi - lo) * unit(); }

 private:
  std::uint64_t state_;
};

// Three passes of a box blur over all four channels (close to a Gaussian).
void blur(cairo_surface_t* surface, double radius);

// Draws `paint` onto a fresh layer the size of `target`, blurs it and
// composites it onto `cr`, clipped to `clip` when one is given.
void soft_layer(cairo_t* cr, cairo_surface_t* target, double radius,
                const std::function<void(cairo_t*)>& paint, const Shape& clip = {},
                double alpha = 1.0);

struct Wash {
  Rgba light;          // lit side
  Rgba base;           // body colour
  Rgba shade;          // turned-away side
  double light_x = 0.3, light_y = 0.25;  // light centre, fraction of bbox
  double edge = 0.55;  // strength of the darker pigment rim
  double outline = 6;  // width of the thin darker outline (0: none)
  double rim = 0.0;    // strength of the light rim on the shaded side
  std::uint64_t seed = 1;
  // Paper-like: a top-to-bottom gradient and no blotches. Rows of one colour
  // keep large flat pictures small.
  bool linear = false;
  bool blotches = true;
};

// A storybook gouache fill of `shape`: a lit radial gradient, a few
// translucent blotches, a darker pigment edge, a light rim and an outline.
void wash(cairo_t* cr, cairo_surface_t* target, const Shape& shape, const Wash& w);

// A soft highlight ellipse (blurred white), clipped to `clip`.
void gloss(cairo_t* cr, cairo_surface_t* target, const Shape& clip, double cx, double cy,
           double rx, double ry, double angle, double alpha, double softness);

// Soft shadow of an ellipse, drawn beneath a shape.
void contact_shadow(cairo_t* cr, cairo_surface_t* target, double cx, double cy, double rx,
                    double ry, double alpha);

// Path helpers.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r);

// Fails loudly when the PNG cannot be written.
void write_png(cairo_surface_t* surface, const std::string& path);

// The un-premultiplied RGBA bytes of a surface, rows from the top.
std::vector<std::uint8_t> straight_rgba(cairo_surface_t* surface);

}  // namespace art
