#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/project/project_records.h"

namespace plyx::config {
struct UserConfig;
}
namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

// Error style: exportJobs throws runtime::CommandError with the message the command shows;
// nothing is then left in the working folder.

/// Why the user may not export jobs of the current project, or nothing: Viewers, Uploaders
/// and members without a role may not; the project must be among the user's projects.
std::optional<std::string> exportRoleRefusal(const config::UserConfig& settings,
                                             const ProjectListResponse& projects);

/// The job selection of an export file: the "ids" text of a JSON object whose values are all
/// text, split at every ";" with empty pieces kept; no job when the key is absent. Throws
/// runtime::CommandError with the command's messages.
std::vector<std::string> readExportSelection(const std::string& path);

/// "ids" split at every ";" as it is: empty pieces stay.
std::vector<std::string> splitExportIds(const std::string& ids);

/// Reads the details of the jobs `ids` (several at a time, kept in selection order) and
/// writes "jobInfo-<local time stamp>.zip" into the working folder: "jobInfo.csv" and
/// "jobDetails.zip" with one YAML file per job. An existing file is never replaced: the
/// time stamp of the next free second is taken. Progress goes to standard error when it is
/// a terminal. Returns the file's path.
std::string exportJobs(const runtime::Context& ctx, const std::vector<std::string>& ids);

/// The number of job details read at the same time.
inline constexpr std::size_t kExportFetchesInFlight = 12;

}  // namespace plyx::platform
