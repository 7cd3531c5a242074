#pragma once

#include <memory>

#include "emulator/backend.h"
#include "emulator/router.h"
#include "emulator/seeded_value.h"

namespace emulator {

/// The task queries of a job, answered from the job's emulator-only member "runtime":
///   "logs": {task name: {"logs": [...], "log_storage_link": text, "dumped": text,
///            "gone": true}} - a task with "dumped" gets a link to /dumped-logs/<job>/<task>
///            on this emulator, which serves that text; "gone" answers the gateway's
///            "APIGW.0201" error;
///   "events": [...] (the job's events);
///   "task_events", "instances": {task name: [...]};
///   "instance_events", "pods": {instance name: [...] or {pod description}}.
/// Lists are answered with their "count"; a missing entry is an empty list.
void registerTaskRoutes(Router& router, Backend& backend, std::shared_ptr<SeededValue> jobs);

}  // namespace emulator
