#pragma once

#include <string_view>

namespace carvelle::archive {

// MIME type of an archive path by its extension (case-insensitive);
// "application/octet-stream" for anything unknown. Plain types only: the engine takes the whole
// string as the type, so a "; charset" suffix would break scripts.
std::string_view mimeTypeFor(std::string_view path);

bool isHtml(std::string_view path);

}  // namespace carvelle::archive
