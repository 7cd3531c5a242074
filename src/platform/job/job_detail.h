#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/job/job_definition_records.h"
#include "platform/job/job_records.h"

namespace plyx::platform {

/// The acceleration id that stands for the node's local disk, and the word it is shown as.
inline constexpr const char* kLocalDiskId = "00000000-0000-0000-0000-000000000000";
inline constexpr const char* kLocalDiskWord = "local_disk";

/// Shows the local disk acceleration id as its word, in the record itself, so every form
/// written from the record (JSON, YAML, CSV) says the same.
void nameLocalDisk(JobDetail& job);

/// Why the job cannot be shown (only workflow jobs are supported), or nothing.
std::optional<std::string> toolTypeRefusal(const JobDetail& job);

/// The details as `get job -d` prints them: {"count", "jobs"} in record order, map keys
/// sorted, "<", ">" and "&" escaped, indented with one tab per level.
std::string jobDetailListJson(const std::vector<JobDetail>& jobs);

/// The job as a definition that `create job --yaml` reads back.
JobYaml jobDetailToYaml(const JobDetail& job);

}  // namespace plyx::platform
