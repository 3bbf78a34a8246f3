#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <thread>
#include <vector>

#include "fake_platform.h"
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

TEST(SentBouquet, APageStartedAgainGetsTheLastArrangementThatWasSent) {
    const TempDir dir;
    FakeHost host;
    restart_page(host, "vase");
    EXPECT_TRUE(host.platform->emitted().empty()) << "nothing was sent yet, so nothing is sent again";

    const std::string first = "{\"stuffie\":\"stuffies/Husky.png\"}";
    const std::string last = "{\"card\":\"cards/Card2a.png\",\"cardMessage\":\"Gr\xC3\xBC\xC3\x9F\x65\"}";
    shell::load_bouquet_file(host.handle, dir.write("a.petrune", first).string());
    shell::load_bouquet_file(host.handle, dir.write("b.petrune", last).string());
    // A load that fails sends nothing, so the pages still show the last one.
    testing::internal::CaptureStderr();
    shell::load_bouquet_file(host.handle, (dir.path() / "missing.petrune").string());
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");

    for (const std::string label : {"card", "vase", "card"}) {
        SCOPED_TRACE(label);
        restart_page(host, label);
        const auto sent = host.platform->emitted().back();
        EXPECT_EQ(sent.target, label) << "only the page that started again";
        EXPECT_EQ(sent.event, "load-bouquet");
        EXPECT_EQ(nlohmann::json::parse(sent.payload), nlohmann::json(last));
    }
    EXPECT_EQ(host.platform->emitted().size(), 5u);
    EXPECT_TRUE(host.platform->exit_codes.empty()) << "the vase page starting again is no close";
}

TEST(SentBouquet, WhatIsKeptIsWhatWasSentLastWhenLoadsOverlap) {
    FakeHost host;
    std::vector<std::thread> loaders;
    for (int i = 0; i < 8; ++i)
        loaders.emplace_back([&host, i] {
            for (int n = 0; n < 50; ++n) (void)shell::send_bouquet(host.handle, std::to_string(i * 100 + n));
        });
    for (std::thread& loader : loaders) loader.join();
    const std::string last_sent = host.platform->emitted().back().payload;
    restart_page(host, "stuffie");
    EXPECT_EQ(host.platform->emitted().back().payload, last_sent);
}

}  // namespace
