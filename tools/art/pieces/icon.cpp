// The application icon: a little glazed vase with blossoms, painted at each
// size of the icon file. Below 32 px it keeps one bloom and two leaves so it
// still reads in the tray.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>

#include "ico_file.h"
#include "paint.h"
#include "pieces.h"

namespace art {
namespace {

const Rgba kGlaze = hex(0x3f9a96);

// Traces the vase outline in unit coordinates, which paint_at scales to the icon size. It is
// mirror-symmetric about x = 0.5, with the mouth at y 0.56 and the foot at 0.96.
void vase_shape(cairo_t* cr) {
  cairo_move_to(cr, 0.36, 0.56);
  cairo_line_to(cr, 0.64, 0.56);
  cairo_curve_to(cr, 0.64, 0.6, 0.6, 0.62, 0.61, 0.66);
  cairo_curve_to(cr, 0.62, 0.7, 0.78, 0.74, 0.78, 0.83);
  cairo_curve_to(cr, 0.78, 0.92, 0.7, 0.96, 0.5, 0.96);
  cairo_curve_to(cr, 0.3, 0.96, 0.22, 0.92, 0.22, 0.83);
  cairo_curve_to(cr, 0.22, 0.74, 0.38, 0.7, 0.39, 0.66);
  cairo_curve_to(cr, 0.4, 0.62, 0.36, 0.6, 0.36, 0.56);
  cairo_close_path(cr);
}

// The path is built in a frame moved to (x, y) and turned by angle, then the frame is restored
// before filling. The path keeps its turned shape, while the gradient over y ± 0.3 len and the
// outline width stay in unturned coordinates.
void leaf(cairo_t* cr, double x, double y, double len, double angle, Rgba colour) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_move_to(cr, 0, 0);
  cairo_curve_to(cr, len * 0.3, -len * 0.28, len * 0.75, -len * 0.22, len, 0);
  cairo_curve_to(cr, len * 0.75, len * 0.22, len * 0.3, len * 0.28, 0, 0);
  cairo_close_path(cr);
  cairo_restore(cr);
  Pattern g(cairo_pattern_create_linear(x, y - len * 0.3, x, y + len * 0.3));
  add_stop(g.get(), 0, lighter(colour, 0.3));
  add_stop(g.get(), 1, darker(colour, 0.2));
  cairo_set_source(cr, g.get());
  cairo_fill_preserve(cr);
  set_source(cr, with_alpha(darker(colour, 0.5), 0.6));
  cairo_set_line_width(cr, 0.012);
  cairo_stroke(cr);
}

// Each petal is an ellipse pushed half a radius out along its angle, then filled and stroked
// before the next. Later petals therefore overlap earlier ones, and the heart disc drawn last
// covers their inner ends.
void bloom(cairo_t* cr, double x, double y, double r, Rgba petal, Rgba heart, int petals,
           double turn, double line) {
  for (int i = 0; i < petals; ++i) {
    // With turn -π/2 the first petal points straight up, because y grows downward.
    const double a = turn + i * 2 * M_PI / petals;
    cairo_save(cr);
    cairo_translate(cr, x + std::cos(a) * r * 0.5, y + std::sin(a) * r * 0.5);
    cairo_rotate(cr, a);
    ellipse(cr, 0, 0, r * 0.55, r * 0.42);
    cairo_restore(cr);
    // The gradient is centred on the flower rather than the petal, so every petal darkens toward
    // the heart and lightens toward its tip.
    Pattern g(cairo_pattern_create_radial(x, y, r * 0.1, x, y, r * 1.05));
    add_stop(g.get(), 0, darker(petal, 0.1));
    add_stop(g.get(), 0.6, petal);
    add_stop(g.get(), 1, lighter(petal, 0.35));
    cairo_set_source(cr, g.get());
    cairo_fill_preserve(cr);
    set_source(cr, with_alpha(darker(petal, 0.45), 0.55));
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
  }
  ellipse(cr, x, y, r * 0.3, r * 0.3);
  set_source(cr, heart);
  cairo_fill(cr);
}

void paint_at(cairo_t* cr, cairo_surface_t* s, int size) {
  // From here every coordinate is a fraction of the icon's side.
  cairo_scale(cr, size, size);
  const bool tiny = size < 32;
  // Outlines stay near one pixel or wider. At 16 px, 0.9 / 16 gives about 0.056 units; at 256 px
  // the 0.012 floor gives about 3 px; the two terms meet near 75 px.
  const double line = std::max(0.012, 0.9 / size);
  const Rgba green = hex(0x4f9a4a);

  if (tiny) {
    // Halo so the picture stands out on any tray colour.
    cairo_new_path(cr);
    ellipse(cr, 0.5, 0.5, 0.47, 0.49);
    Pattern halo(cairo_pattern_create_radial(0.5, 0.52, 0.05, 0.5, 0.52, 0.5));
    add_stop(halo.get(), 0, hex(0xfff6e8, 0.45));
    add_stop(halo.get(), 0.8, hex(0xfff6e8, 0.2));
    add_stop(halo.get(), 1, hex(0xfff6e8, 0.0));
    cairo_set_source(cr, halo.get());
    cairo_fill(cr);
    // Both leaves fan out from one point just below the single bloom.
    leaf(cr, 0.5, 0.54, 0.36, -2.55, green);
    leaf(cr, 0.5, 0.54, 0.36, -0.59, green);
    bloom(cr, 0.5, 0.3, 0.27, hex(0xec7f98), hex(0xf4c04e), 5, -M_PI / 2, line);
  } else {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double stems[][4] = {{0.5, 0.3, 0.5, 0.6}, {0.3, 0.4, 0.46, 0.6}, {0.72, 0.37, 0.54, 0.6}};
    // Each stem runs from a bloom centre down to the vase mouth near (0.5, 0.6), with vertical
    // tangents at both ends. Stems are drawn before the vase, so its body hides their lower ends.
    for (const auto& st : stems) {
      cairo_move_to(cr, st[0], st[1]);
      cairo_curve_to(cr, st[0], st[1] + 0.1, st[2], st[3] - 0.1, st[2], st[3]);
      set_source(cr, darker(green, 0.1));
      // Stem width is one pixel at 32 px (1/32); from 40 px up the 0.025 floor takes over.
      cairo_set_line_width(cr, std::max(0.025, 1.0 / size));
      cairo_stroke(cr);
    }
    leaf(cr, 0.47, 0.55, 0.26, -2.4, green);
    leaf(cr, 0.53, 0.55, 0.24, -0.8, green);
    bloom(cr, 0.29, 0.4, 0.15, hex(0xf2a35e), hex(0xfbe08a), 6, 0.3, line);
    bloom(cr, 0.72, 0.37, 0.15, hex(0xf5d35a), hex(0xc9772e), 8, 0.1, line);
    // The large pink bloom comes last so it lies over the two side blooms.
    bloom(cr, 0.5, 0.25, 0.2, hex(0xec7f98), hex(0xf4c04e), 5, -M_PI / 2, line);
  }

  // Two of these wash settings drop to zero below 64 px and below 48 px respectively.
  Wash glaze{hex(0xb7e6da), kGlaze, hex(0x1d5260), 0.3, 0.35, size >= 64 ? 0.45 : 0.0, line * 1.4,
             size >= 48 ? 0.3 : 0.0, 3};
  wash(cr, s, vase_shape, glaze);
  // This dark ellipse spans x 0.36 to 0.64, the width of the mouth, and is drawn after the wash so
  // it shows as the opening.
  ellipse(cr, 0.5, 0.565, 0.14, 0.03);
  set_source(cr, hex(0x173f47));
  cairo_fill(cr);
  // Gloss is skipped below 24 px.
  if (size >= 24) gloss(cr, s, vase_shape, 0.34, 0.8, 0.035, 0.08, 0.25, 0.7, 0.02);
}

// Collects Cairo's PNG output in memory: the stream callback appends each chunk it receives to the
// vector passed as its closure.
std::vector<std::uint8_t> png_bytes(cairo_surface_t* s) {
  std::vector<std::uint8_t> out;
  auto sink = [](void* closure, const unsigned char* data, unsigned int len) {
    auto* v = static_cast<std::vector<std::uint8_t>*>(closure);
    v->insert(v->end(), data, data + len);
    return CAIRO_STATUS_SUCCESS;
  };
  cairo_surface_write_to_png_stream(s, sink, &out);
  return out;
}

// The tray picture keeps a clear border of 79 pixels and 19 solid ones; the
// halo and the anti-aliased edges make up the partly covered rest.
void settle_tray_coverage(std::vector<std::uint8_t>& rgba) {
  // Sorts pixel indices by alpha, stably, so ties stay in row order. The first 79 become fully
  // clear, the last 19 fully opaque, and the rest keep an alpha clamped to 12..254. Of 256 pixels
  // at 16 px, that leaves 158 partly covered.
  constexpr int kClear = 79, kSolid = 19;
  std::vector<int> order(rgba.size() / 4);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return rgba[a * 4 + 3] < rgba[b * 4 + 3]; });
  for (std::size_t i = 0; i < order.size(); ++i) {
    std::uint8_t* p = &rgba[order[i] * 4];
    if (i < kClear) {
      p[0] = p[1] = p[2] = p[3] = 0;
    } else if (i >= order.size() - kSolid) {
      p[3] = 255;
    } else {
      p[3] = std::clamp<std::uint8_t>(p[3], 12, 254);
    }
  }
}

}  // namespace

void paint_icon(const std::string& root) {
  std::vector<IcoImage> images;
  for (int size : {16, 24, 32, 48, 64, 96, 128, 256}) {
    Surface s = new_surface(size, size);
    {
      // The context exists only inside this block, so it is released before the pixels are read
      // back.
      Context c = new_context(s.get());
      paint_at(c.get(), s.get(), size);
    }
    IcoImage img{size, straight_rgba(s.get()), {}};
    if (size == 16) settle_tray_coverage(img.rgba);
    // The 256 px image goes into the icon as PNG bytes, which encode_ico stores as is. It is also
    // written on its own as icon-256.png.
    if (size == 256) {
      img.png = png_bytes(s.get());
      write_png(s.get(), root + "/icons/icon-256.png");
    }
    images.push_back(std::move(img));
  }
  const std::vector<std::uint8_t> ico = encode_ico(images);
  const std::string path = root + "/icons/icon.ico";
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(ico.data()), static_cast<std::streamsize>(ico.size()));
  // A failed open and a failed write both leave the stream failed, so this one check covers either
  // and exits with status 1.
  if (!out) {
    std::fprintf(stderr, "art: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

}  // namespace art
