#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace carvelle::store {

// The host's own data folder: the data home joined with "Carvelle".
std::optional<std::filesystem::path> hostDataFolder(const std::optional<std::filesystem::path>& dataHome);
// The engine's data folder: the data home joined with the identifier.
std::optional<std::filesystem::path> engineDataFolder(const std::optional<std::filesystem::path>& dataHome);

// Brings an existing folder to mode 0700 when it is a real folder (not a
// symbolic link) owned by this user; a missing folder, a link or somebody
// else's folder is left as it is. Returns the system's text of a failed
// change, empty otherwise.
std::string keepFolderPrivate(const std::filesystem::path& folder);

}  // namespace carvelle::store
