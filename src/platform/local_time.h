#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/errors.h"

namespace plyx::platform {

// The one reader of local times typed on the command line (the time filters of jobs and
// data jobs). Error style: readTimeFilter throws InvalidTimeError; stringTimeToTimestamp
// returns nothing for text it cannot read.

/// A time filter that is not a real "YYYY-MM-DD HH:MM:SS"; the message names the text.
class InvalidTimeError : public runtime::CommandError {
 public:
  using runtime::CommandError::CommandError;
};

/// "YYYY-MM-DD HH:MM:SS" read as local time, in milliseconds since the Unix epoch (whole
/// seconds times 1000). Nothing when the text has another form (exactly these digits and
/// separators, nothing around them) or names no real date and time: February 29 only in a
/// leap year, no day 31 in a short month, no hour 24, no second 60. A time a clock change
/// skips moves on by the change and is kept.
std::optional<std::int64_t> stringTimeToTimestamp(std::string_view text);

/// A time filter flag: nothing when it is empty, else its milliseconds. Throws
/// InvalidTimeError "invalid time format:<text>, please enter YYYY-MM-DD HH:MM:SS".
std::optional<std::int64_t> readTimeFilter(const std::string& text);

}  // namespace plyx::platform
