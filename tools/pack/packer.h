// Packs a folder into the host's asset archive (layout in archive_format.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace carvelle::pack {

struct PackStats {
  std::size_t entries = 0;
  std::uint64_t inputBytes = 0;
  std::uint64_t outputBytes = 0;
};

// Packs every regular file under `root` (paths relative to it, "/"-separated,
// sorted) into `output`, written through a temporary file and a rename.
// Returns an error text, empty on success.
std::string packFolder(const std::filesystem::path& root, const std::filesystem::path& output, unsigned threads,
                       PackStats* stats);

}  // namespace carvelle::pack
