// Profiles through the built program, where start-up reads the settings file: which settings
// a run uses (flag over PLYX_PROFILE, profile keys over common ones, a profile's credentials
// as one unit), an unknown or half-written profile refused before any request, changes kept
// to the profile's section, `config view`, and one cached token per account.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "platform_fixture.h"

namespace plyx::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::SizeIs;

class ProfileTest : public PlatformTest {
 protected:
  std::string settingsPath() const { return plyx.home() + "/.plyx/config.ini"; }

  /// The lines of one section as the file holds them, from its header to the next one.
  std::string sectionText(const std::string& name) const {
    const std::string text = settingsText();
    const auto start = text.find("[" + name + "]");
    if (start == std::string::npos) return "";
    const auto end = text.find("\n[", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
  }

  void appendToSettings(const std::string& text) const {
    std::ofstream(settingsPath(), std::ios::app) << text;
  }

  /// `config view` as key -> "value|source".
  static std::map<std::string, std::string> viewOf(const std::string& out) {
    std::map<std::string, std::string> view;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      const auto first = line.find('\t');
      const auto second = line.find('\t', first + 1);
      view[line.substr(0, first)] =
          line.substr(first + 1, second - first - 1) + "|" + line.substr(second + 1);
    }
    return view;
  }
};

TEST_F(ProfileTest, TheProfilesKeysLieOverCommonAndTheFlagBeatsTheVariable) {
  configureAccessKey();
  ASSERT_EQ(runProgram({"--profile", "work", "config", "add", "-r", "work-region", "-i", "work-id"})
                .status,
            0);
  ASSERT_EQ(runProgram({"config", "add", "-r", "home-region"}, {.env = {{"PLYX_PROFILE", "home"}}})
                .status,
            0);
  struct Case {
    std::map<std::string, std::string> env;
    std::vector<std::string> flags;
    std::map<std::string, std::string> expected;
  };
  const Case cases[] = {
      {{},
       {},
       {{"profile", "|default"},
        {"region", std::string(kRegion) + "|common"},
        {"platform-id", std::string(kPlatformId) + "|common"},
        {"debug", "false|common"}}},
      {{{"PLYX_PROFILE", "work"}},
       {},
       {{"profile", "work|environment"},
        {"region", "work-region|profile"},
        {"platform-id", "work-id|profile"},
        {"ak", std::string(kAccessKey) + "|common"}}},
      {{{"PLYX_PROFILE", "work"}},
       {"--profile", "home"},
       {{"profile", "home|flag"},
        {"region", "home-region|profile"},
        {"platform-id", std::string(kPlatformId) + "|common"}}},
      {{{"PLYX_PROFILE", "work"}, {"PLYX_REGION", "env-region"}},
       {"--debug"},
       {{"profile", "work|environment"},
        {"region", "env-region|environment"},
        {"platform-id", "work-id|profile"},
        {"debug", "true|flag"}}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.flags;
    args.insert(args.end(), {"config", "view"});
    SCOPED_TRACE(commandLine(args));
    const auto result = runProgram(args, {.env = c.env});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto view = viewOf(result.out);
    for (const auto& [key, shown] : c.expected) EXPECT_EQ(view.at(key), shown) << key;
  }
}

TEST_F(ProfileTest, AnUnknownProfileEndsTheCommandBeforeAnyRequest) {
  configureAccessKey();
  makeCurrent("genomics");
  ASSERT_EQ(runProgram({"version"}).status, 0);
  const std::string settingsBefore = settingsText();
  const std::string unknown =
      "Error: the profile \"nope\" does not exist: " + settingsPath() + " has no section [nope]\n";
  struct Case {
    std::map<std::string, std::string> env;
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{}, {"--profile", "nope", "get", "project"}, unknown},
      {{{"PLYX_PROFILE", "nope"}}, {"get", "project"}, unknown},
      {{}, {"get", "app", "--project", "genomics", "--profile=nope"}, unknown},
      {{}, {"--profile", "nope", "switch", "project", "genomics"}, unknown},
      {{}, {"--profile", "nope", "config", "clear"}, unknown},
      {{}, {"--profile", "nope", "config", "view"}, unknown},
      {{}, {"--profile=", "get", "project"}, "Error: a profile name cannot be empty\n"},
      {{},
       {"--profile", "common", "get", "project"},
       "Error: \"common\" holds the settings every profile shares; it is not a profile name\n"},
      {{},
       {"--profile", "a/b", "config", "add", "-r", "x"},
       "Error: the profile name \"a/b\" may hold only letters, digits, \".\", \"_\" and \"-\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(commandLine(c.args));
    platform->clearRequests();
    const auto result = runProgram(c.args, {.env = c.env});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    EXPECT_TRUE(platform->requests().empty());
    EXPECT_EQ(settingsText(), settingsBefore);
  }
  // Help is still help.
  const auto help = runProgram({"--profile", "nope", "get", "project", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_THAT(help.out, HasSubstr("Usage:"));
}

TEST_F(ProfileTest, ChangesWithAProfileStayInItsSection) {
  configureAccessKey();
  makeCurrent("genomics");
  ASSERT_EQ(runProgram({"version"}).status, 0);
  const std::string settingsBefore = settingsText();
  const std::string common = sectionText("common");
  ASSERT_THAT(common, HasSubstr("current-project-name = genomics"));

  const auto added = runProgram(
      {"--profile", "work", "config", "add", "-a", kAccessKey, "-s", kSecretKey, "-r", kRegion});
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.out, "plyx client config file url:\n  " + settingsPath() +
                           " \nadd ak successfully! \nadd sk successfully! \nadd region "
                           "successfully! \n");
  EXPECT_EQ(sectionText("common"), common);
  EXPECT_THAT(sectionText("work"), HasSubstr("sk = dm9rX2N"));
  EXPECT_THAT(settingsText(), Not(HasSubstr(kSecretKey)));

  const auto switched = runProgram({"--profile", "work", "switch", "project", "基因组"});
  ASSERT_EQ(switched.status, 0) << switched.err;
  EXPECT_EQ(sectionText("common"), common);
  EXPECT_THAT(sectionText("work"), HasSubstr("current-project-name = 基因组"));
  // Each run works in the project of its own section.
  platform->clearRequests();
  ASSERT_EQ(runProgram({"get", "app", "-o", "json"}, {.env = {{"PLYX_PROFILE", "work"}}}).status,
            0);
  ASSERT_EQ(runProgram({"get", "app", "-o", "json"}).status, 0);
  EXPECT_THAT(requestsTo("GET", ".*/kestrune-projects/p-2/apps"), SizeIs(1));
  EXPECT_THAT(requestsTo("GET", ".*/kestrune-projects/p-1/apps"), SizeIs(1));

  const auto cleared = runProgram({"config", "clear"}, {.env = {{"PLYX_PROFILE", "work"}}});
  ASSERT_EQ(cleared.status, 0) << cleared.err;
  EXPECT_EQ(cleared.out, "delete the profile work successfully!\n");
  EXPECT_EQ(settingsText(), settingsBefore);
}

TEST_F(ProfileTest, ConfigViewShowsEachSettingsSourceAndNoSecret) {
  configureAccessKey();
  const std::string proxy = "http://proxy-user:Proxy-Secret-1@127.0.0.1:9";
  ASSERT_EQ(runProgram({"--profile", "work", "config", "add", "-u", "bob", "-w", "Test-Passw0rd",
                        "-d", "test-domain", "-p", proxy})
                .status,
            0);
  const std::string host = platform->hostAndPort();
  const auto viewed =
      runProgram({"config", "view", "--debug"}, {.env = {{"PLYX_PROFILE", "work"},
                                                         {"PLYX_SK", "Env-Secret-1"},
                                                         {"PLYX_KOVI_ENDPOINT", "kovi.example"}}});
  ASSERT_EQ(viewed.status, 0) << viewed.err;
  EXPECT_EQ(viewed.out, std::string() +
                            "profile\twork\tenvironment\n"
                            "ak\t\tprofile\n"
                            "sk\t****\tenvironment\n"
                            "region\t" +
                            kRegion +
                            "\tcommon\n"
                            "log-path\t" +
                            plyx.logPath() +
                            "\tdefault\n"
                            "http-proxy\t****\tprofile\n"
                            "current-project-id\t\tcommon\n"
                            "current-project-name\t\tcommon\n"
                            "current-project-path\t\tcommon\n"
                            "platform-id\t" +
                            kPlatformId +
                            "\tcommon\n"
                            "user-name\tbob\tprofile\n"
                            "password\t****\tprofile\n"
                            "domain-name\ttest-domain\tprofile\n"
                            "plyx-endpoint\t" +
                            host +
                            "\tcommon\n"
                            "kovi-endpoint\tkovi.example\tenvironment\n"
                            "iam-endpoint\t" +
                            host +
                            "\tcommon\n"
                            "debug\ttrue\tflag\n"
                            "identity\tuser-name bob\tprofile\n");
  EXPECT_EQ(viewed.err, "");
  const auto plain = runProgram({"config", "view"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const auto view = viewOf(plain.out);
  EXPECT_EQ(view.at("sk"), "****|common");
  EXPECT_EQ(view.at("password"), "|common");
  EXPECT_EQ(view.at("http-proxy"), "|common");
  for (const std::string& secret :
       {std::string(kSecretKey), std::string("Test-Passw0rd"), std::string("proxy-user"),
        std::string("Proxy-Secret-1"), std::string("Env-Secret-1"), std::string("dm9rX2N")}) {
    EXPECT_THAT(viewed.out + viewed.err + plain.out + plain.err + plyx.logText(),
                Not(HasSubstr(secret)))
        << secret;
  }
}

// The cache key hashes the identity host and every credential, so each account has its own
// entry: each run is served its own account's token, never the other's.
TEST_F(ProfileTest, EachAccountKeepsItsOwnCachedToken) {
  configureAccessKey();
  ASSERT_EQ(runProgram({"version"}).status, 0);
  // bob signs in with his password; the blank keys hide the common access key pair.
  appendToSettings(
      "[bob]\nak = \nsk = \nuser-name = bob\npassword = Test-Passw0rd\n"
      "domain-name = test-domain\n");
  const auto tokenOf = [this](const std::vector<std::string>& args) {
    platform->clearRequests();
    const auto result = runProgram(args);
    EXPECT_EQ(result.status, 0) << result.err;
    const auto lists = requestsTo("GET", ".*/kestrune-projects");
    return std::make_pair(requestsTo("POST", "/v3/auth/tokens").size(),
                          lists.empty() ? std::string() : lists[0].header("X-Auth-Token"));
  };
  const auto [aliceAsked, alice] = tokenOf({"get", "project"});
  const auto [bobAsked, bob] = tokenOf({"--profile", "bob", "get", "project"});
  EXPECT_EQ(aliceAsked, 1u);
  EXPECT_EQ(bobAsked, 1u);
  ASSERT_FALSE(alice.empty());
  EXPECT_NE(alice, bob);
  EXPECT_THAT(cacheFiles(), SizeIs(2));
  EXPECT_THAT(settingsText(), Not(HasSubstr("Test-Passw0rd")));
  // Later runs take each account's own token from the cache.
  EXPECT_EQ(tokenOf({"--profile", "bob", "get", "project"}), std::make_pair(std::size_t{0}, bob));
  EXPECT_EQ(tokenOf({"get", "project"}), std::make_pair(std::size_t{0}, alice));
}

// Two accounts that can each sign in both ways: alice in [common], bob in the profile.
class ProfileAccountsTest : public ProfileTest {
 protected:
  static constexpr const char* kBobAccessKey = "EMUTESTAKBOB00000002";
  static constexpr const char* kBobSecretKey = "emuTestSecretKeyOfBob00000000000000000002";
  static constexpr const char* kAlicePassword = "Alice-Passw0rd";

  ProfileAccountsTest() {
    nlohmann::json state = platformState();
    for (auto& user : state["users"]) {
      if (user["name"] == "alice") user["password"] = kAlicePassword;
      if (user["name"] == "bob") {
        user["access_key"] = kBobAccessKey;
        user["secret_key"] = kBobSecretKey;
      }
    }
    platform->state().reset(state);
  }

  static std::string keyPair(const char* ak, const char* sk) {
    return std::string("ak = ") + ak + "\nsk = " + sk + "\n";
  }
  static std::string password(const std::string& name, const std::string& secret) {
    return "user-name = " + name + "\npassword = " + secret + "\ndomain-name = test-domain\n";
  }

  /// A settings file of the emulator's address and region, `common` in [common] and, when
  /// given, a section [bob] holding `bob`.
  void writeSettings(const std::string& common, const std::string& bob) const {
    fs::create_directories(plyx.home() + "/.plyx");
    std::ofstream(settingsPath(), std::ios::trunc)
        << "[common]\nregion = " << kRegion << "\nplatform-id = " << kPlatformId
        << "\nplyx-endpoint = " << platform->hostAndPort()
        << "\niam-endpoint = " << platform->hostAndPort() << "\n"
        << common << (bob.empty() ? "" : "[bob]\n" + bob);
  }

  /// Who the token requests the emulator received named, as `config view` names it.
  std::vector<std::string> tokenIdentities() const {
    std::vector<std::string> identities;
    for (const auto& body : bodiesTo("POST", "/v3/auth/tokens")) {
      const auto json = nlohmann::json::parse(body);
      const auto& identity = json["auth"]["identity"];
      identities.push_back(
          identity.contains("vx_access_key")
              ? "ak " + identity["vx_access_key"]["access"]["key"].get<std::string>()
              : "user-name " + identity["password"]["user"]["name"].get<std::string>());
    }
    return identities;
  }
};

TEST_F(ProfileAccountsTest, EachAccountSignsInWithItsOwnCredentialsWhereverTheyStand) {
  const std::string aliceKeys = keyPair(kAccessKey, kSecretKey);
  const std::string alicePassword = password("alice", kAlicePassword);
  const std::string bobKeys = keyPair(kBobAccessKey, kBobSecretKey);
  const std::string bobPassword = password("bob", "Test-Passw0rd");
  const std::string aliceByKey = std::string("ak ") + kAccessKey;
  const std::string bobByKey = std::string("ak ") + kBobAccessKey;
  struct Case {
    std::string common;
    std::string bob;
    std::string commonIdentity;
    std::string bobIdentity;
  };
  const Case cases[] = {
      {aliceKeys, bobPassword, aliceByKey, "user-name bob"},
      {alicePassword, bobKeys, "user-name alice", bobByKey},
      {aliceKeys, bobKeys, aliceByKey, bobByKey},
      {alicePassword, bobPassword, "user-name alice", "user-name bob"},
      // Blank keys still make the profile's credentials its own.
      {aliceKeys, "ak =\nsk =\n" + bobPassword, aliceByKey, "user-name bob"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commonIdentity + " in [common], " + c.bobIdentity + " in [bob]");
    writeSettings(c.common, c.bob);
    fs::remove_all(cacheDir());
    for (const auto& [profile, identity, source] :
         {std::tuple<std::vector<std::string>, std::string, std::string>{
              {}, c.commonIdentity, "common"},
          {{"--profile", "bob"}, c.bobIdentity, "profile"}}) {
      std::vector<std::string> view = profile;
      view.insert(view.end(), {"config", "view"});
      const auto viewed = runProgram(view);
      ASSERT_EQ(viewed.status, 0) << viewed.err;
      EXPECT_EQ(viewOf(viewed.out).at("identity"), identity + "|" + source);
      platform->clearRequests();
      std::vector<std::string> get = profile;
      get.insert(get.end(), {"get", "project", "-o", "json"});
      const auto got = runProgram(get);
      EXPECT_EQ(got.status, 0) << got.err;
      EXPECT_EQ(tokenIdentities(), std::vector<std::string>{identity});
    }
  }
  // The environment still lies over single keys of the profile's credentials, and may
  // complete them.
  struct EnvironmentCase {
    std::string bob;
    std::map<std::string, std::string> env;
    std::string shown;
  };
  const EnvironmentCase environmentCases[] = {
      {bobPassword,
       {{"PLYX_AK", kBobAccessKey}, {"PLYX_SK", kBobSecretKey}},
       bobByKey + "|environment"},
      {std::string("ak = ") + kBobAccessKey + "\n",
       {{"PLYX_SK", kBobSecretKey}},
       bobByKey + "|profile"},
  };
  for (const auto& c : environmentCases) {
    SCOPED_TRACE(c.bob);
    writeSettings(aliceKeys, c.bob);
    const auto viewed = runProgram({"--profile", "bob", "config", "view"}, {.env = c.env});
    EXPECT_EQ(viewOf(viewed.out).at("identity"), c.shown);
    platform->clearRequests();
    const auto got =
        runProgram({"--profile", "bob", "get", "project", "-o", "json"}, {.env = c.env});
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(tokenIdentities(), std::vector<std::string>{bobByKey});
  }
  writeSettings("", "");
  EXPECT_EQ(viewOf(runProgram({"config", "view"}).out).at("identity"), "|default");
}

TEST_F(ProfileAccountsTest, AHalfWrittenProfileNamesTheMissingKeyAndSendsNothing) {
  struct Case {
    std::string bob;
    std::string given;
    std::string missing;
  };
  const Case cases[] = {
      {"user-name = bob\n", "user-name", "password"},
      {"user-name = bob\npassword = Test-Passw0rd\n", "user-name", "domain-name"},
      {"domain-name = test-domain\n", "domain-name", "user-name"},
      {std::string("ak = ") + kBobAccessKey + "\n", "ak", "sk"},
      {std::string("sk = ") + kBobSecretKey + "\n", "sk", "ak"},
      // A complete key pair does not excuse a half-written password.
      {keyPair(kBobAccessKey, kBobSecretKey) + "user-name = bob\n", "user-name", "password"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bob);
    writeSettings(keyPair(kAccessKey, kSecretKey), c.bob);
    platform->clearRequests();
    const auto result = runProgram({"--profile", "bob", "get", "project"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Error: the profile \"bob\" has \"" + c.given + "\" but no \"" +
                              c.missing +
                              "\": a profile that holds any credential takes all of them from "
                              "its own section, none from [common]; add it with plyx --profile "
                              "bob config add --" +
                              c.missing + "\n");
    EXPECT_TRUE(platform->requests().empty());
    // The profile can still be looked at and mended.
    EXPECT_EQ(runProgram({"--profile", "bob", "config", "view"}).status, 0);
  }
}

TEST_F(ProfileAccountsTest, ConfigClearDeletesOneKeyOfTheSectionInUse) {
  writeSettings(keyPair(kAccessKey, kSecretKey), password("bob", "Test-Passw0rd"));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string errStart;
  };
  const Case cases[] = {
      {{"--profile", "bob", "config", "clear", "--key", "password"},
       0,
       "delete password from [bob] successfully!\n",
       ""},
      {{"--profile", "bob", "config", "clear", "--key", "password"},
       0,
       "[bob] holds no password, unnecessary to delete it\n",
       ""},
      {{"config", "clear", "--key", "region"},
       0,
       "delete region from [common] successfully!\n",
       ""},
      {{"config", "clear", "--key", "nope"},
       1,
       "",
       "Error: the key must be a key of the settings file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(commandLine(c.args));
    const auto result = runProgram(c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    EXPECT_THAT(result.err, ::testing::StartsWith(c.errStart));
  }
  EXPECT_EQ(sectionText("bob"), "[bob]\r\nuser-name = bob\r\ndomain-name = test-domain\r\n\r\n");
  EXPECT_THAT(sectionText("common"), Not(HasSubstr("region")));
  EXPECT_THAT(sectionText("common"), HasSubstr(std::string("ak = ") + kAccessKey));
}

}  // namespace
}  // namespace plyx::test
