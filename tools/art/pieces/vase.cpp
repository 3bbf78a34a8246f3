// The glazed vase in two layers drawn at the same box: the back (inside of
// the opening and the back rim) goes behind the flowers, the front (body and
// front rim) in front of them, so that stems vanish into the opening.
#include <cmath>

#include "paint.h"
#include "pieces.h"

namespace art {
namespace {

constexpr int kWidth = 1134;
constexpr int kHeight = 1760;
constexpr double kCx = kWidth / 2.0;

// The opening: the outer lip ellipse and the inner ellipse of the mouth.
constexpr double kRimY = 84;
constexpr double kOuterRx = 236, kOuterRy = 60;
constexpr double kInnerRx = 196, kInnerRy = 45;
constexpr double kLipDepth = 62;
constexpr double kFootY = 1700, kFootRx = 300, kFootRy = 40;

const Rgba kGlazeLight = hex(0xb4e3d6);
const Rgba kGlaze = hex(0x4c9c98);
const Rgba kGlazeShade = hex(0x1f5563);
const Rgba kClay = hex(0xd9b58c);

// One side of the body from the lip down to the foot; `s` is +1 or -1.
void side(cairo_t* cr, double s, bool downward) {
  struct Seg {
    double c1x, c1y, c2x, c2y, x, y;
  };
  // Half-widths from the centre line.
  const Seg segs[] = {
      {kOuterRx, kRimY + 30, kOuterRx - 8, kRimY + kLipDepth - 10, kOuterRx - 14, kRimY + kLipDepth},
      {186, 190, 178, 270, 196, 360},
      {250, 520, 560, 700, 556, 1080},
      {552, 1400, 420, 1600, kFootRx, kFootY},
  };
  if (downward) {
    for (const Seg& g : segs)
      cairo_curve_to(cr, kCx + s * g.c1x, g.c1y, kCx + s * g.c2x, g.c2y, kCx + s * g.x, g.y);
  } else {
    // Walk the same curves backwards.
    double px[5] = {kOuterRx, 0, 0, 0, 0}, py[5] = {kRimY, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
      px[i + 1] = segs[i].x;
      py[i + 1] = segs[i].y;
    }
    for (int i = 3; i >= 0; --i) {
      const Seg& g = segs[i];
      cairo_curve_to(cr, kCx + s * g.c2x, g.c2y, kCx + s * g.c1x, g.c1y, kCx + s * px[i], py[i]);
    }
  }
}

void half_arc(cairo_t* cr, double rx, double ry, double cy, bool lower_left_to_right) {
  cairo_save(cr);
  cairo_translate(cr, kCx, cy);
  cairo_scale(cr, rx, ry);
  if (lower_left_to_right)
    cairo_arc_negative(cr, 0, 0, 1, M_PI, 0);
  else
    cairo_arc(cr, 0, 0, 1, 0, M_PI);
  cairo_restore(cr);
}

// The whole front silhouette: its top edge is the lower half of the mouth.
void front_shape(cairo_t* cr) {
  cairo_move_to(cr, kCx - kOuterRx, kRimY);
  cairo_line_to(cr, kCx - kInnerRx, kRimY);
  half_arc(cr, kInnerRx, kInnerRy, kRimY, true);
  cairo_line_to(cr, kCx + kOuterRx, kRimY);
  side(cr, +1, true);
  half_arc(cr, kFootRx, kFootRy, kFootY, false);
  side(cr, -1, false);
  cairo_close_path(cr);
}

// The lip: the visible top surface of the front rim and its band.
void lip_shape(cairo_t* cr) {
  cairo_move_to(cr, kCx - kOuterRx, kRimY);
  cairo_line_to(cr, kCx - kInnerRx, kRimY);
  half_arc(cr, kInnerRx, kInnerRy, kRimY, true);
  cairo_line_to(cr, kCx + kOuterRx, kRimY);
  cairo_curve_to(cr, kCx + kOuterRx, kRimY + 30, kCx + kOuterRx - 8, kRimY + kLipDepth - 10,
                 kCx + kOuterRx - 14, kRimY + kLipDepth);
  half_arc(cr, kOuterRx - 14, kOuterRy, kRimY + kLipDepth, false);
  cairo_curve_to(cr, kCx - kOuterRx + 8, kRimY + kLipDepth - 10, kCx - kOuterRx, kRimY + 30,
                 kCx - kOuterRx, kRimY);
  cairo_close_path(cr);
}

void lip_top_shape(cairo_t* cr) {
  cairo_move_to(cr, kCx - kOuterRx, kRimY);
  cairo_line_to(cr, kCx - kInnerRx, kRimY);
  half_arc(cr, kInnerRx, kInnerRy, kRimY, true);
  cairo_line_to(cr, kCx + kOuterRx, kRimY);
  half_arc(cr, kOuterRx, kOuterRy, kRimY, false);
  cairo_close_path(cr);
}

// A small painted blossom with two leaves, for the band round the belly.
void blossom(cairo_t* cr, double x, double y, double size, double squash, Random& rnd) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, squash, 1.0);
  const Rgba leaf = hex(0x2f6f5a, 0.8);
  for (int side = -1; side <= 1; side += 2) {
    cairo_save(cr);
    cairo_rotate(cr, side * 0.9 + rnd.range(-0.2, 0.2));
    ellipse(cr, 0, -size * 1.25, size * 0.28, size * 0.7);
    set_source(cr, leaf);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  const double turn = rnd.range(0, 1.2);
  for (int i = 0; i < 5; ++i) {
    cairo_save(cr);
    cairo_rotate(cr, turn + i * 2 * M_PI / 5);
    ellipse(cr, 0, -size * 0.55, size * 0.36, size * 0.55);
    set_source(cr, hex(0xfbf3e4, 0.82));
    cairo_fill_preserve(cr);
    set_source(cr, hex(0x9ab8b0, 0.5));
    cairo_set_line_width(cr, size * 0.05);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  ellipse(cr, 0, 0, size * 0.22, size * 0.22);
  set_source(cr, hex(0xe8b04a, 0.95));
  cairo_fill(cr);
  cairo_restore(cr);
}

void paint_front(const std::string& path) {
  Surface s = new_surface(kWidth, kHeight);
  Context c = new_context(s.get());
  cairo_t* cr = c.get();

  Wash body{kGlazeLight, kGlaze, kGlazeShade, 0.3, 0.45, 0.55, 10, 0.35, 7};
  wash(cr, s.get(), front_shape, body);

  // Glaze runs: faint darker streaks down the shoulder.
  Random rnd(11);
  soft_layer(
      cr, s.get(), 14,
      [&](cairo_t* l) {
        for (int i = 0; i < 9; ++i) {
          const double x = kCx + rnd.range(-430, 430);
          const double len = rnd.range(180, 420);
          cairo_move_to(l, x, 420);
          cairo_curve_to(l, x + rnd.range(-20, 20), 420 + len * 0.4, x + rnd.range(-30, 30),
                         420 + len * 0.8, x + rnd.range(-10, 10), 420 + len);
          set_source(l, with_alpha(kGlazeShade, 0.22));
          cairo_set_line_width(l, rnd.range(16, 34));
          cairo_set_line_cap(l, CAIRO_LINE_CAP_ROUND);
          cairo_stroke(l);
        }
      },
      front_shape);

  // Painted band of blossoms following the curve of the belly.
  {
    cairo_save(cr);
    cairo_new_path(cr);
    front_shape(cr);
    cairo_clip(cr);
    const double band_y = 1010, band_a = 520, band_b = 70;
    cairo_new_path(cr);
    for (int k = 0; k < 2; ++k) {
      const double off = k == 0 ? -150 : 150;
      for (int i = 0; i <= 60; ++i) {
        const double t = -1.45 + 2.9 * i / 60.0;
        const double x = kCx + band_a * std::sin(t), y = band_y + off + band_b * std::cos(t);
        if (i == 0)
          cairo_move_to(cr, x, y);
        else
          cairo_line_to(cr, x, y);
      }
      set_source(cr, hex(0xf6ecd8, 0.55));
      cairo_set_line_width(cr, 9);
      cairo_stroke(cr);
    }
    Random brnd(5);
    for (int i = 0; i < 7; ++i) {
      const double t = -1.2 + 2.4 * i / 6.0;
      const double x = kCx + band_a * std::sin(t), y = band_y + band_b * std::cos(t);
      blossom(cr, x, y, 62, std::cos(t) * 0.9 + 0.1, brnd);
    }
    cairo_restore(cr);
  }

  // Unglazed foot with a wavy glaze edge.
  soft_layer(
      cr, s.get(), 3,
      [&](cairo_t* l) {
        cairo_move_to(l, 0, 1610);
        for (int i = 0; i <= 24; ++i) {
          const double x = kWidth * i / 24.0;
          cairo_line_to(l, x, 1612 + 10 * std::sin(i * 1.7) + 26 * std::cos((x - kCx) / 380.0));
        }
        cairo_line_to(l, kWidth, kHeight);
        cairo_line_to(l, 0, kHeight);
        cairo_close_path(l);
        Pattern g(cairo_pattern_create_linear(kCx - 320, 0, kCx + 320, 0));
        add_stop(g.get(), 0, lighter(kClay, 0.2));
        add_stop(g.get(), 0.6, kClay);
        add_stop(g.get(), 1, darker(kClay, 0.35));
        cairo_set_source(l, g.get());
        cairo_fill(l);
      },
      front_shape);

  // Shadow of the lip on the neck.
  soft_layer(
      cr, s.get(), 22,
      [&](cairo_t* l) {
        ellipse(l, kCx, kRimY + kLipDepth + 14, kOuterRx - 10, 34);
        set_source(l, with_alpha(darker(kGlazeShade, 0.4), 0.55));
        cairo_fill(l);
      },
      front_shape);

  // The lip itself, lighter where it faces up.
  Wash lip{lighter(kGlazeLight, 0.3), lighter(kGlaze, 0.15), kGlazeShade, 0.3, 0.2, 0.3, 0, 0.2, 3};
  wash(cr, s.get(), lip_shape, lip);
  cairo_new_path(cr);
  lip_top_shape(cr);
  set_source(cr, hex(0xe8f6ef, 0.65));
  cairo_fill(cr);

  // Highlights: a long soft one on the belly, a sharper one on top of it,
  // and a touch on the lip.
  gloss(cr, s.get(), front_shape, kCx - 300, 900, 70, 270, 0.18, 0.45, 40);
  gloss(cr, s.get(), front_shape, kCx - 290, 820, 22, 120, 0.16, 0.7, 8);
  gloss(cr, s.get(), front_shape, kCx - 120, 300, 18, 60, 0.2, 0.45, 10);
  gloss(cr, s.get(), lip_shape, kCx - 130, kRimY + 45, 60, 10, -0.1, 0.7, 6);

  // Outlines: the body once more on top, and the inner edge of the mouth.
  cairo_new_path(cr);
  front_shape(cr);
  set_source(cr, with_alpha(darker(kGlazeShade, 0.4), 0.75));
  cairo_set_line_width(cr, 10);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, kCx - kOuterRx, kRimY + kLipDepth * 0.2);
  half_arc(cr, kOuterRx - 4, kOuterRy, kRimY, true);
  set_source(cr, with_alpha(darker(kGlazeShade, 0.2), 0.35));
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);

  write_png(s.get(), path);
}

void paint_back(const std::string& path) {
  Surface s = new_surface(kWidth, kHeight);
  Context c = new_context(s.get());
  cairo_t* cr = c.get();

  // Back rim: the far half of the lip ring.
  cairo_new_path(cr);
  ellipse(cr, kCx, kRimY, kOuterRx, kOuterRy);
  Pattern rim(cairo_pattern_create_linear(kCx - kOuterRx, 0, kCx + kOuterRx, 0));
  add_stop(rim.get(), 0, lighter(kGlaze, 0.45));
  add_stop(rim.get(), 0.5, lighter(kGlaze, 0.2));
  add_stop(rim.get(), 1, kGlaze);
  cairo_set_source(cr, rim.get());
  cairo_fill_preserve(cr);
  set_source(cr, with_alpha(darker(kGlazeShade, 0.4), 0.75));
  cairo_set_line_width(cr, 8);
  cairo_stroke(cr);

  // The inside: the back wall catches a little light, deep shade below.
  auto mouth = [](cairo_t* l) { ellipse(l, kCx, kRimY, kInnerRx, kInnerRy); };
  cairo_new_path(cr);
  mouth(cr);
  Pattern inside(cairo_pattern_create_linear(0, kRimY - kInnerRy, 0, kRimY + kInnerRy));
  add_stop(inside.get(), 0, darker(kGlaze, 0.35));
  add_stop(inside.get(), 0.45, darker(kGlazeShade, 0.45));
  add_stop(inside.get(), 1, darker(kGlazeShade, 0.75));
  cairo_set_source(cr, inside.get());
  cairo_fill(cr);
  soft_layer(
      cr, s.get(), 10,
      [&](cairo_t* l) {
        ellipse(l, kCx, kRimY - kInnerRy + 4, kInnerRx - 8, 16);
        set_source(l, with_alpha(kGlaze, 0.5));
        cairo_fill(l);
      },
      mouth);
  cairo_new_path(cr);
  mouth(cr);
  set_source(cr, with_alpha(darker(kGlazeShade, 0.5), 0.6));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);

  write_png(s.get(), path);
}

}  // namespace

void paint_vase(const std::string& root) {
  paint_front(root + "/page/vase-front.png");
  paint_back(root + "/page/vase-back.png");
}

}  // namespace art
