/*
 * Tests the page channel helpers that need no display. They cover parsing a message into a command
 * and its arguments, deciding from a view's URI whether the caller is local, and building reply
 * objects. They also cover turning JSON into text when a string holds invalid UTF-8, and the
 * script that tells a page its window and web view labels.
 */
#include "host/gtk/page_call.h"

#include <gtest/gtest.h>

namespace host::gtk {
namespace {

TEST(PageCall, ParsesCommandAndArguments) {
    struct Case {
        const char* message;
        const char* cmd;
        nlohmann::json args;
    };
    // Missing args and a null args both come out as an empty object, so handlers always get an
    // object.
    const Case cases[] = {
        {R"({"cmd":"plugin:event|listen","args":{"event":"load-bouquet","handler":3}})",
         "plugin:event|listen", {{"event", "load-bouquet"}, {"handler", 3}}},
        {R"({"cmd":"get_assets_path"})", "get_assets_path", nlohmann::json::object()},
        {R"({"cmd":"get_assets_path","args":null})", "get_assets_path", nlohmann::json::object()},
    };
    for (const Case& c : cases) {
        auto call = parse_page_call(c.message);
        ASSERT_TRUE(call) << c.message << ": " << call.error();
        EXPECT_EQ(call->cmd, c.cmd);
        EXPECT_EQ(call->args, c.args) << c.message;
    }
}

TEST(PageCall, RefusesMalformedMessages) {
    // The message is refused when it is empty, not JSON, or not an object. It is also refused when
    // cmd is missing, empty or not a string, or when args is neither an object nor null. Every
    // error starts with the same prefix.
    for (const char* message : {"", "not json", "[]", "\"x\"", "{}", R"({"cmd":""})", R"({"cmd":7})",
                                R"({"cmd":"x","args":[1]})", R"({"cmd":"x","args":"a"})"}) {
        auto call = parse_page_call(message);
        ASSERT_FALSE(call) << message;
        EXPECT_TRUE(call.error().starts_with("invalid host call")) << call.error();
    }
}

TEST(PageCall, CallerIsLocalOnlyOnTheApplicationOrigin) {
    struct Case {
        const char* uri;
        bool local;
    };
    // Only the application's own scheme with host exactly localhost is local. A host that merely
    // starts with localhost, another host or another scheme is not.
    const Case cases[] = {
        {"florivex://localhost/index.html?type=vase", true},
        {"florivex://localhost/", true},
        {"florivex://localhost.example/index.html", false},
        {"florivex://other/index.html", false},
        {"http://localhost/index.html", false},
        {"asset://localhost/etc/passwd", false},
        {"about:blank", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // Both labels come from the one view label. The url is kept as given, even when the caller
        // is not local.
        const Caller caller = caller_for_view("card", c.uri);
        EXPECT_EQ(caller.local, c.local) << c.uri;
        EXPECT_EQ(caller.window_label, "card");
        EXPECT_EQ(caller.webview_label, "card");
        EXPECT_EQ(caller.url, c.uri);
    }
}

TEST(PageCall, ReplyObjects) {
    EXPECT_EQ(reply_object(true, {{"a", 1}}), (nlohmann::json{{"ok", true}, {"value", {{"a", 1}}}}));
    EXPECT_EQ(reply_object(true, nullptr), (nlohmann::json{{"ok", true}, {"value", nullptr}}));
    // The error is the text itself, not a JSON string of it.
    EXPECT_EQ(reply_object(false, "Command x not found"),
              (nlohmann::json{{"ok", false}, {"error", "Command x not found"}}));
    // An error value that is not a string is stored as its compact JSON text.
    EXPECT_EQ(reply_object(false, {{"code", 2}}), (nlohmann::json{{"ok", false}, {"error", R"({"code":2})"}}));
}

TEST(PageCall, JsonTextSurvivesInvalidUtf8) {
    const std::string bad = "a\xff" "b";
    // The byte 0xff is replaced by U+FFFD, encoded as EF BF BD, so the text is produced and no
    // exception is thrown.
    EXPECT_EQ(json_text(nlohmann::json(bad)), "\"a\xEF\xBF\xBD" "b\"");
}

TEST(PageCall, ViewMetadataScriptEscapesLabels) {
    EXPECT_EQ(view_metadata_script("vase", "vase"),
              R"(window.__HOST_VIEW__ = Object.freeze({windowLabel: "vase", webviewLabel: "vase"});)");
    const std::string script = view_metadata_script("a\"b\\", "x\n</script>");
    EXPECT_NE(script.find(R"(windowLabel: "a\"b\\")"), std::string::npos) << script;
    EXPECT_NE(script.find(R"(webviewLabel: "x\n</script>")"), std::string::npos) << script;
    // The newline in a label is written as an escape, so the script stays on one line.
    EXPECT_EQ(script.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace host::gtk
