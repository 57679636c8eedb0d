/*
 * Joins the data home with two configured names, answering nullopt when there is none, and narrows
 * an existing folder to its owner. The path functions never touch the disk; the mode check and
 * change share one descriptor.
 */
#include "store/data_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <carvelle/config.h>
#include <cerrno>

#include "store/sys_error.h"

namespace carvelle::store {

std::optional<std::filesystem::path> hostDataFolder(const std::optional<std::filesystem::path>& dataHome) {
  if (!dataHome) return std::nullopt;
  return *dataHome / std::string(config::kDataFolder);
}

std::optional<std::filesystem::path> engineDataFolder(const std::optional<std::filesystem::path>& dataHome) {
  if (!dataHome) return std::nullopt;
  return *dataHome / std::string(config::kIdentifier);
}

std::string keepFolderPrivate(const std::filesystem::path& folder) {
  // Opened without following a link, so the mode changes on the folder that was checked.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ELOOP || errno == ENOTDIR ? std::string() : systemText(errno);
  struct stat st {};
  std::string error;
  // All twelve mode bits are compared, so 02700 is brought to 0700 just as 0755 is; a folder
  // already at 0700 gets no fchmod.
  if (::fstat(fd, &st) != 0) {
    error = systemText(errno);
  } else if (st.st_uid == ::geteuid() && (st.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0) {
    error = systemText(errno);
  }
  ::close(fd);
  return error;
}

}  // namespace carvelle::store
