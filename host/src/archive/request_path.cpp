/*
 * Splits a raw request path at its slashes, decodes and checks each segment once, and joins the
 * results with single slashes. Splitting comes before decoding, so an escape can never create a
 * separator. One bad segment refuses the whole path.
 */
#include "archive/request_path.h"

#include <vector>

namespace carvelle::archive {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes one segment; an encoded "/" or "\" or NUL is refused because it
// would make one segment act as two.
std::optional<std::string> decodeSegment(std::string_view segment) {
  std::string out;
  out.reserve(segment.size());
  for (std::size_t i = 0; i < segment.size(); ++i) {
    char c = segment[i];
    if (c == '%') {
      // Both digits must lie inside the segment: in "%4", i + 2 is 2, equal to the size, so it is
      // refused.
      if (i + 2 >= segment.size()) return std::nullopt;
      const int hi = hexValue(segment[i + 1]);
      const int lo = hexValue(segment[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
      // Refusing a decoded "%" stops double encoding: "%252e" would otherwise come out as "%2e",
      // ready for a second decoding.
      if (c == '/' || c == '\\' || c == '\0' || c == '%') return std::nullopt;
    }
    // Applies to raw and decoded characters alike. The cast lets UTF-8 bytes above 0x7f through
    // where char is signed.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\') return std::nullopt;
    out.push_back(c);
  }
  // Tested after decoding, so "%2e%2e" is caught as "..". The empty case refuses "a//b" and a
  // trailing slash as in "a/".
  if (out.empty() || out == "." || out == "..") return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::string> resolveRequestPath(std::string_view rawPath) {
  // Query and fragment never name an entry.
  if (const auto cut = rawPath.find_first_of("?#"); cut != std::string_view::npos) rawPath = rawPath.substr(0, cut);
  if (rawPath.starts_with("//")) return std::nullopt;
  if (rawPath.starts_with("/")) rawPath.remove_prefix(1);
  if (rawPath.empty()) return std::string("index.html");

  std::string out;
  std::size_t start = 0;
  // For example, "/img/a%20b.png" arrives here without its first slash and leaves as "img/a
  // b.png".
  while (true) {
    const auto slash = rawPath.find('/', start);
    const auto segment = rawPath.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    const auto decoded = decodeSegment(segment);
    if (!decoded) return std::nullopt;
    if (!out.empty()) out.push_back('/');
    out += *decoded;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return out;
}

}  // namespace carvelle::archive
