/*
 * Pins which texts each of three readTimeStamp forms accepts, and checks that the program's other
 * readers accept exactly the same texts. Those readers are computeTimeDiff for whole seconds,
 * transferToLocalTime for a fraction, and parseRfc3339 for full RFC 3339. In the table, every
 * whole-second text also reads with a fraction. Every text that reads with a fraction also reads
 * as RFC 3339, except one whose fraction follows a comma. A second test checks the instant a read
 * yields.
 */
#include "util/time_stamp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data_job/data_job_time.h"
#include "platform/time_format.h"
#include "scoped_time_zone.h"
#include "util/rfc3339.h"

namespace plyx::util {
namespace {

// Which texts each form reads, and that each reader of the program reads exactly those: the
// span of a data job (whole seconds), the times shown in tables (a fraction allowed) and
// expiry times (any time of RFC 3339).
TEST(ReadTimeStamp, EachFormAcceptsItsOwnTexts) {
  // The three flags give the expected acceptance under kWholeSecondsUtc, kUtcWithFraction and
  // kRfc3339 respectively.
  struct Case {
    std::string text;
    bool wholeSeconds;
    bool withFraction;
    bool rfc3339;
  };
  const std::vector<Case> cases = {
      {"2024-03-05T06:07:08Z", true, true, true},
      {"2024-02-29T23:59:59Z", true, true, true},  // leap day
      {"0000-01-01T00:00:00Z", true, true, true},
      {"9999-12-31T23:59:59Z", true, true, true},
      {"2024-03-05T06:07:08.5Z", false, true, true},
      {"2024-03-01T11:30:05.5Z", false, true, true},
      {"2024-03-05T06:07:08.1234567891Z", false, true, true},  // past nanoseconds
      {"2024-03-05T06:07:08,123456789Z", false, true, false},
      {"2024-03-05T06:07:08+08:00", false, false, true},
      {"2024-03-05T06:07:08-08:00", false, false, true},
      {"2024-03-05T06:07:08.5+08:00", false, false, true},
      {"2024-03-05T06:07:08z", false, false, true},
      {"2024-03-05t06:07:08z", false, false, true},
      {"2024-03-05T06:07:60Z", false, false, true},  // leap second
      {"2024-03-05T06:07:61Z", false, false, false},
      {"2024-03-05T06:07:08+24:00", false, false, false},
      {"2024-03-05T06:07:08+08:60", false, false, false},
      {"2024-03-05T06:07:08+0800", false, false, false},
      {"2024-03-05T06:07:08,5+08:00", false, false, false},
      {"", false, false, false},
      {"--", false, false, false},
      {"2024-03-05T06:07:08", false, false, false},
      {"2024-03-05 06:07:08Z", false, false, false},
      {"2024-03-01 11:30:05", false, false, false},
      {"2024-03-05T06:07:08.Z", false, false, false},  // point without digits
      {"2024-03-05T06:07:08.5", false, false, false},  // fraction without zone
      {"2024-03-05T06:07:08.5.5Z", false, false, false},
      {"2024-03-05T06:07:08Z ", false, false, false},  // trailing blank
      {"2024-3-05T06:07:08Z", false, false, false},
      {"24-03-05T06:07:08Z", false, false, false},
      {"2024-13-05T06:07:08Z", false, false, false},
      {"2024-00-05T06:07:08Z", false, false, false},
      {"2023-02-29T06:07:08Z", false, false, false},  // not a leap year
      {"2024-02-30T00:00:00Z", false, false, false},
      {"2024-03-05T24:00:00Z", false, false, false},
      {"2024-03-05T06:60:08Z", false, false, false},
  };
  // transferToLocalTime depends on the local zone, so the zone is fixed for the run; only "--"
  // against anything else is compared here.
  plyx::testing::ScopedTimeZone zone("<+08>-8");
  for (const Case& c : cases) {
    EXPECT_EQ(readTimeStamp(c.text, kWholeSecondsUtc).has_value(), c.wholeSeconds) << c.text;
    // The span from a stamp to itself is "0s" only when it reads as a whole-second stamp, so this
    // probes computeTimeDiff's acceptance.
    EXPECT_EQ(platform::computeTimeDiff(c.text, c.text) == "0s", c.wholeSeconds) << c.text;
    EXPECT_EQ(readTimeStamp(c.text, kUtcWithFraction).has_value(), c.withFraction) << c.text;
    // "--" is what transferToLocalTime shows for a text it does not read.
    EXPECT_EQ(platform::transferToLocalTime(c.text) != "--", c.withFraction) << c.text;
    EXPECT_EQ(readTimeStamp(c.text, kRfc3339).has_value(), c.rfc3339) << c.text;
    EXPECT_EQ(parseRfc3339(c.text).has_value(), c.rfc3339) << c.text;
  }
}

TEST(ReadTimeStamp, GivesTheInstantInUtc) {
  // 14:07:08.25 at +08:00 is 06:07:08.25 UTC on 2024-03-05. That is 1709596800 for the day plus
  // 22028 seconds, giving 1709618828. The 0.25 second is kept apart as 250000000 nanoseconds.
  const auto read = readTimeStamp("2024-03-05T14:07:08.25+08:00", kRfc3339);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->utcSeconds().time_since_epoch().count(), 1'709'618'828);
  EXPECT_EQ(read->fraction.count(), 250'000'000);
  // The same instant written in Z form reads to the same seconds, which shows the offset is
  // applied before utcSeconds.
  EXPECT_EQ(readTimeStamp("2024-03-05T06:07:08.25Z", kUtcWithFraction)->utcSeconds(),
            read->utcSeconds());
}

}  // namespace
}  // namespace plyx::util
