// Layout of the packed asset archive, shared by the packer and the host.
//
//   header   : magic "CARVARC1" (8 bytes), entry count (u32), reserved (u32)
//   index    : per entry, in ascending path order:
//              data offset (u64, from the start of the data area),
//              compressed size (u64), original size (u64),
//              path length (u16), path bytes (UTF-8, "/"-separated, relative)
//   data     : the entries' bytes, each one brotli stream
//
// All integers are little-endian. Every entry is brotli-compressed, whatever
// its type, so the host has exactly one way to read an entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace carvelle::archive {

inline constexpr std::string_view kMagic = "CARVARC1";
inline constexpr std::size_t kHeaderSize = 16;
inline constexpr std::size_t kIndexFixedSize = 8 + 8 + 8 + 2;
inline constexpr std::size_t kMaxPathLength = 1024;

// The file the page bundler leaves beside the pages: per HTML file, the
// 'sha256-…' sources of its inline scripts. Packed, read by the host, never served.
inline constexpr std::string_view kCspHashesEntry = "csp-hashes.json";

}  // namespace carvelle::archive
