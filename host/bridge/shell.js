// The shell module's page interface: HostBridge.shell. The host opens only
// web and mail addresses and runs no programs for pages. Does nothing at all
// when the bridge's main script has not made window.HostBridge.
(function () {
  "use strict";
  const bridge = window.HostBridge;
  if (!bridge || typeof bridge.__extend !== "function") return;

  const send = (operation, args) => bridge.callCommand("plugin:shell|" + operation, args);

  bridge.__extend("shell", {
    // An http:, https: or mailto: address, opened with the desktop's handler.
    open: (address) => send("open", { path: String(address) }),
    // Running programs: offered in the interface, refused by the host.
    execute: (program, args = [], options = {}) =>
      send("execute", { program: String(program), args, options }),
    spawn: (program, args = [], options = {}) =>
      send("spawn", { program: String(program), args, options }),
    kill: (pid) => send("kill", { pid }),
  });
})();
