/*
 * Judges addresses at two moments: before a navigation starts, by scheme and origin, and when a
 * page is to show in the top frame, by status and archive path. Starting is the looser test: a web
 * address may start, yet with a status below 400 the top frame takes just the home page.
 */
#include "app/navigation_rule.h"

#include <carvelle/config.h>
#include <cctype>

#include "archive/request_path.h"

namespace carvelle::app {
namespace {

// The scheme in lower case, or empty when the address has none.
std::string schemeOf(std::string_view uri) {
  const auto colon = uri.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme;
  for (const char c : uri.substr(0, colon)) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return scheme;
}

}  // namespace

std::optional<std::string> archivePathOf(std::string_view uri) {
  const std::string prefix = std::string(config::kOrigin) + "/";
  if (!uri.starts_with(prefix)) return std::nullopt;
  return archive::resolveRequestPath(uri.substr(prefix.size()));
}

bool mayStartNavigation(std::string_view uri) {
  const std::string origin = std::string(config::kOrigin) + "/";
  const std::string scheme = schemeOf(uri);
  if (scheme == config::kScheme) return uri.starts_with(origin);
  if (scheme == "http" || scheme == "https") return true;
  // A blob address carries its creator's origin after "blob:", so that part is compared.
  if (scheme == "blob") return uri.substr(scheme.size() + 1).starts_with(origin);
  return false;
}

bool mayShowInTopFrame(std::string_view uri, unsigned status, std::string_view homePage) {
  // Our scheme answers every path it cannot serve with the error page.
  if (status >= 400) return uri.starts_with(std::string(config::kOrigin) + "/");
  const auto path = archivePathOf(uri);
  return path && *path == homePage;
}

}  // namespace carvelle::app
