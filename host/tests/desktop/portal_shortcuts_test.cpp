// The global-shortcuts portal client against a stand-in portal on a private
// session bus: no portal gives no client; keys are bound with their XDG
// triggers in one batch; Activated and Deactivated become presses and releases;
// only the portal is believed; a refused or cancelled binding drops its keys.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/shortcuts_portal.h"

namespace carvelle::platform::linux_host {
namespace {

constexpr const char* kIntrospection = R"xml(<node>
  <interface name="org.freedesktop.portal.GlobalShortcuts">
    <method name="CreateSession"><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
    <method name="BindShortcuts"><arg type="o" direction="in"/><arg type="a(sa{sv})" direction="in"/>
      <arg type="s" direction="in"/><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
    <property name="version" type="u" access="read"/>
  </interface>
</node>)xml";

// The desktop's side, on a thread and bus connection of its own (the client
// calls it synchronously): answers CreateSession and BindShortcuts through
// Request objects.
struct FakePortal {
  GDBusConnection* bus = nullptr;
  guint object = 0;
  GMainContext* context = nullptr;
  GMainLoop* loop = nullptr;
  std::thread thread;
  std::mutex lock;
  std::vector<std::pair<std::string, std::string>> bound;  // id, preferred trigger
  std::string session;
  std::string client;
  std::atomic<int> bindCalls{0};
  // How the stand-in answers (set before start()): a D-Bus error for the
  // call, or the Response code (-1: no Response at all).
  bool createError = false, bindError = false;
  int createCode = 0, bindCode = 0;
  std::string lastRequest;  // the Request path of the latest BindShortcuts

  std::string lastRequestNow() {
    std::lock_guard guard(lock);
    return lastRequest;
  }
  std::vector<std::pair<std::string, std::string>> boundNow() {
    std::lock_guard guard(lock);
    return bound;
  }

  static std::string requestPath(const std::string& sender, const char* token) {
    std::string s = sender.substr(1);
    for (char& c : s)
      if (c == '.') c = '_';
    return std::string("/org/freedesktop/portal/desktop/request/") + s + "/" + token;
  }
  void respond(const std::string& path, GVariant* results, int code = 0) {
    if (code < 0) {
      g_variant_unref(g_variant_ref_sink(results));
      return;
    }
    g_dbus_connection_emit_signal(bus, client.c_str(), path.c_str(), "org.freedesktop.portal.Request", "Response",
                                  g_variant_new("(u@a{sv})", static_cast<guint32>(code), results), nullptr);
  }
  void start() {
    std::atomic<bool> ready{false};
    context = g_main_context_new();
    loop = g_main_loop_new(context, FALSE);
    thread = std::thread([this, &ready] {
      g_main_context_push_thread_default(context);
      serve();
      ready = true;
      g_main_loop_run(loop);
      g_main_context_pop_thread_default(context);
    });
    while (!ready) g_usleep(1000);
  }
  void serve() {
    // A connection of its own, so the client's and the portal's names differ.
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    bus = g_dbus_connection_new_for_address_sync(address, static_cast<GDBusConnectionFlags>(
        G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION), nullptr, nullptr,
        &error);
    g_free(address);
    if (!bus) return;
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable vtable = {
        [](GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* method, GVariant* params,
           GDBusMethodInvocation* invocation, gpointer self) {
          auto* portal = static_cast<FakePortal*>(self);
          portal->client = sender;
          const bool create = g_strcmp0(method, "CreateSession") == 0;
          if (create ? portal->createError : portal->bindError) {
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed", "refused");
            return;
          }
          if (create) {
            GVariant* options = nullptr;
            g_variant_get(params, "(@a{sv})", &options);
            const gchar* token = nullptr;
            const gchar* sessionToken = nullptr;
            g_variant_lookup(options, "handle_token", "&s", &token);
            g_variant_lookup(options, "session_handle_token", "&s", &sessionToken);
            const std::string path = requestPath(sender, token);
            std::string s = std::string(sender).substr(1);
            for (char& c : s)
              if (c == '.') c = '_';
            portal->session = "/org/freedesktop/portal/desktop/session/" + s + "/" + sessionToken;
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", path.c_str()));
            GVariantBuilder results;
            g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
            g_variant_builder_add(&results, "{sv}", "session_handle", g_variant_new_string(portal->session.c_str()));
            portal->respond(path, g_variant_builder_end(&results), portal->createCode);
            g_variant_unref(options);
            return;
          }
          GVariantIter* shortcuts = nullptr;
          GVariant* options = nullptr;
          const gchar* sessionPath = nullptr;
          g_variant_get(params, "(&oa(sa{sv})&s@a{sv})", &sessionPath, &shortcuts, nullptr, &options);
          std::lock_guard guard(portal->lock);
          portal->bound.clear();
          portal->bindCalls += 1;
          const gchar* id = nullptr;
          GVariant* props = nullptr;
          while (g_variant_iter_next(shortcuts, "(&s@a{sv})", &id, &props)) {
            const gchar* trigger = "";
            g_variant_lookup(props, "preferred_trigger", "&s", &trigger);
            portal->bound.emplace_back(id, trigger);
            g_variant_unref(props);
          }
          g_variant_iter_free(shortcuts);
          const gchar* token = nullptr;
          g_variant_lookup(options, "handle_token", "&s", &token);
          const std::string path = requestPath(sender, token);
          portal->lastRequest = path;
          g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", path.c_str()));
          portal->respond(path, g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0), portal->bindCode);
          g_variant_unref(options);
        },
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GError**, gpointer) -> GVariant* {
          return g_variant_new_uint32(1);
        },
        nullptr,
        {}};
    object = g_dbus_connection_register_object(bus, "/org/freedesktop/portal/desktop", info->interfaces[0], &vtable, this,
                                               nullptr, nullptr);
    g_dbus_node_info_unref(info);
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                  "RequestName", g_variant_new("(su)", "org.freedesktop.portal.Desktop", 0u),
                                                  G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply) g_variant_unref(reply);
  }
  void emit(const char* signal, const std::string& id) {
    g_dbus_connection_emit_signal(bus, nullptr, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.GlobalShortcuts",
                                  signal, g_variant_new("(ost@a{sv})", session.c_str(), id.c_str(), guint64{0},
                                                        g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
                                  nullptr);
  }
  ~FakePortal() {
    if (loop) g_main_loop_quit(loop);
    if (thread.joinable()) thread.join();
    if (object) g_dbus_connection_unregister_object(bus, object);
    // Closed now, so the next stand-in can own the portal's name.
    if (bus) g_dbus_connection_close_sync(bus, nullptr, nullptr);
    if (bus) g_object_unref(bus);
    if (loop) g_main_loop_unref(loop);
    if (context) g_main_context_unref(context);
  }
};

bool spinUntil(const std::function<bool()>& done) {
  const gint64 end = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
  while (!done()) {
    if (g_get_monotonic_time() > end) return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return true;
}

void spinFor(int ms) {
  const gint64 end = g_get_monotonic_time() + ms * 1000;
  while (g_get_monotonic_time() < end) {
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
}

// Another client of the session bus, sending what only the portal should.
struct Forger {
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
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  }
  ~Forger() {
    if (bus) g_dbus_connection_close_sync(bus, nullptr, nullptr);
    if (bus) g_object_unref(bus);
  }
};

class PortalShortcutsTest : public ::testing::Test {
 protected:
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
    portal.start();
    auto keys = PortalShortcuts::connect();
    if (!keys) return keys;
    keys->setHandler([this](const std::string& id, bool pressed) { events.push_back(id + (pressed ? " down" : " up")); });
    keys->setFailureHandler([this](const std::vector<std::string>& ids, const std::string& reason) {
      std::string line = reason + ":";
      for (const auto& id : ids) line += " " + id;
      failures.push_back(line);
    });
    return keys;
  }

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
  keys->release("Alt+Shift+KeyD");
  ASSERT_TRUE(spinUntil([&] { return portal.bindCalls == 2; }));
  EXPECT_EQ(portal.boundNow(), (std::vector<std::pair<std::string, std::string>>{{"Alt+Shift+KeyZ", "ALT+SHIFT+z"}}));
  EXPECT_TRUE(failures.empty());
}

TEST_F(PortalShortcutsTest, BelievesOnlyThePortal) {
  FakePortal portal;
  portal.bindCode = -1;  // the desktop is still asking the user
  auto keys = client(portal);
  ASSERT_NE(keys, nullptr);
  keys->grab("Alt+Shift+KeyD", plus);
  ASSERT_TRUE(spinUntil([&] { return !portal.lastRequestNow().empty(); }));
  spinFor(100);
  Forger forger;
  ASSERT_NE(forger.bus, nullptr);
  // A press of our key in our session, and a "cancelled" answer to our request, from someone else.
  forger.send(nullptr, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.GlobalShortcuts", "Activated",
              g_variant_new("(ost@a{sv})", portal.session.c_str(), "Alt+Shift+KeyD", guint64{0},
                            g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)));
  forger.send(portal.client.c_str(), portal.lastRequestNow(), "org.freedesktop.portal.Request", "Response",
              g_variant_new("(u@a{sv})", 1u, g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)));
  spinFor(300);
  EXPECT_TRUE(events.empty()) << "a forged press";
  EXPECT_TRUE(failures.empty()) << "a forged cancellation";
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
    FakePortal portal;
    c.set(portal);
    auto keys = client(portal);
    ASSERT_NE(keys, nullptr);
    keys->grab("Alt+Shift+KeyD", plus);
    keys->grab("Alt+Shift+KeyZ", open);
    ASSERT_TRUE(spinUntil([&] { return !failures.empty(); }));
    spinFor(100);
    EXPECT_EQ(failures, std::vector<std::string>{std::string(c.reason) + ": Alt+Shift+KeyD Alt+Shift+KeyZ"});
    // Nothing is left to bind: no new request follows the failure.
    const int calls = portal.bindCalls;
    spinFor(100);
    EXPECT_EQ(portal.bindCalls, calls);
  }
}

}  // namespace
}  // namespace carvelle::platform::linux_host
