/*
 * Maps a path to a type by the lower-cased text after the last dot of its last segment, using a
 * linear search through a fixed table.
 */
#include "archive/mime.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace carvelle::archive {
namespace {

// The array size must match the rows. A larger one would add empty pairs, and a path without an
// extension would then match one and get an empty type.
constexpr std::array<std::pair<std::string_view, std::string_view>, 27> kTypes{{
    {"html", "text/html"},
    {"htm", "text/html"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"css", "text/css"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"txt", "text/plain"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"avif", "image/avif"},
    {"ico", "image/x-icon"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"wasm", "application/wasm"},
    {"mp3", "audio/mpeg"},
    {"ogg", "audio/ogg"},
    {"wav", "audio/wav"},
    {"mp4", "video/mp4"},
    {"webm", "video/webm"},
    {"xml", "application/xml"},
}};

std::string extensionOf(std::string_view path) {
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  // A dot before the last slash belongs to a directory, so "v1.2/readme" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string ext(path.substr(dot + 1));
  // The parameter is unsigned char because tolower is undefined for negative values, which bytes
  // of 0x80 and above can be as plain char.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

}  // namespace

std::string_view mimeTypeFor(std::string_view path) {
  const std::string ext = extensionOf(path);
  for (const auto& [e, type] : kTypes)
    if (e == ext) return type;
  return "application/octet-stream";
}

bool isHtml(std::string_view path) {
  const std::string ext = extensionOf(path);
  return ext == "html" || ext == "htm";
}

}  // namespace carvelle::archive
