#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace emulator {

/// "YYYY-MM-DDThh:mm:ssZ" in UTC.
std::string formatRfc3339Utc(std::chrono::system_clock::time_point at);
/// Reads the signing time of a token request, "YYYYMMDDThhmmssZ" in UTC.
std::optional<std::chrono::system_clock::time_point> parseLongDate(std::string_view text);

}  // namespace emulator
