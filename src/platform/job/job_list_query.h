#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace plyx::platform {

// Error style: jobListQuery throws InvalidTimeError; stringTimeToTimestamp returns nothing
// for text it cannot read.

/// A time filter that is not "YYYY-MM-DD HH:MM:SS"; the message names the text.
class InvalidTimeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The filters of the job list; a member is set only when its flag was given.
struct JobListFilters {
  std::optional<std::int64_t> limit;
  std::optional<std::int64_t> offset;
  std::optional<std::string> jobName;
  std::optional<std::string> labels;
  std::optional<std::string> status;
  std::optional<std::string> workflowName;
  std::optional<std::string> userName;
  std::optional<std::string> createFrom;
  std::optional<std::string> createTo;
  std::optional<std::string> finishFrom;
  std::optional<std::string> finishTo;
};

/// "YYYY-MM-DD HH:MM:SS" read as local time, in milliseconds since the Unix epoch; nothing
/// when the text has another form or names no real date and time.
std::optional<std::int64_t> stringTimeToTimestamp(std::string_view text);

/// The query string of the job list: the given filters in a fixed order, times as
/// milliseconds; "" when none was given. Throws InvalidTimeError.
std::string jobListQuery(const JobListFilters& filters);

}  // namespace plyx::platform
