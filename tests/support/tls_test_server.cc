#include "support/tls_test_server.h"

#include <stdexcept>

namespace plyx::test {

TlsTestServer::TlsTestServer(const TestCertificates& certificates)
    : server_(certificates.serverCertificate(), certificates.serverKey()) {
  if (!server_.is_valid()) throw std::runtime_error("test TLS server: invalid certificate");
}

TlsTestServer::~TlsTestServer() {
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

void TlsTestServer::start() {
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("test TLS server: cannot bind");
  // The socket already listens, so clients may connect before the thread runs.
  thread_ = std::thread([this] { server_.listen_after_bind(); });
}

std::string TlsTestServer::url(std::string_view path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

}  // namespace plyx::test
