// Global shortcuts on X11: passive key grabs on the root window.
#pragma once

#include <X11/Xlib.h>
#include <gdk/gdk.h>

#include <map>
#include <vector>

#include "platform/platform.h"

namespace carvelle::platform::linux_host {

class X11Shortcuts final : public GlobalShortcuts {
 public:
  X11Shortcuts();
  ~X11Shortcuts() override;
  void setHandler(Handler handler) override { handler_ = std::move(handler); }
  std::string grab(const std::string& id, const KeyChord& chord) override;
  void release(const std::string& id) override;
  // Without an X11 display the constructor leaves display_ null, and grab() then refuses every
  // key.
  std::string kind() const override { return display_ ? "x11" : "none"; }

 private:
  struct Grab {
    unsigned keycode = 0;
    unsigned modifiers = 0;
    std::vector<unsigned> locks;  // the lock-key combinations grabbed with it
    // Lets onKey() swallow repeats of a held key and still match a release whose modifiers changed
    // after the press.
    bool down = false;
  };
  unsigned lockMasks() const;
  static GdkFilterReturn filterKeys(GdkXEvent* native, GdkEvent*, gpointer self);
  void ungrab(const Grab& grab);
  bool onKey(const XKeyEvent& event, bool pressed);

  // Borrowed from GDK and not closed here. Null when GDK has no default display or it is not an
  // X11 one.
  Display* display_ = nullptr;
  ::Window root_ = 0;
  Handler handler_;
  std::map<std::string, Grab> grabs_;
};

}  // namespace carvelle::platform::linux_host
