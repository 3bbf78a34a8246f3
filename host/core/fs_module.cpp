// The file-system module. Every operation checks its path against the
// call's scope before it touches the disk.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "host/core/arguments.h"
#include "host/core/fs_scope.h"
#include "host/core/table_module.h"
#include "host/utf8_text.h"

namespace host {

namespace {

namespace fs = std::filesystem;

// Same "Command <key> failed" form as call_errors::failed with the path added, e.g. "Command
// plugin:fs|read_file failed for /tmp/a: No such file or directory".
std::string failure(const OperationCall& call, const std::string& path, const std::string& why) {
    return "Command " + call.key + " failed for " + path + ": " + why;
}


// The whole file, or the system's reason.
Result<std::string> read_whole(const std::string& path) {
    std::error_code ec;
    // Directories are refused with EISDIR's text before any open; an error from is_directory is
    // ignored, and the open below then reports the failure instead.
    if (fs::is_directory(path, ec)) return Error{std::strerror(EISDIR)};
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{std::strerror(errno)};
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Error{std::strerror(errno)};
    return bytes;
}

// Runs `act(call, path)` for a path that the scope admits.
template <class F>
Operation in_scope(F act) {
    return [act](const OperationCall& call) {
        auto path = text_argument(call.args, call.key, "path");
        if (!call.check(path)) return;
        // The path is checked as the page gave it, before any disk access, and a refusal sends the
        // scope's own error text to the page.
        Status allowed = check_path(path_scope(call.caller.scope), *path);
        if (!allowed) {
            call.fail(allowed.error());
            return;
        }
        act(call, *path);
    };
}

}  // namespace

std::unique_ptr<Module> fs_module() {
    OperationTable ops;
    ops["exists"] = in_scope([](const OperationCall& call, const std::string& path) {
        std::error_code ec;
        call.ok(fs::exists(path, ec));
    });
    ops["read_file"] = in_scope([](const OperationCall& call, const std::string& path) {
        auto bytes = read_whole(path);
        if (!bytes) return call.fail(failure(call, path, bytes.error()));
        nlohmann::json list = nlohmann::json::array();
        // Bytes go to the page as a JSON array of numbers 0 to 255; the cast keeps bytes above 127
        // from turning negative.
        for (char c : *bytes) list.push_back(static_cast<unsigned char>(c));
        call.ok(std::move(list));
    });
    ops["read_text_file"] = in_scope([](const OperationCall& call, const std::string& path) {
        auto bytes = read_whole(path);
        if (!bytes) return call.fail(failure(call, path, bytes.error()));
        // The file is sent as text only if all of it is valid UTF-8, since the reply carries it as
        // a JSON string.
        if (!is_valid_utf8(*bytes)) return call.fail(failure(call, path, "stream did not contain valid UTF-8"));
        call.ok(std::move(*bytes));
    });
    ops["read_dir"] = in_scope([](const OperationCall& call, const std::string& path) {
        std::error_code ec;
        nlohmann::json list = nlohmann::json::array();
        // Iteration stops at the first error in opening or advancing, and the whole call then
        // fails, discarding the entries already listed.
        for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
            // Errors in an entry's type lookups are ignored, so such an entry shows false for
            // those flags instead of failing the listing.
            std::error_code ignored;
            list.push_back({{"name", it->path().filename().string()},
                            {"isDirectory", it->is_directory(ignored)},
                            {"isFile", it->is_regular_file(ignored)},
                            {"isSymlink", it->is_symlink(ignored)}});
        }
        if (ec) return call.fail(failure(call, path, ec.message()));
        call.ok(std::move(list));
    });
    ops["mkdir"] = in_scope([](const OperationCall& call, const std::string& path) {
        bool recursive = false;
        auto options = call.args.find("options");
        if (options != call.args.end() && options->is_object())
            recursive = options->value("recursive", false);
        std::error_code ec;
        // create_directories returns false when the path already exists, so only ec decides the
        // recursive case; a plain create_directory that finds the path present returns false with
        // no error, which is reported as EEXIST.
        bool made = recursive ? (fs::create_directories(path, ec), !ec) : fs::create_directory(path, ec);
        if (ec) return call.fail(failure(call, path, ec.message()));
        if (!made && !recursive) return call.fail(failure(call, path, std::strerror(EEXIST)));
        call.ok(nullptr);
    });
    return std::make_unique<TableModule>("fs", std::move(ops));
}

}  // namespace host
