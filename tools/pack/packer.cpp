/*
 * Lists the files under a folder, compresses them with brotli on several threads and writes
 * header, index and data as one archive. The list is complete and sorted before the threads start,
 * and each thread changes only the items it claims, so no lock is needed. A failure is kept in its
 * item and reported after all threads have joined. The archive is held in memory until it is
 * written.
 */
#include "packer.h"

#include <brotli/encode.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "archive/archive_format.h"

namespace carvelle::pack {
namespace fs = std::filesystem;
namespace {

struct Item {
  std::string path;
  fs::path source;
  std::string raw;
  std::string packed;
  std::string error;
  std::uint64_t rawSize = 0;
};

// Formats that are compressed already gain nothing from a slow brotli pass;
// they still go through brotli (quality 0) so every entry reads the same way.
bool isPrecompressed(const std::string& path) {
  static const char* kExtensions[] = {".png", ".jpg", ".jpeg", ".gif", ".webp", ".avif", ".woff", ".woff2",
                                      ".mp3", ".mp4", ".webm", ".ogg", ".zip", ".gz", ".br"};
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* ext : kExtensions)
    if (lower.ends_with(ext)) return true;
  return false;
}

// An empty file counts as read: copying nothing sets the fail bit of `buffer`, not the bad bit of
// `in`.
bool readWhole(const fs::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = std::move(buffer).str();
  return !in.bad();
}

void compress(Item& item) {
  if (!readWhole(item.source, item.raw)) {
    item.error = "cannot read " + item.source.string();
    return;
  }
  // Kept apart because the index needs the original size after `raw` has been freed.
  item.rawSize = item.raw.size();
  const int quality = isPrecompressed(item.path) ? 0 : 9;
  // An upper bound for the output; brotli returns 0 when it can't express one, hence the fallback.
  // `size` goes into the encoder as the capacity and comes back as the length written.
  std::size_t size = BrotliEncoderMaxCompressedSize(item.raw.size());
  if (size == 0) size = item.raw.size() + 1024;
  item.packed.resize(size);
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, item.raw.size(),
                             reinterpret_cast<const std::uint8_t*>(item.raw.data()), &size,
                             reinterpret_cast<std::uint8_t*>(item.packed.data()))) {
    item.error = "cannot compress " + item.path;
    return;
  }
  item.packed.resize(size);
  // Frees the original at once, so memory holds the packed data plus only the files being worked
  // on.
  item.raw.clear();
  item.raw.shrink_to_fit();
}

// Lowest byte first, whatever the machine's own byte order: the 16-bit value 0x0102 is written as
// 02 01.
template <typename T>
void putLe(std::string& out, T value) {
  for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

std::string packFolder(const fs::path& root, const fs::path& output, unsigned threads, PackStats* stats) {
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return "not a folder: " + root.string();

  std::vector<Item> items;
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::follow_directory_symlink, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    Item item;
    item.source = it->path();
    // By the path walked, not the resolved one: a file reached through a
    // link keeps the name it has under `root`.
    const fs::path relative = it->path().lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") return "cannot name " + it->path().string();
    item.path = relative.generic_string();
    if (item.path.size() > archive::kMaxPathLength) return "path too long: " + item.path;
    items.push_back(std::move(item));
  }
  // An error ends the loop just as the last entry does; without this check a partial list would be
  // packed.
  if (ec) return "cannot list " + root.string() + ": " + ec.message();
  // The order of a folder walk is unspecified; sorting makes the entry order depend on the paths
  // alone.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.path < b.path; });

  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    // Each `next++` hands out an index once, so no two threads get the same item.
    for (std::size_t i = next++; i < items.size(); i = next++) compress(items[i]);
  };
  // No more threads than files, but at least one: an empty folder gets one worker that stops at
  // once.
  threads = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(items.size())));
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
  for (auto& t : pool) t.join();

  std::string index;
  std::uint64_t offset = 0;
  PackStats local;
  for (const Item& item : items) {
    // Reports the first failure in path order, not the one that happened first.
    if (!item.error.empty()) return item.error;
    // Offsets count from the start of the data, not of the file: packed sizes of 10 and 7 give
    // offsets 0 and 10. The data must therefore be written in this same order.
    putLe<std::uint64_t>(index, offset);
    putLe<std::uint64_t>(index, item.packed.size());
    putLe<std::uint64_t>(index, item.rawSize);
    putLe<std::uint16_t>(index, static_cast<std::uint16_t>(item.path.size()));
    index += item.path;
    offset += item.packed.size();
    local.inputBytes += item.rawSize;
  }
  local.entries = items.size();

  std::string header(archive::kMagic);
  putLe<std::uint32_t>(header, static_cast<std::uint32_t>(items.size()));
  putLe<std::uint32_t>(header, 0);

  const fs::path temporary = output.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot write " + temporary.string();
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    out.write(index.data(), static_cast<std::streamsize>(index.size()));
    for (const Item& item : items) out.write(item.packed.data(), static_cast<std::streamsize>(item.packed.size()));
    out.flush();
    if (!out) return "cannot write " + temporary.string();
    local.outputBytes = static_cast<std::uint64_t>(out.tellp());
  }
  // The stream was closed at the end of the block above, so the finished file is what gets
  // renamed.
  fs::rename(temporary, output, ec);
  if (ec) return "cannot rename " + temporary.string() + ": " + ec.message();
  if (stats) *stats = local;
  return {};
}

}  // namespace carvelle::pack
