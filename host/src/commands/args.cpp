/*
 * Reads typed values out of a command's JSON arguments and makes page text fit for messages. The
 * require functions build on the optional ones, which share one lookup, so absence and wrong types
 * are judged the same way in both. echo walks its input with decodeUtf8 and escapes what that
 * refuses.
 */
#include "commands/args.h"

#include <cmath>

namespace carvelle::commands {
namespace {

// A non-object args, an absent member and an explicit null all give nullptr, so null counts as
// missing, not as a wrong type. The pointer refers into args and is valid only as long as args is.
const Json* member(const Json& args, const char* name) {
  if (!args.is_object()) return nullptr;
  const auto it = args.find(name);
  if (it == args.end() || it->is_null()) return nullptr;
  return &*it;
}

[[noreturn]] void missing(const char* name) { throw ArgumentError(std::string("缺少参数 ") + name); }
[[noreturn]] void wrongType(const char* name, const char* type) {
  throw ArgumentError(std::string("参数 ") + name + " 应为" + type);
}

// Control characters, and the direction overrides that would reorder the
// text around them.
bool mustEscape(char32_t cp) {
  // Every range lies below 0x10000, so the four hex digits echo writes are enough.
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

void appendHex(std::string& out, unsigned value, int digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  // Starts at the highest digit: for 0x1b with two digits, shift 4 gives "1" and shift 0 gives
  // "b".
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

}  // namespace

// i must be less than text.size(), as the first byte is read unchecked. codePoint is written only
// on success.
std::size_t decodeUtf8(std::string_view text, std::size_t i, char32_t& codePoint) {
  const auto c = static_cast<unsigned char>(text[i]);
  std::size_t length;
  // The smallest code point that needs this length. The bytes C0 80 decode to 0, below the
  // two-byte minimum of 0x80, and are refused as overlong.
  char32_t min;
  char32_t cp;
  if (c < 0x80) {
    codePoint = c;
    return 1;
  }
  if ((c & 0xE0) == 0xC0) {
    length = 2, min = 0x80, cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    length = 3, min = 0x800, cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    length = 4, min = 0x10000, cp = c & 0x07;
  } else {
    return 0;
  }
  if (text.size() - i < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto cc = static_cast<unsigned char>(text[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC starts at 0x2, becomes 0x82 and ends as
    // 0x20AC.
    cp = (cp << 6) | (cc & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  codePoint = cp;
  return length;
}

std::string echo(std::string_view argument) {
  std::string out;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < argument.size(); ++characters) {
    // Tested only while input remains, so exactly 32 characters get no "…". An escape counts as
    // one character however long it prints.
    if (characters == kEchoMaxCharacters) return out + "…";
    char32_t cp = 0;
    const std::size_t length = decodeUtf8(argument, i, cp);
    // Only one byte is consumed, so decoding picks up again at the next byte and valid text after
    // a bad one survives.
    if (length == 0) {
      out += "\\x";
      appendHex(out, static_cast<unsigned char>(argument[i]), 2);
      ++i;
      continue;
    }
    if (cp == '\\') {
      // Doubling keeps a backslash the page sent distinct from the escapes added here.
      out += "\\\\";
    } else if (mustEscape(cp)) {
      out += "\\u";
      appendHex(out, static_cast<unsigned>(cp), 4);
    } else {
      out.append(argument.substr(i, length));
    }
    i += length;
  }
  return out;
}

std::optional<std::string> optionalString(const Json& args, const char* name) {
  const Json* v = member(args, name);
  if (!v) return std::nullopt;
  // Optional covers absence only; a present value of the wrong type still throws.
  if (!v->is_string()) wrongType(name, "字符串");
  return v->get<std::string>();
}

std::optional<bool> optionalBool(const Json& args, const char* name) {
  const Json* v = member(args, name);
  if (!v) return std::nullopt;
  if (!v->is_boolean()) wrongType(name, "布尔值");
  return v->get<bool>();
}

std::optional<double> optionalNumber(const Json& args, const char* name) {
  const Json* v = member(args, name);
  if (!v) return std::nullopt;
  if (!v->is_number() || !std::isfinite(v->get<double>())) wrongType(name, "数字");
  return v->get<double>();
}

std::string requireString(const Json& args, const char* name) {
  if (auto v = optionalString(args, name)) return *v;
  missing(name);
}

bool requireBool(const Json& args, const char* name) {
  // The condition tests for presence, not the value, so an explicit false is returned and does not
  // count as missing.
  if (auto v = optionalBool(args, name)) return *v;
  missing(name);
}

double requireNumber(const Json& args, const char* name) {
  if (auto v = optionalNumber(args, name)) return *v;
  missing(name);
}

}  // namespace carvelle::commands
