#include "store/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "store/sys_error.h"

namespace carvelle::store {
namespace fs = std::filesystem;
namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

ReadResult readWholeFile(const fs::path& file) {
  ReadResult result;
  Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    result.status = errno == ENOENT ? ReadStatus::NotFound : ReadStatus::Failed;
    result.error = systemText(errno);
    return result;
  }
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.error = systemText(errno);
      return result;
    }
    if (n == 0) break;
    result.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  result.status = ReadStatus::Ok;
  return result;
}

std::string createPrivateFolder(const fs::path& folder) {
  if (folder.empty()) return systemText(ENOENT);
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? std::string() : systemText(ENOTDIR);
  if (folder.has_parent_path() && folder.parent_path() != folder) {
    if (auto error = createPrivateFolder(folder.parent_path()); !error.empty()) return error;
  }
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return systemText(errno);
  return {};
}

std::string writeFileAtomically(const fs::path& target, const fs::path& temporary, std::string_view bytes,
                                const BeforeRenameHook& beforeRename) {
  const fs::path folder = target.parent_path();
  if (auto error = createPrivateFolder(folder); !error.empty()) return error;

  // Never through a link planted at the temporary name: that would truncate
  // and overwrite whatever it points at. The link itself goes instead.
  constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW;
  int opened = ::open(temporary.c_str(), kFlags, 0600);
  if (opened < 0 && errno == ELOOP && ::unlink(temporary.c_str()) == 0) opened = ::open(temporary.c_str(), kFlags, 0600);
  Fd fd(opened);
  if (fd.get() < 0) return systemText(errno);
  // An older temporary file may have been created with other permissions.
  if (::fchmod(fd.get(), 0600) != 0) return systemText(errno);
  if (!writeAll(fd.get(), bytes)) return systemText(errno);
  if (::fsync(fd.get()) != 0) return systemText(errno);
  if (::close(fd.release()) != 0) return systemText(errno);

  if (beforeRename && !beforeRename()) return "write interrupted before rename";
  if (::rename(temporary.c_str(), target.c_str()) != 0) return systemText(errno);

  // Make the rename itself durable.
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return {};
}

ReadResult removeFile(const fs::path& file) {
  ReadResult result;
  if (::unlink(file.c_str()) == 0) {
    result.status = ReadStatus::Ok;
  } else {
    result.status = errno == ENOENT ? ReadStatus::NotFound : ReadStatus::Failed;
    result.error = systemText(errno);
  }
  return result;
}

}  // namespace carvelle::store
