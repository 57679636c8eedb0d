// Window commands: the shell's window family (acting on the calling window
// unless `label` is given) and the main window's reveal and cloak, which
// share the reveal-once flag and the cloak state with the start-up fallback.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "commands/command.h"
#include "platform/platform.h"

namespace carvelle::commands {

inline constexpr const char* kNotInWindow = "current webview is not a WebviewWindow";
// The one page the "ball" window may show (query and fragment aside).
inline constexpr std::string_view kBallPage = "ball.html";
inline constexpr std::chrono::milliseconds kCloakSafetyDelay{10'000};

class MainWindowState {
 public:
  MainWindowState(platform::WindowRegistry& windows, platform::Scheduler& scheduler)
      : windows_(windows), scheduler_(scheduler) {}

  // Cloaks or uncloaks `window`; for "main" also records the flag under a new
  // generation and, on a cloak, arms the safety uncloak. Error text or empty.
  std::string setCloaked(platform::Window& window, bool cloaked);
  // Shows the main window once per process; later calls do nothing.
  void reveal(platform::Window& window, bool fullscreen);

  bool isMainCloaked();
  bool wasRevealed() const { return revealed_.load(); }
  std::uint64_t generation();

 private:
  platform::WindowRegistry& windows_;
  platform::Scheduler& scheduler_;
  std::mutex cloakLock_;
  std::uint64_t generation_ = 0;
  bool cloaked_ = false;
  std::atomic<bool> revealed_{false};
};

// The start-up fallback: unless the page cloaked the main window, reveal it
// in full screen (a no-op when the page revealed it already).
void startupFallback(MainWindowState& state, platform::WindowRegistry& windows);

CommandTable windowCommands(MainWindowState& state);

// open_url (through `opener`, which returns an error text) and window_create.
using Opener = std::function<std::string(const std::string& url)>;
CommandTable shellCommands(Opener opener);

}  // namespace carvelle::commands
