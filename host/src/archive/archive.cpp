/*
 * Turns the packed blob into a path lookup and decompresses entries on demand. Opening walks the
 * blob with one cursor and first gathers the index entries, because their offsets can be checked
 * only once the end of the index, and so the start of the data area, is known. The hash list is
 * then loaded through the same read that callers use, so data_ and entries_ must be filled before
 * that step. Nothing decompressed is cached: each read decodes afresh from the caller's blob and
 * returns its own string.
 */
#include "archive/archive.h"

#include <brotli/decode.h>

#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>

#include "archive/archive_format.h"

namespace carvelle::archive {
namespace {

// Builds the value byte by byte, lowest first, so neither the machine's byte order nor the blob's
// alignment matters: the bytes 34 12 read as a u16 give 0x1234. On failure both pos and out stay
// as they were.
template <typename T>
bool readLe(std::span<const std::uint8_t> blob, std::size_t& pos, T& out) {
  // The first test keeps the subtraction from wrapping.
  if (pos > blob.size() || blob.size() - pos < sizeof(T)) return false;
  T value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(blob[pos + i]) << (8 * i);
  pos += sizeof(T);
  out = value;
  return true;
}

// Keeps only well-formed 'sha256-…' sources so a damaged hash file can never
// smuggle another directive into the policy.
bool isHashSource(const std::string& s) {
  static constexpr std::string_view prefix = "'sha256-";
  // The two extra characters stand for at least one hash character and the closing quote, so a
  // bare 'sha256-' is refused.
  if (s.size() < prefix.size() + 2 || s.compare(0, prefix.size(), prefix) != 0 || s.back() != '\'') return false;
  for (std::size_t i = prefix.size(); i + 1 < s.size(); ++i) {
    const char c = s[i];
    // Accepts both the standard and the URL-safe base64 alphabets. Spaces, semicolons and inner
    // quotes fail here, and those are what would start a new source or directive.
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                    c == '/' || c == '=' || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> brotliDecode(std::span<const std::uint8_t> input, std::uint64_t expectedSize) {
  std::string out;
  out.resize(static_cast<std::size_t>(expectedSize));
  std::size_t decodedSize = out.size();
  const auto result = BrotliDecoderDecompress(input.size(), input.data(), &decodedSize,
                                              reinterpret_cast<std::uint8_t*>(out.data()));
  // A stream longer than the index says fails in the decoder for lack of room, but a shorter one
  // succeeds with a smaller decodedSize, so both tests are needed.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decodedSize != expectedSize) return std::nullopt;
  return out;
}

std::optional<Archive> Archive::open(std::span<const std::uint8_t> blob, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<Archive> {
    if (error) *error = why;
    return std::nullopt;
  };
  // The size test comes first so that memcmp stays inside the blob. It also covers the two reads
  // below, 8 + 4 + 4 = 16 bytes, which is why their results are not checked.
  if (blob.size() < kHeaderSize || std::memcmp(blob.data(), kMagic.data(), kMagic.size()) != 0)
    return fail("archive header missing");
  std::size_t pos = kMagic.size();
  std::uint32_t count = 0, reserved = 0;
  readLe(blob, pos, count);
  // Read only to move the cursor past the field; its value is ignored.
  readLe(blob, pos, reserved);

  Archive archive;
  archive.entries_.reserve(count);
  struct Pending {
    std::string path;
    Entry entry;
  };
  std::vector<Pending> pending;
  pending.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    Pending p;
    std::uint16_t pathLength = 0;
    if (!readLe(blob, pos, p.entry.offset) || !readLe(blob, pos, p.entry.compressedSize) ||
        !readLe(blob, pos, p.entry.originalSize) || !readLe(blob, pos, pathLength))
      return fail("archive index truncated");
    if (pathLength == 0 || pathLength > kMaxPathLength || blob.size() - pos < pathLength)
      return fail("archive index has a bad path");
    p.path.assign(reinterpret_cast<const char*>(blob.data() + pos), pathLength);
    pos += pathLength;
    pending.push_back(std::move(p));
  }
  archive.data_ = blob.subspan(pos);
  for (auto& p : pending) {
    // Written as a subtraction because offset plus size could overflow. With 100 data bytes,
    // offset 90 and size 20, only 10 bytes remain and the archive is refused.
    if (p.entry.offset > archive.data_.size() || archive.data_.size() - p.entry.offset < p.entry.compressedSize)
      return fail("archive entry out of bounds");
    // emplace does not overwrite, so if a path occurs twice the first index entry wins.
    archive.entries_.emplace(std::move(p.path), p.entry);
  }

  // A missing or undecodable hash entry does not fail the open; scriptHashes_ just stays empty.
  if (auto hashes = archive.read(kCspHashesEntry)) {
    // With exceptions turned off, bad JSON comes back as a discarded value, which is not an object
    // and so ends in the warning below.
    const auto parsed = nlohmann::json::parse(*hashes, nullptr, false);
    if (parsed.is_object()) {
      for (const auto& [page, list] : parsed.items()) {
        if (!list.is_array()) continue;
        auto& out = archive.scriptHashes_[page];
        for (const auto& source : list)
          if (source.is_string() && isHashSource(source.get<std::string>())) out.push_back(source.get<std::string>());
      }
    } else {
      std::cerr << "[archive] csp-hashes.json is not a JSON object; no inline scripts are allowed\n";
    }
  }
  return archive;
}

bool Archive::contains(std::string_view path) const { return entries_.find(std::string(path)) != entries_.end(); }

std::optional<Entry> Archive::find(std::string_view path) const {
  const auto it = entries_.find(std::string(path));
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> Archive::paths() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& [path, entry] : entries_) out.push_back(path);
  return out;
}

std::optional<std::string> Archive::read(std::string_view path) const {
  const auto it = entries_.find(std::string(path));
  if (it == entries_.end()) return std::nullopt;
  const Entry& e = it->second;
  // open has already checked this range against data_, which subspan itself does not do.
  return brotliDecode(data_.subspan(e.offset, e.compressedSize), e.originalSize);
}

}  // namespace carvelle::archive
