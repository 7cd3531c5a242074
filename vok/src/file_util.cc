#include "vok/file_util.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "vok/crypto.h"
#include "vok/encoding.h"
#include "vok/error.h"

namespace vok {
namespace fs = std::filesystem;
namespace {

[[noreturn]] void FailOn(const fs::path& path, const char* what, int err) {
  throw Error(std::string(what) + " " + path.string() + ": " + std::strerror(err));
}

// Owner-only from the start: the mode is given at creation, never widened later.
int CreateExclusive(const fs::path& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
}

void WriteAllAndSync(int fd, const fs::path& path, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int err = errno;
      ::close(fd);
      FailOn(path, "cannot write", err);
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  if (::fsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    FailOn(path, "cannot sync", err);
  }
  if (::close(fd) != 0) FailOn(path, "cannot close", errno);
}

void SyncFolder(const fs::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

fs::path TemporaryName(const fs::path& path) {
  auto suffix = GenRandomBytes(6);
  if (!suffix) throw Error("random source failed");
  return path.parent_path() / ("." + path.filename().string() + "." + HexEncode(*suffix) + ".tmp");
}

}  // namespace

void MakeDir(const fs::path& path, mode_t mode) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return;
  fs::path partial;
  for (const auto& part : path) {
    partial /= part;
    if (::mkdir(partial.c_str(), mode) != 0 && errno != EEXIST) break;
  }
  if (!fs::is_directory(path, ec)) throw Error(path.string() + ":make dir err!");
}

bool PathExists(const fs::path& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) return true;
  if (errno == ENOENT || errno == ENOTDIR) return false;
  FailOn(path, "cannot check", errno);
}

std::string ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) FailOn(path, "cannot read", errno);
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) FailOn(path, "cannot read", errno);
  return text.str();
}

bool WriteFileAtomic(const fs::path& path, std::string_view data, bool replace) {
  fs::path temp = TemporaryName(path);
  int fd = CreateExclusive(temp);
  if (fd < 0) FailOn(temp, "cannot create", errno);
  try {
    WriteAllAndSync(fd, temp, data);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  bool written = true;
  if (replace) {
    if (::rename(temp.c_str(), path.c_str()) != 0) {
      int err = errno;
      ::unlink(temp.c_str());
      FailOn(path, "cannot replace", err);
    }
  } else {
    // link() refuses an existing target, so a file another process created first is kept.
    if (::link(temp.c_str(), path.c_str()) != 0) {
      int err = errno;
      ::unlink(temp.c_str());
      if (err != EEXIST) FailOn(path, "cannot create", err);
      written = false;
    } else {
      ::unlink(temp.c_str());
    }
  }
  SyncFolder(path.parent_path());
  return written;
}

void WriteStagedFile(const fs::path& path, std::string_view data) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) FailOn(path, "cannot remove", errno);
  int fd = CreateExclusive(path);
  if (fd < 0) FailOn(path, "cannot create", errno);
  WriteAllAndSync(fd, path, data);
}

void DurableRename(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) FailOn(to, "cannot replace", errno);
  SyncFolder(to.parent_path());
}

void CopyFile(const fs::path& source, const fs::path& destination) {
  WriteFileAtomic(destination, ReadWholeFile(source));
}

fs::path JoinToFolder(const fs::path& folder, const fs::path& name) {
  return name.is_absolute() ? name : folder / name;
}

}  // namespace vok
