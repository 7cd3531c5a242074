/*
 * Exercises the token route and the TLS setup end to end: a correctly signed access-key request, a
 * table of requests the server must refuse, password logins, a body that is not JSON, and a client
 * that does not trust the emulator's CA. Each fixture test starts its own emulator from the demo
 * state and builds a client that checks the server certificate against that emulator's CA, so no
 * test sees another's tokens. Requests are built and signed with the helpers from
 * emulator_client.h before they are posted.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "emulator_client.h"
#include "util/json_text.h"

namespace emulator {
namespace {

using namespace std::chrono_literals;
using namespace emulator::testing;
using nlohmann::json;

// Member order matters: server is declared first, so it is built before client and trustingClient
// can read its port and CA path.
class IdentityRoutesTest : public ::testing::Test {
 protected:
  Emulator server{demoState()};
  std::unique_ptr<httplib::SSLClient> client = trustingClient(server);
};

TEST_F(IdentityRoutesTest, SignedRequestWithTheRightKeyGetsATokenThatOpensPlatformRoutes) {
  std::string body = accessKeyBody(kDemoAccessKey, kDemoRegion);
  auto result = postToken(*client, signatureHeaders(kDemoAccessKey, kDemoSecretKey, body), body);

  ASSERT_TRUE(result) << httplib::to_string(result.error());
  ASSERT_EQ(result->status, 201) << result->body;
  std::string token = result->get_header_value("X-Subject-Token");
  EXPECT_FALSE(token.empty());
  json answer = plyx::util::parseJson(result->body);
  // A length of 20 ending in Z is a UTC time to whole seconds, for example 2024-05-06T00:00:00Z.
  std::string expiresAt = answer["token"]["expires_at"];
  EXPECT_EQ(expiresAt.size(), 20u);
  EXPECT_EQ(expiresAt.back(), 'Z');
  EXPECT_EQ(answer["token"]["user"]["name"], "alice");
  EXPECT_EQ(answer["token"]["methods"], json::array({"vx_access_key"}));

  // Only the token header is sent here, with no signature headers, so the token alone must open
  // the platform route.
  auto projects = client->Get(kProjectsPath, {{"X-Auth-Token", token}});
  ASSERT_TRUE(projects);
  EXPECT_EQ(projects->status, 200);
}

// One refused request. The defaults describe a valid request and each case changes one field; the
// key written into the body and the key passed to the signer are separate so they can disagree.
struct RefusedSignature {
  const char* name;
  std::string bodyAccessKey = kDemoAccessKey;
  std::string signingAccessKey = kDemoAccessKey;
  std::string secretKey = kDemoSecretKey;
  // Added to the current time to give the signing time, so the two one-hour cases sign outside the
  // window the server accepts.
  std::chrono::seconds clockOffset{0};
  bool withoutSignature = false;
  bool tamperBodyAfterSigning = false;
};

TEST_F(IdentityRoutesTest, RefusesEveryBadAccessKeyRequestWith401AndAJsonError) {
  const RefusedSignature cases[] = {
      {.name = "wrong secret key", .secretKey = "not-the-secret"},
      {.name = "no signature", .withoutSignature = true},
      {.name = "unknown access key", .bodyAccessKey = "NOSUCHKEY", .signingAccessKey = "NOSUCHKEY"},
      {.name = "credential names another key", .signingAccessKey = "EMUDEMOAKOTHER000002"},
      {.name = "signed an hour ago", .clockOffset = -1h},
      {.name = "signed an hour ahead", .clockOffset = 1h},
      {.name = "body changed after signing", .tamperBodyAfterSigning = true},
  };
  for (const auto& refused : cases) {
    SCOPED_TRACE(refused.name);
    std::string body = accessKeyBody(refused.bodyAccessKey, kDemoRegion);
    httplib::Headers headers =
        signatureHeaders(refused.signingAccessKey, refused.secretKey, body,
                         std::chrono::system_clock::now() + refused.clockOffset);
    // The header is removed after signing, so the date header is still sent and only the signature
    // is absent.
    if (refused.withoutSignature) headers.erase("X-Identity-Sign");
    // A space goes in before the final closing brace, so the body is still valid JSON with the
    // same meaning but no longer the signed bytes.
    if (refused.tamperBodyAfterSigning) body.insert(body.size() - 1, " ");

    auto result = postToken(*client, headers, body);

    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 401);
    EXPECT_FALSE(result->has_header("X-Subject-Token"));
    // A body that is not JSON must not count as an object, so the next assertion fails and prints
    // the body.
    json error = plyx::util::parseJsonOrDiscarded(result->body);
    ASSERT_TRUE(error.is_object()) << result->body;
    EXPECT_EQ(error["error"]["code"], 401);
    EXPECT_FALSE(error["error"]["message"].get<std::string>().empty());
    // The error text must never echo the demo secret key.
    EXPECT_EQ(result->body.find(kDemoSecretKey), std::string::npos);
  }
}

// The wrong password differs from the right one only in letter case, so matching is case
// sensitive; alice is looked up with an empty password and must still be refused.
TEST_F(IdentityRoutesTest, PasswordRequestsNeedNameDomainAndPasswordToMatch) {
  struct Case {
    const char* name;
    std::string user, password, domain, region;
    int status;
  };
  const Case cases[] = {
      {"all right", "bob", "Demo-Passw0rd", "demo-domain", kDemoRegion, 201},
      {"wrong password", "bob", "demo-passw0rd", "demo-domain", kDemoRegion, 401},
      {"wrong domain", "bob", "Demo-Passw0rd", "other-domain", kDemoRegion, 401},
      {"user without password", "alice", "", "demo-domain", kDemoRegion, 401},
      {"scope of another region", "bob", "Demo-Passw0rd", "demo-domain", "other-region", 401},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    auto result =
        postToken(*client, {}, passwordBody(test.user, test.password, test.domain, test.region));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, test.status) << result->body;
    // The token header must be present exactly when the status is 201.
    EXPECT_EQ(result->has_header("X-Subject-Token"), test.status == 201);
  }
}

TEST_F(IdentityRoutesTest, MalformedBodyIsABadRequest) {
  // A body that does not parse is answered with 400, not with 401.
  auto result = postToken(*client, {}, "{not json");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 400);
}

// No fixture here: the client is never given the emulator's CA.
TEST(IdentityCertificateTest, ClientThatDoesNotTrustTheEmulatorCaRefusesTheConnection) {
  Emulator server{demoState()};
  httplib::SSLClient client("127.0.0.1", server.port());
  client.enable_server_certificate_verification(true);
  // An empty CA file leaves no trusted root, so the handshake fails and Get returns an empty
  // Result.
  client.set_ca_cert_path("/dev/null");

  // The path does not matter; the request never reaches a route.
  auto result = client.Get("/v3/auth/tokens");

  EXPECT_FALSE(result);
}

}  // namespace
}  // namespace emulator
