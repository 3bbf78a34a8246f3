/*
 * Picks one square image out of a Windows icon file and turns it into top-down RGBA. The directory
 * is scanned for the first entry of the wanted size. That entry is decoded with libpng when it
 * starts with the PNG signature; otherwise it is read as an uncompressed 32-bit DIB. The DIB path
 * swaps BGRA to RGBA, and when no pixel carries alpha it takes transparency from the AND mask.
 */
#include "tools/embed/icon_decode.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace embed {
namespace {

// Little-endian reads; each caller checks the length of the bytes before reading.
std::uint32_t le16(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8);
}
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    return le16(b, at) | (le16(b, at + 2) << 16);
}

std::variant<RgbaImage, IconError> decode_png(std::span<const std::uint8_t> data, std::uint32_t size) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size()))
        return IconError{std::string("icon PNG: ") + image.message};
    // Setting the format after the header is read asks libpng to deliver 8-bit RGBA whatever the
    // file holds, so PNG_IMAGE_SIZE below gives width x height x 4.
    image.format = PNG_FORMAT_RGBA;
    if (image.width != size || image.height != size) {
        png_image_free(&image);
        return IconError{"icon PNG entry is not " + std::to_string(size) + " pixels square"};
    }
    RgbaImage out{size, size, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    // A row stride of 0 selects the packed row size; on failure the message is copied before
    // png_image_free releases the image.
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        std::string message = image.message;
        png_image_free(&image);
        return IconError{"icon PNG: " + message};
    }
    return out;
}

std::variant<RgbaImage, IconError> decode_dib(std::span<const std::uint8_t> data, std::uint32_t size) {
    if (data.size() < 40) return IconError{"icon DIB entry is truncated"};
    std::uint32_t header = le32(data, 0);
    auto width = static_cast<std::int32_t>(le32(data, 4));
    auto height = static_cast<std::int32_t>(le32(data, 8));  // XOR and AND halves
    std::uint32_t bits = le16(data, 14);
    std::uint32_t compression = le32(data, 16);
    if (bits != 32 || (compression != 0 && compression != 3))
        return IconError{"icon DIB entry is not an uncompressed 32-bit image"};
    // The height counts both the colour rows and the mask rows, so a 16 x 16 entry reports 32, or
    // -32 for top-down rows.
    if (width != static_cast<std::int32_t>(size) || std::abs(height) != 2 * static_cast<std::int32_t>(size))
        return IconError{"icon DIB entry is not " + std::to_string(size) + " pixels square"};
    bool bottom_up = height > 0;
    // With bit-field compression and a 40-byte header, three 4-byte channel masks sit between the
    // header and the pixels.
    std::size_t pixels_at = header + (compression == 3 && header == 40 ? 12 : 0);
    std::size_t row = std::size_t{size} * 4;
    // Mask rows hold 1 bit per pixel, padded to 4 bytes: for size 16, (16 + 31) / 32 * 4 = 4
    // bytes. With a 40-byte header the mask then starts at 40 + 64 * 16 = 1064.
    std::size_t mask_row = ((size + 31) / 32) * 4;
    std::size_t mask_at = pixels_at + row * size;
    if (data.size() < mask_at) return IconError{"icon DIB entry is truncated"};
    // An entry cut off inside the mask is still accepted, and the mask is then treated as absent.
    bool has_mask = data.size() >= mask_at + mask_row * size;

    RgbaImage out{size, size, std::vector<std::uint8_t>(row * size)};
    bool any_alpha = false;
    for (std::uint32_t y = 0; y < size; ++y) {
        // A positive height stores the bottom row first, so output row 0 reads the last stored
        // row.
        std::uint32_t src_y = bottom_up ? size - 1 - y : y;
        const std::uint8_t* src = data.data() + pixels_at + src_y * row;
        std::uint8_t* dst = out.pixels.data() + y * row;
        for (std::uint32_t x = 0; x < size; ++x) {
            // DIB pixels are stored as blue, green, red, alpha and are reordered into RGBA.
            dst[4 * x + 0] = src[4 * x + 2];
            dst[4 * x + 1] = src[4 * x + 1];
            dst[4 * x + 2] = src[4 * x + 0];
            dst[4 * x + 3] = src[4 * x + 3];
            any_alpha = any_alpha || src[4 * x + 3] != 0;
        }
    }
    // Icons without an alpha channel say what is transparent in the AND mask.
    if (!any_alpha) {
        for (std::uint32_t y = 0; y < size; ++y) {
            std::uint32_t src_y = bottom_up ? size - 1 - y : y;
            for (std::uint32_t x = 0; x < size; ++x) {
                // Each mask row is read most significant bit first, and a set bit means
                // transparent; without a mask, every pixel becomes opaque.
                bool transparent = has_mask && (data[mask_at + src_y * mask_row + x / 8] >> (7 - x % 8)) & 1;
                out.pixels[y * row + 4 * x + 3] = transparent ? 0 : 255;
            }
        }
    }
    return out;
}

}  // namespace

std::variant<RgbaImage, IconError> decode_icon_image(std::span<const std::uint8_t> ico, std::uint32_t size) {
    if (ico.size() < 6 || le16(ico, 0) != 0 || le16(ico, 2) != 1)
        return IconError{"icon file is not an .ico file"};
    std::uint32_t count = le16(ico, 4);
    if (ico.size() < 6 + 16 * std::size_t{count}) return IconError{"icon directory is truncated"};
    for (std::uint32_t i = 0; i < count; ++i) {
        std::size_t e = 6 + 16 * std::size_t{i};
        // In the icon directory, a width or height byte of 0 stands for 256.
        std::uint32_t w = ico[e] == 0 ? 256 : ico[e];
        std::uint32_t h = ico[e + 1] == 0 ? 256 : ico[e + 1];
        // Only the first entry of the wanted size is decoded; entries of other sizes are skipped.
        if (w != size || h != size) continue;
        std::uint32_t length = le32(ico, e + 8);
        std::uint32_t offset = le32(ico, e + 12);
        // An entry reaching past the end of the file is an error, not a reason to try the next
        // entry.
        if (std::size_t{offset} + length > ico.size()) return IconError{"icon entry lies outside the file"};
        auto data = ico.subspan(offset, length);
        static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        if (data.size() >= 8 && std::equal(kPng, kPng + 8, data.begin())) return decode_png(data, size);
        return decode_dib(data, size);
    }
    return IconError{"icon file has no " + std::to_string(size) + "x" + std::to_string(size) + " image"};
}

}  // namespace embed
