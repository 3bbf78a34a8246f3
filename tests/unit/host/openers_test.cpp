#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <thread>

#include <gtest/gtest.h>

#include "host/core/core_modules.h"
#include "host/core/openers.h"

namespace host {
namespace {

// Waits up to ten seconds for `done`.
template <class Condition>
bool eventually(Condition done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A stand-in for the desktop's opener, under the name the program starts: it
// runs until the file named by its argument, or the file "all", exists (ten
// seconds at most), so the test decides when each ends; it ends with a line
// in the file "ended".
class HeldOpener : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/openers-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        program_ = dir_ + "/xdg-open";
        std::ofstream(program_) << "#!/bin/sh\n"
                                   "i=0\n"
                                   "while [ ! -e \"$1\" ] && [ ! -e \"" << release_file("all") << "\" ] && [ $i -lt 500 ]; do\n"
                                   "  sleep 0.02; i=$((i+1))\n"
                                   "done\n"
                                   "echo \"$1\" >>\"" << release_file("ended") << "\"\n";
        ASSERT_EQ(::chmod(program_.c_str(), 0700), 0);
    }
    void TearDown() override {
        if (saved_path_) ::setenv("PATH", saved_path_->c_str(), 1);
        std::filesystem::remove_all(dir_);
    }

    // Puts the stand-in first on the search path.
    void put_first_on_path() {
        const char* path = std::getenv("PATH");
        saved_path_ = path ? path : "";
        ::setenv("PATH", (dir_ + ":" + *saved_path_).c_str(), 1);
    }

    std::string release_file(const std::string& name) const { return dir_ + "/" + name; }
    void release(const std::string& name) const { std::ofstream(release_file(name)) << ""; }
    std::size_t ended() const {
        std::ifstream lines(release_file("ended"));
        std::size_t count = 0;
        for (std::string line; std::getline(lines, line);) ++count;
        return count;
    }

    std::string dir_;
    std::string program_;
    std::optional<std::string> saved_path_;
};

TEST_F(HeldOpener, AtMostAFewRunAtOnceAndEachEndedOneIsReaped) {
    Openers openers(program_, 3);
    EXPECT_TRUE(openers.open(release_file("first")));
    EXPECT_TRUE(openers.open(release_file("others")));
    EXPECT_TRUE(openers.open(release_file("others")));
    const Status refused = openers.open(release_file("refused"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "Not opened: 3 openers are still running");
    EXPECT_EQ(openers.running(), 3u);

    // The first one ends and is reaped, which frees its place.
    release("first");
    ASSERT_TRUE(eventually([&] { return openers.running() == 2; }));
    EXPECT_TRUE(openers.open(release_file("last")));
    EXPECT_EQ(openers.running(), 3u);

    release("others");
    release("last");
    ASSERT_TRUE(eventually([&] { return openers.running() == 0; }));
}

// The shell module as the program builds it, with the bound it sets.
TEST_F(HeldOpener, TheShellModuleRunsAtMostFourOpenersAtOnce) {
    put_first_on_path();
    const std::unique_ptr<Module> shell = shell_module();
    auto open = [&](const std::string& address) {
        std::optional<std::pair<bool, nlohmann::json>> answer;
        EXPECT_TRUE(shell->call("open", {{"path", address}}, Caller{}, HostHandle{},
                                [&](bool ok, nlohmann::json value) { answer.emplace(ok, std::move(value)); }));
        EXPECT_TRUE(answer) << address;
        return answer.value_or(std::pair{false, nlohmann::json()});
    };
    for (int i = 1; i <= 4; ++i) {
        const auto opened = open("https://example.org/" + std::to_string(i));
        EXPECT_TRUE(opened.first) << i << ": " << opened.second;
    }
    const auto refused = open("https://example.org/5");
    EXPECT_FALSE(refused.first);
    EXPECT_EQ(refused.second, "Not opened: 4 openers are still running");

    // Once they have ended there is room again.
    release("all");
    EXPECT_TRUE(eventually([&] { return open("https://example.org/6").first; }));
    // The five that started have ended before their folder goes.
    EXPECT_TRUE(eventually([&] { return ended() >= 5; }));
}

TEST(Openers, AProgramThatCannotStartIsAnErrorAndTakesNoPlace) {
    Openers openers("no-such-opener-program", 1);
    for (int i = 0; i < 2; ++i) {
        const Status failed = openers.open("https://example.org");
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.error(), "could not start no-such-opener-program: No such file or directory");
    }
    EXPECT_EQ(openers.running(), 0u);
}

}  // namespace
}  // namespace host
