#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "emulator/certificates.h"
#include "emulator/http.h"

namespace emulator {

/// A TLS server on 127.0.0.1 that hands every request, whatever its method and path, to one
/// handler. Serves on a background thread from construction until destruction.
class HttpsServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  /// Listens on `port`, or on a free port when it is 0. Throws std::runtime_error when the
  /// certificate cannot be loaded or the port cannot be bound.
  HttpsServer(const CertificateFiles& certificates, int port, Handler handler);
  ~HttpsServer();
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  int port() const { return port_; }

 private:
  std::unique_ptr<httplib::SSLServer> server_;
  std::thread thread_;
  std::atomic<bool> listenEnded_ = false;
  int port_ = 0;
};

}  // namespace emulator
