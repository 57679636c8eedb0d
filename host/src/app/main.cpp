// 卡维尔's host process: single instance, data-folder migration, the main
// window on the compiled-in archive, host commands, and exit with the main
// window.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <sys/stat.h>

#include <carvelle/config.h>
#include <cstring>
#include <iostream>
#include <memory>
#include <span>

#include "app/migration.h"
#include "archive/archive.h"
#include "bridge/bridge_script.h"
#include "commands/file_commands.h"
#include "commands/page_store_commands.h"
#include "commands/shortcut_commands.h"
#include "commands/storage_commands.h"
#include "commands/window_commands.h"
#include "platform/linux/shortcuts_x11.h"
#include "platform/linux/web_shell.h"
#include "platform/platform.h"
#include "store/data_dir.h"
#include "store/sodium_protector.h"

extern "C" const std::uint8_t carvelle_archive_begin[];
extern "C" const std::uint8_t carvelle_archive_end[];

namespace {

using namespace carvelle;

constexpr std::chrono::milliseconds kFallbackRevealDelay{4000};

class MainLoopScheduler final : public platform::Scheduler {
 public:
  void runAfter(std::chrono::milliseconds delay, std::function<void()> task) override {
    auto* owned = new std::function<void()>(std::move(task));
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()),
        [](gpointer data) -> gboolean {
          (*static_cast<std::function<void()>*>(data))();
          return G_SOURCE_REMOVE;
        },
        owned, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  }
};

// The registry the command layer sees; the shell exists only after the
// commands were registered, as in the start-up order.
class LateRegistry final : public platform::WindowRegistry {
 public:
  platform::WindowRegistry* target = nullptr;
  platform::Window* find(std::string_view label) override { return target ? target->find(label) : nullptr; }
  std::string create(const platform::WindowOptions& o) override {
    return target ? target->create(o) : std::string(commands::kNotInWindow);
  }
  std::vector<std::string> labels() override { return target ? target->labels() : std::vector<std::string>{}; }
  bool emit(std::string_view label, std::string_view event, const std::string& payloadJson) override {
    return target && target->emit(label, event, payloadJson);
  }
};

int fail(const std::string& cause) {
  std::cerr << "卡维尔启动失败：" << cause << "\n";
  return 1;
}

// The host's folders and the engine's hold the profile list with its
// password hashes and the page store: the user's alone, also when an older
// run or another tool left them open to others.
void keepFoldersPrivate(std::initializer_list<std::optional<std::filesystem::path>> folders) {
  for (const auto& folder : folders)
    if (folder)
      if (auto error = store::keepFolderPrivate(*folder); !error.empty())
        std::cerr << "[storage] 无法收紧文件夹权限 " << folder->string() << "：" << error << "\n";
}

bool hasFlag(int argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], flag) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (hasFlag(argc, argv, "--version")) {
    std::cout << config::kProductName << " " << config::kVersion << "\n";
    return 0;
  }
  // Everything the host and the engine's processes create is the user's alone.
  ::umask(077);
  const bool automation = hasFlag(argc, argv, "--automation");
  // The windows' class is the identifier, which also names the desktop entry
  // and the icon: the desktop ties a running window to its menu entry by it.
  const std::string identifier(config::kIdentifier);
  g_set_prgname(identifier.c_str());
  // Our own flags are read above; GTK must not reject the ones it does not know.
  // GTK gets only the class, which it would otherwise derive from the program
  // name with a capital first letter.
  std::string classFlag = "--class=" + identifier;
  char* gtkArgs[] = {argv[0], classFlag.data(), nullptr};
  char** gtkArgv = gtkArgs;
  int gtkArgc = 2;
  // Keep-above windows and global key grabs exist only on X11; under a
  // Wayland session GTK then runs through XWayland.
  gdk_set_allowed_backends("x11,*");
  platform::chooseWebRenderer();
  if (!gtk_init_check(&gtkArgc, &gtkArgv)) return fail("无法连接到图形界面（DISPLAY 未设置或不可用）");

  // The archive compiled into the executable.
  std::string archiveError;
  const std::span<const std::uint8_t> blob(carvelle_archive_begin,
                                           static_cast<std::size_t>(carvelle_archive_end - carvelle_archive_begin));
  auto archive = archive::Archive::open(blob, &archiveError);
  if (!archive) return fail(archiveError);
  if (!archive->contains("index.html")) return fail("资源包里没有 index.html");
  // Every window from here on carries the application icon, the message box
  // of a second launch too.
  platform::linux_host::setDefaultIconFromArchive(*archive);

  // Single instance.
  const auto lockFile = platform::runtimeDir() / (std::string(config::kIdentifier) + ".single-instance.lock");
  if (platform::acquireSingleInstance(lockFile) == platform::InstanceLock::AlreadyRunning) {
    platform::showInfoDialog(config::kProductName, "卡维尔正在运行中...");
    return 0;
  }

  // Former-identifier migration of the engine's data folder.
  const auto dataHome = platform::dataHome();
  app::migrateEngineData(dataHome, config::kIdentifier, config::kMakerPrefix, config::kFormerPrefix);

  const auto engineData = store::engineDataFolder(dataHome);
  if (!engineData) return fail("找不到数据目录（HOME 与 XDG_DATA_HOME 均未设置）");
  const auto cache = platform::cacheHome().value_or(*engineData / "cache");
  const auto keyFile = store::SodiumProtector::defaultKeyFile();
  keepFoldersPrivate({store::hostDataFolder(dataHome), engineData, cache / std::string(config::kIdentifier),
                      keyFile ? std::optional(keyFile->parent_path()) : std::nullopt});

  // Host commands.
  store::SodiumProtector protector(keyFile);
  commands::StorageEnvironment storage{store::hostDataFolder(dataHome), &protector, {}, {}};
  MainLoopScheduler scheduler;
  LateRegistry registry;
  commands::MainWindowState windowState(registry, scheduler);
  commands::Dispatcher dispatcher;
  // Shell facilities in their order: the opener, global shortcuts; then our commands.
  dispatcher.add(commands::shellCommands(platform::openWithDefaultHandler));
  platform::linux_host::WebShell* shellForEvents = nullptr;
  platform::linux_host::X11Shortcuts keys;
  commands::ShortcutRegistry shortcuts(keys, [&shellForEvents](const std::string& label, const std::string& event,
                                                              const commands::Json& payload) {
    if (!shellForEvents) return;
    if (auto* window = static_cast<platform::linux_host::GtkWindowImpl*>(shellForEvents->find(label)))
      shellForEvents->emit(*window, event, payload);
  });
  dispatcher.add(shortcuts.commands());
  dispatcher.add(commands::storageCommands(storage));
  commands::PageStoreService pageStore({store::hostDataFolder(dataHome), store::Durability::Full, {}});
  dispatcher.add(pageStore.commands());
  dispatcher.add(commands::appEventCommands());
  const commands::FileCommandEnvironment files{platform::chooseSaveFile, {}, {}};
  dispatcher.add(commands::fileCommands(files));
  dispatcher.add(commands::windowCommands(windowState));

  const std::string token = bridge::newLaunchToken();
  if (token.empty()) return fail("无法生成启动令牌");

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  platform::linux_host::ShellSettings settings;
  settings.archive = &*archive;
  settings.dispatcher = &dispatcher;
  settings.token = token;
  settings.automation = automation;
  settings.engineDataFolder = *engineData;
  settings.engineCacheFolder = cache / std::string(config::kIdentifier);
  settings.mainDestroyed = [loop] { g_main_loop_quit(loop); };
  auto shell = std::make_unique<platform::linux_host::WebShell>(settings);
  registry.target = shell.get();
  shellForEvents = shell.get();
  shell->createMainWindow();
  if (!shell->find("main")) return fail("无法创建主窗口");

  // Start-up fallback: reveal after 4 s unless the page revealed or cloaked it.
  scheduler.runAfter(kFallbackRevealDelay, [&] { commands::startupFallback(windowState, registry); });

  // A terminated host still shuts the engine down cleanly, so the page store is flushed.
  auto quit = [](gpointer data) -> gboolean {
    g_main_loop_quit(static_cast<GMainLoop*>(data));
    return G_SOURCE_REMOVE;
  };
  g_unix_signal_add(SIGTERM, quit, loop);
  g_unix_signal_add(SIGINT, quit, loop);

  g_main_loop_run(loop);
  registry.target = nullptr;
  shellForEvents = nullptr;
  shell.reset();
  g_main_loop_unref(loop);
  return 0;
}
