// The generator program on small source trees: it writes its outputs for a
// good tree and stops with a message naming the problem otherwise.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <functional>

#include "test_png.h"

namespace {

namespace fs = std::filesystem;
using testing_png::write_file;

// The exit code stays -1 when the pipe cannot be opened or the tool does not exit normally.
struct GeneratorRun {
    int exit_code = -1;
    std::string output;  // standard output and error
};

GeneratorRun run_generator(const fs::path& source, const fs::path& out) {
    // Each path is wrapped in single quotes for the shell. 2>&1 merges standard error into the
    // pipe so error messages land in output.
    std::string command = std::string("'") + FLORIVEX_EMBED_TOOL + "' --source '" + source.string() + "' --list '" +
                          (source / "pictures.txt").string() + "' --out '" + out.string() +
                          "' --picture-quality 1 2>&1";
    GeneratorRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
    int status = pclose(pipe);
    // Only a normal exit gives a code. A process ended by a signal reports -1.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A source tree with a page, two listed pictures, the icon and the scripts.
void write_good_tree(const fs::path& root) {
    // The page holds one inline script, which the generator must find, and a style element with a
    // nonce attribute.
    write_file(root / "page/index.html", std::string_view("<style nonce=\"x\"></style><script>go()</script>"));
    write_file(root / "page/vase-front.png", testing_png::make_png(1134, 1760));
    write_file(root / "page/cards/Card1a.png", testing_png::make_png(1200, 1800));
    // The list starts with a comment line. Each listed picture is written at the size its folder
    // requires.
    write_file(root / "pictures.txt", std::string_view("# pictures\nvase-front.png\ncards/Card1a.png\n"));
    // The real icon is copied, because the generator needs a 16-pixel image from it.
    write_file(root / "icons/icon.ico",
               testing_png::read_file(fs::path(FLORIVEX_SOURCE_DIR) / "icons/icon.ico"));
    // The four bridge scripts are present but hold only a placeholder comment.
    for (const char* name : {"main.js", "dialog.js", "fs.js", "shell.js"})
        write_file(root / "host/bridge" / name, std::string_view("// script"));
}

TEST(Generator, WritesTheSourcesForAGoodTree) {
    testing_png::TempDir dir;
    write_good_tree(dir.path() / "src");
    GeneratorRun run = run_generator(dir.path() / "src", dir.path() / "out");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    auto tables = testing_png::read_file(dir.path() / "out/embedded_tables.cpp");
    std::string text(tables.begin(), tables.end());
    // The tables name each picture by its path under the page directory, with a leading slash.
    EXPECT_NE(text.find("\"/cards/Card1a.png\""), std::string::npos);
    EXPECT_NE(text.find("'sha256-"), std::string::npos);
    auto assembler = testing_png::read_file(dir.path() / "out/embedded_blob.S");
    // The assembler file pulls in the binary blob with .incbin, so both the .S file and the .bin
    // file must be written.
    EXPECT_NE(std::string(assembler.begin(), assembler.end()).find(".incbin"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir.path() / "out/embedded_blob.bin"));
}

TEST(Generator, StopsOnBadInputs) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> spoil;
        std::string message;
    };
    // Each case breaks one part of the good tree. The message must name the file and the rule it
    // breaks, with paths relative to the source root.
    const Case cases[] = {
        {"two inline scripts",
         [](const fs::path& r) { write_file(r / "page/index.html", std::string_view("<script>a</script><script>b</script>")); },
         "page/index.html must hold exactly one inline <script>"},
        {"no inline script",
         [](const fs::path& r) { write_file(r / "page/index.html", std::string_view("<p></p>")); },
         "page/index.html must hold exactly one inline <script>"},
        {"missing picture", [](const fs::path& r) { fs::remove(r / "page/cards/Card1a.png"); },
         "page/cards/Card1a.png is listed in pictures.txt but missing"},
        {"wrong size",
         [](const fs::path& r) { write_file(r / "page/cards/Card1a.png", testing_png::make_png(1024, 1024)); },
         "page/cards/Card1a.png is 1024x1024 pixels; its folder needs 1200x1800"},
        {"not RGBA",
         [](const fs::path& r) {
             write_file(r / "page/vase-front.png", testing_png::make_png(1134, 1760, testing_png::Channels::rgb));
         },
         "page/vase-front.png is not 8-bit RGBA"},
        {"unlisted file",
         [](const fs::path& r) { write_file(r / "page/cards/Extra.png", testing_png::make_png(1200, 1800)); },
         "page/cards/Extra.png lies in a picture folder but is not listed"},
        {"unlisted top-level picture",
         [](const fs::path& r) { write_file(r / "page/vase-back.png", testing_png::make_png(1134, 1760)); },
         "page/vase-back.png lies in a picture folder but is not listed"},
        {"missing icon", [](const fs::path& r) { fs::remove(r / "icons/icon.ico"); }, "cannot read icons/icon.ico"},
    };
    for (const Case& c : cases) {
        // Each case gets a new temporary directory, so a failed case cannot leave outputs that a
        // later case would see.
        testing_png::TempDir dir;
        write_good_tree(dir.path() / "src");
        c.spoil(dir.path() / "src");
        GeneratorRun run = run_generator(dir.path() / "src", dir.path() / "out");
        EXPECT_EQ(run.exit_code, 1) << c.name;
        // Messages follow the tool's name and "error: ". Only a substring is checked, so other
        // output may come before or after it.
        EXPECT_NE(run.output.find("florivex_embed: error: " + c.message), std::string::npos)
            << c.name << ":\n" << run.output;
        // A failing run must not leave a tables file behind.
        EXPECT_FALSE(fs::exists(dir.path() / "out/embedded_tables.cpp")) << c.name;
    }
}

}  // namespace
