#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plyx::test {

/// A minimal forwarding proxy on 127.0.0.1 that understands only CONNECT and tunnels to
/// loopback targets, recording what each CONNECT request carried. Stops when destroyed.
class ConnectProxy {
 public:
  ConnectProxy();
  ~ConnectProxy();
  ConnectProxy(const ConnectProxy&) = delete;
  ConnectProxy& operator=(const ConnectProxy&) = delete;

  int port() const { return port_; }
  /// Request lines ("CONNECT host:port HTTP/1.1") seen so far.
  std::vector<std::string> requestLines() const;
  /// "Proxy-Authorization" values seen so far, empty for a request without one.
  std::vector<std::string> authorizations() const;

 private:
  void acceptLoop();
  void serve(int client);

  int listener_ = -1;
  int stopPipe_[2] = {-1, -1};
  int port_ = -1;
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::vector<std::thread> tunnels_;
  std::vector<std::string> requestLines_;
  std::vector<std::string> authorizations_;
};

}  // namespace plyx::test
