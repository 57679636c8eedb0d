#pragma once

#include <filesystem>
#include <optional>

namespace carvelle::store {

// The host's own data folder: the data home joined with "Carvelle".
std::optional<std::filesystem::path> hostDataFolder(const std::optional<std::filesystem::path>& dataHome);
// The engine's data folder: the data home joined with the identifier.
std::optional<std::filesystem::path> engineDataFolder(const std::optional<std::filesystem::path>& dataHome);

}  // namespace carvelle::store
