#pragma once

#include <string>
#include <vector>

#include "platform/job/job_records.h"

namespace plyx::platform {

/// The names of a job's tasks in the order a person reads the run: the graph's order where
/// "dag" names predecessors, else the workflow's. The workflow's order is that of "tasks",
/// then the tasks only "task_runtime_info" names, in its order. "dag" maps a task to the
/// tasks that take its output (each to the input that carries it), so a key runs before
/// every task of its map; among tasks free to run, the workflow's order decides. A "dag"
/// that names a task the job does not have, or has a cycle, gives the workflow's order.
std::vector<std::string> jobTaskOrder(const JobDetail& job);

}  // namespace plyx::platform
