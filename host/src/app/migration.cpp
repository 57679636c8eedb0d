/*
 * Moves a data folder to its new name, by rename if possible and otherwise by a recursive copy.
 * The move starts only when the target is absent and the former folder is a real directory, so
 * existing data is not overwritten. A copy that fails midway is removed again, which leaves the
 * former folder as the source for another attempt.
 */
#include "app/migration.h"

#include <array>
#include <iostream>
#include <string>

namespace carvelle::app {
namespace fs = std::filesystem;
namespace {

constexpr std::array<std::string_view, 6> kCacheFolders = {"Cache",           "Code Cache",      "GPUCache",
                                                           "DawnGraphiteCache", "DawnWebGPUCache", "GrShaderCache"};

bool isCacheFolder(const std::string& name) {
  for (const auto cache : kCacheFolders)
    if (name == cache) return true;
  return false;
}

bool isLockFile(const std::string& name) { return name == "LOCK" || name == "lockfile"; }

}  // namespace

void copyEngineFolder(const fs::path& from, const fs::path& to, std::error_code& ec) {
  fs::create_directories(to, ec);
  if (ec) return;
  fs::directory_iterator it(from, ec);
  if (ec) return;
  // A failed increment turns the iterator into the end and leaves `ec` set, so the loop stops and
  // the caller still sees the error.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return;
    const fs::path source = it->path();
    const std::string name = source.filename().string();
    std::error_code typeError;
    // The status is that of the link itself, so a linked directory is not descended into and
    // cannot cause a loop.
    const auto status = fs::symlink_status(source, typeError);
    if (!typeError && fs::is_directory(status)) {
      // Applies at every depth, but to directories alone: a plain file named "Cache" is copied.
      if (isCacheFolder(name)) continue;
      copyEngineFolder(source, to / name, ec);
      if (ec) return;
      continue;
    }
    // Files and symbolic links of any kind: the system's file copy (which
    // follows the link, as the original platform's copy does).
    std::error_code copyError;
    fs::copy_file(source, to / name, fs::copy_options::overwrite_existing, copyError);
    if (copyError && !isLockFile(name)) {
      ec = copyError;
      return;
    }
  }
}

MigrationOutcome migrateEngineData(const std::optional<fs::path>& dataHome, std::string_view identifier,
                                   std::string_view makerPrefix, std::string_view formerPrefix,
                                   const RenameFn& rename) {
  if (!dataHome || !identifier.starts_with(makerPrefix)) return MigrationOutcome::NotApplicable;
  const fs::path target = *dataHome / std::string(identifier);
  // The former name swaps the prefix and keeps the rest: with prefixes "new." and "old.",
  // "new.app" is looked up as "old.app".
  const fs::path former = *dataHome / (std::string(formerPrefix) + std::string(identifier.substr(makerPrefix.size())));

  std::error_code ec;
  const auto targetStatus = fs::symlink_status(target, ec);
  // A missing target is the normal case. Any other error counts as an existing folder, so a path
  // that cannot be inspected is left alone.
  if (ec && ec != std::errc::no_such_file_or_directory) return MigrationOutcome::NewExists;
  if (fs::exists(targetStatus)) return MigrationOutcome::NewExists;
  const auto formerStatus = fs::symlink_status(former, ec);
  if (ec || !fs::is_directory(formerStatus) || fs::is_symlink(formerStatus)) return MigrationOutcome::NoOldFolder;

  std::error_code renameError;
  if (rename)
    rename(former, target, renameError);
  else
    fs::rename(former, target, renameError);
  if (!renameError) return MigrationOutcome::Renamed;

  std::error_code copyError;
  copyEngineFolder(former, target, copyError);
  if (!copyError) return MigrationOutcome::Copied;
  std::cerr << "[startup] 迁移旧数据目录失败：" << copyError.message() << "\n";
  std::error_code ignored;
  // A partial target left behind would make the next run answer NewExists and skip the migration.
  fs::remove_all(target, ignored);
  return MigrationOutcome::CopyFailed;
}

}  // namespace carvelle::app
