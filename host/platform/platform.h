// What the host needs from the operating system. Everything outside
// host/platform/ talks to the desktop through these declarations only; the
// Linux implementation lives in host/platform/linux/.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace carvelle::platform {

class Window;

// ---- Paths ---------------------------------------------------------------

// The per-user data home: $XDG_DATA_HOME, else $HOME/.local/share; nullopt
// when neither is set. Pure form for tests, reading form for the program.
std::optional<std::filesystem::path> dataHomeFrom(const char* xdgDataHome, const char* home);
std::optional<std::filesystem::path> dataHome();
// $XDG_CONFIG_HOME, else $HOME/.config.
std::optional<std::filesystem::path> configHome();
// $XDG_CACHE_HOME, else $HOME/.cache.
std::optional<std::filesystem::path> cacheHome();
// $XDG_RUNTIME_DIR, else the cache home, else the system's temporary folder.
std::filesystem::path runtimeDir();

// ---- Web renderer ----------------------------------------------------------

// Whether the host should switch the web engine to its plain renderer, away
// from the buffer-sharing (DMA-BUF) one. Without a GPU render node that
// renderer copies every frame through software GL: a small blinking light
// kept a third of a core busy and the process tree held about twice the
// memory. The plain renderer redraws only what changed. A value the user set
// in WEBKIT_DISABLE_DMABUF_RENDERER is left alone.
bool plainRendererWanted(const char* userSetting, bool hasRenderNode);
// Reads the environment and /dev/dri, and sets the engine's switch when the
// plain renderer is wanted. Call before the first web view exists.
void chooseWebRenderer();

// ---- Single instance -----------------------------------------------------

enum class InstanceLock { Acquired, AlreadyRunning, Unavailable };
// Takes an exclusive lock on `lockFile` for the life of the process.
InstanceLock acquireSingleInstance(const std::filesystem::path& lockFile);

// ---- Dialogs, opener -----------------------------------------------------

void showInfoDialog(std::string_view caption, std::string_view text);
// Hands `url` to the desktop's default handler. Returns an error text, empty on success.
std::string openWithDefaultHandler(const std::string& url);

// ---- Save dialog ----------------------------------------------------------

// What the save dialog offers: a plain base name (never a path) and, when
// `filterName` is set, one file type with its glob pattern ("*.json").
struct SaveFileRequest {
  std::string suggestedName;
  std::string filterName;
  std::string filterPattern;
};

// Asks the user where to save, modally over `parent` (null: no parent). The
// chosen local path, or nullopt when the user cancelled. The dialog itself
// asks before an existing file is replaced.
using SaveFileChooser = std::function<std::optional<std::filesystem::path>(Window* parent, const SaveFileRequest&)>;
// The desktop's save dialog (a GTK file chooser on Linux).
std::optional<std::filesystem::path> chooseSaveFile(Window* parent, const SaveFileRequest& request);

// ---- Secrets (the stand-in for the user-bound data protection) ------------

// Why a blob did or did not open. Callers that clean up after themselves
// must tell the two failures apart: only a rejected blob is worth deleting.
enum class UnprotectStatus {
  Opened,
  // The user's key cannot be used right now: none configured, its file
  // missing (a moved config folder), not openable (too many open files, a
  // permission problem), not a regular file of this user, or damaged (the
  // wrong size). Says nothing about the blob: it may open once the key is back.
  KeyUnavailable,
  // The blob itself does not open: too short to be a sealed blob, changed,
  // sealed under another key or with another label.
  Rejected,
};

struct Unprotected {
  UnprotectStatus status = UnprotectStatus::Rejected;
  std::vector<std::uint8_t> plaintext;  // empty unless Opened
  bool opened() const { return status == UnprotectStatus::Opened; }
};

class Protector {
 public:
  virtual ~Protector() = default;
  // Seals `plaintext`, binding `label` as associated data. nullopt on failure.
  virtual std::optional<std::vector<std::uint8_t>> protect(std::span<const std::uint8_t> plaintext,
                                                           std::string_view label) = 0;
  // Opens a sealed blob bound to `label`.
  virtual Unprotected unprotect(std::span<const std::uint8_t> blob, std::string_view label) = 0;
};

// ---- Timers on the main loop ---------------------------------------------

class Scheduler {
 public:
  virtual ~Scheduler() = default;
  virtual void runAfter(std::chrono::milliseconds delay, std::function<void()> task) = 0;
};

// ---- Windows -------------------------------------------------------------

struct Size {
  int width = 0;
  int height = 0;
};
struct Point {
  int x = 0;
  int y = 0;
};
struct Monitor {
  int x = 0, y = 0, width = 0, height = 0;  // physical pixels
  double scaleFactor = 1;
  int workX = 0, workY = 0, workWidth = 0, workHeight = 0;  // the part panels leave free
};
struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;  // 0…1
};
// One piece of a window's visible shape, in logical pixels inside the window:
// a rectangle, or the ellipse inscribed in it.
struct ShapePiece {
  double x = 0, y = 0, width = 0, height = 0;
  bool round = false;
};

// What the desktop session offers the windows.
struct DesktopInfo {
  std::string session;  // "x11", "wayland" or "" (XDG_SESSION_TYPE, WAYLAND_DISPLAY)
  std::string backend;  // the display the windows are on: "x11", "wayland" or another name
  bool composited = false;  // a compositor runs: transparent windows are possible
};

// One top-level window with its web view. Sizes and positions passed in are
// logical pixels; sizes and positions returned are physical pixels.
class Window {
 public:
  virtual ~Window() = default;
  virtual const std::string& label() const = 0;

  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void minimize() = 0;
  virtual void focus() = 0;
  virtual void startDragging() = 0;
  virtual void requestClose() = 0;  // as the window manager's close would
  virtual void destroy() = 0;

  virtual void setFullscreen(bool on) = 0;
  virtual bool isFullscreen() const = 0;
  virtual bool isMaximized() const = 0;
  virtual bool isVisible() const = 0;

  virtual void setSize(double width, double height) = 0;
  virtual void setPosition(double x, double y) = 0;
  // Moves and sizes (inner size) in one request. Returns an error text, empty on success.
  virtual std::string setInnerRect(double x, double y, double width, double height) = 0;
  virtual Size innerSize() const = 0;
  virtual Size outerSize() const = 0;
  virtual Point outerPosition() const = 0;
  virtual double scaleFactor() const = 0;
  virtual std::optional<Monitor> currentMonitor() const = 0;

  virtual void setAlwaysOnTop(bool on) = 0;
  virtual void setSkipTaskbar(bool on) = 0;
  virtual void setDecorations(bool on) = 0;
  virtual void setResizable(bool on) = 0;

  virtual void setZoom(double factor) = 0;
  virtual double zoom() const = 0;

  virtual void setTitle(const std::string& title) = 0;
  virtual void setMinSize(std::optional<Size> logical) = 0;
  virtual void setMaximized(bool on) = 0;
  virtual void center() = 0;
  virtual void setBackgroundColor(const Rgba& color) = 0;
  // Lets pointer events pass through the window (to what is below it).
  virtual void setIgnoreCursorEvents(bool ignore) = 0;
  // Cuts the window's visible (and clickable) area to the union of `pieces`;
  // nullopt gives the whole window back. An empty list hides the window's
  // content while it stays mapped. Where no compositor blends a transparent
  // window, this is how a round window stays round.
  virtual void setShape(const std::optional<std::vector<ShapePiece>>& pieces) = 0;
  // Whether the window really is see-through where its page is: it got a
  // visual with an alpha channel and a compositor runs now.
  virtual bool supportsTransparency() const = 0;

  // Hides the window from the screen without unmapping it. Returns an error text.
  virtual std::string setCloaked(bool cloaked) = 0;
};

struct WindowOptions {
  std::string label;
  std::string url;
  double width = 800, height = 600;
  std::optional<double> x, y;
  bool alwaysOnTop = false;
  bool decorations = true;
  bool transparent = false;
  bool skipTaskbar = false;
  bool resizable = true;
  bool visible = true;
  // Whether the window takes the focus when it is first shown.
  bool focusOnMap = true;
  std::string title;
};

// The windows of the process, by label.
class WindowRegistry {
 public:
  virtual ~WindowRegistry() = default;
  virtual Window* find(std::string_view label) = 0;
  // Pointer position and monitors, physical pixels.
  virtual std::optional<Point> cursorPosition() { return std::nullopt; }
  virtual std::vector<Monitor> monitors() { return {}; }
  // Creates a window on a page of our origin. Returns an error text, empty on success.
  virtual std::string create(const WindowOptions& options) = 0;
  // Labels of every window that exists now.
  virtual std::vector<std::string> labels() { return {}; }
  virtual DesktopInfo desktop() { return {}; }
  // Delivers a host event with a JSON payload (given as JSON text) to the page
  // of one window. False when there is no such window.
  virtual bool emit(std::string_view /*label*/, std::string_view /*event*/, const std::string& /*payloadJson*/) {
    return false;
  }
};

}  // namespace carvelle::platform

namespace carvelle::platform {

// ---- Global shortcuts ----------------------------------------------------

// A key chord in a platform-neutral form: modifiers plus an X keysym name
// ("k", "F8", "KP_Add", …), which a Windows port maps to virtual keys.
struct KeyChord {
  bool ctrl = false, alt = false, shift = false, super = false;
  std::string keysym;
};

class GlobalShortcuts {
 public:
  // `pressed` is true for the press, false for the release.
  using Handler = std::function<void(const std::string& id, bool pressed)>;
  // Keys a facility that binds asynchronously accepted in grab() and then
  // could not bind (the desktop refused, the user cancelled): they are no
  // longer held. `reason` is a short Chinese text for the log.
  using FailureHandler = std::function<void(const std::vector<std::string>& ids, const std::string& reason)>;
  virtual ~GlobalShortcuts() = default;
  virtual void setHandler(Handler handler) = 0;
  // Only facilities that bind later (the portal) ever call it.
  virtual void setFailureHandler(FailureHandler) {}
  // Grabs the chord system-wide under `id`. Returns an error text, empty on success.
  virtual std::string grab(const std::string& id, const KeyChord& chord) = 0;
  virtual void release(const std::string& id) = 0;
  // Which facility does the work: "x11" (key grabs), "portal" (the desktop's
  // global-shortcuts portal) or "none" (keys reach the application only while
  // it has the focus).
  virtual std::string kind() const = 0;
};

// The error text of a grab that another client of the display already holds.
inline constexpr const char* kShortcutHeldElsewhere = "快捷键已被别的程序占用";

}  // namespace carvelle::platform
