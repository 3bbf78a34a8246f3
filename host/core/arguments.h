// Reading a page call's named arguments, with the host's argument error when
// one is missing or of the wrong kind.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/result.h"

namespace host {

// The text value under `key` of the argument object `args`.
Result<std::string> text_argument(const nlohmann::json& args, std::string_view command,
                                  std::string_view key);
// Like text_argument, but an absent or null value is no error.
Result<std::optional<std::string>> optional_text_argument(const nlohmann::json& args,
                                                          std::string_view command,
                                                          std::string_view key);

// "plugin:<module>|<operation>"
std::string operation_key(std::string_view module, std::string_view operation);

}  // namespace host
