/*
 * Tests the conversions between LogLevel and its names in both directions.
 */
#include "trellog/log_level.h"

#include <gtest/gtest.h>

namespace trellog {
namespace {

TEST(LogLevelTest, NamesInBothCasesAndEmptyOutsideTheRange) {
  const struct {
    int number;
    const char* lower;
    const char* upper;
  } cases[] = {
      {0, "debug", "DEBUG"}, {1, "info", "INFO"}, {2, "warn", "WARN"}, {3, "error", "ERROR"},
      {4, "fatal", "FATAL"}, {5, "", ""},         {-1, "", ""},
  };
  // Levels 0 through 4 have names; the cases show that 5 and -1 both give empty strings.
  for (const auto& c : cases) {
    EXPECT_EQ(FormatLogLevel(static_cast<LogLevel>(c.number)), c.lower) << c.number;
    EXPECT_EQ(FormatLogLevelUpper(static_cast<LogLevel>(c.number)), c.upper) << c.number;
  }
}

// Parsing ignores case; an unknown name or empty text gives nullopt rather than a default level.
TEST(LogLevelTest, ParsesNamesCaseInsensitively) {
  EXPECT_EQ(ParseLogLevel("info"), LogLevel::kInfo);
  EXPECT_EQ(ParseLogLevel("Warn"), LogLevel::kWarn);
  EXPECT_EQ(ParseLogLevel("FATAL"), LogLevel::kFatal);
  EXPECT_EQ(ParseLogLevel("VERBOSE"), std::nullopt);
  EXPECT_EQ(ParseLogLevel(""), std::nullopt);
}

}  // namespace
}  // namespace trellog
