/*
 * Turns JSON commands from the pages into calls on platform windows: two tables map command names
 * to handlers, which read their arguments, find a window or the window registry and answer with a
 * CommandResult. Most single-window commands go through onWindow, which resolves the target first
 * and then runs a small operation on it. Bad arguments are reported by throwing ArgumentError,
 * which nothing here catches, so whoever runs a handler has to. The cloak and the one-time reveal
 * of the main window are kept in MainWindowState, which handlers and the delayed uncloak reach by
 * reference or pointer, so it must outlive both.
 */
#include "commands/window_commands.h"

#include <cmath>
#include <iostream>
#include <limits>

#include "app/link_rule.h"
#include "commands/args.h"
#include "archive/request_path.h"

namespace carvelle::commands {
using platform::Window;

// Each successful change to the main window takes a new generation number, and a cloak also
// schedules a delayed uncloak that remembers its own number. Say a cloak gets 5, an uncloak 6 and
// a second cloak 7: the timer of 5 finds 7 and does nothing, while the timer of 7 still matches
// and uncloaks. Without the number, the first timer would cut the second cloak short. Returns the
// error text, empty on success.
std::string MainWindowState::setCloaked(Window& window, bool cloaked) {
  // Other windows are passed straight through: no generation, no safety timer, and isMainCloaked
  // does not see them.
  if (window.label() != "main") return window.setCloaked(cloaked);
  std::uint64_t generation;
  {
    std::lock_guard lock(cloakLock_);
    // The window call is made under the lock so that the window and cloaked_ change as one step
    // for other threads. On an error neither generation_ nor cloaked_ moves, so a timer from an
    // earlier cloak stays in force.
    if (auto error = window.setCloaked(cloaked); !error.empty()) return error;
    generation = ++generation_;
    cloaked_ = cloaked;
  }
  if (cloaked) {
    scheduler_.runAfter(kCloakSafetyDelay, [this, generation] {
      // Looked up again when the timer fires instead of capturing the Window reference, because
      // the window may have been destroyed during the delay.
      Window* main = windows_.find("main");
      {
        std::lock_guard lock(cloakLock_);
        // A newer cloak or an uncloak since then owns the window now.
        if (generation_ != generation || !cloaked_ || !main) return;
        // If uncloaking fails, cloaked_ stays true to match the window, and show is skipped.
        if (auto error = main->setCloaked(false); !error.empty()) {
          std::cerr << "[window] " << error << "\n";
          return;
        }
        cloaked_ = false;
      }
      // Runs after the lock is released, so whatever show sets off can call back into this class.
      // The pointer is not null here: that case returned above.
      main->show();
    });
  }
  return {};
}

// The exchange lets one caller through, even when a page and startupFallback arrive together;
// later calls do nothing, whatever fullscreen they ask for. The first caller therefore decides
// whether the window starts fullscreen.
void MainWindowState::reveal(Window& window, bool fullscreen) {
  if (revealed_.exchange(true)) return;
  if (fullscreen) {
    // Cloaking comes before fullscreen and show, so the change of size happens out of sight. The
    // window then stays cloaked until a page uncloaks it or the safety timer does. A failed cloak
    // is just logged, since showing the window matters more than hiding the transition.
    if (auto error = setCloaked(window, true); !error.empty()) std::cerr << "[window] " << error << "\n";
    window.setFullscreen(true);
  }
  window.show();
  window.focus();
}

// Answers from the last recorded change and does not ask the window itself.
bool MainWindowState::isMainCloaked() {
  std::lock_guard lock(cloakLock_);
  return cloaked_;
}

// Two equal readings mean that no successful cloak or uncloak of the main window was recorded
// between them.
std::uint64_t MainWindowState::generation() {
  std::lock_guard lock(cloakLock_);
  return generation_;
}

// A cloaked main window already has a safety timer that will show it, so it is left alone.
// Otherwise this reveals it fullscreen, which has no effect if a page has revealed it before.
void startupFallback(MainWindowState& state, platform::WindowRegistry& windows) {
  if (state.isMainCloaked()) return;
  if (Window* main = windows.find("main")) state.reveal(*main, true);
}

namespace {

Json sizeJson(platform::Size s) { return {{"width", s.width}, {"height", s.height}}; }

Json monitorJson(const platform::Monitor& m) {
  return {{"x", m.x},
          {"y", m.y},
          {"width", m.width},
          {"height", m.height},
          {"scaleFactor", m.scaleFactor},
          {"workArea", {{"x", m.workX}, {"y", m.workY}, {"width", m.workWidth}, {"height", m.workHeight}}}};
}

// A colour channel given as 0–255 (`fallback` too), as 0…1.
double unitInterval(const Json& args, const char* name, double fallback) {
  const auto v = optionalNumber(args, name);
  // The fallback is scaled like a given value, so callers pass 255, not 1, for a full channel. A
  // given 51 becomes 0.2.
  if (!v) return fallback / 255.0;
  if (*v < 0 || *v > 255) throw ArgumentError(std::string("参数 ") + name + " 应在 0–255 之间");
  return *v / 255.0;
}

// The window a command acts on: `label` when given, else the caller's.
Window& target(const Json& args, CallContext& context) {
  // A label that matches no window is an error; falling back to the caller would apply the
  // operation to the wrong window. A missing registry counts as no match.
  if (const auto label = optionalString(args, "label")) {
    Window* found = context.windows ? context.windows->find(*label) : nullptr;
    if (!found) throw ArgumentError("找不到窗口：" + echo(*label));
    return *found;
  }
  if (!context.window) throw ArgumentError(kNotInWindow);
  return *context.window;
}

// Keeps a later conversion to int defined, as converting an out-of-range double is undefined
// behaviour: 3e9 becomes 2147483647. Fractions survive, so 10.7 stays 10.7 until it is converted.
// A NaN comes out as the lower limit, because fmax returns its other operand.
double clampToInt(double v) {
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  return std::fmin(hi, std::fmax(lo, v));
}

constexpr std::size_t kShapePiecesMax = 64;

// `pieces`: null for the whole window, else up to 64 {x, y, width, height, round?}.
std::optional<std::vector<platform::ShapePiece>> shapeOf(const Json& args) {
  const auto found = args.find("pieces");
  // Missing and null both give nullopt, the whole window. An empty array is different: it gives an
  // empty list of pieces.
  if (found == args.end() || found->is_null()) return std::nullopt;
  if (!found->is_array()) throw ArgumentError("参数 pieces 应为数组");
  if (found->size() > kShapePiecesMax) throw ArgumentError("参数 pieces 太多");
  std::vector<platform::ShapePiece> out;
  for (const auto& item : *found) {
    if (!item.is_object()) throw ArgumentError("参数 pieces 的元素应为对象");
    platform::ShapePiece piece;
    // Positions are clamped, but sizes outside 0–16384 are refused below. A throw on any piece
    // leaves the window's shape untouched, as setShape runs after the whole list has been read.
    piece.x = clampToInt(requireNumber(item, "x"));
    piece.y = clampToInt(requireNumber(item, "y"));
    piece.width = requireNumber(item, "width");
    piece.height = requireNumber(item, "height");
    if (piece.width < 0 || piece.height < 0 || piece.width > 16384 || piece.height > 16384)
      throw ArgumentError("形状尺寸超出范围");
    piece.round = optionalBool(item, "round").value_or(false);
    out.push_back(piece);
  }
  return out;
}

using WindowOp = std::function<Json(Window&, const Json&)>;

// The target is resolved before op runs, so an unknown label is reported ahead of a bad argument.
// An op can fail only by throwing; whatever it returns is sent as success, with JSON null standing
// for no value.
Handler onWindow(WindowOp op) {
  return [op = std::move(op)](const Json& args, CallContext& context) {
    return CommandResult::success(op(target(args, context), args));
  };
}

// Fits setters whose argument is named "value". window_set_fullscreen reads "fullscreen" instead
// and so is written out.
Handler setFlag(void (Window::*setter)(bool)) {
  return onWindow([setter](Window& w, const Json& a) {
    (w.*setter)(requireBool(a, "value"));
    return Json(nullptr);
  });
}

Handler act(void (Window::*action)()) {
  return onWindow([action](Window& w, const Json&) {
    (w.*action)();
    return Json(nullptr);
  });
}

}  // namespace

// Commands built with onWindow, setFlag or act accept an optional label; set_window_rect,
// set_window_cloaked and reveal_main_window act on the calling window alone.
CommandTable windowCommands(MainWindowState& state) {
  CommandTable t;
  // The shell's window family.
  t["window_show"] = act(&Window::show);
  t["window_hide"] = act(&Window::hide);
  t["window_minimize"] = act(&Window::minimize);
  t["window_set_focus"] = act(&Window::focus);
  t["window_start_dragging"] = act(&Window::startDragging);
  t["window_close"] = act(&Window::requestClose);
  t["window_destroy"] = act(&Window::destroy);
  t["window_set_fullscreen"] = onWindow([](Window& w, const Json& a) {
    w.setFullscreen(requireBool(a, "fullscreen"));
    return Json(nullptr);
  });
  t["window_is_fullscreen"] = onWindow([](Window& w, const Json&) { return Json(w.isFullscreen()); });
  t["window_is_maximized"] = onWindow([](Window& w, const Json&) { return Json(w.isMaximized()); });
  t["window_is_visible"] = onWindow([](Window& w, const Json&) { return Json(w.isVisible()); });
  t["window_set_size"] = onWindow([](Window& w, const Json& a) {
    const double width = requireNumber(a, "width"), height = requireNumber(a, "height");
    // Compared before any rounding, so 0.5 is refused as well as 0.
    if (width < 1 || height < 1) throw ArgumentError("窗口尺寸必须大于 0");
    w.setSize(clampToInt(width), clampToInt(height));
    return Json(nullptr);
  });
  t["window_set_position"] = onWindow([](Window& w, const Json& a) {
    w.setPosition(clampToInt(requireNumber(a, "x")), clampToInt(requireNumber(a, "y")));
    return Json(nullptr);
  });
  t["window_inner_size"] = onWindow([](Window& w, const Json&) { return sizeJson(w.innerSize()); });
  t["window_outer_size"] = onWindow([](Window& w, const Json&) { return sizeJson(w.outerSize()); });
  t["window_outer_position"] = onWindow([](Window& w, const Json&) {
    const auto p = w.outerPosition();
    return Json{{"x", p.x}, {"y", p.y}};
  });
  t["window_scale_factor"] = onWindow([](Window& w, const Json&) { return Json(w.scaleFactor()); });
  t["window_current_monitor"] = onWindow([](Window& w, const Json&) {
    const auto m = w.currentMonitor();
    return m ? monitorJson(*m) : Json(nullptr);
  });
  t["window_set_title"] = onWindow([](Window& w, const Json& a) {
    w.setTitle(requireString(a, "title"));
    return Json(nullptr);
  });
  t["window_set_min_size"] = onWindow([](Window& w, const Json& a) {
    const auto width = optionalNumber(a, "width");
    const auto height = optionalNumber(a, "height");
    // Both sides are needed for a minimum: a width of 800 without a height removes the current
    // minimum instead of setting half of it.
    if (!width || !height) {
      w.setMinSize(std::nullopt);  // no minimum
    } else {
      if (*width < 0 || *height < 0) throw ArgumentError("窗口尺寸不能为负");
      w.setMinSize(platform::Size{static_cast<int>(clampToInt(*width)), static_cast<int>(clampToInt(*height))});
    }
    return Json(nullptr);
  });
  t["window_maximize"] = onWindow([](Window& w, const Json&) {
    w.setMaximized(true);
    return Json(nullptr);
  });
  t["window_unmaximize"] = onWindow([](Window& w, const Json&) {
    w.setMaximized(false);
    return Json(nullptr);
  });
  t["window_center"] = act(&Window::center);
  // The compositor draws window shadows on this desktop; accepted for the pages' sake.
  t["window_set_shadow"] = onWindow([](Window&, const Json& a) {
    // Read for its check alone: a missing or wrongly typed value fails here as it does for the
    // other flags.
    requireBool(a, "value");
    return Json(nullptr);
  });
  t["window_set_background_color"] = onWindow([](Window& w, const Json& a) {
    // With no arguments this is opaque black, {0, 0, 0, 1}.
    w.setBackgroundColor({unitInterval(a, "r", 0), unitInterval(a, "g", 0), unitInterval(a, "b", 0),
                          unitInterval(a, "a", 255)});
    return Json(nullptr);
  });
  t["window_set_ignore_cursor_events"] = setFlag(&Window::setIgnoreCursorEvents);
  t["window_set_shape"] = onWindow([](Window& w, const Json& a) {
    w.setShape(shapeOf(a));
    return Json(nullptr);
  });
  t["window_supports_transparency"] = onWindow([](Window& w, const Json&) { return Json(w.supportsTransparency()); });
  t["desktop_info"] = [](const Json&, CallContext& context) {
    const auto info = context.windows ? context.windows->desktop() : platform::DesktopInfo{};
    return CommandResult::success(
        Json{{"session", info.session}, {"backend", info.backend}, {"composited", info.composited}});
  };
  t["window_exists"] = [](const Json& args, CallContext& context) {
    const std::string label = requireString(args, "label");
    // Without a registry the answer is false, not an error.
    return CommandResult::success(context.windows && context.windows->find(label) != nullptr);
  };
  t["window_cursor_position"] = [](const Json&, CallContext& context) {
    const auto p = context.windows ? context.windows->cursorPosition() : std::nullopt;
    return CommandResult::success(p ? Json{{"x", p->x}, {"y", p->y}} : Json(nullptr));
  };
  t["window_available_monitors"] = [](const Json&, CallContext& context) {
    Json list = Json::array();
    if (context.windows)
      for (const auto& m : context.windows->monitors()) list.push_back(monitorJson(m));
    return CommandResult::success(list);
  };
  t["window_monitor_from_point"] = [](const Json& args, CallContext& context) {
    // The right and bottom edges are exclusive, so neighbouring monitors do not both claim a
    // border: with one at x 0, 1920 wide, and the next at 1920, the point 1920 belongs to the
    // second. Where monitors overlap, the first in the list wins.
    const double x = requireNumber(args, "x"), y = requireNumber(args, "y");
    if (context.windows)
      for (const auto& m : context.windows->monitors())
        if (x >= m.x && y >= m.y && x < m.x + m.width && y < m.y + m.height)
          return CommandResult::success(monitorJson(m));
    return CommandResult::success();
  };
  t["window_set_always_on_top"] = setFlag(&Window::setAlwaysOnTop);
  t["window_set_skip_taskbar"] = setFlag(&Window::setSkipTaskbar);
  t["window_set_decorations"] = setFlag(&Window::setDecorations);
  t["window_set_resizable"] = setFlag(&Window::setResizable);
  t["webview_set_zoom"] = onWindow([](Window& w, const Json& a) {
    const double factor = requireNumber(a, "factor");
    if (factor <= 0 || factor > 10) throw ArgumentError("缩放倍数超出范围");
    w.setZoom(factor);
    return Json(nullptr);
  });
  t["webview_zoom"] = onWindow([](Window& w, const Json&) { return Json(w.zoom()); });

  // The main window's geometry, cloak and reveal.
  t["set_window_rect"] = [](const Json& args, CallContext& context) {
    if (!context.window) return CommandResult::failure(kNotInWindow);
    const double x = clampToInt(requireNumber(args, "x")), y = clampToInt(requireNumber(args, "y"));
    const double width = clampToInt(requireNumber(args, "width")), height = clampToInt(requireNumber(args, "height"));
    if (width < 1 || height < 1) return CommandResult::failure("窗口尺寸必须大于 0");
    Window& w = *context.window;
    // An error text from setInnerRect is dropped because the two-step fallback takes over, and the
    // command then reports success.
    if (w.setInnerRect(x, y, width, height).empty()) return CommandResult::success();
    // The one-step request failed: size, then position, through the plain operations.
    w.setSize(width, height);
    w.setPosition(x, y);
    return CommandResult::success();
  };
  t["set_window_cloaked"] = [&state](const Json& args, CallContext& context) {
    const bool cloaked = requireBool(args, "cloaked");
    if (!context.window) return CommandResult::failure(kNotInWindow);
    // Goes through the state, not the window, so that a cloak of the main window gets its
    // generation and safety timer.
    if (auto error = state.setCloaked(*context.window, cloaked); !error.empty()) return CommandResult::failure(error);
    return CommandResult::success();
  };
  t["reveal_main_window"] = [&state](const Json& args, CallContext& context) {
    const bool fullscreen = optionalBool(args, "fullscreen").value_or(false);
    if (!context.window) return CommandResult::failure(kNotInWindow);
    // A repeated call also answers success, though reveal ignores it.
    state.reveal(*context.window, fullscreen);
    return CommandResult::success();
  };
  return t;
}

CommandTable shellCommands(Opener opener) {
  CommandTable t;
  t["open_url"] = [opener = std::move(opener)](const Json& args, CallContext&) {
    const std::string url = requireString(args, "url");
    // Checked before the opener is called, so a refused address never reaches it.
    if (!app::isExternalScheme(url)) return CommandResult::failure("只能打开 http、https、mailto 或 tel 地址");
    if (auto error = opener(url); !error.empty()) return CommandResult::failure(error);
    return CommandResult::success();
  };
  t["window_create"] = [](const Json& args, CallContext& context) {
    if (!context.windows) return CommandResult::failure(kNotInWindow);
    platform::WindowOptions o;
    o.label = requireString(args, "label");
    // The pages' permissions cover the windows "main" and "ball" only.
    if (o.label != "ball") return CommandResult::failure("窗口标签只能是 ball");
    // The ball window shows the ball page and nothing else: any other page
    // (an empty path means index.html) would start a second shell there.
    const std::string url = requireString(args, "url");
    const auto path = archive::resolveRequestPath(url);
    if (!path || *path != kBallPage) return CommandResult::failure("窗口只能打开本应用的页面");
    // The page reads its query and fragment: they go along unchanged.
    const auto rest = url.find_first_of("?#");
    // The path is taken from the resolved form that was just compared, and only the tail from the
    // raw text. The search stops at whichever mark comes first, so "?a=1#b" and "#b?a=1" are both
    // kept whole.
    o.url = "carvelle://app/" + *path + (rest == std::string::npos ? std::string() : url.substr(rest));
    o.width = requireNumber(args, "width");
    o.height = requireNumber(args, "height");
    if (o.width < 1 || o.height < 1 || o.width > 16384 || o.height > 16384)
      return CommandResult::failure("窗口尺寸必须大于 0");
    // The window layer turns positions into int: keep them in its range.
    o.x = optionalNumber(args, "x");
    o.y = optionalNumber(args, "y");
    // Each coordinate is optional on its own; one that was not given stays empty instead of
    // becoming 0.
    if (o.x) o.x = clampToInt(*o.x);
    if (o.y) o.y = clampToInt(*o.y);
    o.alwaysOnTop = optionalBool(args, "alwaysOnTop").value_or(false);
    o.decorations = optionalBool(args, "decorations").value_or(true);
    o.transparent = optionalBool(args, "transparent").value_or(false);
    o.skipTaskbar = optionalBool(args, "skipTaskbar").value_or(false);
    o.resizable = optionalBool(args, "resizable").value_or(true);
    o.title = optionalString(args, "title").value_or("");
    o.visible = optionalBool(args, "visible").value_or(true);
    o.focusOnMap = optionalBool(args, "focus").value_or(true);
    if (auto error = context.windows->create(o); !error.empty()) return CommandResult::failure(error);
    return CommandResult::success();
  };
  return t;
}

}  // namespace carvelle::commands
