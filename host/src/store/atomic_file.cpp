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
  // Only a plain file of its own: a symbolic link planted at the name is not
  // followed, and a FIFO or device is refused before it can block or hand
  // over something else (O_NONBLOCK keeps the open itself from waiting).
  Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (fd.get() < 0) {
    result.status = errno == ENOENT ? ReadStatus::NotFound : ReadStatus::Failed;
    result.error = systemText(errno);
    return result;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    result.error = systemText(errno);
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    result.error = systemText(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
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

  // The temporary name is never reused: whatever is there (a stale file, a
  // symbolic link, a hard link to somebody else's file) is removed, and the
  // file is created anew and exclusively, so a write can only ever reach a
  // file this call made.
  if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) return systemText(errno);
  Fd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (fd.get() < 0) return systemText(errno);
  // 0600 whatever the process umask says.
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

std::string writeNewFile(const fs::path& file, std::string_view bytes) {
  Fd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (fd.get() < 0) return systemText(errno);
  if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 || ::close(fd.release()) != 0) {
    const int error = errno;
    ::unlink(file.c_str());
    return systemText(error);
  }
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
