/*
 * Runs a CONNECT-only proxy on a free loopback port: the constructor binds and starts an accepting
 * thread, which gives each client its own thread running serve. serve records the request line and
 * Proxy-Authorization value under the mutex, then relays bytes both ways to a loopback target. The
 * destructor writes one byte to stopPipe_ that nothing reads, so its read end stays readable and
 * wakes every poll, ending the acceptor and each tunnel before they are joined.
 */
#include "support/connect_proxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace plyx::test {
namespace {

int connectLoopback(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool sendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL turns a send to a closed peer into an error here instead of a SIGPIPE that
    // would end the test program; a short send is continued from where it stopped.
    const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

// The value of header `name` in a request head, or empty.
std::string headerValue(const std::string& head, const char* name) {
  // Starts after the request line, so it is never taken as a header; names compare without case
  // and leading spaces are dropped from the value, e.g. "proxy-authorization: Basic xyz" gives
  // "Basic xyz".
  for (size_t start = head.find("\r\n"); start != std::string::npos;) {
    start += 2;
    const size_t end = head.find("\r\n", start);
    const std::string line = head.substr(start, end - start);
    const size_t colon = line.find(':');
    if (colon != std::string::npos && ::strcasecmp(line.substr(0, colon).c_str(), name) == 0) {
      return line.substr(line.find_first_not_of(' ', colon + 1));
    }
    start = end;
  }
  return {};
}

}  // namespace

ConnectProxy::ConnectProxy() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // The port stays 0 from value-initialisation, so bind picks a free one, which getsockname then
  // reads back into port_.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe2(stopPipe_, O_CLOEXEC) != 0) {
    throw std::runtime_error("test proxy: cannot listen");
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { acceptLoop(); });
}

ConnectProxy::~ConnectProxy() {
  [[maybe_unused]] const ssize_t woken = ::write(stopPipe_[1], "x", 1);
  // The acceptor is joined first so that no thread is added to tunnels_ while they are being
  // joined.
  acceptor_.join();
  for (std::thread& tunnel : tunnels_) tunnel.join();
  ::close(listener_);
  ::close(stopPipe_[0]);
  ::close(stopPipe_[1]);
}

std::vector<std::string> ConnectProxy::requestLines() const {
  std::lock_guard lock(mutex_);
  return requestLines_;
}

std::vector<std::string> ConnectProxy::authorizations() const {
  std::lock_guard lock(mutex_);
  return authorizations_;
}

void ConnectProxy::acceptLoop() {
  while (true) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 || fds[1].revents != 0) return;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    std::lock_guard lock(mutex_);
    tunnels_.emplace_back([this, client] { serve(client); });
  }
}

void ConnectProxy::serve(int client) {
  std::string head;
  char buffer[16384];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    pollfd fds[2] = {{client, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 || fds[1].revents != 0) return void(::close(client));
    const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
    if (got <= 0) return void(::close(client));
    head.append(buffer, static_cast<size_t>(got));
  }
  const std::string requestLine = head.substr(0, head.find("\r\n"));
  {
    std::lock_guard lock(mutex_);
    requestLines_.push_back(requestLine);
    authorizations_.push_back(headerValue(head, "Proxy-Authorization"));
  }
  // Only "CONNECT 127.0.0.1:<port>" or "CONNECT localhost:<port>": the proxy never reaches
  // beyond this machine.
  int target = -1;
  // "CONNECT " holds no colon, so the first one follows the host and atoi reads the port, e.g.
  // "CONNECT localhost:8443 HTTP/1.1" gives 8443; any other host or an unreachable port leaves
  // target at -1 and gets 502.
  const size_t colon = requestLine.find(':');
  if (requestLine.starts_with("CONNECT 127.0.0.1:") ||
      requestLine.starts_with("CONNECT localhost:")) {
    target = connectLoopback(std::atoi(requestLine.c_str() + colon + 1));
  }
  const std::string answer = target < 0 ? "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n"
                                        : "HTTP/1.1 200 Connection established\r\n\r\n";
  if (!sendAll(client, answer.data(), answer.size()) || target < 0) {
    ::close(client);
    if (target >= 0) ::close(target);
    return;
  }
  // Bytes the client sent after the head, such as the start of a TLS handshake, reach the target
  // first so none are lost.
  const std::string early = head.substr(head.find("\r\n\r\n") + 4);
  bool open = sendAll(target, early.data(), early.size());
  while (open) {
    pollfd fds[3] = {{client, POLLIN, 0}, {target, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (::poll(fds, 3, -1) < 0 || fds[2].revents != 0) break;
    // Each readable side is copied to the other; end of stream, an error or a failed send on
    // either side ends the tunnel and both sockets are closed.
    for (int side = 0; side < 2 && open; ++side) {
      if (fds[side].revents == 0) continue;
      const ssize_t got = ::recv(fds[side].fd, buffer, sizeof buffer, 0);
      open = got > 0 && sendAll(fds[1 - side].fd, buffer, static_cast<size_t>(got));
    }
  }
  ::close(client);
  ::close(target);
}

}  // namespace plyx::test
