/*
 * Reduces a suggested name in passes that depend on their order: decode and filter the characters,
 * pick a path component, strip leading dots, then bound the length. The passes after filtering
 * hand on views into one cleaned string, which must stay alive until the length step copies the
 * result. Trimming recurs after each cut, since a cut can expose new spaces at an end.
 */
#include "app/download_name.h"

#include <vector>

namespace carvelle::app {
namespace {

// Longest extension (with its dot) kept whole when a long name is shortened.
constexpr std::size_t kExtensionMaxBytes = 16;

// The view points into the decoded text, so a CodePoint must not outlive it.
struct CodePoint {
  char32_t value;
  std::string_view bytes;
};

// Decodes well-formed UTF-8; malformed sequences are skipped byte by byte.
std::vector<CodePoint> decodeUtf8(std::string_view text) {
  std::vector<CodePoint> out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t value = 0;
    // The smallest value this length may encode. It rejects overlong forms: C0 AF would decode to
    // 0x2F, a slash, but 0x2F is below 0x80.
    char32_t minimum = 0;
    if (lead < 0x80) {
      length = 1, value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, value = lead & 0x07, minimum = 0x10000;
    }
    bool valid = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) valid = false;
      value = (value << 6) | (next & 0x3F);
    }
    if (valid && (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))) valid = false;
    if (!valid) {
      // Moving on by one byte, not the claimed length, keeps a valid character that follows a
      // broken lead byte.
      ++i;
      continue;
    }
    out.push_back({value, text.substr(i, length)});
    i += length;
  }
  return out;
}

bool isControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029 || c == 0xFEFF;
}

bool isSpace(char32_t c) { return c == ' ' || c == 0xA0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200B); }

std::string_view trimSpaces(std::string_view name) {
  const auto points = decodeUtf8(name);
  std::size_t begin = 0, end = points.size();
  while (begin < end && isSpace(points[begin].value)) ++begin;
  while (end > begin && isSpace(points[end - 1].value)) --end;
  if (begin == end) return {};
  // Both ends are pointers into the same buffer, so the result is a view of `name` with its inner
  // spaces untouched.
  const char* first = points[begin].bytes.data();
  const char* last = points[end - 1].bytes.data() + points[end - 1].bytes.size();
  return {first, static_cast<std::size_t>(last - first)};
}

// Cuts `text` to at most `limit` bytes without splitting a character.
std::string_view cutUtf8(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // text[end] is the first byte left out. If it continues a character, the cut backs up to that
  // character's lead byte: with three-byte characters, a limit of 200 becomes 198.
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::string boundLength(std::string_view name) {
  if (name.size() <= kDownloadNameMaxBytes) return std::string(name);
  const auto dot = name.rfind('.');
  std::string_view extension;
  // A dot at position 0 starts no extension, and a longer ending is cut like ordinary text. With
  // ".png" the stem may take 196 bytes, so the total stays within 200.
  if (dot != std::string_view::npos && dot > 0 && name.size() - dot <= kExtensionMaxBytes) extension = name.substr(dot);
  std::string stem(trimSpaces(cutUtf8(name.substr(0, name.size() - extension.size()),
                                      kDownloadNameMaxBytes - extension.size())));
  if (stem.empty()) stem = kDownloadNameFallback;
  return stem + std::string(extension);
}

}  // namespace

std::string plainDownloadName(std::string_view suggested) {
  // Control characters go first, so that they can neither hide a separator
  // nor join two dots into a ".." component.
  std::string clean;
  for (const auto& point : decodeUtf8(suggested))
    if (!isControl(point.value)) clean.append(point.bytes);

  std::string_view base;
  std::string_view rest = clean;
  while (!rest.empty()) {
    const auto separator = rest.find_first_of("/\\");
    const std::string_view component = rest.substr(0, separator);
    const std::string_view trimmed = trimSpaces(component);
    // Later components replace earlier ones, while blank and dot components leave the choice
    // alone: "a/b/" and "a/b/.." both give "b".
    if (!trimmed.empty() && trimmed != "." && trimmed != "..") base = trimmed;
    if (separator == std::string_view::npos) break;
    rest.remove_prefix(separator + 1);
  }

  // Dots and spaces may alternate (". .png"): strip until a visible name starts.
  while (!base.empty() && base.front() == '.') {
    base.remove_prefix(1);
    base = trimSpaces(base);
  }
  // A name such as "..." passes the component test but is stripped to nothing here.
  if (base.empty()) return std::string(kDownloadNameFallback);
  return boundLength(base);
}

}  // namespace carvelle::app
