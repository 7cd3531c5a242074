#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "trellog/stream.h"

namespace trellog::syslog {

/// One connection to a syslog collector. Every record is framed as two blanks, the header of
/// the most recent Dial in the process, two blanks and the record, ending in one line feed.
class Writer : public Stream {
 public:
  /// Takes ownership of the connected socket `fd` of the given socket type.
  Writer(int fd, int socket_type) : fd_(fd), socket_type_(socket_type) {}
  ~Writer() override { Close(); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  /// Sends one framed record, giving up one second after the call; on success all of
  /// `record` counts as written.
  std::error_code Write(std::string_view record) override;
  void Close();

 private:
  std::mutex mutex_;
  int fd_;
  int socket_type_;
};

/// A local syslog socket to try: SOCK_DGRAM or SOCK_STREAM and its path.
struct LocalSocket {
  int socket_type;
  std::string path;
};

/// Sets the process-wide header "<component>  <component>  <application id>  <host>  all" and
/// connects. `network` is "udp", "udp4", "udp6", "tcp", "tcp4" or "tcp6" with a host:port
/// `address`, or "unixgram" / "unix" with a socket path; an empty network tries the local
/// syslog sockets. Throws std::system_error or std::runtime_error when no connection is made.
std::shared_ptr<Writer> Dial(const std::string& component, const std::string& application_id,
                             const std::string& network, const std::string& address);

/// Connects to the first of `candidates` that accepts, in order; throws std::runtime_error
/// "Could not connect to local syslog socket" when none does.
std::shared_ptr<Writer> DialLocal(const std::vector<LocalSocket>& candidates);

/// The local sockets Dial tries: "/dev/log" and "/var/run/syslog" as datagram sockets, then
/// both as stream sockets.
std::vector<LocalSocket> DefaultLocalSockets();

}  // namespace trellog::syslog
