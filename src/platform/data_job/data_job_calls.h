#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/data_job/data_job_records.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

// Error style: every call here throws CallError with the message the command shows. All of
// them work on the current project's data jobs.

/// The rows a page of the data job list has unless a limit is given.
inline constexpr std::int32_t kDataJobPageRows = 10;

/// The filters of the data job list; the limit (kDataJobPageRows unless given) and offset are
/// always sent, the rest only when given.
struct DataJobFilter {
  std::optional<std::int32_t> limit;
  std::int32_t offset = 0;
  std::string creator;
  std::string name;
  std::string status;
  std::string type;
  std::optional<std::int64_t> fromTime;
  std::optional<std::int64_t> toTime;
  std::optional<std::int64_t> finishFromTime;  ///< milliseconds since the epoch
  std::optional<std::int64_t> finishToTime;
};

ListDataJobInfoResponse listDataJobs(const runtime::Context& ctx, const DataJobFilter& filter);

/// The data jobs `filter` selects: its one page, or with `every` every page from its offset on
/// (listPages). Throws CallError as listDataJobs does.
ListDataJobInfoResponse listDataJobPages(const runtime::Context& ctx, const DataJobFilter& filter,
                                         bool every);

/// One data job's description as the platform sent it, passed through on purpose: the
/// command prints it re-indented and the forms for scripts filter its JSON text as it came.
std::string getDataJobDetail(const runtime::Context& ctx, const std::string& id);

CheckpointsLogResponse getDataJobCheckpoints(const runtime::Context& ctx, const std::string& id);

/// The bytes of the data job's log file.
std::string getDataJobLogFile(const runtime::Context& ctx, const std::string& id);

void cancelDataJob(const runtime::Context& ctx, const std::string& id);
void retryDataJob(const runtime::Context& ctx, const std::string& id);

/// Deletes the data job and keeps the data it produced.
void deleteDataJob(const runtime::Context& ctx, const std::string& id);

}  // namespace plyx::platform
