// Tokens as the identity service sees them: both token requests, their failures, reuse within
// a run and across runs, and the transport around them (certificates, proxy, endpoints).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform_fixture.h"
#include "support/connect_proxy.h"
#include "util/json_text.h"

namespace plyx::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ContainsRegex;
using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using ::testing::Not;
using ::testing::SizeIs;
using ::testing::StartsWith;

const char* const kTokenPath = "/v3/auth/tokens";
// A password as a user would choose one, refused by the identity service.
const char* const kWrongPassword = "Wr0ng-Passw0rd-2024";

class TokenTest : public PlatformTest {};

TEST_F(TokenTest, SignedTokenRequestCarriesTheExactBodyAndSignature) {
  configureAccessKey();
  ASSERT_EQ(runProgram({"get", "project"}).status, 0);
  const auto tokens = requestsTo("POST", kTokenPath);
  ASSERT_THAT(tokens, SizeIs(1));
  EXPECT_EQ(
      tokens[0].body,
      std::string(
          R"({"auth":{"identity":{"methods":["vx_access_key"],"vx_access_key":{"access":{"key":")") +
          kAccessKey + R"("}}},"scope":{"project":{"name":")" + kRegion + R"("}}}})");
  EXPECT_THAT(tokens[0].header("X-Identity-Sign"),
              MatchesRegex(std::string("VEXA-HMAC-SHA256 Credential=") + kAccessKey +
                           "/[0-9]{8}//kestrune/vexa_request, SignedHeaders=content-type;"
                           "x-vexa-date, Signature=[0-9a-f]{64}"));
  const auto platformCalls = requestsTo("GET", ".*/kestrune-projects");
  ASSERT_THAT(platformCalls, SizeIs(1));
  EXPECT_FALSE(platformCalls[0].header("X-Auth-Token").empty());
  EXPECT_EQ(platformCalls[0].header("X-Language"), "en_us");
}

TEST_F(TokenTest, PasswordTokenRequestCarriesNoSignature) {
  configurePassword();
  const auto result = runProgram({"get", "project"}, {.env = {{"LANG", "zh_CN.UTF-8"}}});
  ASSERT_EQ(result.status, 0) << result.err;
  const auto tokens = requestsTo("POST", kTokenPath);
  ASSERT_THAT(tokens, SizeIs(1));
  EXPECT_EQ(
      tokens[0].body,
      std::string(
          R"({"auth":{"identity":{"methods":["password"],"password":{"user":{"name":"bob","password":"Test-Passw0rd","domain":{"name":"test-domain"}}}},"scope":{"project":{"name":")") +
          kRegion + R"("}}}})");
  EXPECT_EQ(tokens[0].header("X-Identity-Sign"), "");
  EXPECT_EQ(requestsTo("GET", ".*/kestrune-projects")[0].header("Accept-Language"), "zh_cn");
  // The token request that carried the password is in the log; the password is not.
  const std::string log = plyx.logText();
  EXPECT_THAT(log, ContainsRegex("Send Request Result.*/v3/auth/tokens"));
  EXPECT_THAT(log, Not(HasSubstr("Test-Passw0rd")));
}

TEST_F(TokenTest, OneTokenServesEveryRequestOfARunAndLaterRunsUntilItExpires) {
  configureAccessKey();
  ASSERT_EQ(runProgram({"get", "project", "genomics"}).status, 0);  // a list and a detail request
  EXPECT_THAT(requestsTo("POST", kTokenPath), SizeIs(1));
  EXPECT_THAT(requestsTo("GET", ".*/kestrune-projects.*"), SizeIs(2));

  const auto files = cacheFiles();
  ASSERT_THAT(files, SizeIs(1));
  struct stat info {};
  ASSERT_EQ(stat(files[0].c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600);
  EXPECT_THAT(readFileText(files[0].string()),
              MatchesRegex(R"(\{"expiration_time":"[0-9-]+T[0-9:]+Z","content":"[^"]+"\})"));

  platform->clearRequests();
  ASSERT_EQ(runProgram({"get", "project"}).status, 0);
  EXPECT_THAT(requestsTo("POST", kTokenPath), SizeIs(0));

  // New settings discard the cached token.
  ASSERT_EQ(runProgram({"config", "add", "-r", kRegion}).status, 0);
  EXPECT_THAT(cacheFiles(), SizeIs(0));
  ASSERT_EQ(runProgram({"get", "project"}).status, 0);
  EXPECT_THAT(requestsTo("POST", kTokenPath), SizeIs(1));
}

TEST_F(TokenTest, CacheFilesAreCheckedAtStartUp) {
  fs::create_directories(cacheDir());
  std::ofstream(cacheDir() + "/expired")
      << R"({"expiration_time":"2001-01-01T00:00:00Z","content":"x"})";
  std::ofstream(cacheDir() + "/garbled") << "{ not json";
  std::ofstream(cacheDir() + "/zoneless")
      << R"({"expiration_time":"2999-01-01T00:00:00","content":"x"})";
  ASSERT_EQ(runProgram({"version"}).status, 0);
  EXPECT_FALSE(fs::exists(cacheDir() + "/expired"));
  EXPECT_TRUE(fs::exists(cacheDir() + "/garbled"));
  EXPECT_TRUE(fs::exists(cacheDir() + "/zoneless"));
  EXPECT_THAT(plyx.logText(), HasSubstr("garbled"));
}

// A cached token the identity service has revoked is replaced once, for a read and for a
// change alike (a 401 means the platform did nothing), and the new one is cached; a fresh
// token that is refused as well ends the command as any refusal does.
TEST_F(TokenTest, ARevokedCachedTokenIsReplacedOnce) {
  configureAccessKey();
  ASSERT_EQ(runProgram({"get", "project"}).status, 0);
  const auto cachedToken = [this] {
    const auto files = cacheFiles();
    return files.size() == 1 ? plyx::util::parseJson(readFileText(files[0].string()))["content"]
                                   .get<std::string>()
                             : std::string();
  };
  const std::string revoked = cachedToken();
  ASSERT_FALSE(revoked.empty());

  platform->revokeTokens();
  platform->clearRequests();
  const auto read = runProgram({"get", "project"});
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_THAT(requestsTo("POST", kTokenPath), SizeIs(1));
  const auto lists = requestsTo("GET", ".*/kestrune-projects");
  ASSERT_THAT(lists, SizeIs(2));
  EXPECT_EQ(lists[0].header("X-Auth-Token"), revoked);
  EXPECT_NE(lists[1].header("X-Auth-Token"), revoked);
  EXPECT_EQ(cachedToken(), lists[1].header("X-Auth-Token"));
  platform->clearRequests();
  ASSERT_EQ(runProgram({"get", "project"}).status, 0);
  EXPECT_THAT(requestsTo("POST", kTokenPath), SizeIs(0));

  platform->revokeTokens();
  platform->clearRequests();
  const auto change = runProgram({"create", "label", "gpu"});
  EXPECT_EQ(change.status, 0) << change.err;
  const auto creations = requestsTo("POST", ".*/labels");
  ASSERT_THAT(creations, SizeIs(2));
  EXPECT_NE(creations[0].header("X-Auth-Token"), creations[1].header("X-Auth-Token"));

  platform->failRoute("GET", ".*/kestrune-projects", 401, R"({"error_msg":"no entry"})");
  platform->revokeTokens();
  platform->clearRequests();
  const auto refused = runProgram({"get", "project"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "Error: failed to get project list, error code is 401, response body is {\n"
            "\t\"error_msg\": \"no entry\"\n} \n");
  EXPECT_THAT(requestsTo("POST", kTokenPath), SizeIs(1));
  EXPECT_THAT(requestsTo("GET", ".*/kestrune-projects"), SizeIs(2));
}

// A secret typed into the settings file in the clear is encrypted at start-up; the cache entry
// of the run is named from what the file then holds, never from the secret as typed.
TEST_F(TokenTest, NoCacheFileIsNamedFromAPlainSecret) {
  configureAccessKey();
  ASSERT_EQ(runProgram({"version"}).status, 0);
  std::string settings = settingsText();
  const auto sk = settings.find("sk = ");
  ASSERT_NE(sk, std::string::npos);
  settings.replace(sk, settings.find('\n', sk) - sk, std::string("sk = ") + kSecretKey);
  std::ofstream(plyx.home() + "/.plyx/config.ini", std::ios::trunc) << settings;
  fs::remove_all(cacheDir());

  ASSERT_EQ(runProgram({"get", "project"}).status, 0);
  EXPECT_THAT(settingsText(), Not(HasSubstr(kSecretKey)));
  const auto files = cacheFiles();
  ASSERT_THAT(files, SizeIs(1));
  platform->clearRequests();
  ASSERT_EQ(runProgram({"get", "project"}).status, 0);
  EXPECT_THAT(requestsTo("POST", kTokenPath), SizeIs(0)) << "the entry serves later runs";
  EXPECT_EQ(cacheFiles(), files);
}

// A run with a cached token decrypts nothing, but it still sets the key material up: damaged
// key material stops it before any request, as it stops every command.
TEST_F(TokenTest, DamagedKeyMaterialStopsARunWithACachedToken) {
  configureAccessKey();
  ASSERT_EQ(runProgram({"get", "project"}).status, 0);
  ASSERT_THAT(cacheFiles(), SizeIs(1));
  std::ofstream(plyx.home() + "/.vok/config/key_manager.json", std::ios::trunc) << "{ damaged";
  platform->clearRequests();

  const auto cached = runProgram({"get", "project"});
  EXPECT_EQ(cached.status, 2);
  EXPECT_THAT(cached.err, StartsWith("Error: file parse failed, file err:"));
  EXPECT_EQ(platform->requests().size(), 0u);
}

TEST_F(TokenTest, TokenFailuresEndTheCommand) {
  struct Case {
    std::vector<std::string> settings;
    std::string err;
    bool sendsTokenRequest = false;
    std::map<std::string, std::string> env;
  };
  const std::string host = platform->hostAndPort();
  // The identity service's answer as it came, then the line break of the message and the one
  // that ends every error.
  const auto refusal = [](const std::string& why) {
    const std::string body =
        R"({"error":{"code":401,"message":")" + why + R"(","title":"Unauthorized"}})";
    return "Error: unauthorized IAM user information, statusCode is 401, body is " + body + "\n\n";
  };
  const Case cases[] = {
      {{"-a", kAccessKey, "-s", "wrong-secret", "-r", kRegion, "-i", kPlatformId, "-e", host, "-m",
        host},
       refusal("the signature does not match"),
       true},
      {{"-a", kAccessKey, "-s", kSecretKey, "-i", kPlatformId, "-e", host, "-m", host},
       "Error: please check config and make sure \"region\" or \"platform-id\" is not empty\n"},
      {{"-a", kAccessKey, "-r", kRegion, "-i", kPlatformId, "-e", host, "-m", host},
       "Error: unauthorized IAM user information, please check config and make sure "
       "\"domain-name\", \"user-name\", \"region\" or \"password\" is not empty \n\n"},
      {{"-u", "bob", "-w", kWrongPassword, "-d", "test-domain", "-r", kRegion, "-i", kPlatformId,
        "-e", host, "-m", host},
       refusal("the user name, domain or password is wrong"),
       true},
      // `config add` refuses such addresses; the environment still brings them to a request,
      // which must refuse them before the signed token request goes anywhere.
      {{"-a", kAccessKey, "-s", kSecretKey, "-r", kRegion, "-i", kPlatformId, "-e", host, "-m",
        host},
       "Error: the \"iam-endpoint\" setting is not a valid endpoint, it must be a host name or "
       "address with an optional \":port\"\n",
       false,
       {{"PLYX_IAM_ENDPOINT", "evil.example/steal?x="}}},
      {{"-a", kAccessKey, "-s", kSecretKey, "-r", kRegion, "-i", kPlatformId},
       "Error: the \"region\" setting is not a valid region, it may hold only lower-case "
       "letters, digits and \"-\"\n",
       false,
       {{"PLYX_REGION", "Region/../x"}}},
  };
  ConnectProxy proxy;
  const std::string proxyAddress = "http://127.0.0.1:" + std::to_string(proxy.port());
  const std::string emulatorTunnel = "CONNECT " + host + " HTTP/1.1";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    ASSERT_EQ(runProgram({"config", "clear"}).status, 0);
    auto args = std::vector<std::string>{"config", "add", "-p", proxyAddress};
    args.insert(args.end(), c.settings.begin(), c.settings.end());
    ASSERT_EQ(runProgram(args).status, 0);
    platform->clearRequests();
    const size_t connectionsBefore = proxy.requestLines().size();
    const auto result = runProgram({"get", "project"}, {.env = c.env});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(requestsTo("GET", ".*kestrune-projects.*"), SizeIs(0));
    EXPECT_THAT(requestsTo("POST", kTokenPath), SizeIs(c.sendsTokenRequest ? 1 : 0));
    const auto lines = proxy.requestLines();
    const std::vector<std::string> opened(lines.begin() + connectionsBefore, lines.end());
    if (c.sendsTokenRequest) {
      EXPECT_THAT(opened, Not(IsEmpty()));
      EXPECT_THAT(opened, Each(emulatorTunnel));
    } else {
      EXPECT_THAT(opened, IsEmpty());
    }
  }
  // The log holds the command lines the secret and the password were typed on, masked, and
  // the refusals; the secret and the password themselves never.
  const std::string log = plyx.logText();
  EXPECT_THAT(log, HasSubstr(" -s ************ -r " + std::string(kRegion)));
  EXPECT_THAT(log, HasSubstr(" -u bob -w ************ -d test-domain "));
  EXPECT_THAT(log, HasSubstr("get token failed, error is  statusCode is 401"));
  EXPECT_THAT(log, HasSubstr("setting is not a valid endpoint"));
  EXPECT_THAT(log, Not(HasSubstr("wrong-secret")));
  EXPECT_THAT(log, Not(HasSubstr(kWrongPassword)));
}

TEST_F(TokenTest, AnUntrustedCertificateIsRefused) {
  configureAccessKey();
  const auto result = runProgram({"get", "project"}, {.env = {{"SSL_CERT_FILE", "/dev/null"}}});
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.err, StartsWith("Error: unauthorized IAM user information, "));
  EXPECT_THAT(platform->requests(), SizeIs(0));
}

TEST_F(TokenTest, RequestsGoThroughTheConfiguredProxy) {
  ConnectProxy proxy;
  configureAccessKey();
  ASSERT_EQ(runProgram({"config", "add", "-p",
                        "http://user:p:w@127.0.0.1:" + std::to_string(proxy.port())})
                .status,
            0);
  EXPECT_THAT(settingsText(), Not(HasSubstr("user:p:w")));
  const auto result = runProgram({"get", "project"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_THAT(proxy.requestLines(), Not(SizeIs(0)));
  ASSERT_THAT(proxy.authorizations(), Not(SizeIs(0)));
  EXPECT_EQ(proxy.authorizations()[0], "Basic dXNlcjpwOnc=");  // user : p:w

  ASSERT_EQ(runProgram({"config", "add", "-p", "http://secret-user@127.0.0.1:1"}).status, 0);
  const auto malformed = runProgram({"get", "project"});
  EXPECT_EQ(malformed.status, 1);
  EXPECT_EQ(malformed.out,
            "http proxy http://************@127.0.0.1:1 error, standard format is "
            "\"http(s)://username:password@your-proxy:your-port\" \n");
  // The command line that carried the user name is logged, masked.
  EXPECT_THAT(plyx.logText(), HasSubstr(" config add -p ************]"));
  EXPECT_THAT(malformed.err + plyx.logText(), Not(HasSubstr("secret-user")));
}

}  // namespace
}  // namespace plyx::test
