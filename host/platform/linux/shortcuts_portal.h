// Global shortcuts through the desktop's portal
// (org.freedesktop.portal.GlobalShortcuts over the session bus): the way a
// Wayland desktop lets a program hear its keys while a game has the focus.
// The desktop asks the user once to confirm the keys and may assign others.
#pragma once

#include <gio/gio.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace carvelle::platform::linux_host {

class PortalShortcuts final : public GlobalShortcuts {
 public:
  // The portal when the session bus offers it, else null.
  static std::unique_ptr<PortalShortcuts> connect();
  ~PortalShortcuts() override;

  void setHandler(Handler handler) override { handler_ = std::move(handler); }
  void setFailureHandler(FailureHandler handler) override { failed_ = std::move(handler); }
  // Adds the key to the set bound with the portal; the binding itself is
  // asynchronous (the desktop may show a dialog). Keys of a failed or
  // cancelled binding are dropped and reported to the failure handler.
  std::string grab(const std::string& id, const KeyChord& chord) override;
  void release(const std::string& id) override;
  std::string kind() const override { return "portal"; }

 private:
  explicit PortalShortcuts(GDBusConnection* bus);
  void scheduleBind();
  void rebind();
  void closeSession();
  std::vector<std::string> wantedIds() const;
  // Takes its own copy: `ids` may be binding_, which it clears.
  void fail(std::vector<std::string> ids, const std::string& reason);
  std::string requestPath(const std::string& token) const;
  void watchResponse(const std::string& path, void (*onResponse)(PortalShortcuts*, guint32, GVariant*));
  static void onSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal, GVariant* params,
                       gpointer self);
  static void onSessionCreated(PortalShortcuts* self, guint32 code, GVariant* results);
  static void onBound(PortalShortcuts* self, guint32 code, GVariant* results);

  GDBusConnection* bus_;
  Handler handler_;
  FailureHandler failed_;
  std::map<std::string, KeyChord> keys_;
  std::vector<std::string> binding_;  // the ids of the BindShortcuts request in flight or last made
  std::string session_;
  bool creating_ = false;
  guint bindSource_ = 0;
  guint signals_ = 0;
  guint response_ = 0;
  unsigned tokens_ = 0;
};

}  // namespace carvelle::platform::linux_host
