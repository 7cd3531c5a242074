// Planted, damaged and loosely protected files in a user's home, as an attacker or an
// unlucky crash leaves them: each run ends with a clear message and the documented status,
// loses nothing and never hangs; secrets stay out of the log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "config/config_file.h"
#include "support/plyx_runner.h"

namespace plyx::test {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// A 40-character value distinctive enough that any match in output or the log means it was written
// out.
const std::string kSecret = "S3cr3t-value-0123456789abcdefghijKLMNOPQ";

class HostileFilesTest : public ::testing::Test {
 protected:
  std::string home(const std::string& relative) const { return plyx.home() + "/" + relative; }
  std::string settingsPath() const { return home(".plyx/config.ini"); }
  // Creates .plyx when it is missing. The text is written exactly as given, with '\n' endings.
  void writeSettings(const std::string& text) const {
    fs::create_directories(home(".plyx"));
    std::ofstream(settingsPath()) << text;
  }
  std::string managerPath() const { return home(".vok/config/key_manager.json"); }
  // A home where `config add -s` stored a secret: key store, components and a work key exist.
  void installWithSecret() const {
    // An ASSERT here returns only from this helper, but it still marks the test as failed.
    ASSERT_EQ(plyx.run({"config", "add", "-s", kSecret}).status, 0);
  }

  PlyxRunner plyx;
};

// Uses lstat, so a symbolic link reports its own mode rather than its target's. Returns 0 when
// lstat fails.
mode_t linkModeOf(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

TEST_F(HostileFilesTest, SettingsFileThatIsNoRegularFileStopsStartUp) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> plant;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
       "is not a regular file"},
      {"link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
       "is not a regular file"},
      {"larger than 1 MiB",
       [](const std::string& p) {
         // A 9-byte header, 1048576 '#' characters and a newline give 1048586 bytes, just over the
         // limit.
         std::ofstream(p) << "[common]\n" << std::string(1024 * 1024, '#') << "\n";
       },
       "is larger than 1048576 bytes"},
  };
  for (const auto& c : cases) {
    // A fresh runner per case, so each planted file sits in a home of its own.
    PlyxRunner fresh;
    fs::create_directories(fresh.home() + "/.plyx");
    c.plant(fresh.home() + "/.plyx/config.ini");
    const RunResult result = fresh.run({"version"});
    EXPECT_EQ(result.status, 2) << c.name;
    EXPECT_THAT(result.err,
                AllOf(StartsWith("Error: could not load configuration file"), HasSubstr(c.reason)))
        << c.name;
    EXPECT_EQ(result.out, "") << c.name;
  }
}

TEST_F(HostileFilesTest, ReferencesThatDoubleAtEachLevelAreAParseError) {
  std::string text = "[DEFAULT]\n";
  for (char c = 'a'; c < 'z'; ++c) {
    // Keys a to y, 25 in all, each refer twice to the next key. Resolving a therefore doubles at
    // every level: 2^25 copies of z, or 2^26 characters. This must be refused as a parse error.
    text += std::string(1, c) + " = %(" + char(c + 1) + ")s%(" + char(c + 1) + ")s\n";
  }
  // region in [common] resolves through the DEFAULT section and starts the expansion.
  text += "z = xx\n[common]\nregion = %(a)s\n";
  writeSettings(text);
  const RunResult result = plyx.run({"version"});
  EXPECT_EQ(result.status, 2);
  EXPECT_THAT(result.err, HasSubstr("could not parse value of key 'region': references "));
}

TEST_F(HostileFilesTest, IterationCountOutOfRangeIsRefusedWithItsCause) {
  fs::create_directories(home(".vok/config"));
  // 2147483647 is the largest 32-bit signed int, far above the stated upper bound of 10000000.
  std::ofstream(managerPath()) << R"({"root_key_components": "rkc/rkc1;rkc/rkc2;rkc/rkc3",
    "keystore": "rkc/keystore.xml", "crypt_keygen_iteration_count": 2147483647})";
  const RunResult result = plyx.run({"config", "add", "-s", kSecret});
  // The failure comes during encryption inside the command, so the status is 1, not start-up's 2.
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.err,
              HasSubstr("encrypt fail, cause: crypt_keygen_iteration_count 2147483647 in " +
                        managerPath() + " is out of range (1000 to 10000000)"));
  // The command line that carried the secret is logged, masked, and so is the failure.
  const std::string log = plyx.logText();
  // The secret's argument appears as asterisks in the logged command line.
  EXPECT_THAT(log, HasSubstr("config add -s ************]"));
  EXPECT_THAT(log, HasSubstr("crypt_keygen_iteration_count 2147483647"));
  EXPECT_THAT(result.err + log, Not(HasSubstr(kSecret)));
}

TEST_F(HostileFilesTest, DamagedKeyManagerFileDoesNotOrphanStoredSecrets) {
  installWithSecret();
  const std::string settingsBefore = readFileText(settingsPath());
  // The keystore name is changed while component files exist. Runs must refuse instead of creating
  // the misnamed store.
  std::ofstream(managerPath()) << R"({"root_key_components": "rkc/rkc1;rkc/rkc2;rkc/rkc3",
    "keystore": "rkc/keystorf.xml", "root_key_update": false})";
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"version"}, {"config", "add", "-s", "other-secret-value"}}) {
    const RunResult result = plyx.run(args);
    EXPECT_EQ(result.status, 2) << args.front();
    EXPECT_THAT(result.err, HasSubstr("keystorf.xml does not exist, but root key component"));
  }
  EXPECT_FALSE(fs::exists(home(".vok/config/rkc/keystorf.xml")));
  // The settings holding the encrypted sk are not rewritten.
  EXPECT_EQ(readFileText(settingsPath()), settingsBefore);
}

TEST_F(HostileFilesTest, DamagedKeyMaterialIsNamedOnStandardError) {
  installWithSecret();
  {
    // A component that is not hexadecimal.
    const std::string component = home(".vok/rkc/rkc2");
    const std::string saved = readFileText(component);
    std::ofstream(component) << "dm9rX3JrYwF6ejsxNzE0MDAwMDAwMDAw";  // "vok_rkc\1zz;1714000000000"
    const RunResult result = plyx.run({"version"});
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.err, HasSubstr(component + " is not hexadecimal"));
    // Restoring the component lets the rest of the test start from working key material.
    std::ofstream(component) << saved;
  }
  // The key material removed: the command names the cause instead of hinting at empty
  // settings.
  config::ConfigFile settings = config::loadConfigFile(settingsPath());
  settings.SetValue("common", "ak", "AK1");
  settings.SetValue("common", "region", "region-1");
  settings.SetValue("common", "platform-id", "p1");
  config::saveConfigFile(settings, settingsPath());
  fs::remove_all(home(".vok"));
  const RunResult result = plyx.run({"get", "project"});
  // The missing key id is a command failure with status 1, not a start-up stop.
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.err,
              HasSubstr("could not decrypt \"sk\" of the settings file: can not find key id("));
  EXPECT_THAT(result.err, Not(HasSubstr("is not empty")));
}

TEST_F(HostileFilesTest, StaleTemporariesOfKilledWritesAreRemoved) {
  ASSERT_EQ(plyx.run({"version"}).status, 0);
  fs::create_directories(home(".plyx/cache"));
  // Both stale names end in an eight-character suffix of lower-case letters and digits. "NOT-OURS"
  // does not fit that form, so it is kept although it is just as old.
  const std::vector<std::string> stale = {home(".plyx/.config.ini.tmp-ab12cd34"),
                                          home(".plyx/cache/.token-00ff.tmp-zz99yy88")};
  const std::string young = home(".plyx/.config.ini.tmp-young123");
  const std::string foreign = home(".plyx/.config.ini.tmp-NOT-OURS");
  for (const auto& path : stale) std::ofstream(path) << "{\"torn";
  std::ofstream(young) << "in progress";
  std::ofstream(foreign) << "not ours";
  // Five minutes back makes these files old enough to remove. The young file keeps its current
  // time and survives.
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
  for (const auto& path : stale) fs::last_write_time(path, old);
  fs::last_write_time(foreign, old);

  const RunResult result = plyx.run({"version"});
  EXPECT_EQ(result.status, 0);
  for (const auto& path : stale) EXPECT_FALSE(fs::exists(path)) << path;
  EXPECT_TRUE(fs::exists(young));
  EXPECT_TRUE(fs::exists(foreign));
}

TEST_F(HostileFilesTest, LooseModesAreTightenedAndLoggedOnce) {
  installWithSecret();
  const std::vector<std::pair<std::string, mode_t>> loose = {
      {home(".vok"), 0777},
      {home(".vok/rkc/rkc1"), 0644},
      {home(".vok/config/rkc/keystore.xml"), 0666},
      {home(".plyx"), 0755},
      {settingsPath(), 0644},
  };
  // Loose modes are set on folders and files in both the settings and the key trees.
  for (const auto& [path, mode] : loose) ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
  ASSERT_EQ(plyx.run({"version"}).status, 0);
  for (const auto& [path, mode] : loose) {
    // Whatever loose mode was set, folders end at 0700 and files at 0600.
    EXPECT_EQ(linkModeOf(path), fs::is_directory(path) ? 0700u : 0600u) << path;
  }
  const std::string warning = home(".vok/rkc/rkc1") + " was open to other users; made owner-only";
  EXPECT_THAT(plyx.logText(), HasSubstr(warning));
  ASSERT_EQ(plyx.run({"version"}).status, 0);
  const std::string log = plyx.logText();
  // find and rfind agree only when the warning appears once, so the second run did not log it
  // again.
  EXPECT_EQ(log.find(warning), log.rfind(warning)) << "warned twice";
}

TEST_F(HostileFilesTest, PlainSecretOutsideTheCommonSectionIsEncrypted) {
  // Keys before any section header belong to DEFAULT. The password sits in a section other than
  // common.
  writeSettings("ak = AK1\nsk = " + kSecret + "\n[other]\npassword = pw-in-the-clear\n");
  ASSERT_EQ(plyx.run({"version"}).status, 0);
  const std::string text = readFileText(settingsPath());
  EXPECT_THAT(text, Not(HasSubstr(kSecret)));
  EXPECT_THAT(text, Not(HasSubstr("pw-in-the-clear")));
  const config::ConfigFile settings = config::loadConfigFile(settingsPath());
  EXPECT_THAT(settings.GetValue("DEFAULT", "sk"), StartsWith("dm9rX2N"));
  EXPECT_THAT(settings.GetValue("other", "password"), StartsWith("dm9rX2N"));
}

TEST_F(HostileFilesTest, LinksPlantedAtTheLogAndLockNamesAreNotFollowed) {
  ASSERT_EQ(plyx.run({"version"}).status, 0);
  const std::string target = home("victim.txt");
  std::ofstream(target) << "kept\n";
  fs::remove(plyx.logPath());
  // The log name now links to another file. The run stops with status 2 and the target keeps its
  // content.
  fs::create_symlink(target, plyx.logPath());
  RunResult result = plyx.run({"version"});
  EXPECT_EQ(result.status, 2);
  EXPECT_THAT(result.err, HasSubstr("symbolic link"));
  EXPECT_EQ(readFileText(target), "kept\n");
  fs::remove(plyx.logPath());

  // The lock link dangles, so following it would create this file.
  const std::string dangling = home("created-through-lock-link");
  fs::remove(home(".plyx/config.ini.lock"));
  fs::create_symlink(dangling, home(".plyx/config.ini.lock"));
  result = plyx.run({"config", "add", "-r", "region-1"});
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.err, HasSubstr("symbolic link"));
  EXPECT_FALSE(fs::exists(dangling));
}

// A settings or key folder planted as a link to a folder others can write is refused, its
// mode left alone and nothing stored there; a link to a private folder of ours is fine.
TEST_F(HostileFilesTest, FoldersLinkedToSharedFoldersAreRefused) {
  for (const std::string name : {".plyx", ".vok"}) {
    SCOPED_TRACE(name);
    const std::string shared = home("shared" + name);
    fs::create_directories(shared);
    // A folder anyone can write.
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    fs::remove_all(home(name));
    fs::create_symlink(shared, home(name));
    const RunResult result = plyx.run({"version"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Error: " + home(name) + " is a symbolic link to " + shared +
                              ", a folder other users can write; plyx keeps settings and keys "
                              "only in a folder of your own: replace the link by one (mkdir -m "
                              "700 " +
                              home(name) + ")\n");
    // The mode is still 0777, so the refusal came before any tightening, and the folder received
    // no file.
    EXPECT_EQ(linkModeOf(shared), 0777u);
    EXPECT_TRUE(fs::is_empty(shared));
    fs::remove(home(name));
  }
  // A link to an owner-only folder is accepted, and the settings file is created through it.
  const std::string own = home("private-settings");
  fs::create_directories(own);
  ASSERT_EQ(chmod(own.c_str(), 0700), 0);
  fs::create_symlink(own, home(".plyx"));
  EXPECT_EQ(plyx.run({"version"}).status, 0);
  EXPECT_TRUE(fs::exists(own + "/config.ini"));
}

TEST_F(HostileFilesTest, ExistingLogOpenToOthersBecomesOwnerOnly) {
  ASSERT_EQ(plyx.run({"version"}).status, 0);
  // A log opened to everyone is narrowed back to 0600 by the next run.
  ASSERT_EQ(chmod(plyx.logPath().c_str(), 0666), 0);
  ASSERT_EQ(plyx.run({"version"}).status, 0);
  EXPECT_EQ(linkModeOf(plyx.logPath()), 0600u);
}

TEST_F(HostileFilesTest, MistypedSecretFlagsKeepTheirValuesOutOfTheLog) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"config", "add", "--s", kSecret},
           {"config", "add", "--pasword", kSecret},
           {"config", "add", "--SK=" + kSecret},
           {"config", "add", "-x" + std::string("w") + kSecret}}) {
    // The log size before the run limits the regex to what this run appended. min covers a log
    // that got shorter.
    const size_t logged = plyx.logText().size();
    const RunResult result = plyx.run(args);
    EXPECT_EQ(result.status, 1) << args[2];
    // The run's command line is in the log, its value masked.
    const std::string log = plyx.logText();
    EXPECT_THAT(log.substr(std::min(logged, log.size())),
                ContainsRegex("current command: \\[.* config add .*\\*\\*\\*\\*"))
        << args[2];
    EXPECT_THAT(log, Not(HasSubstr(kSecret))) << args[2];
    EXPECT_THAT(result.err, Not(HasSubstr(kSecret))) << args[2];
  }
}

}  // namespace
}  // namespace plyx::test
