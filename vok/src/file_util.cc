/*
 * Filesystem helpers built on POSIX calls that either throw vok Error with the path and errno text
 * or report through a bool. New files go to a randomly named hidden temporary in the target's
 * folder, created owner-only and exclusive, fully written and fsynced, then renamed or linked into
 * place before the folder is synced. Readers therefore see the old file or the whole new one.
 * RemoveStaleTemporaries recognises those names to clear leftovers of an interrupted write.
 */
#include "vok/file_util.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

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
  // O_EXCL fails if the name exists and O_NOFOLLOW fails on a final symbolic link, so an existing
  // file is never opened here. The result is -1 with errno set on failure.
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
}

// Takes ownership of fd: it is closed on success and before every throw, so callers must not close
// it again.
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

// Best effort: it makes a rename or link in the folder durable, and failures to open or sync are
// ignored. An empty folder means the current one.
void SyncFolder(const fs::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The kernel's random source, not OpenSSL's: a name only has to be hard to guess, and the
// first run would otherwise set OpenSSL's generator up just to name the files it creates.
fs::path TemporaryName(const fs::path& path) {
  std::string suffix(6, '\0');
  if (::getrandom(suffix.data(), suffix.size(), 0) != static_cast<ssize_t>(suffix.size())) {
    throw Error("random source failed");
  }
  // Six random bytes give 12 hex digits. Staying in the target's folder keeps the later rename on
  // one filesystem.
  return path.parent_path() / ("." + path.filename().string() + "." + HexEncode(suffix) + ".tmp");
}

}  // namespace

// Creates each prefix in turn ("a/b/c" gives a, a/b, a/b/c) and stops at the first mkdir failing
// other than with EEXIST. Success is judged only by the final directory check.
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
  // lstat is used, so a dangling symbolic link counts as present. Only ENOENT and ENOTDIR mean
  // absent, and any other error throws.
  if (::lstat(path.c_str(), &st) == 0) return true;
  if (errno == ENOENT || errno == ENOTDIR) return false;
  FailOn(path, "cannot check", errno);
}

std::string ReadWholeFile(const fs::path& path, size_t maxBytes) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) FailOn(path, "cannot read", errno);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) FailOn(path, "cannot read", errno);
  if (!S_ISREG(st.st_mode)) throw Error("cannot read " + path.string() + ": not a regular file");
  auto tooLarge = [&] {
    return Error("cannot read " + path.string() + ": larger than " + std::to_string(maxBytes) +
                 " bytes");
  };
  // The size is checked here and again while reading, since the file can grow after fstat.
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) throw tooLarge();
  std::string text;
  char buffer[16384];
  while (true) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      FailOn(path, "cannot read", errno);
    }
    if (text.size() + static_cast<size_t>(n) > maxBytes) throw tooLarge();
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

void RemoveStaleTemporaries(const fs::path& folder, long long minAgeSeconds) {
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // TemporaryName: "." + base + "." + 12 hexadecimal digits + ".tmp".
    constexpr size_t kSuffix = 1 + 12 + 4;
    // ".key.0123456789ab.tmp" matches: at least 19 characters, a leading '.', and '.' plus 12 hex
    // digits before ".tmp". Any other entry is left alone.
    if (name.size() < 1 + 1 + kSuffix || name[0] != '.' || !name.ends_with(".tmp") ||
        name[name.size() - kSuffix] != '.' ||
        !HexDecode(name.substr(name.size() - kSuffix + 1, 12))) {
      continue;
    }
    std::error_code statError;
    // is_regular_file follows links, so the separate is_symlink test keeps links from being
    // removed.
    if (!it->is_regular_file(statError) || it->is_symlink(statError)) continue;
    const auto written = it->last_write_time(statError);
    if (statError || now - written < std::chrono::seconds(minAgeSeconds)) continue;
    ::unlink(it->path().c_str());
  }
}

bool TightenToOwner(const fs::path& path) {
  // Through a descriptor opened without following a link, so the change lands on the file
  // that was checked.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // True only when group or other bits were set, the file belongs to the effective user, and
  // fchmod succeeded. The 07700 mask keeps owner and special bits, so 0644 becomes 0600.
  bool changed = ::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0 && st.st_uid == ::geteuid() &&
                 ::fchmod(fd, st.st_mode & 07700) == 0;
  ::close(fd);
  return changed;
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
  // False only when replace is false and the target already exists. The temporary is removed on
  // every path.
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
  // The final name itself is removed and recreated, so until the write ends the file is absent or
  // partial. A link at that name is removed, not followed.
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
