// The page side of the host channel. Injected into every page at document
// start, before the page's own scripts, as the first of four bridge scripts.
//
// It makes `window.HostBridge`, a frozen, read-only, non-enumerable global:
//   callCommand(name, args = {})    -> Promise of the answer's value; a failed
//                                      call rejects with the host's error text
//   subscribeEvent(name, listener)  -> Promise of the listener's id
//   currentWindow()                 -> {label, setClickThrough(flag), show(), ...}
//   app, event, window, webview, menu, tray, image, path, resources
//                                   -> thin interfaces of the host's modules;
//                                      every method sends "plugin:<module>|<op>"
//
// Extension point: the dialog, file-system and shell scripts that follow add
// their interfaces with HostBridge.__extend(name, api) (non-enumerable). It
// accepts only "dialog", "fs" and "shell", each once; the member then reads
// as that api and can never be replaced. Until then it reads as undefined.
//
// Messages: window.webkit.messageHandlers.hostCall.postMessage({cmd, args})
// answers a promise of {ok: true, value} or {ok: false, error}.
// Events: the host evaluates window.__hostDeliverEvent(handler, {event, id,
// payload}) in the page, where `handler` is the number the page chose when it
// subscribed.
//
// Window dragging: the web engine ignores "-webkit-app-region", so the
// bridge reads the regions from the page's own <style> text and builds them
// as engines that honour it do: each element's region is the one its rules
// declare, settled by the cascade (order, specificity, !important); every
// element with a region adds its box, and where boxes overlap the one later
// in document order decides. A single primary press at a point whose region
// is "drag" asks the host to move the window. All of it is worked out at
// the press; nothing runs between presses.
(function () {
  "use strict";
  if (Object.prototype.hasOwnProperty.call(window, "HostBridge")) return;

  const view = window.__HOST_VIEW__ || {};
  const ownLabel = typeof view.windowLabel === "string" ? view.windowLabel : "";

  function channel() {
    const handlers = window.webkit && window.webkit.messageHandlers;
    return handlers && handlers.hostCall;
  }

  function errorText(error) {
    if (typeof error === "string") return error;
    if (error && typeof error.message === "string") return error.message;
    return String(error);
  }

  // ---- calls ---------------------------------------------------------------

  function callCommand(name, args = {}) {
    const target = channel();
    if (!target) return Promise.reject("the host channel is not available");
    let sent;
    try {
      sent = target.postMessage({ cmd: String(name), args: args === undefined ? {} : args });
    } catch (error) {
      return Promise.reject(errorText(error));
    }
    return Promise.resolve(sent).then(
      (reply) => {
        if (typeof reply === "string") reply = JSON.parse(reply);
        if (reply && reply.ok === true) return reply.value;
        throw reply && typeof reply.error === "string" ? reply.error : "the host gave no answer";
      },
      (error) => {
        throw errorText(error);
      },
    );
  }

  function operation(module, name) {
    const key = "plugin:" + module + "|" + name;
    return (args = {}) => callCommand(key, args);
  }

  const camelCase = (name) => name.replace(/[_-]([a-z])/g, (_, c) => c.toUpperCase());

  // An interface with one method per operation, named in camelCase.
  function moduleInterface(module, operations, extra = {}) {
    const api = {};
    for (const name of operations) api[camelCase(name)] = operation(module, name);
    return Object.freeze(Object.assign(api, extra));
  }

  // ---- events ----------------------------------------------------------------

  const listeners = new Map(); // handler number -> listener
  const handlerOfId = new Map(); // listener id -> handler number
  let nextHandler = 1;

  function deliver(handler, event) {
    const listener = listeners.get(handler);
    if (typeof listener !== "function") return;
    try {
      listener(event);
    } catch (error) {
      // Reported as the page's own uncaught error, without stopping the
      // delivery to other listeners.
      setTimeout(() => {
        throw error;
      });
    }
  }
  Object.defineProperty(window, "__hostDeliverEvent", {
    value: deliver,
    enumerable: false,
    writable: false,
    configurable: false,
  });

  function subscribeEvent(name, listener) {
    const handler = nextHandler++;
    listeners.set(handler, listener);
    return callCommand("plugin:event|listen", { event: name, handler }).then(
      (id) => {
        handlerOfId.set(id, handler);
        return id;
      },
      (error) => {
        listeners.delete(handler);
        throw error;
      },
    );
  }

  function unsubscribeEvent(name, id) {
    const handler = handlerOfId.get(id);
    handlerOfId.delete(id);
    listeners.delete(handler);
    return callCommand("plugin:event|unlisten", { event: name, id });
  }

  // ---- windows ---------------------------------------------------------------

  const windowQueries = [
    "inner_size", "outer_size", "inner_position", "outer_position", "scale_factor", "title",
    "is_visible", "is_focused", "is_decorated", "is_resizable", "is_maximizable",
    "is_minimizable", "is_closable", "is_maximized", "is_minimized", "is_fullscreen",
    "is_always_on_top", "is_enabled", "current_monitor", "theme",
  ];
  const windowActions = ["show", "hide", "set_focus", "close", "start_dragging"];

  function windowHandle(label) {
    const api = { label };
    for (const name of windowQueries.concat(windowActions)) {
      const send = operation("window", name);
      api[camelCase(name)] = () => send({ label });
    }
    api.setClickThrough = (flag) =>
      callCommand("plugin:window|set_ignore_cursor_events", { label, value: Boolean(flag) });
    return Object.freeze(api);
  }

  const current = windowHandle(ownLabel);

  // ---- drag regions ----------------------------------------------------------

  // The engine drops "-webkit-app-region" from its style objects, so the
  // region declarations are taken from the style text and copied into a
  // style sheet of the bridge's own as a custom property, under the same
  // selectors and inside the same @media, @supports, @layer and @container
  // rules. The engine then settles each element's region by the cascade, as
  // it would the property itself: a later rule beats an earlier one of equal
  // specificity, a more specific selector beats a less specific one, and
  // !important beats both. The property is not inherited: an element has a
  // region only where one of its own rules declares it.
  const REGION = "--host-app-region";
  const REGION_PROPERTY = `@property ${REGION} { syntax: "*"; inherits: false; }`;
  const REGION_DECLARATION = /^\s*-webkit-app-region\s*:\s*(drag|no-drag)\s*(!\s*important\s*)?$/i;
  const GROUPING_RULE = /^@(media|supports|layer|container)\b/i;

  // The rules of one style text reduced to their region declarations, as
  // style sheet text; blocks without any are left out, and so are at-rules
  // other than the grouping ones (a copied @keyframes or @font-face would
  // replace the page's own). The selectors of the rules that declare a
  // region go to `selectors`: "*" for one nested in another rule.
  function regionRules(text, selectors) {
    const root = { prelude: "", regions: [], blocks: [] };
    const open = [root];
    const declare = (block, part) => {
      for (const declaration of part.split(";")) {
        const m = REGION_DECLARATION.exec(declaration);
        if (m) block.regions.push(`${REGION}: ${m[1].toLowerCase()}${m[2] ? " !important" : ""}`);
      }
    };
    text = text.replace(/\/\*[\s\S]*?\*\//g, "");
    let start = 0;
    for (const brace of text.matchAll(/[{}]/g)) {
      const part = text.slice(start, brace.index);
      start = brace.index + 1;
      const block = open[open.length - 1];
      if (brace[0] === "}") {
        declare(block, part);
        if (open.length > 1) open.pop();
        continue;
      }
      // What precedes a nested block's selector are declarations, or
      // statements such as "@layer a, b;" at the top.
      const cut = part.lastIndexOf(";") + 1;
      declare(block, part.slice(0, cut));
      const inner = { prelude: part.slice(cut).trim(), regions: [], blocks: [] };
      block.blocks.push(inner);
      open.push(inner);
    }
    const write = (block, nested) => {
      const rule = !block.prelude.startsWith("@");
      if (!rule && !GROUPING_RULE.test(block.prelude)) return "";
      if (rule && block.regions.length) selectors.push(nested ? "*" : block.prelude);
      const body = block.regions.join("; ") + block.blocks.map((b) => write(b, nested || rule)).join("");
      return body && `${block.prelude} { ${body} }\n`;
    };
    return root.blocks.map((b) => write(b, false)).join("");
  }

  // The bridge's sheet, the style texts it was made from, and a selector
  // list of the elements that may have a region (the engine drops invalid
  // selectors, and so does the list).
  const regionSheet = { sheet: null, sources: [], empty: true, candidates: "" };

  function validSelector(selector) {
    try {
      document.createDocumentFragment().querySelector(selector);
      return true;
    } catch (_) {
      return false;
    }
  }

  // Brings the bridge's sheet up to date with the page's style texts and
  // keeps it adopted; false when the page declares no region at all.
  function updateRegionSheet() {
    const sources = Array.from(document.querySelectorAll("style"), (style) => style.textContent || "");
    const same = sources.length === regionSheet.sources.length &&
      sources.every((text, i) => text === regionSheet.sources[i]);
    if (!same) {
      const selectors = [];
      const rules = sources.map((text) => regionRules(text, selectors)).join("");
      regionSheet.sources = sources;
      regionSheet.candidates = selectors.filter(validSelector).join(", ");
      regionSheet.empty = regionSheet.candidates === "";
      if (!regionSheet.empty || regionSheet.sheet) {
        if (!regionSheet.sheet) regionSheet.sheet = new CSSStyleSheet();
        regionSheet.sheet.replaceSync(regionSheet.empty ? "" : REGION_PROPERTY + "\n" + rules);
      }
    }
    if (regionSheet.empty) return false;
    const adopted = document.adoptedStyleSheets;
    if (!adopted.includes(regionSheet.sheet)) {
      document.adoptedStyleSheets = [...adopted, regionSheet.sheet];
    }
    return true;
  }

  // "drag", "no-drag" or null for the point (x, y) of the viewport: every
  // element with a region adds its box, and where boxes overlap the one later
  // in document order decides, so the search runs from the last element back.
  function regionAt(x, y) {
    if (!updateRegionSheet()) return null;
    const elements = document.querySelectorAll(regionSheet.candidates);
    for (let i = elements.length - 1; i >= 0; i--) {
      const box = elements[i].getBoundingClientRect();
      if (!(x >= box.left && x < box.right && y >= box.top && y < box.bottom)) continue;
      const region = getComputedStyle(elements[i]).getPropertyValue(REGION).trim();
      if (region === "drag" || region === "no-drag") return region;
    }
    return null;
  }

  window.addEventListener(
    "mousedown",
    (event) => {
      if (event.button !== 0 || event.detail > 1) return;
      if (regionAt(event.clientX, event.clientY) !== "drag") return;
      current.startDragging().catch(() => {});
    },
    true,
  );

  // ---- the global ------------------------------------------------------------

  const extensions = { dialog: undefined, fs: undefined, shell: undefined };

  const bridge = {
    callCommand,
    subscribeEvent,
    currentWindow: () => current,
    app: moduleInterface("app", [
      "name", "version", "identifier", "runtime_version", "bundle_type",
      "register_listener", "remove_listener",
    ]),
    event: Object.freeze({
      listen: subscribeEvent,
      unlisten: unsubscribeEvent,
      emit: (event, payload) => callCommand("plugin:event|emit", { event, payload }),
      emitTo: (target, event, payload) =>
        callCommand("plugin:event|emit_to", { target, event, payload }),
    }),
    window: Object.freeze({
      getCurrent: () => current,
      getByLabel: (label) => windowHandle(String(label)),
      getAll: operation("window", "get_all_windows"),
      availableMonitors: operation("window", "available_monitors"),
      primaryMonitor: operation("window", "primary_monitor"),
      currentMonitor: () => current.currentMonitor(),
    }),
    webview: moduleInterface("webview", ["webview_size", "webview_position", "get_all_webviews"]),
    menu: moduleInterface("menu", ["new", "append", "items", "popup", "text", "set_text"]),
    tray: moduleInterface("tray", ["new", "get_by_id", "set_menu", "set_tooltip", "set_visible"]),
    image: moduleInterface("image", ["new", "from_bytes", "from_path", "rgba", "size"]),
    path: moduleInterface("path", [
      "basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
    ]),
    resources: moduleInterface("resources", ["close"]),
  };
  for (const name of Object.keys(extensions)) {
    Object.defineProperty(bridge, name, { get: () => extensions[name], enumerable: true });
  }
  Object.defineProperty(bridge, "__extend", {
    value(name, api) {
      if (!Object.prototype.hasOwnProperty.call(extensions, name)) return false;
      if (extensions[name] !== undefined) return false;
      extensions[name] = Object.freeze(api);
      return true;
    },
    enumerable: false,
  });
  Object.freeze(bridge);

  Object.defineProperty(window, "HostBridge", {
    value: bridge,
    enumerable: false,
    writable: false,
    configurable: false,
  });
})();
