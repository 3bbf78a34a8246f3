// Eight sitting plush toys built from one soft pattern (tail, pear body,
// feet, arms, big head) and dressed per animal: ears, markings, eyes, nose,
// collar. Fur edges are tufted, seams stitched, eyes buttons or embroidery.
#include <cmath>
#include <vector>

#include "paint.h"
#include "pieces.h"

namespace art {
namespace {

// Every coordinate in this file is a literal pixel position on this 1024-square canvas, so
// changing kSize moves only the centre line (kCx) and does not rescale the shapes.
constexpr int kSize = 1024;
constexpr double kCx = kSize / 2.0;

// Cat and Pointy both use triangle_ear with different tips, Round uses two ellipses, Horns draws a
// horn and a fin per side, and Floppy is painted later, after the face, so it hangs over the head.
enum class Ears { Cat, Pointy, Floppy, Round, Horns };
// None leaves the tail Shape empty, and paint_plush skips the tail block for it.
enum class Tail { Cat, Dog, Dragon, None };

// kToys fills this aggregate by position, so reordering or inserting fields silently reassigns
// every toy's values.
struct Plush {
  const char* name;
  Rgba light, base, shade;  // fur
  Rgba pale;                // muzzle, belly and pads
  Rgba inner_ear;
  Rgba nose;
  Ears ears;
  Tail tail;
  bool button_eyes;         // else embroidered eyes in `iris`
  Rgba iris;
  // A default Rgba{} has alpha 1, so a toy without a collar has to spell out {0, 0, 0, 0}.
  Rgba collar;              // alpha 0: none
  bool stripes = false;     // tabby
  bool mask = false;        // husky face
  bool whiskers = false;
  bool belly = true;
  bool dragon = false;      // belly plates, spines and wings
  bool dog_muzzle = false;
  // Base of every random stream for the toy; each part adds its own offset (tail +1, body +2, head
  // +8 and so on) so the parts get different tufts.
  std::uint64_t seed = 1;
};

// ---- shapes ---------------------------------------------------------------

void body_shape(cairo_t* cr) {
  // Starting a sub-path keeps the outline from joining a current point left by earlier path calls,
  // which matters because fuzz, wash and the clips all replay this shape.
  cairo_new_sub_path(cr);
  // The outline is symmetric about kCx: top at y 430, bottom at 970, widest near x 232 and 792.
  cairo_move_to(cr, kCx, 430);
  cairo_curve_to(cr, 650, 430, 792, 640, 784, 830);
  cairo_curve_to(cr, 778, 930, 690, 970, kCx, 970);
  cairo_curve_to(cr, 334, 970, 246, 930, 240, 830);
  cairo_curve_to(cr, 232, 640, 374, 430, kCx, 430);
  cairo_close_path(cr);
}

// Spans x 210 to 814 and y 92 to 590, so it overlaps the body's top (430 to 590) and hides the
// neck once painted.
void head_shape(cairo_t* cr) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, kCx, 92);
  cairo_curve_to(cr, 700, 92, 814, 200, 814, 356);
  cairo_curve_to(cr, 814, 505, 684, 590, kCx, 590);
  cairo_curve_to(cr, 340, 590, 210, 505, 210, 356);
  cairo_curve_to(cr, 210, 200, 324, 92, kCx, 92);
  cairo_close_path(cr);
}

// Cairo stores path points in device space when they are added, so restoring the matrix afterwards
// keeps the ellipse rotated.
void rotated_ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, double angle) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angle);
  ellipse(cr, 0, 0, rx, ry);
  cairo_restore(cr);
}

// s is -1 or +1 and mirrors both the x offset and the tilt; for s = +1 the foot is centred at
// (654, 918).
Shape foot(double s) {
  return [s](cairo_t* cr) { rotated_ellipse(cr, kCx + s * 142, 918, 122, 80, s * 0.12); };
}
Shape arm(double s) {
  return [s](cairo_t* cr) { rotated_ellipse(cr, kCx + s * 118, 700, 74, 150, -s * 0.2); };
}

// A tube along a cubic curve whose width runs from w0 to w1, closed with a
// round tip.
Shape tapered(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3,
              double w0, double w1) {
  // Builds an outline by offsetting 49 samples of the cubic along its normal, running up one side,
  // rounding the end and coming back down the other side.
  return [=](cairo_t* cr) {
    const int n = 48;
    std::vector<double> lx, ly, rx, ry;
    for (int i = 0; i <= n; ++i) {
      const double t = static_cast<double>(i) / n, u = 1 - t;
      const double px = u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3;
      const double py = u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3;
      const double dx = 3 * u * u * (x1 - x0) + 6 * u * t * (x2 - x1) + 3 * t * t * (x3 - x2);
      const double dy = 3 * u * u * (y1 - y0) + 6 * u * t * (y2 - y1) + 3 * t * t * (y3 - y2);
      // The derivative is zero where a control point coincides with an end point; the floor keeps
      // the normal from dividing by zero there.
      const double len = std::max(1e-6, std::hypot(dx, dy));
      // Half of the width at t, taken linearly from w0 to w1; for w0 84 and w1 62 the half-width
      // is 42 at the start and 31 at the tip.
      const double w = (w0 + (w1 - w0) * t) / 2;
      // (-dy, dx)/len is the unit normal, so left and right points lie w on either side of the
      // curve point.
      lx.push_back(px - dy / len * w);
      ly.push_back(py + dx / len * w);
      rx.push_back(px + dy / len * w);
      ry.push_back(py - dx / len * w);
    }
    cairo_new_sub_path(cr);
    cairo_move_to(cr, lx[0], ly[0]);
    for (int i = 1; i <= n; ++i) cairo_line_to(cr, lx[i], ly[i]);
    // The midpoint of the last pair is the curve's end point (x3, y3).
    const double ex = (lx[n] + rx[n]) / 2, ey = (ly[n] + ry[n]) / 2;
    const double a = std::atan2(ly[n] - ey, lx[n] - ex);
    // The radius w1/2 equals the final half-width, so the half circle runs from the last left
    // point to the last right point without a step.
    cairo_arc_negative(cr, ex, ey, w1 / 2, a, a - M_PI);
    // Walking the right side backwards turns both sides and the cap into one closed loop.
    for (int i = n; i >= 0; --i) cairo_line_to(cr, rx[i], ry[i]);
    cairo_close_path(cr);
  };
}

// inset pulls both base corners and the tip towards the inside of the ear; for s = +1, tip_x 262
// and tip_y 40, inset 0 puts the tip at (774, 40) and inset 40 puts it at (766, 84), giving the
// smaller inner ear.
Shape triangle_ear(double s, double tip_x, double tip_y, double inset) {
  return [=](cairo_t* cr) {
    const double bx0 = kCx + s * (150 - inset * 0.3), by0 = 150 + inset * 0.6;
    const double bx1 = kCx + s * (300 - inset * 0.9), by1 = 300 - inset * 0.2;
    const double tx = kCx + s * (tip_x - inset * 0.2), ty = tip_y + inset * 1.1;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, bx0, by0);
    cairo_curve_to(cr, bx0 + s * 40, by0 - 60, tx - s * 30, ty + 10, tx, ty);
    cairo_curve_to(cr, tx + s * 30, ty + 40, bx1 + s * 20, by1 - 80, bx1, by1);
    cairo_close_path(cr);
  };
}

// ---- fur ------------------------------------------------------------------

// Tufts along the outline of `shape`, leaning outwards.
void fuzz(cairo_t* cr, cairo_surface_t* s, const Shape& shape, Rgba light, Rgba base, Rgba shade,
          double length, std::uint64_t seed) {
  // Clearing first means only this shape is flattened; cairo_copy_path_flat turns its curves into
  // line segments.
  cairo_new_path(cr);
  shape(cr);
  cairo_path_t* flat = cairo_copy_path_flat(cr);
  cairo_new_path(cr);
  std::vector<std::pair<double, double>> pts;
  // Elements are variable length, so the loop steps by header.length and keeps only move-to and
  // line-to points; close-path elements carry no point.
  for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
    const cairo_path_data_t& d = flat->data[i];
    if (d.header.type == CAIRO_PATH_MOVE_TO || d.header.type == CAIRO_PATH_LINE_TO)
      pts.push_back({flat->data[i + 1].point.x, flat->data[i + 1].point.y});
  }
  cairo_path_destroy(flat);
  // With fewer than three points there is no area to tell the winding from.
  if (pts.size() < 3) return;
  // Shoelace sum (twice the signed area); its sign gives the winding, which decides the outward
  // side of each edge.
  double area = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const auto& a = pts[i];
    const auto& b = pts[(i + 1) % pts.size()];
    area += a.first * b.second - b.first * a.second;
  }
  const double orient = area > 0 ? 1 : -1;  // clockwise on screen when positive
  Random rnd(seed);
  soft_layer(cr, s, 2.4, [&](cairo_t* l) {
    cairo_set_line_cap(l, CAIRO_LINE_CAP_ROUND);
    double carry = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const auto& a = pts[i];
      const auto& b = pts[(i + 1) % pts.size()];
      const double dx = b.first - a.first, dy = b.second - a.second, len = std::hypot(dx, dy);
      if (len < 1e-6) continue;
      // Multiplying by orient makes the normal point away from the interior whichever way the
      // shape was wound.
      const double nx = dy / len * orient, ny = -dx / len * orient;  // outward
      // Tufts fall every 9 pixels along the perimeter; carry keeps that spacing across corners,
      // e.g. on a 20-pixel edge tufts sit at 0, 9 and 18, and the next edge starts at 7.
      for (double t = carry; t < len; t += 9) {
        const double x = a.first + dx * t / len, y = a.second + dy * t / len;
        // Each tuft leans up to 0.6 radians off the normal and is 40 to 80 percent of `length`
        // long.
        const double turn = rnd.range(-0.6, 0.6), ln = length * rnd.range(0.4, 0.8);
        const double ox = nx * std::cos(turn) - ny * std::sin(turn);
        const double oy = nx * std::sin(turn) + ny * std::cos(turn);
        // The stroke straddles the edge, 0.6 of its length inside and 0.45 outside, so tufts cover
        // the outline instead of floating beside it.
        cairo_move_to(l, x - ox * ln * 0.6, y - oy * ln * 0.6);
        cairo_line_to(l, x + ox * ln * 0.45, y + oy * ln * 0.45);
        const double pick = rnd.unit();
        // About 30 percent of tufts take the light colour, 50 percent the base and 20 percent the
        // shade.
        const Rgba c = pick < 0.3 ? light : pick < 0.8 ? base : shade;
        set_source(l, with_alpha(c, 0.85));
        cairo_set_line_width(l, rnd.range(3, 6));
        cairo_stroke(l);
        carry = t + 9 - len;
      }
      if (carry < 0) carry = 0;
    }
  });
}

void fur_part(cairo_t* cr, cairo_surface_t* s, const Shape& shape, Rgba light, Rgba base, Rgba shade,
              std::uint64_t seed, double tuft = 20) {
  // Positional Wash: light at (0.35, 0.28) of the box, edge 0.5, outline 0 and rim 0.45; the tufts
  // take the place of a drawn outline.
  Wash w{light, base, shade, 0.35, 0.28, 0.5, 0, 0.45, seed};
  w.blotches = false;
  wash(cr, s, shape, w);
  // A tuft length of 0 (the dragon's tail) skips the fur edge; seed * 7 + 3 gives the tufts a
  // stream apart from the wash's.
  if (tuft > 0) fuzz(cr, s, shape, light, base, shade, tuft, seed * 7 + 3);
}
// Same as above with the toy's three fur colours.
void fur_part(cairo_t* cr, cairo_surface_t* s, const Shape& shape, const Plush& p, std::uint64_t seed,
              double tuft = 20) {
  fur_part(cr, s, shape, p.light, p.base, p.shade, seed, tuft);
}

// Soft paint inside `clip`: a blurred fill of `paint`.
void patch(cairo_t* cr, cairo_surface_t* s, const Shape& clip, double blur_radius, Rgba colour,
           const std::function<void(cairo_t*)>& paths) {
  // The paths are filled on a separate layer and blurred, and the result is clipped to `clip`, so
  // the soft edge is cut off sharply at the shape's border.
  soft_layer(
      cr, s, blur_radius,
      [&](cairo_t* l) {
        paths(l);
        set_source(l, colour);
        cairo_fill(l);
      },
      clip);
}

// Strokes and so consumes the caller's current path, which must already be built; the dash (16 on,
// 11 off) is reset afterwards so later strokes stay solid.
void stitches(cairo_t* cr, Rgba colour, double width = 5) {
  const double dash[] = {16, 11};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  set_source(cr, colour);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
}

// ---- face -----------------------------------------------------------------

void eye(cairo_t* cr, const Plush& p, double x, double y) {
  // Button eyes are a dark dome with the gradient centre offset up and left; embroidered eyes
  // stack a white, an iris gradient, a pupil and an outline.
  const double r = 38;
  if (p.button_eyes) {
    ellipse(cr, x, y, r, r);
    Pattern g(cairo_pattern_create_radial(x - r * 0.3, y - r * 0.3, r * 0.1, x, y, r));
    cairo_pattern_add_color_stop_rgb(g.get(), 0, 0.32, 0.3, 0.32);
    cairo_pattern_add_color_stop_rgb(g.get(), 1, 0.04, 0.03, 0.05);
    cairo_set_source(cr, g.get());
    cairo_fill(cr);
  } else {
    ellipse(cr, x, y, r * 1.02, r * 1.1);
    cairo_set_source_rgba(cr, 0.97, 0.96, 0.92, 1);
    cairo_fill(cr);
    ellipse(cr, x, y + 3, r * 0.8, r * 0.9);
    Pattern g(cairo_pattern_create_radial(x, y - r * 0.3, r * 0.1, x, y, r));
    add_stop(g.get(), 0, lighter(p.iris, 0.4));
    add_stop(g.get(), 1, darker(p.iris, 0.3));
    cairo_set_source(cr, g.get());
    cairo_fill(cr);
    ellipse(cr, x, y + 4, r * 0.38, r * 0.55);
    cairo_set_source_rgba(cr, 0.05, 0.04, 0.05, 1);
    cairo_fill(cr);
    ellipse(cr, x, y, r * 1.02, r * 1.1);
    cairo_set_source_rgba(cr, 0.1, 0.08, 0.08, 0.9);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
  }
  // Both kinds of eye get the same two catchlights: a large one up-left and a small one
  // down-right.
  ellipse(cr, x - r * 0.35, y - r * 0.38, r * 0.22, r * 0.2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
  cairo_fill(cr);
  ellipse(cr, x + r * 0.3, y + r * 0.35, r * 0.09, r * 0.09);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
  cairo_fill(cr);
}

void face(cairo_t* cr, cairo_surface_t* s, const Plush& p) {
  // Dog muzzles sit 12 pixels lower and are wider and taller (142 by 100 against 118 by 80).
  const double my = p.dog_muzzle ? 452 : 440;
  const double mrx = p.dog_muzzle ? 142 : 118, mry = p.dog_muzzle ? 100 : 80;
  auto muzzle = [&](cairo_t* c) { ellipse(c, kCx, my, mrx, mry); };
  Wash mw{lighter(p.pale, 0.3), p.pale, mix(p.pale, p.shade, 0.4), 0.4, 0.3, 0.3, 0, 0.2, p.seed + 40};
  // Washing inside soft_layer blurs the whole muzzle by radius 5, so it blends into the head fur.
  soft_layer(cr, s, 5, [&](cairo_t* l) { wash(l, s, muzzle, mw); });
  // A fresh path ensures the stitches follow only the muzzle ellipse.
  cairo_new_path(cr);
  muzzle(cr);
  stitches(cr, with_alpha(darker(p.shade, 0.3), 0.55), 4);

  // Cheek blush.
  patch(cr, s, head_shape, 22, hex(0xff7f8f, 0.3), [](cairo_t* l) {
    // Blush sits 215 pixels either side of centre and is clipped to the head, so its blur cannot
    // spill onto the background.
    ellipse(l, kCx - 215, 432, 52, 30);
    ellipse(l, kCx + 215, 432, 52, 30);
  });

  // Eyes are 112 pixels either side of centre at y 335, above the muzzle (440 or 452).
  eye(cr, p, kCx - 112, 335);
  eye(cr, p, kCx + 112, 335);

  // Nose: a rounded triangle with a shine.
  const double ny = my - mry * 0.45, nw = p.dog_muzzle ? 50 : 34, nh = p.dog_muzzle ? 36 : 24;
  // Starting a new path keeps the nose from joining any point left from the eyes; cat muzzles put
  // its centre at y 440 - 80 * 0.45 = 404.
  cairo_new_path(cr);
  cairo_move_to(cr, kCx - nw, ny - nh * 0.5);
  cairo_curve_to(cr, kCx - nw * 0.4, ny - nh * 0.9, kCx + nw * 0.4, ny - nh * 0.9, kCx + nw, ny - nh * 0.5);
  cairo_curve_to(cr, kCx + nw, ny + nh * 0.2, kCx + nw * 0.3, ny + nh * 0.9, kCx, ny + nh * 0.9);
  cairo_curve_to(cr, kCx - nw * 0.3, ny + nh * 0.9, kCx - nw, ny + nh * 0.2, kCx - nw, ny - nh * 0.5);
  cairo_close_path(cr);
  set_source(cr, p.nose);
  cairo_fill_preserve(cr);
  set_source(cr, with_alpha(darker(p.nose, 0.5), 0.8));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  ellipse(cr, kCx - nw * 0.35, ny - nh * 0.35, nw * 0.25, nh * 0.18);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
  cairo_fill(cr);

  // Embroidered mouth.
  const double mt = ny + nh * 0.9;
  // A short vertical stroke from the nose bottom, then two curves meeting at its lower end, form
  // the embroidered mouth.
  cairo_move_to(cr, kCx, mt);
  cairo_line_to(cr, kCx, mt + 22);
  cairo_move_to(cr, kCx - 44, mt + 16);
  cairo_curve_to(cr, kCx - 34, mt + 40, kCx - 6, mt + 40, kCx, mt + 22);
  cairo_curve_to(cr, kCx + 6, mt + 40, kCx + 34, mt + 40, kCx + 44, mt + 16);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  set_source(cr, with_alpha(darker(p.nose, 0.35), 0.95));
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);

  // Three curved whiskers per side fan out, each further down and longer; here `s` is the side
  // sign and hides the surface parameter.
  if (p.whiskers) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int s = -1; s <= 1; s += 2) {
      for (int k = 0; k < 3; ++k) {
        cairo_move_to(cr, kCx + s * 90, my - 10 + k * 18);
        cairo_curve_to(cr, kCx + s * 150, my - 22 + k * 22, kCx + s * 200, my - 30 + k * 30,
                       kCx + s * 250, my - 40 + k * 40);
      }
    }
    // A channel sum under 1 counts as dark fur: the black cat's base sums to about 0.5 and gets
    // pale whiskers, the white cat's gets dark ones.
    const bool dark = p.base.r + p.base.g + p.base.b < 1.0;
    cairo_set_source_rgba(cr, dark ? 0.85 : 0.35, dark ? 0.85 : 0.32, dark ? 0.85 : 0.3, 0.7);
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
  }
}

// ---- the whole toy ----------------------------------------------------------

void paint_plush(const Plush& p, const std::string& path) {
  // Painting is strictly back to front: shadow, tail, wings, ears, body and its markings, feet,
  // arms, collar band, head, face, floppy ears, then collar bow or tag.
  Surface surface = new_surface(kSize, kSize);
  Context context = new_context(surface.get());
  cairo_t* cr = context.get();
  cairo_surface_t* s = surface.get();
  const Rgba stitch = with_alpha(darker(p.shade, 0.35), 0.6);

  // The shadow sits at y 985, just under the feet (918 +/- 80).
  contact_shadow(cr, s, kCx, 985, 370, 26, 0.5);

  // Tail, behind everything.
  Shape tail;
  // For Tail::None the Shape stays empty, which the test below relies on.
  switch (p.tail) {
    case Tail::Cat: tail = tapered(700, 900, 900, 880, 920, 640, 850, 520, 84, 62); break;
    case Tail::Dog: tail = tapered(720, 900, 860, 900, 900, 800, 930, 700, 90, 54); break;
    case Tail::Dragon: tail = tapered(700, 930, 880, 980, 990, 900, 985, 770, 150, 40); break;
    case Tail::None: break;
  }
  if (tail) {
    // A tuft length of 0 keeps the dragon's tail smooth, without fur.
    fur_part(cr, s, tail, p, p.seed + 1, p.dragon ? 0 : 22);
    if (p.stripes) {
      patch(cr, s, tail, 4, with_alpha(darker(p.base, 0.35), 0.7), [](cairo_t* l) {
        // Four rings stepping up the tail by 80 pixels, each tilted 0.25 radians further.
        for (int k = 0; k < 4; ++k) rotated_ellipse(l, 905 - k * 3, 830 - k * 80, 60, 14, -0.3 - k * 0.25);
      });
    }
    if (p.dragon) {
      for (int k = 0; k < 4; ++k) {
        // Spines climb along the tail, y dropping by k*k*12, e.g. k = 3 puts the base at y 827.
        const double x = 780 + k * 55, y = 935 - k * k * 12;
        cairo_move_to(cr, x - 26, y - 30);
        cairo_line_to(cr, x + 4, y - 82 + k * 8);
        cairo_line_to(cr, x + 26, y - 30);
        cairo_close_path(cr);
        set_source(cr, hex(0xf2c14e));
        cairo_fill_preserve(cr);
        set_source(cr, with_alpha(darker(p.shade, 0.3), 0.7));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
      }
    }
  }

  // Wings are painted before the body so the body covers their roots at the shoulders.
  if (p.dragon) {  // little wings behind the shoulders
    for (int sd = -1; sd <= 1; sd += 2) {
      auto wing = [sd](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, kCx + sd * 180, 560);
        cairo_curve_to(c, kCx + sd * 300, 420, kCx + sd * 400, 420, kCx + sd * 430, 470);
        cairo_curve_to(c, kCx + sd * 400, 520, kCx + sd * 410, 560, kCx + sd * 390, 600);
        cairo_curve_to(c, kCx + sd * 340, 600, kCx + sd * 320, 640, kCx + sd * 300, 660);
        cairo_close_path(c);
      };
      // Wings use fixed purple colours rather than the toy's fur, with a 5-pixel outline.
      Wash ww{hex(0xd9c2f5), hex(0x9b78d6), hex(0x55388c), 0.5, 0.3, 0.4, 5, 0.3, p.seed + 60};
      wash(cr, s, wing, ww);
    }
  }

  // Ears behind the head.
  const Rgba ear_light = lighter(p.base, 0.1);
  // Pointy ears reach higher (tip y 14 against 40) and sit slightly closer to the centre (250
  // against 262).
  if (p.ears == Ears::Cat || p.ears == Ears::Pointy) {
    const double tip_x = p.ears == Ears::Pointy ? 250 : 262, tip_y = p.ears == Ears::Pointy ? 14 : 40;
    for (int sd = -1; sd <= 1; sd += 2) {
      Shape outer = triangle_ear(sd, tip_x, tip_y, 0), inner = triangle_ear(sd, tip_x, tip_y, 40);
      // p.seed + 10 + sd gives p.seed + 9 and p.seed + 11, so the two ears differ.
      fur_part(cr, s, outer, ear_light, p.base, p.shade, p.seed + 10 + sd, 14);
      Wash iw{lighter(p.inner_ear, 0.3), p.inner_ear, darker(p.inner_ear, 0.2), 0.5, 0.6, 0.3, 0, 0,
              p.seed + 12};
      // The inner ear is washed on a layer blurred by radius 4, so its edge fades into the outer
      // fur.
      soft_layer(cr, s, 4, [&](cairo_t* l) { wash(l, s, inner, iw); });
    }
  } else if (p.ears == Ears::Round) {
    for (int sd = -1; sd <= 1; sd += 2) {
      auto outer = [sd](cairo_t* c) { ellipse(c, kCx + sd * 220, 148, 92, 88); };
      auto inner = [sd](cairo_t* c) { ellipse(c, kCx + sd * 220, 152, 52, 50); };
      fur_part(cr, s, outer, p, p.seed + 10 + sd, 14);
      // Clipping the inner patch to the outer ear keeps its blur inside the ear.
      patch(cr, s, outer, 6, p.inner_ear, inner);
    }
  } else if (p.ears == Ears::Horns) {
    for (int sd = -1; sd <= 1; sd += 2) {
      // Horns taper from 70 to 16 pixels wide and curve up and outwards from the top of the head.
      Shape horn = tapered(kCx + sd * 120, 150, kCx + sd * 130, 90, kCx + sd * 170, 40, kCx + sd * 200, 16, 70, 16);
      Wash hw{hex(0xfff6dc), hex(0xf0deb0), hex(0xb39a62), 0.3, 0.3, 0.3, 5, 0.2, p.seed + 20};
      wash(cr, s, horn, hw);
      // The fin reuses the ear outline with its tip at (kCx +/- 330, 160), beside the horn.
      Shape fin = triangle_ear(sd, 330, 160, 0);
      Wash fw{hex(0xf9dc8a), hex(0xf2c14e), hex(0xa8791c), 0.4, 0.4, 0.3, 5, 0.2, p.seed + 21};
      wash(cr, s, fin, fw);
    }
  }

  // Body, feet and arms.
  fur_part(cr, s, body_shape, p, p.seed + 2);
  if (p.belly) {
    if (p.dragon) {
      // Dragon belly plates: a golden ellipse with five sagging lines, clipped so the lines stop
      // at its edge.
      auto plate = [](cairo_t* c) { ellipse(c, kCx, 760, 150, 190); };
      Wash bw{hex(0xfff3b8), hex(0xf0d77a), hex(0xbf9c3c), 0.4, 0.3, 0.3, 0, 0.1, p.seed + 30};
      wash(cr, s, plate, bw);
      // Save and restore drop the plate clip again before anything else is painted.
      cairo_save(cr);
      cairo_new_path(cr);
      plate(cr);
      cairo_clip(cr);
      for (int k = 0; k < 5; ++k) {
        cairo_move_to(cr, kCx - 160, 640 + k * 62);
        cairo_curve_to(cr, kCx - 60, 660 + k * 62, kCx + 60, 660 + k * 62, kCx + 160, 640 + k * 62);
        set_source(cr, hex(0xa8812c, 0.6));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
      }
      cairo_restore(cr);
    } else {
      // Non-dragon bellies are a blurred pale ellipse clipped to the body.
      patch(cr, s, body_shape, 18, with_alpha(p.pale, 0.9),
            [](cairo_t* l) { ellipse(l, kCx, 770, 165, 170); });
    }
  }
  if (p.stripes) {
    patch(cr, s, body_shape, 5, with_alpha(darker(p.base, 0.32), 0.6), [](cairo_t* l) {
      for (int sd = -1; sd <= 1; sd += 2)
        for (int k = 0; k < 3; ++k) rotated_ellipse(l, kCx + sd * 250, 650 + k * 90, 70, 15, sd * (0.5 - k * 0.15));
    });
  }
  // Front seam from y 600 to 960; the fresh path makes the stitches follow only this line.
  cairo_new_path(cr);
  cairo_move_to(cr, kCx, 600);
  cairo_line_to(cr, kCx, 960);
  if (!p.dragon) stitches(cr, stitch);

  for (int sd = -1; sd <= 1; sd += 2) {
    const Shape f = foot(sd);
    fur_part(cr, s, f, p, p.seed + 3 + sd, 14);
    // Dragons get golden pads; others use the pale muzzle colour.
    const Rgba pad = p.dragon ? hex(0xf0d77a) : p.pale;
    patch(cr, s, f, 4, pad, [sd](cairo_t* l) { rotated_ellipse(l, kCx + sd * 150, 926, 64, 44, sd * 0.12); });
    // Three toe beans per foot, except for round-eared toys and dragons; dragons get claws
    // instead.
    if (p.ears != Ears::Round && !p.dragon) {
      patch(cr, s, f, 3, pad, [sd](cairo_t* l) {
        for (int k = -1; k <= 1; ++k) ellipse(l, kCx + sd * 150 + k * 40, 868 + std::abs(k) * 10, 15, 13);
      });
    }
    if (p.dragon) {
      for (int k = -1; k <= 1; ++k) {
        ellipse(cr, kCx + sd * 150 + k * 42, 852 + std::abs(k) * 12, 14, 11);
        set_source(cr, hex(0xfff6dc));
        cairo_fill(cr);
      }
    }
  }
  for (int sd = -1; sd <= 1; sd += 2) {
    const Shape a = arm(sd);
    // A larger, slightly inward copy of the arm (108 against 118) darkens the body first, so the
    // arm appears to rest on it.
    patch(cr, s, body_shape, 20, with_alpha(darker(p.shade, 0.3), 0.35),
          [sd](cairo_t* l) { rotated_ellipse(l, kCx + sd * 108, 716, 80, 150, -sd * 0.2); });
    fur_part(cr, s, a, p, p.seed + 5 + sd, 16);
    if (p.stripes) {
      patch(cr, s, a, 4, with_alpha(darker(p.base, 0.32), 0.6), [sd](cairo_t* l) {
        for (int k = 0; k < 3; ++k) rotated_ellipse(l, kCx + sd * 125, 650 + k * 60, 62, 12, -sd * 0.3);
      });
    }
  }

  // Collar under the chin.
  if (p.collar.a > 0) {
    // The band is stroked 52 wide in a darker shade, then 40 wide in the collar colour, leaving a
    // 6-pixel border on each side; the head painted later covers its top.
    cairo_move_to(cr, kCx - 190, 568);
    cairo_curve_to(cr, kCx - 120, 624, kCx + 120, 624, kCx + 190, 568);
    set_source(cr, darker(p.collar, 0.3));
    cairo_set_line_width(cr, 52);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    set_source(cr, p.collar);
    cairo_set_line_width(cr, 40);
    cairo_stroke(cr);
  }

  // Head: shadow on the body first, then the head with its markings.
  patch(cr, s, body_shape, 26, with_alpha(darker(p.shade, 0.4), 0.45),
        [](cairo_t* l) { ellipse(l, kCx, 600, 250, 50); });
  // The head comes after its cast shadow on the body and covers the shoulders, ears and collar
  // band.
  fur_part(cr, s, head_shape, p, p.seed + 8, 22);
  // The husky mask paints the lower face, two brow spots and a blaze between the eyes in the pale
  // colour.
  if (p.mask) {
    patch(cr, s, head_shape, 10, with_alpha(p.pale, 0.97), [](cairo_t* l) {
      ellipse(l, kCx, 500, 250, 150);
      ellipse(l, kCx - 112, 262, 34, 20);
      ellipse(l, kCx + 112, 262, 34, 20);
      ellipse(l, kCx, 250, 34, 120);
    });
  }
  if (p.stripes) {
    patch(cr, s, head_shape, 5, with_alpha(darker(p.base, 0.35), 0.7), [](cairo_t* l) {
      rotated_ellipse(l, kCx, 170, 14, 62, 0);
      rotated_ellipse(l, kCx - 55, 180, 12, 52, -0.3);
      rotated_ellipse(l, kCx + 55, 180, 12, 52, 0.3);
      for (int sd = -1; sd <= 1; sd += 2) {
        rotated_ellipse(l, kCx + sd * 275, 380, 50, 12, sd * 0.25);
        rotated_ellipse(l, kCx + sd * 270, 430, 44, 11, -sd * 0.05);
      }
    });
  }
  if (p.dragon) {  // soft spines along the crown
    for (int k = -2; k <= 2; ++k) {
      // Crown spines fan out along a curve, y = 100 + k*k*10, so the outer ones sit lower.
      const double x = kCx + k * 52, y = 100 + k * k * 10;
      cairo_move_to(cr, x - 22, y + 12);
      cairo_curve_to(cr, x - 12, y - 20, x - 2, y - 40, x, y - 46);
      cairo_curve_to(cr, x + 2, y - 40, x + 12, y - 20, x + 22, y + 12);
      cairo_close_path(cr);
      set_source(cr, hex(0xf2c14e));
      cairo_fill_preserve(cr);
      set_source(cr, with_alpha(darker(p.shade, 0.3), 0.7));
      cairo_set_line_width(cr, 4);
      cairo_stroke(cr);
    }
  }
  cairo_new_path(cr);
  cairo_move_to(cr, kCx, 100);
  // With a mask the seam is only 20 pixels long, so it does not cross the pale blaze.
  cairo_line_to(cr, kCx, p.mask ? 120 : 290);
  // Stripes and spines take the place of the head seam.
  if (!p.stripes && !p.dragon) stitches(cr, stitch);

  // The face goes on after all head markings so they cannot cover the eyes or muzzle.
  face(cr, s, p);

  // Floppy ears hang over the sides of the head.
  if (p.ears == Ears::Floppy) {
    for (int sd = -1; sd <= 1; sd += 2) {
      // Floppy ears are drawn after the face, over the sides of the head, and in slightly darker
      // fur so they stand apart from it.
      Shape ear = tapered(kCx + sd * 220, 150, kCx + sd * 330, 170, kCx + sd * 330, 360, kCx + sd * 300, 430, 120, 120);
      fur_part(cr, s, ear, darker(p.light, 0.12), darker(p.base, 0.15), darker(p.shade, 0.1),
               p.seed + 15 + sd, 14);
      cairo_new_path(cr);
      cairo_move_to(cr, kCx + sd * 245, 200);
      cairo_curve_to(cr, kCx + sd * 300, 260, kCx + sd * 300, 340, kCx + sd * 285, 400);
      stitches(cr, stitch, 4);
    }
  }

  // Collar tag or bow, in front of the chin.
  if (p.collar.a > 0) {
    // Round- and cat-eared toys get a bow of two loops and a knot; all others get a round golden
    // tag with a shine.
    if (p.ears == Ears::Round || p.ears == Ears::Cat) {
      for (int sd = -1; sd <= 1; sd += 2) {
        auto loop = [sd](cairo_t* c) { rotated_ellipse(c, kCx + sd * 52, 606, 56, 32, sd * -0.25); };
        Wash bw{lighter(p.collar, 0.3), p.collar, darker(p.collar, 0.35), 0.4, 0.3, 0.3, 4, 0.2, p.seed + 70};
        wash(cr, s, loop, bw);
      }
      auto knot = [](cairo_t* c) { ellipse(c, kCx, 606, 22, 24); };
      Wash kw{lighter(p.collar, 0.3), p.collar, darker(p.collar, 0.35), 0.4, 0.3, 0.2, 4, 0, p.seed + 71};
      wash(cr, s, knot, kw);
    } else {
      auto tag = [](cairo_t* c) { ellipse(c, kCx, 636, 30, 30); };
      Wash tw{hex(0xfff4c0), hex(0xe6b84a), hex(0x8f6418), 0.35, 0.3, 0.3, 4, 0.2, p.seed + 72};
      wash(cr, s, tag, tw);
      gloss(cr, s, tag, kCx - 10, 626, 8, 5, -0.5, 0.8, 2);
    }
  }

  // Everything is painted on one surface, so the PNG holds the finished, flattened toy.
  write_png(s, path);
}

// Fields follow Plush order: name, light, base, shade, pale, inner ear, nose, ears, tail, button
// eyes, iris, collar, stripes, mask, whiskers, belly, dragon, dog muzzle and seed; the name
// becomes the file name.
const Plush kToys[] = {
    {"BlackCat", hex(0x55525c), hex(0x2a282e), hex(0x121114), hex(0x4a4650), hex(0xd98aa0),
     hex(0xe58aa0), Ears::Cat, Tail::Cat, false, hex(0xc8d645), hex(0x8a5ad0), false, false, true,
     false, false, false, 1},
    {"BlackLab", hex(0x4e4c52), hex(0x29282c), hex(0x111013), hex(0x3f3d43), hex(0x3a3035),
     hex(0x1a1819), Ears::Floppy, Tail::Dog, false, hex(0x9a6230), hex(0xd0343c), false, false, false,
     false, false, true, 2},
    {"GoldenRetriever", hex(0xf5d497), hex(0xdca65a), hex(0x9c6a2e), hex(0xf7e4bf), hex(0xc98c4a),
     hex(0x2a2020), Ears::Floppy, Tail::Dog, true, {}, hex(0x3d78c8), false, false, false, true, false,
     true, 3},
    {"GreenDragon", hex(0xa8e08c), hex(0x5fae4e), hex(0x2c6a30), hex(0xd9efb0), hex(0x9bd27c),
     hex(0x2f5a2a), Ears::Horns, Tail::Dragon, false, hex(0xe9a82c), {0, 0, 0, 0}, false, false, false,
     true, true, true, 4},
    {"Husky", hex(0xb9c0ca), hex(0x858d99), hex(0x4a525e), hex(0xf8f7f4), hex(0xe8c4c8),
     hex(0x25222a), Ears::Pointy, Tail::Dog, false, hex(0x6fb6ea), hex(0xd0343c), false, true, false,
     true, false, true, 5},
    {"OrangeTabby", hex(0xffc27a), hex(0xec8f38), hex(0xa85418), hex(0xfbe9d0), hex(0xf2a8a8),
     hex(0xe2707e), Ears::Cat, Tail::Cat, true, {}, {0, 0, 0, 0}, true, false, true, true, false,
     false, 6},
    {"WhiteCat", hex(0xffffff), hex(0xf1ede7), hex(0xbdb4aa), hex(0xfffdf8), hex(0xf4b4c0),
     hex(0xef8fa2), Ears::Cat, Tail::Cat, false, hex(0x62a8e0), hex(0xf08fb0), false, false, true,
     false, false, false, 7},
    {"z-image_00018_-cantrix-bg-removed", hex(0xd9a06a), hex(0xa86a3a), hex(0x5e3718),
     hex(0xeed2ac), hex(0xe8c294), hex(0x3a2418), Ears::Round, Tail::None, true, {},
     hex(0xc8344a), false, false, false, true, false, true, 8},
};

}  // namespace

void paint_stuffies(const std::string& root) {
  // Each toy is painted on its own new surface and written to root/page/stuffies/<name>.png.
  for (const Plush& p : kToys) paint_plush(p, root + "/page/stuffies/" + p.name + ".png");
}

}  // namespace art
