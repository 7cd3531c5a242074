#pragma once

#include "emulator/backend.h"
#include "emulator/router.h"

namespace emulator {

/// A project's apps under /kestrune-projects/<project id>/apps: create (a name and version
/// unique in the project), list (filtered by the "name" and "version" query values), read, edit,
/// delete, and import from another project. Seeded from the state document member "apps", a list of app
/// objects that carry their "project_id".
void registerAppRoutes(Router& router, Backend& backend);

}  // namespace emulator
