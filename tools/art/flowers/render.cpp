/*
 * Paints each flower onto a 600 × 1000 ARGB cairo image and saves the set as PNG files in one
 * folder. write_flower_set first paints every table entry without same_as and then, in a second
 * pass, copies the named file for each remaining entry, so every painted source is on disk before
 * any copy starts. The first failure stops the run and comes back as text. The cairo context is
 * freed on return while the surface lives on.
 */
#include "render.h"

#include "flower_table.h"

#include <system_error>

namespace flowers {

namespace {

struct ContextFree {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Context = std::unique_ptr<cairo_t, ContextFree>;

}  // namespace

Surface render_flower(Kind kind, const FlowerStyle& style) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
  Context cr(cairo_create(surface.get()));
  cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_BEST);
  paint_flower(cr.get(), kind, style);
  // Flushing makes sure all drawing has reached the pixel data before the surface is written out.
  cairo_surface_flush(surface.get());
  return surface;
}

std::string write_flower_set(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return "cannot create " + folder.string() + ": " + ec.message();
  for (const FlowerPicture& p : flower_pictures()) {
    if (p.same_as) continue;
    Surface s = render_flower(p.kind, p.style);
    const std::string path = (folder / p.file).string();
    if (cairo_surface_write_to_png(s.get(), path.c_str()) != CAIRO_STATUS_SUCCESS)
      return "cannot write " + path;
  }
  for (const FlowerPicture& p : flower_pictures()) {
    if (!p.same_as) continue;
    std::filesystem::copy_file(folder / p.same_as, folder / p.file,
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return "cannot copy " + std::string(p.same_as) + " to " + p.file + ": " + ec.message();
  }
  return {};
}

}  // namespace flowers
