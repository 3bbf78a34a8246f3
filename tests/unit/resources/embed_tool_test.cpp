// The generator's pieces: finding the inline script, reading the icon and
// checking pictures.
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>

#include "test_png.h"
#include "tools/embed/icon_decode.h"
#include "tools/embed/inline_script.h"
#include "tools/embed/picture_check.h"

namespace {

using testing_png::Channels;
using testing_png::make_png;

// A page matches when it has exactly one script element with a body and no src attribute. Tag
// names match in any case. A commented-out script and a tag such as <scripts> do not count. An
// empty body is a valid find.
TEST(InlineScript, FindsTheOneInlineScript) {
    struct Case {
        std::string_view page;
        // An empty optional means find_inline_script must return a BuildError.
        std::optional<std::string_view> script;  // nothing: an error
    };
    const Case cases[] = {
        {"<html><script>let a = 1;</script></html>", "let a = 1;"},
        {"<SCRIPT>\nx()\n</SCRIPT >", "\nx()\n"},
        {"<script src=\"lib.js\"></script><script>run()</script>", "run()"},
        {"<!-- <script>old()</script> --><script>now()</script>", "now()"},
        {"<scripts></scripts><script>y</script>", "y"},
        {"<script>if (a < b) {}</script>", "if (a < b) {}"},
        {"<script></script>", ""},
        {"<p>no script</p>", std::nullopt},
        {"<script>a</script><script>b</script>", std::nullopt},
        {"<script src=x.js></script>", std::nullopt},
        {"<script>never closed", std::nullopt},
    };
    for (const Case& c : cases) {
        auto found = embed::find_inline_script(c.page);
        if (c.script) {
            ASSERT_TRUE(std::holds_alternative<embed::InlineScript>(found)) << c.page;
            EXPECT_EQ(std::get<embed::InlineScript>(found).text, *c.script) << c.page;
        } else {
            EXPECT_TRUE(std::holds_alternative<embed::BuildError>(found)) << c.page;
        }
    }
}

// The result is quoted and prefixed with sha256-, which is the form a policy source expression
// takes.
TEST(InlineScript, HashIsBase64OfSha256) {
    // Known SHA-256 digests of "" and "abc".
    EXPECT_EQ(embed::script_hash_source(""), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
    EXPECT_EQ(embed::script_hash_source("abc"), "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='");
}

// An .ico file of the given (size, image data) entries.
std::vector<std::uint8_t> make_ico(const std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>& images) {
    // The 6-byte header holds reserved 0, type 1 and the image count, which is stored in a single
    // byte.
    std::vector<std::uint8_t> out{0, 0, 1, 0, static_cast<std::uint8_t>(images.size()), 0};
    auto put32 = [&](std::vector<std::uint8_t>& v, std::uint32_t x) {
        for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
    };
    // Image data starts after the header and one 16-byte directory entry per image. With two
    // images the first image starts at 6 + 32 = 38.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (const auto& [size, data] : images) {
        // Width and height are each stored in one byte, with size & 0xff, followed by 0 colours, 0
        // reserved, 1 plane and 32 bits per pixel.
        out.insert(out.end(), {static_cast<std::uint8_t>(size & 0xff), static_cast<std::uint8_t>(size & 0xff), 0, 0,
                               1, 0, 32, 0});
        put32(out, static_cast<std::uint32_t>(data.size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(data.size());
    }
    // Images are appended in the same order as their directory entries, so each offset computed
    // above points at its own data.
    for (const auto& image : images) out.insert(out.end(), image.second.begin(), image.second.end());
    return out;
}

// A 32-bit bottom-up DIB whose pixel (x, y) from the top is BGRA
// (x, y, 7, alpha) and whose AND mask marks the left half transparent.
std::vector<std::uint8_t> make_dib(std::uint32_t size, std::uint8_t alpha) {
    // A 40-byte info header, with width, doubled height, planes at byte 12 and bit count at byte
    // 14. The doubled height covers the colour rows plus the mask rows that follow them.
    std::vector<std::uint8_t> d(40, 0);
    auto set32 = [&](std::size_t at, std::uint32_t x) {
        for (int i = 0; i < 4; ++i) d[at + i] = static_cast<std::uint8_t>(x >> (8 * i));
    };
    set32(0, 40);
    set32(4, size);
    set32(8, 2 * size);
    d[12] = 1;
    d[14] = 32;
    for (std::uint32_t row = 0; row < size; ++row) {
        // Rows are written from the bottom up, so the first stored row is y = size - 1.
        std::uint32_t y = size - 1 - row;
        for (std::uint32_t x = 0; x < size; ++x)
            d.insert(d.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7, alpha});
    }
    for (std::uint32_t row = 0; row < size; ++row) {
        // Each mask row is padded to whole 32-bit words. Sizes 16, 24 and 32 all give 4 bytes per
        // row.
        std::vector<std::uint8_t> mask(((size + 31) / 32) * 4, 0);
        // Mask bits run from the most significant bit first. For size 16, x from 0 to 7 sets every
        // bit of mask[0].
        for (std::uint32_t x = 0; x < size / 2; ++x) mask[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        d.insert(d.end(), mask.begin(), mask.end());
    }
    return d;
}

TEST(IconDecode, ReadsDibEntriesAsStraightRgbaFromTheTop) {
    auto ico = make_ico({{32, make_dib(32, 200)}, {16, make_dib(16, 200)}});
    // Two entries are given, and the 16-pixel one is chosen. 16 × 16 pixels × 4 bytes is 1024.
    auto image = std::get<embed::RgbaImage>(embed::decode_icon_image(ico, 16));
    ASSERT_EQ(image.pixels.size(), 1024u);
    for (std::uint32_t y : {0u, 5u, 15u})
        for (std::uint32_t x : {0u, 9u, 15u}) {
            const std::uint8_t* p = &image.pixels[(y * 16 + x) * 4];
            // The stored BGRA (x, y, 7, alpha) comes back as RGBA (7, y, x, alpha). Row y counts
            // from the top, which shows the bottom-up rows were flipped.
            EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{7, int(y), int(x), 200}))
                << x << "," << y;
        }
}

TEST(IconDecode, DibWithoutAlphaUsesItsMask) {
    auto ico = make_ico({{16, make_dib(16, 0)}});
    auto image = std::get<embed::RgbaImage>(embed::decode_icon_image(ico, 16));
    // With alpha 0 in every pixel, the decoder takes transparency from the AND mask instead. Pixel
    // x = 2 is masked to 0, and x = 12 becomes opaque, 255.
    EXPECT_EQ(image.pixels[(3 * 16 + 2) * 4 + 3], 0);     // left half: masked
    EXPECT_EQ(image.pixels[(3 * 16 + 12) * 4 + 3], 255);  // right half: opaque
}

TEST(IconDecode, ReadsPngEntries) {
    auto ico = make_ico({{16, make_png(16, 16, Channels::rgba, 0x5a)}, {24, make_dib(24, 255)}});
    auto image = std::get<embed::RgbaImage>(embed::decode_icon_image(ico, 16));
    // The PNG entry comes first and is chosen over the 24-pixel DIB. Every byte of it decodes to
    // the fill value 0x5a.
    EXPECT_EQ(image.pixels, std::vector<std::uint8_t>(1024, 0x5a));
}

TEST(IconDecode, ProblemsAreErrors) {
    // The error inputs are: an empty file, a 7-byte file too short for a directory entry, no
    // 16-pixel image, data shorter than a 40-byte DIB header, and a PNG whose height does not
    // match its entry.
    const std::vector<std::uint8_t> cases[] = {
        {},
        {1, 2, 3, 4, 5, 6, 7},
        make_ico({{32, make_dib(32, 255)}}),                   // no 16 px image
        make_ico({{16, std::vector<std::uint8_t>(20, 0)}}),    // truncated DIB
        make_ico({{16, make_png(16, 8)}}),                     // PNG of another size
    };
    for (const auto& ico : cases)
        EXPECT_TRUE(std::holds_alternative<embed::IconError>(embed::decode_icon_image(ico, 16))) << ico.size();
}

TEST(IconDecode, TheApplicationIconHasASixteenPixelImage) {
    // Reads the application's real icon from the source tree, which the generator needs for its
    // 16-pixel image.
    auto ico = testing_png::read_file(std::filesystem::path(FLORIVEX_SOURCE_DIR) / "icons/icon.ico");
    auto image = embed::decode_icon_image(ico, 16);
    ASSERT_TRUE(std::holds_alternative<embed::RgbaImage>(image)) << std::get<embed::IconError>(image).message;
    EXPECT_EQ(std::get<embed::RgbaImage>(image).pixels.size(), 1024u);
}

TEST(PictureCheck, AcceptsOnlyRgbaOfTheRightSize) {
    struct Case {
        std::vector<std::uint8_t> png;
        bool ok;
    };
    // Card pictures must be 1200 wide and 1800 tall. The swapped size is refused.
    embed::PixelSize card{1200, 1800};
    std::vector<std::uint8_t> bad_signature = make_png(4, 4);
    // Changing one byte of the 8-byte PNG signature is enough to refuse the file.
    bad_signature[1] = 'Q';
    const Case cases[] = {
        {make_png(1200, 1800), true},
        {make_png(1800, 1200), false},
        {make_png(1200, 1800, Channels::rgb), false},
        {make_png(1200, 1800, Channels::gray), false},
        {bad_signature, false},
        {{}, false},
    };
    // check_png returns a message only when it finds a problem, so an empty result means the PNG
    // is accepted.
    for (const Case& c : cases) EXPECT_EQ(!embed::check_png(c.png, card).has_value(), c.ok);

    std::vector<std::uint8_t> sixteen_bit = make_png(1200, 1800);
    // Byte 24 is the IHDR bit depth: 8 signature bytes, then 4 for the length, 4 for the type, 4
    // for the width and 4 for the height.
    sixteen_bit[24] = 16;
    auto problem = embed::check_png(sixteen_bit, card);
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find("8-bit RGBA"), std::string::npos);
}

TEST(PictureCheck, FolderSizes) {
    // The required size comes from the picture's path. The top-level vase-front.png needs
    // 1134x1760.
    EXPECT_EQ(embed::folder_pixel_size("vase-front.png"), (embed::PixelSize{1134, 1760}));
    EXPECT_EQ(embed::folder_pixel_size("cards/CardStand.png"), (embed::PixelSize{1200, 1800}));
    EXPECT_EQ(embed::folder_pixel_size("balloons/Untitled_Artwork-23.png"), (embed::PixelSize{1024, 1024}));
    EXPECT_EQ(embed::folder_pixel_size("stuffies/Husky.png"), (embed::PixelSize{1024, 1024}));
    EXPECT_EQ(embed::folder_pixel_size("flowers-normalized/Dead Rose.png"), (embed::PixelSize{600, 1000}));
}

}  // namespace
