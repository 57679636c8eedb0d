// The page our scheme answers for a path the archive does not serve: it says
// so and leads back to the window's own page, so a mistyped or stale address
// never leaves a window without a way back.
#pragma once

#include <string>
#include <string_view>

namespace carvelle::archive {

// The page's HTML; `homePage` is the archive path of the window's own page.
std::string errorPage(std::string_view homePage);

// Its security policy: no script, nothing loaded.
std::string errorPagePolicy();

}  // namespace carvelle::archive
