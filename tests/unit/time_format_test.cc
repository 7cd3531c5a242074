/*
 * Checks that transferToLocalTime shows a UTC stamp ending in Z, with or without a fraction, as
 * "YYYY-MM-DD HH:MM:SS" in the zone ScopedTimeZone sets, with the fraction dropped. Any other form
 * comes out as "--".
 */
#include "platform/time_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scoped_time_zone.h"

namespace plyx::platform {
namespace {

struct LocalTimeCase {
  std::string text;
  std::string shown;
};

TEST(TransferToLocalTime, ShowsUtcStampsInTheLocalZone) {
  // In a POSIX TZ string the offset sign is inverted, so "<+08>-8" is eight hours ahead of UTC:
  // 10:00:00Z shows as 18:00:00.
  plyx::testing::ScopedTimeZone zone("<+08>-8");
  const std::vector<LocalTimeCase> cases = {
      {"2024-03-05T10:00:00Z", "2024-03-05 18:00:00"},
      {"2024-03-05T06:07:08Z", "2024-03-05 14:07:08"},
      {"2024-03-05T06:07:08.5Z", "2024-03-05 14:07:08"},
      {"2024-03-05T06:07:08,123456789Z", "2024-03-05 14:07:08"},
      {"2024-12-31T16:00:00Z", "2025-01-01 00:00:00"},  // crosses the year
      {"2024-02-29T23:59:59Z", "2024-03-01 07:59:59"},  // leap day
  };
  for (const LocalTimeCase& c : cases) EXPECT_EQ(transferToLocalTime(c.text), c.shown) << c.text;
}

TEST(TransferToLocalTime, FollowsTheZoneBehindUtc) {
  // "<-05>5" is five hours behind UTC, so 04:59:59Z on the 5th falls back to 23:59:59 on the 4th.
  plyx::testing::ScopedTimeZone zone("<-05>5");
  EXPECT_EQ(transferToLocalTime("2024-03-05T04:59:59Z"), "2024-03-04 23:59:59");
}

// Which texts read at all is pinned with the other readers of time stamps (time_stamp_test).
TEST(TransferToLocalTime, ShowsOtherFormsAsDashes) {
  plyx::testing::ScopedTimeZone zone("<+08>-8");
  EXPECT_EQ(transferToLocalTime("2024-03-05T06:07:08+08:00"), "--");
}

}  // namespace
}  // namespace plyx::platform
