/*
 * Joins the families' command tables into one map and runs the handler found under a name, turning
 * the exceptions it catches into failure results.
 */
#include <iostream>

#include "commands/args.h"
#include "commands/command.h"

namespace carvelle::commands {

void Dispatcher::add(const CommandTable& table) {
  // A name added again replaces the earlier handler.
  for (const auto& [name, handler] : table) table_[name] = handler;
}

CommandResult Dispatcher::dispatch(std::string_view name, const Json& args, CallContext& context) const {
  const auto it = table_.find(name);
  if (it == table_.end()) return CommandResult::failure("未知命令：" + echo(name));
  if (!args.is_null() && !args.is_object()) return CommandResult::failure("参数必须是对象");
  // Handlers get this empty object for null arguments.
  static const Json kNoArgs = Json::object();
  try {
    return it->second(args.is_null() ? kNoArgs : args, context);
  } catch (const ArgumentError& e) {
    return CommandResult::failure(e.what());
  } catch (const std::exception& e) {
    // The details go to stderr; the page gets a general text.
    std::cerr << "[command] " << echo(name) << " 出错：" << e.what() << "\n";
    return CommandResult::failure("宿主内部错误");
  }
}

}  // namespace carvelle::commands
