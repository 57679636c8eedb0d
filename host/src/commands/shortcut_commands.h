// The global-shortcut facility: register, unregister, unregister all, is
// registered. A registered key raises the host event "global-shortcut" with
// {shortcut, state: "Pressed" | "Released"} in the window that registered it;
// keys the desktop later refuses are dropped and raise "global-shortcut-failed"
// with {shortcuts: [the strings the window registered], reason} there.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command.h"
#include "platform/platform.h"

namespace carvelle::commands {

struct ParsedShortcut {
  platform::KeyChord chord;
  std::string canonical;  // "Ctrl+Alt+Shift+Super+KeyA" order, the identity of a registration
};

// Accepts the pages' key strings ("Ctrl+Shift+KeyA", "Alt+F8", "Ctrl+Numpad5",
// "Super+ArrowUp") and the usual spellings ("CommandOrControl+K", "ctrl+k").
std::optional<ParsedShortcut> parseShortcut(std::string_view text);

// Every combination of the bits of `mask` (the empty one first): the lock
// keys a key grab must be repeated for, so Caps Lock, Num Lock or Scroll Lock
// never stop a shortcut.
std::vector<unsigned> maskSubsets(unsigned mask);

// The trigger the desktop's global-shortcuts portal is offered for a chord
// (the XDG shortcut form: "CTRL+ALT+SHIFT+LOGO+" and the keysym name).
std::string portalTrigger(const platform::KeyChord& chord);

inline constexpr const char* kShortcutFailedEvent = "global-shortcut-failed";

using EventSink = std::function<void(const std::string& label, const std::string& event, const Json& payload)>;

class ShortcutRegistry {
 public:
  ShortcutRegistry(platform::GlobalShortcuts& keys, EventSink sink);
  CommandTable commands();

 private:
  void dropFailed(const std::vector<std::string>& ids, const std::string& reason);

  platform::GlobalShortcuts& keys_;
  EventSink sink_;
  std::map<std::string, std::string> owners_;  // canonical -> window label
  std::map<std::string, std::string> spelled_; // canonical -> the string the page used
};

}  // namespace carvelle::commands
