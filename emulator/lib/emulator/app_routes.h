#pragma once

#include <memory>

#include "emulator/backend.h"
#include "emulator/router.h"
#include "emulator/seeded_value.h"

namespace emulator {

/// A project's apps under /kestrune-projects/<project id>/apps: create (a name and version
/// unique in the project), list (filtered by the "name" and "version" query values), read, edit,
/// delete, and import from another project. Seeded from the state document member "apps", a list of
/// app objects that carry their "project_id". Returns the apps, which workflows refer to.
std::shared_ptr<SeededValue> registerAppRoutes(Router& router, Backend& backend);

}  // namespace emulator
