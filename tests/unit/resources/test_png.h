// Small PNG and file helpers for the resource tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testing_png {

enum class Channels { rgba, rgb, gray };

// A PNG of the given size whose pixels all hold `fill` (per channel).
std::vector<std::uint8_t> make_png(std::uint32_t width, std::uint32_t height, Channels channels = Channels::rgba,
                                   std::uint8_t fill = 0);

std::vector<std::uint8_t> read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view bytes);
void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// A fresh directory under the system's temporary directory, removed with
// the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace testing_png
