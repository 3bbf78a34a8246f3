/*
 * Tests the shell's command callback, and the assets lookup behind it, against a fake host. call()
 * builds a command request whose reply closure counts replies and keeps the last answer, then
 * hands it to shell::command_callback. The returned flag says whether the name was handled. Cases
 * cover get_assets_path, find_assets_path choosing between an entry beside the resources and one
 * in the checkout, and read_petrune_file refusing by calling page, argument shape, file kind,
 * size, suffix and encoding.
 */
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "fake_platform.h"
#include "shell/commands.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using shell_test::FakeHost;
using shell_test::TempDir;

// replies counts calls of the reply closure, so tests can require exactly one reply for a handled
// command and none for an unhandled name.
struct Answer {
    bool handled = false;
    int replies = 0;
    bool ok = false;
    nlohmann::json value;
};

// A local caller whose window and web view labels are equal and whose url names the label as its
// type; tests change single fields of it to build refused callers.
host::Caller widget_page(std::string label = "vase") {
    host::Caller caller;
    caller.window_label = label;
    caller.webview_label = label;
    caller.url = "florivex://localhost/index.html?type=" + label;
    return caller;
}

Answer call(const FakeHost& host, std::string name, nlohmann::json args = nlohmann::json::object(),
            host::Caller caller = widget_page()) {
    Answer a;
    // The closure writes into the local `a` by reference, so only replies given before call()
    // returns are counted in the result.
    host::CommandRequest request(std::move(name), std::move(args), std::move(caller), host.handle,
                                 [&](bool ok, nlohmann::json v) {
        ++a.replies;
        a.ok = ok;
        a.value = std::move(v);
    });
    a.handled = shell::command_callback{}(request);
    return a;
}

TEST(GetAssetsPath, EntryBesideTheResourcesIsAnsweredAsFormed) {
    const TempDir dir;
    fs::create_directories(dir.path() / "res" / "sub");
    fs::create_directories(dir.path() / "real");
    struct Case {
        const char* name;
        std::function<void(const fs::path& assets)> make;
    };
    // Any existing entry named assets beside the resources is answered: a directory, a plain file,
    // or a link to a directory.
    const Case cases[] = {
        {"directory", [](const fs::path& p) { fs::create_directory(p); }},
        {"regular file", [](const fs::path& p) { std::ofstream(p) << "x"; }},
        {"link to a directory", [&](const fs::path& p) { fs::create_directory_symlink(dir.path() / "real", p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path assets = dir.path() / "res" / "assets";
        // Each case builds the entry afresh; creating a directory or link over the previous case's
        // entry would fail.
        fs::remove_all(assets);
        c.make(assets);
        FakeHost host;
        // The resource directory holds a "sub/.." step, and the expected answer keeps it, so this
        // path is answered as formed rather than made canonical.
        host.platform->resource_directory = dir.path() / "res" / "sub" / "..";
        // An argument the command does not use does not make it fail.
        const Answer a = call(host, "get_assets_path", {{"ignored", 1}});
        EXPECT_TRUE(a.handled);
        EXPECT_EQ(a.replies, 1);
        EXPECT_TRUE(a.ok);
        EXPECT_EQ(a.value, (dir.path() / "res" / "sub" / ".." / "assets").string());
    }
}

TEST(FindAssetsPath, CheckoutCandidateIsMadeCanonical) {
    const TempDir dir;
    const fs::path project = dir.path() / "a" / "native";
    fs::create_directories(project);
    fs::create_directories(dir.path() / "pictures");
    // The checkout candidate is the assets entry two levels above the project (dir/a/native up to
    // dir). It is a link here, and the answer is its target, pictures.
    fs::create_directory_symlink(dir.path() / "pictures", dir.path() / "assets");
    // Nothing beside the resources, including a dangling link, falls through.
    fs::create_directories(dir.path() / "res");
    // A dangling link beside the resources counts as absent. Both loop cases, no resource
    // directory and this one, fall through to the checkout.
    fs::create_symlink(dir.path() / "nowhere", dir.path() / "res" / "assets");

    for (const auto& resources : {std::optional<fs::path>{}, std::optional<fs::path>{dir.path() / "res"}}) {
        const auto found = shell::find_assets_path(resources, project);
        ASSERT_TRUE(found.ok()) << found.error();
        EXPECT_EQ(*found, (dir.path() / "pictures").string());
    }
}

TEST(FindAssetsPath, NeitherCandidateIsAnError) {
    const TempDir dir;
    const fs::path project = dir.path() / "a" / "native";
    fs::create_directories(project);
    // The resources are dir itself and the project's grandparent is also dir, which has no assets,
    // so both candidates miss.
    const auto found = shell::find_assets_path(dir.path(), project);
    ASSERT_FALSE(found.ok());
    EXPECT_EQ(found.error(), "Assets directory not found");
}

TEST(FindAssetsPath, NonUtf8BytesAreReplaced) {
    const TempDir dir;
    // \xFE is not valid UTF-8. The answer carries U+FFFD, encoded EF BF BD, in its place.
    const fs::path res = dir.path() / "r\xFE";
    fs::create_directories(res / "assets");
    const auto found = shell::find_assets_path(res, dir.path());
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(*found, dir.path().string() + "/r\xEF\xBF\xBD/assets");
}

TEST(ReadPetruneFile, AnswersTheTextOrTheReason) {
    const TempDir dir;
    fs::create_symlink("/dev/zero", dir.path() / "z.petrune");
    // The suffix counts for the file a link leads to as well.
    fs::create_symlink(dir.write("b.PETRUNE", "{}"), dir.path() / "a.petrune");
    struct Case {
        std::string path;
        bool ok;
        std::string value;
    };
    // A byte order mark is passed through untouched. Every failure carries the command's prefix
    // before the reader's reason. The big case is 1048577 bytes, one over 1 MiB.
    const Case cases[] = {
        {dir.write("bom.petrune", "\xEF\xBB\xBF{}").string(), true, "\xEF\xBB\xBF{}"},
        {dir.write("ok.petrune", "{\"card\":\"c.png\"}").string(), true, "{\"card\":\"c.png\"}"},
        {(dir.path() / "missing.petrune").string(), false,
         "Failed to read petrune file: No such file or directory (os error 2)"},
        {(dir.path() / "missing").string(), false, "Failed to read petrune file: not a .petrune file"},
        {dir.write("X.PETRUNE", "{}").string(), false, "Failed to read petrune file: not a .petrune file"},
        {(dir.path() / "a.petrune").string(), false, "Failed to read petrune file: not a .petrune file"},
        {dir.write("big.petrune", std::string((1 << 20) + 1, ' ')).string(), false,
         "Failed to read petrune file: larger than 1 MiB"},
        {(dir.path() / "z.petrune").string(), false, "Failed to read petrune file: not a regular file"},
        {dir.write("x.petrune", "{}").string() + std::string(1, '\0') + ".petrune", false,
         "Failed to read petrune file: the path contains a NUL byte"},
        {dir.write("bad.petrune", "\xED\xA0\x80").string(), false,
         "Failed to read petrune file: stream did not contain valid UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FakeHost host;
        // Stderr is captured to check that neither an answer nor a refusal writes anything there.
        testing::internal::CaptureStderr();
        const Answer a = call(host, "read_petrune_file", {{"path", c.path}});
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(a.handled);
        EXPECT_EQ(a.replies, 1);
        EXPECT_EQ(a.ok, c.ok);
        EXPECT_EQ(a.value, c.value);
    }
}

TEST(ReadPetruneFile, OnlyTheWidgetPagesAreAnswered) {
    const TempDir dir;
    const std::string path = dir.write("ok.petrune", "{}").string();
    // Not local, and on a web origin: refused even with a widget label.
    host::Caller foreign = widget_page("card");
    foreign.local = false;
    foreign.url = "https://example.com/";
    host::Caller other_view = widget_page("vase");
    // The window label names a widget but the web view label does not, so both labels must match.
    other_view.webview_label = "inner";
    struct Case {
        const char* name;
        host::Caller caller;
    };
    // Label matching is case-sensitive, so Vase is refused while vase is accepted below.
    const Case refused[] = {
        {"foreign origin", foreign},
        {"unknown label", widget_page("settings")},
        {"label in another case", widget_page("Vase")},
        {"another view of a widget window", other_view},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        const Answer a = call(host, "read_petrune_file", {{"path", path}}, c.caller);
        EXPECT_EQ(a.replies, 1);
        EXPECT_FALSE(a.ok);
        EXPECT_EQ(a.value, "Failed to read petrune file: not available to this page");
    }
    // The three widget labels that may read a file.
    for (const char* label : {"vase", "stuffie", "card"}) {
        SCOPED_TRACE(label);
        FakeHost host;
        const Answer a = call(host, "read_petrune_file", {{"path", path}}, widget_page(label));
        EXPECT_TRUE(a.ok);
        EXPECT_EQ(a.value, "{}");
    }
}

TEST(ReadPetruneFile, PathThatIsNotTextGetsTheHostsArgumentError) {
    // A number, a missing key and a key in another case all fail the same way.
    for (const nlohmann::json& args : {nlohmann::json{{"path", 42}}, nlohmann::json::object(),
                                       nlohmann::json{{"Path", "/etc/hostname"}}}) {
        SCOPED_TRACE(args.dump());
        FakeHost host;
        const Answer a = call(host, "read_petrune_file", args);
        EXPECT_TRUE(a.handled);
        EXPECT_EQ(a.replies, 1);
        EXPECT_FALSE(a.ok);
        ASSERT_TRUE(a.value.is_string());
        const std::string error = a.value.get<std::string>();
        EXPECT_NE(error.find("read_petrune_file"), std::string::npos) << error;
        EXPECT_NE(error.find("path"), std::string::npos) << error;
        // The error comes from the host's argument handling, which names the command and the
        // argument. It does not come from the command's own body, whose errors start with Failed
        // to read.
        EXPECT_EQ(error.find("Failed to read"), std::string::npos) << error;
    }
}

TEST(DispatchCommand, OtherNamesAreNotHandled) {
    // Names are matched exactly: a change of case, a trailing space, a prefix or an empty name is
    // left unhandled and gets no reply.
    for (const char* name : {"Get_Assets_Path", "GET_ASSETS_PATH", "read_petrune_file ", "get_assets", ""}) {
        SCOPED_TRACE(name);
        FakeHost host;
        const Answer a = call(host, name, {{"path", "/nonexistent"}});
        EXPECT_FALSE(a.handled);
        EXPECT_EQ(a.replies, 0);
    }
}

}  // namespace
