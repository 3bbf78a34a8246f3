// The dialog module's page interface: HostBridge.dialog. Does nothing at all
// when the bridge's main script has not made window.HostBridge.
(function () {
  "use strict";
  const bridge = window.HostBridge;
  if (!bridge || typeof bridge.__extend !== "function") return;

  const send = (operation, args) => bridge.callCommand("plugin:dialog|" + operation, args);
  // A message with options: {title, kind, okLabel, cancelLabel}.
  const withMessage = (operation) => (message, options = {}) =>
    send(operation, Object.assign({}, typeof options === "string" ? { title: options } : options, {
      message: String(message),
    }));

  bridge.__extend("dialog", {
    ask: withMessage("ask"),
    confirm: withMessage("confirm"),
    message: withMessage("message"),
    // {title, filters: [{name, extensions}], defaultPath, multiple, directory}
    open: (options = {}) => send("open", { options }),
    save: (options = {}) => send("save", { options }),
  });
})();
