/*
 * Maps levels to names and back through one table whose positions equal the enum values, so an
 * index and a level convert by a plain cast.
 */
#include "trellog/log_level.h"

#include <array>
#include <cctype>

namespace trellog {
namespace {

constexpr std::array<std::string_view, 5> kNames = {"debug", "info", "warn", "error", "fatal"};

std::string ToUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

}  // namespace

std::string FormatLogLevel(LogLevel level) {
  const auto index = static_cast<std::int32_t>(level);
  // Any number outside 0..4, such as -1 or 7, names no level and renders empty.
  if (index < 0 || index >= static_cast<std::int32_t>(kNames.size())) return "";
  return std::string(kNames[index]);
}

std::string FormatLogLevelUpper(LogLevel level) {
  return ToUpper(FormatLogLevel(level));
}

std::optional<LogLevel> ParseLogLevel(std::string_view name) {
  const std::string upper = ToUpper(name);
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    // Both sides are upper-cased, so "Warn", "WARN" and "warn" all match.
    if (upper == ToUpper(kNames[i])) return static_cast<LogLevel>(i);
  }
  return std::nullopt;
}

}  // namespace trellog
