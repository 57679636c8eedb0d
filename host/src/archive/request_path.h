#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace carvelle::archive {

// Turns the path of a carvelle://app/ request (as the engine gives it, still
// percent-encoded, with or without the leading "/") into an archive path.
// "/" maps to "index.html". Refuses (nullopt) anything that could leave the
// archive root or alias another entry: "." and ".." segments (also encoded),
// empty segments, backslashes, control bytes, bad percent escapes, encoded
// slashes, and absolute forms such as "//host/x".
std::optional<std::string> resolveRequestPath(std::string_view rawPath);

}  // namespace carvelle::archive
