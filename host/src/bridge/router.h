// Host side of the bridge: checks and routes one message from a page.
#pragma once

#include <string>
#include <string_view>

#include "commands/command.h"

namespace carvelle::bridge {

inline constexpr const char* kRefused = "拒绝：消息来源不可信";

// Whether `uri` (the web view's current address) is a page of our origin.
bool isOwnOrigin(std::string_view uri);

// `message` is the JSON text the bridge script posted: {token, command, args}.
// A message whose token does not match, or that comes from a view whose
// address is not our origin, is refused without running anything.
commands::CommandResult route(const commands::Dispatcher& dispatcher, std::string_view expectedToken,
                              std::string_view viewUri, std::string_view message, commands::CallContext& context);

}  // namespace carvelle::bridge
