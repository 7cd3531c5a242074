#include "platform/local_time.h"

#include <cctype>
#include <ctime>

#include "platform/time_format.h"

namespace plyx::platform {
namespace {

constexpr std::string_view kLocalTimeShape = "dddd-dd-dd dd:dd:dd";

// Digits where the shape has "d", its separators everywhere else.
bool hasLocalTimeShape(std::string_view text) {
  if (text.size() != kLocalTimeShape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    if (kLocalTimeShape[i] == 'd' ? !digit : text[i] != kLocalTimeShape[i]) return false;
  }
  return true;
}

int digitsAt(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

}  // namespace

std::optional<std::int64_t> stringTimeToTimestamp(std::string_view text) {
  if (!hasLocalTimeShape(text)) return std::nullopt;
  const int year = digitsAt(text, 0, 4);
  const int month = digitsAt(text, 5, 2);
  const int day = digitsAt(text, 8, 2);
  const int hour = digitsAt(text, 11, 2);
  const int minute = digitsAt(text, 14, 2);
  const int second = digitsAt(text, 17, 2);
  // Checked here rather than left to mktime, which would carry February 30 into March.
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
      minute > 59 || second > 59) {
    return std::nullopt;
  }
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  fields.tm_isdst = -1;  // whichever of standard and summer time the zone has on that day
  return static_cast<std::int64_t>(std::mktime(&fields)) * 1000;
}

std::optional<std::int64_t> readTimeFilter(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const auto millis = stringTimeToTimestamp(text);
  if (!millis) {
    throw InvalidTimeError("invalid time format:" + text + ", please enter YYYY-MM-DD HH:MM:SS");
  }
  return millis;
}

}  // namespace plyx::platform
