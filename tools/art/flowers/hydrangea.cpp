// Hydrangeas: a dome (or, in the second design, a cone) of many small
// four-petal florets.
#include "greenery.h"
#include "painters.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace flowers {

namespace {

// One floret's place and look. order is only a sort key: lower values are painted first, so they
// sit further back.
struct Floret {
  Point at;
  double size;
  double turn;
  double squash;
  double tone;
  double order;
};

void paint_floret(cairo_t* cr, const Floret& f, const Palette& pal, Rng& rng, bool pointed) {
  cairo_save(cr);
  cairo_translate(cr, f.at.x, f.at.y);
  // Squash applied before the rotation flattens the turned floret along screen y, to match the
  // head's foreshortening.
  cairo_scale(cr, 1, f.squash);
  cairo_rotate(cr, f.turn);
  for (int i = 0; i < 4; ++i) {
    PetalStroke p;
    p.angle = deg(i * 90 + spread(rng, 8));
    p.length = f.size * (1 + spread(rng, 0.1));
    // The second design uses narrower, pointed petals.
    p.width = f.size * (pointed ? 0.8 : 1.05);
    p.tip = pointed ? Tip::Pointed : Tip::Round;
    paint_petal(cr, p, pal, rng, f.tone);
  }
  // A centre dot of radius 0.16·size, painted over the petals.
  cairo_arc(cr, 0, 0, f.size * 0.16, 0, 2 * kPi);
  set_rgba(cr, mix(pal.shadow, hex(0x6a8a40), 0.3), 0.85);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace

void paint_hydrangea(cairo_t* cr, const FlowerStyle& st) {
  Rng rng{st.seed};
  const Palette base = palette_of(st.colour);
  const Palette green = leaf_green(st.v2 ? 0.2 : -0.15);
  const Point c = head_centre(st);
  const double R = 140;

  // The stem top sits half a radius below the centre, so the florets drawn later cover it.
  const Stem stem = plain_stem({c.x, c.y + R * 0.5}, spread(rng, 25), 11, 14);
  paint_stem(cr, stem, green);
  const double ys[] = {470, 600, 730};
  for (int i = 0; i < 3; ++i) {
    for (int side = -1; side <= 1; side += 2) {
      Leaf l = leaf_on_stem(stem, ys[i], side, 18 + spread(rng, 12), st.v2 ? 150 : 140,
                            st.v2 ? 52 : 86, st.v2 ? LeafShape::Lance : LeafShape::Ovate);
      l.serrated = true;
      l.curl = 0.1 + spread(rng, 0.05);
      l.petiole = 12;
      paint_leaf(cr, l, green, rng);
    }
  }

  // Place the florets: a dome seen a little from above, or a tall cone.
  std::vector<Floret> florets;
  const int n = st.v2 ? 92 : 84;
  const double golden = deg(137.508);
  for (int i = 0; i < n; ++i) {
    // Golden-angle spiral: radius √((i+0.5)/n) gives each floret about equal area of the unit
    // disc, and the golden-angle step keeps neighbours from lining up.
    const double r = std::sqrt((i + 0.5) / n);
    const double a = i * golden;
    Floret f;
    double dx = std::cos(a) * r, dy = std::sin(a) * r;
    if (st.v2) {
      // Cone: narrow at the top, widest low down.
      const double v = (dy + 1) / 2;  // 0 top .. 1 bottom
      // The width factor runs from 0.2 at the top to 1 at the bottom; with R = 140 the cone spans
      // from 77 px above to 140 px below the centre.
      const double half = 0.2 + 0.8 * std::sqrt(v);
      f.at = {c.x + dx * R * 0.9 * half, c.y - R * 0.55 + v * R * 1.55};
      f.squash = 0.9;
      // Lower florets sort later, so they are painted over the ones above them.
      f.order = v + spread(rng, 0.05);
      f.tone = 0.3 * std::fabs(dx) + 0.2 * dy + spread(rng, 0.12) - 0.1;
      f.size = 19 + spread(rng, 3);
    } else {
      f.at = {c.x + dx * R, c.y + dy * R * 0.82};
      // Florets nearer the rim are flattened more: r = 1 gives 0.65, while the centre stays near
      // 1.
      f.squash = 1.0 - 0.35 * r * r;
      // Outer florets sort first, so the middle of the dome is painted last and sits on top.
      f.order = -r + spread(rng, 0.08);
      f.tone = 0.45 * r + 0.22 * (dx + dy) + spread(rng, 0.12) - 0.2;
      f.size = 22 + spread(rng, 3);
    }
    f.turn = unit(rng) * kPi;
    florets.push_back(f);
  }
  // Painting follows this order, so the shade draws below are taken in sorted order.
  std::sort(florets.begin(), florets.end(), [](const Floret& a, const Floret& b) { return a.order < b.order; });
  soft_blob(cr, {c.x, c.y + (st.v2 ? R * 0.2 : 0)}, R * 0.8, R * 0.75, base.shadow, 0.35);
  for (const Floret& f : florets) {
    // Each floret a slightly different shade, as real heads are.
    Palette p = base;
    const double shift = spread(rng, 1.0);
    // A positive shift blends the mid colour towards a fixed tint by 0.25·shift; a negative one
    // blends it towards the floret's own light colour by 0.3·|shift|.
    const Rgb hue = shift > 0 ? mix(base.mid, hex(0xa080d8), shift * 0.25) : mix(base.mid, base.light, -shift * 0.3);
    p.mid = hue;
    paint_floret(cr, f, p, rng, st.v2);
  }
}

}  // namespace flowers
