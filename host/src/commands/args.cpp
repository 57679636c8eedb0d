#include "commands/args.h"

#include <cmath>

namespace carvelle::commands {
namespace {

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

}  // namespace

std::optional<std::string> optionalString(const Json& args, const char* name) {
  const Json* v = member(args, name);
  if (!v) return std::nullopt;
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
  if (auto v = optionalBool(args, name)) return *v;
  missing(name);
}

double requireNumber(const Json& args, const char* name) {
  if (auto v = optionalNumber(args, name)) return *v;
  missing(name);
}

}  // namespace carvelle::commands
