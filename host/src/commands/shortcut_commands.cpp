/*
 * Parses the pages' key strings into chords and keeps the book of which window holds which global
 * key. parseShortcut splits off the modifiers, parseKey resolves the last part, and the canonical
 * text they build is the id shared by ShortcutRegistry's two maps and the key facility. Presses
 * come back from the facility under that id and are sent to the owner in its own spelling. The two
 * maps must change together: an id in one belongs in the other.
 */
#include "commands/shortcut_commands.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "commands/args.h"

namespace carvelle::commands {
namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes above 127 have where char is signed.
std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

struct NamedKey {
  const char* name;    // the pages' spelling
  const char* keysym;  // X keysym name
};

// The length must equal the number of entries. A larger one would leave null names at the end, and
// parseKey would build a string view from them.
constexpr std::array<NamedKey, 38> kNamedKeys{{
    {"Space", "space"},          {"Enter", "Return"},          {"Tab", "Tab"},
    {"Backquote", "grave"},      {"Minus", "minus"},           {"Equal", "equal"},
    {"BracketLeft", "bracketleft"}, {"BracketRight", "bracketright"}, {"Backslash", "backslash"},
    {"Semicolon", "semicolon"},  {"Quote", "apostrophe"},      {"Comma", "comma"},
    {"Period", "period"},        {"Slash", "slash"},           {"Insert", "Insert"},
    {"Delete", "Delete"},        {"Home", "Home"},             {"End", "End"},
    {"PageUp", "Prior"},         {"PageDown", "Next"},         {"ArrowUp", "Up"},
    {"ArrowDown", "Down"},       {"ArrowLeft", "Left"},        {"ArrowRight", "Right"},
    {"Up", "Up"},                {"Down", "Down"},             {"Left", "Left"},
    {"Right", "Right"},          {"NumpadAdd", "KP_Add"},      {"NumpadSubtract", "KP_Subtract"},
    {"NumpadMultiply", "KP_Multiply"}, {"NumpadDivide", "KP_Divide"}, {"NumpadDecimal", "KP_Decimal"},
    {"NumpadEnter", "KP_Enter"}, {"Escape", "Escape"},         {"Backspace", "BackSpace"},
    {"Plus", "plus"},            {"Esc", "Escape"},
}};

// The key part: returns {keysym, canonical spelling}.
std::optional<std::pair<std::string, std::string>> parseKey(std::string_view key) {
  // All tests below work on the lowered text, so "KeyA", "keya", "A" and "a" all give keysym "a"
  // and spelling "KeyA".
  const std::string k = lower(key);
  auto letter = [](char c) { return std::string(1, static_cast<char>(std::tolower(c))); };
  if (k.size() == 1 && std::isalpha(static_cast<unsigned char>(k[0])))
    return std::pair{letter(k[0]), "Key" + std::string(1, static_cast<char>(std::toupper(k[0])))};
  if (k.size() == 4 && k.starts_with("key") && std::isalpha(static_cast<unsigned char>(k[3])))
    return std::pair{letter(k[3]), "Key" + std::string(1, static_cast<char>(std::toupper(k[3])))};
  if (k.size() == 1 && std::isdigit(static_cast<unsigned char>(k[0])))
    return std::pair{std::string(1, k[0]), "Digit" + std::string(1, k[0])};
  if (k.size() == 6 && k.starts_with("digit") && std::isdigit(static_cast<unsigned char>(k[5])))
    return std::pair{std::string(1, k[5]), "Digit" + std::string(1, k[5])};
  // Keypad digits have keysyms of their own: "Numpad5" gives "KP_5", while "5" and "Digit5" give
  // "5".
  if (k.size() == 7 && k.starts_with("numpad") && std::isdigit(static_cast<unsigned char>(k[6])))
    return std::pair{"KP_" + std::string(1, k[6]), "Numpad" + std::string(1, k[6])};
  // A lone "f" was already taken as a letter above. What follows the f must be digits: "f12"
  // counts 1, then 1 * 10 + 2 = 12.
  if ((k.size() == 2 || k.size() == 3) && k[0] == 'f') {
    int n = 0;
    for (std::size_t i = 1; i < k.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(k[i]))) return std::nullopt;
      n = n * 10 + (k[i] - '0');
    }
    // F1 and F24 are the limits, so "F0" and "F25" are refused. The number is printed anew below,
    // which makes "F08" into "F8".
    if (n < 1 || n > 24) return std::nullopt;
    return std::pair{"F" + std::to_string(n), "F" + std::to_string(n)};
  }
  for (const auto& named : kNamedKeys)
    if (lower(named.name) == k) return std::pair{std::string(named.keysym), std::string(named.name)};
  return std::nullopt;
}

}  // namespace

// Splits at each plus sign, reads all parts but the last as modifiers and the last as the key. One
// unknown part makes the whole text invalid.
std::optional<ParsedShortcut> parseShortcut(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Equality is allowed so that a trailing plus still yields an empty last part: "Ctrl+" becomes
  // "Ctrl" and "", and parseKey refuses the empty key.
  while (start <= text.size()) {
    const auto plus = text.find('+', start);
    // "Ctrl++" names the plus key.
    if (plus == start && plus + 1 == text.size() && !parts.empty()) {
      parts.push_back("Plus");
      break;
    }
    const auto part = text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start);
    parts.push_back(part);
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  if (parts.empty() || text.empty()) return std::nullopt;
  ParsedShortcut out;
  // The bound is written as i + 1 so that the last part, the key, is left out; a lone key such as
  // "F8" skips the loop.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string m = lower(parts[i]);
    if (m == "ctrl" || m == "control" || m == "commandorcontrol" || m == "cmdorctrl")
      out.chord.ctrl = true;
    else if (m == "alt" || m == "option")
      out.chord.alt = true;
    else if (m == "shift")
      out.chord.shift = true;
    else if (m == "super" || m == "win" || m == "meta" || m == "cmd" || m == "command")
      out.chord.super = true;
    else
      return std::nullopt;
  }
  const auto key = parseKey(parts.back());
  if (!key) return std::nullopt;
  out.chord.keysym = key->first;
  // The fixed order makes the id independent of how the page wrote it: "shift+ctrl+a" and
  // "Ctrl+Shift+KeyA" both become "Ctrl+Shift+KeyA".
  if (out.chord.ctrl) out.canonical += "Ctrl+";
  if (out.chord.alt) out.canonical += "Alt+";
  if (out.chord.shift) out.canonical += "Shift+";
  if (out.chord.super) out.canonical += "Super+";
  out.canonical += key->second;
  return out;
}

// Built from the keysym and not from the canonical spelling: Ctrl+Shift+KeyA gives "CTRL+SHIFT+a".
std::string portalTrigger(const platform::KeyChord& chord) {
  std::string out;
  if (chord.ctrl) out += "CTRL+";
  if (chord.alt) out += "ALT+";
  if (chord.shift) out += "SHIFT+";
  if (chord.super) out += "LOGO+";
  return out + chord.keysym;
}

std::vector<unsigned> maskSubsets(unsigned mask) {
  // Subtracting 1 and masking steps to the next smaller subset. For mask 5 the walk is 5, 4, 1, 0,
  // and the reversed result 0, 1, 4, 5.
  std::vector<unsigned> out;
  // Walks the subsets of `mask` from the full one down to the empty one.
  for (unsigned sub = mask;; sub = (sub - 1) & mask) {
    out.push_back(sub);
    // The test follows the push so that the empty subset is included. Without the break, 0 - 1
    // would wrap round to the full mask and the walk would start over.
    if (sub == 0) break;
  }
  std::reverse(out.begin(), out.end());
  return out;
}

// Both handlers capture `this`, so the registry must stay alive at the same address for as long as
// the facility may call them.
ShortcutRegistry::ShortcutRegistry(platform::GlobalShortcuts& keys, EventSink sink)
    : keys_(keys), sink_(std::move(sink)) {
  keys_.setHandler([this](const std::string& id, bool pressed) {
    const auto owner = owners_.find(id);
    // An id without an owner, such as one already unregistered, is ignored.
    if (owner == owners_.end()) return;
    sink_(owner->second, "global-shortcut",
          Json{{"shortcut", spelled_[id]}, {"state", pressed ? "Pressed" : "Released"}});
  });
  keys_.setFailureHandler([this](const std::vector<std::string>& ids, const std::string& reason) { dropFailed(ids, reason); });
}

void ShortcutRegistry::dropFailed(const std::vector<std::string>& ids, const std::string& reason) {
  // The keys are no longer held: forget them, and tell each window that
  // registered one which of its keys went (in the spelling it used).
  std::map<std::string, Json> lostBy;
  // Collects per window first, so a window that lost several keys gets one event. An id that is
  // unknown or listed twice is skipped, since its owner is gone by then.
  for (const auto& id : ids) {
    const auto owner = owners_.find(id);
    if (owner == owners_.end()) continue;
    auto& lost = lostBy[owner->second];
    // A fresh map entry is null and becomes an array on the window's first lost key.
    if (lost.is_null()) lost = Json::array();
    lost.push_back(spelled_[id]);
    owners_.erase(owner);
    spelled_.erase(id);
  }
  // The events go out after both maps are updated, so the lost keys are already free to be
  // registered again.
  for (const auto& [label, shortcuts] : lostBy)
    sink_(label, kShortcutFailedEvent, Json{{"shortcuts", shortcuts}, {"reason", reason}});
}

CommandTable ShortcutRegistry::commands() {
  // Shared by three handlers. Returns the parsed form along with the page's own text, or throws an
  // ArgumentError, which the dispatcher answers as a failure.
  auto parse = [](const Json& args) {
    const std::string text = requireString(args, "shortcut");
    auto parsed = parseShortcut(text);
    if (!parsed) throw ArgumentError("不认识的快捷键：" + echo(text));
    return std::pair{*parsed, text};
  };
  CommandTable t;
  t["global_shortcut_register"] = [this, parse](const Json& args, CallContext& context) {
    const auto [parsed, text] = parse(args);
    // The test is by canonical id and across all windows, so a second window cannot take a key
    // over, and neither can another spelling of it.
    if (owners_.count(parsed.canonical)) return CommandResult::failure("快捷键已注册：" + echo(text));
    // The key is grabbed before it is recorded, so a refused grab leaves both maps as they were.
    if (auto error = keys_.grab(parsed.canonical, parsed.chord); !error.empty()) return CommandResult::failure(error);
    // A caller without a window registers for the window labelled "main".
    owners_[parsed.canonical] = context.window ? context.window->label() : "main";
    spelled_[parsed.canonical] = text;
    return CommandResult::success();
  };
  t["global_shortcut_unregister"] = [this, parse](const Json& args, CallContext&) {
    const auto [parsed, text] = parse(args);
    // The key is released only if it was registered. An unknown one still answers success, so
    // unregistering twice does no harm; the owner is not compared with the caller.
    if (owners_.erase(parsed.canonical)) {
      spelled_.erase(parsed.canonical);
      keys_.release(parsed.canonical);
    }
    return CommandResult::success();
  };
  // Drops the keys of every window, not just the caller's.
  t["global_shortcut_unregister_all"] = [this](const Json&, CallContext&) {
    for (const auto& [id, owner] : owners_) keys_.release(id);
    owners_.clear();
    spelled_.clear();
    return CommandResult::success();
  };
  // Which facility grabs the keys: the pages word their settings after it.
  t["global_shortcut_facility"] = [this](const Json&, CallContext&) { return CommandResult::success(keys_.kind()); };
  t["global_shortcut_is_registered"] = [this, parse](const Json& args, CallContext&) {
    // True whichever window holds the key; text that cannot be parsed is an error here, not false.
    return CommandResult::success(owners_.count(parse(args).first.canonical) > 0);
  };
  return t;
}

}  // namespace carvelle::commands
