// Checks of the picture set against tools/embed/pictures.txt: each listed
// picture is an 8-bit RGBA PNG of its folder's pixel size, and the picture
// folders hold nothing that is not listed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace embed {

struct PixelSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const PixelSize&) const = default;
};

// The pixel size that pictures at `path` (relative to page/) must have.
PixelSize folder_pixel_size(std::string_view path);

// The picture folders below page/ ("" is the top level, which only the
// listed top-level PNGs share with the page).
inline constexpr std::string_view kPictureFolders[] = {"cards", "balloons", "stuffies",
                                                       "flowers-normalized"};

// The list file's paths: one per line; blank lines and lines starting with
// "#" are skipped.
std::vector<std::string> parse_picture_list(std::string_view text);

// An error text when `png` is not an 8-bit RGBA PNG of `expected` size.
std::optional<std::string> check_png(std::span<const std::uint8_t> png, PixelSize expected);

// Error texts for files in the picture folders (and top-level PNGs) under
// `page_dir` that `listed` does not name.
std::vector<std::string> unlisted_pictures(const std::filesystem::path& page_dir,
                                           const std::vector<std::string>& listed);

}  // namespace embed
