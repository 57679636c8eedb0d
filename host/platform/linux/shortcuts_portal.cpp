/*
 * Keeps a set of key chords bound through the desktop portal over D-Bus. grab() and release() only
 * change keys_ and queue one idle callback; rebind() then closes the old session and asks for a
 * new one, onSessionCreated() binds the whole set in it, and onSignal() passes presses and
 * releases to the handler. A portal request is answered twice: by the method reply, which matters
 * only when it is an error, and by a later Response signal with the result. Failures of the
 * current request meet in fail(). The work happens in GLib callbacks, so the main loop must be
 * running.
 */
#include "platform/linux/shortcuts_portal.h"

#include <iostream>

#include "commands/shortcut_commands.h"

namespace carvelle::platform::linux_host {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kShortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";
constexpr int kCallTimeoutMs = 5000;

// The session a BindShortcuts call was made for: its failure counts only while
// that session is still the one in use.
struct BindCall {
  PortalShortcuts* self;
  std::string session;
};

// Takes ownership of the error and frees it, so the caller must not use it afterwards. A null
// error prints the text alone.
void logError(const char* what, GError* error) {
  std::cerr << "[shortcuts] " << what << (error ? std::string("：") + error->message : std::string()) << "\n";
  if (error) g_error_free(error);
}

}  // namespace

std::unique_ptr<PortalShortcuts> PortalShortcuts::connect() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    g_clear_error(&error);
    return nullptr;
  }
  // The interface answers its version only where the desktop implements it.
  GVariant* version = g_dbus_connection_call_sync(
      bus, kPortal, kPortalPath, "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", kShortcutsInterface, "version"), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr,
      &error);
  // Any failed call, also one without an answer within 1000 ms, counts as no portal. The bus
  // reference is given back here, since no object will own it.
  if (!version) {
    g_clear_error(&error);
    g_object_unref(bus);
    return nullptr;
  }
  g_variant_unref(version);
  // The constructor is private, which make_unique cannot reach. The new object takes over the bus
  // reference and drops it in its destructor.
  return std::unique_ptr<PortalShortcuts>(new PortalShortcuts(bus));
}

PortalShortcuts::PortalShortcuts(GDBusConnection* bus) : bus_(bus) {
  // Only the portal itself is heard, and only for our session (see onSignal):
  // any other client of the bus may send signals on these paths.
  signals_ = g_dbus_connection_signal_subscribe(bus_, kPortal, kShortcutsInterface, nullptr, kPortalPath, nullptr,
                                                G_DBUS_SIGNAL_FLAGS_NONE, onSignal, this, nullptr);
}

PortalShortcuts::~PortalShortcuts() {
  // The idle callback and both subscriptions hold a raw pointer to this object, so they are
  // removed first, while bus_ is still referenced.
  if (bindSource_) g_source_remove(bindSource_);
  if (response_) g_dbus_connection_signal_unsubscribe(bus_, response_);
  if (signals_) g_dbus_connection_signal_unsubscribe(bus_, signals_);
  closeSession();
  g_object_unref(bus_);
}

void PortalShortcuts::onSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal,
                               GVariant* params, gpointer self) {
  auto* portal = static_cast<PortalShortcuts*>(self);
  const bool pressed = g_strcmp0(signal, "Activated") == 0;
  if (!pressed && g_strcmp0(signal, "Deactivated") != 0) return;
  const gchar* session = nullptr;
  const gchar* id = nullptr;
  // The & forms borrow both strings from params: they are not freed here and are valid only during
  // this call. The last two values are skipped.
  g_variant_get(params, "(&o&st@a{sv})", &session, &id, nullptr, nullptr);
  // Drops signals of a session already replaced and of ids released since then.
  if (!id || portal->session_ != (session ? session : "") || !portal->keys_.count(id)) return;
  if (portal->handler_) portal->handler_(id, pressed);
}

// The empty result says only that the key was recorded. Grabbing an id again overwrites its chord
// and queues a new bind.
std::string PortalShortcuts::grab(const std::string& id, const KeyChord& chord) {
  keys_[id] = chord;
  scheduleBind();
  return {};
}

void PortalShortcuts::release(const std::string& id) {
  // An unknown id changes nothing, so it does not cost a new session.
  if (keys_.erase(id)) scheduleBind();
}

void PortalShortcuts::scheduleBind() {
  // Registrations come one by one: the portal gets the whole set once.
  if (bindSource_) return;
  bindSource_ = g_idle_add(
      [](gpointer self) -> gboolean {
        auto* portal = static_cast<PortalShortcuts*>(self);
        // Cleared before anything else, because this source ends on return: a stale id would block
        // every later bind and make the destructor remove a source that is gone.
        portal->bindSource_ = 0;
        portal->rebind();
        return G_SOURCE_REMOVE;
      },
      this);
}

// Works out the object path on which the portal will answer, from our unique bus name and the
// token. The name ":1.42" with the token "carvelle3" gives
// /org/freedesktop/portal/desktop/request/1_42/carvelle3.
std::string PortalShortcuts::requestPath(const std::string& token) const {
  std::string sender = g_dbus_connection_get_unique_name(bus_);
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (char& c : sender)
    if (c == '.') c = '_';
  return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

// Waits for one Response on the path and hands its code and results to onResponse. There is one
// watch at a time: a new one cancels the one before, whose answer is then no longer heard.
void PortalShortcuts::watchResponse(const std::string& path, void (*onResponse)(PortalShortcuts*, guint32, GVariant*)) {
  if (response_) g_dbus_connection_signal_unsubscribe(bus_, response_);
  struct Watch {
    PortalShortcuts* self;
    void (*run)(PortalShortcuts*, guint32, GVariant*);
  };
  response_ = g_dbus_connection_signal_subscribe(
      bus_, kPortal, "org.freedesktop.portal.Request", "Response", path.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* params, gpointer data) {
        auto* watch = static_cast<Watch*>(data);
        // Starts as a failure, since both handlers take 0 alone as success.
        guint32 code = 2;
        GVariant* results = nullptr;
        g_variant_get(params, "(u@a{sv})", &code, &results);
        // Copied out before the unsubscribe, after which the Watch may be freed.
        PortalShortcuts* self = watch->self;
        auto run = watch->run;
        g_dbus_connection_signal_unsubscribe(self->bus_, self->response_);
        // Reset before run(), because onSessionCreated() starts the next watch and stores its id
        // here; a reset afterwards would lose that id.
        self->response_ = 0;
        run(self, code, results);
        if (results) g_variant_unref(results);
      },
      new Watch{this, onResponse}, [](gpointer data) { delete static_cast<Watch*>(data); });
}

// Sends Close without waiting for an answer. Clearing session_ at once makes onSignal() ignore
// whatever the old session still sends.
void PortalShortcuts::closeSession() {
  if (session_.empty()) return;
  g_dbus_connection_call(bus_, kPortal, session_.c_str(), "org.freedesktop.portal.Session", "Close", nullptr, nullptr,
                         G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr, nullptr);
  session_.clear();
}

void PortalShortcuts::rebind() {
  // A changed set goes to a new session: the desktop shows the keys once more.
  if (creating_) return;
  closeSession();
  if (keys_.empty()) return;
  // Holds back further rebinds until the session is there. Keys grabbed meanwhile are not lost:
  // onSessionCreated() builds its list from keys_ as it is then.
  creating_ = true;
  // One counter feeds all tokens, so no path is used twice by this object: the first round uses
  // carvelle1 and carvellesession1 here, and carvelle2 for its bind.
  const std::string token = "carvelle" + std::to_string(++tokens_);
  const std::string sessionToken = "carvellesession" + std::to_string(tokens_);
  // Subscribed before the call goes out, or a quick answer could be missed.
  watchResponse(requestPath(token), onSessionCreated);
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "session_handle_token", g_variant_new_string(sessionToken.c_str()));
  g_dbus_connection_call(bus_, kPortal, kPortalPath, kShortcutsInterface, "CreateSession", g_variant_new("(a{sv})", &options),
                         G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr,
                         [](GObject* source, GAsyncResult* result, gpointer self) {
                           GError* error = nullptr;
                           GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
                           if (reply) {
                             g_variant_unref(reply);
                             return;
                           }
                           auto* portal = static_cast<PortalShortcuts*>(self);
                           // After an error the Response handler may never run, so the flag must
                           // be cleared here too, or rebind() would stay blocked.
                           portal->creating_ = false;
                           logError("无法向桌面申请全局快捷键", error);
                           portal->fail(portal->wantedIds(), "无法向桌面申请全局快捷键");
                         },
                         this);
}

std::vector<std::string> PortalShortcuts::wantedIds() const {
  std::vector<std::string> ids;
  for (const auto& [id, chord] : keys_) ids.push_back(id);
  return ids;
}

void PortalShortcuts::fail(std::vector<std::string> ids, const std::string& reason) {
  // Keys the desktop did not take are not held: grab() must not have
  // answered success for nothing, so the registry hears which went. The
  // request is over: a late answer to it must not drop keys asked for again.
  if (response_) g_dbus_connection_signal_unsubscribe(bus_, response_);
  response_ = 0;
  binding_.clear();
  closeSession();
  // Ids released while the request was running are no longer in keys_ and are not reported.
  std::vector<std::string> dropped;
  for (const auto& id : ids)
    if (keys_.erase(id)) dropped.push_back(id);
  // Keys asked for after the failed request get a request of their own.
  if (!keys_.empty()) scheduleBind();
  // Comes last, so a handler that calls back into grab() finds the state already settled.
  if (!dropped.empty() && failed_) failed_(dropped, reason);
}

void PortalShortcuts::onSessionCreated(PortalShortcuts* self, guint32 code, GVariant* results) {
  self->creating_ = false;
  const gchar* handle = nullptr;
  if (code != 0 || !results || !g_variant_lookup(results, "session_handle", "&s", &handle) || !handle) {
    const char* reason = code == 1 ? "全局快捷键被用户取消" : "桌面没有建立全局快捷键会话";
    logError(reason, nullptr);
    self->fail(self->wantedIds(), reason);
    return;
  }
  // The handle points into results, which are released after this function returns; session_ keeps
  // a copy.
  self->session_ = handle;
  // Records exactly the ids sent now, so a refused bind drops these and not keys grabbed later.
  self->binding_ = self->wantedIds();
  const std::string token = "carvelle" + std::to_string(++self->tokens_);
  self->watchResponse(self->requestPath(token), onBound);
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("a(sa{sv})"));
  for (const auto& [id, chord] : self->keys_) {
    GVariantBuilder props;
    g_variant_builder_init(&props, G_VARIANT_TYPE_VARDICT);
    const std::string description = "卡维尔 " + id;
    const std::string trigger = commands::portalTrigger(chord);
    g_variant_builder_add(&props, "{sv}", "description", g_variant_new_string(description.c_str()));
    g_variant_builder_add(&props, "{sv}", "preferred_trigger", g_variant_new_string(trigger.c_str()));
    g_variant_builder_add(&list, "(sa{sv})", id.c_str(), &props);
  }
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_dbus_connection_call(self->bus_, kPortal, kPortalPath, kShortcutsInterface, "BindShortcuts",
                         g_variant_new("(oa(sa{sv})sa{sv})", handle, &list, "", &options), G_VARIANT_TYPE("(o)"),
                         G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr,
                         [](GObject* source, GAsyncResult* result, gpointer data) {
                           // Frees the BindCall on both paths, the early return included.
                           std::unique_ptr<BindCall> call(static_cast<BindCall*>(data));
                           GError* error = nullptr;
                           GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
                           if (reply) {
                             g_variant_unref(reply);
                             return;
                           }
                           logError("桌面没有接受全局快捷键", error);
                           // A set changed since then is already on its way in a session of its own.
                           if (call->self->session_ == call->session)
                             call->self->fail(call->self->binding_, "桌面没有接受全局快捷键");
                         },
                         new BindCall{self, self->session_});
}

// Success needs no work: the keys stay in keys_ and their presses arrive through onSignal().
void PortalShortcuts::onBound(PortalShortcuts* self, guint32 code, GVariant*) {
  if (code == 0) return;
  const char* reason = code == 1 ? "全局快捷键被用户取消" : "桌面没有接受全局快捷键";
  logError(reason, nullptr);
  self->fail(self->binding_, reason);
}

}  // namespace carvelle::platform::linux_host
