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
  plyx::testing::ScopedTimeZone zone("<-05>5");
  EXPECT_EQ(transferToLocalTime("2024-03-05T04:59:59Z"), "2024-03-04 23:59:59");
}

TEST(TransferToLocalTime, ShowsOtherFormsAsDashes) {
  plyx::testing::ScopedTimeZone zone("<+08>-8");
  const std::vector<std::string> texts = {
      "",
      "2024-03-05T06:07:08+08:00",  // numeric offset instead of Z
      "2024-03-05T06:07:08",
      "2024-03-05 06:07:08Z",
      "2024-03-05T06:07:08z",
      "2024-03-05T06:07:08.Z",  // point without digits
      "2024-03-05T06:07:08.5",  // fraction without Z
      "2024-03-05T06:07:08Z ",  // trailing blank
      "2024-3-05T06:07:08Z",
      "24-03-05T06:07:08Z",
      "2024-13-05T06:07:08Z",
      "2023-02-29T06:07:08Z",  // not a leap year
      "2024-03-05T24:00:00Z",
      "2024-03-05T06:60:08Z",
      "2024-03-05T06:07:60Z",
      "--",
  };
  for (const std::string& text : texts) EXPECT_EQ(transferToLocalTime(text), "--") << text;
}

}  // namespace
}  // namespace plyx::platform
