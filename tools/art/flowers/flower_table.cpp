/*
 * Holds the fixed list of pictures to paint. Each row names its output file, the Kind that picks a
 * painter, and a FlowerStyle built by the local style helper. Seeds are literal numbers, so each
 * painter's Rng starts from the same value on every run. flower_pictures hands out a read-only
 * span over this static table. Rows are ordered by the byte values of their file names.
 */
#include "flower_table.h"

namespace flowers {

namespace {

// Colours that more than one row uses; the rest are written inline as packed hex values.
constexpr std::uint32_t kRed = 0xc41c2c;
constexpr std::uint32_t kPink = 0xf08aa8;
constexpr std::uint32_t kBlue = 0x4f74d6;
constexpr std::uint32_t kYellow = 0xf7cf3a;
constexpr std::uint32_t kOrange = 0xf2862a;
constexpr std::uint32_t kPurple = 0x8a4ab8;
constexpr std::uint32_t kWhite = 0xf7f4ec;

// Builds a FlowerStyle field by field, converting the colour with hex. The trailing parameters
// default to the first design with no turn or tilt, so many rows pass only colour, seed and
// longstem.
FlowerStyle style(std::uint32_t colour, std::uint64_t seed, bool longstem, bool v2 = false,
                  double turn = 0, double tilt_deg = 0) {
  FlowerStyle s;
  s.colour = hex(colour);
  s.seed = seed;
  s.longstem = longstem;
  s.v2 = v2;
  s.turn = turn;
  s.tilt_deg = tilt_deg;
  return s;
}

// Seeds run from 101 upward, one per row, except the last row. That row repeats the Kind, style
// and seed 104 of the black long rose row and names that file in same_as.
const FlowerPicture kPictures[] = {
    {"Dead Rose.png", Kind::DeadRose, style(0x8a4a3a, 101, false)},
    {"angle-test2-rose-red_00001_.png", Kind::Rose, style(kRed, 102, false, false, 0.85, -24)},
    {"babys-breath-cantrix-bg-removed.png", Kind::BabysBreath, style(kWhite, 103, false)},
    {"black long rose.png", Kind::Rose, style(0x3c0a1a, 104, true, false, 0.1, 4)},
    {"carnation-blue_00001_-cantrix-bg-removed.png", Kind::Carnation, style(0x5a7ee0, 105, false)},
    {"carnation-orange_00001_-cantrix-bg-removed.png", Kind::Carnation, style(kOrange, 106, false)},
    {"carnation-white_00001_-cantrix-bg-removed.png", Kind::Carnation, style(kWhite, 107, false)},
    {"lavender-cantrix-bg-removed.png", Kind::Lavender, style(0x8a6ad0, 108, false)},
    {"longstem-dahlia-blue_00001_-cantrix-bg-removed.png", Kind::Dahlia, style(kBlue, 109, true)},
    {"longstem-dahlia-pink_00001_-cantrix-bg-removed.png", Kind::Dahlia, style(kPink, 110, true)},
    {"longstem-dahlia-red_00001_-cantrix-bg-removed.png", Kind::Dahlia, style(kRed, 111, true)},
    {"longstem-dahlia-yellow_00001_-cantrix-bg-removed.png", Kind::Dahlia, style(kYellow, 112, true)},
    {"longstem-hydrangea-blue_00001_-cantrix-bg-removed.png", Kind::Hydrangea, style(0x6a8ee0, 113, true)},
    {"longstem-rose-blue_00001_-cantrix-bg-removed.png", Kind::Rose, style(kBlue, 114, true)},
    {"longstem-rose-green-v2_00001_-cantrix-bg-removed.png", Kind::Rose, style(0xbcd89a, 115, true, true, 0.3, 10)},
    {"longstem-rose-orange_00001_-cantrix-bg-removed.png", Kind::Rose, style(kOrange, 116, true, false, 0.15, -5)},
    {"longstem-sunflower-orange_00001_-cantrix-bg-removed.png", Kind::Sunflower, style(0xf5a020, 117, true)},
    {"longstem-v2-babys-breath-blue_00001_-cantrix-bg-removed.png", Kind::BabysBreath, style(0x9ab8ec, 118, true, true)},
    {"longstem-v2-babys-breath-pink_00001_-cantrix-bg-removed.png", Kind::BabysBreath, style(0xf4aec6, 119, true, true)},
    {"longstem-v2-babys-breath-white_00001_-cantrix-bg-removed.png", Kind::BabysBreath, style(kWhite, 120, true, true)},
    {"longstem-v2-calla-lily-black_00001_-cantrix-bg-removed.png", Kind::CallaLily, style(0x2e1030, 121, true, true)},
    {"longstem-v2-dahlia-orange_00001_-cantrix-bg-removed.png", Kind::Dahlia, style(kOrange, 122, true, true, 0.35, -14)},
    {"longstem-v2-dahlia-purple_00001_-cantrix-bg-removed.png", Kind::Dahlia, style(kPurple, 123, true, true, 0.35, 12)},
    {"longstem-v2-hydrangea-red_00001_-cantrix-bg-removed.png", Kind::Hydrangea, style(0xd23a4a, 124, true, true)},
    {"longstem-v2-hydrangea-white_00001_-cantrix-bg-removed.png", Kind::Hydrangea, style(kWhite, 125, true, true)},
    {"longstem-v2-hydrangea-yellow_00001_-cantrix-bg-removed.png", Kind::Hydrangea, style(0xf0d860, 126, true, true)},
    {"longstem-v2-lily-orange_00001_-cantrix-bg-removed.png", Kind::Lily, style(0xf27a22, 127, true, true)},
    {"longstem-v2-peony-blue_00001_-cantrix-bg-removed.png", Kind::Peony, style(0x7a96e0, 128, true, true, 0.4, -12)},
    {"longstem-v2-peony-orange_00001_-cantrix-bg-removed.png", Kind::Peony, style(0xf59a5a, 129, true, true, 0.4, 12)},
    {"longstem-v2-peony-pink_00001_-cantrix-bg-removed.png", Kind::Peony, style(0xf4a0bc, 130, true, true, 0.4, -8)},
    {"longstem-v2-rose-purple_00001_-cantrix-bg-removed.png", Kind::Rose, style(kPurple, 131, true, true, 0.4, 14)},
    {"longstem-v2-sunflower-white_00001_-cantrix-bg-removed.png", Kind::Sunflower, style(0xf6f0dc, 132, true, true, 0.45, 14)},
    {"peony-red_00001_-cantrix-bg-removed.png", Kind::Peony, style(0xc8202e, 133, false)},
    {"petrune-rose-pink_00001_-cantrix-bg-removed.png", Kind::Rose, style(kPink, 134, false)},
    {"rose-gold_00002_-cantrix-bg-removed.png", Kind::Rose, style(0xe6c282, 135, false, false, 0.1, 6)},
    {"rose-yellow-longstem_00001_-cantrix-bg-removed.png", Kind::Rose, style(kYellow, 136, true)},
    {"white long rose.png", Kind::Rose, style(kWhite, 137, true, false, 0.1, -4)},
    {"z-image_00010_-cantrix-bg-removed.png", Kind::Rose, style(0x3c0a1a, 104, true, false, 0.1, 4),
     "black long rose.png"},
};

}  // namespace

// kPictures converts to a span over all of its rows; the array has static storage, so the span
// stays valid for the program's lifetime.
std::span<const FlowerPicture> flower_pictures() { return kPictures; }

}  // namespace flowers
