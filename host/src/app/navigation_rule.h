// Where the frames of our windows may go. A window's top frame only ever
// shows the window's own page of the archive or our error page: a page
// without the bridge (about:blank, a data: document, another site) would
// leave the window blank, deaf to its close button and without a way back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace carvelle::app {

// The archive path that an address of our origin names
// ("carvelle://app/ball.html?x#y" -> "ball.html", "carvelle://app/" ->
// "index.html"); nullopt for any other address or a path the archive could
// never serve.
std::optional<std::string> archivePathOf(std::string_view uri);

// Whether a frame may start loading `uri`. The engine does not say which
// frame a navigation is for, so this holds for every frame: our origin,
// http and https (the top frame is checked again on the response, other
// frames are held by the security policy's frame-src) and blob: addresses
// of our origin (downloads). about: in every form (blank, srcdoc, with a
// fragment), data:, file:, javascript: and any other scheme are refused.
bool mayStartNavigation(std::string_view uri);

// Whether a window whose page is `homePage` may show this response in its
// top frame: only from our origin, and only its own page (any query or
// fragment) or one of our error pages (status 400 and above).
bool mayShowInTopFrame(std::string_view uri, unsigned status, std::string_view homePage);

}  // namespace carvelle::app
