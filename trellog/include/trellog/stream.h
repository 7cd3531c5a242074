#pragma once

#include <string_view>
#include <system_error>

namespace trellog {

/// A byte-stream destination of records (file, standard output, syslog connection).
class Stream {
 public:
  virtual ~Stream() = default;
  /// Writes all of `bytes`; every call is one record, so implementations must not split it
  /// into several messages.
  virtual std::error_code Write(std::string_view bytes) = 0;
};

/// A Stream over a file descriptor.
class FdStream : public Stream {
 public:
  /// Takes ownership of `fd` (closing it on destruction) only when `owned` is true.
  FdStream(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~FdStream() override;
  FdStream(const FdStream&) = delete;
  FdStream& operator=(const FdStream&) = delete;

  std::error_code Write(std::string_view bytes) override;

 private:
  int fd_;
  bool owned_;
};

}  // namespace trellog
