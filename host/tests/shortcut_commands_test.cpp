/*
 * Checks how shortcut text is parsed into a canonical name and a keysym, and how a registry on top
 * of a key grabber tracks those shortcuts and routes their events. The registry tests send
 * commands through a Dispatcher with a window as the caller. A recording grabber takes the place
 * of the real one, so a test can look at the grabbed ids and fire presses or late refusals through
 * the handlers the registry installed. Events come back through a callback that appends label,
 * event name and payload to a vector. The last tests cover the trigger text built from a chord and
 * the subsets of a modifier mask.
 */
#include <gtest/gtest.h>

#include "commands/shortcut_commands.h"
#include "fake_windows.h"

namespace carvelle::commands {
namespace {

// Modifiers come out as Ctrl, Alt, Shift, Super whatever order they were typed in, and aliases
// fold to one name: ctrl+k and CommandOrControl+K both give Ctrl+KeyK. That is how two spellings
// are recognised as one shortcut.
TEST(ParseShortcut, SpellingsAndCanonicalForm) {
  struct Case {
    const char* text;
    const char* canonical;
    // The X keysym name, which can differ from the canonical key: PageDown is Next, and a letter
    // stays lower case even with Shift.
    const char* keysym;
  };
  const Case cases[] = {
      {"Ctrl+Shift+KeyA", "Ctrl+Shift+KeyA", "a"},
      {"ctrl+k", "Ctrl+KeyK", "k"},
      {"CommandOrControl+K", "Ctrl+KeyK", "k"},
      {"Shift+Ctrl+Alt+Super+Digit7", "Ctrl+Alt+Shift+Super+Digit7", "7"},
      {"F8", "F8", "F8"},
      {"Alt+F24", "Alt+F24", "F24"},
      {"Ctrl+Numpad5", "Ctrl+Numpad5", "KP_5"},
      {"Win+ArrowUp", "Super+ArrowUp", "Up"},
      {"Ctrl+NumpadAdd", "Ctrl+NumpadAdd", "KP_Add"},
      {"Ctrl+PageDown", "Ctrl+PageDown", "Next"},
      {"Ctrl+Backquote", "Ctrl+Backquote", "grave"},
      {"Ctrl++", "Ctrl+Plus", "plus"},
  };
  for (const auto& c : cases) {
    const auto parsed = parseShortcut(c.text);
    // Has to stop the test on failure, as the next lines dereference the result.
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(parsed->canonical, c.canonical) << c.text;
    EXPECT_EQ(parsed->chord.keysym, c.keysym) << c.text;
  }
  // Function keys run from F1 to F24, so F0 and F25 fail. A lone + has no key, although the second
  // + in Ctrl++ above is read as the Plus key.
  for (const char* bad : {"", "Ctrl+", "Hyper+K", "Ctrl+F25", "Ctrl+F0", "Ctrl+KeyAB", "Ctrl+Shift", "+"})
    EXPECT_FALSE(parseShortcut(bad)) << bad;
}

class FakeKeys final : public platform::GlobalShortcuts {
 public:
  void setHandler(Handler h) override { handler = std::move(h); }
  void setFailureHandler(FailureHandler h) override { failed = std::move(h); }
  // An empty result means the key was grabbed; other text is the reason for the refusal, which the
  // registry returns as the command's error. F12 is refused before the insert, so it never shows
  // up in the set.
  std::string grab(const std::string& id, const platform::KeyChord&) override {
    if (id == "F12") return "注册失败：可能被别的程序占用了";
    grabbed.insert(id);
    return {};
  }
  void release(const std::string& id) override { grabbed.erase(id); }
  std::string kind() const override { return "x11"; }
  // Takes the canonical id and true for a press, false for a release.
  Handler handler;
  FailureHandler failed;
  std::set<std::string> grabbed;
};

TEST(ShortcutRegistry, RegistersPerWindowAndRoutesEvents) {
  FakeKeys keys;
  std::vector<std::tuple<std::string, std::string, Json>> events;
  // The callback writes to events by reference, so the vector is declared before the registry and
  // outlives it.
  ShortcutRegistry registry(keys, [&](const std::string& label, const std::string& event, const Json& payload) {
    events.emplace_back(label, event, payload);
  });
  Dispatcher d;
  d.add(registry.commands());
  carvelle::testing::FakeWindow ball("ball");
  CallContext fromBall{&ball, nullptr};
  auto call = [&](const char* name, Json args) { return d.dispatch(name, args, fromBall); };

  ASSERT_TRUE(call("global_shortcut_register", {{"shortcut", "Ctrl+KeyK"}}).ok);
  // The duplicate is found by canonical id, but the error quotes the text as the caller typed it.
  EXPECT_EQ(call("global_shortcut_register", {{"shortcut", "ctrl+k"}}).error, "快捷键已注册：ctrl+k");
  EXPECT_EQ(call("global_shortcut_is_registered", {{"shortcut", "CommandOrControl+K"}}).value, true);
  EXPECT_EQ(call("global_shortcut_register", {{"shortcut", "F12"}}).error, "注册失败：可能被别的程序占用了");
  // A refused grab must leave no entry behind.
  EXPECT_EQ(call("global_shortcut_is_registered", {{"shortcut", "F12"}}).value, false);
  EXPECT_EQ(call("global_shortcut_register", {{"shortcut", "Hyper+X"}}).error, "不认识的快捷键：Hyper+X");
  // Unknown text is cut to 32 characters and an ellipsis, so a megabyte of input is not echoed
  // back.
  EXPECT_EQ(call("global_shortcut_register", {{"shortcut", std::string(1 << 20, '+') + "\n"}}).error,
            "不认识的快捷键：" + std::string(32, '+') + "…");

  keys.handler("Ctrl+KeyK", true);
  keys.handler("Ctrl+KeyK", false);
  keys.handler("Alt+KeyZ", true);  // not ours: ignored
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(std::get<0>(events[0]), "ball");
  EXPECT_EQ(std::get<1>(events[0]), "global-shortcut");
  EXPECT_EQ(std::get<2>(events[0]), (Json{{"shortcut", "Ctrl+KeyK"}, {"state", "Pressed"}}));
  EXPECT_EQ(std::get<2>(events[1])["state"], "Released");

  ASSERT_TRUE(call("global_shortcut_register", {{"shortcut", "F8"}}).ok);
  ASSERT_TRUE(call("global_shortcut_unregister", {{"shortcut", "ctrl+k"}}).ok);
  // The other spelling, ctrl+k, still released the id Ctrl+KeyK.
  EXPECT_EQ(keys.grabbed, (std::set<std::string>{"F8"}));
  ASSERT_TRUE(call("global_shortcut_unregister_all", Json::object()).ok);
  EXPECT_TRUE(keys.grabbed.empty());
  EXPECT_EQ(call("global_shortcut_is_registered", {{"shortcut", "F8"}}).value, false);
  EXPECT_EQ(call("global_shortcut_facility", Json::object()).value, "x11");
}

TEST(ShortcutRegistry, KeysTheDesktopRefusesLaterAreDroppedAndReported) {
  FakeKeys keys;
  std::vector<std::tuple<std::string, std::string, Json>> events;
  ShortcutRegistry registry(keys, [&](const std::string& label, const std::string& event, const Json& payload) {
    events.emplace_back(label, event, payload);
  });
  Dispatcher d;
  d.add(registry.commands());
  carvelle::testing::FakeWindow ball("ball"), main("main");
  CallContext fromBall{&ball, nullptr}, fromMain{&main, nullptr};
  // Registered in a loose spelling on purpose: the failure event below must return this text, not
  // Alt+Shift+KeyD.
  ASSERT_TRUE(d.dispatch("global_shortcut_register", {{"shortcut", "alt+shift+d"}}, fromBall).ok);
  ASSERT_TRUE(d.dispatch("global_shortcut_register", {{"shortcut", "Alt+Shift+KeyZ"}}, fromBall).ok);
  ASSERT_TRUE(d.dispatch("global_shortcut_register", {{"shortcut", "F8"}}, fromMain).ok);
  ASSERT_TRUE(d.dispatch("global_shortcut_register", {{"shortcut", "F9"}}, fromMain).ok);
  ASSERT_TRUE(keys.failed) << "the registry listens for late failures";

  // The desktop refused the whole set but F9 (and a key nobody registered).
  keys.failed({"Alt+Shift+KeyD", "Alt+Shift+KeyZ", "F8", "Ctrl+KeyQ"}, "全局快捷键被用户取消");
  for (const char* gone : {"Alt+Shift+D", "Alt+Shift+KeyZ", "F8"})
    EXPECT_EQ(d.dispatch("global_shortcut_is_registered", {{"shortcut", gone}}, fromMain).value, false) << gone;
  EXPECT_EQ(d.dispatch("global_shortcut_is_registered", {{"shortcut", "F9"}}, fromMain).value, true);
  // One event for each window, listing just its own lost keys. Ctrl+KeyQ belongs to nobody and
  // adds nothing.
  const decltype(events) expected{
      {"ball", "global-shortcut-failed",
       Json{{"shortcuts", {"alt+shift+d", "Alt+Shift+KeyZ"}}, {"reason", "全局快捷键被用户取消"}}},
      {"main", "global-shortcut-failed", Json{{"shortcuts", {"F8"}}, {"reason", "全局快捷键被用户取消"}}},
  };
  EXPECT_EQ(events, expected);
  // A dropped key can be registered again; a press of it no longer reaches anyone meanwhile.
  keys.handler("F8", true);
  EXPECT_EQ(events.size(), 2u);
  EXPECT_TRUE(d.dispatch("global_shortcut_register", {{"shortcut", "F8"}}, fromMain).ok);
}

// The trigger joins upper-case modifiers, with Super written as LOGO, to the keysym instead of the
// canonical key: KeyD gives d.
TEST(ShortcutGrabs, PortalTriggers) {
  EXPECT_EQ(portalTrigger(parseShortcut("Alt+Shift+D")->chord), "ALT+SHIFT+d");
  EXPECT_EQ(portalTrigger(parseShortcut("Ctrl+Super+F5")->chord), "CTRL+LOGO+F5");
  EXPECT_EQ(portalTrigger(parseShortcut("Alt+NumpadAdd")->chord), "ALT+KP_Add");
}

// An X key grab matches the modifier state exactly, so lock keys that happen to be on must be
// covered too. Three bits give eight masks in ascending order, up to 2 + 16 + 128 = 146.
TEST(ShortcutGrabs, EveryLockKeyCombination) {
  // An empty mask still has one subset, 0.
  EXPECT_EQ(maskSubsets(0), (std::vector<unsigned>{0}));
  // Caps Lock (bit 1), Num Lock (Mod2, bit 16) and Scroll Lock (here Mod5, bit 128).
  const auto all = maskSubsets(2 | 16 | 128);
  EXPECT_EQ(all, (std::vector<unsigned>{0, 2, 16, 18, 128, 130, 144, 146}));
}

}  // namespace
}  // namespace carvelle::commands
