#include "shell/sent_bouquet.h"

#include <nlohmann/json.hpp>

#include "shell/loading.h"

namespace shell {

host::Status send_bouquet(const host::HostHandle& handle, std::string text) {
    const auto sent = handle.state<SentBouquet>();
    std::string payload = nlohmann::json(std::move(text)).dump();
    const std::lock_guard lock(sent->mutex);
    sent->payload_json = payload;
    return handle.emit(kLoadBouquetEvent, std::move(payload));
}

void resend_bouquet(const host::HostHandle& handle, std::string_view label) {
    const auto sent = handle.state<SentBouquet>();
    const std::lock_guard lock(sent->mutex);
    if (!sent->payload_json) return;
    const host::Status resent = handle.emit_to(label, kLoadBouquetEvent, *sent->payload_json);
    (void)resent;  // like any send, a failure is dropped
}

}  // namespace shell
