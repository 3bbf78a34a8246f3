/*
 * Tests EventHub, which keeps listeners by webview label and event name, builds one delivery
 * script per listening page, and holds payloads for pages still starting up. It also tests the
 * event module, which reaches the hub kept in the platform's store through the gate. calls_in
 * reads the scripts back into handler and event pairs so the tests compare values, not script
 * text.
 */
#include <gtest/gtest.h>

#include "gate_support.h"

namespace host::testing {
namespace {

using nlohmann::json;

// The (handler, event object) pairs that a delivery script hands to the
// page's delivery function.
std::vector<std::pair<std::uint64_t, json>> calls_in(const std::string& script) {
    std::vector<std::pair<std::uint64_t, json>> out;
    // Each call has the form "window.<fn>(<handler>,<event json>);", e.g. "window.f(4,{...});"
    // gives (4, {...}). This relies on the event JSON holding no ");" before its own end.
    const std::string lead = "window." + std::string(kEventDeliveryFunction) + "(";
    std::size_t at = 0;
    while ((at = script.find(lead, at)) != std::string::npos) {
        at += lead.size();
        std::size_t comma = script.find(',', at);
        std::size_t end = script.find(");", comma);
        out.emplace_back(std::stoull(script.substr(at, comma - at)),
                         json::parse(script.substr(comma + 1, end - comma - 1)));
        // The next search starts after this call, so several calls in one script are all read.
        at = end;
    }
    return out;
}

TEST(EventHub, DeliversToListeningPagesUntilTheyLeave) {
    EventHub hub;
    // listen returns the id that appears as "id" in the event object and that unlisten takes.
    auto vase = hub.listen("vase", "load-bouquet", 1);
    hub.listen("card", "load-bouquet", 4);
    hub.listen("card", "other", 5);

    // The payload is JSON text that holds an escaped é; the event object carries it parsed. The
    // test expects the vase's delivery before the card's.
    auto d = hub.deliveries("load-bouquet", R"("{\"flowers\":[]} \u00e9")");
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].webview_label, "vase");
    auto calls = calls_in(d[0].script);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, 1u);
    EXPECT_EQ(calls[0].second,
              (json{{"event", "load-bouquet"}, {"id", vase}, {"payload", "{\"flowers\":[]} \u00e9"}}));
    // The UTF-8 bytes of é must not appear raw; the script carries only ASCII.
    EXPECT_EQ(d[0].script.find("\xc3\xa9"), std::string::npos) << "non-ASCII left unescaped in a script";
    EXPECT_EQ(calls_in(d[1].script).at(0).first, 4u);

    // Only the target's, when given.
    auto to_card = hub.deliveries("load-bouquet", "1", "card");
    ASSERT_EQ(to_card.size(), 1u);
    EXPECT_EQ(to_card[0].webview_label, "card");

    // A page may drop only its own listener.
    hub.unlisten("card", "load-bouquet", vase);
    EXPECT_EQ(hub.deliveries("load-bouquet", "1").size(), 2u);
    hub.unlisten("vase", "load-bouquet", vase);
    EXPECT_EQ(hub.deliveries("load-bouquet", "1").size(), 1u);

    // forget_webview drops the card's listeners for every event, "other" included.
    hub.forget_webview("card");
    EXPECT_TRUE(hub.deliveries("load-bouquet", "1").empty());
    EXPECT_TRUE(hub.deliveries("other", "1").empty());
}

TEST(EventHub, SeveralListenersOfOnePageShareOneScript) {
    EventHub hub;
    hub.listen("vase", "e", 1);
    hub.listen("vase", "e", 2);
    auto d = hub.deliveries("e", "null");
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(calls_in(d[0].script).size(), 2u);
}

// Payloads that do not parse as JSON, from empty to a broken object, yield no script, so payload
// text never runs as code.
TEST(EventHub, APayloadThatIsNotJsonBecomesNoScript) {
    EventHub hub;
    hub.listen("vase", "e", 1);
    for (const char* bad : {"", "alert(1)", "1);alert(2", "{\"a\":"})
        EXPECT_TRUE(hub.deliveries("e", bad).empty()) << bad;
}

TEST(EventModule, ListensForTheCallingViewAndSendsThroughThePlatform) {
    auto platform = widget_platform();
    CallGate gate(manifest::build_permission_table({}), core_modules(), {}, HostHandle(platform));
    gate.setup_modules();

    // The page's claimed label in the arguments is ignored: the hub hears
    // the view the call came from.
    auto id = ask(gate, page_of("stuffie"), "plugin:event|listen",
                  {{"event", "load-bouquet"}, {"handler", 3}, {"label", "vase"}});
    ASSERT_TRUE(id && id->ok);
    // The hub lives in the platform's store; the module registered the stuffie's view, not the
    // label claimed in the arguments.
    auto d = platform->store.get<EventHub>()->deliveries("load-bouquet", "0");
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].webview_label, "stuffie");

    // Refused: an event name with a space, a missing handler, a negative handler and a fractional
    // handler.
    for (const json& bad : {json{{"event", "load bouquet"}, {"handler", 1}}, json{{"event", "e"}},
                            json{{"event", "e"}, {"handler", -1}}, json{{"event", "e"}, {"handler", 0.5}}}) {
        auto refused = ask(gate, page_of("vase"), "plugin:event|listen", bad);
        ASSERT_TRUE(refused);
        EXPECT_FALSE(refused->ok) << bad;
    }

    ASSERT_TRUE(ask(gate, page_of("vase"), "plugin:event|emit", {{"event", "hello"}, {"payload", {1, 2}}})->ok);
    ASSERT_TRUE(ask(gate, page_of("vase"), "plugin:event|emit_to",
                    {{"target", {{"label", "card"}}}, {"event", "hi"}})->ok);
    // emit and emit_to reach the platform, which records the event and the payload JSON, with null
    // when none is given.
    EXPECT_EQ(platform->recorded(), (std::vector<std::string>{"emit hello [1,2]", "emit_to card hi null"}));

    auto gone = ask(gate, page_of("stuffie"), "plugin:event|unlisten", {{"event", "load-bouquet"}, {"id", id->value}});
    ASSERT_TRUE(gone && gone->ok);
    EXPECT_TRUE(platform->store.get<EventHub>()->deliveries("load-bouquet", "0").empty());
}

// A page marked by await_page keeps, for each event it does not yet listen to, what it missed. The
// vase gets "first" and "second" once it listens, and the card, already listening, gets nothing
// held.
TEST(EventHub, HoldsWhatAStartingPageMissesUntilItSubscribesOrHasLoaded) {
    EventHub hub;
    hub.await_page("vase");
    hub.await_page("card");
    hub.listen("card", "load-bouquet", 1);
    EXPECT_EQ(hub.deliveries("load-bouquet", "\"first\"").size(), 1u);  // the card hears it at once
    hub.deliveries("other", "1");
    hub.deliveries("load-bouquet", "\"second\"");

    EXPECT_EQ(hub.take_held("card", "load-bouquet"), std::vector<std::string>{});
    hub.listen("vase", "load-bouquet", 7);
    EXPECT_EQ(hub.take_held("vase", "load-bouquet"), (std::vector<std::string>{"\"first\"", "\"second\""}));
    // take_held hands over what it holds only once.
    EXPECT_TRUE(hub.take_held("vase", "load-bouquet").empty()) << "handed over once";

    hub.page_loaded("vase");
    // page_loaded drops everything still held, "other" included.
    EXPECT_TRUE(hub.take_held("vase", "other").empty()) << "dropped once the page has loaded";
    hub.forget_webview("vase");
    hub.deliveries("load-bouquet", "3");
    hub.listen("vase", "load-bouquet", 8);
    EXPECT_TRUE(hub.take_held("vase", "load-bouquet").empty()) << "a page loaded again is not held for";

    hub.await_page("stuffie");
    for (int i = 0; i < 20; ++i) hub.deliveries("load-bouquet", std::to_string(i));
    hub.listen("stuffie", "load-bouquet", 1);
    auto held = hub.take_held("stuffie", "load-bouquet");
    // Twenty payloads against a cap of kMostHeld; the last one kept is the newest, "19".
    ASSERT_EQ(held.size(), EventHub::kMostHeld);
    EXPECT_EQ(held.back(), "19");
}

// Listening through the gate replays what was held, sent to the card by emit_to on the platform.
TEST(EventModule, ASubscriptionReceivesWhatWasHeldForItsPage) {
    auto platform = widget_platform();
    CallGate gate(manifest::build_permission_table({}), core_modules(), {}, HostHandle(platform));
    gate.setup_modules();
    auto hub = platform->store.get<EventHub>();
    hub->await_page("card");
    hub->deliveries("load-bouquet", "\"{}\"");
    ASSERT_TRUE(ask(gate, page_of("card"), "plugin:event|listen", {{"event", "load-bouquet"}, {"handler", 2}})->ok);
    EXPECT_EQ(platform->recorded(), (std::vector<std::string>{"emit_to card load-bouquet \"{}\""}));
}

}  // namespace
}  // namespace host::testing
