// The one reader of local times typed on the command line, used by the time filters of jobs
// and data jobs.
#include "platform/local_time.h"

#include <gtest/gtest.h>

#include "scoped_time_zone.h"

namespace plyx::platform {
namespace {

// Eight hours east of UTC, no daylight saving.
constexpr const char* kEast8 = "UTC-8";
// One hour east of UTC, two in summer (from the last Sunday of March to that of October).
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

TEST(StringTimeToTimestamp, ReadsOnlyRealLocalTimesInTheStrictForm) {
  struct Case {
    const char* zone;
    const char* text;
    std::optional<std::int64_t> millis;
  };
  const Case cases[] = {
      {kEast8, "2024-03-01 18:00:00", 1709287200000},
      {kEast8, "1970-01-01 08:00:01", 1000},
      {kCentralEurope, "2024-01-02 03:04:05", 1704161045000},  // 02:04:05 UTC in winter
      {kCentralEurope, "2024-07-02 03:04:05", 1719882245000},  // 01:04:05 UTC in summer
      {kCentralEurope, "1970-01-01 01:00:00", 0},
      // Leap days: every fourth year, but not in a century unless it divides by 400.
      {kCentralEurope, "2024-02-29 00:00:00", 1709161200000},
      {kEast8, "2000-02-29 08:00:00", 951782400000},
      {kEast8, "2100-02-29 00:00:00", std::nullopt},
      {kCentralEurope, "2023-02-29 00:00:00", std::nullopt},
      {kEast8, "2024-02-30 00:00:00", std::nullopt},
      {kCentralEurope, "2024-04-31 12:00:00", std::nullopt},
      {kEast8, "2024-12-31 23:59:59", 1735660799000},
      {kEast8, "2024-00-10 00:00:00", std::nullopt},
      {kEast8, "2024-01-00 00:00:00", std::nullopt},
      {kCentralEurope, "2024-13-01 00:00:00", std::nullopt},
      {kCentralEurope, "2024-01-02 24:00:00", std::nullopt},
      {kEast8, "2024-03-01 24:00:00", std::nullopt},
      {kCentralEurope, "2024-01-02 03:60:00", std::nullopt},
      {kEast8, "2024-01-02 03:04:60", std::nullopt},
      // The form: these digits and separators, nothing around them.
      {kCentralEurope, "2024/01/02 03:04:05", std::nullopt},
      {kCentralEurope, "2024-01-02T03:04:05", std::nullopt},
      {kEast8, "2024-03-01T18:00:00", std::nullopt},
      {kCentralEurope, "2024-01-02 03:04:05 ", std::nullopt},
      {kEast8, " 2024-03-01 18:00:00", std::nullopt},
      {kCentralEurope, "2024-1-02 03:04:05", std::nullopt},
      {kEast8, "2024-3-1 18:00:00", std::nullopt},
      {kEast8, "2024-01-02 3:04:05", std::nullopt},
      {kEast8, "2024-03-01 18:00", std::nullopt},
      {kEast8, "+024-03-01 18:00:00", std::nullopt},
      {kEast8, "", std::nullopt},
  };
  for (const auto& c : cases) {
    const testing::ScopedTimeZone zone(c.zone);
    EXPECT_EQ(stringTimeToTimestamp(c.text), c.millis) << c.zone << " " << c.text;
  }
}

TEST(StringTimeToTimestamp, KeepsATimeTheClockChangeSkips) {
  const testing::ScopedTimeZone zone(kCentralEurope);
  // 02:30 does not happen on 2024-03-31; the half hour after 02:00 is still a time of that day.
  const auto skipped = stringTimeToTimestamp("2024-03-31 02:30:00");
  ASSERT_TRUE(skipped.has_value());
  EXPECT_EQ(*skipped - *stringTimeToTimestamp("2024-03-31 01:30:00"), 3600000);
}

TEST(ReadTimeFilter, GivesNothingForNoTextAndNamesTheTextItCannotRead) {
  const testing::ScopedTimeZone zone(kEast8);
  EXPECT_EQ(readTimeFilter(""), std::nullopt);
  EXPECT_EQ(readTimeFilter("1970-01-01 08:00:01"), 1000);
  for (const std::string bad : {"yesterday", "2024-02-30 00:00:00", " "}) {
    try {
      readTimeFilter(bad);
      ADD_FAILURE() << "no error for " << bad;
    } catch (const InvalidTimeError& e) {
      EXPECT_EQ(e.what(), "invalid time format:" + bad + ", please enter YYYY-MM-DD HH:MM:SS");
    }
  }
}

}  // namespace
}  // namespace plyx::platform
