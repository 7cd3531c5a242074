#pragma once

// Client side of the emulator tests: a verifying TLS client and the two token requests,
// built the way the real client builds them.

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "emulator/emulator.h"
#include "emulator/http.h"
#include "net/signer.h"

namespace emulator::testing {

inline constexpr char kDemoAccessKey[] = "EMUDEMOAKALICE000001";
inline constexpr char kDemoSecretKey[] = "emudemoSecretKeyForAlice0000000000000001";
inline constexpr char kDemoRegion[] = "demo-region-1";
inline constexpr char kTokenPath[] = "/v3/auth/tokens";
inline constexpr char kProjectsPath[] = "/v1/demo-platform/kestrune-projects";

inline nlohmann::json demoState() {
  return readStateFile(EMULATOR_DEMO_STATE);
}

/// A client that trusts only the emulator's CA and verifies the server certificate.
inline std::unique_ptr<httplib::SSLClient> trustingClient(const Emulator& server) {
  auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", server.port());
  client->set_ca_cert_path(server.caCertPath().c_str());
  client->enable_server_certificate_verification(true);
  client->set_read_timeout(10, 0);
  return client;
}

/// The compact access-key token body, members in the client's order.
inline std::string accessKeyBody(const std::string& accessKey, const std::string& region) {
  return R"({"auth":{"identity":{"methods":["vx_access_key"],"vx_access_key":{"access":{"key":")" +
         accessKey + R"("}}},"scope":{"project":{"name":")" + region + R"("}}}})";
}

inline std::string passwordBody(const std::string& name, const std::string& password,
                                const std::string& domain, const std::string& region) {
  nlohmann::json body = {
      {"auth",
       {{"identity",
         {{"methods", {"password"}},
          {"password",
           {{"user", {{"name", name}, {"password", password}, {"domain", {{"name", domain}}}}}}}}},
        {"scope", {{"project", {{"name", region}}}}}}}};
  return body.dump();
}

/// Date and signature headers for a token request with `body`, signed at `signTime`.
inline httplib::Headers signatureHeaders(
    const std::string& accessKey, const std::string& secretKey, const std::string& body,
    std::chrono::system_clock::time_point signTime = std::chrono::system_clock::now()) {
  plyx::net::SignableRequest request{
      "POST", kTokenPath, "", {{"Content-Type", "application/json"}}};
  plyx::net::Signer signer(signTime);
  std::string signature = signer.Signature(request, accessKey, secretKey, body);
  return {{"X-Vexa-Date", signer.longDate()}, {"X-Identity-Sign", signature}};
}

inline httplib::Result postToken(httplib::SSLClient& client, const httplib::Headers& headers,
                                 const std::string& body) {
  return client.Post(kTokenPath, headers, body, "application/json");
}

/// A token of the demo user alice obtained through a correctly signed request.
inline std::string signedInToken(httplib::SSLClient& client) {
  std::string body = accessKeyBody(kDemoAccessKey, kDemoRegion);
  auto result = postToken(client, signatureHeaders(kDemoAccessKey, kDemoSecretKey, body), body);
  return result && result->status == 201 ? result->get_header_value("X-Subject-Token") : "";
}

}  // namespace emulator::testing
