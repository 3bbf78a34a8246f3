// Greeting cards: five shapes in three papers (kraft, charcoal with gold,
// ivory), decorated only along the edges so the middle stays calm for the
// message; and the walnut block the card stands in.
#include <cmath>
#include <functional>

#include "paint.h"
#include "pieces.h"

namespace art {
namespace {

// Canvas size for every card and the stand; the card's box is inset 50 px on each side, spanning
// 50 to 1150 across and 50 to 1750 down.
constexpr int kW = 1200, kH = 1800;
constexpr double kX0 = 50, kY0 = 50, kX1 = kW - 50, kY1 = kH - 50;


// A card outline inset by `d` pixels from its cut edge.
using Outline = std::function<void(cairo_t*, double d)>;

void outline_rounded(cairo_t* cr, double d) {
  // Corner radius is 60 - d / 2 with a floor of 8: the cut edge gets 60, a border at 46 gets 37,
  // and any inset from 104 on gets 8.
  rounded_rect(cr, kX0 + d, kY0 + d, kX1 - kX0 - 2 * d, kY1 - kY0 - 2 * d, std::max(8.0, 60 - d * 0.5));
}

// Scallops along all four edges; inset outlines are plain rounded rectangles.
void outline_scalloped(cairo_t* cr, double d) {
  // Any inset outline is a plain rounded rectangle, 30 + d in from the box.
  if (d > 0) {
    rounded_rect(cr, kX0 + 30 + d, kY0 + 30 + d, kX1 - kX0 - 60 - 2 * d, kY1 - kY0 - 60 - 2 * d, 24);
    return;
  }
  // The scallops sit on a box inset 30: 14 half-circles across its 1040 px width (about 74.3 each)
  // and 22 down its 1640 px height (about 74.5 each).
  const double x0 = kX0 + 30, y0 = kY0 + 30, x1 = kX1 - 30, y1 = kY1 - 30;
  const int nx = 14, ny = 22;
  const double sx = (x1 - x0) / nx, sy = (y1 - y0) / ny;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, x0, y0);
  // Angles π to 2π run through the top of each circle, so these scallops bulge outward; the other
  // three sides likewise sweep through their outward side.
  for (int i = 0; i < nx; ++i) cairo_arc(cr, x0 + sx * (i + 0.5), y0, sx / 2, M_PI, 2 * M_PI);
  for (int i = 0; i < ny; ++i) cairo_arc(cr, x1, y0 + sy * (i + 0.5), sy / 2, -M_PI / 2, M_PI / 2);
  for (int i = nx - 1; i >= 0; --i) cairo_arc(cr, x0 + sx * (i + 0.5), y1, sx / 2, 0, M_PI);
  for (int i = ny - 1; i >= 0; --i) cairo_arc(cr, x0, y0 + sy * (i + 0.5), sy / 2, M_PI / 2, 1.5 * M_PI);
  cairo_close_path(cr);
}

void outline_arched(cairo_t* cr, double d) {
  const double x0 = kX0 + d, x1 = kX1 - d, y1 = kY1 - d;
  // The arch is a half-ellipse over the shoulder line at y = 470; at d = 0 its height of 420
  // brings the top to exactly kY0, and insets shrink the height by 0.6d.
  const double rx = (x1 - x0) / 2, ry = 420 - d * 0.6, shoulder = kY0 + 420;
  const double r = std::max(8.0, 40 - d * 0.5);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, x0, shoulder);
  // The unit circle is drawn under a temporary scale, which turns it into the ellipse; the restore
  // stops the scale from reaching the lines that follow.
  cairo_save(cr);
  cairo_translate(cr, (x0 + x1) / 2, shoulder);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
  cairo_restore(cr);
  cairo_line_to(cr, x1, y1 - r);
  cairo_arc(cr, x1 - r, y1 - r, r, 0, M_PI / 2);
  cairo_arc(cr, x0 + r, y1 - r, r, M_PI / 2, M_PI);
  cairo_close_path(cr);
}

// The front panel of a folded tent card, a little wider at the foot.
constexpr double kFoldY = 150;
// The front panel starts at the fold, 100 px below the box top, and is 28 px narrower at the top
// than at the foot on each side; the foot corners are 14 px curves.
void outline_tent(cairo_t* cr, double d) {
  const double top_in = 28;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, kX0 + top_in + d, kFoldY + d);
  cairo_line_to(cr, kX1 - top_in - d, kFoldY + d);
  cairo_line_to(cr, kX1 - d, kY1 - d - 14);
  cairo_curve_to(cr, kX1 - d, kY1 - d, kX1 - d, kY1 - d, kX1 - d - 14, kY1 - d);
  cairo_line_to(cr, kX0 + d + 14, kY1 - d);
  cairo_curve_to(cr, kX0 + d, kY1 - d, kX0 + d, kY1 - d, kX0 + d, kY1 - d - 14);
  cairo_close_path(cr);
}
// A trapezoid from just below the box top to just below the fold, wider at the bottom; it is
// washed before the front panel, which covers its lower edge.
void tent_back(cairo_t* cr) {
  cairo_move_to(cr, kX0 + 70, kY0 + 20);
  cairo_line_to(cr, kX1 - 70, kY0 + 20);
  cairo_line_to(cr, kX1 - 28, kFoldY + 2);
  cairo_line_to(cr, kX0 + 28, kFoldY + 2);
  cairo_close_path(cr);
}

// A die-cut label: a rectangle with round notches cut at the corners and a
// gentle swell at the middle of each long side. Inset outlines keep the
// notch centres, so a border follows the cut at an even distance.
void notch(cairo_t* cr, double cx, double cy, double sx, double sy, double r, double d,
           bool from_side) {
  // q is where an arc of radius r about the card corner crosses the line inset d from a side; it
  // needs r > d, which holds because the label uses r = 130 + d.
  const double q = std::sqrt(r * r - d * d);
  // In the corner's own frame, a_side points to (d, q) on the inset side line and a_top to (q, d)
  // on the inset top line; sx and sy (±1) set which way the card lies from the corner.
  double a_side = std::atan2(sy * q, sx * d), a_top = std::atan2(sy * d, sx * q);
  double a0 = from_side ? a_side : a_top, a1 = from_side ? a_top : a_side;
  // remainder folds the sweep into (-π, π], so the arc takes the short way between the two
  // crossings and the notch cuts into the card instead of wrapping round the outside.
  double delta = std::remainder(a1 - a0, 2 * M_PI);
  if (delta < 0)
    cairo_arc_negative(cr, cx, cy, r, a0, a0 + delta);
  else
    cairo_arc(cr, cx, cy, r, a0, a0 + delta);
}

void outline_label(cairo_t* cr, double d) {
  // At d = 0 the notches meet the edges 130 px from each corner; with r = 130 + d, q² = 130² +
  // 260d, so inset notches keep the same centres. The side swell is 34 - 0.3d.
  const double r = 130 + d, bulge = 34 - d * 0.3, cy = (kY0 + kY1) / 2;
  cairo_new_sub_path(cr);
  notch(cr, kX0, kY0, 1, 1, r, d, true);
  notch(cr, kX1, kY0, -1, 1, r, d, false);
  const double q = std::sqrt(r * r - d * d);
  // The right side swells outward by bulge at mid-height and ends at kY1 - q, where the lower
  // right notch begins.
  cairo_curve_to(cr, kX1 - d, cy - 300, kX1 - d + bulge, cy - 80, kX1 - d + bulge, cy);
  cairo_curve_to(cr, kX1 - d + bulge, cy + 80, kX1 - d, cy + 300, kX1 - d, kY1 - q);
  notch(cr, kX1, kY1, -1, -1, r, d, true);
  notch(cr, kX0, kY1, 1, -1, r, d, false);
  cairo_curve_to(cr, kX0 + d, cy + 300, kX0 + d - bulge, cy + 80, kX0 + d - bulge, cy);
  cairo_curve_to(cr, kX0 + d - bulge, cy - 80, kX0 + d, cy - 300, kX0 + d, kY0 + q);
  cairo_close_path(cr);
}

struct Paper {
  Rgba light, base, shade;
  Rgba ink;       // border lines
  Rgba ink_soft;  // second, finer border
  Rgba petal, heart, leaf;
  bool metallic;  // gild the ink with a gradient
  bool fibres;
};

const Paper kKraft{hex(0xdcbd8f), hex(0xc69d6b), hex(0x9d7447), hex(0x5e3f26, 0.85), hex(0xf6e9d2, 0.7),
                   hex(0xc8574f), hex(0xf2cf6e), hex(0x5e7d45), false, true};
const Paper kCharcoal{hex(0x3a3734), hex(0x252321), hex(0x121110), hex(0xd2b064), hex(0xb89a58, 0.7),
                      hex(0xe3c77c), hex(0xfff1c2), hex(0xb99a55), true, false};
const Paper kIvory{hex(0xfffbf2), hex(0xf5eedd), hex(0xdcd0b6), hex(0x8a9c82), hex(0xc9a8a0, 0.8),
                   hex(0xe79ca4), hex(0xf1c96a), hex(0x7f9f76), false, false};

// Plain inks multiply their own alpha by alpha; metallic inks ignore the ink's alpha and use seven
// stops along the card's diagonal, alternating lighter and darker, all at alpha.
void ink_source(cairo_t* cr, const Paper& p, double alpha = 1.0) {
  if (!p.metallic) {
    set_source(cr, with_alpha(p.ink, p.ink.a * alpha));
    return;
  }
  Pattern g(cairo_pattern_create_linear(kX0, kY0, kX1, kY1));
  for (int i = 0; i <= 6; ++i)
    add_stop(g.get(), i / 6.0, with_alpha(i % 2 ? lighter(p.ink, 0.45) : darker(p.ink, 0.15), alpha));
  cairo_set_source(cr, g.get());
}

// A tiny flower with two leaves; `s` is its size in pixels.
void sprig(cairo_t* cr, const Paper& p, double x, double y, double s, double angle) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  for (int side = -1; side <= 1; side += 2) {
    cairo_save(cr);
    cairo_rotate(cr, side * 0.75);
    cairo_move_to(cr, 0, 0);
    // Each leaf is 1.45s long, built under its own ±0.75 rad rotation; the path keeps that
    // rotation after the restore, while the fill and stroke that follow use the sprig's frame.
    cairo_curve_to(cr, s * 0.35, -s * 0.5, s * 0.25, -s * 1.1, 0, -s * 1.45);
    cairo_curve_to(cr, -s * 0.25, -s * 1.1, -s * 0.35, -s * 0.5, 0, 0);
    cairo_restore(cr);
    set_source(cr, with_alpha(p.leaf, 0.85));
    cairo_fill_preserve(cr);
    set_source(cr, with_alpha(darker(p.leaf, 0.35), 0.6));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
  }
  for (int i = 0; i < 5; ++i) {
    cairo_save(cr);
    cairo_rotate(cr, i * 2 * M_PI / 5);
    // Five petals at 72° steps; each gets a radial gradient about the flower's centre, so all
    // petals darken toward the middle.
    ellipse(cr, 0, -s * 0.42, s * 0.3, s * 0.44);
    cairo_restore(cr);
    Pattern g(cairo_pattern_create_radial(0, 0, s * 0.1, 0, 0, s * 0.9));
    add_stop(g.get(), 0, darker(p.petal, 0.15));
    add_stop(g.get(), 1, lighter(p.petal, 0.3));
    cairo_set_source(cr, g.get());
    cairo_fill_preserve(cr);
    set_source(cr, with_alpha(darker(p.petal, 0.4), 0.55));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
  }
  ellipse(cr, 0, 0, s * 0.18, s * 0.18);
  set_source(cr, p.heart);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Three small dots fanning out from a corner ornament.
void dots(cairo_t* cr, const Paper& p, double x, double y, double dx, double dy) {
  for (int i = 1; i <= 3; ++i) {
    // Dot radii 6, 5 and 4 px, stepping (dx, dy) per dot away from the corner.
    ellipse(cr, x + dx * i, y + dy * i, 7 - i, 7 - i);
    ink_source(cr, p, 0.8);
    cairo_fill(cr);
  }
}

struct Design {
  Outline outline;
  double border;                   // inset of the main border line
  double corner_x, corner_y;       // inset of the corner ornaments from the card's box
};

void paint_card(const Design& design, const Paper& paper, std::uint64_t seed, bool tent,
                const std::string& path) {
  Surface s = new_surface(kW, kH);
  Context c = new_context(s.get());
  cairo_t* cr = c.get();
  const Shape card = [&](cairo_t* l) { design.outline(l, 0); };

  if (tent) {
    // The back panel peeping over the fold, in shade.
    Wash back{darker(paper.base, 0.12), darker(paper.base, 0.22), darker(paper.shade, 0.3), 0.4, 0.3,
              0.2, 4, 0, seed + 9};
    wash(cr, s.get(), tent_back, back);
  }

  Wash w{paper.light, paper.base, paper.shade, 0.32, 0.3, 0.35, 5, 0.0, seed};
  w.linear = true;
  wash(cr, s.get(), card, w);

  if (paper.fibres) {
    // Fibres are seeded from the card's seed, so a card repeats exactly; 120 short strokes are
    // clipped to the card, every third light and the rest dark.
    Random rnd(seed * 31 + 7);
    cairo_save(cr);
    cairo_new_path(cr);
    card(cr);
    cairo_clip(cr);
    for (int i = 0; i < 120; ++i) {
      const double x = rnd.range(kX0, kX1), y = rnd.range(kY0, kY1);
      const double a = rnd.range(0, M_PI), len = rnd.range(10, 34);
      cairo_move_to(cr, x, y);
      // Control points nudged by +3 and -3 px down the page give each fibre a slight S bend; it
      // ends len along angle a.
      cairo_rel_curve_to(cr, std::cos(a) * len * 0.3, std::sin(a) * len * 0.3 + 3,
                         std::cos(a) * len * 0.7, std::sin(a) * len * 0.7 - 3, std::cos(a) * len,
                         std::sin(a) * len);
      if (i % 3 == 0)
        cairo_set_source_rgba(cr, 1, 0.97, 0.9, 0.16);
      else
        cairo_set_source_rgba(cr, 0.35, 0.22, 0.1, 0.12);
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
    }
    cairo_restore(cr);
  }

  if (tent) {
    // The fold: a soft shadow just under it and a crisp crease line.
    soft_layer(
        cr, s.get(), 18,
        [&](cairo_t* l) {
          // A 40 px band from 10 px above the fold, across the whole width, handed to soft_layer
          // with the card shape.
          cairo_rectangle(l, 0, kFoldY - 10, kW, 40);
          set_source(l, with_alpha(darker(paper.shade, 0.4), 0.35));
          cairo_fill(l);
        },
        card);
    cairo_move_to(cr, kX0 + 30, kFoldY + 3);
    cairo_line_to(cr, kX1 - 30, kFoldY + 3);
    set_source(cr, with_alpha(lighter(paper.light, 0.5), 0.6));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
  }

  // Borders: a main line and a finer one just inside it.
  cairo_new_path(cr);
  // Main border 8 px wide at the design's inset; the finer 3 px line is 20 px further in, and on
  // metallic paper its plain colour is replaced by the gilded source at alpha 0.6.
  design.outline(cr, design.border);
  ink_source(cr, paper);
  cairo_set_line_width(cr, 8);
  cairo_stroke(cr);
  cairo_new_path(cr);
  design.outline(cr, design.border + 20);
  set_source(cr, paper.ink_soft);
  if (paper.metallic) ink_source(cr, paper, 0.6);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);

  // Corner ornaments and a tiny flower at the top and the foot.
  const double cx0 = kX0 + design.corner_x, cx1 = kX1 - design.corner_x;
  const double cy0 = kY0 + design.corner_y, cy1 = kY1 - design.corner_y;
  const double s0 = 44;
  sprig(cr, paper, cx0, cy0, s0, -M_PI / 4 + M_PI);
  sprig(cr, paper, cx1, cy0, s0, M_PI / 4 + M_PI);
  sprig(cr, paper, cx0, cy1, s0, M_PI / 4);
  sprig(cr, paper, cx1, cy1, s0, -M_PI / 4);
  // Each corner's dots fan 26 px per step diagonally toward the card's centre.
  dots(cr, paper, cx0, cy0, 26, 26);
  dots(cr, paper, cx1, cy0, -26, 26);
  dots(cr, paper, cx0, cy1, 26, -26);
  dots(cr, paper, cx1, cy1, -26, -26);
  // The foot flower, size 30, sits 60 px above the main border's bottom line.
  sprig(cr, paper, kW / 2.0, kY1 - design.border - 60, 30, 0);

  // The cut edge catches light along the top.
  soft_layer(
      cr, s.get(), 4,
      [&](cairo_t* l) {
        card(l);
        cairo_set_line_width(l, 10);
        // A 10 px stroke on the cut edge, white fading to clear over the top 500 px; metallic
        // paper gets a weaker start (0.25 against 0.55).
        Pattern g(cairo_pattern_create_linear(0, kY0, 0, kY0 + 500));
        add_stop(g.get(), 0, {1, 1, 1, paper.metallic ? 0.25 : 0.55});
        add_stop(g.get(), 1, {1, 1, 1, 0});
        cairo_set_source(l, g.get());
        cairo_stroke(l);
      },
      card);

  write_png(s.get(), path);
}

void paint_stand(const std::string& path) {
  Surface s = new_surface(kW, kH);
  Context c = new_context(s.get());
  cairo_t* cr = c.get();
  // The block's front face runs from y = 1318 to 1746, 22 px in from each canvas side, with
  // corners rounded by about 18 to 20 px.
  const double top = 1318, bottom = 1746, x0 = 22, x1 = kW - 22;

  // The contact shadow goes down first so the block covers all but its outer edge.
  contact_shadow(cr, s.get(), kW / 2.0, bottom + 8, (x1 - x0) / 2, 26, 0.45);

  const Shape front = [&](cairo_t* l) {
    cairo_move_to(l, x0 + 18, top);
    cairo_line_to(l, x1 - 18, top);
    cairo_curve_to(l, x1 - 4, top, x1, top + 10, x1, top + 30);
    cairo_line_to(l, x1, bottom - 20);
    cairo_curve_to(l, x1, bottom - 6, x1 - 6, bottom, x1 - 20, bottom);
    cairo_line_to(l, x0 + 20, bottom);
    cairo_curve_to(l, x0 + 6, bottom, x0, bottom - 6, x0, bottom - 20);
    cairo_line_to(l, x0, top + 30);
    cairo_curve_to(l, x0, top + 10, x0 + 4, top, x0 + 18, top);
    cairo_close_path(l);
  };
  const Rgba walnut = hex(0x5b3a25), light = hex(0x86583a), shade = hex(0x2a1910);
  Wash w{light, walnut, shade, 0.3, 0.2, 0.4, 5, 0.2, 77};
  wash(cr, s.get(), front, w);

  // Grain: long gentle waves, a darker and a lighter family.
  Random rnd(404);
  soft_layer(
      cr, s.get(), 2.5,
      [&](cairo_t* l) {
        for (int i = 0; i < 16; ++i) {
          const double y = rnd.range(top + 60, bottom - 20);
          const double amp = rnd.range(4, 14), ph = rnd.range(0, 6.28), k = rnd.range(0.004, 0.009);
          for (int j = 0; j <= 60; ++j) {
            const double x = x0 + (x1 - x0) * j / 60.0;
            // A bump 120 px wide about x = 760 moves odd lines up to 20 px away from y = 1560, up
            // above it and down below it, so they bend round the knot ellipse drawn there; even
            // lines are left straight.
            const double yy = y + amp * std::sin(x * k + ph) + 20 * std::exp(-std::pow((x - 760) / 120, 2)) *
                                                                   (y < 1560 ? -1 : 1) * (i % 2);
            if (j == 0)
              cairo_move_to(l, x, yy);
            else
              cairo_line_to(l, x, yy);
          }
          // Every third line is light, the rest dark.
          if (i % 3 == 2)
            cairo_set_source_rgba(l, 0.78, 0.58, 0.4, 0.22);
          else
            cairo_set_source_rgba(l, 0.12, 0.06, 0.03, 0.28);
          cairo_set_line_width(l, rnd.range(3, 7));
          cairo_stroke(l);
        }
        ellipse(l, 760, 1560, 40, 14);
        cairo_set_source_rgba(l, 0.12, 0.06, 0.03, 0.35);
        cairo_set_line_width(l, 5);
        cairo_stroke(l);
      },
      front);

  // The top face in front of the slot, and the slot itself along its back.
  const Shape top_face = [&](cairo_t* l) {
    cairo_move_to(l, x0 + 18, top);
    cairo_line_to(l, x1 - 18, top);
    cairo_line_to(l, x1 - 40, top - 34);
    cairo_line_to(l, x0 + 40, top - 34);
    cairo_close_path(l);
  };
  cairo_new_path(cr);
  top_face(cr);
  Pattern g(cairo_pattern_create_linear(0, top - 34, 0, top));
  add_stop(g.get(), 0, lighter(walnut, 0.18));
  add_stop(g.get(), 1, lighter(walnut, 0.38));
  cairo_set_source(cr, g.get());
  cairo_fill_preserve(cr);
  set_source(cr, with_alpha(darker(shade, 0.4), 0.7));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  // A dark 9 px line with round caps, 3 px inside the back edge of the top face, draws the slot.
  cairo_move_to(cr, x0 + 46, top - 31);
  cairo_line_to(cr, x1 - 46, top - 31);
  set_source(cr, darker(shade, 0.5));
  cairo_set_line_width(cr, 9);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  gloss(cr, s.get(), front, 380, top + 14, 260, 8, 0, 0.35, 6);

  write_png(s.get(), path);
}

}  // namespace

void paint_cards(const std::string& root) {
  // Five outlines in the order rounded, scalloped, arched, tent and label; the arched design's
  // corner_y of 480 puts the top ornaments just below its 470 px shoulder.
  const Design designs[5] = {
      {outline_rounded, 46, 96, 96},
      {outline_scalloped, 40, 122, 122},
      {outline_arched, 46, 110, 480},
      {outline_tent, 46, 104, 200},
      {outline_label, 46, 170, 170},
  };
  const Paper* papers[3] = {&kKraft, &kCharcoal, &kIvory};
  const char letters[3] = {'a', 'b', 'c'};
  for (int d = 0; d < 5; ++d) {
    for (int p = 0; p < 3; ++p) {
      const std::string path =
          root + "/page/cards/Card" + std::to_string(d + 1) + letters[p] + ".png";
      // Fifteen cards, Card1a to Card5c, with seeds 100 + 3d + p running 100 to 114 without
      // repeats; only d == 3, the tent outline, gets the back panel and fold.
      paint_card(designs[d], *papers[p], 100 + d * 3 + p, d == 3, path);
    }
  }
  paint_stand(root + "/page/cards/CardStand.png");
}

}  // namespace art
