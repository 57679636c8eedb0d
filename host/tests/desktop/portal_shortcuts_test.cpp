// The global-shortcuts portal client against a stand-in portal on a private
// session bus: no portal gives no client; keys are bound with their XDG
// triggers in one batch; Activated and Deactivated become presses and releases;
// only the portal is believed; a refused or cancelled binding drops its keys.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fake_portal.h"
#include "platform/linux/shortcuts_portal.h"

namespace carvelle::platform::linux_host {
namespace {

using carvelle::testing::FakePortal;

// Waits up to five seconds for `done` while running the default main context, so that pending
// client callbacks are dispatched. The iteration does not block: many conditions change on the
// portal's thread, which would not wake this context. A timeout returns false, so callers assert
// on the result.
bool spinUntil(const std::function<bool()>& done) {
  const gint64 end = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
  while (!done()) {
    if (g_get_monotonic_time() > end) return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return true;
}

// Runs the main context for the full time. It serves checks that something does not happen, where
// there is no condition to wait for, and gives late messages time to arrive.
void spinFor(int ms) {
  const gint64 end = g_get_monotonic_time() + ms * 1000;
  while (g_get_monotonic_time() < end) {
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
}

// Another client of the session bus, sending what only the portal should.
struct Forger {
  // A separate connection has its own unique name, which is what sets its signals apart from the
  // portal's.
  GDBusConnection* bus = nullptr;
  Forger() {
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    bus = g_dbus_connection_new_for_address_sync(address, static_cast<GDBusConnectionFlags>(
        G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION), nullptr, nullptr,
        nullptr);
    g_free(address);
  }
  void send(const char* destination, const std::string& path, const char* interface, const char* signal, GVariant* body) {
    g_dbus_connection_emit_signal(bus, destination, path.c_str(), interface, signal, body, nullptr);
    // Emitting only queues the message; the flush makes sure it has been written out before the
    // test starts its waiting time.
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  }
  ~Forger() {
    if (bus) g_dbus_connection_close_sync(bus, nullptr, nullptr);
    if (bus) g_object_unref(bus);
  }
};

class PortalShortcutsTest : public ::testing::Test {
 protected:
  // One private bus daemon serves the whole suite. Bringing it up also sets the session bus
  // address in the environment, where FakePortal and Forger look it up, so the user's real desktop
  // is not involved.
  static void SetUpTestSuite() {
    dbus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(dbus_);
  }
  static void TearDownTestSuite() {
    g_test_dbus_down(dbus_);
    g_object_unref(dbus_);
  }
  static inline GTestDBus* dbus_ = nullptr;

  // A client of `portal` recording presses and failures.
  std::unique_ptr<PortalShortcuts> client(FakePortal& portal) {
    // start() returns after the portal has asked for its name, so connect() has something to find.
    // A null client is passed back for the test to assert on.
    portal.start();
    auto keys = PortalShortcuts::connect();
    if (!keys) return keys;
    // The handlers capture the fixture, so the client must not outlive it; the tests keep it in a
    // local variable.
    keys->setHandler([this](const std::string& id, bool pressed) { events.push_back(id + (pressed ? " down" : " up")); });
    keys->setFailureHandler([this](const std::vector<std::string>& ids, const std::string& reason) {
      // One failure becomes one line, the reason followed by its ids, so a test can check the
      // wording, the grouping and the order of the keys in a single comparison.
      std::string line = reason + ":";
      for (const auto& id : ids) line += " " + id;
      failures.push_back(line);
    });
    return keys;
  }

  // The two flags set here appear as ALT+SHIFT in the trigger, followed by the key: this chord is
  // bound as "ALT+SHIFT+d".
  const KeyChord plus{false, true, true, false, "d"};
  const KeyChord open{false, true, true, false, "z"};
  std::vector<std::string> events;
  std::vector<std::string> failures;
};

TEST_F(PortalShortcutsTest, BindsTheKeysAndDeliversPressesAndReleases) {
  EXPECT_EQ(PortalShortcuts::connect(), nullptr) << "no portal on the bus: no client";
  FakePortal portal;
  auto keys = client(portal);
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(keys->kind(), "portal");
  // An empty string means the key was accepted for now; a later refusal arrives through the
  // failure handler. The main context does not run between the two grabs, so they can share one
  // BindShortcuts call.
  EXPECT_EQ(keys->grab("Alt+Shift+KeyD", plus), "");
  EXPECT_EQ(keys->grab("Alt+Shift+KeyZ", open), "");
  ASSERT_TRUE(spinUntil([&] { return portal.boundNow().size() == 2; }));
  EXPECT_EQ(portal.bindCalls, 1) << "the keys go to the portal in one batch";
  const auto bound = portal.boundNow();
  EXPECT_EQ(bound[0], (std::pair<std::string, std::string>{"Alt+Shift+KeyD", "ALT+SHIFT+d"}));
  EXPECT_EQ(bound[1], (std::pair<std::string, std::string>{"Alt+Shift+KeyZ", "ALT+SHIFT+z"}));
  // The client takes the session once the portal's Response arrived.
  spinFor(200);
  portal.emit("Activated", "Alt+Shift+KeyD");
  portal.emit("Deactivated", "Alt+Shift+KeyD");
  portal.emit("Activated", "Someone+Else");
  ASSERT_TRUE(spinUntil([&] { return events.size() >= 2; }));
  EXPECT_EQ(events, (std::vector<std::string>{"Alt+Shift+KeyD down", "Alt+Shift+KeyD up"}));
  // Releasing a key makes the client bind again with what remains: the second call carries KeyZ
  // alone.
  keys->release("Alt+Shift+KeyD");
  ASSERT_TRUE(spinUntil([&] { return portal.bindCalls == 2; }));
  EXPECT_EQ(portal.boundNow(), (std::vector<std::pair<std::string, std::string>>{{"Alt+Shift+KeyZ", "ALT+SHIFT+z"}}));
  EXPECT_TRUE(failures.empty());
}

TEST_F(PortalShortcutsTest, BelievesOnlyThePortal) {
  FakePortal portal;
  // BindShortcuts still returns a request path, but no Response follows, so the request stays open
  // and a forged answer has something to hit.
  portal.bindCode = -1;  // the desktop is still asking the user
  auto keys = client(portal);
  ASSERT_NE(keys, nullptr);
  keys->grab("Alt+Shift+KeyD", plus);
  // The forger needs the true request path, which is known once the portal has handled the call.
  ASSERT_TRUE(spinUntil([&] { return !portal.lastRequestNow().empty(); }));
  spinFor(100);
  Forger forger;
  ASSERT_NE(forger.bus, nullptr);
  // A press of our key in our session, and a "cancelled" answer to our request, from someone else.
  forger.send(nullptr, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.GlobalShortcuts", "Activated",
              g_variant_new("(ost@a{sv})", portal.session.c_str(), "Alt+Shift+KeyD", guint64{0},
                            g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)));
  // Path, destination and body match a real cancellation, code 1; the sender is the one thing that
  // differs, so it must be what the client checks.
  forger.send(portal.client.c_str(), portal.lastRequestNow(), "org.freedesktop.portal.Request", "Response",
              g_variant_new("(u@a{sv})", 1u, g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)));
  spinFor(300);
  EXPECT_TRUE(events.empty()) << "a forged press";
  EXPECT_TRUE(failures.empty()) << "a forged cancellation";
  // A real press still gets through. This shows that the silence above was not a dead subscription
  // and that the forged answer did not drop the key.
  portal.emit("Activated", "Alt+Shift+KeyD");
  ASSERT_TRUE(spinUntil([&] { return !events.empty(); }));
  EXPECT_EQ(events, std::vector<std::string>{"Alt+Shift+KeyD down"});
}

TEST_F(PortalShortcutsTest, AFailedOrCancelledBindingDropsItsKeys) {
  struct Case {
    const char* what;
    void (*set)(FakePortal&);
    const char* reason;
  };
  // Either call can fail by a D-Bus error or by a nonzero Response code. Code 1 on the binding has
  // a reason of its own, while code 2 shares the text of a refused call.
  const Case cases[] = {
      {"CreateSession refused", [](FakePortal& p) { p.createError = true; }, "无法向桌面申请全局快捷键"},
      {"session not created", [](FakePortal& p) { p.createCode = 2; }, "桌面没有建立全局快捷键会话"},
      {"BindShortcuts refused", [](FakePortal& p) { p.bindError = true; }, "桌面没有接受全局快捷键"},
      {"the user cancelled", [](FakePortal& p) { p.bindCode = 1; }, "全局快捷键被用户取消"},
      {"binding failed", [](FakePortal& p) { p.bindCode = 2; }, "桌面没有接受全局快捷键"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    failures.clear();
    // Declared before `keys`, so at the end of each round the client goes first and the portal
    // then closes its connection, leaving the name free for the next round.
    FakePortal portal;
    c.set(portal);
    auto keys = client(portal);
    ASSERT_NE(keys, nullptr);
    keys->grab("Alt+Shift+KeyD", plus);
    keys->grab("Alt+Shift+KeyZ", open);
    ASSERT_TRUE(spinUntil([&] { return !failures.empty(); }));
    spinFor(100);
    // Exactly one report, naming both keys in the order they were grabbed. The short wait before
    // it would let a second report show up.
    EXPECT_EQ(failures, std::vector<std::string>{std::string(c.reason) + ": Alt+Shift+KeyD Alt+Shift+KeyZ"});
    // Nothing is left to bind: no new request follows the failure.
    const int calls = portal.bindCalls;
    spinFor(100);
    EXPECT_EQ(portal.bindCalls, calls);
  }
}

}  // namespace
}  // namespace carvelle::platform::linux_host
