#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plyx::platform {

/// "YYYY-MM-DD hh:mm:ss" read as local time, in milliseconds since the Unix epoch (whole
/// seconds times 1000); nothing when the text has another form or names no calendar day.
std::optional<std::int64_t> stringTimeToTimestamp(const std::string& text);

/// A span of whole seconds as "45s", "5m0s" or "26h3m0s" (hours are never folded into
/// days), "0s" for none, with a leading "-" when negative.
std::string formatDuration(std::int64_t seconds);

/// How long a data job ran: both platform times "YYYY-MM-DDThh:mm:ssZ" read as wall-clock
/// digits, end minus start. Empty when either does not read (a running job has no end
/// time); the reason goes to the log.
std::string computeTimeDif(const std::string& start, const std::string& end);

}  // namespace plyx::platform
