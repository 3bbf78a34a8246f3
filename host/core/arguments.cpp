/*
 * Reads named arguments out of a page call's JSON object and builds the key that addresses a host
 * operation. Both readers share one lookup that treats a non-object argument value like a missing
 * key, so the caller gets the invalid_argument text either way.
 */
#include "host/core/arguments.h"

#include "host/core/call_errors.h"

namespace host {

namespace {

const nlohmann::json* find_argument(const nlohmann::json& args, std::string_view key) {
    if (!args.is_object()) return nullptr;
    auto it = args.find(key);
    return it == args.end() ? nullptr : &*it;
}

}  // namespace

Result<std::string> text_argument(const nlohmann::json& args, std::string_view command,
                                  std::string_view key) {
    const nlohmann::json* value = find_argument(args, key);
    if (value == nullptr || !value->is_string())
        return Error{call_errors::invalid_argument(command, key, "a text value")};
    return value->get<std::string>();
}

Result<std::optional<std::string>> optional_text_argument(const nlohmann::json& args,
                                                          std::string_view command,
                                                          std::string_view key) {
    const nlohmann::json* value = find_argument(args, key);
    // An absent key and an explicit JSON null both give an empty optional; only a present,
    // non-null, non-string value is an error.
    if (value == nullptr || value->is_null()) return std::optional<std::string>{};
    if (!value->is_string())
        return Error{call_errors::invalid_argument(command, key, "a text value")};
    return std::optional<std::string>{value->get<std::string>()};
}

// Module "fs" and operation "read_file" give "plugin:fs|read_file", which the call gate splits at
// the first '|'.
std::string operation_key(std::string_view module, std::string_view operation) {
    std::string key = "plugin:";
    key.append(module);
    key.push_back('|');
    key.append(operation);
    return key;
}

}  // namespace host
