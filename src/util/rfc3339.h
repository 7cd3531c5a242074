#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace plyx::util {

/// Reads "YYYY-MM-DDThh:mm:ss[.frac](Z|+hh:mm|-hh:mm)". A time without a zone is refused:
/// it would be read in an unknown zone. Times beyond the clock's range give its last (or
/// first) instant.
std::optional<std::chrono::system_clock::time_point> parseRfc3339(std::string_view text);

/// Writes a time in UTC as "YYYY-MM-DDThh:mm:ssZ" (whole seconds).
std::string formatRfc3339(std::chrono::system_clock::time_point time);

}  // namespace plyx::util
