#pragma once

#include <optional>
#include <string>

namespace plyx::util {

/// An exclusive lock shared between processes, held on a lock file, to serialise
/// load-change-save sequences on a file several processes may rewrite. The kernel releases
/// it when the object dies or the process ends, so a crash never leaves it stuck.
class FileLock {
 public:
  /// Waits until the lock on `lockPath` (created with mode 0600 if missing) is ours.
  /// Throws std::system_error when the lock file cannot be opened or locked.
  explicit FileLock(const std::string& lockPath);

  /// The lock when it is free right now, std::nullopt when another holder has it.
  /// Throws std::system_error on any other failure.
  static std::optional<FileLock> tryLock(const std::string& lockPath);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  void release() noexcept;

  int fd_ = -1;
};

}  // namespace plyx::util
