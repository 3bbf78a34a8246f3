// A million random calls through the gate: nothing reaches a module unless
// the table has the key as a row and the caller is one of the three widget
// pages, and every such call does reach it.
#include <atomic>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "gate_support.h"
#include "host/core/call_errors.h"

namespace host::testing {
namespace {

// One record per call that got through to a SpyModule: the key rebuilt as "plugin:<module>|<op>",
// and the caller's window label and local flag, checked against the table and the widget labels
// once the run ends.
struct Reached {
    std::string key;
    std::string window_label;
    bool local;
};

// Answers every operation and writes down who got through.
class SpyModule : public Module {
public:
    // log_ refers to the test's vector, so that vector must outlive the gate; it is declared
    // before the gate, which is reset before the test ends.
    SpyModule(std::string name, std::vector<Reached>& log) : name_(std::move(name)), log_(log) {}
    std::string_view name() const override { return name_; }
    bool call(std::string_view op, const nlohmann::json&, const Caller& caller, const HostHandle&,
              const CommandRequest::Reply& reply) override {
        // The size check right after route needs this push to happen before route returns, so an
        // admitted call is expected to reach its module on the calling thread.
        log_.push_back({"plugin:" + name_ + "|" + std::string(op), caller.window_label, caller.local});
        // Succeeding with null means an admitted call is answered too, so it counts toward answers
        // like every refused call.
        reply(true, nullptr);
        return true;
    }

private:
    std::string name_;
    std::vector<Reached>& log_;
};

TEST(CallGateFuzz, AdmitsExactlyTheTableRowsForTheWidgetPages) {
    const auto table = manifest::build_permission_table({});
    std::vector<std::string> rows;
    for (const auto& [key, row] : table.allowed_operations) rows.push_back(key);
    const std::set<std::string> row_set(rows.begin(), rows.end());
    // 108 is the row count the test pins; if the table changes, the test fails here before the
    // fuzz runs.
    ASSERT_EQ(rows.size(), 108u);

    std::vector<Reached> reached;
    reached.reserve(200'000);
    std::vector<std::unique_ptr<Module>> modules;
    // Twelve spies share one log; any row naming a module outside these would be answered with a
    // different refusal text and counted as a wrong refusal.
    for (const char* name : {"app", "dialog", "event", "fs", "image", "menu", "path", "resources",
                             "shell", "tray", "webview", "window"})
        modules.push_back(std::make_unique<SpyModule>(name, reached));
    // Atomic because program commands run on the gate's workers. Returning false leaves every
    // program command unhandled, but each is still answered.
    std::atomic<int> program_calls = 0;
    auto gate = std::make_unique<CallGate>(table, std::move(modules),
                  [&](CommandRequest&) {
                      ++program_calls;
                      return false;
                  },
                  HostHandle(std::make_shared<FakePlatform>()));

    // Near misses for the three widget labels: other case, a trailing space, a 5-byte string with
    // an embedded NUL, "stuffies", "*", "main" and empty. Only the exact labels count as widget
    // pages.
    const std::vector<std::string> labels = {"vase", "stuffie", "card", "Vase", "CARD", "main", "",
                                             "vase ", "*", std::string("card\0", 5), "stuffies"};
    std::mt19937_64 rng(20261216);
    auto pick = [&](std::size_t n) { return std::size_t(rng() % n); };
    auto random_text = [&](std::size_t max) {
        // The length runs from 0 to max inclusive, so the text may be empty.
        std::string s(pick(max + 1), ' ');
        for (char& c : s) c = char(pick(4) == 0 ? rng() % 256 : "abcdefghijklmnopqrstuvwxyz_|:-"[pick(31)]);
        return s;
    };
    // Of ten draws: three give an exact row, two a row with one character changed, two a module
    // paired with another row's operation, one a row with a suffix, and two random text.
    auto random_key = [&]() -> std::string {
        std::string key = rows[pick(rows.size())];
        switch (pick(10)) {
            case 0: case 1: case 2: return key;
            case 3: case 4: {  // one character changed, dropped or added
                // Mostly past the prefix: a broken prefix makes a program
                // command, which the fuzz needs only now and then.
                std::size_t at = pick(10) == 0 ? pick(key.size()) : 7 + pick(key.size() - 7);
                switch (pick(4)) {
                    // Flipping bit 0x20 swaps the case of a letter, so 'l' becomes 'L', giving the
                    // case-mismatch keys the table must refuse.
                    case 0: key[at] = char(key[at] ^ 0x20); break;
                    case 1: key.erase(at, 1); break;
                    case 2: key.insert(at, 1, char(rng() % 256)); break;
                    default: key[at] = char(rng() % 256); break;
                }
                return key;
            }
            case 5: case 6: {  // a module with another module's operation
                const std::string& other = rows[pick(rows.size())];
                // The swapped pair can still be a real row by chance; should_admit asks row_set,
                // so that case is judged correctly.
                return key.substr(0, key.find('|')) + other.substr(other.find('|'));
            }
            case 7: return key + random_text(3);
            case 8: return "plugin:" + random_text(20);
            // One in fifty draws drops the prefix altogether, and so almost always makes a program
            // command.
            default: return pick(50) == 0 ? random_text(12) : "plugin:" + random_text(6) + "|" + random_text(6);
        }
    };

    constexpr int kCalls = 1'000'000;
    const nlohmann::json no_args = nlohmann::json::object();
    int admitted_expected = 0, wrong_refusals = 0, program_expected = 0;
    std::atomic<int> answers = 0;
    for (int i = 0; i < kCalls; ++i) {
        Caller caller;
        caller.window_label = labels[pick(labels.size())];
        // Half the time the webview label differs from the window label; the oracle uses only the
        // window label and local.
        caller.webview_label = pick(2) ? caller.window_label : labels[pick(labels.size())];
        caller.local = pick(5) != 0;
        caller.url = caller.local ? "florivex://localhost/index.html" : random_text(10);
        const std::string key = random_key();
        const bool plugin = key.starts_with("plugin:");
        const bool widget = caller.window_label == "vase" || caller.window_label == "stuffie" ||
                            caller.window_label == "card";
        // The oracle: an exact row, an exact widget window label and a local page. Any other
        // plugin call must be refused.
        const bool should_admit = plugin && row_set.contains(key) && widget && caller.local;
        admitted_expected += should_admit;
        program_expected += !plugin;
        const std::size_t before = reached.size();
        // key and plugin are copied because a program command's reply can arrive later on a worker
        // thread. A refused plugin call must carry exactly not_allowed(key).
        gate->route(caller, key, no_args, [&, key, plugin](bool ok, const nlohmann::json& value) {
            ++answers;
            if (plugin && !ok && value != call_errors::not_allowed(key)) ++wrong_refusals;
        });
        // Only plugin calls are checked at once; program commands are answered later by the
        // workers.
        if (plugin) {
            ASSERT_EQ(reached.size() - before, should_admit ? 1u : 0u) << key << " from " << caller.window_label;
        }
    }

    EXPECT_EQ(int(reached.size()), admitted_expected);
    // At least 50,000 admissions, so the run has tested the allow path as well as the refusals.
    EXPECT_GT(admitted_expected, kCalls / 20) << "the fuzz hardly tried real rows";
    for (const auto& r : reached) {
        ASSERT_TRUE(row_set.contains(r.key)) << r.key;
        ASSERT_TRUE(r.local);
        ASSERT_TRUE(r.window_label == "vase" || r.window_label == "stuffie" || r.window_label == "card");
    }
    EXPECT_EQ(wrong_refusals, 0);
    gate.reset();  // runs the program commands still queued, joins the workers
    // After the reset every call has been answered, queued program commands included.
    EXPECT_EQ(answers, kCalls);
    EXPECT_EQ(program_calls, program_expected);
}

}  // namespace
}  // namespace host::testing
