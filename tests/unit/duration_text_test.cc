/*
 * Pins parseDuration, which reads hours, minutes and seconds, each at most once, largest first and
 * with no spaces, into a count of seconds. A bare number counts as seconds. parseDuration returns
 * nothing for an empty, zero, negative, out-of-order or overflowing text, or for a unit it does
 * not know. A unit may go beyond its next one: "90m" gives 5400. durationText writes seconds back
 * without the units that are zero.
 */
#include "util/duration_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace plyx::util {
namespace {

TEST(DurationTextTest, ReadsUnitsLargestFirstAndRefusesTheRest) {
  const std::pair<std::string, std::optional<long long>> cases[] = {
      {"90s", 90},
      {"2h", 7200},
      {"1h30m", 5400},
      {"1h0m5s", 3605},
      {"45m", 2700},
      {"120", 120},
      {"90m", 5400},
      {"", std::nullopt},
      {"0s", std::nullopt},
      {"s", std::nullopt},
      {"1d", std::nullopt},
      {"30s1m", std::nullopt},
      {"1m1m", std::nullopt},
      {"1h 30m", std::nullopt},
      {"-5s", std::nullopt},
      {"1h30", std::nullopt},
      {"99999999999999999999s", std::nullopt},
  };
  for (const auto& [text, seconds] : cases) {
    const auto parsed = parseDuration(text);
    ASSERT_EQ(parsed.has_value(), seconds.has_value()) << text;
    if (seconds) {
      EXPECT_EQ(parsed->count(), *seconds) << text;
    }
  }
}

TEST(DurationTextTest, WritesWhatItReads) {
  for (const std::string text : {"1h30m", "45s", "2h", "1h0m5s"}) {
    // "1h0m5s" reads as 3605 seconds and is written back as "1h5s", because durationText leaves
    // out the zero minutes. Zero is written "0s", even though parseDuration refuses that text.
    EXPECT_EQ(durationText(*parseDuration(text)), text == "1h0m5s" ? "1h5s" : text);
  }
  EXPECT_EQ(durationText(std::chrono::seconds(0)), "0s");
}

}  // namespace
}  // namespace plyx::util
