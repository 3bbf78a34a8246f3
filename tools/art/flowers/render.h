// Turning the table of flowers into PNG files.
#pragma once

#include "painters.h"

#include <cairo.h>

#include <filesystem>
#include <memory>
#include <string>

namespace flowers {

struct SurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;

// A 600 x 1000 ARGB picture of one flower on a transparent ground.
Surface render_flower(Kind kind, const FlowerStyle& style);

// Paints every picture of the table into `folder` (created when missing).
// Returns an empty text on success, else what went wrong.
std::string write_flower_set(const std::filesystem::path& folder);

}  // namespace flowers
