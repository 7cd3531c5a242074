/*
 * Tests how the container engine's address is worked out from the standard client environment
 * variables, which are supplied through a lookup function. With none set, the endpoint uses the
 * default local socket. A tcp address becomes an http base URL, and with TLS an https one that
 * carries CA, certificate and key file paths. Malformed addresses and TLS files that cannot be
 * read raise EngineSetupError while the endpoint is being built.
 */
#include "docker/engine_endpoint.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "support/process.h"

namespace plyx::docker {
namespace {

using Variables = std::map<std::string, std::string>;

EngineEndpoint endpointOf(const Variables& variables) {
  // The lambda captures the map by reference. That is sufficient only because engineEndpointFrom
  // is called and finishes within this function.
  return engineEndpointFrom([&](const std::string& name) -> std::optional<std::string> {
    const auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
  });
}

TEST(EngineEndpoint, ReadsTheStandardClientVariables) {
  struct Case {
    Variables env;
    std::string socket, baseUrl, version;
  };
  const Case cases[] = {
      {{}, "/var/run/docker.sock", "http://localhost", ""},
      {{{"DOCKER_HOST", ""}}, "/var/run/docker.sock", "http://localhost", ""},
      {{{"DOCKER_HOST", "unix:///tmp/e/d.sock"}, {"DOCKER_API_VERSION", "1.40"}},
       "/tmp/e/d.sock",
       "http://localhost",
       "1.40"},
      {{{"DOCKER_HOST", "tcp://127.0.0.1:2375"}}, "", "http://127.0.0.1:2375", ""},
      {{{"DOCKER_HOST", "tcp://engine.example:2375/"}}, "", "http://engine.example:2375", ""},
      {{{"DOCKER_HOST", "tcp://[::1]:2375"}}, "", "http://[::1]:2375", ""},
  };
  for (const auto& c : cases) {
    const auto endpoint = endpointOf(c.env);
    // A tcp address leaves the socket path empty. A trailing slash is dropped, and IPv6 brackets
    // are kept in the URL.
    EXPECT_EQ(endpoint.socketPath, c.socket);
    EXPECT_EQ(endpoint.baseUrl, c.baseUrl);
    EXPECT_EQ(endpoint.apiVersion, c.version);
    EXPECT_EQ(endpoint.caFile, "");
  }
}

// Refused inputs include a bare path, a relative or empty unix path, an ssh address, and a tcp
// address without a port, with a port above 65535, with user credentials or with a path. An API
// version that is not numeric is refused too.
TEST(EngineEndpoint, RefusesMalformedAddressesWithoutContactingAnything) {
  const Variables cases[] = {
      {{"DOCKER_HOST", "/var/run/docker.sock"}},
      {{"DOCKER_HOST", "unix://relative.sock"}},
      {{"DOCKER_HOST", "unix://"}},
      {{"DOCKER_HOST", "ssh://user@host"}},
      {{"DOCKER_HOST", "tcp://host"}},
      {{"DOCKER_HOST", "tcp://host:99999"}},
      {{"DOCKER_HOST", "tcp://user:pw@host:2375"}},
      {{"DOCKER_HOST", "tcp://host:2375/path"}},
      {{"DOCKER_API_VERSION", "latest"}},
  };
  for (const auto& env : cases) {
    // Each case holds one variable, so begin() names the value that was refused.
    EXPECT_THROW(endpointOf(env), EngineSetupError) << env.begin()->second;
  }
}

// TLS always verifies the engine: the CA, certificate and key come from DOCKER_CERT_PATH
// (or ~/.docker) and must be there when the client is made.
TEST(EngineEndpoint, UsesVerifiedTlsWithTheCertificateFolder) {
  test::TempDir folder;
  const std::string certs = folder.path();
  try {
    endpointOf(
        {{"DOCKER_HOST", "tcp://h:2376"}, {"DOCKER_TLS_VERIFY", "1"}, {"DOCKER_CERT_PATH", certs}});
    FAIL() << "missing TLS files were accepted";
  } catch (const EngineSetupError& e) {
    // The message names ca.pem, the first of the three files that are checked.
    EXPECT_EQ(std::string(e.what()), "could not read TLS file " + certs + "/ca.pem");
  }
  for (const char* name : {"ca.pem", "cert.pem", "key.pem"}) {
    // Each file only has to exist and be readable. "x" is never checked as a certificate while the
    // endpoint is built.
    std::ofstream(certs + "/" + name) << "x";
  }
  for (const Variables& env :
       {Variables{{"DOCKER_HOST", "tcp://h:2376"},
                  {"DOCKER_TLS_VERIFY", "1"},
                  {"DOCKER_CERT_PATH", certs}},
        Variables{{"DOCKER_HOST", "tcp://h:2376"}, {"DOCKER_CERT_PATH", certs}}}) {
    const auto endpoint = endpointOf(env);
    EXPECT_EQ(endpoint.baseUrl, "https://h:2376");
    EXPECT_EQ(endpoint.caFile, certs + "/ca.pem");
    EXPECT_EQ(endpoint.certFile, certs + "/cert.pem");
    EXPECT_EQ(endpoint.keyFile, certs + "/key.pem");
  }
}

}  // namespace
}  // namespace plyx::docker
