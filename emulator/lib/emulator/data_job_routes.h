#pragma once

#include "emulator/backend.h"
#include "emulator/router.h"

namespace emulator {

/// A project's data jobs under /kestrune-projects/<project id>/data-jobs: list (paged by
/// "limit" and "offset", filtered by "creator", "name", "status" and "type"), read, read the
/// checkpoints and the log file, cancel, retry and delete (202 each). Seeded from the state
/// document member "data_jobs", a list of data job objects that carry their "project_id"
/// and may carry "emulator_checkpoints" (a list of checkpoint objects) and "emulator_log"
/// (the log file's text).
void registerDataJobRoutes(Router& router, Backend& backend);

}  // namespace emulator
