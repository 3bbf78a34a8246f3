// Carnations: a fan of ruffled, frilly-edged petals out of a slim green calyx.
#include "greenery.h"
#include "painters.h"

#include <cmath>

namespace flowers {

void paint_carnation(cairo_t* cr, const FlowerStyle& st) {
  Rng rng{st.seed};
  const Palette pal = palette_of(st.colour);
  // A warmth of −0.55 mixes the base green 55% towards leaf_green's negative-warmth target.
  const Palette green = leaf_green(-0.55);
  const Point c = head_centre(st);
  // All petals fan out from base, 80 px under the head centre, and the calyx is drawn around it.
  const Point base{c.x, c.y + 80};

  // The stem starts at base.y + 90, above the calyx's bottom edge at base.y + 96, so the calyx
  // covers its top.
  const Stem stem = plain_stem({base.x, base.y + 90}, spread(rng, 24), 8, 10);
  paint_stem(cr, stem, green);
  const double ys[] = {450, 575, 700};
  for (int i = 0; i < 3; ++i) {
    for (int side = -1; side <= 1; side += 2) {
      Leaf l = leaf_on_stem(stem, ys[i], side, 30 + spread(rng, 15), 150 + spread(rng, 20), 20, LeafShape::Linear);
      // paint_leaf already mirrors leaves that point left, so tying the curl's sign to side makes
      // the left leaf bend differently from an exact mirror of the right one.
      l.curl = 0.18 * side;
      paint_leaf(cr, l, green, rng);
    }
    // The swollen joint where a leaf pair leaves the stem.
    const Point j = stem_at(stem, stem_t_at_y(stem, ys[i]));
    cairo_arc(cr, j.x, j.y, 7, 0, 2 * kPi);
    set_rgba(cr, green.mid, 1);
    cairo_fill(cr);
  }

  // Petals, back layer first: wide fans, then shorter, lighter ones in front.
  struct Layer {
    int count;
    double from, to, length, width, tone;
  };
  // Each row gives the petal count, the first and last angle in degrees, length, width and tone,
  // and rows are painted in order. With 9 petals over −82..82 the step is 20.5°; the 2-petal row
  // puts one petal at each extreme.
  const Layer layers[] = {{9, -82, 82, 138, 92, 0.3},
                          {8, -62, 62, 122, 86, 0.05},
                          {6, -42, 42, 100, 78, -0.2},
                          {2, -105, 105, 88, 76, -0.1},
                          {4, -28, 28, 72, 66, -0.4}};
  soft_blob(cr, {c.x, c.y + 20}, 115, 85, pal.shadow, 0.3);
  for (const Layer& layer : layers) {
    for (int i = 0; i < layer.count; ++i) {
      // Spreads the petals evenly from `from` to `to`; a single petal would sit in the middle
      // instead of dividing by zero.
      const double f = layer.count == 1 ? 0.5 : static_cast<double>(i) / (layer.count - 1);
      PetalStroke p;
      p.at = {base.x + spread(rng, 6), base.y + spread(rng, 4)};
      p.angle = deg(layer.from + (layer.to - layer.from) * f + spread(rng, 6));
      // The table lengths and widths are scaled up here, e.g. the back row's length 138 becomes
      // 172.5 before its ±8% jitter.
      p.length = layer.length * 1.25 * (1 + spread(rng, 0.08));
      p.width = layer.width * 1.2 * (1 + spread(rng, 0.1));
      p.tip = Tip::Frilled;
      paint_petal(cr, p, pal, rng, layer.tone);
    }
  }

  // The calyx: a green tube with pointed tips hugging the petals.
  cairo_move_to(cr, base.x - 26, base.y - 4);
  cairo_curve_to(cr, base.x - 28, base.y + 40, base.x - 16, base.y + 80, base.x - 11, base.y + 96);
  cairo_line_to(cr, base.x + 11, base.y + 96);
  cairo_curve_to(cr, base.x + 16, base.y + 80, base.x + 28, base.y + 40, base.x + 26, base.y - 4);
  // Five tips at base.y − 18, from x + 20.8 down to x − 20.8, with four notches at base.y + 6
  // between them. They run right to left, so close_path joins the left side's start.
  for (int k = 0; k < 5; ++k) {
    cairo_line_to(cr, base.x + 20.8 - 10.4 * k, base.y - 18);
    if (k < 4) cairo_line_to(cr, base.x + 15.6 - 10.4 * k, base.y + 6);
  }
  cairo_close_path(cr);
  Pattern tube = linear({base.x - 28, 0}, {base.x + 28, 0},
                        {{0, green.light, 1}, {0.45, green.mid, 1}, {1, green.shadow, 1}});
  wash(cr, tube.get(), {green.light, green.line, 0.3, 5, 0.6, 1.5});
}

}  // namespace flowers
