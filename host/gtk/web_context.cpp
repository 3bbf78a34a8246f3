#include "host/gtk/web_context.h"

#include <filesystem>

namespace host::gtk {

GObjectPtr<WebKitWebContext> make_web_context(const std::string& identifier) {
    const std::string data_dir = (std::filesystem::path(g_get_user_data_dir()) / identifier).string();
    const std::string cache_dir = (std::filesystem::path(g_get_user_cache_dir()) / identifier).string();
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
