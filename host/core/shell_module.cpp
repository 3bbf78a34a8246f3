// The shell module: a page may open a web or mail address with the
// desktop's handler, and nothing else.
#include <memory>

#include "host/core/arguments.h"
#include "host/core/core_modules.h"
#include "host/core/openers.h"
#include "host/core/table_module.h"

namespace host {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[i]) != prefix[i]) return false;
    return true;
}

bool may_open(std::string_view address) {
    for (char c : address)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    for (std::string_view scheme : {"http://", "https://", "mailto:"})
        if (starts_with_ignoring_case(address, scheme) && address.size() > scheme.size()) return true;
    return false;
}

}  // namespace

std::unique_ptr<Module> shell_module(Launcher launcher) {
    OperationTable ops;
    ops["open"] = [launcher](const OperationCall& call) {
        auto address = text_argument(call.args, call.key, "path");
        if (!call.check(address)) return;
        if (!may_open(*address)) return call.fail("Not allowed to open: " + *address);
        call.answer(launcher(*address));
    };
    // execute, spawn, kill and stdin_write are not offered: the gate answers
    // them with its "no operation" error.
    return std::make_unique<TableModule>("shell", std::move(ops));
}

std::unique_ptr<Module> shell_module() {
    auto openers = std::make_shared<Openers>("xdg-open");
    return shell_module([openers](const std::string& address) { return openers->open(address); });
}

}  // namespace host
