// Typed access to a command's arguments. A missing member or a member of the
// wrong type throws ArgumentError, which the dispatcher turns into its text.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "commands/command.h"

namespace carvelle::commands {

class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string requireString(const Json& args, const char* name);
bool requireBool(const Json& args, const char* name);
double requireNumber(const Json& args, const char* name);  // finite numbers only
std::optional<std::string> optionalString(const Json& args, const char* name);
std::optional<bool> optionalBool(const Json& args, const char* name);
std::optional<double> optionalNumber(const Json& args, const char* name);

// The length (1–4) of the UTF-8 sequence that starts at text[i], with its
// code point; 0 when none does (bad bytes, overlong forms, surrogates).
std::size_t decodeUtf8(std::string_view text, std::size_t i, char32_t& codePoint);

// How much of a page's argument an error text or a log line repeats.
inline constexpr std::size_t kEchoMaxCharacters = 32;

// A short, printable form of a page's argument for error texts and logs: at
// most kEchoMaxCharacters characters, then "…"; control characters (NUL
// included), direction overrides and backslashes escaped (\u0000, \\),
// bytes that are not UTF-8 as \xff. Whatever a page sends, the text stays
// short, whole (nothing in it can cut a C string) and reads as it is.
std::string echo(std::string_view argument);

}  // namespace carvelle::commands
