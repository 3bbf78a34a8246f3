// The file-system module's page interface: HostBridge.fs. Every path is
// checked by the host against the module's scope. Does nothing at all when
// the bridge's main script has not made window.HostBridge.
(function () {
  "use strict";
  const bridge = window.HostBridge;
  if (!bridge || typeof bridge.__extend !== "function") return;

  const send = (operation, path, options) =>
    bridge.callCommand("plugin:fs|" + operation, options === undefined
      ? { path: String(path) }
      : { path: String(path), options });

  bridge.__extend("fs", {
    exists: (path) => send("exists", path),
    // Resolves with the file's bytes.
    readFile: (path) => send("read_file", path).then((bytes) => Uint8Array.from(bytes)),
    readTextFile: (path) => send("read_text_file", path),
    // Resolves with the file's lines.
    readTextFileLines: (path) => send("read_text_file_lines", path),
    // Resolves with [{name, isDirectory, isFile, isSymlink}].
    readDir: (path) => send("read_dir", path),
    // options: {recursive}
    mkdir: (path, options = {}) => send("mkdir", path, options),
  });
})();
