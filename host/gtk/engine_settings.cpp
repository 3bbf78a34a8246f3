#include "host/gtk/engine_settings.h"

namespace host::gtk {

GObjectPtr<WebKitSettings> make_view_settings() {
    auto settings = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
    WebKitSettings* s = settings.get();
    webkit_settings_set_enable_developer_extras(s, FALSE);
    webkit_settings_set_zoom_text_only(s, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(s, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(s, FALSE);
    // The pages are still pictures drawn once: painted in the web process
    // straight into the view's backing store, without the compositor. The
    // compositor would bring a GL context per web process (software GL
    // where there is no GPU), which alone nearly doubles the memory of the
    // whole program and delays the first paint and every load; the drawing
    // is the same.
    webkit_settings_set_hardware_acceleration_policy(s, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
#ifndef NDEBUG
    // Debug builds pass the pages' console lines on to standard error.
    g_object_set(s, "enable-write-console-messages-to-stdout", TRUE, nullptr);
#endif
    return settings;
}

}  // namespace host::gtk
