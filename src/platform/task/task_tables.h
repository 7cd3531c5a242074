#pragma once

#include <string>

#include "platform/task/task_records.h"

namespace plyx::platform {

/// The job's events: each message and its last time between rules of 120 "-"; a notice when
/// there is none.
std::string renderJobEvents(const ListJobEventResponse& events);

/// The task's events as a six-column table; a notice when there is none.
std::string renderTaskEvents(const ListTaskEventResponse& events);

/// The task's instances after an empty line and a heading; a notice when there is none.
std::string renderTaskInstances(const ListTaskInstanceResponse& instances);

/// The events of one instance, numbered from 1, times as received; a notice when there is
/// none.
std::string renderInstanceEvents(const ListTaskEventResponse& events);

}  // namespace plyx::platform
