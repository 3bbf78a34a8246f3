// Reads one square image out of a Windows icon file (.ico) as straight RGBA.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace embed {

struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // straight RGBA, rows from the top
};

struct IconError {
    std::string message;
};

// The `size` x `size` image of the icon file, stored either as a 32-bit
// DIB (with its AND mask) or as an embedded PNG.
std::variant<RgbaImage, IconError> decode_icon_image(std::span<const std::uint8_t> ico,
                                                     std::uint32_t size);

}  // namespace embed
