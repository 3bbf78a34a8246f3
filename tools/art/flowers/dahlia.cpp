// Dahlias: rings of many petals, pointed in the open form, cupped in the
// pompon ball.
#include "greenery.h"
#include "painters.h"

#include <algorithm>
#include <cmath>

namespace flowers {

void paint_dahlia(cairo_t* cr, const FlowerStyle& st) {
  Rng rng{st.seed};
  const Palette pal = palette_of(st.colour);
  // The second design uses a warmer green.
  const Palette green = leaf_green(st.v2 ? 0.25 : -0.1);
  const Point c = head_centre(st);
  const double R = st.v2 ? 118 : 138;
  // Turning the head flattens it: turn 0 gives 0.9 and turn 0.35 gives 0.795.
  const double squash = 0.9 - 0.3 * st.turn;

  const Stem stem = plain_stem({c.x, c.y + R * 0.4}, spread(rng, 28), 10, 13);
  paint_stem(cr, stem, green);
  const LeafShape shape = st.v2 ? LeafShape::Lance : LeafShape::Ovate;
  const double ys[] = {500, 610, 720};
  for (int i = 0; i < 3; ++i) {
    for (int side = -1; side <= 1; side += 2) {
      // The lowest row keeps only its right leaf, so five leaves in all.
      if (i == 2 && side < 0) continue;
      // The leaf direction flips on the middle row, while side·18 still sets the attachment
      // height.
      Leaf l = leaf_on_stem(stem, ys[i] + side * 18, side * (i % 2 == 0 ? 1 : -1), 25 + spread(rng, 10),
                            st.v2 ? 130 : 115, st.v2 ? 44 : 58, shape);
      l.serrated = true;
      l.curl = 0.12;
      l.petiole = 14;
      paint_leaf(cr, l, green, rng);
    }
  }
  // Drawn before the head, so the petal rings cover the sepal bases.
  paint_sepals(cr, {c.x, c.y + R * 0.35}, R * 0.4, 5, 130, green, rng);

  cairo_save(cr);
  cairo_translate(cr, c.x, c.y);
  cairo_rotate(cr, deg(st.tilt_deg));
  soft_blob(cr, {0, R * 0.08}, R * 0.8, R * 0.8 * squash, pal.shadow, 0.3);
  const int rings = st.v2 ? 9 : 7;
  for (int k = 0; k < rings; ++k) {
    const double f = static_cast<double>(k) / (rings - 1);
    // Rings run from the outside in, and their length shrinks from R to 0.14R.
    const double len = R * (1.0 - 0.86 * f);
    // Petals per ring drop by one per ring, e.g. 16 down to 10 in the open form.
    const int count = st.v2 ? std::max(7, 18 - k) : std::max(8, 16 - k);
    const double step = 360.0 / count;
    for (int i = 0; i < count; ++i) {
      PetalStroke p;
      // Odd rings shift by half a step so their petals fall between those of the ring behind, and
      // each ring turns 7° further.
      p.angle = deg(i * step + (k % 2) * step / 2 + spread(rng, 4) + k * 7);
      p.length = len * (1 + spread(rng, 0.05));
      // In the open form the width is capped at 1.1 times the ring's circumference share, so
      // narrow inner rings do not overlap too much.
      p.width = st.v2 ? len * 0.62 : std::min(len * 0.52, 2 * kPi * len / count * 1.1);
      p.tip = st.v2 ? Tip::Cupped : Tip::Pointed;
      p.squash = squash;
      // The tone runs from 0.35 on the outer ring to −0.4 on the innermost.
      paint_petal(cr, p, pal, rng, 0.35 - 0.75 * f);
    }
  }
  // A tight, slightly greener heart.
  cairo_save(cr);
  // Scaled by the same squash as the petals, so the round heart matches the flattened rings. The
  // first restore undoes the scale, and the second undoes the head's translate and rotate.
  cairo_scale(cr, 1, squash);
  Pattern heart = radial({0, 0}, 0, R * 0.12,
                         {{0, mix(pal.light, hex(0xd8d060), 0.45), 1}, {1, pal.light, 0}});
  cairo_set_source(cr, heart.get());
  cairo_arc(cr, 0, 0, R * 0.12, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_restore(cr);
}

}  // namespace flowers
