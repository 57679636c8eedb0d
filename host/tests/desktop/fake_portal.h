// A stand-in for the desktop's global-shortcuts portal on the session bus
// ($DBUS_SESSION_BUS_ADDRESS): owns org.freedesktop.portal.Desktop and answers
// CreateSession and BindShortcuts through Request objects, as told. Used by
// the portal client's tests and, as carvelle-fake-portal, by the browser tests.
#pragma once

#include <gio/gio.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace carvelle::testing {

// GDBus checks incoming calls against this description and answers unknown methods or wrong
// argument types itself, so the handler in serve() can unpack its parameters without testing them.
// Signals are emitted without being declared here.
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
  // Zero means nothing was registered, and the destructor then skips the unregistering.
  guint object = 0;
  GMainContext* context = nullptr;
  GMainLoop* loop = nullptr;
  std::thread thread;
  // Guards `bound` and `lastRequest`, which the portal's thread writes while a test reads them
  // through the ...Now() methods. It is not recursive, so nothing called from the BindShortcuts
  // handler may take it again.
  std::mutex lock;
  std::vector<std::pair<std::string, std::string>> bound;  // id, preferred trigger
  std::string session;
  // The unique bus name of the latest caller; respond() addresses its signal to this name alone.
  std::string client;
  std::atomic<int> bindCalls{0};
  // How the stand-in answers (set before start()): a D-Bus error for the
  // call, or the Response code (-1: no Response at all).
  bool createError = false, bindError = false;
  // 0 grants the request; the tests use 1 for a cancellation by the user and 2 for another
  // failure.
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

  // Builds the path from the caller's bus name and token, as the portal convention has it, so a
  // client can work it out beforehand and subscribe before it calls. For sender ":1.42" and token
  // "t" the result ends in "request/1_42/t".
  static std::string requestPath(const std::string& sender, const char* token) {
    std::string s = sender.substr(1);
    for (char& c : s)
      if (c == '.') c = '_';
    return std::string("/org/freedesktop/portal/desktop/request/") + s + "/" + token;
  }
  // Takes over `results`, which arrives as a floating reference: the emitted signal consumes it,
  // and when no Response is wanted it has to be sunk and released by hand.
  void respond(const std::string& path, GVariant* results, int code = 0) {
    if (code < 0) {
      g_variant_unref(g_variant_ref_sink(results));
      return;
    }
    g_dbus_connection_emit_signal(bus, client.c_str(), path.c_str(), "org.freedesktop.portal.Request", "Response",
                                  g_variant_new("(u@a{sv})", static_cast<guint32>(code), results), nullptr);
  }
  void start() {
    // The thread holds a reference to this local. That works because start() does not return
    // before the flag is set, and the thread does not touch it afterwards.
    std::atomic<bool> ready{false};
    context = g_main_context_new();
    loop = g_main_loop_new(context, FALSE);
    thread = std::thread([this, &ready] {
      // GDBus delivers calls to the context that is the thread's default when the object is
      // registered. This must therefore come before serve(), or the loop below would never see the
      // client's calls.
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
    // Without a bus, start() still returns normally; callers have to look at `bus` to learn of the
    // failure.
    if (!bus) return;
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable vtable = {
        [](GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* method, GVariant* params,
           GDBusMethodInvocation* invocation, gpointer self) {
          auto* portal = static_cast<FakePortal*>(self);
          portal->client = sender;
          // The description offers two methods, so whatever is not CreateSession is BindShortcuts.
          const bool create = g_strcmp0(method, "CreateSession") == 0;
          // An error reply ends the call before anything is recorded: a refused BindShortcuts
          // neither raises bindCalls nor changes the bound list.
          if (create ? portal->createError : portal->bindError) {
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed", "refused");
            return;
          }
          if (create) {
            GVariant* options = nullptr;
            g_variant_get(params, "(@a{sv})", &options);
            const gchar* token = nullptr;
            const gchar* sessionToken = nullptr;
            // The "&s" strings point into `options`, so it is released only after the last use of
            // the tokens.
            g_variant_lookup(options, "handle_token", "&s", &token);
            g_variant_lookup(options, "session_handle_token", "&s", &sessionToken);
            const std::string path = requestPath(sender, token);
            std::string s = std::string(sender).substr(1);
            for (char& c : s)
              if (c == '.') c = '_';
            portal->session = "/org/freedesktop/portal/desktop/session/" + s + "/" + sessionToken;
            // The method reply goes out before the Response signal, so the client has the
            // request's path before the outcome. The BindShortcuts branch keeps the same order.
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
          // Held until the handler returns. bindCalls rises before the list is filled, but a test
          // that sees the new count and then calls boundNow() waits here for the complete batch.
          std::lock_guard guard(portal->lock);
          // Each call replaces the whole list, so a key left out of the latest batch is no longer
          // bound.
          portal->bound.clear();
          portal->bindCalls += 1;
          const gchar* id = nullptr;
          GVariant* props = nullptr;
          // `props` is a new reference on each turn and must be released; `trigger` points into
          // it, so the pair is copied first. A shortcut without a preferred trigger is recorded
          // with an empty one.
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
          // `version` is the sole property described above, so the name need not be looked at.
          return g_variant_new_uint32(1);
        },
        nullptr,
        {}};
    object = g_dbus_connection_register_object(bus, "/org/freedesktop/portal/desktop", info->interfaces[0], &vtable, this,
                                               nullptr, nullptr);
    // The registration keeps its own reference to the interface description.
    g_dbus_node_info_unref(info);
    // The name is requested last, so a client that finds the portal on the bus also finds its
    // object registered.
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                  "RequestName", g_variant_new("(su)", "org.freedesktop.portal.Desktop", 0u),
                                                  G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply) g_variant_unref(reply);
  }
  // Sent without a destination, so it reaches whichever clients subscribed to it. The session path
  // is the one made by the latest CreateSession, which must have happened for the client to
  // recognise the signal.
  void emit(const char* signal, const std::string& id) {
    g_dbus_connection_emit_signal(bus, nullptr, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.GlobalShortcuts",
                                  signal, g_variant_new("(ost@a{sv})", session.c_str(), id.c_str(), guint64{0},
                                                        g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
                                  nullptr);
  }
  ~FakePortal() {
    // The loop is stopped and the thread joined first, because the handlers use the connection and
    // the members released below.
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

}  // namespace carvelle::testing
