// carvelle-pack <pages folder> <archive file>: the build step that turns the
// bundled pages into the archive compiled into the host.
#include <chrono>
#include <iostream>
#include <thread>

#include "packer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: carvelle-pack <folder> <archive>\n";
    return 2;
  }
  const auto started = std::chrono::steady_clock::now();
  carvelle::pack::PackStats stats;
  const std::string error =
      carvelle::pack::packFolder(argv[1], argv[2], std::max(1u, std::thread::hardware_concurrency()), &stats);
  if (!error.empty()) {
    std::cerr << "[pack] " << error << "\n";
    return 1;
  }
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  std::cout << "[pack] " << stats.entries << " entries, " << stats.inputBytes << " -> " << stats.outputBytes
            << " bytes in " << ms << " ms\n";
  return 0;
}
