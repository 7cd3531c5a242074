/*
 * Pins formatFileSize, which divides a byte count by 1024 until it drops below 1024 and prints two
 * decimals with the unit, from B up to EB. Negative counts are never scaled and stay in bytes.
 */
#include "platform/file_size.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace plyx::platform {
namespace {

TEST(FormatFileSize, PicksTheLargestUnitBelow1024) {
  constexpr int64_t kKiB = 1024;
  constexpr int64_t kPiB = kKiB * kKiB * kKiB * kKiB * kKiB;
  struct Case {
    int64_t bytes;
    std::string text;
  };
  const std::vector<Case> cases = {
      {0, "0.00B"},
      {1023, "1023.00B"},
      {1024, "1.00KB"},
      {1536, "1.50KB"},
      {1048575, "1024.00KB"},  // rounding shows 1024 below the next unit
      {1048576, "1.00MB"},
      {kKiB * kKiB * kKiB, "1.00GB"},
      {kKiB * kKiB * kKiB * kKiB * 5 / 2, "2.50TB"},
      {kPiB - 1, "1024.00TB"},
      {kPiB, "1.00PB"},
      {kPiB * 1023, "1023.00PB"},
      {kPiB * kKiB - 1, "1024.00PB"},
      {kPiB * kKiB, "1.00EB"},
      {std::numeric_limits<int64_t>::max(), "8.00EB"},
      {-1, "-1.00B"},
      {-5000, "-5000.00B"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatFileSize(c.bytes), c.text) << c.bytes;
}

}  // namespace
}  // namespace plyx::platform
