#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trellog {

/// Severity of a record. Numbers outside the five named levels are representable on purpose:
/// they render with an empty name instead of being rejected.
enum class LogLevel : std::int32_t { kDebug = 0, kInfo = 1, kWarn = 2, kError = 3, kFatal = 4 };

/// Lower-case name of `level` ("debug" .. "fatal"); empty for any other number.
std::string FormatLogLevel(LogLevel level);

/// Upper-case name as written in text records ("DEBUG" .. "FATAL"); empty for any other number.
std::string FormatLogLevelUpper(LogLevel level);

/// Level named `name`, compared case-insensitively; std::nullopt for an unknown name.
std::optional<LogLevel> ParseLogLevel(std::string_view name);

}  // namespace trellog
