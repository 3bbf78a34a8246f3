/*
 * Tests the host's path text helpers, glob and scope checks, and the path, fs, shell, dialog, app
 * and window modules. `call_module` drives a module's `call` directly with a chosen caller and
 * `HostHandle`, bypassing the gate. It turns "this op is not offered" into nullopt, so a test can
 * tell an unknown op from a refusal. Modules that need host state get a `FakePlatform` from
 * `widget_platform`, with services managed in its store before setup or calls.
 */
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "gate_support.h"
#include "host/core/app_info.h"
#include "host/core/fs_scope.h"
#include "host/core/path_text.h"

namespace host::testing {
namespace {

using nlohmann::json;

// Calls one module directly with the given scope, as the gate would.
std::optional<Answer> call_module(Module& module, const std::string& op, const json& args,
                                  HostHandle handle, Caller caller = page_of("card")) {
    // Only an answer given before `call` returns is seen, because `answer` is read straight
    // afterwards.
    std::optional<Answer> answer;
    bool offered = module.call(op, args, caller, handle, [&](bool ok, json v) {
        answer = Answer{ok, std::move(v)};
    });
    // false means the module does not offer this op at all, as with `resolve` or `execute` below.
    if (!offered) return std::nullopt;
    return answer;
}

TEST(PathText, AnswersLikePosixPathText) {
    struct Case { const char* path; const char* normal; const char* dir; const char* base; const char* ext; };
    // Example: "/a//b/../c/./d/" normalizes to "/a/c/d/": the doubled slash and "." go, "b/.."
    // cancels, and the trailing slash stays. `dirname` works on the raw text instead. "/../x"
    // becomes "/x" because ".." cannot climb above the root.
    const Case cases[] = {
        {"", ".", ".", "", ""},
        {"/", "/", "/", "", ""},
        {"a", "a", ".", "a", ""},
        {"/a/b/c.png", "/a/b/c.png", "/a/b", "c.png", ".png"},
        {"/a//b/../c/./d/", "/a/c/d/", "/a//b/../c/.", "d", ""},
        {"../../x", "../../x", "../..", "x", ""},
        {"/../x", "/x", "/..", "x", ""},
        {"a/..", ".", "a", "..", "."},
        {".profile", ".profile", ".", ".profile", ""},
        {"archive.tar.gz", "archive.tar.gz", ".", "archive.tar.gz", ".gz"},
        {"dir/file.", "dir/file.", "dir", "file.", "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(path_text::normalize(c.path), c.normal);
        EXPECT_EQ(path_text::dirname(c.path), c.dir);
        EXPECT_EQ(path_text::basename(c.path), c.base);
        EXPECT_EQ(path_text::extname(c.path), c.ext);
    }
    // Empty parts are skipped and the joined text is normalized: "/a/b/../c" gives "/a/c". No
    // parts at all gives ".".
    EXPECT_EQ(path_text::join({"/a", "", "b/", "../c"}), "/a/c");
    EXPECT_EQ(path_text::join({}), ".");
    EXPECT_EQ(path_text::basename("/x/card.png", ".png"), "card");
    // The suffix is kept when it is the whole base name.
    EXPECT_EQ(path_text::basename("/x/.png", ".png"), ".png");
    EXPECT_TRUE(path_text::is_absolute("/x"));
    EXPECT_FALSE(path_text::is_absolute("x/y"));
}

TEST(PathModule, ReadsItsArguments) {
    auto module = path_module();
    // Arguments are read from named fields. A non-text element or path is refused with a message
    // naming both the field and the command.
    EXPECT_EQ(call_module(*module, "join", {{"paths", {"a", "b"}}}, {})->value, "a/b");
    auto bad = call_module(*module, "join", {{"paths", {"a", 1}}}, {});
    EXPECT_FALSE(bad->ok);
    EXPECT_EQ(call_module(*module, "dirname", {{"path", 3}}, {})->value,
              "invalid argument `path` for command `plugin:path|dirname`: expected a text value");
    EXPECT_FALSE(call_module(*module, "resolve", {{"path", "a"}}, {})) << "resolve would need the disk";
}

TEST(FsScope, GlobsStayInsideAPartUnlessDoubled) {
    struct Case { const char* glob; const char* path; bool match; };
    const Case cases[] = {
        {"/data/*", "/data/a.txt", true},     {"/data/*", "/data/sub/a.txt", false},
        {"/data/**", "/data/sub/a.txt", true}, {"/data/**", "/database", false},
        {"/data/?.txt", "/data/a.txt", true},  {"/data/?.txt", "/data/ab.txt", false},
        {"/d*/x", "/data/x", true},            {"/d*/x", "/d/e/x", false},
        {"**", "/anything/at/all", true},      {"/exact", "/exact", true},
        {"/exact", "/exact/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(path_glob_matches(c.glob, c.path), c.match) << c.glob << " " << c.path;
}

TEST(FsScope, AdmitsOnlyNormalizedPathsThatAllowHasAndDenyLacks) {
    // Paths are normalized before matching, so "/data/../etc/passwd" is judged as "/etc/passwd".
    // Deny wins over allow, relative paths are refused, and the error quotes the path as given.
    PathScope scope{{"/data/**"}, {"/data/secret/**"}};
    struct Case { const char* path; bool allowed; };
    const Case cases[] = {
        {"/data/a.txt", true},           {"/data/x/../b.txt", true},
        {"/data/../etc/passwd", false},  {"/data/secret/key", false},
        {"/data/x/../secret/key", false}, {"data/a.txt", false},
        {"/etc/passwd", false},
    };
    for (const auto& c : cases) {
        Status s = check_path(scope, c.path);
        EXPECT_EQ(s.ok(), c.allowed) << c.path;
        if (!c.allowed) {
            EXPECT_EQ(s.error(), std::string("forbidden path: ") + c.path);
        }
    }
    // An empty scope admits nothing.
    EXPECT_FALSE(check_path(PathScope{}, "/tmp"));
}

struct TempDir {
    std::filesystem::path path;
    // `mkdtemp` rewrites the XXXXXX in place, hence the writable `templ.data()`; the destructor
    // removes the folder with its contents.
    TempDir() {
        std::string templ = (std::filesystem::temp_directory_path() / "host-fs-XXXXXX").string();
        path = mkdtemp(templ.data());
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

TEST(FsModule, WorksInsideANonEmptyScopeAndNowhereElse) {
    TempDir dir;
    { std::ofstream(dir.path / "note.txt") << "h\xc3\xa9llo"; }
    { std::ofstream(dir.path / "bad.txt") << "\xff"; }
    const std::string root = dir.path.string();
    Caller inside = page_of("card");
    // Both entries are listed so that the root folder itself (used by `read_dir` below) and
    // everything under it are in scope.
    inside.scope.allow = {{{"path", root}}, {{"path", root + "/**"}}};
    auto module = fs_module();
    auto call = [&](const std::string& op, const json& args) { return *call_module(*module, op, args, {}, inside); };

    EXPECT_EQ(call("read_text_file", {{"path", root + "/note.txt"}}).value, "h\xc3\xa9llo");
    EXPECT_EQ(call("read_file", {{"path", root + "/note.txt"}}).value, json({104, 0xc3, 0xa9, 108, 108, 111}));
    EXPECT_FALSE(call("read_text_file", {{"path", root + "/bad.txt"}}).ok);
    EXPECT_EQ(call("exists", {{"path", root + "/none"}}).value, false);
    EXPECT_TRUE(call("mkdir", {{"path", root + "/a/b"}, {"options", {{"recursive", true}}}}).ok);
    auto listing = call("read_dir", {{"path", root}}).value;
    // Three entries: note.txt, bad.txt and the folder "a" made by `mkdir`.
    EXPECT_EQ(listing.size(), 3u);
    EXPECT_FALSE(call("read_text_file", {{"path", root + "/missing"}}).ok);

    // Climbs out to a sibling whose name extends the root's: "/tmp/host-fs-abc/../host-fs-abcx"
    // normalizes to a path that starts with the root's text but lies outside it, and it must be
    // refused.
    auto outside = call("exists", {{"path", root + "/../" + dir.path.filename().string() + "x"}});
    EXPECT_FALSE(outside.ok);
    EXPECT_EQ(outside.value.get<std::string>().rfind("forbidden path: ", 0), 0u);
    EXPECT_FALSE(call_module(*module, "read_text_file_lines", {{"path", root}}, {}, inside));
}

TEST(ShellModule, OpensOnlyWebAndMailAddresses) {
    std::vector<std::string> opened;
    // Stands in for the launcher and records each address that passes the check.
    auto module = shell_module([&](const std::string& a) {
        opened.push_back(a);
        return Status::success();
    });
    struct Case { const char* address; bool opens; };
    // Only http, https and mailto addresses with something after the scheme open, whatever the
    // scheme's case. Line breaks and the empty string are refused.
    const Case cases[] = {
        {"https://example.org/x", true}, {"http://example.org", true}, {"mailto:a@b.c", true},
        {"HTTPS://example.org", true},   {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},       {"--help", false},             {"https://", false},
        {"https://a\nb", false},         {"", false},
    };
    for (const auto& c : cases) {
        auto answer = call_module(*module, "open", {{"path", c.address}}, {});
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->ok, c.opens) << c.address;
        if (!c.opens) {
            EXPECT_EQ(answer->value, std::string("Not allowed to open: ") + c.address);
        }
    }
    // The first four cases.
    EXPECT_EQ(opened.size(), 4u);
    // Process operations are not offered at all.
    for (const char* op : {"execute", "spawn", "kill", "stdin_write"})
        EXPECT_FALSE(call_module(*module, op, {}, {})) << op;
}

// Exists only to satisfy setup; it never answers a request.
struct NoDialogs : DialogService {
    void pick_file(FileDialogRequest, HostHandle, FilePickedCallback) override {}
};

TEST(DialogModule, RefusesPagesAndNeedsTheBackendsService) {
    auto platform = widget_platform();
    platform->store.manage<DialogService>(std::make_shared<NoDialogs>());
    auto module = dialog_module();
    module->setup(HostHandle(platform));
    auto answer = call_module(*module, "open", {}, HostHandle(platform));
    // Even with the service present, `open` is refused to pages.
    EXPECT_EQ(answer->value, "Command plugin:dialog|open is not available to pages");

    // Setup without a managed `DialogService` aborts; `EXPECT_DEATH` checks the message in a child
    // process.
    EXPECT_DEATH(dialog_module()->setup(HostHandle(widget_platform())), "no dialog service");
}

TEST(AppModule, AnswersFromTheApplicationInformation) {
    auto platform = widget_platform();
    auto module = app_module();
    // `name` fails until an `AppInfo` is managed in the store.
    EXPECT_FALSE(call_module(*module, "name", {}, HostHandle(platform))->ok);
    platform->store.manage(std::make_shared<AppInfo>(AppInfo{"Florivex", "1.0.0", "id", "2.50", "deb"}));
    EXPECT_EQ(call_module(*module, "version", {}, HostHandle(platform))->value, "1.0.0");
    EXPECT_EQ(call_module(*module, "runtime_version", {}, HostHandle(platform))->value, "2.50");
    EXPECT_TRUE(call_module(*module, "register_listener", {}, HostHandle(platform))->value.is_null());
}

TEST(WindowModule, MonitorsAndQueries) {
    auto platform = widget_platform();
    // The vase at x 2000, 200 wide, lies inside "right" (1920 to 4480), so `current_monitor`
    // should name "right"; `primary_monitor` is expected to name "left".
    platform->monitors = {{"left", 0, 0, 1920, 1080, 1.0}, {"right", 1920, 0, 2560, 1440, 2.0}};
    platform->windows["vase"].x = 2000;
    platform->windows["vase"].width = 200;
    platform->windows["vase"].height = 200;
    auto module = window_module();
    HostHandle h(platform);
    auto all = call_module(*module, "available_monitors", {}, h, page_of("vase"))->value;
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1]["scaleFactor"], 2.0);
    EXPECT_EQ(call_module(*module, "current_monitor", {}, h, page_of("vase"))->value["name"], "right");
    EXPECT_EQ(call_module(*module, "primary_monitor", {}, h, page_of("vase"))->value["name"], "left");
    EXPECT_EQ(call_module(*module, "inner_size", {}, h, page_of("vase"))->value, (json{{"width", 200}, {"height", 200}}));
    // An unknown window label fails rather than answering false.
    EXPECT_FALSE(call_module(*module, "is_visible", {{"label", "nowhere"}}, h, page_of("vase"))->ok);
    // `set_ignore_cursor_events` is not offered.
    EXPECT_FALSE(call_module(*module, "set_ignore_cursor_events", {{"value", true}}, h, page_of("vase")));
}

}  // namespace
}  // namespace host::testing
