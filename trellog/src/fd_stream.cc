#include <unistd.h>

#include <cerrno>

#include "trellog/stream.h"

namespace trellog {

FdStream::~FdStream() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

std::error_code FdStream::Write(std::string_view bytes) {
  // One write(2) normally takes the whole record; continue only after an interruption or a
  // short write so that a record is never silently truncated.
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return {errno, std::generic_category()};
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace trellog
