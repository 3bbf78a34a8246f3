/*
 * Provides drawing helpers on Cairo ARGB32 image surfaces, which hold premultiplied colour.
 * Surfaces and contexts are created here, and failures end the program; colours are mixed as
 * straight RGBA; Random gives a seeded, repeatable stream. soft_layer paints a callback onto a
 * fresh layer under the caller's transform, blurs it with three box passes per direction, and
 * composites it back, optionally clipped. wash, gloss and contact_shadow are all built on
 * soft_layer. write_png and straight_rgba turn a surface back into straight RGBA rows from the
 * top.
 */
#include "paint.h"

#include <png.h>

#include <cerrno>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace art {

Surface new_surface(int width, int height) {
  Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "art: cannot make a %dx%d surface\n", width, height);
    std::exit(1);
  }
  return s;
}

Context new_context(cairo_surface_t* surface) {
  Context c(cairo_create(surface));
  cairo_set_antialias(c.get(), CAIRO_ANTIALIAS_BEST);
  return c;
}

// Splits 0xRRGGBB into channels in 0..1 and ignores the top byte; for example, 0xff8000 gives (1,
// 0.502, 0).
Rgba hex(std::uint32_t rgb, double alpha) {
  return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0,
          alpha};
}
// Linear interpolation of all four channels: t = 0 gives a and t = 1 gives b.
Rgba mix(Rgba a, Rgba b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
// The white or black target carries c's own alpha, so alpha stays unchanged; darker by 0.5 turns
// (0.4, 0.6, 0.6) into (0.2, 0.3, 0.3).
Rgba lighter(Rgba c, double t) { return mix(c, {1, 1, 1, c.a}, t); }
Rgba darker(Rgba c, double t) { return mix(c, {0, 0, 0, c.a}, t); }
Rgba with_alpha(Rgba c, double alpha) { return {c.r, c.g, c.b, alpha}; }
void set_source(cairo_t* cr, Rgba c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }
void add_stop(cairo_pattern_t* p, double offset, Rgba c) {
  cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, c.a);
}

// An xorshift step. Shifting right by 11 keeps 53 bits, and dividing by 2^53 maps them into [0,
// 1); the same seed gives the same sequence.
double Random::unit() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 7;
  state_ ^= state_ << 17;
  return static_cast<double>(state_ >> 11) / 9007199254740992.0;
}

namespace {

// Blurs count lines of len pixels each, with pixel i of a line at base + i * step. Step 1 with
// line_step bw walks rows; step bw with line_step 1 walks columns.
void box_pass(std::vector<std::uint32_t>& src, std::vector<std::uint32_t>& dst, int len,
              int count, int step, int line_step, int r) {
  const int window = 2 * r + 1;
  for (int line = 0; line < count; ++line) {
    const std::size_t base = static_cast<std::size_t>(line) * line_step;
    // Positions past either end read the end pixel, so edges are extended rather than faded to
    // transparent.
    auto at = [&](int i) -> std::uint32_t {
      i = std::clamp(i, 0, len - 1);
      return src[base + static_cast<std::size_t>(i) * step];
    };
    std::uint32_t sum[4] = {0, 0, 0, 0};
    for (int i = -r; i <= r; ++i) {
      const std::uint32_t p = at(i);
      for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xff;
    }
    for (int i = 0; i < len; ++i) {
      std::uint32_t out = 0;
      // Rounded mean: with r = 2 the window is 5, and a sum of 12 gives (12 + 2) / 5 = 2.
      for (int c = 0; c < 4; ++c) out |= ((sum[c] + window / 2) / window) << (8 * c);
      dst[base + static_cast<std::size_t>(i) * step] = out;
      const std::uint32_t add = at(i + r + 1);
      const std::uint32_t sub = at(i - r);
      // Slides the window one pixel by adding the entering pixel and removing the leaving one. A
      // negative difference wraps in unsigned arithmetic, and the wrap cancels because the true
      // sum never drops below zero.
      for (int c = 0; c < 4; ++c) sum[c] += ((add >> (8 * c)) & 0xff) - ((sub >> (8 * c)) & 0xff);
    }
  }
}

// An empty Shape, which soft_layer takes as no clip.
Shape no_shape() { return {}; }

}  // namespace

void blur(cairo_surface_t* surface, double radius) {
  // Three box passes stand in for a Gaussian, and dividing by 1.7 gives the box half-width. Radius
  // 5 gives r = 3 and a window of 7; radii under 0.85 leave the surface untouched.
  const int r = static_cast<int>(std::lround(radius / 1.7));
  if (r < 1) return;
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  // The stride is in bytes; dividing by 4 counts it in whole pixels.
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
  // Only the painted region (and the spread of three passes) needs work.
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = data + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < w; ++x) {
      if (row[x] == 0) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  // A fully transparent surface has nothing to blur.
  if (x1 < 0) return;
  // Each of the three passes spreads colour r pixels each way, so the box grows by 3r plus a
  // margin, limited to the surface.
  const int m = 3 * r + 2;
  x0 = std::max(0, x0 - m);
  y0 = std::max(0, y0 - m);
  x1 = std::min(w - 1, x1 + m);
  y1 = std::min(h - 1, y1 + m);
  const int bw = x1 - x0 + 1, bh = y1 - y0 + 1;
  // Blurs a packed copy of the box, so both directions use plain strides, then copies the result
  // back.
  std::vector<std::uint32_t> a(static_cast<std::size_t>(bw) * bh);
  for (int y = 0; y < bh; ++y)
    std::copy_n(data + static_cast<std::size_t>(y + y0) * stride + x0, bw,
                a.begin() + static_cast<std::ptrdiff_t>(y) * bw);
  std::vector<std::uint32_t> b(a.size());
  // Horizontal passes write a into b and vertical passes write b back into a, so each pair leaves
  // the result in a.
  for (int pass = 0; pass < 3; ++pass) {
    box_pass(a, b, bw, bh, 1, bw, r);
    box_pass(b, a, bh, bw, bw, 1, r);
  }
  for (int y = 0; y < bh; ++y)
    std::copy_n(a.begin() + static_cast<std::ptrdiff_t>(y) * bw, bw,
                data + static_cast<std::size_t>(y + y0) * stride + x0);
  // Cairo must be told when its pixels change outside its own drawing calls.
  cairo_surface_mark_dirty(surface);
}

void soft_layer(cairo_t* cr, cairo_surface_t* target, double radius,
                const std::function<void(cairo_t*)>& paint, const Shape& clip, double alpha) {
  // The layer matches the target's pixel size; target is read only for that size.
  Surface layer = new_surface(cairo_image_surface_get_width(target),
                              cairo_image_surface_get_height(target));
  {
    Context lc = new_context(layer.get());
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Copying cr's transform lets the callback draw in the same user coordinates as the caller.
    cairo_set_matrix(lc.get(), &m);
    paint(lc.get());
  }
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // Converts the radius from user units to pixels with the square root of the transform's
  // determinant. Under the icon's scale of 256, a softness of 0.02 becomes 5.12 px, so blur uses r
  // = 3.
  const double scale = std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));
  blur(layer.get(), radius * scale);
  cairo_save(cr);
  // The clip is built under cr's current transform, before that transform is reset below.
  if (clip) {
    cairo_new_path(cr);
    clip(cr);
    cairo_clip(cr);
  }
  // With the identity transform, the layer's pixels line up one to one with the target's.
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, layer.get(), 0, 0);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

void wash(cairo_t* cr, cairo_surface_t* target, const Shape& shape, const Wash& w) {
  cairo_save(cr);
  cairo_new_path(cr);
  shape(cr);
  double x0, y0, x1, y1;
  // These user-space extents drive the gradient, blotch placement and the size of every effect.
  cairo_path_extents(cr, &x0, &y0, &x1, &y1);
  const double bw = x1 - x0, bh = y1 - y0, small = std::min(bw, bh);
  const double lx = x0 + bw * w.light_x, ly = y0 + bh * w.light_y;

  // A linear body runs top to bottom, from light through base at 0.3 to a half mix of base and
  // shade. A radial body spreads from the light point, given as fractions of the box, out to 95%
  // of its longer side.
  Pattern body(w.linear ? cairo_pattern_create_linear(0, y0, 0, y1)
                        : cairo_pattern_create_radial(lx, ly, small * 0.05, lx, ly,
                                                      std::max(bw, bh) * 0.95));
  add_stop(body.get(), 0.0, w.light);
  add_stop(body.get(), w.linear ? 0.3 : 0.45, w.base);
  add_stop(body.get(), 1.0, w.linear ? mix(w.base, w.shade, 0.5) : w.shade);
  cairo_set_source(cr, body.get());
  // The fill consumes the path, so each effect below rebuilds the shape.
  cairo_fill(cr);

  // Translucent blotches: the uneven wash of a brush.
  Random rnd(w.seed);
  // Seeded from w.seed, the six blotches are the same on every run. They alternate a lighter and a
  // darker tone at alpha 0.22, are blurred by 8% of the shorter side and are clipped to the shape;
  // linear washes get none.
  if (!w.linear && w.blotches) soft_layer(
      cr, target, small * 0.08,
      [&](cairo_t* c) {
        for (int i = 0; i < 6; ++i) {
          const double cx = rnd.range(x0, x1), cy = rnd.range(y0, y1);
          const double rx = rnd.range(0.12, 0.3) * bw, ry = rnd.range(0.1, 0.25) * bh;
          const Rgba tone = (i % 2 == 0) ? mix(w.base, w.light, 0.5) : mix(w.base, w.shade, 0.6);
          set_source(c, with_alpha(tone, 0.22));
          ellipse(c, cx, cy, rx, ry);
          cairo_fill(c);
        }
      },
      shape);

  // Pigment pooling at the edge.
  if (w.edge > 0) {
    // The stroke is centred on the outline, so the clip keeps only its inner half, leaving a dark
    // band inside the edge.
    soft_layer(
        cr, target, small * 0.035,
        [&](cairo_t* c) {
          shape(c);
          set_source(c, with_alpha(darker(w.shade, 0.15), w.edge));
          cairo_set_line_width(c, small * 0.07);
          cairo_stroke(c);
        },
        shape);
  }

  // Reflected light along the side away from the light.
  if (w.rim > 0) {
    // Fills the shape with a pale tone, then clears a copy shifted toward the light, leaving a
    // crescent on the far side. With light_x 0.3 the copy moves left by 0.018 × small, so the
    // crescent lies on the right.
    soft_layer(
        cr, target, small * 0.012,
        [&](cairo_t* c) {
          shape(c);
          set_source(c, with_alpha(lighter(w.base, 0.6), w.rim));
          cairo_fill(c);
          const double dx = (w.light_x - 0.5) * small * 0.09 + small * 0.0,
                       dy = (w.light_y - 0.5) * small * 0.09;
          cairo_save(c);
          cairo_translate(c, dx, dy);
          cairo_set_operator(c, CAIRO_OPERATOR_CLEAR);
          shape(c);
          cairo_fill(c);
          cairo_restore(c);
        },
        shape);
  }

  // The outline goes on sharp over the soft layers, and round joins keep the path's corners from
  // forming spikes.
  if (w.outline > 0) {
    cairo_new_path(cr);
    shape(cr);
    set_source(cr, with_alpha(darker(w.shade, 0.35), 0.7));
    cairo_set_line_width(cr, w.outline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

// A white ellipse turned by angle and blurred by softness in user units, clipped to clip.
void gloss(cairo_t* cr, cairo_surface_t* target, const Shape& clip, double cx, double cy,
           double rx, double ry, double angle, double alpha, double softness) {
  soft_layer(
      cr, target, softness,
      [&](cairo_t* c) {
        cairo_save(c);
        cairo_translate(c, cx, cy);
        cairo_rotate(c, angle);
        ellipse(c, 0, 0, rx, ry);
        cairo_restore(c);
        cairo_set_source_rgba(c, 1, 1, 1, alpha);
        cairo_fill(c);
      },
      clip);
}

// The blur follows the shadow's height at 0.8 × ry, and with no clip the shadow can spread
// anywhere.
void contact_shadow(cairo_t* cr, cairo_surface_t* target, double cx, double cy, double rx,
                    double ry, double alpha) {
  soft_layer(
      cr, target, ry * 0.8,
      [&](cairo_t* c) {
        ellipse(c, cx, cy, rx, ry);
        cairo_set_source_rgba(c, 0.12, 0.08, 0.06, alpha);
        cairo_fill(c);
      },
      no_shape());
}

// Draws a unit circle under a scale, then restores, so a later stroke is not stretched. The new
// sub-path keeps the circle from joining the current point.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  cairo_restore(cr);
}

// Traces four quarter arcs clockwise from the top-right corner; with r above half the width or
// height, the corner arcs cross.
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

namespace {

// libpng's error handler must not return to the library, so it ends the program.
[[noreturn]] void png_failed(png_structp, png_const_charp message) {
  std::fprintf(stderr, "art: PNG writer: %s\n", message);
  std::exit(1);
}

struct FileCloser {
  // Lets unique_ptr close the file when write_png returns.
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

// libpng at its strongest setting keeps the large pictures about a tenth
// smaller than Cairo's own writer does.
void write_png(cairo_surface_t* surface, const std::string& path) {
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const std::vector<std::uint8_t> rgba = straight_rgba(surface);
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    std::fprintf(stderr, "art: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    std::exit(1);
  }
  // If creating the write struct fails, info stays null and the same check reports it.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_failed, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    std::fprintf(stderr, "art: cannot start the PNG writer for %s\n", path.c_str());
    std::exit(1);
  }
  png_init_io(png, file.get());
  // Uses the strongest zlib level and lets libpng try every row filter.
  png_set_compression_level(png, 9);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  // 8 bits per channel, RGBA, non-interlaced, matching straight_rgba's output.
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y)
    png_write_row(png, rgba.data() + static_cast<std::size_t>(y) * w * 4);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Write errors on buffered bytes can surface only at the flush, so its result is checked here.
  if (std::fflush(file.get()) != 0) {
    std::fprintf(stderr, "art: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    std::exit(1);
  }
}

// Each ARGB32 pixel is a native-endian word with alpha in the top byte and premultiplied colour;
// the result is straight RGBA with rows from the top.
std::vector<std::uint8_t> straight_rgba(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t p;
      std::memcpy(&p, data + static_cast<std::size_t>(y) * stride + x * 4, 4);
      const std::uint32_t a = p >> 24;
      // Undoes premultiplication with rounding, capped at 255. Alpha 128 with stored red 64 gives
      // (64 * 255 + 64) / 128 = 128; fully transparent pixels become all zero.
      auto un = [a](std::uint32_t v) -> std::uint8_t {
        return a == 0 ? 0 : static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (v * 255 + a / 2) / a));
      };
      std::uint8_t* o = &out[(static_cast<std::size_t>(y) * w + x) * 4];
      o[0] = un((p >> 16) & 0xff);
      o[1] = un((p >> 8) & 0xff);
      o[2] = un(p & 0xff);
      o[3] = static_cast<std::uint8_t>(a);
    }
  }
  return out;
}

}  // namespace art
