#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "emulator/backend.h"
#include "emulator/certificates.h"
#include "emulator/fault_injector.h"
#include "emulator/request_recorder.h"
#include "emulator/state.h"
#include "emulator/temp_folder.h"

namespace emulator {

/// A local HTTPS stand-in for the platform's identity service and REST interface, for
/// end-to-end tests and demos. Serves from construction until destruction; all methods may be
/// called from any thread while it serves.
class Emulator {
 public:
  /// Seeds the state from a state document and listens on 127.0.0.1:`port` (a free port
  /// when 0). Throws StateError for a malformed document, std::runtime_error when the
  /// certificates or the port fail.
  explicit Emulator(const nlohmann::json& state = nlohmann::json::object(), int port = 0);
  /// The same, seeded from a state file.
  static std::unique_ptr<Emulator> fromFile(const std::filesystem::path& stateFile, int port = 0);
  ~Emulator();
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  int port() const;
  /// "https://127.0.0.1:<port>".
  std::string address() const;
  /// "127.0.0.1:<port>", the form the endpoint settings take.
  std::string hostAndPort() const;
  /// The CA certificate clients must trust, e.g. through SSL_CERT_FILE.
  const std::filesystem::path& caCertPath() const { return certificates_.caCert; }

  /// Answers requests whose method ("*" for any) and whole path (a regular expression) match
  /// with `status` and `body`, for the next `times` requests or, with 0, always.
  void failRoute(const std::string& method, const std::string& pathPattern, int status,
                 const std::string& body, int times = 0);
  /// Holds matching requests back for `delayMs` before serving them.
  void delayRoute(const std::string& method, const std::string& pathPattern, int delayMs,
                  int times = 0);
  /// Closes the connection of matching requests without answering.
  void dropRoute(const std::string& method, const std::string& pathPattern, int times = 0);
  /// Installs a fault described in full. Throws std::regex_error for a bad pattern.
  void addFault(const Fault& fault);
  void resetFaults();

  /// Every request received so far, control requests excepted, in arrival order.
  std::vector<RecordedRequest> requests() const;
  void clearRequests();
  /// The most requests (control requests excepted) served at the same time since the last
  /// clearRequests.
  int peakRequestsInProgress() const;

  /// A valid token for the user with this id, as if it had signed in. Throws
  /// std::invalid_argument for an unknown user.
  std::string issueToken(const std::string& userId);
  /// Revokes every token issued so far, as the identity service may at any time.
  void revokeTokens();

  State& state() { return backend_.state; }

 private:
  TempFolder folder_;
  CertificateFiles certificates_;
  Backend backend_;
  // The routes and the HTTPS server, kept out of this header so that its users (every test
  // of the commands) need not compile the HTTP library's.
  struct Serving;
  std::unique_ptr<Serving> serving_;
};

}  // namespace emulator
