// Thirteen party balloons: latex and foil, in assorted shapes, each with a
// shine, a knot and a short curled ribbon that ends inside the picture.
#include <cmath>
#include <vector>

#include "paint.h"
#include "pieces.h"

namespace art {
namespace {

// Side of the square canvas for every balloon image; the horizontal centre cx and the ribbon end
// near 992 are set against it.
constexpr int kSize = 1024;

// Appends a closed egg from four cubic curves, top at cy - ry and bottom at cy + ry; the sides
// reach cx ± rx a little above cy (at cy - 0.08ry), and the lower curves are fuller than the upper
// ones. The caller fills or strokes the path.
void egg(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx, cy - ry);
  cairo_curve_to(cr, cx + rx * 0.56, cy - ry, cx + rx, cy - ry * 0.6, cx + rx, cy - ry * 0.08);
  cairo_curve_to(cr, cx + rx, cy + ry * 0.45, cx + rx * 0.5, cy + ry, cx, cy + ry);
  cairo_curve_to(cr, cx - rx * 0.5, cy + ry, cx - rx, cy + ry * 0.45, cx - rx, cy - ry * 0.08);
  cairo_curve_to(cr, cx - rx, cy - ry * 0.6, cx - rx * 0.56, cy - ry, cx, cy - ry);
  cairo_close_path(cr);
}

// Appends a closed, mirror-symmetric heart in a w by h box centred on (cx, cy): the point is at cy
// + 0.5h, both lobe tops reach cy - 0.5h, and the cleft between them dips to cy - 0.32h.
void heart(cairo_t* cr, double cx, double cy, double w, double h) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx, cy + 0.5 * h);
  cairo_curve_to(cr, cx - 0.2 * w, cy + 0.32 * h, cx - 0.5 * w, cy + 0.12 * h, cx - 0.5 * w, cy - 0.16 * h);
  cairo_curve_to(cr, cx - 0.5 * w, cy - 0.4 * h, cx - 0.38 * w, cy - 0.5 * h, cx - 0.25 * w, cy - 0.5 * h);
  cairo_curve_to(cr, cx - 0.1 * w, cy - 0.5 * h, cx - 0.02 * w, cy - 0.42 * h, cx, cy - 0.32 * h);
  cairo_curve_to(cr, cx + 0.02 * w, cy - 0.42 * h, cx + 0.1 * w, cy - 0.5 * h, cx + 0.25 * w, cy - 0.5 * h);
  cairo_curve_to(cr, cx + 0.38 * w, cy - 0.5 * h, cx + 0.5 * w, cy - 0.4 * h, cx + 0.5 * w, cy - 0.16 * h);
  cairo_curve_to(cr, cx + 0.5 * w, cy + 0.12 * h, cx + 0.2 * w, cy + 0.32 * h, cx, cy + 0.5 * h);
  cairo_close_path(cr);
}

// A puffy star: the corners rounded by curving through each vertex.
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points) {
  // 2 * points vertices alternating outer and inner radius, starting straight up; five points give
  // ten vertices 36° apart.
  std::vector<std::pair<double, double>> v;
  for (int i = 0; i < 2 * points; ++i) {
    const double a = -M_PI / 2 + i * M_PI / points;
    const double r = i % 2 ? inner : outer;
    v.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  const std::size_t n = v.size();
  // Midpoint of the edge from vertex i to vertex i + 1, wrapping past the last vertex back to the
  // first.
  auto mid = [&](std::size_t i) {
    const auto& a = v[i % n];
    const auto& b = v[(i + 1) % n];
    return std::pair{(a.first + b.first) / 2, (a.second + b.second) / 2};
  };
  cairo_new_sub_path(cr);
  // The outline starts at the midpoint of the closing edge (last vertex to first) and each curve
  // runs from one edge midpoint to the next, bending toward the vertex between them without
  // passing through it.
  auto m0 = mid(n - 1);
  cairo_move_to(cr, m0.first, m0.second);
  for (std::size_t i = 0; i < n; ++i) {
    const auto& p = v[i];
    const auto m = mid(i);
    // Adding n before the wrap keeps the unsigned index from underflowing when i is 0.
    const auto prev = mid(i + n - 1);
    const double k = i % 2 ? 0.35 : 0.72;  // rounder tips, softer valleys
    cairo_curve_to(cr, prev.first + (p.first - prev.first) * k, prev.second + (p.second - prev.second) * k,
                   m.first + (p.first - m.first) * k, m.second + (p.second - m.second) * k, m.first,
                   m.second);
  }
  cairo_close_path(cr);
}

// A crescent: the rim of the circle (cx, cy, r) that lies outside the bite
// circle (bx, by, br), closed by the bite's inner arc.
void crescent(cairo_t* cr, double cx, double cy, double r, double bx, double by, double br) {
  // d is the distance between the two centres and toward the direction from the circle to the
  // bite.
  const double d = std::hypot(bx - cx, by - cy), toward = std::atan2(by - cy, bx - cx);
  // Circle-circle intersection: a is the distance from (cx, cy) along the line of centres to the
  // common chord, h half that chord. The circles must cross (|r - br| < d < r + br) or h is not a
  // real number. For the moon in case 34, d ≈ 232.6, a ≈ 186.2, h ≈ 296.4.
  const double a = (r * r - br * br + d * d) / (2 * d);
  const double h = std::sqrt(r * r - a * a);
  // rim is the angle at the circle's centre from toward to a crossing point, bite the angle at the
  // bite's centre measured from the direction back toward the circle; in case 34 about 57.9° and
  // 81.1°.
  const double rim = std::acos(a / r), bite = std::atan2(h, d - a);
  cairo_new_sub_path(cr);
  // The long way round the circle, from one crossing to the other through the side facing away
  // from the bite.
  cairo_arc(cr, cx, cy, r, toward + rim, toward + 2 * M_PI - rim);
  // Back between the same two crossings on the bite circle, running negatively along its side that
  // faces the circle, which forms the hollow edge.
  cairo_arc_negative(cr, bx, by, br, toward + M_PI + bite, toward + M_PI - bite);
  cairo_close_path(cr);
}

// Three tones of one colour; foil sends body down the metallic path, and alpha is applied only on
// the latex path.
struct Look {
  Rgba light, base, shade;
  bool foil = false;
  double alpha = 1.0;  // below 1 for see-through latex
};

// Darkens the side away from the light, over whatever is painted inside.
void shade_over(cairo_t* cr, const Shape& shape, double lx, double ly, double r, double alpha) {
  // A radial gradient about the light point, transparent out to 10% of r, reaching 0.35 * alpha at
  // 60% and full alpha at the rim, filled only within the shape; save and restore keep its source
  // out of later drawing.
  cairo_save(cr);
  cairo_new_path(cr);
  shape(cr);
  Pattern g(cairo_pattern_create_radial(lx, ly, r * 0.1, lx, ly, r));
  cairo_pattern_add_color_stop_rgba(g.get(), 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(g.get(), 0.6, 0.05, 0, 0.1, alpha * 0.35);
  cairo_pattern_add_color_stop_rgba(g.get(), 1, 0.05, 0, 0.1, alpha);
  cairo_set_source(cr, g.get());
  cairo_fill(cr);
  cairo_restore(cr);
}

// Builds the shape once to read its bounding box, then clears the path so that measuring leaves
// nothing behind to be drawn.
void body(cairo_t* cr, cairo_surface_t* s, const Shape& shape, const Look& look, std::uint64_t seed) {
  double x0, y0, x1, y1;
  cairo_new_path(cr);
  shape(cr);
  cairo_path_extents(cr, &x0, &y0, &x1, &y1);
  cairo_new_path(cr);
  const double w = x1 - x0, h = y1 - y0;
  if (look.foil) {
    // Metal: bands of light and dark across the sheet, then the shading.
    cairo_save(cr);
    shape(cr);
    // Seven stops at steps of 1/6 along the box's diagonal alternate light and dark tones to give
    // metal its banding.
    Pattern g(cairo_pattern_create_linear(x0, y0, x1, y1));
    const Rgba bands[] = {lighter(look.light, 0.5), look.base, look.shade, look.light,
                          look.base, darker(look.shade, 0.2), look.light};
    for (int i = 0; i < 7; ++i) add_stop(g.get(), i / 6.0, bands[i]);
    cairo_set_source(cr, g.get());
    cairo_fill(cr);
    cairo_restore(cr);
    // A 26 px light stroke along the outline is handed to soft_layer together with the shape.
    soft_layer(
        cr, s, 18,
        [&](cairo_t* l) {
          shape(l);
          set_source(l, with_alpha(lighter(look.light, 0.6), 0.8));
          cairo_set_line_width(l, 26);
          cairo_stroke(l);
        },
        shape, 0.6);
    // The light point sits 35% across and 30% down the box, with a radius of 0.8 of the box's
    // larger side.
    shade_over(cr, shape, x0 + w * 0.35, y0 + h * 0.3, std::max(w, h) * 0.8, 0.45);
    cairo_new_path(cr);
    shape(cr);
    set_source(cr, with_alpha(darker(look.shade, 0.45), 0.8));
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    // Foil ends here, so the latex wash below is never applied to it.
    return;
  }
  // The light and base tones take look.alpha as given, while the shade gets 0.15 more, capped at
  // 1; an alpha of 0.5 gives 0.65.
  Wash wash_look{with_alpha(look.light, look.alpha), with_alpha(look.base, look.alpha),
                 with_alpha(look.shade, std::min(1.0, look.alpha + 0.15)), 0.34, 0.3, 0.5, 7, 0.45,
                 seed};
  wash_look.blotches = false;
  wash(cr, s, shape, wash_look);
}

// Three highlights scaled together: a broad soft one, a smaller brighter one up and to the left,
// and a small round dot down and to the right. Foil makes the broad one stronger (0.55 against
// 0.45).
void shine(cairo_t* cr, cairo_surface_t* s, const Shape& shape, double x, double y, double scale,
           bool foil) {
  gloss(cr, s, shape, x, y, 70 * scale, 110 * scale, 0.5, foil ? 0.55 : 0.45, 28 * scale);
  gloss(cr, s, shape, x - 10 * scale, y - 20 * scale, 22 * scale, 48 * scale, 0.5, 0.9, 5 * scale);
  gloss(cr, s, shape, x + 40 * scale, y + 70 * scale, 9 * scale, 9 * scale, 0, 0.8, 3 * scale);
}

// Drawn in a local frame centred on (x, y) and scaled; at scale 1 the knot flares from y - 6 down
// to y + 32.
void knot(cairo_t* cr, double x, double y, const Look& look, double scale = 1.0) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  cairo_move_to(cr, -10, -6);
  cairo_curve_to(cr, -14, 10, -26, 26, -22, 32);
  cairo_curve_to(cr, -10, 36, 10, 36, 22, 32);
  cairo_curve_to(cr, 26, 26, 14, 10, 10, -6);
  cairo_close_path(cr);
  // Latex knots are forced to full opacity, so even the see-through balloon has a solid knot.
  set_source(cr, look.foil ? darker(look.base, 0.1) : darker(with_alpha(look.base, 1), 0.15));
  cairo_fill_preserve(cr);
  set_source(cr, with_alpha(darker(look.shade, 0.45), 0.8));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// A curled ribbon from (x, y) down to `end_y`, looping `turns` times.
void ribbon(cairo_t* cr, double x, double y, double end_y, double turns, double sway) {
  // Traces 240 straight steps of a parametric curve with t running from 0 to 1.
  const int steps = 240;
  auto point = [&](int i, double& px, double& py) {
    const double t = static_cast<double>(i) / steps;
    const double th = t * turns * 2 * M_PI;
    // Loop radius rises from 0 to 26 at t = 0.3125 and falls back to 0 at t = 0.625; after that
    // the clamp keeps sin(π) = 0, so the last stretch hangs without curls.
    const double r = 26 * std::sin(M_PI * std::min(1.0, t * 1.6));
    // The sideways sway grows with t², so the ribbon leaves the knot straight down and bends most
    // near its end.
    px = x + sway * t * t + r * std::sin(th);
    // The + r * 0.9 term cancels the cosine at th = 0, so the ribbon starts exactly at (x, y), and
    // with r back at 0 it ends exactly at end_y.
    py = y + (end_y - y) * t - r * 0.9 * std::cos(th) + r * 0.9;
  };
  double px, py;
  point(0, px, py);
  cairo_move_to(cr, px, py);
  for (int i = 1; i <= steps; ++i) {
    point(i, px, py);
    cairo_line_to(cr, px, py);
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_source_rgba(cr, 0.35, 0.3, 0.32, 0.75);
  cairo_set_line_width(cr, 9);
  // A dark 9 px stroke under a light 5 px one on the same kept path leaves a thin dark edge on
  // each side.
  cairo_stroke_preserve(cr);
  cairo_set_source_rgba(cr, 0.97, 0.95, 0.93, 1);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
}

// The word "love" in a joined hand, fitted into the box from (x, y), `w` wide.
void love_word(cairo_t* cr, double x, double y, double w) {
  // Curve coordinates are in units of k = w / 2.2; x runs up to 2.15, so the word spans about
  // 0.98w. For w = 460, k ≈ 209.
  const double k = w / 2.2;
  auto P = [&](double u, double v) { return std::pair{x + u * k, y + v * k}; };
  // Each row is one cubic segment, two control points then its end point, continuing from the
  // previous end; the first starts at (0, 0.9).
  const double pts[][6] = {
      {0.3, 0.8, 0.55, 0.3, 0.5, 0.05},  {0.45, -0.12, 0.25, 0.2, 0.3, 0.6},
      {0.33, 0.9, 0.45, 1.0, 0.62, 0.88}, {0.74, 0.78, 0.7, 0.45, 0.9, 0.45},
      {1.1, 0.45, 1.12, 0.95, 0.92, 0.98}, {0.74, 1.0, 0.74, 0.6, 0.95, 0.5},
      {1.05, 0.45, 1.16, 0.48, 1.25, 0.48}, {1.3, 0.6, 1.34, 0.85, 1.42, 0.98},
      {1.5, 0.8, 1.55, 0.55, 1.64, 0.45},  {1.66, 0.55, 1.62, 0.72, 1.76, 0.72},
      {1.96, 0.72, 2.0, 0.5, 1.9, 0.44},   {1.8, 0.38, 1.65, 0.6, 1.72, 0.85},
      {1.78, 1.0, 1.98, 1.0, 2.15, 0.84},
  };
  const auto start = P(0.0, 0.9);
  cairo_move_to(cr, start.first, start.second);
  for (const auto& c : pts) {
    const auto a = P(c[0], c[1]), b = P(c[2], c[3]), e = P(c[4], c[5]);
    cairo_curve_to(cr, a.first, a.second, b.first, b.second, e.first, e.second);
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The wider (0.11k) translucent dark stroke goes down first so the narrower (0.09k) light stroke
  // on top keeps a dark edge.
  cairo_set_source_rgba(cr, 0.45, 0.05, 0.1, 0.35);
  cairo_save(cr);
  cairo_translate(cr, 4, 6);
  cairo_set_line_width(cr, k * 0.11);
  cairo_stroke_preserve(cr);
  cairo_restore(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, start.first, start.second);
  for (const auto& c : pts) {
    const auto a = P(c[0], c[1]), b = P(c[2], c[3]), e = P(c[4], c[5]);
    cairo_curve_to(cr, a.first, a.second, b.first, b.second, e.first, e.second);
  }
  cairo_set_source_rgba(cr, 1, 0.97, 0.95, 0.95);
  cairo_set_line_width(cr, k * 0.09);
  cairo_stroke(cr);
}

// surface is declared before context, so it is created first and the context is built on it;
// destruction runs in reverse, so the context goes before its surface.
struct Balloon {
  Surface surface = new_surface(kSize, kSize);
  Context context = new_context(surface.get());
  cairo_t* cr() { return context.get(); }
  cairo_surface_t* s() { return surface.get(); }
};

// The usual single balloon: ribbon, body, shine and knot.
void single(Balloon& b, const Shape& shape, const Look& look, double knot_x, double knot_y,
            double shine_x, double shine_y, std::uint64_t seed, double sway = 30) {
  ribbon(b.cr(), knot_x, knot_y + 28, 992, 3.2, sway);
  body(b.cr(), b.s(), shape, look, seed);
  shine(b.cr(), b.s(), shape, shine_x, shine_y, 1.0, look.foil);
  knot(b.cr(), knot_x, knot_y, look);
}

// A fourth field of true marks a foil look; kGold and kSilver are the foil ones here.
const Look kRed{hex(0xff8a7a), hex(0xd8323a), hex(0x7a1024)};
const Look kPink{hex(0xffc0d0), hex(0xf07a9a), hex(0x9c3458)};
const Look kGold{hex(0xfff0b0), hex(0xe3b34a), hex(0x8a5a1a), true};
const Look kBlue{hex(0x9fd0ff), hex(0x3f86d6), hex(0x1c3d7c)};
const Look kSilver{hex(0xffffff), hex(0xc4cad6), hex(0x6c7384), true};

// number picks one design; any number without a case leaves the canvas untouched, and the PNG is
// written either way.
void paint_balloon(int number, const std::string& path) {
  Balloon b;
  cairo_t* cr = b.cr();
  const double cx = kSize / 2.0;
  switch (number) {
    case 23: {  // round red
      auto shape = [&](cairo_t* c) { egg(c, cx, 400, 300, 350); };
      single(b, shape, kRed, cx, 752, cx - 130, 240, 23);
      break;
    }
    case 24: {  // pink heart
      auto shape = [&](cairo_t* c) { heart(c, cx, 420, 680, 640); };
      single(b, shape, kPink, cx, 742, cx - 170, 250, 24);
      break;
    }
    case 25: {  // gold foil star
      auto shape = [&](cairo_t* c) { star(c, cx, 420, 400, 200, 5); };
      single(b, shape, kGold, cx, 672, cx - 90, 300, 25);
      break;
    }
    case 26: {  // tall blue oval
      auto shape = [&](cairo_t* c) { egg(c, cx, 400, 240, 370); };
      single(b, shape, kBlue, cx, 772, cx - 100, 230, 26);
      break;
    }
    // The seam is a dashed ring of radius 306, 14 px inside the body's rim, laid between body and
    // shine.
    case 27: {  // silver foil round, with its crimped seam
      auto shape = [&](cairo_t* c) { ellipse(c, cx, 410, 320, 320); };
      ribbon(cr, cx, 760, 992, 3.0, -30);
      body(cr, b.s(), shape, kSilver, 27);
      cairo_new_path(cr);
      ellipse(cr, cx, 410, 306, 306);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
      const double dash[] = {6, 9};
      cairo_set_dash(cr, dash, 2, 0);
      cairo_set_line_width(cr, 5);
      cairo_stroke(cr);
      // Clears the dash so that later strokes, such as the knot's outline, stay solid.
      cairo_set_dash(cr, nullptr, 0, 0);
      shine(cr, b.s(), shape, cx - 140, 270, 1.0, true);
      knot(cr, cx, 732, kSilver);
      break;
    }
    case 28: {  // a cluster of three, ribbons gathered below
      const Look looks[3] = {{hex(0xfff3a0), hex(0xf3cd3a), hex(0x9c7412)},
                             {hex(0xc8f5e0), hex(0x5cc7a0), hex(0x1f6e5c)},
                             {hex(0xe6d2ff), hex(0xa57ee0), hex(0x553088)}};
      // Left, right and a lower middle balloon; the middle one is drawn last, so it overlaps the
      // other two.
      const double xs[3] = {cx - 190, cx + 190, cx}, ys[3] = {330, 320, 430};
      const double gx = cx, gy = 860;
      for (int i = 0; i < 3; ++i) {
        // Each string runs from 240 px below its balloon's centre to the gather point (cx, 860);
        // strings are drawn before the bodies, which cover their tops.
        cairo_move_to(cr, xs[i], ys[i] + 240);
        cairo_curve_to(cr, xs[i], ys[i] + 330, gx, gy - 80, gx, gy);
        cairo_set_source_rgba(cr, 0.35, 0.3, 0.32, 0.8);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
      }
      ribbon(cr, gx, gy, 995, 1.6, 24);
      for (int i = 0; i < 3; ++i) {
        // i is captured by copy, so each shape keeps its own balloon's index.
        auto shape = [&, i](cairo_t* c) { egg(c, xs[i], ys[i], 190, 225); };
        body(cr, b.s(), shape, looks[i], 280 + i);
        shine(cr, b.s(), shape, xs[i] - 80, ys[i] - 100, 0.65, false);
        knot(cr, xs[i], ys[i] + 222, looks[i], 0.75);
      }
      break;
    }
    case 29: {  // red foil heart that says "love"
      const Look look{hex(0xff9aa0), hex(0xe0283e), hex(0x7a0c20), true};
      auto shape = [&](cairo_t* c) { heart(c, cx, 420, 700, 650); };
      ribbon(cr, cx, 770, 992, 3.0, 30);
      body(cr, b.s(), shape, look, 29);
      // A box from cx - 230, 460 wide, centres the word on the balloon; it is drawn before the
      // shine so the gloss lies over the lettering.
      love_word(cr, cx - 230, 330, 460);
      shine(cr, b.s(), shape, cx - 190, 250, 0.9, true);
      knot(cr, cx, 742, look);
      break;
    }
    case 30: {  // polka dots
      const Look look{hex(0xd4a4ff), hex(0x8a4fd0), hex(0x3e1f78)};
      const double ccy = 400, rx = 300, ry = 350;
      auto shape = [&](cairo_t* c) { egg(c, cx, ccy, rx, ry); };
      ribbon(cr, cx, 780, 992, 3.2, -20);
      body(cr, b.s(), shape, look, 30);
      cairo_save(cr);
      cairo_new_path(cr);
      shape(cr);
      // The clip keeps the dots inside the outline; the restore lifts it before the shading.
      cairo_clip(cr);
      // Rows lie at latitudes -0.45 to 0.9 rad and columns every 0.5 rad of longitude; odd rows
      // shift by 0.25, including row -1, whose remainder is -1 and so counts as odd.
      for (int row = -1; row <= 2; ++row) {
        const double lat = row * 0.45;
        for (int col = -4; col <= 4; ++col) {
          const double lon = col * 0.5 + (row % 2 ? 0.25 : 0);
          // Dots more than 1.5 rad round the side are skipped.
          if (std::fabs(lon) > 1.5) continue;
          // Projects each dot onto the egg treated as an ellipsoid; the dot's width shrinks with
          // cos(lon) and its height with cos(lat), so dots near the edge foreshorten.
          const double x = cx + rx * std::cos(lat) * std::sin(lon);
          const double y = ccy + ry * 0.95 * std::sin(lat);
          ellipse(cr, x, y, 34 * std::cos(lon), 34 * std::cos(lat));
          cairo_set_source_rgba(cr, 1, 0.98, 0.95, 0.9);
          cairo_fill(cr);
        }
      }
      cairo_restore(cr);
      // Shading comes after the dots so they darken with the body.
      shade_over(cr, shape, cx - 120, 260, 650, 0.4);
      shine(cr, b.s(), shape, cx - 130, 240, 1.0, false);
      knot(cr, cx, 752, look);
      break;
    }
    case 31: {  // pastel peach
      const Look look{hex(0xfff0e4), hex(0xffc7a8), hex(0xd98a78)};
      auto shape = [&](cairo_t* c) { egg(c, cx, 410, 290, 340); };
      single(b, shape, look, cx, 752, cx - 120, 250, 31, -24);
      break;
    }
    case 32: {  // sunset gradient
      const Look look{hex(0xffd0e0), hex(0xff8fb0), hex(0x9c3460)};
      auto shape = [&](cairo_t* c) { egg(c, cx, 400, 300, 350); };
      ribbon(cr, cx, 780, 992, 3.2, 30);
      body(cr, b.s(), shape, look, 32);
      cairo_save(cr);
      cairo_new_path(cr);
      shape(cr);
      // The gradient runs in canvas space from y = 50 to 750, exactly the egg's top and bottom
      // (400 ± 350).
      Pattern g(cairo_pattern_create_linear(0, 50, 0, 750));
      add_stop(g.get(), 0, hex(0xff5fa0, 0.75));
      add_stop(g.get(), 0.5, hex(0xff9a4a, 0.75));
      add_stop(g.get(), 1, hex(0xffe066, 0.8));
      cairo_set_source(cr, g.get());
      cairo_fill(cr);
      cairo_restore(cr);
      shade_over(cr, shape, cx - 110, 250, 640, 0.45);
      cairo_new_path(cr);
      shape(cr);
      set_source(cr, hex(0x8a3040, 0.6));
      cairo_set_line_width(cr, 7);
      cairo_stroke(cr);
      shine(cr, b.s(), shape, cx - 130, 240, 1.0, false);
      knot(cr, cx, 752, {hex(0xfff0a0), hex(0xffd060), hex(0xa0602a)});
      break;
    }
    case 33: {  // see-through latex: the far wall shows as a brighter ring
      // alpha 0.5 makes the wash see-through; inside body the shade tone becomes 0.65.
      const Look look{hex(0xd8fbff), hex(0x7fd6e6), hex(0x2f8aa8), false, 0.5};
      auto shape = [&](cairo_t* c) { egg(c, cx, 400, 300, 350); };
      ribbon(cr, cx, 780, 992, 3.2, 26);
      body(cr, b.s(), shape, look, 33);
      soft_layer(
          cr, b.s(), 30,
          [&](cairo_t* l) {
            shape(l);
            cairo_set_source_rgba(l, 1, 1, 1, 0.35);
            cairo_set_line_width(l, 60);
            cairo_stroke(l);
          },
          shape);
      shine(cr, b.s(), shape, cx - 130, 240, 1.0, false);
      gloss(cr, b.s(), shape, cx + 150, 560, 60, 24, -0.6, 0.5, 16);
      knot(cr, cx, 752, {hex(0xbff0f8), hex(0x6ac4d8), hex(0x2f8aa8)});
      break;
    }
    case 34: {  // crescent moon in pale gold foil
      const Look look{hex(0xfffbe0), hex(0xf1d98a), hex(0x9a7a34), true};
      // Circle centred at (cx - 20, 410) with radius 350, bitten by a circle of radius 300 up and
      // to the right; the numbers traced at the crescent function come from these.
      auto shape = [&](cairo_t* c) { crescent(c, cx - 20, 410, 350, cx + 190, 310, 300); };
      ribbon(cr, cx - 20, 786, 992, 2.6, 20);
      body(cr, b.s(), shape, look, 34);
      shine(cr, b.s(), shape, cx - 240, 360, 0.8, true);
      // The moon hangs from its lower tip.
      knot(cr, cx - 20, 756, look);
      // A little star keeping it company.
      auto spark = [&](cairo_t* c) { star(c, cx + 200, 330, 80, 34, 5); };
      body(cr, b.s(), spark, {hex(0xfffbe0), hex(0xf5d36a), hex(0x9a7a34), true}, 341);
      break;
    }
    case 35: {  // flower: five round petals round a golden middle
      const Look petal{hex(0xffd6ec), hex(0xf48cc0), hex(0xa23c78)};
      const double ccy = 400;
      // All five petal circles as one shape, used only for the shared shine; the bodies below are
      // washed one petal at a time, each with its own seed.
      auto petals = [&](cairo_t* c) {
        for (int i = 0; i < 5; ++i) {
          const double a = -M_PI / 2 + i * 2 * M_PI / 5;
          cairo_new_sub_path(c);
          // Petal centres sit 190 from the middle with radius 170; neighbours are about 223 apart,
          // less than 340, so the petals overlap.
          cairo_arc(c, cx + 190 * std::cos(a), ccy + 190 * std::sin(a), 170, 0, 2 * M_PI);
          cairo_close_path(c);
        }
      };
      ribbon(cr, cx, 780, 992, 3.0, -26);
      // The short string from 600 to 760 is drawn before the petals, which hide its upper part.
      cairo_move_to(cr, cx, 600);
      cairo_line_to(cr, cx, 760);
      cairo_set_source_rgba(cr, 0.35, 0.3, 0.32, 0.8);
      cairo_set_line_width(cr, 5);
      cairo_stroke(cr);
      for (int i = 0; i < 5; ++i) {
        const double a = -M_PI / 2 + i * 2 * M_PI / 5;
        auto one = [&, a](cairo_t* c) {
          cairo_new_sub_path(c);
          cairo_arc(c, cx + 190 * std::cos(a), ccy + 190 * std::sin(a), 170, 0, 2 * M_PI);
          cairo_close_path(c);
        };
        body(cr, b.s(), one, petal, 350 + i);
      }
      // The middle is washed after all five petals, so it covers their inner edges.
      auto middle = [&](cairo_t* c) { ellipse(c, cx, ccy, 130, 130); };
      body(cr, b.s(), middle, {hex(0xfff4b0), hex(0xf5c842), hex(0xa06a14)}, 355);
      shine(cr, b.s(), petals, cx - 220, 250, 0.8, false);
      shine(cr, b.s(), middle, cx - 40, ccy - 50, 0.5, false);
      knot(cr, cx, 752, petal);
      break;
    }
    default:
      break;
  }
  write_png(b.s(), path);
}

}  // namespace

// One file per case, numbered 23 to 35.
void paint_balloons(const std::string& root) {
  for (int n = 23; n <= 35; ++n)
    paint_balloon(n, root + "/page/balloons/Untitled_Artwork-" + std::to_string(n) + ".png");
}

}  // namespace art
