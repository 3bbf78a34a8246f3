// Peonies: a big, lush cup of many rounded petals; the second design is an
// open bowl showing golden stamens, with a round bud beside it.
#include "greenery.h"
#include "painters.h"

#include <cmath>

namespace flowers {

void paint_peony(cairo_t* cr, const FlowerStyle& st) {
  Rng rng{st.seed};
  const Palette pal = palette_of(st.colour);
  const Palette green = leaf_green(st.v2 ? 0.15 : -0.05);
  const Point c = head_centre(st);
  const double R = 150;
  // Squash falls from 0.86 face-on to 0.56 side-on, flattening every petal and the heart
  // vertically.
  const double squash = 0.86 - 0.3 * st.turn;

  // The stem starts 60 pixels below the head centre, so the head covers its top; its bow is random
  // within ±26.
  const Stem stem = plain_stem({c.x, c.y + R * 0.4}, spread(rng, 26), 11, 14);
  if (st.v2) {
    // The bud goes on the side away from the head: a head right of 300 puts it at x 120, otherwise
    // at 480.
    const double side = c.x > 300 ? -1 : 1;
    // The shoot joins the main stem where the stem crosses y 560.
    const Point fork = stem_at(stem, stem_t_at_y(stem, 560));
    const Point bud{300 + side * 180, 380};
    const Stem shoot{bud, {bud.x - side * 10, bud.y + 80}, {fork.x + side * 40, fork.y - 50}, fork, 6, 8};
    // Shoot, sepals and bud come first, so the main stem, the leaves and the head paint over them.
    paint_stem(cr, shoot, green);
    paint_sepals(cr, {bud.x, bud.y + 20}, 40, 3, 160, green, rng);
    cairo_arc(cr, bud.x, bud.y, 34, 0, 2 * kPi);
    Pattern ball = radial({bud.x - 10, bud.y - 12}, 0, 40,
                          {{0, pal.light, 1}, {0.6, mix(pal.mid, green.mid, 0.25), 1}, {1, mix(pal.shadow, green.shadow, 0.4), 1}});
    wash(cr, ball.get(), {pal.light, pal.line, 0.35, 6, 0.5, 1.5});
  }
  paint_stem(cr, stem, green);
  const LeafShape shape = st.v2 ? LeafShape::Lobed : LeafShape::Ovate;
  // Three leaves, alternating left, right, left down the stem.
  const double ys[] = {470, 590, 700};
  for (int i = 0; i < 3; ++i) {
    Leaf l = leaf_on_stem(stem, ys[i], i % 2 == 0 ? -1 : 1, 20 + spread(rng, 12), 165, st.v2 ? 78 : 70, shape);
    l.curl = 0.12;
    l.petiole = 22;
    paint_leaf(cr, l, green, rng);
  }
  paint_sepals(cr, {c.x, c.y + R * 0.45}, R * 0.42, 5, 150, green, rng);

  cairo_save(cr);
  cairo_translate(cr, c.x, c.y);
  cairo_rotate(cr, deg(st.tilt_deg));
  soft_blob(cr, {0, R * 0.1}, R * 0.85, R * 0.8 * squash, pal.shadow, 0.3);
  struct Ring {
    int count;
    double length, width, tone;
    Tip tip;
  };
  // The outer ring is painted first, and each ring after it is shorter, narrower and lighter, so
  // inner rings overlap outer ones; k × 20 degrees staggers them.
  const Ring rings[] = {{7, 1.0, 1.15, 0.3, Tip::Round},
                        {7, 0.86, 1.0, 0.1, Tip::Cupped},
                        {8, 0.7, 0.8, -0.05, Tip::Cupped}};
  for (int k = 0; k < 3; ++k) {
    const Ring& ring = rings[k];
    for (int i = 0; i < ring.count; ++i) {
      PetalStroke p;
      // For example petal 3 of ring 0 sits at 3 × 360 / 7 ≈ 154 degrees, give or take 10.
      p.angle = deg(i * 360.0 / ring.count + k * 20 + spread(rng, 10));
      p.length = R * ring.length * (1 + spread(rng, 0.07));
      p.width = R * ring.width * (1 + spread(rng, 0.1));
      p.tip = ring.tip;
      p.squash = squash;
      paint_petal(cr, p, pal, rng, ring.tone);
    }
  }
  if (st.v2) {
    // The open heart: green carpels ringed by golden stamens.
    const double r = R * 0.36;
    cairo_save(cr);
    cairo_scale(cr, 1, squash);
    soft_blob(cr, {0, 0}, r * 1.2, r * 1.2, darken(pal.shadow, 0.2), 0.6);
    // The stamens use their own generator, so their 480 draws do not shift the main sequence that
    // the later cup petal uses.
    Rng dots{st.seed + 99};
    for (int i = 0; i < 120; ++i) {
      const double a = unit(dots) * 2 * kPi;
      // The square root spreads the dots evenly over the area, between 0.45 r and r from the
      // centre.
      const double rr = r * (0.45 + 0.55 * std::sqrt(unit(dots)));
      cairo_arc(cr, std::cos(a) * rr, std::sin(a) * rr, 4.5 + unit(dots) * 2.5, 0, 2 * kPi);
      set_rgba(cr, mix(hex(0xf2c22e), hex(0xffe890), unit(dots)), 0.95);
      cairo_fill(cr);
    }
    for (int i = 0; i < 4; ++i) {
      const double a = deg(i * 90 + 20);
      cairo_arc(cr, std::cos(a) * r * 0.18, std::sin(a) * r * 0.18, r * 0.2, 0, 2 * kPi);
      Pattern carpel = radial({std::cos(a) * r * 0.14, std::sin(a) * r * 0.14 - 4}, 0, r * 0.22,
                              {{0, hex(0xd8e8a0), 1}, {1, hex(0x7a9a48), 1}});
      wash(cr, carpel.get(), {hex(0xf0f6d0), hex(0x4a6a30), 0.3, 4, 0.6, 1.2});
    }
    cairo_restore(cr);
    // Painted after the restore, so squash reaches it only once, through its own argument.
    cup_petal(cr, R * 0.85, R * 0.2, R * 0.7, squash, pal, rng);
  } else {
    // A dense, crumpled heart of small petals.
    for (int i = 0; i < 20; ++i) {
      PetalStroke p;
      // Twenty frilled petals scattered round a point just above the centre, each turned at random
      // and lit with a tone between -0.15 and -0.45.
      p.at = {spread(rng, R * 0.12), spread(rng, R * 0.1) - R * 0.08};
      p.angle = unit(rng) * 2 * kPi;
      p.length = R * (0.28 + unit(rng) * 0.2);
      p.width = R * 0.42;
      p.tip = Tip::Frilled;
      p.squash = squash;
      paint_petal(cr, p, pal, rng, -0.15 - unit(rng) * 0.3);
    }
    // Two cup petals, the wider one first, close the front of the crumpled heart.
    cup_petal(cr, R * 0.9, R * 0.12, R * 0.78, squash, pal, rng);
    cup_petal(cr, R * 0.62, R * 0.32, R * 0.58, squash, pal, rng);
  }
  cairo_restore(cr);
}

}  // namespace flowers
