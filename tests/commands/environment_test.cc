// Settings from the environment and the --debug trace, through the built program where the
// environment matters: precedence flag > environment > settings file, secrets given by the
// environment never stored or shown, and traces with every secret redacted.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform_fixture.h"
#include "support/connect_proxy.h"

namespace plyx::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

// Regex prefix of the --debug line for the label list read; tests append " -> 200", " via …" or "
// failed" to check how that request ended.
const char* const kLabelTrace = "debug: GET https://[^ ]+/v1/test-platform/system/labels";

// Adds only the settings file's location to the platform fixture; every test here sets its own
// access key or password first.
class EnvironmentTest : public PlatformTest {
 protected:
  // Tests read this file to prove a run left it unchanged, and one test rewrites it to set debug
  // from the file.
  std::string settingsPath() const { return plyx.home() + "/.plyx/config.ini"; }
};

TEST_F(EnvironmentTest, TheProjectComesFromTheFlagThenTheEnvironmentThenTheSettingsFile) {
  configureAccessKey();
  makeCurrent("genomics");
  struct Case {
    std::map<std::string, std::string> env;
    std::vector<std::string> extra;
    std::string projectId;
  };
  // Traced: no variable uses the settings file's genomics (p-1); PLYX_PROJECT=基因组 switches to p-2;
  // --project genomics beats the variable and gives p-1 again; an empty variable falls back to the
  // file.
  const Case cases[] = {
      {{}, {}, "p-1"},
      {{{"PLYX_PROJECT", "基因组"}}, {}, "p-2"},
      {{{"PLYX_PROJECT", "基因组"}}, {"--project", "genomics"}, "p-1"},
      // An empty variable counts as not set.
      {{{"PLYX_PROJECT", ""}}, {}, "p-1"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"get", "app", "-o", "json"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    RunOptions options;
    options.env = c.env;
    // Cleared for each case so that SizeIs(1) counts only this run's list request to the chosen
    // project.
    platform->clearRequests();
    // runProgram takes options.env, so the environment variable actually reaches the program.
    const auto result = runProgram(args, options);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(requestsTo("GET", ".*/kestrune-projects/" + c.projectId + "/apps"), SizeIs(1))
        << c.projectId;
  }
  // The settings file still names the project it named.
  EXPECT_THAT(settingsText(), HasSubstr("current-project-name = genomics"));
}

TEST_F(EnvironmentTest, SettingsAndTheTraceFollowFlagThenEnvironmentThenFile) {
  configureAccessKey();
  // The version run leaves a settings file with a debug line, which the next two lines turn into
  // "debug = true".
  ASSERT_EQ(runProgram({"version"}).status, 0);
  std::string text = readFileText(settingsPath());
  // Replaces whatever value follows "debug = " up to the line end, so the file alone would trace
  // every run.
  text = std::regex_replace(text, std::regex("debug = [^\r\n]*"), "debug = true");
  std::ofstream(settingsPath(), std::ios::trunc) << text;
  struct Case {
    std::map<std::string, std::string> env;
    std::vector<std::string> args;
    bool traced;
  };
  // Each case checks one level of precedence: the file's true traces; PLYX_DEBUG=0 beats the file;
  // --debug beats PLYX_DEBUG=0; --debug=false beats PLYX_DEBUG=1.
  const Case cases[] = {
      {{}, {"get", "label"}, true},
      {{{"PLYX_DEBUG", "0"}}, {"get", "label"}, false},
      {{{"PLYX_DEBUG", "0"}}, {"get", "label", "--debug"}, true},
      {{{"PLYX_DEBUG", "1"}}, {"--debug=false", "get", "label"}, false},
  };
  for (const auto& c : cases) {
    RunOptions options;
    options.env = c.env;
    const auto result = runProgram(c.args, options);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "there is no label currently\n");
    if (c.traced) {
      EXPECT_THAT(result.err, ContainsRegex(kLabelTrace));
    } else {
      // An untraced run writes nothing at all to standard error.
      EXPECT_EQ(result.err, "");
    }
  }
  // An endpoint from the environment replaces the file's.
  RunOptions elsewhere;
  // The request to this address fails; the file still has debug on, so the trace shows which
  // endpoint was tried.
  elsewhere.env = {{"PLYX_ENDPOINT", "127.0.0.1:9"}};
  const auto moved = runProgram({"get", "label"}, elsewhere);
  EXPECT_EQ(moved.status, 1);
  EXPECT_THAT(moved.err, ContainsRegex("debug: GET https://127.0.0.1:9/v1/test-platform/system/"
                                       "labels failed \\("));
}

TEST_F(EnvironmentTest, ASecretFromTheEnvironmentIsUsedButNeverStoredLoggedOrShown) {
  configureAccessKey();
  // A 40-character wrong secret is stored by config add, so a successful run can only have used
  // the secret from PLYX_SK.
  const std::string wrong(40, 'w');
  ASSERT_EQ(runProgram({"config", "add", "-s", wrong}).status, 0);
  const std::string settingsBefore = readFileText(settingsPath());
  RunOptions options;
  // Debug is turned on so that the trace, and not just plain output, is checked for the secret.
  options.env = {{"PLYX_SK", kSecretKey}, {"PLYX_DEBUG", "1"}};
  // Two runs: if a token had been cached after the first run, the second would send no token
  // request, and the count of 2 below would fail.
  for (int round = 0; round < 2; ++round) {
    const auto result = runProgram({"get", "project", "-o", "json"}, options);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.out + result.err, Not(HasSubstr(kSecretKey)));
  }
  // Each run asked for its own token: none was kept in the cache, where even a hash of the
  // secret would be on disk.
  EXPECT_THAT(requestsTo("POST", "/v3/auth/tokens"), SizeIs(2));
  // No cache file is written at all while the secret comes from the environment.
  EXPECT_THAT(cacheFiles(), IsEmpty());
  EXPECT_EQ(readFileText(settingsPath()), settingsBefore);
  // Both runs and their signed token requests are in the log; the secret is not.
  const std::string log = plyx.logText();
  // The log records the result of the signed token request.
  EXPECT_THAT(log, ContainsRegex("Send Request Result.*/v3/auth/tokens"));
  // The log holds each run's command line, closed by "]".
  EXPECT_THAT(log, HasSubstr("get project -o json]"));
  EXPECT_THAT(log, Not(HasSubstr(kSecretKey)));
  // Without the variable the stored (wrong) key is used again.
  EXPECT_EQ(runProgram({"get", "project"}).status, 1);
}

// Has no members of its own; its test drives the program through run and the --debug flag.
class DebugTraceTest : public PlatformTest {};

TEST_F(DebugTraceTest, TheTraceNamesEachRequestAndNoSecret) {
  // A password login: the second seeded user gets the same password, so the token request
  // succeeds.
  configurePassword("Trace-Passw0rd");
  auto document = platform->state().seed();
  document["users"][1]["password"] = "Trace-Passw0rd";
  platform->state().reset(document);
  const auto result = run({"--debug", "get", "label"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "there is no label currently\n");
  // Each stderr line must be a full trace line: method, URL, three-digit status, time, and bytes
  // sent and received.
  const std::regex line(
      "debug: (POST|GET) https://[^ ]+ -> [0-9]{3} in [0-9]+ ms, sent [0-9]+ bytes, received "
      "[0-9]+ bytes");
  std::istringstream lines(result.err);
  int count = 0;
  // count goes up once per line; exactly 2 lines are expected, the token POST and the label GET.
  for (std::string text; std::getline(lines, text); ++count) {
    EXPECT_TRUE(std::regex_match(text, line)) << text;
  }
  EXPECT_EQ(count, 2);
  EXPECT_THAT(result.err, ContainsRegex("debug: POST https://[^ ]+/v3/auth/tokens -> 201"));
  EXPECT_THAT(result.err, ContainsRegex(std::string(kLabelTrace) + " -> 200"));
  const auto sent = requestsTo("GET", ".*/labels");
  ASSERT_THAT(sent, SizeIs(1));
  // The token the run really sent; it must be present so the check that stderr lacks it has
  // something to look for.
  const std::string token = sent[0].header("X-Auth-Token");
  ASSERT_FALSE(token.empty());
  EXPECT_THAT(result.err, Not(HasSubstr(token)));
  EXPECT_THAT(result.err, Not(HasSubstr("Trace-Passw0rd")));
  // Without --debug (and no setting) nothing is traced.
  EXPECT_EQ(run({"get", "label"}).err, "");
}

TEST_F(EnvironmentTest, AProxyFromTheEnvironmentIsUsedAndTracedWithoutItsCredentials) {
  ConnectProxy proxy;
  configureAccessKey();
  const std::string address = "127.0.0.1:" + std::to_string(proxy.port());
  RunOptions options;
  // User and password are embedded in the proxy URL; the trace must name the proxy without them.
  options.env = {{"PLYX_HTTP_PROXY", "http://proxy-user:Proxy-Secret-1@" + address},
                 {"PLYX_DEBUG", "true"}};
  const auto result = runProgram({"get", "label"}, options);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_THAT(result.err,
              ContainsRegex(std::string(kLabelTrace) + " via http://" + address + "/ -> 200 in"));
  // The proxy was sent authorization, so the credentials from the URL were used.
  EXPECT_THAT(proxy.authorizations(), Not(IsEmpty()));
  // None of the proxy user, the proxy password or the secret key appear in the output, the log or
  // the settings file.
  for (const char* secret : {"proxy-user", "Proxy-Secret-1", kSecretKey}) {
    EXPECT_THAT(result.out + result.err + plyx.logText() + settingsText(), Not(HasSubstr(secret)));
  }
}

}  // namespace
}  // namespace plyx::test
