#include "commands/file_commands.h"

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "app/download_name.h"
#include "commands/args.h"
#include "store/sys_error.h"

namespace carvelle::commands {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kExtensionMaxLetters = 10;
constexpr int kTemporaryNameAttempts = 8;
// Of the 255 bytes a name may have: the part of the target's name kept in the temporary one.
constexpr std::size_t kTemporaryNameBaseBytes = 200;

std::string sodiumSuffix() {
  if (sodium_init() < 0) return "0";
  unsigned char bytes[8];
  randombytes_buf(bytes, sizeof bytes);
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

// 0 when nothing is at `path`, EEXIST when something is, else the error
// that kept the name from being looked at (a folder that is none, a name too long …).
int nameState(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return EEXIST;
  return errno == ENOENT ? 0 : errno;
}

// At most `limit` bytes of `name`, cut before a character, never inside one.
std::string utf8Prefix(const std::string& name, std::size_t limit) {
  if (name.size() <= limit) return name;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end);
}

struct TemporaryName {
  fs::path path;  // empty when none was found
  int error = 0;
};

// A hidden name beside the target that nothing uses: the user's folder may
// hold anything, so no fixed temporary name is ever taken over. The target's
// name is shortened in it, so a target name as long as the system allows
// still leaves room for the dot, the random part and ".tmp".
TemporaryName freeTemporaryBeside(const fs::path& target, const std::function<std::string()>& random) {
  const std::string base = utf8Prefix(target.filename().string(), kTemporaryNameBaseBytes);
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const std::string suffix = random ? random() : sodiumSuffix();
    fs::path candidate = target.parent_path() / ("." + base + "." + suffix + ".tmp");
    const int state = nameState(candidate);
    if (state == 0) return {candidate, 0};
    if (state != EEXIST) return {{}, state};
  }
  return {{}, EEXIST};
}

// The text to write: a string argument, or the index of a text sent beside the JSON.
std::string_view textArgument(const Json& args, const CallContext& context) {
  const auto it = args.find("text");
  if (it == args.end() || it->is_null()) throw ArgumentError("缺少参数 text");
  if (it->is_string()) return it->get_ref<const std::string&>();
  if (context.texts && it->is_number_integer() && it->get<std::int64_t>() >= 0 &&
      it->get<std::uint64_t>() < context.texts->size())
    return (*context.texts)[it->get<std::size_t>()];
  throw ArgumentError("参数 text 应为字符串");
}

}  // namespace

std::string extensionPattern(const std::string& name) {
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 >= name.size()) return {};
  const std::string extension = name.substr(dot + 1);
  if (extension.size() > kExtensionMaxLetters) return {};
  for (const char c : extension)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return {};
  return "*." + extension;
}

CommandTable fileCommands(const FileCommandEnvironment& env) {
  CommandTable t;
  t["save_text_file"] = [&env](const Json& args, CallContext& context) {
    const std::string suggested = requireString(args, "suggestedName");
    const std::string description = optionalString(args, "description").value_or("");
    const std::string_view text = textArgument(args, context);
    if (!env.chooseSaveFile) return CommandResult::failure(kNotLocalFile);

    // The page names the file; the dialog only ever gets a plain base name.
    platform::SaveFileRequest request;
    request.suggestedName = app::plainDownloadName(suggested);
    request.filterPattern = extensionPattern(request.suggestedName);
    if (!request.filterPattern.empty()) request.filterName = description;
    const auto chosen = env.chooseSaveFile(context.window, request);
    if (!chosen) return CommandResult::success(Json{{"status", "cancelled"}});

    const fs::path target = *chosen;
    if (!target.is_absolute() || target.filename().empty() || target.filename() == "." || target.filename() == "..")
      return CommandResult::failure(kNotLocalFile);
    const auto temporary = freeTemporaryBeside(target, env.randomSuffix);
    if (temporary.path.empty()) return CommandResult::failure(store::systemText(temporary.error));
    if (auto error = store::writeFileAtomically(target, temporary.path, text, env.beforeRename); !error.empty()) {
      // The temporary name was free a moment ago: what is there now is this write's leftover.
      struct stat st {};
      if (::lstat(temporary.path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(temporary.path.c_str());
      return CommandResult::failure(error);
    }
    return CommandResult::success(Json{{"status", "saved"}, {"name", target.filename().string()}});
  };
  return t;
}

}  // namespace carvelle::commands
