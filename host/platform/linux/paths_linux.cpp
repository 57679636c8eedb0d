/*
 * Finds the user's base folders from environment variables, by the XDG rules. An absolute XDG
 * value wins, then a fixed folder under HOME; with neither, the three optional results are empty
 * and the caller must handle that. Nothing is created here.
 */
#include <cstdlib>

#include "platform/platform.h"

namespace carvelle::platform {
namespace fs = std::filesystem;
namespace {

std::optional<fs::path> xdgDir(const char* variable, const char* fallbackUnderHome) {
  const char* value = std::getenv(variable);
  if (value && *value == '/') return fs::path(value);
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / fallbackUnderHome;
  return std::nullopt;
}

}  // namespace

// Takes both values as arguments, so the choice depends on nothing else. With no XDG value and
// HOME=/home/u the result is /home/u/.local/share.
std::optional<fs::path> dataHomeFrom(const char* xdgDataHome, const char* home) {
  // A relative XDG value is invalid by the base-directory rules and ignored.
  if (xdgDataHome && *xdgDataHome == '/') return fs::path(xdgDataHome);
  if (home && *home) return fs::path(home) / ".local" / "share";
  return std::nullopt;
}

std::optional<fs::path> dataHome() { return dataHomeFrom(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); }
std::optional<fs::path> configHome() { return xdgDir("XDG_CONFIG_HOME", ".config"); }
std::optional<fs::path> cacheHome() { return xdgDir("XDG_CACHE_HOME", ".cache"); }

fs::path runtimeDir() {
  const char* value = std::getenv("XDG_RUNTIME_DIR");
  if (value && *value == '/') return value;
  if (auto cache = cacheHome()) return *cache;
  std::error_code ec;
  // The error_code form gives an empty path on failure instead of throwing.
  return fs::temp_directory_path(ec);
}

}  // namespace carvelle::platform
