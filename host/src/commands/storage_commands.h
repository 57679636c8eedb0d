// The storage commands: the host's copies of the profile list and the
// userdata mirror, and the protected login, session and recovery files.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

#include "commands/command.h"
#include "platform/platform.h"
#include "store/atomic_file.h"

namespace carvelle::commands {

struct StorageEnvironment {
  // The host's data folder; nullopt when the data home is unknown.
  std::optional<std::filesystem::path> dataFolder;
  platform::Protector* protector = nullptr;
  // Test seam passed to every atomic write.
  store::BeforeRenameHook beforeRename;
  // The clock that names a damaged profile file kept aside; the system's when empty.
  std::function<std::chrono::system_clock::time_point()> now;
};

// Texts the pages may see.
inline constexpr const char* kNoDataFolder = "找不到数据目录";
inline constexpr const char* kEmptyCredentials = "账号或密码为空";
inline constexpr const char* kEmptyContent = "内容为空";
inline constexpr const char* kUnknownSlot = "不认识的槽位";
inline constexpr const char* kBadArguments = "参数不对";
inline constexpr const char* kRecoveryUnreadable = "恢复钥匙文件解不开";
inline constexpr const char* kProtectFailed = "加密失败";

// Before account_store_write replaces an "account.json" that does not read
// as a profile list, the file is kept as "account.json.damaged-" + this form
// of the current UTC time (for example "20260131T080910Z").
std::string damagedFileStamp(std::chrono::system_clock::time_point time);

// `environment` must outlive the table.
CommandTable storageCommands(const StorageEnvironment& environment);

bool isValidUtf8(std::string_view text);
bool isValidRecoveryUid(std::string_view uid);
bool isValidRecoveryCode(std::string_view code);

}  // namespace carvelle::commands
