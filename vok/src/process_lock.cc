/*
 * Guards a path against concurrent use by other processes with an exclusive flock on a descriptor
 * opened for it. TryAcquire makes one non-blocking attempt. Acquire retries every 10 ms until a
 * steady-clock deadline. Each returns a ProcessLock that owns the descriptor; a move hands it over
 * by setting the source to -1, and the lock ends when the owner closes it.
 */
#include "vok/process_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "vok/error.h"

namespace vok {
namespace {

int OpenLockFile(const std::filesystem::path& path) {
  // O_NOFOLLOW makes open fail when the last path part is a symlink, so the lock is never taken
  // through a link; an absent file is created with mode 0600.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    throw Error("cannot open lock file " + path.string() + ": " + std::strerror(errno));
  }
  return fd;
}

bool TryLock(int fd) {
  // EINTR means a signal cut the call short, so it is retried; any other failure, including the
  // lock being held elsewhere, reports false.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

std::optional<ProcessLock> ProcessLock::TryAcquire(const std::filesystem::path& path) {
  int fd = OpenLockFile(path);
  if (!TryLock(fd)) {
    ::close(fd);
    return std::nullopt;
  }
  return ProcessLock(fd);
}

ProcessLock ProcessLock::Acquire(const std::filesystem::path& path,
                                 std::chrono::milliseconds timeout) {
  int fd = OpenLockFile(path);
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // Polling keeps the wait bounded without signals; holders keep the lock for milliseconds.
  while (!TryLock(fd)) {
    // The deadline is checked only after a failed attempt, so a zero timeout still makes one try.
    if (std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      throw Error("lock file " + path.string() + " is held by another process");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return ProcessLock(fd);
}

ProcessLock::ProcessLock(ProcessLock&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

ProcessLock& ProcessLock::operator=(ProcessLock&& other) noexcept {
  if (this != &other) {
    // The lock this object already holds is released before it takes over the other descriptor.
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

ProcessLock::~ProcessLock() {
  // Closing the only descriptor releases the flock.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace vok
