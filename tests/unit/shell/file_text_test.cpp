#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "shell/file_text.h"
#include "swap_on_open.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using shell::FileNames;
using shell::kMostArrangementBytes;
using shell_test::TempDir;

struct Outcome {
    bool ok;
    std::string value;  // the text, or the reason
};

Outcome read(const std::string& path, FileNames names = FileNames::any) {
    auto text = shell::read_arrangement_text(path, names);
    if (!text) return {false, text.error()};
    return {true, *text};
}

// Whether thread `id` of this process sleeps in an open call, as the system
// tells it.
bool sleeps_in_open(pid_t id) {
    const std::string task = "/proc/self/task/" + std::to_string(id);
    std::string state;
    std::getline(std::ifstream(task + "/stat"), state);
    std::string call;
    std::ifstream(task + "/syscall") >> call;
    const auto name_end = state.rfind(')');
    return name_end != std::string::npos && state.compare(name_end, 3, ") S") == 0 &&
           call == std::to_string(SYS_openat);
}

TEST(ReadArrangementText, ReadsRegularFilesUpTo1MiBAndRefusesEverythingElse) {
    const TempDir dir;
    const std::string full(kMostArrangementBytes, 'a');
    const std::string pipe = (dir.path() / "p.petrune").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir.path() / "z.petrune");
    fs::create_symlink(dir.path() / "nowhere.petrune", dir.path() / "dangling.petrune");
    fs::create_directory(dir.path() / "d.petrune");
    // A regular file that reports no size, never ends and refuses reads of
    // an odd number of bytes.
    fs::create_symlink("/proc/self/pagemap", dir.path() / "x.petrune");
    const std::string plain = dir.write("b.petrune", "{\"flowers\":[]}").string();

    struct Case {
        std::string name, path;
        Outcome want;
    };
    const Case cases[] = {
        {"regular", plain, {true, "{\"flowers\":[]}"}},
        {"empty", dir.write("e.petrune", "").string(), {true, ""}},
        {"exactly 1 MiB", dir.write("full.petrune", full).string(), {true, full}},
        {"one byte over", dir.write("over.petrune", full + "a").string(), {false, "larger than 1 MiB"}},
        {"named pipe", pipe, {false, "not a regular file"}},
        {"link to /dev/zero", (dir.path() / "z.petrune").string(), {false, "not a regular file"}},
        {"/dev/zero", "/dev/zero", {false, "not a regular file"}},
        {"directory", (dir.path() / "d.petrune").string(), {false, "Is a directory (os error 21)"}},
        {"endless regular file", (dir.path() / "x.petrune").string(), {false, "larger than 1 MiB"}},
        {"dangling link", (dir.path() / "dangling.petrune").string(),
         {false, "No such file or directory (os error 2)"}},
        {"NUL in the path", plain + std::string(1, '\0') + ".petrune", {false, "the path contains a NUL byte"}},
        {"not UTF-8", dir.write("bad.petrune", "\xC3\x28").string(), {false, "stream did not contain valid UTF-8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome got = read(c.path);
        EXPECT_EQ(got.ok, c.want.ok);
        if (c.want.value.size() > 100)
            EXPECT_TRUE(got.value == c.want.value) << "the text differs, " << got.value.size() << " bytes";
        else
            EXPECT_EQ(got.value, c.want.value);
    }
}

// A pipe put over the path after the reader has looked at it and before it
// opens it: the reader answers at once, whether the pipe has no writer (an
// open that waits for one) or a writer that never writes (a read that waits).
TEST(ReadArrangementText, APipeSwappedOverThePathNeverBlocks) {
    const TempDir dir;
    const std::string path = (dir.path() / "b.petrune").string();
    const std::string pipe = (dir.path() / "pipe").string();
    for (const bool writer : {false, true}) {
        SCOPED_TRACE(writer ? "a writer that never writes" : "no writer");
        fs::remove(path);
        dir.write("b.petrune", "{}");
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        // Both ends held here: a writer that stays silent.
        const int held = writer ? ::open(pipe.c_str(), O_RDWR | O_NONBLOCK) : -1;
        shell_test::swap_on_open(path, pipe);
        auto reading = std::async(std::launch::async, [&] { return read(path); });
        // A guard against a reader that hangs, not a measure: an answer takes
        // microseconds.
        const bool answered = reading.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        EXPECT_TRUE(answered) << "the reader blocks";
        if (!answered && !writer) ::close(::open(path.c_str(), O_WRONLY));  // lets its open go on
        if (held >= 0) ::close(held);  // ends a blocked read
        const Outcome got = reading.get();
        EXPECT_TRUE(shell_test::swapped_on_open());
        EXPECT_FALSE(got.ok);
        EXPECT_EQ(got.value, "not a regular file");
    }
}

// A writer's open of a pipe waits for a reader, and a reader's open ends that
// wait, even one that closes the pipe again at once: a pipe is refused
// before it is opened, so its writer goes on waiting.
TEST(ReadArrangementText, APipeIsRefusedWithoutBeingOpened) {
    const TempDir dir;
    const std::string pipe = (dir.path() / "p.petrune").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Every open and close of the pipe, whoever makes it.
    const int events = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(events, 0);
    ASSERT_GE(::inotify_add_watch(events, pipe.c_str(), IN_OPEN | IN_CLOSE), 0);

    std::atomic<pid_t> writer_id{0};
    std::atomic<bool> writer_opened{false};
    std::thread writer([&] {
        writer_id = ::gettid();
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
        writer_opened = true;
        if (fd >= 0) ::close(fd);
    });
    // A guard against a system that never tells, not a measure.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool waiting = false;
    while (!waiting && std::chrono::steady_clock::now() < limit) {
        std::this_thread::yield();
        waiting = writer_id != 0 && sleeps_in_open(writer_id);
    }

    const Outcome got = read(pipe);
    const bool released = writer_opened;
    char buffer[4096];
    const bool touched = ::read(events, buffer, sizeof buffer) > 0;

    // A reader that stays until the writer is through, wherever it is now.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer.join();
    if (reader >= 0) ::close(reader);
    ::close(events);

    EXPECT_TRUE(waiting) << "the writer was not seen waiting in its open";
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.value, "not a regular file");
    EXPECT_FALSE(touched) << "the pipe was opened";
    EXPECT_FALSE(released) << "the writer's open went on";
    EXPECT_TRUE(writer_opened);
}

TEST(ReadArrangementText, PetruneOnlyNeedsTheNameAndTheFileItLeadsTo) {
    const TempDir dir;
    const std::string other = dir.write("notes.txt", "{}").string();
    fs::create_symlink(other, dir.path() / "link.petrune");
    fs::create_symlink(dir.write("real.petrune", "{}"), dir.path() / "alias.petrune");
    struct Case {
        std::string path;
        Outcome want;
    };
    const Case cases[] = {
        {other, {false, "not a .petrune file"}},
        {(dir.path() / "link.petrune").string(), {false, "not a .petrune file"}},
        {(dir.path() / "alias.petrune").string(), {true, "{}"}},
        {other + std::string(1, '\0') + ".petrune", {false, "the path contains a NUL byte"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Outcome got = read(c.path, FileNames::petrune_only);
        EXPECT_EQ(got.ok, c.want.ok);
        EXPECT_EQ(got.value, c.want.value);
    }
}

}  // namespace
