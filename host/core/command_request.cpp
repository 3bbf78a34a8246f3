/*
 * Gives a program command its text arguments and answers it; the answered flag lets resolve and
 * reject together send at most one reply.
 */
#include "host/core/arguments.h"
#include "host/host.h"

namespace host {

Result<std::string> CommandRequest::string_arg(std::string_view key) const {
    return text_argument(args_, name_, key);
}

void CommandRequest::resolve(nlohmann::json value) {
    if (answered_) return;
    answered_ = true;
    if (reply_) reply_(true, std::move(value));
}

void CommandRequest::reject(std::string error) {
    if (answered_) return;
    answered_ = true;
    if (reply_) reply_(false, nlohmann::json(std::move(error)));
}

}  // namespace host
