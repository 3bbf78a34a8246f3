#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "fake_platform.h"
#include "shell/acceptance.h"
#include "shell/actions.h"
#include "shell/loading.h"
#include "shell/sent_bouquet.h"
#include "temp_dir.h"

namespace {

using shell_test::FakeHost;
using shell_test::TempDir;

// The host's word that the page of `label` started again after its web
// process ended.
void restart_page(const FakeHost& host, const std::string& label) {
    host::WindowEvent event;
    event.kind = host::WindowEvent::Kind::page_restarted;
    shell::window_event_callback{}(host::Window(host.handle, label), event);
}

// After a refused text, each window's page gets back what that window drew
// last, or nothing when it drew nothing yet.
TEST(SentBouquet, APageStartedAgainGetsTheLastArrangementItsWindowDrew) {
    const TempDir dir;
    FakeHost host;
    restart_page(host, "vase");
    EXPECT_TRUE(host.platform->emitted().empty()) << "nothing was sent yet, so nothing is sent again";

    // Drawn by the vase and the toy, refused by the card.
    const std::string first = "{\"flowers\":[\"flowers-normalized/Dead Rose.png\"],\"card\":{\"asset\":5}}";
    // Drawn by the vase and the card, refused by the toy.
    const std::string second =
        "{\"stuffie\":{\"asset\":true},\"card\":\"cards/Card2a.png\",\"cardMessage\":\"Gr\xC3\xBC\xC3\x9F\x65\"}";
    shell::load_bouquet_file(host.handle, dir.write("a.petrune", first).string());
    restart_page(host, "card");
    EXPECT_EQ(host.platform->emitted().size(), 1u) << "the card drew nothing yet, so nothing is sent again";
    shell::load_bouquet_file(host.handle, dir.write("b.petrune", second).string());
    // Refused by every window; a load that fails sends nothing.
    shell::load_bouquet_file(host.handle, dir.write("c.petrune", "hello").string());
    testing::internal::CaptureStderr();
    shell::load_bouquet_file(host.handle, (dir.path() / "missing.petrune").string());
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(host.platform->emitted().size(), 3u) << "every text goes to every page";
    EXPECT_EQ(nlohmann::json::parse(host.platform->emitted().back().payload), nlohmann::json("hello"));

    for (const auto& [label, drawn] : {std::pair{"card", second}, {"vase", second}, {"stuffie", first},
                                       {"card", second}}) {
        SCOPED_TRACE(label);
        restart_page(host, label);
        const auto sent = host.platform->emitted().back();
        EXPECT_EQ(sent.target, label) << "only the page that started again";
        EXPECT_EQ(sent.event, "load-bouquet");
        EXPECT_EQ(nlohmann::json::parse(sent.payload), nlohmann::json(drawn));
    }
    EXPECT_EQ(host.platform->emitted().size(), 7u);
    EXPECT_TRUE(host.platform->exit_codes.empty()) << "the vase page starting again is no close";
}

TEST(SentBouquet, WhatIsKeptIsWhatEachWindowDrewLastWhenLoadsOverlap) {
    FakeHost host;
    std::vector<std::thread> loaders;
    for (int i = 0; i < 8; ++i)
        loaders.emplace_back([&host, i] {
            // A faulty picture, refused by the card, the toy or the vase, or a
            // number, drawn by every window.
            const std::string pieces[] = {"card", "stuffie", "balloon"};
            for (int n = 0; n < 60; ++n) {
                const std::string number = std::to_string(i * 100 + n + 1);
                const std::string text =
                    n % 4 == 3 ? number : "{\"" + pieces[n % 4] + "\":{\"asset\":" + number + "}}";
                (void)shell::send_bouquet(host.handle, text);
            }
        });
    for (std::thread& loader : loaders) loader.join();
    const std::vector<shell_test::Emitted> sent = host.platform->emitted();
    for (const char* label : {"vase", "stuffie", "card"}) {
        SCOPED_TRACE(label);
        const auto drawn = std::find_if(sent.rbegin(), sent.rend(), [&](const shell_test::Emitted& e) {
            const auto data = shell::parse_arrangement(nlohmann::json::parse(e.payload).get<std::string>());
            return data && shell::piece_accepts(label, *data);
        });
        ASSERT_NE(drawn, sent.rend());
        restart_page(host, label);
        EXPECT_EQ(host.platform->emitted().back().payload, drawn->payload);
    }
}

// A second load started while the first is being emitted, once before and
// once after the fake records that emit. When the first holds the lock over
// its emit, the second has to wait for it whole; when it does not, nothing
// stops the second, and it is sent whole right there, between the first's
// keeping and its emit, or between its emit and its keeping. Either way
// what each window keeps must be what it was sent last.
TEST(SentBouquet, KeepingAndSendingAreOneStep) {
    for (const bool after_recording : {false, true}) {
        SCOPED_TRACE(after_recording ? "second load after the first's emit is recorded"
                                     : "second load before the first's emit is recorded");
        FakeHost host;
        const auto sent = host.handle.state<shell::SentBouquet>();
        std::atomic<bool> first{true};
        bool held = false;
        std::thread second;
        const auto overlap = [&] {
            if (!first.exchange(false)) return;
            // Asked from another thread: a std::mutex may not be tried by
            // the thread that holds it.
            held = std::async(std::launch::async, [&] {
                       if (!sent->mutex.try_lock()) return true;
                       sent->mutex.unlock();
                       return false;
                   }).get();
            second = std::thread([&host] { (void)shell::send_bouquet(host.handle, "2"); });
            if (!held) second.join();
        };
        if (after_recording)
            host.platform->after_emit = overlap;
        else
            host.platform->probe = [&](const std::string& call) {
                if (call == "emit load-bouquet") overlap();
            };

        (void)shell::send_bouquet(host.handle, "1");
        if (second.joinable()) second.join();
        host.platform->probe = nullptr;
        host.platform->after_emit = nullptr;

        const std::vector<shell_test::Emitted> loads = host.platform->emitted();
        ASSERT_EQ(loads.size(), 2u);
        // A number is drawn by every window.
        for (const char* label : {"vase", "stuffie", "card"}) {
            SCOPED_TRACE(label);
            restart_page(host, label);
            EXPECT_EQ(host.platform->emitted().back().payload, loads.back().payload);
        }
    }
}

}  // namespace
