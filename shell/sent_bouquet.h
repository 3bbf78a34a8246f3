// The last arrangement sent to the pages. A page whose web process ended
// starts again with an empty scene; it is given this once more, so that the
// windows show again what they showed before.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "host/host.h"

namespace shell {

// Managed in the host's state store.
struct SentBouquet {
    std::mutex mutex;
    std::optional<std::string> payload_json;  // of the last load-bouquet sent
};

// Sends the arrangement text `text` as load-bouquet to every page and keeps
// it as the last one sent. Sending and keeping are one step, so that what is
// kept is what the pages drew last even when loads overlap.
host::Status send_bouquet(const host::HostHandle& handle, std::string text);

// Sends the last arrangement again to the page of one window; nothing when
// none was sent yet.
void resend_bouquet(const host::HostHandle& handle, std::string_view label);

}  // namespace shell
