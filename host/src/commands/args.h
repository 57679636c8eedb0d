// Typed access to a command's arguments. A missing member or a member of the
// wrong type throws ArgumentError, which the dispatcher turns into its text.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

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

}  // namespace carvelle::commands
