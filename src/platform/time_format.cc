/*
 * Shows platform UTC time stamps as local time and supplies Gregorian calendar helpers.
 */
#include "platform/time_format.h"

#include <cstdio>
#include <ctime>

#include "util/time_stamp.h"

namespace plyx::platform {
constexpr char kUnknown[] = "--";

bool isLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Only February varies: 2000 gives 29 (divisible by 400), 1900 gives 28; month must be 1 to 12
  // to index kDays.
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

std::string transferToLocalTime(std::string_view text) {
  const auto utc = util::readTimeStamp(text, util::kUtcWithFraction);
  if (!utc) return kUnknown;
  const std::time_t seconds = utc->utcSeconds().time_since_epoch().count();
  std::tm local{};
  // A failed local conversion also yields "--".
  if (localtime_r(&seconds, &local) == nullptr) return kUnknown;
  char shown[48];
  std::snprintf(shown, sizeof shown, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return shown;
}

}  // namespace plyx::platform
