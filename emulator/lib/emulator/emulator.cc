/*
 * Wires the emulator together. The constructor seeds the shared Backend's state, then builds a
 * Serving that registers the route groups on a Router and starts an HTTPS server whose requests
 * all pass through one Dispatcher. The test helpers below either build Fault values or forward to
 * the backend's fault injector, request recorder, token store and state, so they act on the same
 * backend the server reads while it runs.
 */
#include "emulator/emulator.h"

#include <stdexcept>

#include "emulator/dispatcher.h"
#include "emulator/https_server.h"
#include "emulator/route_groups.h"
#include "emulator/router.h"

namespace emulator {

// The members are declared in the order router, dispatcher, server. The dispatcher's reference to
// the router therefore points at a constructed object, and the server, whose handler captures
// this, is destroyed first.
struct Emulator::Serving {
  Serving(Backend& backend, const CertificateFiles& certificates, int port)
      : dispatcher(router, backend) {
    // The routes are registered before the server is created, so no request can reach an empty
    // router.
    registerRouteGroups(router, backend);
    server = std::make_unique<HttpsServer>(
        certificates, port, [this](const httplib::Request& request, httplib::Response& response) {
          dispatcher.handle(request, response);
        });
  }

  Router router;
  Dispatcher dispatcher;
  std::unique_ptr<HttpsServer> server;
};

Emulator::Emulator(const nlohmann::json& state, int port)
    : certificates_(generateCertificates(folder_.path())) {
  // The state is seeded before Serving is built, so the first request already sees it.
  backend_.state.reset(state);
  serving_ = std::make_unique<Serving>(backend_, certificates_, port);
}

std::unique_ptr<Emulator> Emulator::fromFile(const std::filesystem::path& stateFile, int port) {
  return std::make_unique<Emulator>(readStateFile(stateFile), port);
}

// The server stops before the routes and the state it serves from go.
Emulator::~Emulator() {
  serving_.reset();
}

int Emulator::port() const {
  return serving_->server->port();
}

std::string Emulator::address() const {
  return "https://" + hostAndPort();
}

std::string Emulator::hostAndPort() const {
  // Always the loopback address, the only host the server binds.
  return "127.0.0.1:" + std::to_string(port());
}

void Emulator::failRoute(const std::string& method, const std::string& pathPattern, int status,
                         const std::string& body, int times) {
  // The action is left at its Fail default, so matching requests get this status and body instead
  // of their route.
  Fault fault;
  fault.method = method;
  fault.pathPattern = pathPattern;
  fault.status = status;
  fault.body = body;
  fault.times = times;
  addFault(fault);
}

void Emulator::delayRoute(const std::string& method, const std::string& pathPattern, int delayMs,
                          int times) {
  Fault fault;
  fault.method = method;
  fault.pathPattern = pathPattern;
  fault.action = FaultAction::Delay;
  fault.delayMs = delayMs;
  fault.times = times;
  addFault(fault);
}

void Emulator::dropRoute(const std::string& method, const std::string& pathPattern, int times) {
  Fault fault;
  fault.method = method;
  fault.pathPattern = pathPattern;
  fault.action = FaultAction::Drop;
  fault.times = times;
  addFault(fault);
}

void Emulator::revokeTokens() {
  backend_.tokens.clear();
}

void Emulator::addFault(const Fault& fault) {
  backend_.faults.add(fault);
}

void Emulator::resetFaults() {
  backend_.faults.reset();
}

std::vector<RecordedRequest> Emulator::requests() const {
  return backend_.recorder.requests();
}

void Emulator::clearRequests() {
  backend_.recorder.clear();
}

int Emulator::peakRequestsInProgress() const {
  return backend_.recorder.peakInProgress();
}

std::string Emulator::issueToken(const std::string& userId) {
  auto user = backend_.state.userById(userId);
  // An unknown id throws before any session is created or any token is issued.
  if (!user) throw std::invalid_argument("no user with id " + userId);
  auto settings = backend_.state.settings();
  return backend_.tokens.issue(newSession(settings, *user, settings.region));
}

}  // namespace emulator
