/*
 * Hosts the app's windows with GTK and WebKitGTK and serves their pages from an archive under the
 * app's own URI scheme. The constructor sets up one web context; create() puts a view in a window,
 * and the view's requests come back to serve(). Page scripts reach the host through
 * onScriptMessage(), which finds the window through managers_ and windows_ and hands the message
 * to the router; the host answers back with emit(), which runs a script in the page.
 * onDecidePolicy() rules on where a view may go. GTK and WebKit are used on the main thread, and
 * only large archive reads run on another.
 */
#include "platform/linux/web_shell.h"

#include <libsoup/soup.h>

#include <carvelle/config.h>
#include <iostream>

#include "app/download_name.h"
#include "app/link_rule.h"
#include "app/navigation_rule.h"
#include "archive/archive_format.h"
#include "archive/csp.h"
#include "archive/error_page.h"
#include "archive/mime.h"
#include "archive/request_path.h"
#include "bridge/bridge_script.h"
#include "bridge/router.h"
#include "commands/args.h"

namespace carvelle::platform::linux_host {
namespace {

// Compared with an entry's unpacked size in serve(): 262143 bytes are read directly, 262144
// already go to a worker thread.
constexpr std::uint64_t kDecodeInThreadAbove = 256 * 1024;

// Adds the slash itself, so the path comes without one, as in "index.html".
std::string originUrl(std::string_view path) { return std::string(config::kOrigin) + "/" + std::string(path); }

// The text is copied because the engine may read the stream after this function has returned;
// g_free releases the copy along with the stream.
void finishWithText(WebKitURISchemeRequest* request, int status, const char* text) {
  GInputStream* stream = g_memory_input_stream_new_from_data(g_strdup(text), static_cast<gssize>(strlen(text)), g_free);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(strlen(text)));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, "text/plain; charset=utf-8");
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

// Each view remembers the archive path of its window's own page.
constexpr const char* kHomePageKey = "carvelle-home-page";

// Falls back to index.html for a null view and for a view on which no path has been stored.
std::string homePageOf(WebKitWebView* view) {
  const char* home = view ? static_cast<const char*>(g_object_get_data(G_OBJECT(view), kHomePageKey)) : nullptr;
  return home ? home : "index.html";
}

// A path the archive does not serve: our error page, which leads back to the
// requesting window's own page.
void finishWithErrorPage(WebKitURISchemeRequest* request, int status) {
  const std::string page = archive::errorPage(homePageOf(webkit_uri_scheme_request_get_web_view(request)));
  GInputStream* stream =
      g_memory_input_stream_new_from_data(g_memdup2(page.data(), page.size()), static_cast<gssize>(page.size()), g_free);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(page.size()));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, "text/html; charset=utf-8");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", "text/html; charset=utf-8");
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(headers, "Content-Security-Policy", archive::errorPagePolicy().c_str());
  // The response takes ownership of the headers, so they are not released here.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

// The part of "carvelle://app/x?y" that names the host: "app".
std::string hostOf(const char* uri) {
  std::string_view u(uri ? uri : "");
  const std::string prefix = std::string(config::kScheme) + "://";
  // A null address or one of another scheme gives an empty string.
  if (!u.starts_with(prefix)) return {};
  u.remove_prefix(prefix.size());
  // With none of these characters present, find_first_of gives npos and substr takes the whole
  // rest.
  return std::string(u.substr(0, u.find_first_of("/?#")));
}

}  // namespace

namespace {

// Decodes image bytes, fitted to a square of the given size, or at their own size when it is 0.
// Returns null for data that does not decode, else a reference the caller must release.
GdkPixbuf* pixbufOf(const std::string& bytes, int size) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  if (size > 0) gdk_pixbuf_loader_set_size(loader, size, size);
  const bool written =
      gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr);
  // Closed even after a failed write, because a loader has to be closed before its last reference
  // goes.
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  // The loader owns the pixbuf, so it takes a reference of our own to outlive the loader.
  if (pixbuf) g_object_ref(pixbuf);
  g_object_unref(loader);
  return pixbuf;
}

}  // namespace

void setDefaultIconFromArchive(const archive::Archive& archive) {
  // Both sizes, so the window manager and the task switcher each take the
  // nearer one (_NET_WM_ICON carries both). The 256-pixel bundle icon stays
  // out: GDK leaves an icon list that large out of the X11 property.
  GList* icons = nullptr;
  // A missing or undecodable icon is skipped; one good size is enough to keep the fallback below
  // from running.
  for (const char* path : {"icons/32x32.png", "icons/128x128.png"}) {
    const auto bytes = archive.read(path);
    if (GdkPixbuf* icon = bytes ? pixbufOf(*bytes, 0) : nullptr) icons = g_list_append(icons, icon);
  }
  // An archive packed from a folder without the bundle icons still has the page's own.
  if (!icons) {
    const auto bytes = archive.read("assets/icons/carvelle.svg");
    if (GdkPixbuf* icon = bytes ? pixbufOf(*bytes, 128) : nullptr) icons = g_list_append(icons, icon);
  }
  if (!icons) return;
  gtk_window_set_default_icon_list(icons);
  // GTK holds its own references to the icons, so ours go together with the list.
  g_list_free_full(icons, g_object_unref);
}

WebShell::WebShell(ShellSettings settings) : settings_(std::move(settings)) {
  const std::string data = settings_.engineDataFolder.string();
  const std::string cache = settings_.engineCacheFolder.string();
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  // The data manager can be given only while the context is being constructed, so the folders must
  // be settled before this point.
  context_ = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager, nullptr));
  g_object_unref(manager);

  const std::string scheme(config::kScheme);
  // The handler gets this object as a raw pointer, so the shell must outlive the requests made
  // through the context.
  webkit_web_context_register_uri_scheme(context_, scheme.c_str(), onSchemeRequest, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
  // Without these two registrations the engine would treat the custom scheme as an insecure origin
  // and would not allow CORS requests to it.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());

  // The engine has no save-file picker: a page's download (a Blob export)
  // asks the user where to save it.
  g_signal_connect(context_, "download-started", G_CALLBACK(onDownloadStarted), this);

  if (settings_.automation) {
    // A WebDriver session can start only when the context allows it. newView() marks its views as
    // controlled from the same setting, and both are needed.
    webkit_web_context_set_automation_allowed(context_, TRUE);
    g_signal_connect(context_, "automation-started", G_CALLBACK(onAutomationStarted), this);
  }
}

WebShell::~WebShell() {
  // The windows go before the context in which their views were created.
  windows_.clear();
  if (context_) g_object_unref(context_);
}

// The pointer is borrowed and null for an unknown label. Do not keep it, since the window can be
// destroyed from the main loop.
Window* WebShell::find(std::string_view label) {
  const auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

// GDK gives logical pixels, which are multiplied by the monitor's whole-number scale: the point
// (400, 300) at scale 2 becomes (800, 600). No display, seat or pointer gives an empty result.
std::optional<Point> WebShell::cursorPosition() {
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return std::nullopt;
  GdkScreen* screen = nullptr;
  int x = 0, y = 0;
  gdk_device_get_position(pointer, &screen, &x, &y);
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
  const int f = monitor ? gdk_monitor_get_scale_factor(monitor) : 1;
  return Point{x * f, y * f};
}

// Scales each rectangle by its own monitor's factor, as cursorPosition() does, so the two can be
// compared. A monitor of 1920 by 1080 logical pixels at scale 2 is reported as 3840 by 2160.
// Without a display the list is empty.
std::vector<Monitor> WebShell::monitors() {
  std::vector<Monitor> out;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return out;
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    GdkRectangle r{}, work{};
    gdk_monitor_get_geometry(monitor, &r);
    gdk_monitor_get_workarea(monitor, &work);
    const int f = gdk_monitor_get_scale_factor(monitor);
    out.push_back({r.x * f, r.y * f, r.width * f, r.height * f, static_cast<double>(f), work.x * f, work.y * f,
                   work.width * f, work.height * f});
  }
  return out;
}

void WebShell::onSchemeRequest(WebKitURISchemeRequest* request, gpointer self) {
  static_cast<WebShell*>(self)->serve(request);
}

// Checks method, host, path and archive entry in that order. Each failure finishes the request and
// returns at once, because a request must be finished exactly once.
void WebShell::serve(WebKitURISchemeRequest* request) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (method && strcmp(method, "GET") != 0 && strcmp(method, "HEAD") != 0)
    return finishWithText(request, 405, "method not allowed");
  if (hostOf(webkit_uri_scheme_request_get_uri(request)) != config::kOriginHost)
    return finishWithErrorPage(request, 404);
  const auto path = archive::resolveRequestPath(webkit_uri_scheme_request_get_path(request));
  if (!path) return finishWithErrorPage(request, 403);
  // Reported as absent even when the archive holds it.
  if (*path == archive::kCspHashesEntry) return finishWithErrorPage(request, 404);
  const auto entry = settings_.archive->find(*path);
  if (!entry) return finishWithErrorPage(request, 404);
  // An entry that is listed but cannot be read arrives in respond() as an empty optional and
  // becomes a 404 there.
  if (entry->originalSize < kDecodeInThreadAbove) return respond(request, *path, settings_.archive->read(*path));

  // Large entries (fonts, big datasets) decode off the main thread, so the
  // page and the windows keep moving meanwhile.
  struct Job {
    WebShell* shell;
    WebKitURISchemeRequest* request;
    std::string path;
    std::optional<std::string> body;
  };
  // Takes a reference to the request, which must stay alive until the worker is done; the
  // completion callback drops it. The path is copied because this stack frame will be gone by
  // then.
  auto* job = new Job{this, WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)), *path, std::nullopt};
  // The completion callback runs in the main context in which the task was created, so respond()
  // touches WebKit objects on the main thread only.
  GTask* task = g_task_new(
      nullptr, nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        auto* j = static_cast<Job*>(data);
        j->shell->respond(j->request, j->path, std::move(j->body));
        g_object_unref(j->request);
        delete j;
      },
      job);
  g_task_set_task_data(task, job, nullptr);
  g_task_run_in_thread(task, [](GTask* t, gpointer, gpointer data, GCancellable*) {
    auto* j = static_cast<Job*>(data);
    // Runs on a worker thread, possibly while the main thread reads another entry, so reads of the
    // archive must allow that. The body passes to the main thread with the task's return and is
    // not used by both at once.
    j->body = j->shell->settings_.archive->read(j->path);
    g_task_return_boolean(t, TRUE);
  });
  // The running task holds a reference of its own.
  g_object_unref(task);
}

void WebShell::respond(WebKitURISchemeRequest* request, const std::string& path, std::optional<std::string> body) {
  if (!body) return finishWithErrorPage(request, 404);
  const gsize length = body->size();
  // For an empty entry g_memdup2 returns null, which g_bytes_new_take accepts with a length of 0.
  GBytes* bytes = g_bytes_new_take(g_memdup2(body->data(), length), length);
  // The bytes are copied by now; dropping the string keeps a large entry from staying in memory
  // twice.
  body.reset();
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  const std::string type(archive::mimeTypeFor(path));
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // The header list replaces what the response knew, so it names the type too.
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  // Makes the engine go by the type named above instead of guessing one from the content.
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  if (archive::isHtml(path)) {
    const auto& all = settings_.archive->scriptHashes();
    // A page without recorded hashes still gets a policy, built from an empty list.
    const auto it = all.find(path);
    const std::string policy = archive::contentSecurityPolicy(it == all.end() ? std::vector<std::string>{} : it->second);
    soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

// Gives each view a content manager of its own, because the manager is what later identifies the
// window a script message came from. The returned view has no owner yet; create() puts it into a
// window, which takes it over.
WebKitWebView* WebShell::newView(const std::string& label, bool transparent) {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  const std::string handler(bridge::kHandlerName);
  // The detail after "::" limits the signal to messages for this one handler.
  const std::string signal = "script-message-with-reply-received::" + handler;
  // Connect before registering, or the first message can be missed.
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(onScriptMessage), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, handler.c_str(), nullptr);
  // Goes only into the top frame and only under the app's own origin, so subframes and other
  // addresses do not get the script made with the token. Running at document start puts the bridge
  // in place before the page's own scripts.
  const std::string script = bridge::bridgeScript(settings_.token, label);
  const std::string allow = originUrl("*");
  const char* allowList[] = {allow.c_str(), nullptr};
  WebKitUserScript* user = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowList, nullptr);
  webkit_user_content_manager_add_script(manager, user);
  webkit_user_script_unref(user);
  // Must be there before the page sends its first message, since a manager without an entry is
  // refused. The destroyed hook in create() takes it out again.
  managers_[manager] = label;

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  // The inspector for page work: CARVELLE_DEVTOOLS=1.
  const char* devtools = g_getenv("CARVELLE_DEVTOOLS");
  // Only the exact value 1 counts. It also leaves the engine's context menu whole, because
  // onContextMenu() is then not connected.
  const bool inspect = devtools && strcmp(devtools, "1") == 0;
  webkit_settings_set_enable_developer_extras(settings, inspect);

  // A second window's view runs in the main view's page process: no new
  // process to start, so the ball window is ready sooner.
  auto* main = label == "main" ? nullptr : static_cast<GtkWindowImpl*>(find("main"));
  // A related view takes its web context from the main view, so context_ is named only in the
  // other branch. That branch serves the main window and any window made while there is none.
  auto* view = WEBKIT_WEB_VIEW(main ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", main->view(), "user-content-manager",
                                                   manager, "settings", settings, "is-controlled-by-automation",
                                                   settings_.automation ? TRUE : FALSE, nullptr)
                                    : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager",
                                                   manager, "settings", settings, "is-controlled-by-automation",
                                                   settings_.automation ? TRUE : FALSE, nullptr));
  // The view holds its own references to both objects.
  g_object_unref(settings);
  g_object_unref(manager);
  if (transparent) {
    // The window's RGBA visual alone is not enough: the view would still paint an opaque
    // background behind the page.
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view, &clear);
  }
  g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), this);
  if (!inspect) g_signal_connect(view, "context-menu", G_CALLBACK(onContextMenu), nullptr);
  // The policy decisions keep the top frame on the window's own page; should
  // anything else ever be committed there, the window goes back to its page.
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent event, gpointer) {
                     // At this stage the view's address is the one that was committed; at an
                     // earlier one it need not be.
                     if (event != WEBKIT_LOAD_COMMITTED) return;
                     const char* uri = webkit_web_view_get_uri(v);
                     if (bridge::isOwnOrigin(uri ? uri : "")) return;
                     std::cerr << "[window] 主框架离开了本应用，正在回到本窗口的页面\n";
                     // The page's path is stored on the view itself, so this callback needs no
                     // pointer to the shell.
                     webkit_web_view_load_uri(v, originUrl(homePageOf(v)).c_str());
                   }),
                   nullptr);
  // A crashed page process would leave an empty window: load the page again.
  g_signal_connect(view, "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView* v, WebKitWebProcessTerminationReason reason, gpointer) {
                     // The host ended this process itself, so it is no crash.
                     if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
                     // A page that keeps crashing is not reloaded for ever.
                     const auto reloads = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(v), "carvelle-reloads"));
                     // The count lives on the view and is not reset by a good load. Counts 0, 1
                     // and 2 each lead to a reload, and the fourth crash in the view's life leaves
                     // it empty.
                     if (reloads >= 3) {
                       std::cerr << "[window] 页面进程多次意外退出，不再重新载入\n";
                       return;
                     }
                     g_object_set_data(G_OBJECT(v), "carvelle-reloads", GINT_TO_POINTER(reloads + 1));
                     std::cerr << "[window] 页面进程意外退出，正在重新载入\n";
                     webkit_web_view_reload(v);
                   }),
                   nullptr);
  // No engine error page ever replaces ours: a refused or failed load leaves
  // the page as it was (paths the archive lacks get our own error page).
  g_signal_connect(view, "load-failed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer) -> gboolean {
                     // TRUE says the failure is handled, which keeps the engine from loading an
                     // error page of its own.
                     return TRUE;
                   }),
                   nullptr);
  return view;
}

// Returns an empty string on success, else a message for the user. Both checks come before any
// widget is made, so a refused call leaves nothing behind.
std::string WebShell::create(const WindowOptions& o) {
  if (o.label.empty() || find(o.label)) return "窗口标签已存在或为空：" + o.label;
  if (!bridge::isOwnOrigin(o.url)) return "窗口只能打开本应用的页面";

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), o.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), static_cast<int>(o.width), static_cast<int>(o.height));
  // Transparency needs an RGBA visual and a running compositor. When either is missing the window
  // stays opaque, and this flag tells newView() to keep the view opaque too.
  bool transparent = false;
  if (o.transparent) {
    GdkScreen* screen = gtk_widget_get_screen(window);
    GdkVisual* rgba = gdk_screen_get_rgba_visual(screen);
    if (rgba && gdk_screen_is_composited(screen)) {
      // The visual has to be set before the window is realized; later it would have no effect.
      gtk_widget_set_visual(window, rgba);
      gtk_widget_set_app_paintable(window, TRUE);
      transparent = true;
    }
  }
  gtk_window_set_decorated(GTK_WINDOW(window), o.decorations);
  gtk_window_set_resizable(GTK_WINDOW(window), o.resizable);
  gtk_window_set_keep_above(GTK_WINDOW(window), o.alwaysOnTop);
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), o.skipTaskbar);
  gtk_window_set_skip_pager_hint(GTK_WINDOW(window), o.skipTaskbar);
  // A window that must not take the game's focus when it appears.
  gtk_window_set_focus_on_map(GTK_WINDOW(window), o.focusOnMap);
  // Both coordinates are needed: a window given only one of them is centred.
  if (o.x && o.y)
    gtk_window_move(GTK_WINDOW(window), static_cast<int>(*o.x), static_cast<int>(*o.y));
  else
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  // GTK sizes a window that cannot be resized by what its content requests and ignores the default
  // size, so the size is requested outright.
  if (!o.resizable) gtk_widget_set_size_request(window, static_cast<int>(o.width), static_cast<int>(o.height));

  WebKitWebView* view = newView(o.label, transparent);
  // Stored before the load starts, because the policy check, the error page and the close hook all
  // ask homePageOf() for it.
  g_object_set_data_full(G_OBJECT(view), kHomePageKey, g_strdup(app::archivePathOf(o.url).value_or("").c_str()), g_free);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show(GTK_WIDGET(view));

  GtkWindowImpl::Hooks hooks;
  const bool isMain = o.label == "main";
  // Returning true keeps the window open and leaves the decision to the page, which is told by the
  // event. Returning false lets it close, as it does for every window but the main one.
  hooks.closeRequested = [this, isMain](GtkWindowImpl& w) {
    if (!isMain) return false;
    // Only the window's own page answers a close request; on our error page
    // nothing would, and the window must still close.
    const char* uri = webkit_web_view_get_uri(w.view());
    if (app::archivePathOf(uri ? uri : "") != homePageOf(w.view())) return false;
    emit(w, "close-requested", nullptr);
    return true;
  };
  hooks.resized = [this](GtkWindowImpl& w, Size s) {
    emit(w, "window-resized", commands::Json{{"width", s.width}, {"height", s.height}});
  };
  hooks.moved = [this](GtkWindowImpl& w, Point p) { emit(w, "window-moved", commands::Json{{"x", p.x}, {"y", p.y}}); };
  hooks.destroyed = [this, isMain](GtkWindowImpl& w) {
    const std::string label = w.label();
    // managers_ is keyed by pointer: an entry left behind could match a later manager at the same
    // address and name the wrong window.
    for (auto it = managers_.begin(); it != managers_.end();)
      it = it->second == label ? managers_.erase(it) : std::next(it);
    // Release the wrapper from the main loop, outside its own signal.
    auto owned = windows_.extract(label);
    // Taking the window out of the map frees its label at once and hides it from find(), while the
    // object itself lives on until the idle callback deletes it.
    if (!owned.empty()) {
      auto* raw = owned.mapped().release();
      g_idle_add(
          [](gpointer p) -> gboolean {
            delete static_cast<GtkWindowImpl*>(p);
            return G_SOURCE_REMOVE;
          },
          raw);
    }
    // Comes after the bookkeeping, so the callback meets a shell that no longer lists the main
    // window.
    if (isMain && settings_.mainDestroyed) settings_.mainDestroyed();
  };
  auto impl = std::make_unique<GtkWindowImpl>(o.label, window, view, std::move(hooks));
  // Entered before the load begins, because onScriptMessage() needs both managers_ and windows_ to
  // find the sender.
  windows_[o.label] = std::move(impl);
  // A hidden window loads its page as well, so the content can be ready before the window is
  // shown.
  webkit_web_view_load_uri(view, o.url.c_str());
  if (o.visible) gtk_widget_show(window);
  return {};
}

// Leaves the window hidden, so it has to be shown separately. A failure is only logged; a caller
// can notice it by find("main") returning null.
void WebShell::createMainWindow() {
  WindowOptions o;
  o.label = "main";
  o.url = originUrl("index.html");
  o.width = 1440;
  o.height = 940;
  o.decorations = false;
  o.transparent = true;
  o.resizable = false;
  o.visible = false;
  o.title = std::string(config::kMainWindowTitle);
  if (auto error = create(o); !error.empty()) std::cerr << "[window] " << error << "\n";
}

// The replace handler turns invalid UTF-8 into a replacement character. With the default one,
// dump() would throw, here in the middle of a GTK callback.
void WebShell::emit(GtkWindowImpl& window, std::string_view event, const commands::Json& payload) {
  deliver(window, event, payload.dump(-1, ' ', false, commands::Json::error_handler_t::replace));
}

// Both forms of emit() end here. No callback is given, so an error inside the page's script does
// not come back. The script's length is passed along, so it need not end at a NUL.
void WebShell::deliver(GtkWindowImpl& window, std::string_view event, const std::string& payloadJson) {
  const std::string script = bridge::eventDeliveryScript(event, payloadJson);
  webkit_web_view_evaluate_javascript(window.view(), script.data(), static_cast<gssize>(script.size()), nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
}

DesktopInfo WebShell::desktop() {
  DesktopInfo info;
  // WAYLAND_DISPLAY is tried before DISPLAY because a Wayland session with XWayland sets both.
  const char* session = g_getenv("XDG_SESSION_TYPE");
  if (session && *session) info.session = session;
  else if (g_getenv("WAYLAND_DISPLAY")) info.session = "wayland";
  else if (g_getenv("DISPLAY")) info.session = "x11";
  GdkDisplay* display = gdk_display_get_default();
  if (display) {
    // The GDK type's name ("GdkX11Display", "GdkWaylandDisplay") tells the backend.
    const std::string type = G_OBJECT_TYPE_NAME(display);
    // This can differ from the session: a program that GDK runs through XWayland reports the
    // session "wayland" and the backend "x11". An unknown display type is passed on by its own
    // name.
    info.backend = type == "GdkX11Display" ? "x11" : type == "GdkWaylandDisplay" ? "wayland" : type;
    info.composited = gdk_screen_is_composited(gdk_display_get_default_screen(display));
  }
  return info;
}

std::vector<std::string> WebShell::labels() {
  std::vector<std::string> out;
  for (const auto& [label, window] : windows_) out.push_back(label);
  return out;
}

// False means there is no such window. True says only that the script was handed to the view, not
// that the page acted on it.
bool WebShell::emit(std::string_view label, std::string_view event, const std::string& payloadJson) {
  const auto it = windows_.find(label);
  if (it == windows_.end()) return false;
  deliver(*it->second, event, payloadJson);
  return true;
}

GtkWindowImpl* WebShell::windowOfView(WebKitWebView* view) {
  for (auto& [label, w] : windows_)
    if (w->view() == view) return w.get();
  return nullptr;
}

// Goes from manager to label to window and gives null when either step finds nothing, as happens
// once the window is destroyed.
GtkWindowImpl* WebShell::windowOfManager(WebKitUserContentManager* manager) {
  const auto it = managers_.find(manager);
  if (it == managers_.end()) return nullptr;
  const auto w = windows_.find(it->second);
  return w == windows_.end() ? nullptr : w->second.get();
}

namespace {

// A JavaScript string as UTF-8, embedded NULs included.
std::string stringOf(JSCValue* value) {
  GBytes* bytes = jsc_value_to_string_as_bytes(value);
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  // Uses pointer and size, since a plain C string would end at the first NUL. The pointer can be
  // null for an empty string.
  std::string text(data ? data : "", size);
  g_bytes_unref(bytes);
  return text;
}

// The bytes only borrow the text, so it must stay unchanged until the JavaScript value has been
// made from it.
JSCValue* newString(JSCContext* context, const std::string& text) {
  GBytes* bytes = g_bytes_new_static(text.data(), text.size());
  JSCValue* value = jsc_value_new_string_from_bytes(context, bytes);
  g_bytes_unref(bytes);
  return value;
}

// [json, text, text, …] for a call that sent texts.
JSCValue* arrayOf(JSCContext* context, const std::string& json, const std::vector<std::string>& texts) {
  // The free function drops our reference to each element along with the list; the JavaScript
  // array holds its own.
  GPtrArray* items = g_ptr_array_new_with_free_func(g_object_unref);
  g_ptr_array_add(items, newString(context, json));
  for (const auto& text : texts) g_ptr_array_add(items, newString(context, text));
  JSCValue* array = jsc_value_new_array_from_garray(context, items);
  g_ptr_array_unref(items);
  return array;
}

}  // namespace

// Handles one call from a page's script. Each path sets a value or an error on the reply and
// returns TRUE, which tells WebKit that the answer was given here.
gboolean WebShell::onScriptMessage(WebKitUserContentManager* manager, JSCValue* value, WebKitScriptMessageReply* reply,
                                   gpointer self) {
  auto* shell = static_cast<WebShell*>(self);
  GtkWindowImpl* window = shell->windowOfManager(manager);
  // A plain call is the envelope text; a call with texts is an array of the
  // envelope followed by the texts, every element a string.
  std::vector<std::string> parts;
  const bool withTexts = jsc_value_is_array(value);
  if (window && withTexts) {
    JSCValue* length = jsc_value_object_get_property(value, "length");
    const int count = jsc_value_to_int32(length);
    g_object_unref(length);
    for (int i = 0; i < count; ++i) {
      JSCValue* item = jsc_value_object_get_property_at_index(value, static_cast<guint>(i));
      if (!jsc_value_is_string(item)) {
        g_object_unref(item);
        // One element of another type voids the whole call, so no shortened list of texts gets
        // through.
        parts.clear();
        break;
      }
      parts.push_back(stringOf(item));
      g_object_unref(item);
    }
  } else if (window && jsc_value_is_string(value)) {
    parts.push_back(stringOf(value));
  }
  // Empty for a manager without a window, a value that is neither string nor array, an empty
  // array, or an array with an element that is no string. All of them get the same refusal.
  if (parts.empty()) {
    webkit_script_message_reply_return_error_message(reply, bridge::kRefused);
    return TRUE;
  }
  const std::string message = std::move(parts.front());
  // The first part is the envelope, already moved out above, so the texts start at index 1: [json,
  // a, b] leaves a and b.
  const std::vector<std::string> texts(std::make_move_iterator(parts.begin() + 1), std::make_move_iterator(parts.end()));
  // Read from the view, so route() judges the address the engine reports and not one named in the
  // message.
  const char* uri = webkit_web_view_get_uri(window->view());
  // The texts are lent by pointer for the length of this call. Null marks a plain call, which
  // keeps it apart from an array call that brought no texts.
  commands::CallContext context{window, shell, withTexts ? &texts : nullptr};
  const auto result = bridge::route(*shell->settings_.dispatcher, shell->settings_.token, uri ? uri : "", message,
                                    context);
  if (result.ok) {
    const std::string json = result.value.dump(-1, ' ', false, commands::Json::error_handler_t::replace);
    JSCContext* js = jsc_value_get_context(value);
    // The answer takes the shape of the call: an array gets an array, a plain string a string. The
    // C string form is enough for JSON, because dump() escapes control characters and a NUL cannot
    // end it early.
    JSCValue* answer = withTexts ? arrayOf(js, json, result.texts) : jsc_value_new_string(js, json.c_str());
    webkit_script_message_reply_return_value(reply, answer);
    g_object_unref(answer);
  } else {
    webkit_script_message_reply_return_error_message(reply, result.error.c_str());
  }
  return TRUE;
}

// Called before a navigation or new window starts, and again when a response has arrived. TRUE
// means the decision was taken here; FALSE leaves it to the engine's default handling.
gboolean WebShell::onDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                  gpointer self) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    // Subframes, images, scripts and other parts of a page are not judged by this rule.
    if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
    WebKitURIRequest* request = webkit_response_policy_decision_get_request(response);
    const char* uri = webkit_uri_request_get_uri(request);
    // The address alone does not tell the pages apart: our error page arrives under the address
    // that was asked for, with a status of 403 or 404.
    const guint status = webkit_uri_response_get_status_code(webkit_response_policy_decision_get_response(response));
    // The top frame shows its window's own page or our error page, nothing else.
    if (!app::mayShowInTopFrame(uri ? uri : "", status, homePageOf(view))) {
      std::cerr << "[window] 已阻止主框架离开本窗口的页面\n";
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    return FALSE;
  }

  // The two types left, navigation and new window, share this decision class.
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);
  const std::string url = uri ? uri : "";
  const guint modifiers = webkit_navigation_action_get_modifiers(action);
  app::LinkActivation activation;
  activation.mouseButton = webkit_navigation_action_get_mouse_button(action);
  activation.ctrl = modifiers & GDK_CONTROL_MASK;
  activation.shift = modifiers & GDK_SHIFT_MASK;
  activation.meta = modifiers & (GDK_META_MASK | GDK_SUPER_MASK);
  activation.alt = modifiers & GDK_MOD1_MASK;
  activation.targetBlank = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;

  // Asked before the two rules below, so a link meant for the outside is opened by the desktop
  // instead of being dropped as a new window or a forbidden address.
  if (app::opensExternally(activation, url)) {
    webkit_policy_decision_ignore(decision);
    if (auto error = openWithDefaultHandler(url); !error.empty()) std::cerr << "[window] " << error << "\n";
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // Pages never open windows of their own; the ball window comes from a command.
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (!app::mayStartNavigation(url)) {
    std::cerr << "[window] 已阻止前往 " << commands::echo(url) << "\n";
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

gboolean WebShell::onContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) {
  // Only the editing entries of the engine's menu make sense in an app
  // window (no back, reload or "open in new window").
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  // Walks a copy, because removing an item changes the menu's own list during the loop.
  for (GList* it = items; it; it = it->next) {
    auto* item = static_cast<WebKitContextMenuItem*>(it->data);
    switch (webkit_context_menu_item_get_stock_action(item)) {
      case WEBKIT_CONTEXT_MENU_ACTION_COPY:
      case WEBKIT_CONTEXT_MENU_ACTION_CUT:
      case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
      case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
      case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
      case WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS:
      case WEBKIT_CONTEXT_MENU_ACTION_UNICODE:
      case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
      case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
      case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
      case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING:
        break;
      default:
        webkit_context_menu_remove(menu, item);
    }
  }
  g_list_free(items);
  // Drop separators left at the edges; no entries at all means no menu.
  bool any = false;
  for (GList* it = webkit_context_menu_get_items(menu); it; it = it->next)
    if (!webkit_context_menu_item_is_separator(static_cast<WebKitContextMenuItem*>(it->data))) any = true;
  // TRUE keeps the menu from appearing. Separators alone do not count as entries.
  return any ? FALSE : TRUE;
}

void WebShell::onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer self) {
  // The save dialog has already asked before replacing a file. Without this the engine would
  // refuse to write over the file the user agreed to replace.
  webkit_download_set_allow_overwrite(download, TRUE);
  g_signal_connect(download, "decide-destination",
                   G_CALLBACK(+[](WebKitDownload* d, gchar* suggested, gpointer shell) -> gboolean {
                     // Without a main window the dialog simply opens with no parent.
                     auto* main = static_cast<GtkWindowImpl*>(static_cast<WebShell*>(shell)->find("main"));
                     GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
                         "保存文件", main ? main->gtkWindow() : nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "保存", "取消");
                     GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
                     gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
                     // The page names the file; the dialog only ever gets a plain base name.
                     const std::string name = app::plainDownloadName(suggested ? suggested : "");
                     gtk_file_chooser_set_current_name(files, name.c_str());
                     // Runs a nested main loop until the dialog closes, so other events are
                     // handled meanwhile. The download gets either a destination or a cancel
                     // before this handler returns.
                     if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
                       char* uri = gtk_file_chooser_get_uri(files);
                       webkit_download_set_destination(d, uri);
                       g_free(uri);
                     } else {
                       webkit_download_cancel(d);
                     }
                     g_object_unref(chooser);
                     // Keeps the engine's default handler from choosing a destination itself.
                     return TRUE;
                   }),
                   self);
  g_signal_connect(download, "failed", G_CALLBACK(+[](WebKitDownload*, GError* error, gpointer) {
                     // Cancelling in the dialog also ends in this signal; it is the user's choice
                     // and is not logged as an error.
                     if (!g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER))
                       std::cerr << "[download] 保存失败：" << (error ? error->message : "") << "\n";
                   }),
                   nullptr);
}

void WebShell::onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "carvelle");
  webkit_application_info_set_version(info, PROJECT_VERSION_MAJOR, PROJECT_VERSION_MINOR, PROJECT_VERSION_PATCH);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // The session object first exists in this callback, so its signal can be connected no earlier.
  g_signal_connect(session, "create-web-view", G_CALLBACK(onAutomationCreateView), self);
}

// Gives the driver the existing main view instead of making a new one. That view must have been
// created as controlled by automation, which newView() does from the same setting. Null when there
// is no main window.
WebKitWebView* WebShell::onAutomationCreateView(WebKitAutomationSession*, gpointer self) {
  auto* shell = static_cast<WebShell*>(self);
  auto* main = static_cast<GtkWindowImpl*>(shell->find("main"));
  return main ? main->view() : nullptr;
}

}  // namespace carvelle::platform::linux_host
