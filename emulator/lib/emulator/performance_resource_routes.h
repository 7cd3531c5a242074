#pragma once

#include "emulator/backend.h"
#include "emulator/router.h"

namespace emulator {

/// Performance resources under /system/performance-resources (list, edit of job quota and
/// schedulability) and their running-job statistics under
/// /kestrune-projects/performance-resources-statistics. Seeded from the state document
/// members "performance_resources" (resource objects as the platform lists them) and
/// "performance_statistics" ({"id", "name", "running_job_count"} objects).
void registerPerformanceResourceRoutes(Router& router, Backend& backend);

}  // namespace emulator
