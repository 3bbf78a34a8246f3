/*
 * Checks the page's pictures without decoding them. The list file gives the paths to embed, each
 * folder prefix sets the pixel size its PNGs must have, and only the PNG header is read for size
 * and format. The page directory is also walked to report picture files that the list leaves out.
 */
#include "tools/embed/picture_check.h"

#include <algorithm>
#include <set>

namespace embed {
namespace {

std::uint32_t big_endian32(std::span<const std::uint8_t> b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

std::string size_text(PixelSize s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

}  // namespace

PixelSize folder_pixel_size(std::string_view path) {
    // Prefixes are matched on the path as listed, so paths must use forward slashes; any other
    // folder gets 1134 x 1760.
    if (path.starts_with("cards/")) return {1200, 1800};
    if (path.starts_with("balloons/") || path.starts_with("stuffies/")) return {1024, 1024};
    if (path.starts_with("flowers-normalized/")) return {600, 1000};
    return {1134, 1760};
}

std::vector<std::string> parse_picture_list(std::string_view text) {
    std::vector<std::string> paths;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Both LF and CRLF endings are accepted. Empty lines and lines starting with '#' are
        // skipped, and other spaces stay part of the path.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        paths.emplace_back(line);
    }
    return paths;
}

std::optional<std::string> check_png(std::span<const std::uint8_t> png, PixelSize expected) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Signature, then the IHDR chunk: length 13, type, width, height, depth, colour type.
    if (png.size() < 8 + 8 + 13 || !std::equal(kSignature, kSignature + 8, png.begin()))
        return "is not a PNG file";
    if (big_endian32(png, 8) != 13 || !std::equal(png.begin() + 12, png.begin() + 16, "IHDR"))
        return "has no IHDR chunk first";
    // Width sits at byte 16 and height at byte 20, both big-endian; byte 24 is the bit depth and
    // byte 25 the colour type.
    PixelSize size{big_endian32(png, 16), big_endian32(png, 20)};
    std::uint8_t depth = png[24];
    std::uint8_t colour_type = png[25];
    // Colour type 6 with depth 8 is RGBA at 8 bits per channel; the size is compared only once the
    // format passes.
    if (colour_type != 6 || depth != 8)
        return "is not 8-bit RGBA (bit depth " + std::to_string(depth) + ", colour type " +
               std::to_string(colour_type) + "; needs 8 and 6)";
    if (size != expected)
        return "is " + size_text(size) + " pixels; its folder needs " + size_text(expected);
    return std::nullopt;
}

std::vector<std::string> unlisted_pictures(const std::filesystem::path& page_dir,
                                           const std::vector<std::string>& listed) {
    namespace fs = std::filesystem;
    std::set<std::string> known(listed.begin(), listed.end());
    std::vector<std::string> errors;
    auto report = [&](const fs::path& file) {
        // Found files are compared as forward-slash paths relative to the page directory, the same
        // form the list uses.
        std::string rel = fs::relative(file, page_dir).generic_string();
        if (!known.contains(rel))
            errors.push_back("page/" + rel + " lies in a picture folder but is not listed in pictures.txt");
    };
    std::error_code ec;
    // Here only top-level .png files are checked, while below a picture folder every file at any
    // depth counts. Passing ec makes an unreadable directory yield no reports instead of throwing.
    for (const auto& item : fs::directory_iterator(page_dir, ec))
        if (item.is_regular_file() && item.path().extension() == ".png") report(item.path());
    for (std::string_view folder : kPictureFolders) {
        fs::path dir = page_dir / folder;
        if (!fs::is_directory(dir)) continue;
        for (const auto& item : fs::recursive_directory_iterator(dir, ec))
            if (!item.is_directory()) report(item.path());
    }
    // Sorted so that the report does not depend on directory iteration order.
    std::sort(errors.begin(), errors.end());
    return errors;
}

}  // namespace embed
