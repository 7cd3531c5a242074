/*
 * Sends log records to a syslog collector over a unix, UDP or TCP socket. Dial stores a
 * process-wide header built from the component, application id and host name, then connects
 * according to the network name. Writer::Write prefixes every record with the header current at
 * write time, so a later Dial changes the header of writers already open. Each send is
 * non-blocking and bounded by a one-second deadline, and the writer's mutex keeps frames from
 * interleaving.
 */
#include "trellog/syslog_writer.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace trellog::syslog {
namespace {

constexpr auto kWriteTimeout = std::chrono::seconds(1);

std::mutex& HeaderMutex() {
  static std::mutex mutex;
  return mutex;
}

// Every Writer shares this header and each Dial replaces it; it is read and written under
// HeaderMutex.
std::string& Header() {
  static std::string header;
  return header;
}

std::string HostName() {
  char name[256] = {};
  // The size passed leaves the last byte zero, so the buffer stays terminated even if the name is
  // truncated. On failure the header gets an empty host.
  if (::gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

std::system_error DialError(int error, const std::string& network, const std::string& address) {
  return std::system_error(error, std::generic_category(), "dial " + network + " " + address);
}

// Connects a unix socket of `type` to `path`; returns the socket or -1 with errno set.
int ConnectUnix(int type, const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // sun_path needs room for the terminator, so a path of exactly its size is rejected as too long.
  if (path.size() >= sizeof addr.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

std::shared_ptr<Writer> DialInet(const std::string& network, const std::string& address) {
  // For example, udp6 gives a datagram socket limited to IPv6, while tcp leaves the family to
  // getaddrinfo.
  const int type = network.starts_with("udp") ? SOCK_DGRAM : SOCK_STREAM;
  int family = AF_UNSPEC;
  if (network.ends_with('4')) family = AF_INET;
  if (network.ends_with('6')) family = AF_INET6;
  // The last colon splits host from port, so an IPv6 literal like [::1]:514 keeps its inner
  // colons; the brackets are then stripped.
  const auto colon = address.rfind(':');
  if (colon == std::string::npos) {
    throw std::runtime_error("dial " + network + " " + address + ": missing port in address");
  }
  std::string host = address.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  const std::string port = address.substr(colon + 1);

  addrinfo hints{};
  hints.ai_family = family;
  hints.ai_socktype = type;
  addrinfo* found = nullptr;
  if (const int rc =
          ::getaddrinfo(host.empty() ? nullptr : host.c_str(), port.c_str(), &hints, &found);
      rc != 0) {
    throw std::runtime_error("dial " + network + " " + address + ": " + ::gai_strerror(rc));
  }
  int error = ECONNREFUSED;
  for (const addrinfo* each = found; each != nullptr; each = each->ai_next) {
    const int fd = ::socket(each->ai_family, each->ai_socktype | SOCK_CLOEXEC, each->ai_protocol);
    if (fd < 0) {
      error = errno;
      continue;
    }
    if (::connect(fd, each->ai_addr, each->ai_addrlen) == 0) {
      ::freeaddrinfo(found);
      return std::make_shared<Writer>(fd, type);
    }
    error = errno;
    ::close(fd);
  }
  ::freeaddrinfo(found);
  throw DialError(error, network, address);
}

}  // namespace

std::error_code Writer::Write(std::string_view record) {
  std::string frame;
  {
    std::lock_guard header_lock(HeaderMutex());
    // Five bytes cover the two two-space separators and a possible line feed.
    frame.reserve(Header().size() + record.size() + 5);
    frame.append("  ").append(Header()).append("  ").append(record);
  }
  // Each frame ends with exactly one line feed: a record that already ends in one is left as is.
  if (!record.ends_with('\n')) frame.push_back('\n');

  std::lock_guard lock(mutex_);
  const auto deadline = std::chrono::steady_clock::now() + kWriteTimeout;
  std::string_view rest = frame;
  while (!rest.empty()) {
    const ssize_t sent = ::send(fd_, rest.data(), rest.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent >= 0) {
      if (socket_type_ != SOCK_STREAM) break;  // a datagram goes out whole or not at all
      rest.remove_prefix(static_cast<std::size_t>(sent));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return {errno, std::generic_category()};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::make_error_code(std::errc::timed_out);
    pollfd wait{fd_, POLLOUT, 0};
    // A poll error other than a timeout falls through to another send, which reports the real
    // error.
    if (::poll(&wait, 1, static_cast<int>(left.count())) == 0) {
      return std::make_error_code(std::errc::timed_out);
    }
  }
  return {};
}

void Writer::Close() {
  std::lock_guard lock(mutex_);
  // fd_ is reset so that a second Close does nothing and a later Write fails in send.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::vector<LocalSocket> DefaultLocalSockets() {
  return {{SOCK_DGRAM, "/dev/log"},
          {SOCK_DGRAM, "/var/run/syslog"},
          {SOCK_STREAM, "/dev/log"},
          {SOCK_STREAM, "/var/run/syslog"}};
}

std::shared_ptr<Writer> DialLocal(const std::vector<LocalSocket>& candidates) {
  for (const LocalSocket& each : candidates) {
    const int fd = ConnectUnix(each.socket_type, each.path);
    if (fd >= 0) return std::make_shared<Writer>(fd, each.socket_type);
  }
  throw std::runtime_error("Could not connect to local syslog socket");
}

std::shared_ptr<Writer> Dial(const std::string& component, const std::string& application_id,
                             const std::string& network, const std::string& address) {
  {
    std::lock_guard lock(HeaderMutex());
    // Fields are joined by two spaces: component comp and id app on host h give "comp  comp  app
    // h  all".
    Header() = component + "  " + component + "  " + application_id + "  " + HostName() + "  all";
  }
  if (network.empty()) return DialLocal(DefaultLocalSockets());
  // unix means a stream socket and unixgram a datagram socket, both at the path given in address.
  if (network == "unixgram" || network == "unix") {
    const int type = network == "unix" ? SOCK_STREAM : SOCK_DGRAM;
    const int fd = ConnectUnix(type, address);
    if (fd < 0) throw DialError(errno, network, address);
    return std::make_shared<Writer>(fd, type);
  }
  if (network.starts_with("udp") || network.starts_with("tcp")) {
    // The prefix check sends other names to the unknown-network error, and this list rejects near
    // misses such as udp5.
    static const char* const kKnown[] = {"udp", "udp4", "udp6", "tcp", "tcp4", "tcp6"};
    for (const char* known : kKnown) {
      if (network == known) return DialInet(network, address);
    }
  }
  throw std::runtime_error("dial " + network + " " + address + ": unknown network " + network);
}

}  // namespace trellog::syslog
