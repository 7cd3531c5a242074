/*
 * Checks how a language tag is chosen from the locale environment variables, the error getLanguage
 * reports when none gives a language, and how parseLocale splits a locale name. Every case sets
 * all four variables through onlyThese, so values from the runner's own environment never reach
 * the lookup. Each ScopedEnvironment is created inside one loop iteration.
 */
#include "net/language.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scoped_environment.h"

namespace plyx::net {
namespace {

using test::ScopedEnvironment;

// Every variable the lookup reads, unset unless a case sets it.
ScopedEnvironment::Values onlyThese(const ScopedEnvironment::Values& set) {
  ScopedEnvironment::Values values = {{"LANGUAGE", std::nullopt},
                                      {"LC_ALL", std::nullopt},
                                      {"LC_MESSAGES", std::nullopt},
                                      {"LANG", std::nullopt}};
  // operator[] overwrites the unset default with the case's value. A name other than the four is
  // added as well.
  for (const auto& [name, value] : set) values[name] = value;
  return values;
}

struct TagCase {
  ScopedEnvironment::Values env;
  std::string tag;
};

// The cases fix this precedence: LANGUAGE, then LC_ALL, LC_MESSAGES and LANG. An empty LANGUAGE is
// passed over, and only the first entry of a colon list counts. Any zh territory (CN or TW) gives
// "zh_cn", and every other value gives "en_us".
TEST(SystemLanguageTest, TagFollowsTheFirstSetVariable) {
  const TagCase cases[] = {
      {{{"LANG", "zh_CN.UTF-8"}}, "zh_cn"},
      {{{"LANG", "zh_TW.UTF-8"}}, "zh_cn"},
      {{{"LANG", "zh-CN"}}, "zh_cn"},
      {{{"LANG", "en_GB.UTF-8"}}, "en_us"},
      {{{"LANG", "de_DE"}}, "en_us"},
      {{{"LANG", "C"}}, "en_us"},
      {{{"LANG", "POSIX"}}, "en_us"},
      {{{"LANG", ".UTF-8"}}, "en_us"},
      {{}, "en_us"},
      {{{"LANGUAGE", "zh_CN:en_US"}, {"LANG", "en_US.UTF-8"}}, "zh_cn"},
      {{{"LANGUAGE", "en_US:zh_CN"}, {"LANG", "zh_CN.UTF-8"}}, "en_us"},
      {{{"LANGUAGE", ""}, {"LC_ALL", "zh_CN.UTF-8"}, {"LANG", "en_US"}}, "zh_cn"},
      {{{"LC_ALL", "en_US.UTF-8"}, {"LC_MESSAGES", "zh_CN"}}, "en_us"},
      {{{"LC_MESSAGES", "zh_CN"}, {"LANG", "en_US"}}, "zh_cn"},
  };
  for (const auto& c : cases) {
    ScopedEnvironment env(onlyThese(c.env));
    std::string trace;
    // value_or("") prints an unset variable as empty, so the trace still names every variable the
    // case sets.
    for (const auto& [name, value] : c.env) trace += name + "=" + value.value_or("") + " ";
    SCOPED_TRACE(trace);
    EXPECT_EQ(getSystemLanguage(), c.tag);
  }
}

TEST(SystemLanguageTest, NoVariableSetIsAnError) {
  // A LANG that is set but empty counts as no language. getLanguage then returns no value and
  // writes the message through the pointer.
  ScopedEnvironment env(onlyThese({{"LANG", ""}}));
  std::string error;
  EXPECT_FALSE(getLanguage(&error).has_value());
  EXPECT_EQ(error, "can not find language");
}

// The name is cut at "_" or "-", with the part after "." or "@" dropped. The second piece is taken
// as the territory even when it is a script, as "Hans" is.
TEST(ParseLocaleTest, SplitsLanguageAndTerritory) {
  const struct {
    std::string name, language, territory;
  } cases[] = {
      {"zh-CN", "zh", "CN"},
      {"zh_CN.UTF-8", "zh", "CN"},
      {"en", "en", ""},
      {"de_DE.UTF-8@euro", "de", "DE"},
      {"zh-Hans-CN", "zh", "Hans"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parseLocale(c.name), std::make_pair(c.language, c.territory));
  }
}

}  // namespace
}  // namespace plyx::net
