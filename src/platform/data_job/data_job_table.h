#pragma once

#include <string>

#include "platform/data_job/data_job_records.h"

namespace plyx::platform {

/// The data job list as a table, one row per job in response order.
std::string renderDataJobTable(const ListDataJobInfoResponse& list);

/// The checkpoints of a data job: each one's local time, its message and an empty line.
std::string renderCheckpoints(const CheckpointsLogResponse& checkpoints);

}  // namespace plyx::platform
