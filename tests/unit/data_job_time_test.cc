/*
 * Pins how a whole number of seconds becomes text and how the gap between two platform time stamps
 * is read and then written that way. Larger units appear only once they are reached, and every
 * smaller unit down to seconds follows them, zeros included. A negative span gets a single leading
 * minus. computeTimeDiff returns an empty string when either stamp does not read.
 */
#include "platform/data_job/data_job_time.h"

#include <gtest/gtest.h>

namespace plyx::platform {
namespace {

TEST(FormatDuration, WritesHoursMinutesAndSeconds) {
  struct Case {
    std::int64_t seconds;
    std::string text;
  };
  const Case cases[] = {{0, "0s"},          {45, "45s"},      {59, "59s"},       {60, "1m0s"},
                        {300, "5m0s"},      {3599, "59m59s"}, {3600, "1h0m0s"},  {5405, "1h30m5s"},
                        {93780, "26h3m0s"}, {-45, "-45s"},    {-3661, "-1h1m1s"}};
  for (const auto& c : cases) EXPECT_EQ(formatDuration(c.seconds), c.text) << c.seconds;
}

TEST(ComputeTimeDif, ReadsBothPlatformTimes) {
  EXPECT_EQ(computeTimeDiff("2024-03-01T10:00:00Z", "2024-03-01T11:30:05Z"), "1h30m5s");
  EXPECT_EQ(computeTimeDiff("2024-03-01T10:00:00Z", "2024-03-01T09:59:00Z"), "-1m0s");
  // 2024 is a leap year, so 28 February 23:00 to 1 March 00:00 also spans 29 February: 1 + 24 = 25
  // hours.
  EXPECT_EQ(computeTimeDiff("2024-02-28T23:00:00Z", "2024-03-01T00:00:00Z"), "25h0m0s");
  // Which texts read at all is pinned with the other readers of time stamps (time_stamp_test).
  EXPECT_EQ(computeTimeDiff("2024-03-01T10:00:00Z", "2024-03-01T11:30:05.5Z"), "");
  EXPECT_EQ(computeTimeDiff("2024-03-01T11:30:05.5Z", "2024-03-01T10:00:00Z"), "");
}

}  // namespace
}  // namespace plyx::platform
