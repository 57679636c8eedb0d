#include "platform/linux/gtk_window.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/shape.h"

namespace carvelle::platform::linux_host {

GtkWindowImpl::GtkWindowImpl(std::string label, GtkWidget* window, WebKitWebView* view, Hooks hooks)
    : label_(std::move(label)), window_(window), view_(view), hooks_(std::move(hooks)) {
  resizable_ = gtk_window_get_resizable(GTK_WINDOW(window_));
  g_signal_connect(window_, "delete-event", G_CALLBACK(onDelete), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(onWindowState), this);
  g_signal_connect(window_, "size-allocate", G_CALLBACK(onSizeAllocate), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(onDestroy), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(onConfigure), this);
}

GtkWindowImpl::~GtkWindowImpl() {
  stopMoveReports();
  if (drag_ && drag_->timer) g_source_remove(drag_->timer);
  drag_.reset();
  if (!destroyed_) {
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
  }
}

gboolean GtkWindowImpl::onDelete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* w = static_cast<GtkWindowImpl*>(self);
  return w->hooks_.closeRequested && w->hooks_.closeRequested(*w) ? TRUE : FALSE;
}

gboolean GtkWindowImpl::onWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  auto* w = static_cast<GtkWindowImpl*>(self);
  w->fullscreen_ = (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  w->maximized_ = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  return FALSE;
}

void GtkWindowImpl::onSizeAllocate(GtkWidget*, GdkRectangle*, gpointer self) {
  auto* w = static_cast<GtkWindowImpl*>(self);
  const Size now = w->innerSize();
  if (now.width == w->lastInner_.width && now.height == w->lastInner_.height) return;
  w->lastInner_ = now;
  if (w->hooks_.resized) w->hooks_.resized(*w, now);
}

// A drag by the window manager sends a configure event per pointer motion:
// the page hears the newest position once per frame (16 ms), never a backlog.
constexpr guint kMoveReportMs = 16;

gboolean GtkWindowImpl::onConfigure(GtkWidget*, GdkEventConfigure*, gpointer self) {
  auto* w = static_cast<GtkWindowImpl*>(self);
  if (!w->moveSource_ && w->hooks_.moved) w->moveSource_ = g_timeout_add(kMoveReportMs, flushMove, w);
  return FALSE;
}

gboolean GtkWindowImpl::flushMove(gpointer self) {
  auto* w = static_cast<GtkWindowImpl*>(self);
  w->moveSource_ = 0;
  const Point now = w->outerPosition();
  if (w->lastMoved_ && w->lastMoved_->x == now.x && w->lastMoved_->y == now.y) return G_SOURCE_REMOVE;
  w->lastMoved_ = now;
  if (w->hooks_.moved) w->hooks_.moved(*w, now);
  return G_SOURCE_REMOVE;
}

void GtkWindowImpl::stopMoveReports() {
  if (moveSource_) g_source_remove(moveSource_);
  moveSource_ = 0;
}

void GtkWindowImpl::onDestroy(GtkWidget*, gpointer self) {
  auto* w = static_cast<GtkWindowImpl*>(self);
  w->stopMoveReports();
  w->endDrag();
  w->destroyed_ = true;
  if (w->hooks_.destroyed) w->hooks_.destroyed(*w);
}

void GtkWindowImpl::show() { gtk_widget_show(window_); }
void GtkWindowImpl::hide() { gtk_widget_hide(window_); }
void GtkWindowImpl::minimize() { gtk_window_iconify(GTK_WINDOW(window_)); }
void GtkWindowImpl::focus() {
  // Presenting also maps a window: a hidden one stays hidden (only a reveal shows it).
  if (!gtk_widget_get_visible(window_)) return;
  gtk_window_present(GTK_WINDOW(window_));
  gtk_widget_grab_focus(GTK_WIDGET(view_));
}

void GtkWindowImpl::startDragging() {
  // The window follows the pointer under a grab of our own until the button
  // is released. Handing the drag to the window manager (_NET_WM_MOVERESIZE)
  // does not start when the window is not the focused one, which the ball
  // never is while a game has the focus. The pointer is read once per frame,
  // whichever widget GTK would route its events to.
  if (drag_) return;
  GdkDisplay* display = gtk_widget_get_display(window_);
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  GdkWindow* gdk = gtk_widget_get_window(window_);
  if (!pointer || !gdk) return;
  int x = 0, y = 0;
  GdkModifierType buttons{};
  gdk_window_get_device_position(gdk_screen_get_root_window(gtk_widget_get_screen(window_)), pointer, &x, &y, &buttons);
  if (!(buttons & GDK_BUTTON1_MASK)) return;  // the press is already over
  Drag d;
  d.pointerX = x, d.pointerY = y;
  gtk_window_get_position(GTK_WINDOW(window_), &d.windowX, &d.windowY);
  // Owner events: the page still gets the release over its own window (the
  // window stays under the pointer), so it knows the press is over.
  if (gdk_seat_grab(seat, gdk, GDK_SEAT_CAPABILITY_ALL_POINTING, TRUE, nullptr, nullptr, nullptr, nullptr) !=
      GDK_GRAB_SUCCESS) {
    gtk_window_begin_move_drag(GTK_WINDOW(window_), 1, x, y, GDK_CURRENT_TIME);
    return;
  }
  d.timer = g_timeout_add(kMoveReportMs, followPointer, this);
  drag_ = d;
}

gboolean GtkWindowImpl::followPointer(gpointer self) {
  auto* w = static_cast<GtkWindowImpl*>(self);
  if (!w->drag_) return G_SOURCE_REMOVE;
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(w->window_));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  int x = 0, y = 0;
  GdkModifierType buttons{};
  if (pointer)
    gdk_window_get_device_position(gdk_screen_get_root_window(gtk_widget_get_screen(w->window_)), pointer, &x, &y,
                                   &buttons);
  const int left = w->drag_->windowX + static_cast<int>(std::lround(x - w->drag_->pointerX));
  const int top = w->drag_->windowY + static_cast<int>(std::lround(y - w->drag_->pointerY));
  int nowX = 0, nowY = 0;
  gtk_window_get_position(GTK_WINDOW(w->window_), &nowX, &nowY);
  if (pointer && (left != nowX || top != nowY)) {
    // GTK sends a move of a mapped window with its next layout pass; a drag
    // wants it now, so the window also goes straight to the X server.
    gtk_window_move(GTK_WINDOW(w->window_), left, top);
    if (GdkWindow* gdk = gtk_widget_get_window(w->window_)) gdk_window_move(gdk, left, top);
    gdk_display_flush(gtk_widget_get_display(w->window_));
  }
  if (pointer && (buttons & GDK_BUTTON1_MASK)) return G_SOURCE_CONTINUE;
  w->drag_->timer = 0;
  w->endDrag();
  return G_SOURCE_REMOVE;
}

void GtkWindowImpl::endDrag() {
  if (!drag_) return;
  if (drag_->timer) g_source_remove(drag_->timer);
  drag_.reset();
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(window_));
  if (seat) gdk_seat_ungrab(seat);
}

void GtkWindowImpl::requestClose() {
  // The same path as the window manager's close, also for a window that is
  // not mapped yet (GTK drops close requests for those).
  if (!(hooks_.closeRequested && hooks_.closeRequested(*this))) destroy();
}

void GtkWindowImpl::destroy() {
  // Never tear the view down inside one of its own callbacks (a command
  // reply is still on its way): do it from the main loop.
  g_idle_add(
      [](gpointer widget) -> gboolean {
        gtk_widget_destroy(GTK_WIDGET(widget));
        g_object_unref(widget);
        return G_SOURCE_REMOVE;
      },
      g_object_ref(window_));
}

void GtkWindowImpl::setFullscreen(bool on) {
  if (on) {
    // Window managers refuse to resize a window whose size hints are fixed.
    if (!resizable_) gtk_window_set_resizable(GTK_WINDOW(window_), TRUE);
    gtk_window_fullscreen(GTK_WINDOW(window_));
  } else {
    gtk_window_unfullscreen(GTK_WINDOW(window_));
    if (!resizable_) gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
  }
}

bool GtkWindowImpl::isVisible() const { return gtk_widget_get_visible(window_); }

void GtkWindowImpl::setSize(double width, double height) {
  const int w = std::max(1, static_cast<int>(std::lround(width)));
  const int h = std::max(1, static_cast<int>(std::lround(height)));
  requested_ = {w, h};
  if (!resizable_) gtk_widget_set_size_request(window_, w, h);
  gtk_window_resize(GTK_WINDOW(window_), w, h);
}

void GtkWindowImpl::setPosition(double x, double y) {
  gtk_window_move(GTK_WINDOW(window_), static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

std::string GtkWindowImpl::setInnerRect(double x, double y, double width, double height) {
  // GTK queues both and sends the window manager one configure request.
  setPosition(x, y);
  setSize(width, height);
  return {};
}

double GtkWindowImpl::scaleFactor() const { return gtk_widget_get_scale_factor(window_); }

Size GtkWindowImpl::innerSize() const {
  int w = 0, h = 0;
  gtk_window_get_size(GTK_WINDOW(window_), &w, &h);
  const double f = scaleFactor();
  return {static_cast<int>(std::lround(w * f)), static_cast<int>(std::lround(h * f))};
}

Size GtkWindowImpl::outerSize() const {
  GdkWindow* gdk = gtk_widget_get_window(window_);
  if (!gdk) return innerSize();
  GdkRectangle r{};
  gdk_window_get_frame_extents(gdk, &r);
  const double f = scaleFactor();
  return {static_cast<int>(std::lround(r.width * f)), static_cast<int>(std::lround(r.height * f))};
}

Point GtkWindowImpl::outerPosition() const {
  GdkWindow* gdk = gtk_widget_get_window(window_);
  int x = 0, y = 0;
  if (gdk) {
    GdkRectangle r{};
    gdk_window_get_frame_extents(gdk, &r);
    x = r.x, y = r.y;
  } else {
    gtk_window_get_position(GTK_WINDOW(window_), &x, &y);
  }
  const double f = scaleFactor();
  return {static_cast<int>(std::lround(x * f)), static_cast<int>(std::lround(y * f))};
}

std::optional<Monitor> GtkWindowImpl::currentMonitor() const {
  GdkDisplay* display = gtk_widget_get_display(window_);
  GdkWindow* gdk = gtk_widget_get_window(window_);
  GdkMonitor* monitor = gdk ? gdk_display_get_monitor_at_window(display, gdk) : gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return std::nullopt;
  GdkRectangle r{};
  gdk_monitor_get_geometry(monitor, &r);
  const int f = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle work{};
  gdk_monitor_get_workarea(monitor, &work);
  return Monitor{r.x * f, r.y * f, r.width * f, r.height * f, static_cast<double>(f),
                 work.x * f, work.y * f, work.width * f, work.height * f};
}

void GtkWindowImpl::setAlwaysOnTop(bool on) { gtk_window_set_keep_above(GTK_WINDOW(window_), on); }
void GtkWindowImpl::setSkipTaskbar(bool on) {
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window_), on);
  gtk_window_set_skip_pager_hint(GTK_WINDOW(window_), on);
}
void GtkWindowImpl::setDecorations(bool on) { gtk_window_set_decorated(GTK_WINDOW(window_), on); }
void GtkWindowImpl::setResizable(bool on) {
  resizable_ = on;
  if (on) gtk_widget_set_size_request(window_, -1, -1);
  if (!fullscreen_) gtk_window_set_resizable(GTK_WINDOW(window_), on);
}

void GtkWindowImpl::setZoom(double factor) { webkit_web_view_set_zoom_level(view_, factor); }
double GtkWindowImpl::zoom() const { return webkit_web_view_get_zoom_level(view_); }

std::string GtkWindowImpl::setCloaked(bool cloaked) {
  // X11 has no compositor-level cloak: full transparency (the window-opacity
  // property) plus an empty input shape, so clicks pass through. GTK applies
  // the opacity of a toplevel only once it has its X window, and a hidden
  // window must come up cloaked.
  gtk_widget_realize(window_);
  gtk_widget_set_opacity(window_, cloaked ? 0.0 : 1.0);
  cloaked_ = cloaked;
  applyInputShape();
  return {};
}

void GtkWindowImpl::applyInputShape() {
  // Both a cloak and click-through empty the input shape; it returns only
  // when neither is on.
  gtk_widget_realize(window_);
  if (cloaked_ || ignoreCursor_) {
    cairo_region_t* empty = cairo_region_create();
    gtk_widget_input_shape_combine_region(window_, empty);
    cairo_region_destroy(empty);
  } else {
    gtk_widget_input_shape_combine_region(window_, nullptr);
  }
}

void GtkWindowImpl::setIgnoreCursorEvents(bool ignore) {
  ignoreCursor_ = ignore;
  applyInputShape();
}

void GtkWindowImpl::setShape(const std::optional<std::vector<ShapePiece>>& pieces) {
  gtk_widget_realize(window_);
  if (!pieces) {
    gtk_widget_shape_combine_region(window_, nullptr);
    return;
  }
  // The shape never reaches past the window: its size now, or the one just
  // asked for (a move and resize the window manager has not answered yet
  // leaves the current size behind).
  int width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
  const Size bounds{std::max(width, requested_.width), std::max(height, requested_.height)};
  const auto rects = shapeRectangles(*pieces, bounds);
  std::vector<cairo_rectangle_int_t> list;
  list.reserve(rects.size());
  for (const auto& r : rects) list.push_back({r.x, r.y, r.width, r.height});
  // One region from the whole list: adding row after row costs the square of the rows.
  cairo_region_t* region = cairo_region_create_rectangles(list.data(), static_cast<int>(list.size()));
  gtk_widget_shape_combine_region(window_, region);
  cairo_region_destroy(region);
}

bool GtkWindowImpl::supportsTransparency() const {
  GdkScreen* screen = gtk_widget_get_screen(window_);
  GdkVisual* rgba = gdk_screen_get_rgba_visual(screen);
  return rgba && gtk_widget_get_visual(window_) == rgba && gdk_screen_is_composited(screen);
}

void GtkWindowImpl::setTitle(const std::string& title) { gtk_window_set_title(GTK_WINDOW(window_), title.c_str()); }

void GtkWindowImpl::setMinSize(std::optional<Size> logical) {
  GdkGeometry geometry{};
  if (logical) {
    geometry.min_width = logical->width;
    geometry.min_height = logical->height;
    gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &geometry, GDK_HINT_MIN_SIZE);
  } else {
    gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &geometry, static_cast<GdkWindowHints>(0));
  }
}

void GtkWindowImpl::setMaximized(bool on) {
  if (on)
    gtk_window_maximize(GTK_WINDOW(window_));
  else
    gtk_window_unmaximize(GTK_WINDOW(window_));
}

void GtkWindowImpl::center() {
  const auto monitor = currentMonitor();
  if (!monitor) return;
  const double f = monitor->scaleFactor > 0 ? monitor->scaleFactor : 1;
  int w = 0, h = 0;
  gtk_window_get_size(GTK_WINDOW(window_), &w, &h);
  const int x = static_cast<int>((monitor->workX + (monitor->workWidth - w * f) / 2) / f);
  const int y = static_cast<int>((monitor->workY + (monitor->workHeight - h * f) / 2) / f);
  gtk_window_move(GTK_WINDOW(window_), x, y);
}

void GtkWindowImpl::setBackgroundColor(const Rgba& c) {
  const GdkRGBA color{c.r, c.g, c.b, c.a};
  webkit_web_view_set_background_color(view_, &color);
}

}  // namespace carvelle::platform::linux_host
