#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/local_time.h"

namespace plyx::platform {

// Error style: jobListQuery throws InvalidTimeError (platform/local_time.h).

/// The filters of the job list; a member is set only when its flag was given.
struct JobListFilters {
  std::optional<std::int32_t> limit;
  std::optional<std::int32_t> offset;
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

/// The query string of the job list: the given filters in a fixed order, times as
/// milliseconds (readTimeFilter); "" when none was given. Throws InvalidTimeError.
std::string jobListQuery(const JobListFilters& filters);

}  // namespace plyx::platform
