// Host commands: one table per family, each entry a handler that takes the
// page's JSON arguments and answers a JSON value or a short error text.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace carvelle::platform {
class Window;
class WindowRegistry;
}  // namespace carvelle::platform

namespace carvelle::commands {

using Json = nlohmann::json;

struct CommandResult {
  bool ok = true;
  Json value;         // the result when ok
  std::string error;  // the text the page's promise rejects with otherwise
  // Long texts answered beside the JSON value (to a call that sent texts),
  // so that they need no JSON escaping on either side.
  std::vector<std::string> texts;

  static CommandResult success(Json v = nullptr) { return {true, std::move(v), {}, {}}; }
  static CommandResult failure(std::string text) { return {false, nullptr, std::move(text), {}}; }
};

// Who is calling: the window whose page sent the command (null when the
// caller is not in a window) and every window of the process.
struct CallContext {
  platform::Window* window = nullptr;
  platform::WindowRegistry* windows = nullptr;
  // Texts the page sent beside its JSON arguments (see the bridge's
  // invokeTexts), or null for a plain call; arguments refer to them by index.
  const std::vector<std::string>* texts = nullptr;
};

using Handler = std::function<CommandResult(const Json& args, CallContext& context)>;
using CommandTable = std::map<std::string, Handler, std::less<>>;

// Routes by exact name. Bad arguments and unexpected exceptions come back as
// error texts, never as a crash.
class Dispatcher {
 public:
  void add(const CommandTable& table);
  CommandResult dispatch(std::string_view name, const Json& args, CallContext& context) const;
  bool has(std::string_view name) const { return table_.find(name) != table_.end(); }

 private:
  CommandTable table_;
};

}  // namespace carvelle::commands
