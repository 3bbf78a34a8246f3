/*
 * Sends arrangement text to every page and records, for each window that draws it, the payload, so
 * that a restarted page can be given it back. The text is parsed once here only to decide which
 * windows draw it. The payload is the text encoded as one JSON string and shared by all records.
 */
#include "shell/sent_bouquet.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

#include "shell/acceptance.h"
#include "shell/loading.h"
#include "shell/windows.h"

namespace shell {

host::Status send_bouquet(const host::HostHandle& handle, std::string text) {
    // Each window's page draws the piece its label names (its address's type).
    std::vector<std::string_view> drawers;
    // Text that no page parses leaves drawers empty: the event is still sent, but no record
    // changes.
    if (const std::optional<nlohmann::json> data = parse_arrangement(text)) {
        for (const WidgetWindow& window : kWidgetWindows) {
            if (piece_accepts(window.label, *data)) drawers.push_back(window.label);
        }
    }
    // A JSON string value dumps quoted and escaped; for example, the text {} becomes the payload
    // "{}" with its quotes.
    const auto payload = std::make_shared<const std::string>(nlohmann::json(std::move(text)).dump());
    const auto sent = handle.state<SentBouquet>();
    // The lock is held through the emit, so overlapping sends emit in the same order in which
    // their records are written.
    const std::lock_guard lock(sent->mutex);
    for (const std::string_view label : drawers) sent->drawn.insert_or_assign(std::string(label), payload);
    return handle.emit(kLoadBouquetEvent, *payload);
}

void resend_bouquet(const host::HostHandle& handle, std::string_view label) {
    const auto sent = handle.state<SentBouquet>();
    const std::lock_guard lock(sent->mutex);
    // Lookup by string_view works because the map's comparator is std::less<>.
    const auto drawn = sent->drawn.find(label);
    if (drawn == sent->drawn.end()) return;
    const host::Status resent = handle.emit_to(label, kLoadBouquetEvent, *drawn->second);
    (void)resent;  // like any send, a failure is dropped
}

}  // namespace shell
