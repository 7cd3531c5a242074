#include "emulator/https_server.h"

#include <signal.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "emulator/answer_compression.h"

namespace emulator {
namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr std::size_t kWorkerThreads = 32;
constexpr std::size_t kRequestsPerConnection = 1000;

}  // namespace

HttpsServer::HttpsServer(const CertificateFiles& certificates, int port, Handler handler)
    : server_(std::make_unique<httplib::SSLServer>(certificates.serverCert.c_str(),
                                                   certificates.serverKey.c_str())) {
  if (!server_->is_valid()) throw std::runtime_error("cannot load the server certificate");
  const httplib::Server::Handler serve =
      [handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
        handler(request, response);
        compressAnswer(request, response);
      };
  server_->Get(".*", serve);
  server_->Post(".*", serve);
  server_->Put(".*", serve);
  server_->Patch(".*", serve);
  server_->Delete(".*", serve);
  server_->Options(".*", serve);
  // An answer goes out in several writes (TLS records, headers, then body). With Nagle's
  // algorithm on, the later writes wait for the client's delayed acknowledgement, about
  // 40 ms on every request, which would drown the timings tests and benchmarks take.
  server_->set_tcp_nodelay(true);
  // Each open keep-alive connection holds a worker thread until it closes, so a client that
  // reads with several connections at once (and a test's own connections) must not use up
  // the pool and leave a request queued until another connection's idle time runs out.
  // Connections stay open for many requests, as a real front end keeps them.
  server_->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
  server_->set_keep_alive_max_count(kRequestsPerConnection);

  if (port == 0) {
    port_ = server_->bind_to_any_port(kHost);
    if (port_ < 0) throw std::runtime_error("cannot bind a free port on 127.0.0.1");
  } else if (server_->bind_to_port(kHost, port)) {
    port_ = port;
  } else {
    throw std::runtime_error("cannot bind 127.0.0.1:" + std::to_string(port));
  }

  thread_ = std::thread([this] {
    // A dropped connection makes the worker threads (created from this one, so sharing its
    // mask) write to a closed socket; that must fail with an error, not kill the process.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    server_->listen_after_bind();
    listenEnded_ = true;
  });
  // stop() is a no-op until the accept loop runs, so wait for it before anyone may destroy us.
  while (!server_->is_running() && !listenEnded_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

HttpsServer::~HttpsServer() {
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace emulator
