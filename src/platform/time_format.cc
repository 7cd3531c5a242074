#include "platform/time_format.h"

#include <cstdio>
#include <ctime>
#include <optional>

namespace plyx::platform {
namespace {

constexpr char kUnknown[] = "--";

// Reads exactly `digits` decimal digits at `at`.
std::optional<int> readNumber(std::string_view text, size_t& at, size_t digits) {
  if (at + digits > text.size()) return std::nullopt;
  int value = 0;
  for (size_t i = 0; i < digits; ++i) {
    char c = text[at + i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  at += digits;
  return value;
}

bool expect(std::string_view text, size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

std::optional<std::tm> parseUtc(std::string_view text) {
  size_t at = 0;
  auto year = readNumber(text, at, 4);
  if (!year || !expect(text, at, '-')) return std::nullopt;
  auto month = readNumber(text, at, 2);
  if (!month || !expect(text, at, '-')) return std::nullopt;
  auto day = readNumber(text, at, 2);
  if (!day || !expect(text, at, 'T')) return std::nullopt;
  auto hour = readNumber(text, at, 2);
  if (!hour || !expect(text, at, ':')) return std::nullopt;
  auto minute = readNumber(text, at, 2);
  if (!minute || !expect(text, at, ':')) return std::nullopt;
  auto second = readNumber(text, at, 2);
  if (!second) return std::nullopt;
  if (at + 1 < text.size() && (text[at] == '.' || text[at] == ',') && text[at + 1] >= '0' &&
      text[at + 1] <= '9') {
    for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9';) ++at;
  }
  if (!expect(text, at, 'Z') || at != text.size()) return std::nullopt;
  if (*month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month) || *hour > 23 ||
      *minute > 59 || *second > 59) {
    return std::nullopt;
  }
  std::tm utc{};
  utc.tm_year = *year - 1900;
  utc.tm_mon = *month - 1;
  utc.tm_mday = *day;
  utc.tm_hour = *hour;
  utc.tm_min = *minute;
  utc.tm_sec = *second;
  return utc;
}

}  // namespace

bool isLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}


std::string transferToLocalTime(std::string_view text) {
  std::optional<std::tm> utc = parseUtc(text);
  if (!utc) return kUnknown;
  std::time_t seconds = timegm(&*utc);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return kUnknown;
  char shown[48];
  std::snprintf(shown, sizeof shown, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return shown;
}

}  // namespace plyx::platform
