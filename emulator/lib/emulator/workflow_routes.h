#pragma once

#include <memory>

#include "emulator/backend.h"
#include "emulator/router.h"
#include "emulator/seeded_value.h"

namespace emulator {

/// A project's workflows under /kestrune-projects/<project id>/workflows: create (a name and
/// version unique in the project, 1 to 128 tasks whose apps exist), list (filtered by the
/// "name" and "version" query values), read (each task's app described, with the app's
/// parameters when the "Show-Param-Detail" header is "true"), edit, delete, and import from
/// another project. A task names its app by id or as "<name>::<version>[::<source project>]";
/// it is kept by id. Seeded from the state document member "workflows", a list of workflow
/// objects that carry their "project_id"; a seeded task may carry its "app_info" itself.
/// Returns the workflows, which jobs are made from.
std::shared_ptr<SeededValue> registerWorkflowRoutes(Router& router, Backend& backend,
                                                    std::shared_ptr<SeededValue> apps);

}  // namespace emulator
