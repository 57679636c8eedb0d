// The stand-in for the desktop's user-bound data protection: XChaCha20-
// Poly1305 under a per-user 32-byte key kept in a file only the user can
// read, with the file kind's label as associated data. It fails closed: no
// key, no protection, never plaintext.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/platform.h"

namespace carvelle::store {

class SodiumProtector final : public platform::Protector {
 public:
  // `keyFile` is created (mode 0600, folder 0700) on the first protect.
  explicit SodiumProtector(std::optional<std::filesystem::path> keyFile);
  ~SodiumProtector() override;
  SodiumProtector(const SodiumProtector&) = delete;
  SodiumProtector& operator=(const SodiumProtector&) = delete;

  std::optional<std::vector<std::uint8_t>> protect(std::span<const std::uint8_t> plaintext,
                                                   std::string_view label) override;
  // A blob too short to be sealed is Rejected before the key is looked at;
  // every problem with the key file (see platform::UnprotectStatus) is
  // KeyUnavailable and is retried on the next call.
  platform::Unprotected unprotect(std::span<const std::uint8_t> blob, std::string_view label) override;

  // $XDG_CONFIG_HOME/Carvelle/protect.key
  static std::optional<std::filesystem::path> defaultKeyFile();

 private:
  bool loadKey(bool createIfMissing);

  std::optional<std::filesystem::path> keyFile_;
  std::vector<std::uint8_t> key_;
};

}  // namespace carvelle::store
