/*
 * Runs an httplib HTTPS server on a background thread. The constructor rejects an unusable
 * certificate, start() binds a free loopback port and polls until the loop is running, and stop(),
 * also called by the destructor, ends the loop and joins the thread.
 */
#include "support/tls_test_server.h"

#include <chrono>
#include <stdexcept>

namespace plyx::test {

TlsTestServer::TlsTestServer(const TestCertificates& certificates)
    : server_(certificates.serverCertificate(), certificates.serverKey()) {
  if (!server_.is_valid()) throw std::runtime_error("test TLS server: invalid certificate");
}

TlsTestServer::~TlsTestServer() {
  stop();
}

void TlsTestServer::stop() {
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

void TlsTestServer::start() {
  // The chosen port comes back here; a value at or below zero means binding failed, which the next
  // line turns into an exception.
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("test TLS server: cannot bind");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // stop() does nothing to a server whose loop has not begun, so wait for it to run.
  for (int i = 0; i < 5000 && !server_.is_running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!server_.is_running()) throw std::runtime_error("test TLS server: did not start");
}

std::string TlsTestServer::url(std::string_view path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

}  // namespace plyx::test
