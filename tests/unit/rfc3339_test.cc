/*
 * Checks that parseRfc3339 turns RFC 3339 texts, with fractions and zone offsets, into
 * system_clock points, and that times outside the clock's range clamp to max() or min() instead of
 * failing. Counts are compared as plain integers so a mismatch prints readable numbers.
 */
#include "util/rfc3339.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace plyx::util {
namespace {

using Point = std::chrono::system_clock::time_point;
using std::chrono::nanoseconds;

// Nanoseconds since the epoch, worked out by hand; the clock's range ends at
// 2262-04-11T23:47:16.854775807Z and starts at 1677-09-21T00:12:43.145224192Z.
TEST(ParseRfc3339, ReadsTimesAndSaturatesAtTheEndsOfTheClock) {
  struct Case {
    std::string text;
    Point time;
  };
  // "+08:00" means local time 8 hours ahead, so 08:00 at that offset is midnight UTC, the epoch.
  // The last whole second before the clock's end still fits, while .9 past it or any later time
  // saturates to max().
  const std::vector<Case> cases = {
      {"1970-01-01T00:00:00Z", Point{}},
      {"1970-01-01T00:00:01.5Z", Point{nanoseconds(1'500'000'000)}},
      {"1970-01-01T08:00:00+08:00", Point{}},
      {"2024-03-05T06:07:08Z", Point{nanoseconds(1'709'618'828'000'000'000)}},
      {"2262-04-11T23:47:16Z", Point{nanoseconds(9'223'372'036'000'000'000)}},
      {"2262-04-11T23:47:16.854775807Z", Point::max()},
      {"2262-04-11T23:47:16.9Z", Point::max()},
      {"2262-04-11T23:47:17Z", Point::max()},
      {"2300-01-01T00:00:00Z", Point::max()},
      {"9999-12-31T23:59:59Z", Point::max()},
      {"1677-09-21T00:12:44Z", Point{nanoseconds(-9'223'372'036'000'000'000)}},
      {"1600-01-01T00:00:00Z", Point::min()},
      {"0000-01-01T00:00:00Z", Point::min()},
  };
  for (const Case& c : cases) {
    const auto parsed = parseRfc3339(c.text);
    // ASSERT because clamping means every case, even year 0000 or 9999, must still yield a value.
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(parsed->time_since_epoch().count(), c.time.time_since_epoch().count()) << c.text;
  }
}

}  // namespace
}  // namespace plyx::util
