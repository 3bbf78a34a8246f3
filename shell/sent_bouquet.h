// What each window showed last. A page whose web process ended starts again
// with its start state; it is given back the last arrangement that its
// window drew, so that every window shows again what it showed before, also
// when a later arrangement was refused by some of them.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "host/host.h"

namespace shell {

// Managed in the host's state store.
struct SentBouquet {
    std::mutex mutex;
    // Per window label, the load-bouquet payload of the last arrangement that
    // window drew; a window that drew none has no entry.
    std::map<std::string, std::shared_ptr<const std::string>, std::less<>> drawn;
};

// Sends the arrangement text `text` as load-bouquet to every page and keeps
// it for each window that draws it (shell/acceptance.h). Sending and keeping
// are one step, so that what is kept is what the windows drew last even when
// loads overlap.
host::Status send_bouquet(const host::HostHandle& handle, std::string text);

// Sends the page of window `label` the last arrangement that window drew;
// nothing when it drew none.
void resend_bouquet(const host::HostHandle& handle, std::string_view label);

}  // namespace shell
