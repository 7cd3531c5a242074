#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace plyx::util {

/// What a reader of time stamps accepts beyond the plain "YYYY-MM-DDThh:mm:ssZ". Each reader
/// keeps the acceptance it has always had, so the differences are options, named below.
struct TimeStampForm {
  enum class Fraction {
    kRefused,            // whole seconds only
    kAfterPoint,         // "ss.fff", any count of digits
    kAfterPointOrComma,  // "ss.fff" or "ss,fff"
  };
  Fraction fraction = Fraction::kRefused;
  bool offsets = false;           // "+hh:mm" and "-hh:mm" besides "Z"
  bool lowerCaseLetters = false;  // "t" and "z" besides "T" and "Z"
  bool leapSecond = false;        // second 60
};

/// Platform times to work with: whole seconds in UTC, nothing else.
inline constexpr TimeStampForm kWholeSecondsUtc{};
/// Platform times to show: UTC, a fraction of seconds (after "." or ",") allowed.
inline constexpr TimeStampForm kUtcWithFraction{TimeStampForm::Fraction::kAfterPointOrComma};
/// Any time of RFC 3339: a fraction, a zone offset, lower-case letters, a leap second.
inline constexpr TimeStampForm kRfc3339{TimeStampForm::Fraction::kAfterPoint, true, true, true};

/// A time stamp's fields, checked: a day of the calendar, hours to 23, minutes and the
/// offset's minutes to 59, seconds to 59 (60 where the form allows a leap second).
struct TimeStampFields {
  std::chrono::year_month_day date;
  std::chrono::seconds timeOfDay{0};
  std::chrono::nanoseconds fraction{0};
  std::chrono::minutes offset{0};  // east of UTC

  /// The whole second in UTC (the fraction left out).
  std::chrono::sys_seconds utcSeconds() const;
};

/// Reads "YYYY-MM-DDThh:mm:ss[fraction](Z|offset)" as `form` allows; nothing for any other
/// text, the empty text and trailing characters included. Cannot fail.
std::optional<TimeStampFields> readTimeStamp(std::string_view text, const TimeStampForm& form);

}  // namespace plyx::util
