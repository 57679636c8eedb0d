#include "commands/storage_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <carvelle/config.h>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <mutex>

#include "commands/args.h"
#include "store/sys_error.h"

namespace carvelle::commands {
namespace fs = std::filesystem;
using platform::UnprotectStatus;
using store::ReadStatus;

namespace {

// One lock for both plain-text stores, one for the recovery map's
// read-modify-write.
std::mutex gStoreWriteLock;
std::mutex gRecoveryLock;

constexpr const char* kAccountFile = "account.json";
constexpr const char* kUserDataFile = "userdata.json";
constexpr const char* kLoginFile = "login.cred";
constexpr const char* kSessionFile = "session.cred";
constexpr const char* kRecoveryFile = "recovery.cred";

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string textOf(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// "login.cred" -> "login.cred.tmp"; "account.json" -> "account.json.tmp".
fs::path plainTemporary(const fs::path& file) { return file.string() + ".tmp"; }
fs::path protectedTemporary(const fs::path& file) {
  fs::path temporary = file;
  return temporary.replace_extension(".cred.tmp");
}

// Whether text reads back whole as the pages' profile list: an array of
// objects that each have a string "username". Empty text is the empty list.
bool isIntactProfileList(std::string_view text) {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return true;
  if (!isValidUtf8(text)) return false;
  const Json list = Json::parse(text, nullptr, false);
  if (!list.is_array()) return false;
  for (const auto& profile : list) {
    if (!profile.is_object()) return false;
    const auto username = profile.find("username");
    if (username == profile.end() || !username->is_string()) return false;
  }
  return true;
}

// A name next to `stem` that nothing uses yet: the stem itself, or "-2", "-3" …
std::optional<fs::path> unusedName(const std::string& stem) {
  for (int attempt = 1; attempt <= 100; ++attempt) {
    fs::path name = attempt == 1 ? stem : stem + "-" + std::to_string(attempt);
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0 && errno == ENOENT) return name;
  }
  return std::nullopt;
}

// Keeps what is at `path` also under the unused name `aside`, so that a
// later rename over `path` cannot lose it: a second name when the file
// system has hard links, else a copy of `bytes` (the file as read), else
// the entry itself is moved there. The system's text on failure.
std::string keepAside(const fs::path& path, const fs::path& aside, const std::optional<std::string>& bytes) {
  if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), 0) == 0) return {};
  if (errno == ENOENT) return {};  // gone meanwhile: nothing to keep
  if (bytes) return store::writeNewFile(aside, *bytes);
  if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) != 0)
    return store::systemText(errno);
  return {};
}

// A protected file's plaintext as text, with why it did not open.
struct Opened {
  UnprotectStatus status;
  std::string text;  // only when status is Opened
};

class Storage {
 public:
  explicit Storage(const StorageEnvironment& env) : env_(env) {}

  std::optional<fs::path> file(const char* name) const {
    if (!env_.dataFolder) return std::nullopt;
    return *env_.dataFolder / name;
  }

  CommandResult readPlain(const char* name) const {
    const auto path = file(name);
    if (!path) return CommandResult::failure(kNoDataFolder);
    auto read = store::readWholeFile(*path);
    if (read.status == ReadStatus::NotFound) return CommandResult::success("");
    if (read.status == ReadStatus::Failed) return CommandResult::failure(read.error);
    if (!isValidUtf8(read.bytes)) return CommandResult::failure(store::systemText(EILSEQ));
    return CommandResult::success(std::move(read.bytes));
  }

  CommandResult writePlain(const char* name, const std::string& text) const {
    const auto path = file(name);
    if (!path) return CommandResult::failure(kNoDataFolder);
    std::lock_guard lock(gStoreWriteLock);
    if (std::string_view(name) == kAccountFile) {
      if (auto error = keepDamagedAccountFile(*path); !error.empty()) return CommandResult::failure(error);
    }
    if (auto error = store::writeFileAtomically(*path, plainTemporary(*path), text, env_.beforeRename);
        !error.empty())
      return CommandResult::failure(error);
    return CommandResult::success();
  }

  // An "account.json" that does not read as a profile list may be the only
  // copy of someone's profiles: it is kept under a name no write uses before
  // anything replaces it. An error text when it could not be kept (the write
  // must not go ahead then), empty otherwise.
  std::string keepDamagedAccountFile(const fs::path& path) const {
    const auto read = store::readWholeFile(path);
    if (read.status == ReadStatus::NotFound) return {};
    if (read.status == ReadStatus::Ok && isIntactProfileList(read.bytes)) return {};
    const auto now = env_.now ? env_.now() : std::chrono::system_clock::now();
    const auto aside = unusedName(path.string() + ".damaged-" + damagedFileStamp(now));
    if (!aside) return store::systemText(EEXIST);
    const auto bytes = read.status == ReadStatus::Ok ? std::optional(read.bytes) : std::nullopt;
    if (auto error = keepAside(path, *aside, bytes); !error.empty()) return error;
    std::cerr << "[storage] " << path.filename().string() << " 读不出档案列表，已另存为 " << aside->filename().string()
              << "\n";
    return {};
  }

  // Protect, then write through the temporary name. Empty string on success.
  std::string writeProtected(const char* name, std::string_view label, std::string_view plaintext) const {
    auto blob = env_.protector ? env_.protector->protect(bytesOf(plaintext), label) : std::nullopt;
    if (!blob) return kProtectFailed;
    const auto path = file(name);
    if (!path) return kNoDataFolder;
    return store::writeFileAtomically(*path, protectedTemporary(*path),
                                      std::string_view(reinterpret_cast<const char*>(blob->data()), blob->size()),
                                      env_.beforeRename);
  }

  // Without a protector there is no key to open anything with: that says
  // nothing about the blob.
  Opened open(const std::string& blob, std::string_view label) const {
    if (!env_.protector) return {UnprotectStatus::KeyUnavailable, {}};
    const auto result = env_.protector->unprotect(bytesOf(blob), label);
    return {result.status, textOf(result.plaintext)};
  }

  // The recovery map, or nullopt when the file exists but cannot be used.
  std::optional<Json> loadRecoveryMap() const {
    const auto path = file(kRecoveryFile);
    if (!path) return std::nullopt;
    const auto read = store::readWholeFile(*path);
    if (read.status == ReadStatus::NotFound) return Json::object();
    if (read.status == ReadStatus::Failed) return std::nullopt;
    const auto plain = open(read.bytes, config::kLabelRecovery);
    if (plain.status != UnprotectStatus::Opened) return std::nullopt;
    Json map = Json::parse(plain.text, nullptr, false);
    if (!map.is_object()) return std::nullopt;
    for (const auto& [uid, code] : map.items())
      if (!code.is_string()) return std::nullopt;
    return map;
  }

  CommandResult storeRecovery(const Json& args, bool replace) const {
    const auto uid = recoveryArgument(args, "uid");
    const auto code = recoveryArgument(args, "code");
    if (!uid || !code || !isValidRecoveryUid(*uid) || !isValidRecoveryCode(*code))
      return CommandResult::failure(kBadArguments);
    std::lock_guard lock(gRecoveryLock);
    auto map = loadRecoveryMap();
    if (!map) return CommandResult::failure(kRecoveryUnreadable);
    if (!replace) {
      if (const auto it = map->find(*uid); it != map->end()) return CommandResult::success(*it);
    }
    (*map)[*uid] = *code;
    // nlohmann keeps object members sorted by byte order: the stored form is
    // sorted by uid and compact, as readers expect.
    if (auto error = writeProtected(kRecoveryFile, config::kLabelRecovery, map->dump()); !error.empty())
      return CommandResult::failure(error);
    return replace ? CommandResult::success() : CommandResult::success(*code);
  }

  static std::optional<std::string> recoveryArgument(const Json& args, const char* name) {
    const auto it = args.find(name);
    if (it == args.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  }

 private:
  const StorageEnvironment& env_;
};

void removeQuietly(const std::optional<fs::path>& path) {
  if (path) store::removeFile(*path);
}

// The only slot there is.
bool resolveSlot(const std::string& slot) { return slot == "session"; }

}  // namespace

bool isValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t codePoint;
    const std::size_t length = decodeUtf8(text, i, codePoint);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string damagedFileStamp(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return std::string(text, length);
}

bool isValidRecoveryUid(std::string_view uid) {
  if (uid.empty() || uid.size() > 32) return false;
  for (const char c : uid) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

bool isValidRecoveryCode(std::string_view code) { return !code.empty() && code.size() <= 64 && isValidUtf8(code); }

CommandTable storageCommands(const StorageEnvironment& environment) {
  auto storage = std::make_shared<Storage>(environment);
  CommandTable t;

  t["account_store_read"] = [storage](const Json&, CallContext&) { return storage->readPlain(kAccountFile); };
  t["account_store_write"] = [storage](const Json& args, CallContext&) {
    return storage->writePlain(kAccountFile, requireString(args, "json"));
  };
  t["user_data_read"] = [storage](const Json&, CallContext&) { return storage->readPlain(kUserDataFile); };
  t["user_data_write"] = [storage](const Json& args, CallContext&) {
    return storage->writePlain(kUserDataFile, requireString(args, "json"));
  };

  t["cred_save"] = [storage](const Json& args, CallContext&) {
    const std::string username = requireString(args, "username");
    const std::string password = requireString(args, "password");
    if (username.empty() || password.empty()) return CommandResult::failure(kEmptyCredentials);
    // Members in the order "u", "p", compact.
    const std::string plain = "{\"u\":" + Json(username).dump() + ",\"p\":" + Json(password).dump() + "}";
    if (auto error = storage->writeProtected(kLoginFile, config::kLabelLogin, plain); !error.empty())
      return CommandResult::failure(error);
    return CommandResult::success();
  };

  t["cred_load"] = [storage](const Json&, CallContext&) {
    const auto path = storage->file(kLoginFile);
    if (!path) return CommandResult::success();
    const auto read = store::readWholeFile(*path);
    if (read.status != ReadStatus::Ok) return CommandResult::success();
    const auto plain = storage->open(read.bytes, config::kLabelLogin);
    // The key is away for now (a moved config folder, too many open files):
    // the file may be perfectly good, so it stays for the next launch.
    if (plain.status == UnprotectStatus::KeyUnavailable) return CommandResult::success();
    std::string username, password;
    if (plain.status == UnprotectStatus::Opened) {
      const Json parsed = Json::parse(plain.text, nullptr, false);
      const Json* u = nullptr;
      const Json* p = nullptr;
      if (parsed.is_object() && parsed.contains("u") && parsed.contains("p")) {
        u = &parsed["u"], p = &parsed["p"];
      } else if (parsed.is_array() && parsed.size() == 2) {
        u = &parsed[0], p = &parsed[1];
      }
      if (u && p && u->is_string() && p->is_string()) username = *u, password = *p;
    }
    if (username.empty() || password.empty()) {
      // Foreign, damaged or incomplete: forget it so the page asks again.
      removeQuietly(path);
      return CommandResult::success();
    }
    return CommandResult::success(Json{{"username", username}, {"password", password}});
  };

  t["cred_clear"] = [storage](const Json&, CallContext&) {
    removeQuietly(storage->file(kLoginFile));
    return CommandResult::success();
  };

  t["secret_save"] = [storage](const Json& args, CallContext&) {
    const std::string slot = requireString(args, "slot");
    const std::string value = requireString(args, "value");
    if (value.empty()) return CommandResult::failure(kEmptyContent);
    if (!resolveSlot(slot)) return CommandResult::failure(kUnknownSlot);
    if (auto error = storage->writeProtected(kSessionFile, config::kLabelSession, value); !error.empty())
      return CommandResult::failure(error);
    return CommandResult::success();
  };

  t["secret_load"] = [storage](const Json& args, CallContext&) {
    if (!resolveSlot(requireString(args, "slot"))) return CommandResult::failure(kUnknownSlot);
    const auto path = storage->file(kSessionFile);
    if (!path) return CommandResult::failure(kNoDataFolder);
    const auto read = store::readWholeFile(*path);
    if (read.status == ReadStatus::NotFound) return CommandResult::success();
    if (read.status == ReadStatus::Failed) return CommandResult::failure(read.error);
    const auto plain = storage->open(read.bytes, config::kLabelSession);
    if (plain.status == UnprotectStatus::KeyUnavailable) return CommandResult::success();  // kept, as in cred_load
    if (plain.status == UnprotectStatus::Opened && !plain.text.empty() && isValidUtf8(plain.text))
      return CommandResult::success(plain.text);
    removeQuietly(path);
    return CommandResult::success();
  };

  t["secret_clear"] = [storage](const Json& args, CallContext&) {
    if (!resolveSlot(requireString(args, "slot"))) return CommandResult::failure(kUnknownSlot);
    const auto path = storage->file(kSessionFile);
    if (!path) return CommandResult::failure(kNoDataFolder);
    const auto removed = store::removeFile(*path);
    if (removed.status == ReadStatus::Failed) return CommandResult::failure(removed.error);
    return CommandResult::success();
  };

  t["recovery_key_ensure"] = [storage](const Json& args, CallContext&) { return storage->storeRecovery(args, false); };
  t["recovery_key_save"] = [storage](const Json& args, CallContext&) { return storage->storeRecovery(args, true); };
  t["recovery_key_load"] = [storage](const Json& args, CallContext&) {
    const auto uid = Storage::recoveryArgument(args, "uid");
    if (!uid || !isValidRecoveryUid(*uid)) return CommandResult::success();
    const auto map = storage->loadRecoveryMap();
    if (!map) return CommandResult::success();
    const auto it = map->find(*uid);
    if (it == map->end()) return CommandResult::success();
    return CommandResult::success(*it);
  };
  return t;
}

}  // namespace carvelle::commands
