#pragma once

#include <string>

#include "platform/job/job_definition_records.h"
#include "platform/job/job_records.h"

namespace plyx::platform {

/// The job list table: ten columns padded to their widths plus two, times in local time,
/// labels joined with ","; the header even for an empty page.
std::string renderJobTable(const GetJobListResponse& list);

/// What `create job` prints about node labels no compute node carries: the app table when
/// apps are named, then the job table when the job is; "" when neither.
std::string renderUnboundLabels(const CreateJobResponse& created);

}  // namespace plyx::platform
