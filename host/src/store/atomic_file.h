// Whole-file reads and all-or-nothing writes for the host's own files.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace carvelle::store {

enum class ReadStatus { Ok, NotFound, Failed };
struct ReadResult {
  ReadStatus status = ReadStatus::Failed;
  std::string bytes;
  std::string error;  // the system's text when Failed
};

// Reads a plain file. A symbolic link at the name, a directory, a FIFO or a
// device is not read: Failed with the system's text.
ReadResult readWholeFile(const std::filesystem::path& file);

// Test seam: called after the temporary file is complete and synced, before
// the rename. Returning false stops the write there, as a crash would.
using BeforeRenameHook = std::function<bool()>;

// Creates the parent folder (mode 0700, with missing parents), removes
// whatever is at `temporary` and creates it exclusively (mode 0600), writes
// `bytes`, syncs it, renames it over `target` and syncs
// the folder. Returns the system's text of the failing step, empty on success.
std::string writeFileAtomically(const std::filesystem::path& target, const std::filesystem::path& temporary,
                                std::string_view bytes, const BeforeRenameHook& beforeRename = {});

// Creates `file` (mode 0600) with `bytes` and syncs it; never replaces or
// follows anything already at the name. Returns an error text, empty on success.
std::string writeNewFile(const std::filesystem::path& file, std::string_view bytes);

// Creates `folder` and its missing parents with mode 0700. Returns an error text.
std::string createPrivateFolder(const std::filesystem::path& folder);

// Deletes a file. Returns ReadStatus-like outcome: Ok, NotFound or Failed (with text).
ReadResult removeFile(const std::filesystem::path& file);

}  // namespace carvelle::store
