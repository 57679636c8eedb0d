// The page store's commands (load, apply a batch, migrate, size) and the
// application events a page sends to the other windows. After every
// committed batch the changed keys go to every other window of the process.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "commands/command.h"
#include "store/page_store.h"

namespace carvelle::commands {

// Host events the pages listen to; a page cannot send these itself.
inline constexpr const char* kPageStoreChangedEvent = "page-store-changed";

struct PageStoreEnvironment {
  // The host's data folder; nullopt when the data home is unknown.
  std::optional<std::filesystem::path> dataFolder;
  store::Durability durability = store::Durability::Full;
  store::PageStoreLimits limits;
};

inline constexpr const char* kPageStoreFile = "store.db";

// Opens the database on first use. A failed open is remembered for the life
// of the process, so no window ever sees a half-recovered store.
class PageStoreService {
 public:
  explicit PageStoreService(PageStoreEnvironment environment) : env_(std::move(environment)) {}
  CommandTable commands();
  // Test seam: the open store, or null.
  store::PageStore* openedStore() { return store_.get(); }

 private:
  store::PageStore* store(std::string& error);

  PageStoreEnvironment env_;
  std::unique_ptr<store::PageStore> store_;
  std::optional<std::string> openFailure_;
};

// `app_event_emit`: a page's named event with a JSON payload, delivered as
// {source, payload} to every window, or to the window named by `target`.
CommandTable appEventCommands();

// Event names a page may send: "carvelle-" and then letters, digits and
// ".", ":", "_", "-", at most 128 characters in all.
bool isAppEventName(std::string_view name);

}  // namespace carvelle::commands
