// A GTK top-level window holding one WebKit web view: the Linux form of
// platform::Window.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "platform/platform.h"

namespace carvelle::platform::linux_host {

class GtkWindowImpl final : public Window {
 public:
  struct Hooks {
    // The window manager (or window_close) asked to close; return true to
    // keep the window (the page decides), false to let it go.
    std::function<bool(GtkWindowImpl&)> closeRequested;
    std::function<void(GtkWindowImpl&, Size)> resized;
    // The outer position changed (physical pixels): at most once per frame.
    std::function<void(GtkWindowImpl&, Point)> moved;
    std::function<void(GtkWindowImpl&)> destroyed;
  };

  GtkWindowImpl(std::string label, GtkWidget* window, WebKitWebView* view, Hooks hooks);
  ~GtkWindowImpl() override;

  const std::string& label() const override { return label_; }
  WebKitWebView* view() const { return view_; }
  GtkWindow* gtkWindow() const { return GTK_WINDOW(window_); }

  void show() override;
  void hide() override;
  void minimize() override;
  void focus() override;
  void startDragging() override;
  void requestClose() override;
  void destroy() override;

  void setFullscreen(bool on) override;
  bool isFullscreen() const override { return fullscreen_; }
  bool isMaximized() const override { return maximized_; }
  bool isVisible() const override;

  void setSize(double width, double height) override;
  void setPosition(double x, double y) override;
  std::string setInnerRect(double x, double y, double width, double height) override;
  Size innerSize() const override;
  Size outerSize() const override;
  Point outerPosition() const override;
  double scaleFactor() const override;
  std::optional<Monitor> currentMonitor() const override;

  void setAlwaysOnTop(bool on) override;
  void setSkipTaskbar(bool on) override;
  void setDecorations(bool on) override;
  void setResizable(bool on) override;

  void setZoom(double factor) override;
  double zoom() const override;

  void setTitle(const std::string& title) override;
  void setMinSize(std::optional<Size> logical) override;
  void setMaximized(bool on) override;
  void center() override;
  void setBackgroundColor(const Rgba& color) override;
  void setIgnoreCursorEvents(bool ignore) override;
  void setShape(const std::optional<std::vector<ShapePiece>>& pieces) override;
  bool supportsTransparency() const override;

  std::string setCloaked(bool cloaked) override;
  bool isCloaked() const { return cloaked_; }

 private:
  static gboolean onDelete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean onWindowState(GtkWidget*, GdkEventWindowState*, gpointer self);
  static void onSizeAllocate(GtkWidget*, GdkRectangle*, gpointer self);
  static void onDestroy(GtkWidget*, gpointer self);
  static gboolean onConfigure(GtkWidget*, GdkEventConfigure*, gpointer self);
  static gboolean followPointer(gpointer self);
  void endDrag();
  static gboolean flushMove(gpointer self);
  void stopMoveReports();

  std::string label_;
  GtkWidget* window_;
  WebKitWebView* view_;
  Hooks hooks_;
  bool fullscreen_ = false;
  bool maximized_ = false;
  bool cloaked_ = false;
  bool destroyed_ = false;
  bool resizable_ = true;
  bool ignoreCursor_ = false;
  void applyInputShape();
  Size lastInner_{};
  Size requested_{};  // the logical inner size last asked for
  guint moveSource_ = 0;
  // A drag the window follows itself: where the pointer and the window were at its start (logical px).
  struct Drag {
    double pointerX = 0, pointerY = 0;
    int windowX = 0, windowY = 0;
    guint timer = 0;
  };
  std::optional<Drag> drag_;
  std::optional<Point> lastMoved_;
};

}  // namespace carvelle::platform::linux_host
