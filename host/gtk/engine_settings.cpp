#include "host/gtk/engine_settings.h"

namespace host::gtk {

void prepare_engine_environment() {
    // The compositor's layers are painted by the processor on the engine's
    // painting threads instead of through GL. Without a GPU that GL is
    // Mesa's software renderer: painting through it kept every picture a
    // second time as a texture, nearly doubling the web process, and made
    // every load several times slower. With a GPU the widget's still
    // pictures gain nothing from it either. The engine has no API for this
    // choice, only this variable, which its web processes read when they
    // start. One already set is left as it is: it is the engine's, and
    // whoever sets it wants the engine to follow it.
    g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
}

GObjectPtr<WebKitSettings> make_view_settings() {
    auto settings = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
    WebKitSettings* s = settings.get();
    webkit_settings_set_enable_developer_extras(s, FALSE);
    webkit_settings_set_zoom_text_only(s, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(s, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(s, FALSE);
    // Always composited. Without the compositor the engine keeps what a
    // transparent view once showed where its content goes away: a new
    // arrangement was drawn over the old one, and even a first drawing kept
    // edges of the empty vase it replaced.
    webkit_settings_set_hardware_acceleration_policy(s, WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
#ifndef NDEBUG
    // Debug builds pass the pages' console lines on to standard error.
    g_object_set(s, "enable-write-console-messages-to-stdout", TRUE, nullptr);
#endif
    return settings;
}

}  // namespace host::gtk
