#pragma once

#include <string>

#include "platform/task/task_records.h"
#include "platform/task/task_selector.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

// Error style: every call here throws CallError with the message the command shows.

/// The log of one task of the job `jobId`. An answer that says the log is gone (the
/// gateway's "APIGW.0201") is "there is no log data available", whatever its status.
JobLogResponse getTaskLog(const runtime::Context& ctx, const std::string& jobId,
                          const TaskSelector& task);

/// The events of the job `jobId`.
ListJobEventResponse getJobEvents(const runtime::Context& ctx, const std::string& jobId);

/// The events of one task of the job.
ListTaskEventResponse getTaskEvents(const runtime::Context& ctx, const std::string& jobId,
                                    const TaskSelector& task);

/// The instances of one task of the job.
ListTaskInstanceResponse getTaskInstances(const runtime::Context& ctx, const std::string& jobId,
                                          const TaskSelector& task);

/// The events of one instance of a task.
ListTaskEventResponse getInstanceEvents(const runtime::Context& ctx, const std::string& jobId,
                                        const TaskSelector& task, const std::string& instance);

/// The full description of one instance of a task, as the JSON text the platform keeps. Passed
/// through as text on purpose: the command shows it re-indented or as YAML, with every key
/// the platform wrote, not as a record of chosen fields.
std::string getInstanceDescription(const runtime::Context& ctx, const std::string& jobId,
                                   const TaskSelector& task, const std::string& instance);

}  // namespace plyx::platform
