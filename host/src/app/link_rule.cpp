/*
 * Decides whether a link goes to the desktop: the click is tested first, then the address. The
 * scheme check is an allow list, so an address with an unknown or malformed scheme is refused.
 */
#include "app/link_rule.h"

#include <cctype>
#include <string>

namespace carvelle::app {

bool isExternalScheme(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string scheme;
  for (const char c : url.substr(0, colon)) {
    // A character outside the scheme alphabet means the colon belongs to something else, as in
    // "/a:b".
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  const std::string_view rest = url.substr(colon + 1);
  if (scheme == "http" || scheme == "https") {
    // A host is required: "http:foo" or "https:///x" is not an address to open.
    if (!rest.starts_with("//") || rest.size() <= 2 || rest[2] == '/') return false;
    for (const char c : rest)
      if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
  }
  if (scheme == "mailto" || scheme == "tel") {
    if (rest.empty()) return false;
    // Unlike the web branch, this one accepts a plain space and refuses just control characters.
    for (const char c : rest)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
  }
  return false;
}

bool opensExternally(const LinkActivation& a, std::string_view url) {
  if (a.mouseButton != 1 || a.meta || a.alt) return false;
  if (!a.targetBlank && !a.ctrl && !a.shift) return false;
  return isExternalScheme(url);
}

}  // namespace carvelle::app
