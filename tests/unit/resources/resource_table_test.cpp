// The embedded resource table and its three operations.
#include <brotli/encode.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "manifest/resource_table.h"
#include "test_png.h"

namespace {

using manifest::Bytes;
using manifest::InlineScriptHash;
using manifest::ResourceEntry;
using manifest::ResourceTable;

// Source tree root; the page and the picture list are read from beneath it.
const std::filesystem::path kSource = FLORIVEX_SOURCE_DIR;

// Same line rules as the picture set test: blank and '#' lines are skipped and a last line without
// a newline is kept. File order is preserved, which the listing order test depends on.
std::vector<std::string> listed_pictures() {
    std::vector<std::uint8_t> bytes = testing_png::read_file(kSource / "tools/embed/pictures.txt");
    std::string text(bytes.begin(), bytes.end());
    std::vector<std::string> paths;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
        if (!line.empty() && line[0] != '#') paths.push_back(line);
    }
    return paths;
}

// Compresses at quality 5 into a buffer sized by the encoder's worst-case bound. size goes in as
// the buffer's capacity and comes back as the bytes written, so the resize trims to the real
// stream.
Bytes compress(std::string_view text) {
    Bytes out(BrotliEncoderMaxCompressedSize(text.size()));
    std::size_t size = out.size();
    BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                          reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
    out.resize(size);
    return out;
}

std::string as_text(const Bytes& b) { return {b.begin(), b.end()}; }

// The table built into the program must decode to the page file exactly as it is on disk.
TEST(EmbeddedResources, PageDecodesToTheSourceFileExactly) {
    ResourceTable table = manifest::prepare_resource_table();
    auto page = manifest::get_resource(table, "/index.html");
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(*page, testing_png::read_file(kSource / "page/index.html"));
    // Decoding is done anew each call and gives the same bytes.
    EXPECT_EQ(manifest::get_resource(table, "/index.html"), page);
}

// A lookup must match a stored path exactly, so each of these misses: no leading slash, a change
// of case, a trailing slash, the bare root, a folder name.
TEST(EmbeddedResources, LookupIsByExactPath) {
    ResourceTable table = manifest::prepare_resource_table();
    for (std::string_view path : {"index.html", "/Index.html", "/index.html/", "/cards/card1a.png",
                                  "/cards/Card1a.PNG", "", "/", "/nothing.png", "/cards/"})
        EXPECT_FALSE(manifest::get_resource(table, path).has_value()) << path;
}

// Pictures are stored under a leading slash plus their listed path.
TEST(EmbeddedResources, EveryPictureDecodesToItsSourceFile) {
    ResourceTable table = manifest::prepare_resource_table();
    for (const std::string& path : listed_pictures()) {
        auto bytes = manifest::get_resource(table, "/" + path);
        ASSERT_TRUE(bytes.has_value()) << path;
        EXPECT_TRUE(*bytes == testing_png::read_file(kSource / "page" / path)) << path;
    }
}

// Equal content must also be stored once: list_resources has to give both paths spans with the
// same start and length.
TEST(EmbeddedResources, EqualFlowersShareOneStream) {
    ResourceTable table = manifest::prepare_resource_table();
    const std::string a = "/flowers-normalized/black long rose.png";
    const std::string b = "/flowers-normalized/z-image_00010_-cantrix-bg-removed.png";
    auto da = manifest::get_resource(table, a);
    auto db = manifest::get_resource(table, b);
    ASSERT_TRUE(da && db);
    EXPECT_EQ(*da, *db);
    std::span<const std::uint8_t> sa, sb;
    for (auto [path, data] : manifest::list_resources(table)) {
        if (path == a) sa = data;
        if (path == b) sb = data;
    }
    EXPECT_EQ(sa.data(), sb.data());
    EXPECT_EQ(sa.size(), sb.size());
}

// Expects 78 rows: the page first, then the 77 listed pictures in list order.
TEST(EmbeddedResources, ListsEveryRowCompressedInFixedOrder) {
    ResourceTable table = manifest::prepare_resource_table();
    auto pairs = manifest::list_resources(table);
    std::vector<std::string> expected{"/index.html"};
    for (const std::string& p : listed_pictures()) expected.push_back("/" + p);
    ASSERT_EQ(pairs.size(), 78u);
    ASSERT_EQ(expected.size(), 78u);
    for (std::size_t i = 0; i < pairs.size(); ++i) EXPECT_EQ(pairs[i].first, expected[i]) << i;

    // The page's pair holds its Brotli stream, not the page.
    Bytes source = testing_png::read_file(kSource / "page/index.html");
    EXPECT_LT(pairs[0].second.size(), source.size());
    // A one-row table built over the listed stream decodes back to the page, which shows the
    // listing hands out the stored stream itself. row must outlive the span that points at it.
    ResourceTable one;
    ResourceEntry row{"/p", pairs[0].second};
    one.entries = std::span(&row, 1);
    EXPECT_EQ(manifest::get_resource(one, "/p"), source);
}

TEST(EmbeddedResources, PageHasItsScriptHash) {
    ResourceTable table = manifest::prepare_resource_table();
    auto hashes = manifest::hashes_for_page(table, "/index.html");
    ASSERT_EQ(hashes.size(), 1u);
    EXPECT_EQ(hashes[0].kind, InlineScriptHash::Kind::script);
    // 53 is the opening quote plus "sha256-" (8 characters), 44 base64 characters for a 32-byte
    // digest, and the closing quote.
    ASSERT_EQ(hashes[0].value.size(), 53u);

    // Independently: the text between the page's <script> and </script>.
    std::string page = as_text(testing_png::read_file(kSource / "page/index.html"));
    std::size_t open = page.find("<script>");
    std::size_t close = page.find("</script>", open);
    ASSERT_NE(open, std::string::npos);
    ASSERT_NE(close, std::string::npos);
    // Skips the 8 characters of "<script>" so only the text between the tags is hashed.
    std::string script = page.substr(open + 8, close - open - 8);
    // Each GLib object is freed by its own function when its holder leaves scope, even when an
    // assertion returns early.
    std::unique_ptr<GChecksum, void (*)(GChecksum*)> sum(g_checksum_new(G_CHECKSUM_SHA256), g_checksum_free);
    g_checksum_update(sum.get(), reinterpret_cast<const guchar*>(script.data()), static_cast<gssize>(script.size()));
    guint8 digest[32];
    gsize length = 32;
    g_checksum_get_digest(sum.get(), digest, &length);
    std::unique_ptr<gchar, void (*)(gpointer)> b64(g_base64_encode(digest, length), g_free);
    EXPECT_EQ(hashes[0].value, "'sha256-" + std::string(b64.get()) + "'");

    // Pictures, paths that are not stored, and the root get no hashes at all.
    for (std::string_view other : {"/cards/Card1a.png", "index.html", "/", "/vase-front.png"})
        EXPECT_TRUE(manifest::hashes_for_page(table, other).empty()) << other;
}

// A hand-made table: rows without an index, one of them broken.
class SmallTable : public ::testing::Test {
protected:
    // rows_ and table_ point into the fixture's buffers, so those buffers must not change after
    // the rows are built. The streams are: valid; cut in half; valid with one byte after its end;
    // bytes that are not a stream; empty; and one that expands to 1 MiB. Only /good.txt gets a
    // hash of its own.
    void SetUp() override {
        good_ = compress("hello, table");
        truncated_ = good_;
        truncated_.resize(truncated_.size() / 2);
        trailing_ = good_;
        trailing_.push_back(0x00);
        garbage_ = {0xff, 0xff, 0xff, 0xff, 0x00, 0x13, 0x37};
        big_ = compress(std::string(1 << 20, 'x'));
        rows_ = {{"/good.txt", good_}, {"/truncated", truncated_}, {"/trailing", trailing_},
                 {"/garbage", garbage_}, {"/empty", {}}, {"/big", big_}};
        table_.entries = rows_;
        global_[0] = {InlineScriptHash::Kind::style, "'sha256-global'"};
        own_[0] = {InlineScriptHash::Kind::script, "'sha256-own'"};
        pages_[0] = {"/good.txt", own_};
        table_.global_hashes = global_;
        table_.inline_script_hashes = pages_;
    }
    Bytes good_, truncated_, trailing_, garbage_, big_;
    std::vector<ResourceEntry> rows_;
    InlineScriptHash global_[1], own_[1];
    manifest::PageHashes pages_[1];
    ResourceTable table_;
};

// A decode counts only if the stream is complete and nothing follows it. A half stream, a trailing
// byte, garbage and empty input all give nothing.
TEST_F(SmallTable, BrokenStreamsGiveNothing) {
    EXPECT_EQ(as_text(manifest::get_resource(table_, "/good.txt").value()), "hello, table");
    for (std::string_view path : {"/truncated", "/trailing", "/garbage", "/empty"})
        EXPECT_FALSE(manifest::get_resource(table_, path).has_value()) << path;
}

// The stored stream is far smaller than its output, so decoding must not cap output at the stored
// length. Here the output must be over 100 times bigger.
TEST_F(SmallTable, OutputGrowsFarPastTheStoredLength) {
    auto big = manifest::get_resource(table_, "/big");
    ASSERT_TRUE(big.has_value());
    EXPECT_LT(big_.size() * 100, big->size());
    EXPECT_EQ(*big, Bytes(1 << 20, 'x'));
}

// Global hashes come before a page's own. A path with no page entry, such as /garbage, gets only
// the global ones.
TEST_F(SmallTable, GlobalHashesComeFirst) {
    using V = std::vector<InlineScriptHash>;
    EXPECT_EQ(manifest::hashes_for_page(table_, "/good.txt"), (V{global_[0], own_[0]}));
    EXPECT_EQ(manifest::hashes_for_page(table_, "/garbage"), (V{global_[0]}));
}

// The boxed table takes the table by move and needs setup() before any query. Its listing must
// still point into the fixture's own buffer.
TEST_F(SmallTable, BoxedTableAnswersLikeTheTable) {
    auto boxed = manifest::box_resource_table(std::move(table_));
    boxed->setup();
    EXPECT_EQ(as_text(boxed->get_resource("/good.txt").value()), "hello, table");
    EXPECT_FALSE(boxed->get_resource("/garbage").has_value());
    auto pairs = boxed->list_resources();
    ASSERT_EQ(pairs.size(), rows_.size());
    EXPECT_EQ(pairs[1].first, "/truncated");
    EXPECT_EQ(pairs[1].second.data(), truncated_.data());
    EXPECT_EQ(boxed->hashes_for_page("/good.txt").size(), 2u);
}

}  // namespace
