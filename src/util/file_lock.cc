#include "util/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace plyx::util {

namespace {

// Not through a link at the name: a planted `config.ini.lock` -> /tmp/x would otherwise make
// every run create or open a file elsewhere. An existing lock file others can read is made
// owner-only.
int openLockFile(const std::string& lockPath) {
  int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    const int error = errno;
    throw std::system_error(
        error, std::generic_category(),
        "open " + lockPath + (error == ELOOP ? ": a symbolic link stands at the lock's name" : ""));
  }
  struct stat info {};
  if (fstat(fd, &info) == 0 && (info.st_mode & 077) != 0 && info.st_uid == geteuid()) {
    fchmod(fd, info.st_mode & 07700);
  }
  return fd;
}

// flock that retries when a signal interrupts the wait; returns 0 or the errno.
int lockRetrying(int fd, int operation) {
  while (flock(fd, operation) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace

FileLock::FileLock(const std::string& lockPath) : fd_(openLockFile(lockPath)) {
  if (int error = lockRetrying(fd_, LOCK_EX); error != 0) {
    release();
    throw std::system_error(error, std::generic_category(), "lock " + lockPath);
  }
}

std::optional<FileLock> FileLock::tryLock(const std::string& lockPath) {
  FileLock lock(openLockFile(lockPath));
  int error = lockRetrying(lock.fd_, LOCK_EX | LOCK_NB);
  if (error == EWOULDBLOCK) return std::nullopt;
  if (error != 0) throw std::system_error(error, std::generic_category(), "lock " + lockPath);
  return lock;
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileLock::~FileLock() {
  release();
}

void FileLock::release() noexcept {
  if (fd_ >= 0) close(fd_);  // closing the last descriptor drops the lock
  fd_ = -1;
}

}  // namespace plyx::util
