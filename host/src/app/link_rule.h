// Which navigations leave the web view for the desktop's default handler,
// and which addresses that handler may be given at all.
#pragma once

#include <string_view>

namespace carvelle::app {

struct LinkActivation {
  unsigned mouseButton = 0;  // 1 = primary; 0 = not a mouse click
  bool ctrl = false, shift = false, meta = false, alt = false;
  bool targetBlank = false;  // the link asked for a new window
};

// Only these schemes are ever handed to the desktop: http, https, mailto, tel.
bool isExternalScheme(std::string_view url);

// A primary click without Meta or Alt, on a "_blank" link or with Ctrl or
// Shift held, whose address has an external scheme, opens externally.
bool opensExternally(const LinkActivation& activation, std::string_view url);

}  // namespace carvelle::app
