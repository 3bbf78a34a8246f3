// Lilies: six pointed, recurved petals with long stamens; the calla lily's
// single trumpet with its spadix.
#include "greenery.h"
#include "painters.h"

#include <cmath>

namespace flowers {

namespace {

// Paints one lily petal with paint_petal, then draws its furrow, freckles and curled tip along
// local −y in a frame scaled by squash and then rotated by angle.
void lily_petal(cairo_t* cr, double angle, double R, double squash, const Palette& pal, Rng& rng,
                double tone) {
  PetalStroke p;
  p.angle = angle;
  p.length = R * (1 + spread(rng, 0.05));
  p.width = R * 0.44;
  p.tip = Tip::Pointed;
  p.squash = squash;
  paint_petal(cr, p, pal, rng, tone);
  cairo_save(cr);
  // Scaling before rotating flattens the whole turned petal along screen y, as the head's squash
  // does.
  cairo_scale(cr, 1, squash);
  cairo_rotate(cr, angle);
  // The nectar furrow and the freckles of the throat.
  cairo_move_to(cr, 0, -R * 0.08);
  cairo_line_to(cr, 0, -R * 0.55);
  set_rgba(cr, hex(0xe8d860), 0.55);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  for (int i = 0; i < 9; ++i) {
    // Freckles fall between 0.15R and 0.55R along the petal, and their sideways scatter narrows
    // towards the tip by (1 − t).
    const double t = 0.15 + unit(rng) * 0.4;
    cairo_arc(cr, spread(rng, R * 0.12 * (1 - t)), -R * t, 2 + unit(rng) * 2.2, 0, 2 * kPi);
    set_rgba(cr, hex(0x5a1a0a), 0.75);
    cairo_fill(cr);
  }
  // The tip curls back: a lighter turned-over end with a crease.
  cairo_move_to(cr, -R * 0.1, -R * 0.74);
  cairo_curve_to(cr, -R * 0.04, -R * 0.8, R * 0.04, -R * 0.8, R * 0.1, -R * 0.74);
  cairo_line_to(cr, 0, -R * 1.02);
  cairo_close_path(cr);
  Pattern curl = linear({0, -R * 0.74}, {0, -R}, {{0, pal.light, 0.9}, {1, lighten(pal.light, 0.3), 0.9}});
  wash(cr, curl.get(), {lighten(pal.light, 0.4), pal.line, 0.3, 3, 0.5, 1.2});
  cairo_restore(cr);
}

}  // namespace

void paint_lily(cairo_t* cr, const FlowerStyle& st) {
  Rng rng{st.seed};
  Palette pal = palette_of(st.colour);
  pal.shadow = mix(pal.shadow, hex(0xe8c040), 0.35);  // the throat goes gold
  const Palette green = leaf_green(-0.1);
  const Point c = head_centre(st);
  const double R = 145;
  const double squash = 0.82;

  const Stem stem = plain_stem({c.x, c.y + 30}, spread(rng, 22), 9, 12);
  // A closed bud on its own short stalk.
  const double side = c.x > 300 ? -1 : 1;
  const Point fork = stem_at(stem, stem_t_at_y(stem, 430));
  const Point bud{c.x + side * 175, 290};
  // The shoot runs from the bud down to the main stem at height 430. It is painted before the main
  // stem, so the main stem covers the joint.
  const Stem shoot{bud, {bud.x, bud.y + 70}, {fork.x + side * 30, fork.y - 40}, fork, 5, 7};
  paint_stem(cr, shoot, green);
  {
    cairo_save(cr);
    cairo_translate(cr, bud.x, bud.y + 10);
    cairo_rotate(cr, deg(side * 10));
    cairo_move_to(cr, 0, 0);
    // A closed teardrop 120 px tall, rising from the translated origin just below the shoot's top.
    cairo_curve_to(cr, 26, -10, 24, -80, 0, -120);
    cairo_curve_to(cr, -24, -80, -26, -10, 0, 0);
    Pattern b = linear({-22, 0}, {22, 0}, {{0, pal.light, 1}, {0.5, mix(pal.mid, green.mid, 0.35), 1}, {1, mix(pal.shadow, green.shadow, 0.3), 1}});
    wash(cr, b.get(), {pal.light, pal.line, 0.35, 5, 0.55, 1.4});
    cairo_restore(cr);
  }
  paint_stem(cr, stem, green);
  // Ten leaves, at y = 400, 444, … 796.
  for (double y = 400; y < 840; y += 44) {
    // The side alternates with the parity of floor(y/44): 400 gives 9, odd, so the first leaf
    // points right.
    const int s = (static_cast<int>(y / 44) % 2 == 0) ? -1 : 1;
    Leaf l = leaf_on_stem(stem, y, s, 35 + spread(rng, 12), 125 + spread(rng, 15), 26, LeafShape::Lance);
    l.curl = 0.2;
    paint_leaf(cr, l, green, rng);
  }

  cairo_save(cr);
  cairo_translate(cr, c.x, c.y);
  // The head leans 8° further than tilt_deg.
  cairo_rotate(cr, deg(st.tilt_deg - 8));
  soft_blob(cr, {0, 0}, R * 0.6, R * 0.5, pal.shadow, 0.3);
  // Back petals at 30°, 150° and 270°.
  for (int i = 0; i < 3; ++i) lily_petal(cr, deg(i * 120 + 30 + spread(rng, 6)), R, squash, pal, rng, 0.2);
  // Front petals at 90°, 210° and 330°, slightly shorter and at a lower tone.
  for (int i = 0; i < 3; ++i) lily_petal(cr, deg(i * 120 + 90 + spread(rng, 6)), R * 0.96, squash, pal, rng, -0.05);
  soft_blob(cr, {0, 0}, R * 0.18, R * 0.16, hex(0xd8e070), 0.8);
  // Stamens: curved pale filaments ending in rust anthers, and the pistil.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < 7; ++i) {
    const bool pistil = i == 6;
    // Six stamens fan from −160° to −20° in 28° steps; the seventh pass draws the pistil at −70°.
    const double a = pistil ? deg(-70) : deg(-160 + i * 28 + spread(rng, 6));
    const double len = R * (pistil ? 0.78 : 0.68 + spread(rng, 0.06));
    // No scale is active here, so the head's squash is applied to y by hand.
    const Point end{std::cos(a) * len, std::sin(a) * len * squash};
    cairo_move_to(cr, 0, 0);
    // The control points sit a little below the straight line, so each filament arches before
    // reaching its end.
    cairo_curve_to(cr, end.x * 0.3, end.y * 0.3 + 10, end.x * 0.7, end.y * 0.75 + 4, end.x, end.y);
    set_rgba(cr, pistil ? hex(0xb8d070) : hex(0xf0e6a8), 0.95);
    cairo_set_line_width(cr, pistil ? 4 : 3);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, end.x, end.y);
    cairo_rotate(cr, a + kPi / 2 + spread(rng, 0.5));
    // Anthers are flattened ellipses, 13 by about 5.5 px, set across the filament; the pistil tip
    // stays a 7 px circle.
    cairo_scale(cr, 1, pistil ? 1.0 : 0.42);
    cairo_arc(cr, 0, 0, pistil ? 7 : 13, 0, 2 * kPi);
    // cairo_restore does not clear the path, so the ellipse built in the turned frame is filled
    // with a pattern set in head coordinates.
    cairo_restore(cr);
    // The gradient centre sits 2 px up and left of the tip, so each anther is lit from that side.
    Pattern anther = radial({end.x - 2, end.y - 2}, 0, 13,
                            {{0, pistil ? hex(0xd8e890) : hex(0xc0602a), 1}, {1, pistil ? hex(0x6a8a30) : hex(0x5a2410), 1}});
    cairo_set_source(cr, anther.get());
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void paint_calla_lily(cairo_t* cr, const FlowerStyle& st) {
  Rng rng{st.seed};
  // The calla builds its own shades from the style colour instead of palette_of.
  const Rgb outer = st.colour;
  const Rgb inner = mix(lighten(outer, 0.12), hex(0x6a2a5a), 0.25);
  const Rgb rim = mix(lighten(outer, 0.45), hex(0xb070a8), 0.35);
  const Rgb line = darken(outer, 0.6);
  const Palette green = leaf_green(-0.35);
  const Point c = head_centre(st);
  const double R = 130;
  // The stem starts 1.1R below the centre, under the spathe's lower point at 1.15R in the turned
  // frame.
  const Point base{c.x, c.y + R * 1.1};

  const Stem stem = plain_stem(base, spread(rng, 18), 13, 15);
  // Broad arrow leaves on long stalks rising from below.
  for (int side = -1; side <= 1; side += 2) {
    // The left leaf attaches at 560 and the right at 650. Both are painted before the stem, so the
    // stem covers their stalks.
    const double y = side < 0 ? 560 : 650;
    Leaf l = leaf_on_stem(stem, y, side, 48 + spread(rng, 8), 175, 96, LeafShape::Heart);
    l.petiole = 50;
    l.curl = -0.12;
    paint_leaf(cr, l, green, rng);
  }
  paint_stem(cr, stem, green);

  cairo_save(cr);
  cairo_translate(cr, c.x, c.y);
  cairo_rotate(cr, deg(12 + st.tilt_deg));
  // Inside of the spathe, seen over the lower lip.
  cairo_move_to(cr, 0, R * 1.15);
  // Bottom point, then up the left side to (−0.64R, −0.05R), over the pointed top at (0.36R,
  // −1.08R), and down the right side.
  cairo_curve_to(cr, -R * 0.15, R * 0.8, -R * 0.62, R * 0.45, -R * 0.64, -R * 0.05);
  cairo_curve_to(cr, -R * 0.66, -R * 0.5, -R * 0.05, -R * 0.85, R * 0.36, -R * 1.08);
  cairo_curve_to(cr, R * 0.5, -R * 0.85, R * 0.64, -R * 0.5, R * 0.6, -R * 0.15);
  cairo_curve_to(cr, R * 0.55, R * 0.35, R * 0.15, R * 0.8, 0, R * 1.15);
  cairo_close_path(cr);
  Pattern inside = linear({0, R * 0.4}, {R * 0.2, -R},
                          {{0, darken(outer, 0.5), 1}, {0.55, inner, 1}, {1, lighten(inner, 0.18), 1}});
  wash(cr, inside.get(), {rim, line, 0.4, 10, 0.6, 1.8});

  // The spadix.
  cairo_save(cr);
  // The rod is 0.17R wide and 0.9R tall with a rounded top of radius 0.9w; R = 130 gives w ≈ 11
  // and h = 117.
  cairo_translate(cr, R * 0.02, R * 0.5);
  cairo_rotate(cr, deg(4));
  const double w = R * 0.085;
  const double h = R * 0.9;
  cairo_move_to(cr, -w, 0);
  cairo_line_to(cr, -w * 0.9, -h + w);
  cairo_arc(cr, 0, -h + w, w * 0.9, kPi, 2 * kPi);
  cairo_line_to(cr, w, 0);
  cairo_close_path(cr);
  Pattern rod = linear({-w, 0}, {w, 0}, {{0, hex(0xffe680), 1}, {0.5, hex(0xf2c228), 1}, {1, hex(0xb07a10), 1}});
  wash(cr, rod.get(), {hex(0xfff4b0), hex(0x8a5a08), 0.3, 3, 0.6, 1.2});
  for (int i = 0; i < 40; ++i) {
    // Forty pollen dots scattered within 0.7 of the half-width and along the rod's height.
    cairo_arc(cr, spread(rng, w * 0.7), -unit(rng) * (h - w * 0.5), 1.6, 0, 2 * kPi);
    set_rgba(cr, hex(0xfff0a0), 0.7);
    cairo_fill(cr);
  }
  cairo_restore(cr);

  // The outer face and its rolled lip.
  cairo_move_to(cr, 0, R * 1.15);
  cairo_curve_to(cr, -R * 0.15, R * 0.8, -R * 0.62, R * 0.45, -R * 0.64, -R * 0.05);
  // The outer face shares the inside's side curves, but a shallow edge across the middle replaces
  // the top, leaving the inside visible above it.
  cairo_curve_to(cr, -R * 0.3, R * 0.3, R * 0.3, R * 0.22, R * 0.6, -R * 0.15);
  cairo_curve_to(cr, R * 0.55, R * 0.35, R * 0.15, R * 0.8, 0, R * 1.15);
  cairo_close_path(cr);
  Pattern face = linear({-R * 0.64, 0}, {R * 0.6, 0},
                        {{0, lighten(outer, 0.3), 1}, {0.35, mix(outer, inner, 0.5), 1}, {1, darken(outer, 0.35), 1}});
  wash(cr, face.get(), {rim, line, 0.4, 9, 0.6, 1.8});
  // A light line just inside the face's top edge marks the rolled lip.
  cairo_move_to(cr, -R * 0.6, -R * 0.02);
  cairo_curve_to(cr, -R * 0.3, R * 0.26, R * 0.3, R * 0.18, R * 0.56, -R * 0.12);
  set_rgba(cr, rim, 0.75);
  cairo_set_line_width(cr, 4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace flowers
