/*
 * Helpers that build PNGs in memory, read and write whole files, and make a temporary directory
 * that removes itself. make_png first asks libpng's simplified writer for the needed size, then
 * writes into a buffer of that size. The file helpers work on raw bytes with no text conversion.
 * Failing to open a file for reading, or to create the directory, throws.
 */
#include "test_png.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_png {

std::vector<std::uint8_t> make_png(std::uint32_t width, std::uint32_t height, Channels channels,
                                   std::uint8_t fill) {
    png_image image;
    // The simplified API needs a zeroed struct with only version, size and format set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = channels == Channels::rgba ? PNG_FORMAT_RGBA
                   : channels == Channels::rgb ? PNG_FORMAT_RGB
                                               : PNG_FORMAT_GRAY;
    // One byte per channel per pixel, so a 2x3 RGBA image takes 2*3*4 = 24 bytes, each set to
    // fill.
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image), fill);
    png_alloc_size_t size = 0;
    // A null buffer makes libpng report the needed size without writing anything.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("png size");
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("png write");
    // The second call sets size to the bytes actually written.
    out.resize(size);
    return out;
}

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
    // Creates any missing parent folders and truncates an existing file.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    write_file(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "resources-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX inside the string and creates the directory, so path_
    // gets the real name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code form keeps the destructor from throwing if removal fails.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace testing_png
