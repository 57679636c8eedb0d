#include "platform/linux/shortcuts_x11.h"

#include <X11/XKBlib.h>
#include <gdk/gdkx.h>
#include <X11/keysym.h>
#include <gtk/gtk.h>

#include "commands/shortcut_commands.h"

namespace carvelle::platform::linux_host {
namespace {

constexpr unsigned kRelevant = ControlMask | ShiftMask | Mod1Mask | Mod4Mask;
// The X error of a grab that another client already holds.
constexpr int kBadAccess = 10;

// The modifier bits a key sits on in the current keymap (Num Lock is Mod2 on
// most keyboards, Scroll Lock is often Mod5 or nothing).
unsigned modifierOf(Display* display, KeySym keysym) {
  const KeyCode code = XKeysymToKeycode(display, keysym);
  if (!code) return 0;
  XModifierKeymap* map = XGetModifierMapping(display);
  if (!map) return 0;
  unsigned mask = 0;
  for (int modifier = 0; modifier < 8; ++modifier)
    for (int k = 0; k < map->max_keypermod; ++k)
      if (map->modifiermap[modifier * map->max_keypermod + k] == code) mask |= 1u << modifier;
  XFreeModifiermap(map);
  return mask;
}

}  // namespace

GdkFilterReturn X11Shortcuts::filterKeys(GdkXEvent* native, GdkEvent*, gpointer self) {
  auto* event = static_cast<XEvent*>(native);
  if (event->type != KeyPress && event->type != KeyRelease) return GDK_FILTER_CONTINUE;
  auto* shortcuts = static_cast<X11Shortcuts*>(self);
  return shortcuts->onKey(event->xkey, event->type == KeyPress) ? GDK_FILTER_REMOVE : GDK_FILTER_CONTINUE;
}

X11Shortcuts::X11Shortcuts() {
  GdkDisplay* gdk = gdk_display_get_default();
  if (!gdk || !GDK_IS_X11_DISPLAY(gdk)) return;
  display_ = gdk_x11_display_get_xdisplay(gdk);
  root_ = DefaultRootWindow(display_);
  // Held keys send one press and one release, not a stream of pairs.
  XkbSetDetectableAutoRepeat(display_, True, nullptr);
  gdk_window_add_filter(nullptr, filterKeys, this);
}

X11Shortcuts::~X11Shortcuts() {
  // The filter points at this object: it goes with it.
  if (display_) gdk_window_remove_filter(nullptr, filterKeys, this);
  for (const auto& [id, grab] : grabs_) ungrab(grab);
  grabs_.clear();
}

unsigned X11Shortcuts::lockMasks() const {
  // Caps Lock, Num Lock and Scroll Lock, but never a bit a shortcut uses.
  const unsigned locks = LockMask | modifierOf(display_, XK_Num_Lock) | modifierOf(display_, XK_Scroll_Lock);
  return locks & ~kRelevant;
}

std::string X11Shortcuts::grab(const std::string& id, const KeyChord& chord) {
  if (!display_) return "注册失败：全局快捷键需要 X11 桌面";
  const KeySym keysym = XStringToKeysym(chord.keysym.c_str());
  const KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display_, keysym);
  if (keycode == 0) return "注册失败：键盘上没有这个键";
  Grab g;
  g.keycode = keycode;
  g.modifiers = (chord.ctrl ? ControlMask : 0) | (chord.shift ? ShiftMask : 0) | (chord.alt ? Mod1Mask : 0) |
                (chord.super ? Mod4Mask : 0);
  g.locks = commands::maskSubsets(lockMasks());
  GdkDisplay* gdk = gdk_display_get_default();
  gdk_x11_display_error_trap_push(gdk);
  for (const unsigned extra : g.locks)
    XGrabKey(display_, keycode, g.modifiers | extra, root_, False, GrabModeAsync, GrabModeAsync);
  XSync(display_, False);
  if (const int error = gdk_x11_display_error_trap_pop(gdk); error != 0) {
    // Ungrabbing what another client holds does nothing; ours go.
    ungrab(g);
    return error == kBadAccess ? kShortcutHeldElsewhere : "注册失败：X 服务器拒绝了这个按键（错误 " + std::to_string(error) + "）";
  }
  grabs_[id] = g;
  return {};
}

void X11Shortcuts::ungrab(const Grab& g) {
  if (!display_) return;
  GdkDisplay* gdk = gdk_display_get_default();
  gdk_x11_display_error_trap_push(gdk);
  for (const unsigned extra : g.locks) XUngrabKey(display_, g.keycode, g.modifiers | extra, root_);
  XSync(display_, False);
  gdk_x11_display_error_trap_pop_ignored(gdk);
}

void X11Shortcuts::release(const std::string& id) {
  const auto it = grabs_.find(id);
  if (it == grabs_.end()) return;
  ungrab(it->second);
  grabs_.erase(it);
}

bool X11Shortcuts::onKey(const XKeyEvent& event, bool pressed) {
  if (event.window != root_) return false;
  for (auto& [id, g] : grabs_) {
    if (g.keycode != event.keycode || (event.state & kRelevant) != g.modifiers) continue;
    if (pressed == g.down) return true;  // a repeat of a held key
    g.down = pressed;
    if (handler_) handler_(id, pressed);
    return true;
  }
  // A release after a modifier was let go first still ends the press.
  if (!pressed) {
    for (auto& [id, g] : grabs_) {
      if (g.keycode == event.keycode && g.down) {
        g.down = false;
        if (handler_) handler_(id, false);
        return true;
      }
    }
  }
  return false;
}

}  // namespace carvelle::platform::linux_host
