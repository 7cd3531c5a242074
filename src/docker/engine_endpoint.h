#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace plyx::docker {

/// The engine address or its TLS files in the environment are unusable; the text says why.
class EngineSetupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Where the container engine listens and how to reach it.
struct EngineEndpoint {
  /// The address as the user gave it (or the default), for messages.
  std::string host;
  /// A unix socket path; empty for TCP.
  std::string socketPath;
  /// "http://host:port" or "https://host:port" for TCP; "http://localhost" for a socket.
  std::string baseUrl;
  /// TLS files, set for https only.
  std::string caFile;
  std::string certFile;
  std::string keyFile;
  /// The API version fixed by DOCKER_API_VERSION; empty means it is negotiated.
  std::string apiVersion;
};

inline constexpr const char* kDefaultEngineHost = "unix:///var/run/docker.sock";

/// Reads an environment variable; nothing when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

/// The endpoint the standard client variables name: DOCKER_HOST ("unix://<path>" or
/// "tcp://<host>:<port>", the default socket when unset or empty), DOCKER_API_VERSION,
/// DOCKER_TLS_VERIFY and DOCKER_CERT_PATH (default "~/.docker"; TLS is used when either of the
/// two is set, always verifying the engine's certificate against ca.pem). Contacts nothing.
/// Throws EngineSetupError.
EngineEndpoint engineEndpointFrom(const EnvironmentLookup& env);

/// engineEndpointFrom the process environment.
EngineEndpoint engineEndpointFromEnvironment();

}  // namespace plyx::docker
