#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <system_error>

#include "util/files.h"

namespace plyx::util {

namespace {

[[noreturn]] void throwErrno(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

constexpr const char* kTemporaryMark = ".tmp-";
constexpr size_t kSuffixLength = 8;

std::string randomSuffix() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof(kAlphabet) - 2);
  std::string suffix(kSuffixLength, ' ');
  for (char& c : suffix) c = kAlphabet[pick(generator)];
  return suffix;
}

// Creates a fresh temporary file next to `path`; O_EXCL guarantees it is ours. Failures name
// `path`, the file the caller asked for: the temporary name is no concern of the user's.
int createTemporary(const std::string& path, mode_t mode, std::string& tempPath) {
  std::string folder = folderOf(path);
  std::string base = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = folder + "/." + base + kTemporaryMark + randomSuffix();
    int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST) throwErrno(errno, "open " + path);
  }
  throwErrno(EEXIST, "open " + path);
}

void writeAll(int fd, std::string_view bytes, const std::string& name) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throwErrno(errno, "write " + name);
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// Makes the rename itself durable; best effort, since the new file is already in place.
void syncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Whether `name` has the form createTemporary gives its files.
bool isOurTemporaryName(const std::string& name) {
  const size_t mark = name.size() - kSuffixLength - std::strlen(kTemporaryMark);
  if (name.size() < 2 + kSuffixLength + std::strlen(kTemporaryMark) || name[0] != '.' ||
      name.compare(mark, std::strlen(kTemporaryMark), kTemporaryMark) != 0) {
    return false;
  }
  return std::all_of(name.end() - kSuffixLength, name.end(),
                     [](char c) { return std::islower(c) || std::isdigit(c); });
}

}  // namespace

void removeStaleTemporaries(const std::string& folder, std::chrono::seconds minAge) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  const int dirFd = dirfd(dir);
  const auto now = std::chrono::system_clock::now();
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (!isOurTemporaryName(name)) continue;
    struct stat info {};
    if (fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) {
      continue;
    }
    const auto written = std::chrono::system_clock::from_time_t(info.st_mtime);
    if (now - written >= minAge) unlinkat(dirFd, name.c_str(), 0);
  }
  closedir(dir);
}

bool tightenToOwner(const std::string& path) {
  // Through a descriptor opened without following a link, so the change lands on the file
  // that was checked; O_NONBLOCK keeps a FIFO from blocking the open.
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  const bool changed = fstat(fd, &info) == 0 && (info.st_mode & 077) != 0 &&
                       info.st_uid == geteuid() && fchmod(fd, info.st_mode & 07700) == 0;
  close(fd);
  return changed;
}

std::string readFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throwErrno(errno, "open " + path);
  std::string content;
  char buffer[65536];
  while (true) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      close(fd);
      throwErrno(error, "read " + path);
    }
    content.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return content;
}

std::string readRegularFile(const std::string& path, std::size_t maxBytes) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throwErrno(errno, "open " + path);
  struct FdCloser {
    int fd;
    ~FdCloser() { close(fd); }
  } closer{fd};
  struct stat info {};
  if (fstat(fd, &info) != 0) throwErrno(errno, "stat " + path);
  if (!S_ISREG(info.st_mode)) throw std::runtime_error(path + " is not a regular file");
  auto tooLarge = [&] {
    return std::runtime_error(path + " is larger than " + std::to_string(maxBytes) + " bytes");
  };
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) throw tooLarge();
  std::string content;
  char buffer[65536];
  // The size may change between the check and the read; the bound holds either way.
  while (true) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      throwErrno(errno, "read " + path);
    }
    if (content.size() + static_cast<std::size_t>(n) > maxBytes) throw tooLarge();
    content.append(buffer, static_cast<size_t>(n));
  }
  return content;
}

namespace {

// Writes a complete temporary file beside `path`, then puts it in place: renamed over an
// existing file, or, when `replace` is false, linked to the name (which fails if the name is
// taken, so nothing is ever overwritten) and its temporary name removed. Every failure names
// `path`, as the caller gave it.
void placeFileAtomically(const std::string& path, std::string_view bytes, mode_t mode,
                         bool replace) {
  std::string tempPath;
  int fd = createTemporary(path, mode, tempPath);
  try {
    // The creation mask may have narrowed `mode`; the result must be exactly `mode`.
    if (fchmod(fd, mode) != 0) throwErrno(errno, "chmod " + path);
    writeAll(fd, bytes, path);
    if (fsync(fd) != 0) throwErrno(errno, "sync " + path);
    int closed = close(fd);
    fd = -1;
    if (closed != 0) throwErrno(errno, "close " + path);
    if (replace) {
      if (rename(tempPath.c_str(), path.c_str()) != 0) throwErrno(errno, "rename " + path);
    } else {
      if (link(tempPath.c_str(), path.c_str()) != 0) throwErrno(errno, "create " + path);
      unlink(tempPath.c_str());
    }
  } catch (...) {
    if (fd >= 0) close(fd);
    unlink(tempPath.c_str());
    throw;
  }
  syncFolder(folderOf(path));
}

}  // namespace

void writeFileAtomically(const std::string& path, std::string_view bytes, mode_t mode) {
  placeFileAtomically(path, bytes, mode, true);
}

void writeNewFileAtomically(const std::string& path, std::string_view bytes, mode_t mode) {
  placeFileAtomically(path, bytes, mode, false);
}

}  // namespace plyx::util
