#include "host/gtk/web_context.h"

#include <filesystem>

#include "host/gtk/engine_settings.h"

namespace host::gtk {

GObjectPtr<WebKitWebContext> make_web_context(const std::string& identifier) {
    const std::string data_dir = (std::filesystem::path(g_get_user_data_dir()) / identifier).string();
    const std::string cache_dir = (std::filesystem::path(g_get_user_cache_dir()) / identifier).string();
    auto data_manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
        "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr));
    const MemoryPressureSettingsPtr pressure = web_process_memory_pressure();
    auto context = GObjectPtr<WebKitWebContext>::adopt(WEBKIT_WEB_CONTEXT(
        g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data_manager.get(),
                     "memory-pressure-settings", pressure.get(), nullptr)));
    webkit_web_context_set_sandbox_enabled(context.get(), TRUE);
    // One document per view, never navigated away from: the smallest caches.
    webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    return context;
}

}  // namespace host::gtk
