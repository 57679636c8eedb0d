/*
 * Produces the JavaScript text that links a page to the host, and the token that ties them
 * together. bridgeScript fills a template with the token and the window's label; the result
 * defines the page's API and a hidden global sink. eventDeliveryScript later yields a call to that
 * same sink, so both rely on kEventSink.
 */
#include "bridge/bridge_script.h"

#include <sodium.h>

#include <nlohmann/json.hpp>

namespace carvelle::bridge {
namespace {

// The @…@ marks are filled in by bridgeScript. The script returns before defining anything in a
// subframe, on another origin or without the handler. invoke posts one string and parses the
// string that comes back; invokeTexts posts an array and expects one whose first item is JSON.
// Both report bad arguments as a rejected promise instead of throwing. listen wraps every handler
// in a new function, so a handler registered twice runs twice and each unlisten removes only its
// own. The sink loops over a copy of the set, so handlers may unsubscribe during delivery, and one
// that throws does not stop the rest.
constexpr std::string_view kTemplate = R"JS((() => {
  'use strict';
  const token = @TOKEN@;
  const label = @LABEL@;
  if (window.top !== window || location.protocol !== 'carvelle:' || location.host !== 'app') return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.@HANDLER@;
  if (!channel) return;
  // Keep our own references: later page code cannot redirect them.
  const post = channel.postMessage.bind(channel);
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const listeners = new Map();

  const toError = (reason) => {
    if (reason instanceof Error) return new Error(reason.message);
    return new Error(typeof reason === 'string' ? reason : String(reason));
  };

  const envelope = (command, args) => {
    if (typeof command !== 'string' || command === '') throw new Error('命令名必须是非空字符串');
    if (args !== undefined && (args === null || typeof args !== 'object' || Array.isArray(args)))
      throw new Error('参数必须是对象');
    // The envelope is spelled out as text: an object holding the token would
    // reach a toJSON the page put on Object.prototype.
    let body;
    try {
      body = stringify(args === undefined ? {} : args);
    } catch (error) {
      throw new Error('参数无法转成 JSON');
    }
    if (typeof body !== 'string') throw new Error('参数无法转成 JSON');
    return '{"token":' + stringify(token) + ',"command":' + stringify(command) + ',"args":' + body + '}';
  };

  const invoke = (command, args) => {
    let message;
    try { message = envelope(command, args); } catch (error) { return Promise.reject(error); }
    return post(message).then((reply) => parse(reply), (reason) => { throw toError(reason); });
  };

  // Long texts travel beside the envelope, not inside its JSON; the answer
  // is { value, texts }.
  const isArray = Array.isArray;
  const invokeTexts = (command, args, texts) => {
    let message;
    try {
      message = envelope(command, args);
      if (!isArray(texts) || texts.some((t) => typeof t !== 'string')) throw new Error('texts 必须是字符串数组');
    } catch (error) { return Promise.reject(error); }
    return post([message, ...texts]).then((reply) => {
      if (!isArray(reply) || typeof reply[0] !== 'string') throw new Error('宿主的回答不对');
      return { value: parse(reply[0]), texts: reply.slice(1) };
    }, (reason) => { throw toError(reason); });
  };

  const listen = (event, handler) => {
    if (typeof event !== 'string' || typeof handler !== 'function') throw new TypeError('listen(event, handler)');
    let set = listeners.get(event);
    if (!set) listeners.set(event, (set = new Set()));
    const entry = (payload) => handler(payload);
    set.add(entry);
    return () => { set.delete(entry); };
  };

  Object.defineProperty(window, '@SINK@', {
    value: (event, payload) => {
      const set = listeners.get(event);
      if (!set) return;
      for (const entry of [...set]) {
        try { entry(payload); } catch (error) { console.warn('[host]', '事件处理出错', event, error); }
      }
    },
    enumerable: false, configurable: false, writable: false,
  });
  Object.defineProperty(window, 'carvelleHost', {
    value: Object.freeze({ label, invoke, invokeTexts, listen }),
    enumerable: true, configurable: false, writable: false,
  });
})();
)JS";

void replaceAll(std::string& text, std::string_view from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains the mark cannot
  // loop forever.
  for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
    text.replace(pos, from.size(), to);
}

}  // namespace

std::string bridgeScript(std::string_view token, std::string_view label) {
  std::string script(kTemplate);
  // dump adds the quotes and escapes, so the value lands as a complete string literal. It throws
  // on text that is not UTF-8.
  replaceAll(script, "@TOKEN@", nlohmann::json(std::string(token)).dump());
  replaceAll(script, "@LABEL@", nlohmann::json(std::string(label)).dump());
  // This name and the sink's go in without escaping; the handler's follows a dot, so it must be a
  // valid JavaScript identifier.
  replaceAll(script, "@HANDLER@", std::string(kHandlerName));
  replaceAll(script, "@SINK@", std::string(kEventSink));
  return script;
}

// The event name is quoted here, but payloadJson goes in as it is and must already be one complete
// JSON value. The leading test makes the script do nothing on a page where the sink was never
// defined.
std::string eventDeliveryScript(std::string_view event, const std::string& payloadJson) {
  return "window." + std::string(kEventSink) + " && window." + std::string(kEventSink) + "(" +
         nlohmann::json(std::string(event)).dump() + ", " + payloadJson + ");";
}

std::string newLaunchToken() {
  // sodium_init returns 1 when it has already run, so only a negative result is a failure. The
  // empty token returned then makes route refuse every message.
  if (sodium_init() < 0) return {};
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  // Two digits per byte plus the closing NUL: 65 characters for a 64-digit token.
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

}  // namespace carvelle::bridge
