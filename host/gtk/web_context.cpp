#include "host/gtk/web_context.h"

#include <filesystem>

namespace host::gtk {

namespace {

std::string engine_data_dir(const std::string& identifier) {
    return (std::filesystem::path(g_get_user_data_dir()) / identifier).string();
}

std::string engine_cache_dir(const std::string& identifier) {
    return (std::filesystem::path(g_get_user_cache_dir()) / identifier).string();
}

}  // namespace

std::vector<DirectoryUse> engine_directories(const std::string& identifier) {
    // The sandbox binds files from below the first four, and makes the
    // runtime directory (the cache directory when none is set) inside; the
    // engine makes its own two.
    return {
        {"the home directory", g_get_home_dir()},
        {"the configuration directory", g_get_user_config_dir()},
        {"the data directory", g_get_user_data_dir()},
        {"the cache directory", g_get_user_cache_dir()},
        {"the runtime directory", g_get_user_runtime_dir(), true},
        {"the web engine's data directory", engine_data_dir(identifier), true},
        {"the web engine's cache directory", engine_cache_dir(identifier), true},
    };
}

GObjectPtr<WebKitWebContext> make_web_context(const std::string& identifier) {
    const std::string data_dir = engine_data_dir(identifier);
    const std::string cache_dir = engine_cache_dir(identifier);
    auto data_manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
        "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr));
    auto context = GObjectPtr<WebKitWebContext>::adopt(
        webkit_web_context_new_with_website_data_manager(data_manager.get()));
    webkit_web_context_set_sandbox_enabled(context.get(), TRUE);
    // The pages keep the pictures they have loaded and decoded in the
    // engine's memory cache: with the smallest cache the pictures of an
    // arrangement are fetched and decoded again on every load, which makes
    // a load about ten times slower.
    webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_WEB_BROWSER);
    return context;
}

}  // namespace host::gtk
