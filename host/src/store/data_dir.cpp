#include "store/data_dir.h"

#include <carvelle/config.h>

namespace carvelle::store {

std::optional<std::filesystem::path> hostDataFolder(const std::optional<std::filesystem::path>& dataHome) {
  if (!dataHome) return std::nullopt;
  return *dataHome / std::string(config::kDataFolder);
}

std::optional<std::filesystem::path> engineDataFolder(const std::optional<std::filesystem::path>& dataHome) {
  if (!dataHome) return std::nullopt;
  return *dataHome / std::string(config::kIdentifier);
}

}  // namespace carvelle::store
