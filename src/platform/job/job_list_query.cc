/*
 * Turns the job-list filters into a query string with Query's addGiven chain, in a fixed parameter
 * order. The four time filters are first converted to milliseconds.
 */
#include "platform/job/job_list_query.h"

#include "platform/query.h"

namespace plyx::platform {
namespace {

// When the flag was not given, or readTimeFilter yields no value, this returns nothing and the
// parameter is left out. Errors thrown by readTimeFilter propagate.
std::optional<std::string> timestampOf(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const auto millis = readTimeFilter(*text);
  if (!millis) return std::nullopt;
  return std::to_string(*millis);
}

}  // namespace

// Parameter names differ from the filter names: workflowName is sent as "tool_name" and createFrom
// as "start_time".
std::string jobListQuery(const JobListFilters& f) {
  return Query()
      .addGiven("limit", f.limit)
      .addGiven("offset", f.offset)
      .addGiven("job_name", f.jobName)
      .addGiven("labels", f.labels)
      .addGiven("status", f.status)
      .addGiven("tool_name", f.workflowName)
      .addGiven("user_name", f.userName)
      .addGiven("start_time", timestampOf(f.createFrom))
      .addGiven("end_time", timestampOf(f.createTo))
      .addGiven("finish_start_time", timestampOf(f.finishFrom))
      .addGiven("finish_end_time", timestampOf(f.finishTo))
      .str();
}

}  // namespace plyx::platform
