#pragma once

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include <string>
#include <string_view>
#include <thread>

#include "support/test_certificates.h"

namespace plyx::test {

/// An HTTPS server on 127.0.0.1 and a free port, serving with the server certificate of
/// `certificates`. Register handlers on server(), then start(); it stops when destroyed.
class TlsTestServer {
 public:
  explicit TlsTestServer(const TestCertificates& certificates);
  ~TlsTestServer();
  TlsTestServer(const TlsTestServer&) = delete;
  TlsTestServer& operator=(const TlsTestServer&) = delete;

  httplib::Server& server() { return server_; }
  void start();
  /// Stops serving and waits for every handler to return (a kept-alive connection for its
  /// keep-alive time); again does nothing.
  void stop();
  int port() const { return port_; }
  /// "https://127.0.0.1:<port>" followed by `path`.
  std::string url(std::string_view path) const;

 private:
  httplib::SSLServer server_;
  int port_ = -1;
  std::thread thread_;
};

}  // namespace plyx::test
