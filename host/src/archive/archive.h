// Read-only view of the packed asset archive (see archive_format.h).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace carvelle::archive {

struct Entry {
  std::uint64_t offset = 0;
  std::uint64_t compressedSize = 0;
  std::uint64_t originalSize = 0;
};

class Archive {
 public:
  // Parses the index of `blob`, which must outlive the archive. Returns
  // nullopt (and fills `error`) when the blob is malformed.
  static std::optional<Archive> open(std::span<const std::uint8_t> blob, std::string* error);

  bool contains(std::string_view path) const;
  std::optional<Entry> find(std::string_view path) const;
  std::size_t size() const { return entries_.size(); }
  std::vector<std::string> paths() const;

  // Decompresses one entry; nullopt for an unknown path or a damaged entry.
  std::optional<std::string> read(std::string_view path) const;

  // The inline-script hashes of each HTML entry, from csp-hashes.json.
  const std::map<std::string, std::vector<std::string>>& scriptHashes() const { return scriptHashes_; }

 private:
  std::span<const std::uint8_t> data_;
  std::unordered_map<std::string, Entry> entries_;
  std::map<std::string, std::vector<std::string>> scriptHashes_;
};

// Brotli helpers, shared with the packer and the tests.
std::optional<std::string> brotliDecode(std::span<const std::uint8_t> input, std::uint64_t expectedSize);

}  // namespace carvelle::archive
