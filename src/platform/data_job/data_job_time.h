#pragma once

#include <cstdint>
#include <string>

namespace plyx::platform {

/// A span of whole seconds as "45s", "5m0s" or "26h3m0s" (hours are never folded into
/// days), "0s" for none, with a leading "-" when negative.
std::string formatDuration(std::int64_t seconds);

/// How long a data job ran: both platform times "YYYY-MM-DDThh:mm:ssZ" read as wall-clock
/// digits, end minus start. Empty when either does not read (a running job has no end
/// time); the reason goes to the log.
std::string computeTimeDiff(const std::string& start, const std::string& end);

}  // namespace plyx::platform
