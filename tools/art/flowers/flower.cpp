/*
 * Places every flower head and sends each flower kind to its painter; head_centre and paint_flower
 * both take the same FlowerStyle, so a style's head position is computed the same way wherever it
 * is asked for.
 */
#include "painters.h"

namespace flowers {

Point head_centre(const FlowerStyle& style) {
  // A separate generator, seeded from the style seed XORed with a constant, jitters x without
  // using up draws from the painters' own Rng{seed} streams. Longstem heads sit 56 px higher.
  Rng rng{style.seed ^ 0x5bd1e995};
  return {300 + spread(rng, 22), style.longstem ? 192.0 : 248.0};
}

// Each Kind goes to its own painter unchanged.
void paint_flower(cairo_t* cr, Kind kind, const FlowerStyle& style) {
  switch (kind) {
    case Kind::Rose: return paint_rose(cr, style);
    case Kind::DeadRose: return paint_dead_rose(cr, style);
    case Kind::Dahlia: return paint_dahlia(cr, style);
    case Kind::Hydrangea: return paint_hydrangea(cr, style);
    case Kind::Carnation: return paint_carnation(cr, style);
    case Kind::Peony: return paint_peony(cr, style);
    case Kind::Lily: return paint_lily(cr, style);
    case Kind::CallaLily: return paint_calla_lily(cr, style);
    case Kind::Sunflower: return paint_sunflower(cr, style);
    case Kind::Lavender: return paint_lavender(cr, style);
    case Kind::BabysBreath: return paint_babys_breath(cr, style);
  }
}

}  // namespace flowers
