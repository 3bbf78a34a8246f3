/*
 * Checks that build_manifest_on_thread runs the builder on a separate thread named
 * "manifest-thread" with an 8 MiB stack, and returns what the builder built. A builder that throws
 * a FatalBuildError or a std::runtime_error ends the process with code 101 and one line on
 * standard error. A std::bad_alloc instead aborts the process.
 */
#include <csignal>
#include <new>
#include <stdexcept>

#include <gtest/gtest.h>
#include <pthread.h>

#include "shell/manifest_thread.h"

namespace {

TEST(ManifestThread, BuildsOnANamedThreadWithAnEightMebibyteStack) {
    std::string name;
    std::size_t stack = 0;
    pthread_t builder_thread{};
    const shell::ManifestBuilder build = [&](manifest::ResourceTable) {
        char buffer[32] = {};
        // The buffer is larger than the 16 bytes, terminator included, that Linux allows for a
        // thread name.
        pthread_getname_np(pthread_self(), buffer, sizeof buffer);
        name = buffer;
        pthread_attr_t attr;
        // If the attributes cannot be read, `stack` stays 0 and the check below fails instead of
        // reading garbage.
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            pthread_attr_getstacksize(&attr, &stack);
            pthread_attr_destroy(&attr);
        }
        builder_thread = pthread_self();
        manifest::AppManifest m;
        m.package.name = "built";
        return m;
    };
    const manifest::AppManifest built = shell::build_manifest_on_thread(manifest::ResourceTable{}, build);
    EXPECT_EQ(built.package.name, "built");
    EXPECT_EQ(name, "manifest-thread");
    // 8 × 1024 × 1024 bytes.
    EXPECT_EQ(stack, 8'388'608u);
    // Proves the builder did not run on the calling thread.
    EXPECT_FALSE(pthread_equal(builder_thread, pthread_self()));
}

TEST(ManifestThread, FailingBuilderEndsTheProcessWithCode101) {
    // The threadsafe style runs the death test in a freshly started copy of the test binary, not
    // just a fork, which is needed because the code under test starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const shell::ManifestBuilder fatal_build = [](manifest::ResourceTable) -> manifest::AppManifest {
        throw manifest::FatalBuildError{"a built-in value failed to parse: bad url"};
    };
    // Eq matches the whole of standard error: the prefix, the exception's message, and one
    // newline, nothing more.
    EXPECT_EXIT(shell::build_manifest_on_thread(manifest::ResourceTable{}, fatal_build),
                testing::ExitedWithCode(101),
                testing::Eq("florivex: failed to create the application context: "
                            "a built-in value failed to parse: bad url\n"));

    const shell::ManifestBuilder other = [](manifest::ResourceTable) -> manifest::AppManifest {
        throw std::runtime_error("out of range");
    };
    // An exception of any other standard type gets the same exit code and prefix.
    EXPECT_EXIT(shell::build_manifest_on_thread(manifest::ResourceTable{}, other), testing::ExitedWithCode(101),
                testing::Eq("florivex: failed to create the application context: out of range\n"));
}

TEST(ManifestThread, RunningOutOfMemoryAbortsInsteadOfReportingAFailedBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const shell::ManifestBuilder starved = [](manifest::ResourceTable) -> manifest::AppManifest {
        throw std::bad_alloc();
    };
    // Death by SIGABRT, not exit code 101; the empty pattern accepts any output.
    EXPECT_EXIT(shell::build_manifest_on_thread(manifest::ResourceTable{}, starved),
                testing::KilledBySignal(SIGABRT), "");
}

}  // namespace
