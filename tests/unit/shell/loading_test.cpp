/*
 * Checks that load_bouquet_file sends a file's whole text, unchanged, to the pages as one
 * "load-bouquet" event whose payload is a JSON string. A file that cannot be read gives one line
 * on standard error instead, and no event. on_file_picked is checked too: it repairs a path before
 * the file is read, and does nothing when no file was picked.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fake_platform.h"
#include "shell/loading.h"
#include "temp_dir.h"

namespace {

using shell_test::FakeHost;
using shell_test::TempDir;

// Loads `path` and returns what went to standard error.
std::string load_capturing_stderr(const FakeHost& host, const std::string& path) {
    // Capture has to start before the load, or the failure line would go to the real standard
    // error and this would return an empty string.
    testing::internal::CaptureStderr();
    shell::load_bouquet_file(host.handle, path);
    return testing::internal::GetCapturedStderr();
}

TEST(LoadBouquetFile, UnreadableFilesGiveOneLineAndNoEvent) {
    const TempDir dir;
    const std::string missing = (dir.path() / "missing.petrune").string();
    // The bytes inside the quotes are not valid UTF-8, so the file opens but the read fails on
    // decoding rather than with an OS error.
    const std::string bad = dir.write("bad.petrune", "{\"cardMessage\":\"\xC3\x28\"}").string();
    struct Case {
        std::string path;
        std::string reason;
    };
    // Reading a directory as a file fails with its own OS code, so only the third case reports a
    // decoding failure.
    for (const Case& c : {Case{missing, "No such file or directory (os error 2)"},
                          Case{dir.path().string(), "Is a directory (os error 21)"},
                          Case{bad, "stream did not contain valid UTF-8"}}) {
        SCOPED_TRACE(c.path);
        // A fresh host for each case, so the emitted list holds only what this case sent.
        FakeHost host;
        EXPECT_EQ(load_capturing_stderr(host, c.path),
                  "Failed to load petrune file " + c.path + ": " + c.reason + "\n");
        EXPECT_TRUE(host.platform->emitted().empty());
    }
}

TEST(LoadBouquetFile, SendsTheWholeTextUnchangedAsAJsonString) {
    const TempDir dir;
    const std::string texts[] = {
        "\xEF\xBB\xBF{\"flowers\":[]}",                      // a byte-order mark stays
        "",                                                  // an empty file is an empty text
        "{\"cardMessage\":\"Liebe Gr\xC3\xBC\xC3\x9F\x65\\n\\\"x\\\"\"}\r\n",  // quotes, escapes, non-ASCII
        "not json at all",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        FakeHost host;
        // Each text is written to the same name; the file is opened in binary mode and truncated,
        // so no bytes are added or changed, and the empty case gives an empty file.
        const std::string path = dir.write("b.petrune", text).string();
        EXPECT_EQ(load_capturing_stderr(host, path), "");
        const auto sent = host.platform->emitted();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].event, "load-bouquet");
        // The payload is compared as parsed JSON against the raw bytes made into a JSON string, so
        // "not json at all" must still arrive, as a string, rather than be refused.
        EXPECT_EQ(nlohmann::json::parse(sent[0].payload), nlohmann::json(text));
    }
}

TEST(LoadBouquetFile, EachLoadSendsItsOwnEvent) {
    const TempDir dir;
    FakeHost host;
    const std::string path = dir.write("b.petrune", "{}").string();
    shell::load_bouquet_file(host.handle, path);
    shell::load_bouquet_file(host.handle, path);
    // A repeated load of the same path is not merged with the earlier one: two loads, two events.
    EXPECT_EQ(host.platform->emitted().size(), 2u);
}

TEST(OnFilePicked, PathsAreRepairedBeforeTheyAreRead) {
    const TempDir dir;
    FakeHost host;
    // A file whose name is not UTF-8 is read under the repaired name, which
    // names no file.
    const auto odd = dir.write("b\xFF.petrune", "{}");
    testing::internal::CaptureStderr();
    shell::on_file_picked(host.handle, odd);
    const std::string err = testing::internal::GetCapturedStderr();
    // The repaired name is what appears in the message; since only the unrepaired name exists on
    // disk, the read fails with code 2.
    EXPECT_EQ(err, "Failed to load petrune file " + dir.path().string() +
                       "/b\xEF\xBF\xBD.petrune: No such file or directory (os error 2)\n");
    EXPECT_TRUE(host.platform->emitted().empty());

    // No path picked: nothing is read and nothing is sent.
    shell::on_file_picked(host.handle, std::nullopt);
    EXPECT_TRUE(host.platform->emitted().empty());
}

}  // namespace
