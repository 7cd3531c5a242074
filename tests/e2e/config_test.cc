// Settings at rest: the first-run template, in-place encryption of plain secrets, and the
// config commands, as a user sees them from the terminal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include "config/config_file.h"
#include "e2e/settings_fixture.h"
#include "support/plyx_runner.h"
#include "vok/vok_crypt.h"

namespace plyx::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// A 40-character key: ten digits, ten lower-case letters, ten upper-case letters and ten digits
// again. The concurrent test overwrites its first two characters so that each run stores a
// different value.
const std::string kSecretKey40 = "0123456789abcdefghijABCDEFGHIJ0123456789";

class ConfigTest : public SettingsFixture {
 protected:
  // Reads the whole file as it is on disk, so that comments and line endings can be compared
  // exactly.
  std::string settingsText() const { return readFileText(settingsPath()); }
  // Every config subcommand first prints this: the settings path, indented by two spaces and
  // followed by a space and a newline. The add and refusal cases expect it at the start of
  // standard output.
  std::string pathLine() const {
    return "plyx client config file url:\n  " + settingsPath() + " \n";
  }
};

// Masks the mode down to its permission bits and returns 0 when stat fails, so a missing path
// fails the 0700 and 0600 comparisons instead of matching them.
mode_t modeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

TEST_F(ConfigTest, FirstRunCreatesTheOwnerOnlyTemplate) {
  ASSERT_EQ(plyx.run({"version"}).status, 0);
  // The exact comparison pins the key order, the '\n' line endings and the empty value of each key
  // in a fresh template.
  EXPECT_EQ(settingsText(),
            "[common]\nak = \nsk = \nregion = \nlog-path = \nhttp-proxy = \n"
            "current-project-id = \ncurrent-project-name = \ncurrent-project-path = \n"
            "platform-id = \nuser-name = \npassword = \ndomain-name = \nplyx-endpoint = \n"
            "kovi-endpoint = \niam-endpoint = \ndebug = \n");
  EXPECT_EQ(modeOf(plyx.home() + "/.plyx"), 0700);
  EXPECT_EQ(modeOf(settingsPath()), 0600);
  // With no log path set, the log lies beside the program.
  EXPECT_THAT(plyx.logText(), HasSubstr("welcome to plyx cli"));
  // The protection library is set up too, before any secret: its folders, the key-manager file
  // with its four members and the key store, but no root key component yet.
  const std::string vok = plyx.home() + "/.vok";
  // The file is compared byte for byte, tab indentation included. The keystore path is relative to
  // .vok/config, while the component files are kept under .vok/rkc.
  EXPECT_EQ(readFileText(vok + "/config/key_manager.json"),
            "{\n\t\"root_key_components\": \"rkc/rkc1;rkc/rkc2;rkc/rkc3\",\n"
            "\t\"keystore\": \"rkc/keystore.xml\",\n\t\"root_key_update\": false,\n"
            "\t\"root_key_update_period_secs\": 60\n}");
  EXPECT_TRUE(fs::is_regular_file(vok + "/config/rkc/keystore.xml"));
  // The empty string checks the .vok folder itself.
  for (const char* folder : {"", "/config", "/config/rkc", "/rkc"}) {
    EXPECT_EQ(modeOf(vok + folder), 0700) << folder;
  }
  // No component file exists until a secret is first encrypted.
  EXPECT_TRUE(fs::is_empty(vok + "/rkc"));
}

TEST_F(ConfigTest, PlainSecretsWrittenByHandAreEncryptedInPlace) {
  fs::create_directories(plyx.home() + "/.plyx");
  std::ofstream(settingsPath()) << "# my settings\n[common]\nak = AK1\nsk = " << kSecretKey40
                                << "\npassword = short pw\nhttp-proxy = http://u:p@proxy:3128\n"
                                << "kovi-endpoint = registry.local\n";
  ASSERT_EQ(plyx.run({"version"}).status, 0);
  const std::string text = settingsText();
  // The hand-written file used '\n'. After the rewrite each line ends in "\r\n", and the leading
  // comment and the plain keys keep their place.
  EXPECT_THAT(text, HasSubstr("# my settings\r\n[common]\r\nak = AK1\r\n"));
  // Only these three keys are encrypted here. ak and kovi-endpoint stay plain.
  for (const auto& [key, plain] :
       std::vector<std::pair<std::string, std::string>>{{"sk", kSecretKey40},
                                                        {"password", "short pw"},
                                                        {"http-proxy", "http://u:p@proxy:3128"}}) {
    const std::string stored = setting(key);
    EXPECT_THAT(stored, StartsWith("dm9rX2N")) << key;
    EXPECT_EQ(decrypt(stored), plain) << key;
    // The plain value must be gone from the whole file, not only from its own line.
    EXPECT_THAT(text, Not(HasSubstr(plain))) << key;
  }
  // Encrypted values are left alone by the next run.
  const std::string before = settingsText();
  ASSERT_EQ(plyx.run({"version"}).status, 0);
  EXPECT_EQ(settingsText(), before);
}

TEST_F(ConfigTest, AProxyWithoutSchemeIsNotTakenForASecret) {
  fs::create_directories(plyx.home() + "/.plyx");
  // A host:port proxy stays plain. Only the form with a scheme and user:password above was
  // encrypted.
  std::ofstream(settingsPath()) << "[common]\nhttp-proxy = proxy:3128\n";
  ASSERT_EQ(plyx.run({"version"}).status, 0);
  EXPECT_EQ(setting("http-proxy"), "proxy:3128");
}

TEST_F(ConfigTest, AddStoresKeysInFlagTableOrderAndEncryptsSecrets) {
  // The cache folder exists beforehand so the test can check that add removes it.
  fs::create_directories(plyx.home() + "/.plyx/cache");
  // The flags are given as platform, ak, sk, region. The output follows the fixed order ak, sk,
  // region, platform-id instead.
  const auto result = plyx.run({"config", "add", "-i", "P", "-a", "A", "-s", "S", "-r", "r-1"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, pathLine() +
                            "add ak successfully! \nadd sk successfully! \n"
                            "add region successfully! \nadd platform-id successfully! \n");
  EXPECT_EQ(setting("ak"), "A");
  EXPECT_EQ(setting("region"), "r-1");
  EXPECT_EQ(setting("platform-id"), "P");
  EXPECT_EQ(decrypt(setting("sk")), "S");
  EXPECT_FALSE(fs::exists(plyx.home() + "/.plyx/cache"));
  EXPECT_THAT(plyx.logText(), HasSubstr("add region successfully! \n"));
  // The padded " S " looks for the secret as a separate word, so an S inside other words does not
  // match.
  EXPECT_THAT(plyx.logText(), Not(HasSubstr(" S ")));
}

TEST_F(ConfigTest, AddRefusals) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string errStart;
  };
  // A real folder is given as the log path to provoke the folder refusal.
  const fs::path folder = fs::path(plyx.home()) / "logs";
  fs::create_directories(folder);
  // In the log-path case ak has already been written when the folder is refused, so its success
  // line is printed. The address and region cases print nothing because they are checked before
  // any write.
  const Case cases[] = {
      {{"config", "add", "x"},
       "",
       "Error: the config add command does not need argument \nUsage:\n  plyx config add\n"},
      {{"config", "add", "--sk", ""},
       pathLine(),
       "Error: no configuration information added\nUsage:\n  plyx config add\n"},
      {{"config", "add", "-a", "A", "-l", folder.string()},
       pathLine() + "add ak successfully! \n",
       "Error: the log storage path cannot be a folder\n"},
      // Addresses are checked before anything is written, with the rule requests apply.
      {{"config", "add", "-a", "B", "-e", "https://127.0.0.1:44457"},
       "",
       "Error: the \"plyx-endpoint\" setting takes a host and an optional port, without a "
       "scheme: give 127.0.0.1:44457 instead of https://127.0.0.1:44457\n"},
      {{"config", "add", "-m", "iam.example.com/v3"},
       "",
       "Error: the \"iam-endpoint\" setting is not a valid endpoint, it must be a host name or "
       "address with an optional \":port\"\n"},
      {{"config", "add", "-a", "B", "-r", "EU West"},
       "",
       "Error: the \"region\" setting is not a valid region, it may hold only lower-case "
       "letters, digits and \"-\"\n"},
  };
  // Every refusal exits with status 1. The error is compared by prefix because usage text follows
  // it.
  for (const auto& c : cases) {
    const auto result = plyx.run(c.args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, c.out);
    EXPECT_THAT(result.err, StartsWith(c.errStart));
  }
  // "ak = B" occurs in two refused cases, and neither may reach the file.
  EXPECT_THAT(settingsText(), Not(HasSubstr("ak = B")));
}

TEST_F(ConfigTest, ClearTwiceSucceedsBothTimes) {
  // Clearing a file that is already gone still reports success, so both passes print the same
  // line.
  for (int i = 0; i < 2; ++i) {
    const auto result = plyx.run({"config", "clear"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "delete the config file successfully!\n");
  }
  const auto extra = plyx.run({"config", "clear", "x"});
  EXPECT_EQ(extra.status, 1);
  EXPECT_THAT(extra.err, StartsWith("Error: \"plyx config clear\" accepts no arguments.\n"));
}

TEST_F(ConfigTest, UnparsableSettingsReadAsEmptyAndAreNotOverwritten) {
  fs::create_directories(plyx.home() + "/.plyx");
  const std::string broken = "[common]\nthis line has no separator\n";
  std::ofstream(settingsPath()) << broken;
  // version still exits 0: settings that cannot be parsed read as empty instead of stopping
  // start-up.
  EXPECT_EQ(plyx.run({"version"}).status, 0);
  const auto result = plyx.run({"config", "add", "-a", "A"});
  // Only the command that needs to store settings fails. The load message goes to standard output
  // and the command's own error to standard error.
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.out, HasSubstr("could not load configuration file\xEF\xBC\x9A"
                                    "could not parse line: this line has no separator\n"));
  EXPECT_THAT(result.err, StartsWith("Error: could not parse line"));
  // The broken file is left byte for byte, with no template written over it.
  EXPECT_EQ(settingsText(), broken);
}

TEST_F(ConfigTest, StartUpFailuresEndWithStatusTwo) {
  // The settings folder's place is taken by a file: nothing can be stored, no command runs.
  std::ofstream(plyx.home() + "/.plyx") << "not a folder";
  // A file in place of ~/.plyx is a start-up failure, status 2, as opposed to the status 1 of a
  // failed command.
  const auto result = plyx.run({"version"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(result.err, StartsWith("Error: "));
}

// Any command stops at damaged key material, one that needs no secret too, and leaves it as it
// is: the messages of the protection library, status 2, nothing run.
TEST_F(ConfigTest, DamagedKeyMaterialStopsStartUpAndIsLeftAsItIs) {
  struct Case {
    std::string keyManager;
    std::string out;
    std::string err;
  };
  // The parse error ends in parser details, so only its prefixes are checked. The second case's
  // error ends with a newline and is compared whole.
  const std::vector<Case> cases = {
      {"{ not json", "file parse failed, file err:", "Error: file parse failed, file err:"},
      {R"({"root_key_components": "rkc/rkc1", "keystore": "rkc/keystore.xml"})", "",
       "Error: rkc path less than 2.\n"},
  };
  // A stored sk must exist first, so that the end of the test can prove it still decrypts once the
  // file is restored.
  ASSERT_EQ(plyx.run({"config", "add", "-s", "S"}).status, 0);
  const std::string keyManager = plyx.home() + "/.vok/config/key_manager.json";
  const std::string original = readFileText(keyManager);
  for (const Case& c : cases) {
    std::ofstream(keyManager, std::ios::trunc) << c.keyManager;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"version"}, {"config", "add", "-s", "S2"}}) {
      const auto result = plyx.run(args);
      EXPECT_EQ(result.status, 2) << c.keyManager << " " << args.front();
      EXPECT_THAT(result.out, StartsWith(c.out)) << c.keyManager;
      // An empty prefix would match anything, so empty output is asserted exactly.
      if (c.out.empty()) {
        EXPECT_EQ(result.out, "") << c.keyManager;
      }
      EXPECT_THAT(result.err, StartsWith(c.err)) << c.keyManager;
      // A message ending in a newline is the whole expected error, so it is compared exactly.
      if (c.err.ends_with("\n")) {
        EXPECT_EQ(result.err, c.err) << c.keyManager;
      }
      // Finding "plyx version" would mean the command ran after all.
      EXPECT_THAT(result.out + result.err, Not(HasSubstr("plyx version")));
    }
    // The damaged file is neither repaired nor replaced.
    EXPECT_EQ(readFileText(keyManager), c.keyManager);
  }
  std::ofstream(keyManager, std::ios::trunc) << original;
  // With the original file back, the earlier sk decrypts again, which shows that no other key
  // material was changed.
  EXPECT_EQ(decrypt(setting("sk")), "S");
}

TEST_F(ConfigTest, ConcurrentAddsOnAFreshHomeKeepOneDecryptableSecret) {
  constexpr int kRuns = 16;
  std::vector<std::thread> threads;
  std::vector<RunResult> results(kRuns);
  std::set<std::string> secrets;
  for (int i = 0; i < kRuns; ++i) {
    std::string secret = kSecretKey40;
    // Run i writes its number over the first two characters, e.g. i=3 gives "03…" and i=12 gives
    // "12…", making all 16 secrets distinct.
    secret.replace(0, 2, (i < 10 ? "0" : "") + std::to_string(i));
    secrets.insert(secret);
    // i and secret are captured by value. Each thread writes only its own slot of results, which
    // was sized beforehand, so no slot is shared.
    threads.emplace_back([&, i, secret] {
      results[i] = plyx.run({"config", "add", "-s", secret, "-a", "AK" + std::to_string(i)});
    });
  }
  for (auto& t : threads) t.join();
  for (const auto& r : results) EXPECT_EQ(r.status, 0) << r.err;
  // Whichever run wrote last, the stored sk must decrypt to exactly one of the 16 secrets, never
  // to a mixture or to nothing.
  EXPECT_EQ(secrets.count(decrypt(setting("sk"))), 1u);
  EXPECT_THAT(setting("ak"), StartsWith("AK"));
}

}  // namespace
}  // namespace plyx::test
