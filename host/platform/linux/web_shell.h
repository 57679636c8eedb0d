// The web side of the Linux host: one web context (one page store for every
// window), the carvelle://app/ scheme serving the archive, and the windows
// with their views, each with its own content manager carrying the bridge.
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "archive/archive.h"
#include "commands/command.h"
#include "platform/linux/gtk_window.h"
#include "platform/platform.h"

namespace carvelle::platform::linux_host {

struct ShellSettings {
  const archive::Archive* archive = nullptr;
  const commands::Dispatcher* dispatcher = nullptr;
  std::string token;
  bool automation = false;
  std::filesystem::path engineDataFolder;
  std::filesystem::path engineCacheFolder;
  // Called once the "main" window is gone.
  std::function<void()> mainDestroyed;
};

// Sets the icon of every window, made now or later, from the archive's bundle
// icons (icons/…), or from the page's own icon when the archive has none.
void setDefaultIconFromArchive(const archive::Archive& archive);

class WebShell final : public WindowRegistry {
 public:
  explicit WebShell(ShellSettings settings);
  ~WebShell() override;

  Window* find(std::string_view label) override;
  std::string create(const WindowOptions& options) override;
  std::optional<Point> cursorPosition() override;
  std::vector<Monitor> monitors() override;
  std::vector<std::string> labels() override;
  DesktopInfo desktop() override;
  bool emit(std::string_view label, std::string_view event, const std::string& payloadJson) override;

  // Creates the hidden main window on index.html.
  void createMainWindow();
  // Delivers a host event to the page of one window.
  void emit(GtkWindowImpl& window, std::string_view event, const commands::Json& payload);

 private:
  static void onSchemeRequest(WebKitURISchemeRequest* request, gpointer self);
  static gboolean onScriptMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                  gpointer self);
  static gboolean onDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer self);
  static WebKitWebView* onAutomationCreateView(WebKitAutomationSession*, gpointer self);
  static gboolean onContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer);
  static void onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer self);
  static void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);

  void serve(WebKitURISchemeRequest* request);
  void respond(WebKitURISchemeRequest* request, const std::string& path, std::optional<std::string> body);
  void deliver(GtkWindowImpl& window, std::string_view event, const std::string& payloadJson);
  GtkWindowImpl* windowOfView(WebKitWebView* view);
  GtkWindowImpl* windowOfManager(WebKitUserContentManager* manager);
  WebKitWebView* newView(const std::string& label, bool transparent);

  ShellSettings settings_;
  WebKitWebContext* context_ = nullptr;
  std::map<std::string, std::unique_ptr<GtkWindowImpl>, std::less<>> windows_;
  std::map<WebKitUserContentManager*, std::string> managers_;
};

}  // namespace carvelle::platform::linux_host
