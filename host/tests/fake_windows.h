// In-memory windows and a manual clock for the window commands' tests.
#pragma once

#include <map>
#include <set>
#include <memory>
#include <vector>

#include "platform/platform.h"

namespace carvelle::testing {

// Stands in for a real window. Most commands append a short text to log in call order, so a test
// can compare whole sequences; questions are answered from public fields that the test sets.
class FakeWindow final : public platform::Window {
 public:
  explicit FakeWindow(std::string label) : label_(std::move(label)) {}
  const std::string& label() const override { return label_; }
  // The comma operator runs both parts: the flag is set first, then the call is logged.
  void show() override { visible = true, log.push_back("show"); }
  void hide() override { visible = false, log.push_back("hide"); }
  void minimize() override { log.push_back("minimize"); }
  void focus() override { log.push_back("focus"); }
  void startDragging() override { log.push_back("drag"); }
  void requestClose() override { log.push_back("close"); }
  void destroy() override { log.push_back("destroy"); }
  void setFullscreen(bool on) override { fullscreen = on, log.push_back(on ? "fullscreen" : "unfullscreen"); }
  bool isFullscreen() const override { return fullscreen; }
  bool isMaximized() const override { return false; }
  bool isVisible() const override { return visible; }
  // int() drops the fraction, so a width of 299.9 is logged as 299.
  void setSize(double w, double h) override { log.push_back("size " + std::to_string(int(w)) + "x" + std::to_string(int(h))); }
  void setPosition(double x, double y) override { log.push_back("move " + std::to_string(int(x)) + "," + std::to_string(int(y))); }
  // An empty string means success. When a test sets rectError, the call returns it before logging,
  // so a refused rectangle leaves no trace in log.
  std::string setInnerRect(double x, double y, double w, double h) override {
    if (!rectError.empty()) return rectError;
    log.push_back("rect " + std::to_string(int(x)) + "," + std::to_string(int(y)) + " " + std::to_string(int(w)) + "x" +
                  std::to_string(int(h)));
    return {};
  }
  platform::Size innerSize() const override { return inner; }
  platform::Size outerSize() const override { return outer; }
  platform::Point outerPosition() const override { return position; }
  double scaleFactor() const override { return scale; }
  std::optional<platform::Monitor> currentMonitor() const override { return monitor; }
  // What the geometry questions answer.
  platform::Size inner{2880, 1880}, outer{2880, 1880};
  platform::Point position{10, 20};
  double scale = 2;
  std::optional<platform::Monitor> monitor = platform::Monitor{0, 0, 3840, 2160, 2};
  void setAlwaysOnTop(bool on) override { log.push_back(on ? "above" : "not above"); }
  void setSkipTaskbar(bool on) override { log.push_back(on ? "skip" : "no skip"); }
  void setDecorations(bool on) override { log.push_back(on ? "decorated" : "undecorated"); }
  void setResizable(bool on) override { log.push_back(on ? "resizable" : "fixed"); }
  // Not logged, unlike the other setters: a test reads the result from zoomFactor or zoom().
  void setZoom(double f) override { zoomFactor = f; }
  double zoom() const override { return zoomFactor; }
  void setTitle(const std::string& t) override { log.push_back("title " + t); }
  void setMinSize(std::optional<platform::Size> s) override {
    log.push_back(s ? "min " + std::to_string(s->width) + "x" + std::to_string(s->height) : "no min");
  }
  void setMaximized(bool on) override { log.push_back(on ? "maximize" : "unmaximize"); }
  void center() override { log.push_back("center"); }
  // Alpha is scaled to 0..255 and truncated, so 0.5 is logged as "background a=127".
  void setBackgroundColor(const platform::Rgba& c) override { log.push_back("background a=" + std::to_string(int(c.a * 255))); }
  void setIgnoreCursorEvents(bool on) override { log.push_back(on ? "click-through" : "clickable"); }
  // With cloakError set, the window refuses: cloaked keeps its old value and nothing is logged.
  std::string setCloaked(bool c) override {
    if (!cloakError.empty()) return cloakError;
    cloaked = c;
    log.push_back(c ? "cloak" : "uncloak");
    return {};
  }

  bool visible = false, fullscreen = false, cloaked = false;
  double zoomFactor = 1;
  std::string cloakError, rectError;
  std::vector<std::string> log;

 private:
  std::string label_;
};

class FakeWindows final : public platform::WindowRegistry {
 public:
  // Returns a reference that stays valid while other windows are added, because the map holds
  // pointers. Adding the same label again destroys the earlier window, and references to it with
  // it.
  FakeWindow& add(const std::string& label) { return *(windows[label] = std::make_unique<FakeWindow>(label)); }
  platform::Window* find(std::string_view label) override {
    const auto it = windows.find(std::string(label));
    return it == windows.end() ? nullptr : it->second.get();
  }
  // The options are only recorded, not applied to the new FakeWindow. The window is found under
  // its label as soon as this returns.
  std::string create(const platform::WindowOptions& o) override {
    created.push_back(o);
    add(o.label);
    return {};
  }
  std::optional<platform::Point> cursorPosition() override { return platform::Point{640, 360}; }
  std::vector<platform::Monitor> monitors() override {
    return {{0, 0, 1920, 1080, 1, 0, 0, 1920, 1040}, {1920, 0, 3840, 2160, 2, 1920, 0, 3840, 2160}};
  }
  // The map is sorted, so labels come in byte order and not in order of creation: "ball" before
  // "main".
  std::vector<std::string> labels() override {
    std::vector<std::string> out;
    for (const auto& [label, window] : windows) out.push_back(label);
    return out;
  }
  // An unknown label answers false and records nothing. The views are copied into strings, so
  // events can be read after the caller's text is gone.
  bool emit(std::string_view label, std::string_view event, const std::string& payloadJson) override {
    if (!windows.count(std::string(label))) return false;
    events.push_back({std::string(label), std::string(event), payloadJson});
    return true;
  }
  struct Delivered {
    std::string label, event, payload;
  };
  std::map<std::string, std::unique_ptr<FakeWindow>> windows;
  std::vector<platform::WindowOptions> created;
  std::vector<Delivered> events;
};

// Runs scheduled tasks when the test advances time.
class ManualScheduler final : public platform::Scheduler {
 public:
  // Stores the absolute due time. Nothing runs here, not even with a delay of zero: the task waits
  // for the next advance.
  void runAfter(std::chrono::milliseconds delay, std::function<void()> task) override {
    tasks.push_back({now + delay, std::move(task)});
  }
  // Due tasks run in the order they were added, not by due time: with 50 ms added before 20 ms,
  // advance(100 ms) runs the 50 ms task first. The loop goes by index because a task may call
  // runAfter and make the vector reallocate; a task added that way runs in the same pass if it is
  // already due.
  void advance(std::chrono::milliseconds by) {
    now += by;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
      if (tasks[i].due <= now && tasks[i].run) {
        // Moved out and cleared before the call, so the running function does not sit in a vector
        // that may reallocate, and a later advance does not run it again.
        auto run = std::move(tasks[i].run);
        tasks[i].run = nullptr;
        run();
      }
    }
  }
  struct Task {
    std::chrono::milliseconds due;
    std::function<void()> run;
  };
  std::chrono::milliseconds now{0};
  std::vector<Task> tasks;
};

}  // namespace carvelle::testing
