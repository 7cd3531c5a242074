// What runs of the whole program over mutated settings and key files found, kept as cases:
// a damaged key store is never rewritten, a mistyped secret flag keeps the value the user
// meant out of the log, and a value that only looks like a cipher text is protected as the
// plain text it is.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "config/config_file.h"
#include "e2e/settings_fixture.h"
#include "support/plyx_runner.h"
#include "vok/envelope.h"
#include "vok/vok_crypt.h"

namespace plyx::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

const std::string kMutatedSecret = "S3cr3t-value-0123456789abcdefghijKLMNOPQ";

class MutatedFilesTest : public SettingsFixture {};

// A work key whose protected value was damaged in a way that still reads as an envelope: a
// bit of its cipher text flipped, so that it no longer decrypts with the root key.
std::string undecryptable(const std::string& value) {
  auto fields = *vok::parseEnc(value);
  fields.pop_back();
  std::string& cipher = fields[1];
  // The last byte of the second-to-last block: the padding of the last block breaks.
  char& digit = cipher[cipher.size() - 32 - 2];
  digit = digit == '0' ? '8' : '0';
  return vok::formatEnc(fields);
}

TEST_F(MutatedFilesTest, AKeyStoreThatDoesNotReadBackWholeIsNeverRewritten) {
  const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
  };
  const auto valueOf = [](const std::string& text) {
    const std::string opening = "active=\"true\">";
    const auto start = text.find(opening) + opening.size();
    return text.substr(start, text.find("</value>") - start);
  };
  // A store that does not read stops start-up; one that reads but whose keys do not all
  // decrypt fails the secret that would add a key to it (set-up derives no root key).
  struct Case {
    const char* name;
    std::function<std::string(const std::string&)> damage;
    int status;
  };
  const std::vector<Case> cases = {
      {"a character of the work key that is no Base64",
       [&](const std::string& text) {
         const std::string value = valueOf(text);
         return replaced(text, value, std::string(value).replace(20, 1, "!"));
       },
       2},
      {"an unreadable creation time",
       [&](const std::string& text) { return replaced(text, "createTime=\"", "createTime=\"x"); },
       2},
      // The next secret would make a new key in the default domain and write the store.
      {"a flipped domain name and a work key that no longer decrypts",
       [&](const std::string& text) {
         const std::string value = valueOf(text);
         return replaced(replaced(text, value, undecryptable(value)), "DEFAULT_DOMAIN",
                         "DEFAULT_DOMAIM");
       },
       1},
  };
  for (const Case& c : cases) {
    PlyxRunner fresh;
    ASSERT_EQ(fresh.run({"config", "add", "-s", kMutatedSecret}).status, 0);
    const std::string path = fresh.home() + "/.vok/config/rkc/keystore.xml";
    const std::string damaged = c.damage(readFileText(path));
    std::ofstream(path, std::ios::trunc) << damaged;
    const std::string settings = readFileText(fresh.home() + "/.plyx/config.ini");

    const RunResult result = fresh.run({"config", "add", "-s", "another-secret-value"});
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_THAT(result.err, HasSubstr("key store " + path + " is damaged (")) << c.name;
    EXPECT_EQ(readFileText(path), damaged) << c.name;
    EXPECT_EQ(readFileText(fresh.home() + "/.plyx/config.ini"), settings) << c.name;
  }
}

TEST_F(MutatedFilesTest, AGroupOfShortFlagsMeantAsALongNameKeepsTheNextWordOutOfTheLog) {
  for (const std::string group : {"-wrong", "-password", "-sk"}) {
    const RunResult result = plyx.run({"config", "add", group, kMutatedSecret});
    EXPECT_EQ(result.status, 1) << group;
    const std::string log = plyx.logText();
    EXPECT_THAT(log, HasSubstr("current command: [" + plyx.program() + " config add " +
                               group.substr(0, 2) + "************ ************]"))
        << group;
    EXPECT_THAT(log + result.err, Not(HasSubstr(kMutatedSecret))) << group;
  }
}

// A stored secret whose prefix lost one bit is no cipher text: start-up takes it for a secret
// written in the clear and protects it, so the text survives and decrypts to what was there.
TEST_F(MutatedFilesTest, AValueThatOnlyLooksLikeACipherTextIsEncryptedAsPlainText) {
  ASSERT_EQ(plyx.run({"config", "add", "-s", kMutatedSecret}).status, 0);
  std::string almost = setting("sk");
  ASSERT_THAT(almost, StartsWith(vok::kCipherTextPrefix));
  almost[6] = static_cast<char>(almost[6] ^ 0x01);
  config::ConfigFile file = config::loadConfigFile(settingsPath());
  file.SetValue("common", "sk", almost);
  config::saveConfigFile(file, settingsPath());

  ASSERT_EQ(plyx.run({"version"}).status, 0);
  const std::string stored = setting("sk");
  EXPECT_THAT(stored, StartsWith(vok::kCipherTextPrefix));
  EXPECT_NE(stored, almost);
  EXPECT_EQ(decrypt(stored), almost);
}

}  // namespace
}  // namespace plyx::test
