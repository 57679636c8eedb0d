/*
 * Checks a page's message and passes its command to the dispatcher. The view's address comes
 * first, then the JSON shape, then the token; the command name is looked at only after the token
 * matches. Each failed check returns its own result before the dispatcher is reached.
 */
#include "bridge/router.h"

#include <sodium.h>

#include <carvelle/config.h>
#include <iostream>

namespace carvelle::bridge {

bool isOwnOrigin(std::string_view uri) {
  const std::string prefix = std::string(config::kOrigin) + "/";
  return uri.starts_with(prefix);
}

commands::CommandResult route(const commands::Dispatcher& dispatcher, std::string_view expectedToken,
                              std::string_view viewUri, std::string_view message, commands::CallContext& context) {
  using commands::CommandResult;
  using commands::Json;
  // An empty expected token must stop here, since an empty token in the message would equal it.
  if (expectedToken.empty() || !isOwnOrigin(viewUri)) return CommandResult::failure(kRefused);
  const Json parsed = Json::parse(message, nullptr, false);
  // Text with a lone UTF-16 surrogate is the usual way a page's JSON fails here.
  if (parsed.is_discarded()) return CommandResult::failure("消息无法解析：内容含有无效字符");
  if (!parsed.is_object()) return CommandResult::failure(kRefused);
  const auto token = parsed.find("token");
  if (token == parsed.end() || !token->is_string()) return CommandResult::failure(kRefused);
  const auto& given = token->get_ref<const std::string&>();
  // sodium_memcmp reads the same number of bytes from both sides, so the lengths must match first.
  // Its time does not depend on where the bytes differ.
  if (given.size() != expectedToken.size() ||
      sodium_memcmp(given.data(), expectedToken.data(), expectedToken.size()) != 0) {
    std::cerr << "[bridge] 拒绝了一条令牌不符的消息\n";
    return CommandResult::failure(kRefused);
  }
  const auto command = parsed.find("command");
  if (command == parsed.end() || !command->is_string()) return CommandResult::failure("缺少命令名");
  const auto args = parsed.find("args");
  // Absent args become null, which the argument helpers treat as an object without members.
  return dispatcher.dispatch(command->get_ref<const std::string&>(), args == parsed.end() ? Json(nullptr) : *args,
                             context);
}

}  // namespace carvelle::bridge
