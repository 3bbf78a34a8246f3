// Start-up: assembles the application on the host and runs its event loop.
#pragma once

namespace shell {

inline constexpr const char* kBrowserArgumentsVariable = "WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS";
inline constexpr const char* kBrowserArguments = "--disable-features=msDoubleTapZoom,msPinchZoom --disable-pinch";

// Never returns: the host ends the process when the program exits.
[[noreturn]] void run();

}  // namespace shell
