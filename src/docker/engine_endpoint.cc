/*
 * Turns the standard container-engine client variables into an EngineEndpoint without contacting
 * anything, reading them through a lookup function; engineEndpointFromEnvironment supplies one
 * over getenv. engineEndpointFrom picks the host, checks any fixed API version, then splits on the
 * scheme. unix gives a socket path with a fixed base URL. tcp gives an http or https base URL, and
 * https also needs the CA, certificate and key to exist as regular files. Each failure is an
 * EngineSetupError naming the host or the variable.
 */
#include "docker/engine_endpoint.h"

#include <cstdlib>
#include <filesystem>
#include <regex>

namespace plyx::docker {
namespace {

bool isApiVersion(const std::string& text) {
  // Exactly two runs of digits joined by a dot: "1.41" passes, "1" and "v1.41" fail.
  static const std::regex pattern("[0-9]+\\.[0-9]+");
  return std::regex_match(text, pattern);
}

// "host:port" with a host name, an IPv4 address or a bracketed IPv6 address; the port is
// required, as the engine has no well-known TCP port of its own.
bool isHostAndPort(const std::string& text) {
  // "[::1]:2376" and "engine.local:2376" pass. The five-digit limit keeps strtol from overflowing,
  // and the range check then rejects 0 and 70000.
  static const std::regex pattern(
      "([A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?|\\[[0-9A-Fa-f:.]+\\]):[0-9]{1,5}");
  if (!std::regex_match(text, pattern)) return false;
  // The port always follows the last colon, so this works for bracketed IPv6 as well.
  const long port = std::strtol(text.substr(text.rfind(':') + 1).c_str(), nullptr, 10);
  return port > 0 && port < 65536;
}

std::string homeFolder(const EnvironmentLookup& env) {
  const auto home = env("HOME");
  // With HOME unset the default folder becomes "/.docker".
  return home ? *home : "";
}

}  // namespace

EngineEndpoint engineEndpointFrom(const EnvironmentLookup& env) {
  EngineEndpoint endpoint;
  const auto given = env("DOCKER_HOST");
  // An empty DOCKER_HOST counts as unset.
  endpoint.host = given && !given->empty() ? *given : kDefaultEngineHost;
  const std::string& host = endpoint.host;
  const auto unparsable = [&host](const std::string& why) {
    return EngineSetupError("unable to parse docker host `" + host + "`: " + why);
  };

  const auto version = env("DOCKER_API_VERSION");
  if (version && !version->empty()) {
    if (!isApiVersion(*version)) {
      throw EngineSetupError("invalid DOCKER_API_VERSION `" + *version + "`");
    }
    endpoint.apiVersion = *version;
  }

  const auto scheme = host.find("://");
  if (scheme == std::string::npos) throw unparsable("no scheme (unix:// or tcp://)");
  const std::string protocol = host.substr(0, scheme);
  const std::string address = host.substr(scheme + 3);
  if (protocol == "unix") {
    if (address.empty() || address.front() != '/')
      throw unparsable("the socket path must be absolute");
    endpoint.socketPath = address;
    endpoint.baseUrl = "http://localhost";
    return endpoint;
  }
  if (protocol != "tcp") throw unparsable("unsupported scheme " + protocol);
  std::string hostPort = address;
  if (!hostPort.empty() && hostPort.back() == '/') hostPort.pop_back();
  if (!isHostAndPort(hostPort)) throw unparsable("expected tcp://<host>:<port>");

  const auto verify = env("DOCKER_TLS_VERIFY");
  const auto certPath = env("DOCKER_CERT_PATH");
  // Any non-empty value of either variable turns TLS on.
  const bool tls = (verify && !verify->empty()) || (certPath && !certPath->empty());
  endpoint.baseUrl = (tls ? "https://" : "http://") + hostPort;
  if (tls) {
    const std::string folder =
        certPath && !certPath->empty() ? *certPath : homeFolder(env) + "/.docker";
    endpoint.caFile = folder + "/ca.pem";
    endpoint.certFile = folder + "/cert.pem";
    endpoint.keyFile = folder + "/key.pem";
    for (const std::string* file : {&endpoint.caFile, &endpoint.certFile, &endpoint.keyFile}) {
      std::error_code error;
      // The error_code overload makes an unreadable path count as missing instead of throwing.
      if (!std::filesystem::is_regular_file(*file, error)) {
        throw EngineSetupError("could not read TLS file " + *file);
      }
    }
  }
  return endpoint;
}

EngineEndpoint engineEndpointFromEnvironment() {
  return engineEndpointFrom([](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    // Set but empty stays an empty string, which engineEndpointFrom treats like unset.
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  });
}

}  // namespace plyx::docker
