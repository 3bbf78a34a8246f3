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
// bridge reads the regions from the page's own <style> texts, as CSS reads
// them, and builds them as engines that honour it do: each element's region
// is the one its rules declare, settled by the cascade (order, specificity,
// layers, !important); every element with a region adds its box, and where
// boxes overlap the one later in document order decides. A single primary
// press at a point whose region is "drag" asks the host to move the window.
// All of it is worked out at the press, the style texts read again only
// when one has changed; nothing runs between presses.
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
  // region declarations are read from the style text, as CSS reads it, and
  // copied into a style sheet of the bridge's own as a custom property, under
  // the same selectors and inside the same @media, @supports, @layer,
  // @container and @scope rules, each block where it was written. The engine
  // then settles each element's region by the cascade, as it would the
  // property itself: a later rule beats an earlier one of equal specificity,
  // a more specific selector beats a less specific one, a later layer beats
  // an earlier one, and !important beats all of these (reversing the layers).
  // The property is not inherited: an element has a region only where one of
  // its own rules declares it.
  const REGION = "--host-app-region";
  const REGION_PROPERTY = `@property ${REGION} { syntax: "*"; inherits: false; }`;
  // The names of the copy's layers: LAYER and a number, one for each page layer.
  const LAYER = "host-app-region-";

  // ---- style text as CSS tokenises it (CSS Syntax Level 3)

  const WHITESPACE = 1, COMMENT = 2, IDENT = 3, FUNCTION = 4, AT_KEYWORD = 5, OTHER = 6, DELIM = 7;
  const COLON = 8, SEMICOLON = 9, COMMA = 10, CDO = 11, CDC = 12;
  const OPEN_PAREN = 13, CLOSE_PAREN = 14, OPEN_SQUARE = 15, CLOSE_SQUARE = 16;
  const OPEN_CURLY = 17, CLOSE_CURLY = 18, URL = 19;
  let tokenType = 0; // the type of the token cssToken read last

  const isNewline = (c) => c === 10 || c === 13 || c === 12;
  const isSpace = (c) => c === 32 || c === 9 || isNewline(c);
  const isDigit = (c) => c >= 48 && c <= 57;
  const isHex = (c) => isDigit(c) || (c >= 65 && c <= 70) || (c >= 97 && c <= 102);
  const isNameStart = (c) => (c >= 97 && c <= 122) || (c >= 65 && c <= 90) || c === 95 || c >= 128 || c === 0;
  const isName = (c) => isNameStart(c) || isDigit(c) || c === 45;
  const isEscape = (text, i) => text.charCodeAt(i) === 92 && !isNewline(text.charCodeAt(i + 1));

  // The end of the escape whose backslash stands before i.
  function escapeEnd(text, i) {
    if (!isHex(text.charCodeAt(i))) return Math.min(i + 1, text.length);
    let j = i + 1;
    while (j < i + 6 && isHex(text.charCodeAt(j))) j++;
    const c = text.charCodeAt(j);
    if (c === 13 && text.charCodeAt(j + 1) === 10) return j + 2;
    return isSpace(c) ? j + 1 : j;
  }

  function nameEnd(text, i) {
    for (;;) {
      const c = text.charCodeAt(i);
      if (isName(c)) i++;
      else if (c === 92 && !isNewline(text.charCodeAt(i + 1))) i = escapeEnd(text, i + 1);
      else return i;
    }
  }

  function startsIdent(text, i) {
    const c = text.charCodeAt(i);
    if (c !== 45) return isNameStart(c) || isEscape(text, i);
    const d = text.charCodeAt(i + 1);
    return isNameStart(d) || d === 45 || isEscape(text, i + 1);
  }

  function startsNumber(text, i) {
    let c = text.charCodeAt(i);
    if (c === 43 || c === 45) c = text.charCodeAt(++i);
    return isDigit(c) || (c === 46 && isDigit(text.charCodeAt(i + 1)));
  }

  // A number, with its unit or "%".
  function numberEnd(text, i) {
    const c = text.charCodeAt(i);
    if (c === 43 || c === 45) i++;
    while (isDigit(text.charCodeAt(i))) i++;
    if (text.charCodeAt(i) === 46 && isDigit(text.charCodeAt(i + 1))) {
      i += 2;
      while (isDigit(text.charCodeAt(i))) i++;
    }
    const e = text.charCodeAt(i);
    if (e === 69 || e === 101) {
      let j = i + 1;
      const sign = text.charCodeAt(j);
      if (sign === 43 || sign === 45) j++;
      if (isDigit(text.charCodeAt(j))) {
        i = j + 1;
        while (isDigit(text.charCodeAt(i))) i++;
      }
    }
    if (startsIdent(text, i)) return nameEnd(text, i);
    return text.charCodeAt(i) === 37 ? i + 1 : i;
  }

  // A string from after its opening quote. An unescaped newline ends it
  // before the newline (a bad string); a backslash before a newline
  // continues it on the next line.
  function stringEnd(text, i, quote) {
    const n = text.length;
    while (i < n) {
      const c = text.charCodeAt(i);
      if (c === quote) return i + 1;
      if (isNewline(c)) return i;
      if (c !== 92) i++;
      else if (i + 1 === n) i++;
      else if (!isNewline(text.charCodeAt(i + 1))) i = escapeEnd(text, i + 1);
      else i += text.charCodeAt(i + 1) === 13 && text.charCodeAt(i + 2) === 10 ? 3 : 2;
    }
    return n;
  }

  // An unquoted url from after "url(", bad or not: it ends at the first ")"
  // that is not escaped.
  function urlEnd(text, i) {
    const n = text.length;
    while (i < n) {
      const c = text.charCodeAt(i);
      if (c === 41) return i + 1;
      i = isEscape(text, i) ? escapeEnd(text, i + 1) : i + 1;
    }
    return n;
  }

  const ESCAPE = /\\(?:([0-9a-fA-F]{1,6})(?:\r\n|[ \t\n\r\f])?|([^]))|\\$/g;
  // A name's value, its escapes decoded.
  const decodeName = (raw) =>
    raw.replace(ESCAPE, (_, hex, char) => {
      if (char !== undefined) return char;
      const code = hex === undefined ? 0 : parseInt(hex, 16);
      return code === 0 || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff
        ? "\ufffd" : String.fromCodePoint(code);
    });
  const asciiLower = (text) => text.replace(/[A-Z]+/g, (upper) => upper.toLowerCase());

  // Whether the name text[start, end) reads as `word` (in lower case), ASCII
  // case-insensitively. An escape is longer than the character it stands
  // for, so only a longer text can be an escaped form of the word.
  function nameIs(text, start, end, word) {
    if (end - start < word.length) return false;
    if (end - start > word.length) {
      const raw = text.slice(start, end);
      return raw.includes("\\") && asciiLower(decodeName(raw)) === word;
    }
    for (let k = 0; k < word.length; k++) {
      const c = text.charCodeAt(start + k);
      if ((c >= 65 && c <= 90 ? c + 32 : c) !== word.charCodeAt(k)) return false;
    }
    return true;
  }

  // An identifier, a function ("name(") or a url token.
  function identLikeEnd(text, start) {
    const end = nameEnd(text, start);
    tokenType = IDENT;
    if (text.charCodeAt(end) !== 40) return end;
    tokenType = FUNCTION;
    if (!nameIs(text, start, end, "url")) return end + 1;
    let j = end + 1;
    while (isSpace(text.charCodeAt(j))) j++;
    const quote = text.charCodeAt(j);
    if (quote === 34 || quote === 39) return end + 1;
    tokenType = URL;
    return urlEnd(text, end + 1);
  }

  // Reads the token at i (i < text.length): returns its end and sets tokenType.
  // Strings, numbers, hashes and the like are OTHER.
  function cssToken(text, i) {
    const c = text.charCodeAt(i);
    tokenType = DELIM;
    switch (c) {
      case 9: case 10: case 12: case 13: case 32:
        tokenType = WHITESPACE;
        do i++; while (isSpace(text.charCodeAt(i)));
        return i;
      case 34: case 39:
        tokenType = OTHER;
        return stringEnd(text, i + 1, c);
      case 35:
        if (!isName(text.charCodeAt(i + 1)) && !isEscape(text, i + 1)) return i + 1;
        tokenType = OTHER;
        return nameEnd(text, i + 1);
      case 40: tokenType = OPEN_PAREN; return i + 1;
      case 41: tokenType = CLOSE_PAREN; return i + 1;
      case 44: tokenType = COMMA; return i + 1;
      case 58: tokenType = COLON; return i + 1;
      case 59: tokenType = SEMICOLON; return i + 1;
      case 91: tokenType = OPEN_SQUARE; return i + 1;
      case 93: tokenType = CLOSE_SQUARE; return i + 1;
      case 123: tokenType = OPEN_CURLY; return i + 1;
      case 125: tokenType = CLOSE_CURLY; return i + 1;
      case 43: case 46:
        if (!startsNumber(text, i)) return i + 1;
        tokenType = OTHER;
        return numberEnd(text, i);
      case 45:
        if (startsNumber(text, i)) {
          tokenType = OTHER;
          return numberEnd(text, i);
        }
        if (text.startsWith("-->", i)) {
          tokenType = CDC;
          return i + 3;
        }
        return startsIdent(text, i) ? identLikeEnd(text, i) : i + 1;
      case 47: {
        if (text.charCodeAt(i + 1) !== 42) return i + 1;
        tokenType = COMMENT;
        const close = text.indexOf("*/", i + 2);
        return close < 0 ? text.length : close + 2;
      }
      case 60:
        if (!text.startsWith("<!--", i)) return i + 1;
        tokenType = CDO;
        return i + 4;
      case 64:
        if (!startsIdent(text, i + 1)) return i + 1;
        tokenType = AT_KEYWORD;
        return nameEnd(text, i + 1);
      case 92:
        return isEscape(text, i) ? identLikeEnd(text, i) : i + 1;
      default:
        if (isDigit(c)) {
          tokenType = OTHER;
          return numberEnd(text, i);
        }
        return isNameStart(c) ? identLikeEnd(text, i) : i + 1;
    }
  }

  // The layer names of an @layer prelude text[from, to), each an array of
  // its dotted segments (escapes decoded; comments are nothing, whitespace
  // may stand only around the names); null when the prelude is not a list
  // of names.
  function layerNames(text, from, to) {
    const names = [];
    let name = null; // the name being read
    let after = "start"; // what came last: start, segment, dot, space, comma
    for (let i = from; i < to;) {
      const start = i;
      i = cssToken(text, i);
      if (tokenType === COMMENT) continue;
      if (tokenType === WHITESPACE) {
        if (after === "dot") return null;
        if (after === "segment") after = "space";
      } else if (tokenType === IDENT) {
        if (after === "dot") name.push(decodeName(text.slice(start, i)));
        else if (after === "start" || after === "comma") names.push((name = [decodeName(text.slice(start, i))]));
        else return null;
        after = "segment";
      } else if (tokenType === DELIM && text.charCodeAt(start) === 46 && after === "segment") {
        after = "dot";
      } else if (tokenType === COMMA && (after === "segment" || after === "space")) {
        after = "comma";
      } else {
        return null;
      }
    }
    return after === "dot" || after === "comma" ? null : names;
  }

  // ---- the reader

  // The characters the reader stops at: those that open, close or end a
  // block or an item, or start a string, a comment, an escape or an
  // at-keyword. Everything between them reads as names, numbers and the
  // like, none of which can hide one of them.
  const SIGNIFICANT = /[{}()[\];"'/\\@]/g;
  // Where the property may be named (an escaped name holds a "\").
  const MENTION = /-webkit-app-region/gi;
  // Plain text: no string, comment, escape, at-rule or inner block, and
  // no more than two levels of parentheses. (Closing them no sooner than
  // CSS does, where a bad url ends at its first ")", so the ";" or "}"
  // it ends at is one of the block's own.) The body of a block, up to its
  // "}", one declaration, up to its ";", and any number of them: text the
  // reader passes over at once where it holds no region. (Written
  // without alternatives inside repeated groups, which some engines' regular
  // expressions take a hundred times longer to match.)
  const plain = (more) => String.raw`[^{}()[\]"'/\\@${more}]*`;
  const PLAIN_PARENS = String.raw`\(${plain("")}(?:\(${plain("")}\)${plain("")})*\)`;
  const PLAIN_BODY = new RegExp(String.raw`${plain("")}(?:${PLAIN_PARENS}${plain("")})*\}`, "y");
  const PLAIN_DECLARATION = String.raw`${plain(";")}(?:${PLAIN_PARENS}${plain(";")})*;`;
  const ONE_PLAIN_DECLARATION = new RegExp(PLAIN_DECLARATION, "y");
  const PLAIN_DECLARATIONS = new RegExp(String.raw`(?:${PLAIN_DECLARATION})*`, "y");

  // The value of the region declaration text[from, to), with " !important"
  // when it has it, or null when it is not one.
  function regionDeclaration(text, from, to) {
    let step = 0;
    let value = null;
    for (let i = from; i < to;) {
      const start = i;
      i = cssToken(text, i);
      if (tokenType === WHITESPACE || tokenType === COMMENT) continue;
      if (step === 0 && tokenType === IDENT && nameIs(text, start, i, "-webkit-app-region")) step = 1;
      else if (step === 1 && tokenType === COLON) step = 2;
      else if (step === 2 && tokenType === IDENT) {
        value = nameIs(text, start, i, "drag") ? "drag" : nameIs(text, start, i, "no-drag") ? "no-drag" : null;
        if (value === null) return null;
        step = 3;
      } else if (step === 3 && tokenType === DELIM && text.charCodeAt(start) === 33) step = 4;
      else if (step === 4 && tokenType === IDENT && nameIs(text, start, i, "important")) step = 5;
      else return null;
    }
    return step === 3 ? value : step === 5 ? `${value} !important` : null;
  }

  // A block of the copy: its head (null: the text from `start` to `end`),
  // the copied parts of its body (null: none yet), whether it is copied
  // even when empty, or dropped with all it holds; whether it holds
  // declarations, whether it is inside a style rule or @scope, whether it
  // is an @scope rule (1) or a group rule inside one, not inside a style
  // rule (2), the candidate of its declarations' elements (null: it has
  // none; a block: that block's selector) and the page key of its layer.
  function block(head, start, end, keep, drop, declarations, nested, scoped, owner, layer) {
    return { head, start, end, parts: null, keep, drop, declarations, nested, scoped, owner, layer };
  }

  // The rules of one style text reduced to their region declarations, as
  // style sheet text, with the selectors of the elements that may have a
  // region added to found.selectors and the page's layers, named as the
  // bridge names them, in found.layers.
  //
  // It reads as CSS does: the top of the text, and the @media, @supports,
  // @container and @layer rules at the top, hold rules alone ("a; b {"
  // is one selector); a style rule, an @scope rule and any group rule inside
  // them hold declarations and rules (but see runsOn for a group rule in
  // @scope). A nested group rule's declarations are its rule's. A block
  // left open where the text ends is closed there. The blocks are read with
  // a stack of their own, never by recursion.
  //
  // Blocks without a region are left out, except layers; so are at-rules
  // other than those five (a copied @keyframes or @font-face would replace
  // the page's own; @import, @namespace and the like are never copied).
  // Every @layer block and statement is copied where it stands (in @media
  // and @supports rules too, which decide whether it counts), empty or
  // not, each page layer, anonymous ones included, under a name of the
  // bridge's own, the same in every style text. Were a copied layer to keep
  // the page's name it would take the page's place in the layer order,
  // while an anonymous one, or one named by the page only in a block
  // without a region, came after all of the page's layers; as it is, the
  // copy's layers share no name with the page's and come in the copy's own
  // order, which is the page's.
  //
  // The selector of a top-level rule is its elements' candidate; a rule
  // nested in another, or in @scope, has "*": its own selector is relative.
  function regionRules(text, found) {
    const n = text.length;
    const DROPPED = block(null, 0, 0, false, true, true, true, 0, null, "");
    const root = block("", 0, 0, false, false, false, false, 0, null, "");
    const frames = [root];
    let top = root;
    const closers = []; // the ends of the open (, [ and { blocks inside the item being read

    // The item being read, a rule or a declaration: where it may start,
    // where its first token starts (-1 until looked for), its at-rule's
    // name (undefined until looked for), whether it holds an "@" (none: it
    // is no at-rule), whether it holds an escape, and whether it ran on
    // past a ";" (see `runsOn`).
    let from = 0, start = -1, at, atSign = false, escapes = false, ranOn = false;
    // Where the property's name stands next, from where it was last looked for.
    let mention = -1;
    const mentionFrom = (i) => {
      if (mention < i) {
        MENTION.lastIndex = i;
        mention = MENTION.test(text) ? MENTION.lastIndex - 18 : n;
      }
      return mention;
    };
    // The end of the last token read, and whether an escape came after it.
    let boundary = 0, escaped = false;

    const itemStart = () => {
      if (start >= 0) return start;
      let i = from;
      for (;;) {
        const c = text.charCodeAt(i);
        if (isSpace(c)) i++;
        else if (c === 47 && text.charCodeAt(i + 1) === 42) i = cssToken(text, i);
        else if (top === root && (text.startsWith("<!--", i) || text.startsWith("-->", i))) i = cssToken(text, i);
        else return (start = i);
      }
    };
    const itemAt = () => {
      if (at !== undefined) return at;
      at = null;
      if (!atSign) return at;
      const s = itemStart();
      if (text.charCodeAt(s) === 64 && startsIdent(text, s + 1)) {
        at = asciiLower(decodeName(text.slice(s + 1, nameEnd(text, s + 1))));
      }
      return at;
    };
    // Whether the item starts "--name:", a custom property, whose value may hold {}.
    const itemCustom = () => {
      let i = itemStart();
      const c = text.charCodeAt(i);
      if (c !== 45 && c !== 92) return false;
      const end = cssToken(text, i);
      if (tokenType !== IDENT || !decodeName(text.slice(i, Math.min(end, i + 16))).startsWith("--")) return false;
      for (i = end; i < n;) {
        i = cssToken(text, i);
        if (tokenType !== WHITESPACE && tokenType !== COMMENT) return tokenType === COLON;
      }
      return false;
    };
    const selector = (owner) => {
      if (typeof owner === "string") return owner;
      if (owner.head === null) owner.head = text.slice(owner.start, owner.end);
      return owner.head;
    };
    const add = (frame, part) => {
      if (frame.parts === null) frame.parts = [part];
      else frame.parts.push(part);
    };

    // The bridge's name of the page's layer `segments` (null: anonymous)
    // inside the layer of `frame`: its page key and its name relative to
    // the frame's layer, dotted.
    const layerIn = (frame, segments) => {
      let key = frame.layer;
      const written = [];
      for (const segment of segments || [null]) {
        key += segment === null ? `\0\0${found.count}` : `\0${segment}`;
        let name = found.layers.get(key);
        if (name === undefined) found.layers.set(key, (name = LAYER + found.count++));
        written.push(name);
      }
      return { key, written: written.join(".") };
    };

    // A block opens at `end`, after the item's prelude.
    const open = (end) => {
      const parent = top;
      const s = itemStart();
      const name = itemAt();
      let frame = DROPPED;
      if (parent.drop || (name === null && (s === end || ranOn || itemCustom()))) {
        // An empty selector, one after a ";" where rules alone stand, or
        // "--name: {" there.
      } else if (name === null) {
        frame = block(null, s, end, false, false, true, true, 0, parent.nested ? "*" : null, parent.layer);
        if (frame.owner === null) frame.owner = frame;
      } else if (name === "scope") {
        frame = block(null, s, end, false, false, true, true, 1, "*", parent.layer);
      } else if (name === "media" || name === "supports" || name === "container") {
        frame = block(null, s, end, false, false, parent.nested, parent.nested, parent.scoped ? 2 : 0,
          parent.owner, parent.layer);
      } else if (name === "layer") {
        const names = layerNames(text, nameEnd(text, s + 1), end);
        if (names && names.length < 2) {
          const layer = layerIn(parent, names[0]);
          frame = block(`@layer ${layer.written}`, s, end, true, false, parent.nested, parent.nested,
            parent.scoped ? 2 : 0, parent.owner, layer.key);
        }
      }
      frames.push(frame);
      top = frame;
    };

    const close = () => {
      const frame = frames.pop();
      top = frames[frames.length - 1];
      if (frame.drop || (!frame.keep && frame.parts === null)) return;
      const head = frame.head !== null ? frame.head : (frame.head = text.slice(frame.start, frame.end));
      add(top, `${head}{${frame.parts === null ? "" : frame.parts.join("")}}`);
    };

    // Whether the item, up to `end`, may name the property.
    const mentions = (end) => escapes || mentionFrom(from) < end;
    // Whether the item runs on past its ";". In a group rule inside @scope
    // (not inside a style rule) one engine reads rules alone ("a; b {" is
    // one selector, "--a: {}" a rule) and another declarations, though not
    // ended by a ";" after an invalid one. The reader reads rules alone
    // there, but a region declaration as a declaration: its copy, one to
    // both engines, is then read by each as it reads the page's.
    const runsOn = (end) =>
      top.scoped === 2 && itemAt() === null &&
      !(mentions(end) && regionDeclaration(text, itemStart(), end) !== null);

    // The item ends at `end`, by ";", "}" or the end of the text.
    const finish = (end, terminator) => {
      if (top.drop || (!atSign && !mentions(end))) return;
      const s = itemStart();
      if (s >= end) return;
      const name = itemAt();
      if (name === "layer") {
        const names = layerNames(text, nameEnd(text, s + 1), end);
        if (names && names.length) {
          add(top, `@layer ${names.map((segments) => layerIn(top, segments).written).join(", ")}${terminator}`);
        }
      } else if (name === null && top.owner !== null && mentions(end)) {
        const value = regionDeclaration(text, s, end);
        if (value !== null) {
          add(top, `${REGION}: ${value};`);
          found.selectors.add(selector(top.owner));
        }
      }
    };
    // The next item starts at or after i; returns where the reader goes on.
    // In a block of declarations, those before the next mention of the
    // property are passed over at once when they are plain (not where items
    // run on past ";").
    const next = (i) => {
      if (top.declarations && top.scoped !== 2 && !top.drop) {
        PLAIN_DECLARATIONS.lastIndex = i;
        PLAIN_DECLARATIONS.test(text);
        const plainEnd = PLAIN_DECLARATIONS.lastIndex;
        if (mentionFrom(i) >= plainEnd) {
          i = plainEnd;
        } else {
          // One of them may be a region: up to the one that names the property.
          const one = ONE_PLAIN_DECLARATION;
          for (one.lastIndex = i; one.test(text) && one.lastIndex <= mention;) i = one.lastIndex;
        }
      }
      from = boundary = i;
      start = -1;
      at = undefined;
      atSign = escapes = ranOn = false;
      return i;
    };

    const scan = SIGNIFICANT;
    scan.lastIndex = 0;
    while (scan.test(text)) {
      const i = scan.lastIndex - 1;
      const c = text.charCodeAt(i);
      let after = i + 1;
      if (c === 92) {
        // An escape is part of a name, or a lone "\".
        if (isEscape(text, i)) {
          scan.lastIndex = escapeEnd(text, i + 1);
          escaped = escapes = true;
        }
        continue;
      }
      if (c === 64) {
        atSign = true;
        continue;
      }
      if (c === 34 || c === 39) {
        after = stringEnd(text, i + 1, c);
      } else if (c === 47) {
        if (text.charCodeAt(i + 1) === 42) after = cssToken(text, i);
      } else if (c === 40) {
        // "url(" not followed by a quote is a url, up to its ")". Where the
        // name before "(" may read "url", the tokens since the last one read
        // are read as CSS does, up to the one holding "(".
        if (escaped || (i - boundary >= 3 && nameIs(text, i - 3, i, "url"))) {
          let j = boundary;
          while ((j = cssToken(text, j)) <= i);
          if (tokenType === URL) after = j;
          else closers.push(41);
        } else {
          closers.push(41);
        }
      } else if (closers.length) {
        if (c === closers[closers.length - 1]) closers.pop();
        else if (c === 91) closers.push(93);
        else if (c === 123) closers.push(125);
      } else if (c === 91) {
        closers.push(93);
      } else if (c === 123) {
        const value = top.declarations && top.scoped !== 2 && itemAt() === null && itemCustom();
        PLAIN_BODY.lastIndex = after;
        if (!atSign && PLAIN_BODY.test(text) && mentionFrom(after) >= PLAIN_BODY.lastIndex) {
          // Nothing to copy: passed over at once, a rule or a value.
          after = PLAIN_BODY.lastIndex;
          if (!value) after = next(after);
        } else if (value) {
          closers.push(125); // part of the custom property's value
        } else {
          open(i);
          after = next(after);
        }
      } else if (c === 59) {
        if (runsOn(i)) {
          ranOn = true;
        } else if (top.declarations || itemAt() !== null) {
          finish(i, ";");
          after = next(after);
        }
      } else if (c === 125 && top !== root) {
        finish(i, "");
        close();
        after = next(after);
      }
      boundary = scan.lastIndex = after;
      escaped = false;
    }
    if (top.declarations || itemAt() !== null) finish(n, ";");
    while (frames.length > 1) close();
    return root.parts === null ? "" : root.parts.join("");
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
      const found = { selectors: new Set(), layers: new Map(), count: 0 };
      const rules = sources.map((text) => regionRules(text, found)).join("\n");
      regionSheet.sources = sources;
      regionSheet.candidates = Array.from(found.selectors).filter(validSelector).join(", ");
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
