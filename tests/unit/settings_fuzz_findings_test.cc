// What fuzzing the settings file found. References in a file without a default section, or
// to names it lacks, are taken from the value's own section, round after round, up to the
// round limit (a fuzzed file of such references took 0.4 s to read when every missing name
// was an exception). And every key and value plyx writes reads back as it was.
#include <gtest/gtest.h>

#include "config/config_file.h"

namespace plyx::config {
namespace {

TEST(SettingsExpansionTest, NamesTheDefaultSectionLacksComeFromTheOwnSection) {
  std::string alternating = "a";
  for (int round = 0; round < 100; ++round) alternating += "ba";
  struct Case {
    std::string defaults;  // the file's default section, if any
    std::string key;
    std::string expected;
  };
  const Case cases[] = {
      {"", "own", "L!"},
      {"", "loopa", alternating + "%(loopb)s"},
      {"", "gone", "[]"},
      {"[DEFAULT]\nother = 1\n", "own", "L!"},
      {"[DEFAULT]\nlocal = D\n", "own", "D!"},
      {"[DEFAULT]\nother = 1\n", "loopa", alternating + "%(loopb)s"},
  };
  for (const Case& c : cases) {
    ConfigFile file;
    file.Read(c.defaults +
              "[common]\nloopa = a%(loopb)s\nloopb = b%(loopa)s\nown = %(local)s!\n"
              "local = L\ngone = [%(nothing)s]\n");
    EXPECT_EQ(file.GetValue("common", c.key), c.expected) << c.defaults << c.key;
  }
}

TEST(SettingsWriteBackTest, KeysAndValuesThatWouldReadBackOtherwiseAreQuoted) {
  struct Case {
    std::string key, value, line;
  };
  const Case cases[] = {
      {"`", "v", "\"`\" = v"},
      {"\"a", "v", "`\"a` = v"},
      {";k", "v", "`;k` = v"},
      {"#k", "v", "`#k` = v"},
      {"[k", "v]", "`[k` = v]"},
      {"k", " padded ", "k = ` padded `"},
      {"k", " `x", "k = \"\"\" `x\"\"\""},
      {"\xEF\xBB\xBFk", "v", "`\xEF\xBB\xBFk` = v"},
      {"plain key", "plain value", "plain key = plain value"},
  };
  for (const Case& c : cases) {
    ConfigFile file;
    file.SetValue("s", c.key, c.value);
    const std::string image = file.Image();
    EXPECT_EQ(image, "[s]\r\n" + c.line + "\r\n\r\n") << c.key;
    ConfigFile again;
    again.Read(image);
    EXPECT_EQ(again.GetValue("s", c.key), c.value) << c.key;
    EXPECT_EQ(again.Image(), image) << c.key;
  }
}

TEST(SettingsWriteBackTest, AnEmptyDefaultSectionAtTheTopIsLeftOut) {
  ConfigFile file;
  file.Read("[DEFAULT]\n[common]\nk = v\n");
  EXPECT_EQ(file.Image(), "[common]\r\nk = v\r\n\r\n");
  // With a comment it keeps its header, so the comment stays with it.
  ConfigFile commented;
  commented.Read("# about nothing\n[]\n[common]\nk = v\n");
  EXPECT_EQ(commented.Image(), "# about nothing\r\n[DEFAULT]\r\n\r\n[common]\r\nk = v\r\n\r\n");
}

TEST(SettingsWriteBackTest, AKeyNoQuotingReadsBackIsRefused) {
  for (const std::string key : {"`a\"\"\"b", "`a\""}) {
    ConfigFile file;
    file.SetValue("s", key, "v");
    EXPECT_THROW(file.Image(), std::invalid_argument) << key;
  }
}

}  // namespace
}  // namespace plyx::config
