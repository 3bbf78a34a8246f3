// Sunflowers: ray petals round a big seed disc.
#include "greenery.h"
#include "painters.h"

#include <cmath>

namespace flowers {

void paint_sunflower(cairo_t* cr, const FlowerStyle& st) {
  Rng rng{st.seed};
  Palette pal = palette_of(st.colour);
  // Unless st.v2 is set, the palette's shadow colour is blended toward one fixed colour with
  // weight 0.4.
  if (!st.v2) pal.shadow = mix(pal.shadow, hex(0xb04a10), 0.4);
  const Palette green = leaf_green(0.3);
  const Point c = head_centre(st);
  const double R = 150;
  // One squash serves bracts, rays and disc, so the whole head foreshortens together: turn 0 gives
  // 0.9, turn 1 gives 0.6.
  const double squash = 0.9 - 0.3 * st.turn;

  const Stem stem = plain_stem({c.x, c.y + R * 0.3}, spread(rng, 24), 13, 16);
  paint_stem(cr, stem, green);
  const double ys[] = {480, 610, 740};
  // Three leaves at heights 480, 610 and 740 on alternating sides (-1, 1, -1); v2 makes them 160
  // by 64 lance leaves, otherwise 150 by 110 hearts.
  for (int i = 0; i < 3; ++i) {
    Leaf l = leaf_on_stem(stem, ys[i], i % 2 == 0 ? -1 : 1, 10 + spread(rng, 12), st.v2 ? 160 : 150,
                          st.v2 ? 64 : 110, st.v2 ? LeafShape::Lance : LeafShape::Heart);
    l.serrated = true;
    l.curl = 0.15;
    l.petiole = 36;
    paint_leaf(cr, l, green, rng);
  }

  // Pairs with the final restore; bracts, rays and disc are drawn about the head centre, turned by
  // the tilt.
  cairo_save(cr);
  cairo_translate(cr, c.x, c.y);
  cairo_rotate(cr, deg(st.tilt_deg));
  // Green bracts behind the rays.
  for (int i = 0; i < 16; ++i) {
    PetalStroke b;
    b.angle = deg(i * 22.5 + 11);
    b.length = R * 0.62;
    b.width = R * 0.2;
    b.tip = Tip::Pointed;
    b.squash = squash;
    paint_petal(cr, b, green, rng, 0.1);
  }
  const int layers = st.v2 ? 1 : 2;
  const int count = st.v2 ? 26 : 21;
  for (int k = 0; k < layers; ++k) {
    for (int i = 0; i < count; ++i) {
      PetalStroke p;
      // The second ring is turned half a step, about 8.6° for 21 rays, so its rays sit in the
      // first ring's gaps.
      p.angle = deg((i + 0.5 * k) * 360.0 / count + spread(rng, 4));
      p.length = R * (k == 0 ? 1.0 : 0.9) * (1 + spread(rng, 0.06));
      p.width = R * (st.v2 ? 0.2 : 0.3);
      p.tip = Tip::Pointed;
      p.squash = squash;
      paint_petal(cr, p, pal, rng, k == 0 ? 0.2 : -0.15);
    }
  }
  // The disc, darkest in its middle, with seeds set on the golden angle.
  const double d = R * 0.44;
  cairo_save(cr);
  cairo_scale(cr, 1, squash);
  cairo_arc(cr, 0, 0, d, 0, 2 * kPi);
  Pattern disc = radial({-d * 0.15, -d * 0.15}, 0, d,
                        {{0, hex(0x2a1a0c), 1}, {0.7, hex(0x4a2c12), 1}, {0.9, hex(0x6a4a1a), 1}, {1, hex(0x8a6a20), 1}});
  wash(cr, disc.get(), {hex(0xa08030), hex(0x1a1008), 0.35, 8, 0.7, 2});
  const int seeds = 300;
  for (int i = 0; i < seeds; ++i) {
    // The square root gives each seed equal area: seed 0 lands at about 0.038d, seed 299 at about
    // 0.928d.
    const double r = d * 0.93 * std::sqrt((i + 0.5) / seeds);
    // Each seed turns 137.508° past the one before, which lays them out as interlocking spirals.
    const double a = i * deg(137.508);
    cairo_arc(cr, std::cos(a) * r, std::sin(a) * r, 2.2 + 1.6 * r / d, 0, 2 * kPi);
    // Seeds beyond 0.78d take the rim colour; inside, every third seed takes a second colour.
    const bool ring = r > d * 0.78;
    set_rgba(cr, ring ? hex(0xb08a2a) : (i % 3 == 0 ? hex(0x6a4a22) : hex(0x1c1006)), ring ? 0.8 : 0.7);
    cairo_fill(cr);
  }
  soft_blob(cr, {-d * 0.3, -d * 0.35}, d * 0.5, d * 0.4, hex(0xc8a060), 0.25);
  cairo_restore(cr);
  cairo_restore(cr);
}

}  // namespace flowers
