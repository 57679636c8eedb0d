#include "store/sodium_protector.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <carvelle/config.h>
#include <cerrno>
#include <cstdlib>
#include <iostream>

#include "store/atomic_file.h"

namespace carvelle::store {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kKeySize = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr std::size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;

bool readKeyFile(const fs::path& file, std::vector<std::uint8_t>& key) {
  // O_NONBLOCK: a FIFO at the name must not hold the start-up; fstat refuses it.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
  if (ok && (st.st_mode & 077) != 0) ok = ::fchmod(fd, 0600) == 0;  // keep it the user's alone
  std::uint8_t buffer[kKeySize + 1];
  const ssize_t n = ok ? ::read(fd, buffer, sizeof buffer) : -1;
  ::close(fd);
  if (n != static_cast<ssize_t>(kKeySize)) {
    if (ok) std::cerr << "[secret] 密钥文件已损坏或不属于当前用户：" << file << "\n";
    return false;
  }
  key.assign(buffer, buffer + kKeySize);
  sodium_memzero(buffer, sizeof buffer);
  return true;
}

bool createKeyFile(const fs::path& file) {
  if (!createPrivateFolder(file.parent_path()).empty()) return false;
  // The key is written in full under a temporary name and only then linked
  // into place: a crash can never leave a short key file behind (that one
  // would be refused as damaged for ever), and the link never replaces a key
  // somebody else made meanwhile.
  std::string temporary = file.string() + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) return false;
  std::uint8_t key[kKeySize];
  randombytes_buf(key, sizeof key);
  bool ok = ::write(fd, key, sizeof key) == static_cast<ssize_t>(sizeof key) && ::fsync(fd) == 0;
  sodium_memzero(key, sizeof key);
  ok = ::close(fd) == 0 && ok;
  if (ok && ::link(temporary.c_str(), file.c_str()) != 0) {
    if (errno == EEXIST) {
      ::unlink(temporary.c_str());
      return true;  // somebody else made it: read theirs
    }
    // A file system without hard links: the single-instance lock keeps
    // this from racing another launch.
    ok = ::rename(temporary.c_str(), file.c_str()) == 0;
  }
  ::unlink(temporary.c_str());
  if (!ok) return false;
  // Make the new name durable before anything is sealed under the key.
  const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

}  // namespace

SodiumProtector::SodiumProtector(std::optional<fs::path> keyFile) : keyFile_(std::move(keyFile)) {}

SodiumProtector::~SodiumProtector() {
  if (!key_.empty()) sodium_memzero(key_.data(), key_.size());
}

std::optional<fs::path> SodiumProtector::defaultKeyFile() {
  auto config = platform::configHome();
  if (!config) return std::nullopt;
  return *config / std::string(config::kDataFolder) / "protect.key";
}

bool SodiumProtector::loadKey(bool createIfMissing) {
  if (!key_.empty()) return true;
  if (!keyFile_ || sodium_init() < 0) return false;
  if (readKeyFile(*keyFile_, key_)) return true;
  std::error_code ec;
  if (!createIfMissing || fs::symlink_status(*keyFile_, ec).type() != fs::file_type::not_found) return false;
  return createKeyFile(*keyFile_) && readKeyFile(*keyFile_, key_);
}

std::optional<std::vector<std::uint8_t>> SodiumProtector::protect(std::span<const std::uint8_t> plaintext,
                                                                  std::string_view label) {
  if (!loadKey(true)) return std::nullopt;
  std::vector<std::uint8_t> blob(kNonceSize + plaintext.size() + kTagSize);
  randombytes_buf(blob.data(), kNonceSize);
  unsigned long long written = 0;
  if (crypto_aead_xchacha20poly1305_ietf_encrypt(
          blob.data() + kNonceSize, &written, plaintext.data(), plaintext.size(),
          reinterpret_cast<const unsigned char*>(label.data()), label.size(), nullptr, blob.data(), key_.data()) != 0)
    return std::nullopt;
  blob.resize(kNonceSize + written);
  return blob;
}

platform::Unprotected SodiumProtector::unprotect(std::span<const std::uint8_t> blob, std::string_view label) {
  using platform::UnprotectStatus;
  // No key can open a blob without room for a nonce and a tag.
  if (blob.size() < kNonceSize + kTagSize) return {UnprotectStatus::Rejected, {}};
  if (!loadKey(false)) return {UnprotectStatus::KeyUnavailable, {}};
  std::vector<std::uint8_t> plain(blob.size() - kNonceSize - kTagSize);
  unsigned long long length = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(plain.data(), &length, nullptr, blob.data() + kNonceSize,
                                                 blob.size() - kNonceSize,
                                                 reinterpret_cast<const unsigned char*>(label.data()), label.size(),
                                                 blob.data(), key_.data()) != 0)
    return {UnprotectStatus::Rejected, {}};
  plain.resize(length);
  return {UnprotectStatus::Opened, std::move(plain)};
}

}  // namespace carvelle::store
