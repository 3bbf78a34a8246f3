/*
 * Answers the pages' two commands. dispatch_command picks the command by name and reads its
 * argument, then answer resolves the request with the value as JSON or rejects it with the error
 * text. read_petrune_file serves only a widget window's own local page and reads only .petrune
 * names. get_assets_path prefers an assets entry beside the host's resource directory and
 * otherwise falls back to the checkout two levels above the project directory.
 */
#include "shell/commands.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <system_error>

#include <nlohmann/json.hpp>

#include "shell/file_text.h"
#include "shell/os_text.h"
#include "shell/windows.h"

namespace shell {

namespace {

// Whether anything exists at `path`, links followed.
bool entry_exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

host::Result<std::filesystem::path> canonical_path(const std::filesystem::path& path) {
    // realpath with a null buffer allocates the result, and the unique_ptr frees it with
    // std::free. On failure errno holds the reason.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                              &std::free);
    if (!resolved) return host::Error{os_error_text(errno)};
    return std::filesystem::path(resolved.get());
}

constexpr std::string_view kReadFailed = "Failed to read petrune file: ";

// One of the widget windows' own pages: the application's embedded page in
// the web view of a window of the table.
bool is_widget_page(const host::Caller& caller) {
    // A page that is not local, or whose web view label differs from its window's label, is
    // refused even inside a widget window.
    if (!caller.local || caller.webview_label != caller.window_label) return false;
    for (const WidgetWindow& window : kWidgetWindows)
        if (caller.window_label == window.label) return true;
    return false;
}

template <class T>
void answer(host::CommandRequest& request, const host::Result<T>& outcome) {
    if (outcome)
        request.resolve(nlohmann::json(*outcome));
    else
        request.reject(outcome.error());
}

}  // namespace

host::Result<std::string> find_assets_path(const std::optional<std::filesystem::path>& resource_dir,
                                           const std::filesystem::path& project_dir) {
    if (resource_dir) {
        const auto beside = *resource_dir / "assets";
        // The resource path is returned as formed, not canonical. Only the checkout path below is
        // resolved.
        if (entry_exists(beside)) return path_text(beside);
    }
    // For example, a project directory /a/b/native gives /a/b/native/../../assets, which
    // canonical_path resolves to /a/assets.
    const auto checkout = project_dir / ".." / ".." / "assets";
    if (!entry_exists(checkout)) return host::Error{"Assets directory not found"};
    auto canonical = canonical_path(checkout);
    if (!canonical) return host::Error{canonical.error()};
    return path_text(*canonical);
}

host::Result<std::string> get_assets_path(const host::HostHandle& handle) {
    auto dir = handle.resource_dir();
    std::optional<std::filesystem::path> resource_dir;
    if (dir) resource_dir = std::move(*dir);
    return find_assets_path(resource_dir, BUILD_PROJECT_DIR);
}

host::Result<std::string> read_petrune_file(const host::Caller& caller, const std::string& path) {
    // The refusal uses the same prefix as a read failure, so the page gets errors in one shape.
    if (!is_widget_page(caller)) return host::Error{std::string(kReadFailed) + kNotForThisPageText};
    auto text = read_arrangement_text(path, FileNames::petrune_only);
    if (!text) return host::Error{std::string(kReadFailed) + text.error()};
    return text;
}

bool dispatch_command(host::CommandRequest& request) {
    if (request.name() == "read_petrune_file") {
        auto path = request.string_arg("path");
        if (!path) {
            request.reject(path.error());
            return true;
        }
        answer(request, read_petrune_file(request.caller(), *path));
        return true;
    }
    if (request.name() == "get_assets_path") {
        answer(request, get_assets_path(request.handle()));
        return true;
    }
    // Returning false tells the host that this name is not one of these commands.
    return false;
}

}  // namespace shell
