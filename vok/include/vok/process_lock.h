#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

namespace vok {

/// An exclusive lock between processes on a lock file (flock). The kernel drops it when the
/// holder dies, so a crashed process never leaves it held. It also excludes other holders in
/// the same process, since each holder opens the file anew.
class ProcessLock {
 public:
  /// Takes the lock without waiting; none while another holder has it. Throws Error when the
  /// lock file cannot be opened.
  static std::optional<ProcessLock> TryAcquire(const std::filesystem::path& path);

  /// Waits up to `timeout` for the lock; throws Error when it stays held.
  static ProcessLock Acquire(const std::filesystem::path& path,
                             std::chrono::milliseconds timeout = std::chrono::seconds(30));

  ProcessLock(ProcessLock&& other) noexcept;
  ProcessLock& operator=(ProcessLock&& other) noexcept;
  ProcessLock(const ProcessLock&) = delete;
  ProcessLock& operator=(const ProcessLock&) = delete;
  ~ProcessLock();

 private:
  explicit ProcessLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace vok
