// Roses: the open cupped bloom, its bud, and the wilted rose.
#include "greenery.h"
#include "painters.h"

#include <cmath>

namespace flowers {

namespace {

struct RoseHead {
  Point centre;
  double radius = 115;
  double turn = 0;     // 0 from the front, 1 from the side
  double tilt = 0;     // radians
  Tip tip = Tip::Round;
  // Index of the outer-ring petal to leave out; the default -1 matches no index, so all five are
  // painted.
  int missing = -1;    // outer petal left out (a wilted head drops one)
};

void paint_rose_head(cairo_t* cr, const RoseHead& h, const Palette& pal, Rng& rng) {
  const double R = h.radius;
  const double squash = 0.86 - 0.3 * h.turn;
  cairo_save(cr);
  cairo_translate(cr, h.centre.x, h.centre.y);
  cairo_rotate(cr, h.tilt);
  soft_blob(cr, {0, R * 0.1}, R * 0.8, R * 0.75 * squash, pal.shadow, 0.25);

  struct Ring {
    int count;
    double length, width, tone, offset;
  };
  // Each ring has five petals 72 degrees apart; the middle ring's 36 degree offset puts its petals
  // between the outer ones.
  const Ring rings[] = {{5, 1.0, 1.15, 0.25, 0.0}, {5, 0.84, 1.0, 0.05, 36.0}, {5, 0.66, 0.78, -0.15, 12.0}};
  int ring_index = 0;
  for (const Ring& ring : rings) {
    for (int i = 0; i < ring.count; ++i) {
      // Only the outer ring can lose a petal.
      if (ring_index == 0 && i == h.missing) continue;
      PetalStroke p;
      p.angle = deg(ring.offset + i * 360.0 / ring.count + spread(rng, 9));
      p.length = R * ring.length * (1 + spread(rng, 0.06));
      p.width = R * ring.width * (1 + spread(rng, 0.08));
      // Only the outer ring takes the chosen tip; the two inner rings are cupped.
      p.tip = ring_index == 0 ? h.tip : Tip::Cupped;
      p.squash = squash;
      paint_petal(cr, p, pal, rng, ring.tone);
    }
    ++ring_index;
  }

  // The tight heart: a cupped knot with a spiral of petal edges.
  const double r = R * 0.4;
  cairo_save(cr);
  // The disc is built under the vertical scale, so it becomes an ellipse; the scale holds only for
  // the disc.
  cairo_scale(cr, 1, squash);
  cairo_arc(cr, 0, -R * 0.05, r, 0, 2 * kPi);
  Pattern heart = radial({-r * 0.2, -R * 0.15}, 0, r * 1.1,
                         {{0, darken(pal.shadow, 0.15), 1}, {0.6, pal.mid, 1}, {1, pal.light, 1}});
  wash(cr, heart.get(), {pal.light, pal.line, 0.35, 6, 0.5, 1.5});
  cairo_restore(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Two strokes of the same spiral: a wide dark one, then a thin light one shifted 1.6 pixels up
  // and left as a highlight.
  for (int pass = 0; pass < 2; ++pass) {
    const double turns = 2.3;
    for (int i = 0; i <= 90; ++i) {
      const double f = i / 90.0;
      const double a = deg(200) + f * turns * 2 * kPi;
      // Over 2.3 turns from 200 degrees, traced with 91 points, the radius shrinks from 0.92 r to
      // about 0.064 r.
      const double rr = r * 0.92 * (1 - f * 0.93);
      const double x = std::cos(a) * rr + (pass ? -1.6 : 0);
      // The spiral is flattened to 0.9 and then squashed like the disc, about the same centre.
      const double y = (-R * 0.05 + std::sin(a) * rr * 0.9) * squash + (pass ? -1.6 : 0);
      if (i == 0) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
    }
    if (pass == 0) {
      set_rgba(cr, darken(pal.shadow, 0.25), 0.7);
      cairo_set_line_width(cr, 3.2);
    } else {
      set_rgba(cr, pal.light, 0.55);
      cairo_set_line_width(cr, 1.6);
    }
    cairo_stroke(cr);
  }

  // Front petals wrapping the heart make the cup.
  const double side = h.turn;
  // Turning the head widens and deepens both cups and raises their top: turn 0 gives half width
  // 0.8 R, top 0.1 R and depth 0.72 R for the first cup; turn 1 gives 0.92 R, -0.02 R and 1.07 R.
  cup_petal(cr, R * (0.8 + 0.12 * side), R * (0.1 - 0.12 * side), R * (0.72 + 0.35 * side), squash, pal, rng);
  cup_petal(cr, R * (0.52 + 0.1 * side), R * (0.3 - 0.05 * side), R * (0.52 + 0.3 * side), squash, pal, rng);
  cairo_restore(cr);
}

void paint_bud(cairo_t* cr, Point at, double size, double tilt, const Palette& pal,
               const Palette& green, Rng& rng) {
  cairo_save(cr);
  cairo_translate(cr, at.x, at.y);
  cairo_rotate(cr, tilt);
  // Three pointed petals fanned 14 degrees apart; the centre one is the longest and lightest, and
  // the side ones are 10 % shorter and darker.
  for (int i = -1; i <= 1; ++i) {
    PetalStroke p;
    p.at = {i * size * 0.08, size * 0.35};
    p.angle = deg(i * 14.0);
    p.length = size * (1.0 - 0.1 * std::abs(i));
    p.width = size * 0.62;
    p.tip = Tip::Pointed;
    paint_petal(cr, p, pal, rng, i == 0 ? -0.2 : 0.15);
  }
  // Five sepals, painted as petals with the green palette, fan out about 26 degrees apart over the
  // petal bases.
  for (int i = -2; i <= 2; ++i) {
    PetalStroke s;
    s.at = {0, size * 0.42};
    s.angle = deg(i * 26.0 + spread(rng, 5));
    s.length = size * (0.62 + spread(rng, 0.1));
    s.width = size * 0.22;
    s.tip = Tip::Pointed;
    paint_petal(cr, s, green, rng, 0.05);
  }
  cairo_restore(cr);
}

// Reads count values from ys; the thorns alternate right and left, starting on the right.
void paint_thorns(cairo_t* cr, const Stem& s, const double* ys, int count, Rgb colour) {
  for (int i = 0; i < count; ++i) {
    const double t = stem_t_at_y(s, ys[i]);
    const Point p = stem_at(s, t);
    const double side = (i % 2 == 0) ? 1 : -1;
    const double w = stem_width(s, t) / 2;
    // Each thorn is a filled triangle with its base just inside the stem edge and its point 9
    // pixels beyond the edge, a little above the base.
    cairo_move_to(cr, p.x + side * w * 0.6, p.y - 7);
    cairo_line_to(cr, p.x + side * (w + 9), p.y - 9);
    cairo_line_to(cr, p.x + side * w * 0.6, p.y + 5);
    cairo_close_path(cr);
    set_rgba(cr, colour, 0.9);
    cairo_fill(cr);
  }
}

}  // namespace

void paint_rose(cairo_t* cr, const FlowerStyle& st) {
  Rng rng{st.seed};
  const Palette pal = palette_of(st.colour);
  const Palette green = leaf_green(st.v2 ? -0.3 : 0.0);
  const Point c = head_centre(st);
  // Long-stemmed roses get a slightly smaller head.
  const double R = st.longstem ? 120 : 130;
  const double bow = spread(rng, 30);
  // The stem starts 0.45 R below the head centre, so the head hides its top.
  const Stem stem = plain_stem({c.x, c.y + R * 0.45}, bow, 9, 12);

  if (st.v2) {
    // A bud on a side shoot leaving the main stem.
    const double side = c.x > 300 ? -1 : 1;
    const Point fork = stem_at(stem, stem_t_at_y(stem, 520));
    const Point bud{300 + side * 170, 300};
    const Stem shoot{bud, {bud.x, bud.y + 90}, {fork.x + side * 40, fork.y - 60}, fork, 6, 7};
    paint_stem(cr, shoot, green);
    paint_bud(cr, bud, 62, deg(side * 12), pal, green, rng);
  }
  paint_stem(cr, stem, green);
  const double thorns[] = {430, 560, 650, 760};
  paint_thorns(cr, stem, thorns, 4, mix(green.shadow, hex(0x7a3a2a), 0.5));

  const LeafShape shape = st.v2 ? LeafShape::Lance : LeafShape::Ovate;
  // Leaves start lower on long stems; they sit at first, first + 120, + 235 and + 330, alternating
  // left and right.
  const double first = st.longstem ? 490 : 430;
  paint_rose_leaf(cr, stem, first, -1, 28, 78, green, rng, shape);
  paint_rose_leaf(cr, stem, first + 120, 1, 22, 84, green, rng, shape);
  paint_rose_leaf(cr, stem, first + 235, -1, 18, 80, green, rng, shape);
  paint_rose_leaf(cr, stem, first + 330, 1, 20, 70, green, rng, shape);

  // The sepals and then the head are painted last, so the bloom covers the top of the stem.
  paint_sepals(cr, {c.x, c.y + R * 0.5}, R * 0.5, 5, 150, green, rng);
  RoseHead head;
  head.centre = c;
  head.radius = R;
  head.turn = st.turn;
  head.tilt = deg(st.tilt_deg);
  head.tip = st.v2 ? Tip::Pointed : Tip::Round;
  paint_rose_head(cr, head, pal, rng);
}

void paint_dead_rose(cairo_t* cr, const FlowerStyle& st) {
  Rng rng{st.seed};
  Palette pal = palette_of(st.colour);
  // Faded tones: the light is drawn towards a fixed colour, the outline is fixed dark, and the
  // leaves come from leaf_green(1.0) mixed towards fixed browns.
  pal.light = mix(pal.light, hex(0xc9a27a), 0.6);
  pal.line = hex(0x3a1e16);
  Palette dry = leaf_green(1.0);
  dry.mid = mix(dry.mid, hex(0x8a6a3a), 0.55);
  dry.light = mix(dry.light, hex(0xc8b078), 0.5);
  dry.shadow = mix(dry.shadow, hex(0x4a3020), 0.5);

  // The stem rises, bends over and lets the head hang.
  const Point head{232, 318};
  // The stem runs from just above the head, by way of two points near the top of the picture, to y
  // 1012, past the bottom edge, so no stem end shows.
  const Stem stem{{head.x + 14, head.y - 40}, {250, 150}, {390, 250}, {300, 1012}, 8, 12};
  paint_stem(cr, stem, dry);
  Leaf l1 = leaf_on_stem(stem, 520, 1, 5, 120, 46, LeafShape::Ovate);
  l1.curl = 0.35;
  // Only the two upper leaves are serrated.
  l1.serrated = true;
  Leaf l2 = leaf_on_stem(stem, 640, -1, -10, 115, 44, LeafShape::Ovate);
  l2.curl = 0.4;
  l2.serrated = true;
  Leaf l3 = leaf_on_stem(stem, 760, 1, -25, 100, 40, LeafShape::Ovate);
  l3.curl = 0.3;
  paint_leaf(cr, l1, dry, rng);
  paint_leaf(cr, l2, dry, rng);
  paint_leaf(cr, l3, dry, rng);

  paint_sepals(cr, {head.x + 10, head.y - 48}, 44, 4, 120, dry, rng);
  // Seen hanging: the bloom is turned over and faces down and left.
  RoseHead h;
  h.centre = head;
  h.radius = 98;
  // A partly side-on head turned almost upside down, 158 degrees, with its third outer petal
  // dropped.
  h.turn = 0.55;
  h.tilt = deg(158);
  h.tip = Tip::Round;
  h.missing = 2;
  paint_rose_head(cr, h, pal, rng);

  // Petals that have let go.
  const struct {
    Point at;
    double angle, length;
  } fallen[] = {{{372, 560}, deg(118), 62}, {{196, 700}, deg(-70), 54}};
  for (const auto& f : fallen) {
    PetalStroke p;
    p.at = f.at;
    p.angle = f.angle;
    p.length = f.length;
    p.width = f.length * 0.9;
    p.tip = Tip::Frilled;
    p.squash = 0.7;
    paint_petal(cr, p, pal, rng, 0.1);
  }
}

}  // namespace flowers
