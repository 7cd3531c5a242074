#pragma once

#include <memory>

#include "emulator/backend.h"
#include "emulator/router.h"
#include "emulator/seeded_value.h"

namespace emulator {

/// The jobs of all projects, shared by the job and task routes. Seeded from the state
/// document member "jobs": job detail objects that carry their "project_id", a "user_name"
/// and, for the task routes, an emulator-only member "runtime" (see registerTaskRoutes).
/// Neither member is part of the detail the routes answer with.
std::shared_ptr<SeededValue> makeJobStore(const Backend& backend);

/// Jobs under /kestrune-projects/<project id>/jobs: create (a workflow job; the node labels
/// not among the state's "compute_node_labels" are reported back), list (filtered and paged
/// by the list's query keys), detail, cancel (status "Cancelled", or "Cancelling" without
/// force), retry (status "Running", answered 202) and delete.
void registerJobRoutes(Router& router, Backend& backend, std::shared_ptr<SeededValue> jobs,
                       std::shared_ptr<SeededValue> workflows);

}  // namespace emulator
