#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace plyx::util {

/// A duration typed by a person: whole numbers with the units h, m and s, largest first,
/// each at most once ("90s", "2h", "1h30m", "1h0m5s"); a bare number counts seconds.
/// Nothing for any other text, for zero and for lengths that do not fit.
std::optional<std::chrono::seconds> parseDuration(const std::string& text);

/// The duration the way parseDuration reads it, without zero parts: "1h30m", "45s", "0s".
std::string durationText(std::chrono::seconds duration);

}  // namespace plyx::util
