#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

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

// A stand-in for the desktop's opener: it runs until the file named by its
// argument exists (ten seconds at most), so the test decides when each ends.
class HeldOpener : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/openers-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        program_ = dir_ + "/held-opener";
        std::ofstream(program_) << "#!/bin/sh\n"
                                   "i=0\n"
                                   "while [ ! -e \"$1\" ] && [ $i -lt 500 ]; do sleep 0.02; i=$((i+1)); done\n";
        ASSERT_EQ(::chmod(program_.c_str(), 0700), 0);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string release_file(const std::string& name) const { return dir_ + "/" + name; }
    void release(const std::string& name) const { std::ofstream(release_file(name)) << ""; }

    std::string dir_;
    std::string program_;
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
