// Carries the engine's data folder over from the former identifier.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>

namespace carvelle::app {

enum class MigrationOutcome { NotApplicable, NewExists, NoOldFolder, Renamed, Copied, CopyFailed };

using RenameFn = std::function<void(const std::filesystem::path&, const std::filesystem::path&, std::error_code&)>;

// Runs the migration under `dataHome` (nullopt: nothing to do). Every failure
// is swallowed; a failed copy removes the partial new folder and the old
// folder is never deleted by the copy path. `rename` is a test seam.
MigrationOutcome migrateEngineData(const std::optional<std::filesystem::path>& dataHome, std::string_view identifier,
                                   std::string_view makerPrefix, std::string_view formerPrefix,
                                   const RenameFn& rename = {});

// The recursive copy: skips the engine's rebuildable caches and tolerates the
// lock files it keeps open ("LOCK", "lockfile").
void copyEngineFolder(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);

}  // namespace carvelle::app
