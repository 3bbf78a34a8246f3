/*
 * Runs the manifest builder on a pthread with an 8 MiB stack and joins it at once, so the caller
 * blocks as if the build ran in place. The builder's input, result and failure text travel in one
 * ThreadWork record on the caller's stack, which outlives the thread because of the join. The
 * thread catches the builder's exceptions and turns them into a failure text, except running out
 * of memory, which aborts. The caller then reports the failure and ends the process.
 */
#include "shell/manifest_thread.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>

#include <pthread.h>

#include "host/end_process.h"
#include "host/fatal.h"

namespace shell {

namespace {

struct ThreadWork {
    const ManifestBuilder* build;
    manifest::ResourceTable table;
    std::optional<manifest::AppManifest> result;
    std::string failure;
};

void* manifest_thread_main(void* arg) {
    auto& work = *static_cast<ThreadWork*>(arg);
    pthread_setname_np(pthread_self(), kManifestThreadName);
    try {
        // The table is moved into the builder. result stays empty whenever the builder throws,
        // which is how the caller detects a failure.
        work.result.emplace((*work.build)(std::move(work.table)));
    } catch (const manifest::FatalBuildError& e) {
        work.failure = e.message;
    } catch (const std::bad_alloc&) {
        // Running out of memory ends the process at once, as everywhere.
        std::abort();
    } catch (const std::exception& e) {
        work.failure = e.what();
    } catch (...) {
        work.failure = "unknown error";
    }
    return nullptr;
}

// Owns a thread-attribute object.
class ThreadAttributes {
public:
    // rc_ records whether init succeeded, so the destructor destroys only an initialised object.
    ThreadAttributes() : rc_(pthread_attr_init(&attr_)) {}
    ~ThreadAttributes() {
        if (rc_ == 0) pthread_attr_destroy(&attr_);
    }
    ThreadAttributes(const ThreadAttributes&) = delete;
    ThreadAttributes& operator=(const ThreadAttributes&) = delete;
    int init_error() const { return rc_; }
    pthread_attr_t* get() { return &attr_; }

private:
    pthread_attr_t attr_{};
    int rc_;
};

[[noreturn]] void cannot_start(int code) {
    host::fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(code));
}

}  // namespace

manifest::AppManifest build_manifest_on_thread(manifest::ResourceTable table, const ManifestBuilder& build) {
    ThreadWork work{&build, std::move(table), std::nullopt, {}};

    ThreadAttributes attributes;
    if (attributes.init_error() != 0) cannot_start(attributes.init_error());
    if (int rc = pthread_attr_setstacksize(attributes.get(), kManifestThreadStack); rc != 0) cannot_start(rc);

    pthread_t thread{};
    if (int rc = pthread_create(&thread, attributes.get(), manifest_thread_main, &work); rc != 0)
        cannot_start(rc);
    // The join must succeed before work is read or goes out of scope, since the thread writes into
    // it.
    if (int rc = pthread_join(thread, nullptr); rc != 0)
        host::fatal(std::string("unable to join the manifest thread: ") + std::strerror(rc));

    // An empty result means the builder threw. For a non-standard exception the line reads
    // "florivex: failed to create the application context: unknown error", and the process ends
    // with code 101.
    if (!work.result) {
        const std::string line =
            "florivex: failed to create the application context: " + work.failure + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        host::end_process(kManifestFailedExitCode);
    }
    return std::move(*work.result);
}

}  // namespace shell
