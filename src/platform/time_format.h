#pragma once

#include <string>
#include <string_view>

namespace plyx::platform {

/// Shows a platform time stamp "YYYY-MM-DDThh:mm:ssZ" (UTC; a fraction of seconds after a
/// "." or "," is allowed and dropped) as "YYYY-MM-DD hh:mm:ss" in the local time zone.
/// Anything else, the empty text and out-of-range fields included, is shown as "--".
/// Cannot fail.
std::string transferToLocalTime(std::string_view text);

/// Whether `year` of the Gregorian calendar has a 29 February.
bool isLeapYear(int year);

/// The days of `month` (1 to 12) of `year`.
int daysInMonth(int year, int month);

}  // namespace plyx::platform
