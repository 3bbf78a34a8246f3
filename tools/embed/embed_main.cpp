// florivex_embed: turns the page, its pictures, the application icon and the
// host's bridge scripts into the constant data that is linked into the
// program. Run by the build; any problem with the inputs stops the build.
//
//   florivex_embed --source DIR --list FILE --out DIR [--picture-quality N]
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tools/embed/brotli_pack.h"
#include "tools/embed/emit_sources.h"
#include "tools/embed/icon_decode.h"
#include "tools/embed/inline_script.h"
#include "tools/embed/picture_check.h"

namespace fs = std::filesystem;

namespace {

// Command-line settings; picture_quality is the Brotli quality used for pictures and must stay
// within 0..11, while the page always uses 11.
struct Options {
    fs::path source;
    fs::path list;
    fs::path out;
    int picture_quality = 5;
};

// Reads the whole file as bytes, or returns nothing when it cannot be opened; an empty file gives
// an empty vector, not nothing.
std::optional<std::vector<std::uint8_t>> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Prints every collected error, deletes any generated outputs so that no stale ones remain, and
// ends the process with status 1. Errors from the deletions are ignored.
[[noreturn]] void fail(const std::vector<std::string>& errors, const Options& options) {
    for (const std::string& e : errors) std::cerr << "florivex_embed: error: " << e << "\n";
    std::cerr << "florivex_embed: the embedded resources were not generated\n";
    std::error_code ec;
    for (const char* name : {"embedded_blob.bin", "embedded_blob.S", "embedded_tables.cpp"})
        fs::remove(options.out / name, ec);
    std::exit(1);
}

std::optional<Options> parse_options(int argc, char** argv) {
    Options o;
    // Arguments are read as flag/value pairs; an unknown flag or an unparsable quality rejects the
    // whole command line.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--source") o.source = argv[i + 1];
        else if (flag == "--list") o.list = argv[i + 1];
        else if (flag == "--out") o.out = argv[i + 1];
        else if (flag == "--picture-quality") {
            std::string_view text = argv[i + 1];
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), o.picture_quality);
            // The quality text must be a number with nothing after it, so "5x" is rejected.
            if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
        }
        else return std::nullopt;
    }
    // An even argc leaves a flag without its value: argc 6 is the program name plus five words.
    // All three paths are required.
    if (argc % 2 == 0 || o.source.empty() || o.list.empty() || o.out.empty() || o.picture_quality < 0 ||
        o.picture_quality > 11)
        return std::nullopt;
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    auto parsed = parse_options(argc, argv);
    if (!parsed) {
        // Bad usage exits with 2, distinct from the status 1 that fail uses for bad inputs.
        std::cerr << "usage: florivex_embed --source DIR --list FILE --out DIR [--picture-quality 0-11]\n";
        return 2;
    }
    const Options& options = *parsed;
    auto started = std::chrono::steady_clock::now();
    // Problems with the inputs are collected here, so one run reports all of them before stopping.
    std::vector<std::string> errors;
    const fs::path page_dir = options.source / "page";

    // The page and the hash of its one inline script.
    std::vector<embed::PackInput> inputs;
    std::string script_hash;
    if (auto page = read_bytes(page_dir / "index.html")) {
        std::string_view text(reinterpret_cast<const char*>(page->data()), page->size());
        auto script = embed::find_inline_script(text);
        if (auto* e = std::get_if<embed::BuildError>(&script)) errors.push_back(e->message);
        else script_hash = embed::script_hash_source(std::get<embed::InlineScript>(script).text);
        // The script view points into these bytes, so its hash is taken before they are moved. The
        // page goes first, which places it at index 0 of both `inputs` and the table rows.
        inputs.push_back({"/index.html", std::move(*page), 11, true});
    } else {
        errors.push_back("cannot read page/index.html");
    }

    // The pictures, each checked against its folder's rule.
    auto list = read_bytes(options.list);
    // Without the list no picture can be checked, so this stops at once and reports only this
    // message.
    if (!list) fail({"cannot read the picture list " + options.list.string()}, options);
    std::vector<std::string> pictures =
        embed::parse_picture_list({reinterpret_cast<const char*>(list->data()), list->size()});
    std::set<std::string> unique;
    for (const std::string& path : pictures) {
        // A path listed twice is reported and its second entry is dropped, so each key appears
        // once.
        if (!unique.insert(path).second) {
            errors.push_back("pictures.txt lists page/" + path + " twice");
            continue;
        }
        auto png = read_bytes(page_dir / path);
        // A failed read and a path that is not a regular file both count as missing.
        if (!png || !fs::is_regular_file(page_dir / path)) {
            errors.push_back("page/" + path + " is listed in pictures.txt but missing");
            continue;
        }
        if (auto problem = embed::check_png(*png, embed::folder_pixel_size(path)))
            errors.push_back("page/" + path + " " + *problem);
        // A picture with a problem is still added; the error check below stops the run before
        // anything is packed.
        inputs.push_back({"/" + path, std::move(*png), options.picture_quality, false});
    }
    for (std::string& e : embed::unlisted_pictures(page_dir, pictures)) errors.push_back(std::move(e));

    // The tray's 16 x 16 picture.
    std::vector<std::uint8_t> icon;
    if (auto ico = read_bytes(options.source / "icons/icon.ico")) {
        // Only the 16 x 16 entry is used, and its decoded RGBA bytes become the icon table.
        auto decoded = embed::decode_icon_image(*ico, 16);
        if (auto* e = std::get_if<embed::IconError>(&decoded)) errors.push_back("icons/icon.ico: " + e->message);
        else icon = std::move(std::get<embed::RgbaImage>(decoded).pixels);
    } else {
        errors.push_back("cannot read icons/icon.ico");
    }

    // The host's bridge scripts, stored as they are.
    std::vector<std::vector<std::uint8_t>> scripts;
    for (const char* name : {"main.js", "dialog.js", "fs.js", "shell.js"}) {
        auto script = read_bytes(options.source / "host/bridge" / name);
        if (!script) errors.push_back(std::string("cannot read host/bridge/") + name);
        // A missing script still gets an empty slot, so the four scripts keep positions 0 to 3,
        // which the bridge fields below index.
        scripts.push_back(script.value_or(std::vector<std::uint8_t>{}));
    }
    if (!errors.empty()) fail(errors, options);

    embed::PackedStreams packed;
    try {
        // hardware_concurrency may report 0, so at least one thread is requested.
        packed = embed::pack_streams(inputs, std::max(1u, std::thread::hardware_concurrency()));
    } catch (const std::exception& e) {
        fail({e.what()}, options);
    }

    embed::GeneratedTables tables;
    std::vector<embed::BlobPiece> stream_pieces;
    // Streams are laid end to end in the blob, and each piece's offset is the blob size before it
    // is appended. For example, streams of 100 and 40 bytes give pieces {0,100} and {100,40}.
    for (const auto& stream : packed.streams) {
        stream_pieces.push_back({tables.blob.size(), stream.size()});
        tables.blob.insert(tables.blob.end(), stream.begin(), stream.end());
    }
    // Each input's row points at the piece of its stream, so inputs with identical content share
    // the same blob bytes.
    for (std::size_t i = 0; i < inputs.size(); ++i)
        tables.rows.push_back({inputs[i].key, stream_pieces[packed.stream_of[i]]});
    std::vector<embed::BlobPiece> script_pieces;
    // The bridge scripts follow the streams uncompressed; in the example above, the first script
    // starts at offset 140.
    for (const auto& script : scripts) {
        script_pieces.push_back({tables.blob.size(), script.size()});
        tables.blob.insert(tables.blob.end(), script.begin(), script.end());
    }
    tables.bridge_main = script_pieces[0];
    tables.bridge_dialog = script_pieces[1];
    tables.bridge_fs = script_pieces[2];
    tables.bridge_shell = script_pieces[3];
    tables.page_key = "/index.html";
    tables.page_script_hash = script_hash;
    tables.icon_rgba = std::move(icon);
    try {
        embed::write_generated_sources(tables, options.out);
    } catch (const std::exception& e) {
        fail({e.what()}, options);
    }

    std::size_t raw = 0;
    for (const auto& in : inputs) raw += in.content.size();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    // inputs[0] and rows[0] are the page here, since any run without a readable page has already
    // stopped.
    std::printf("florivex_embed: %zu resources in %zu streams, %zu -> %zu bytes (page %zu -> %zu), %lld ms\n",
                inputs.size(), packed.streams.size(), raw, tables.blob.size(), inputs[0].content.size(),
                tables.rows[0].stream.length, static_cast<long long>(ms.count()));
    return 0;
}
