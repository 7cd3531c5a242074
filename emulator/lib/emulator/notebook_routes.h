#pragma once

#include "emulator/backend.h"
#include "emulator/router.h"

namespace emulator {

/// A project's notebooks under /kestrune-projects/<project id>/notebooks: create (a name, an
/// image of type "SYSTEM" or "CUSTOMER" and a flavour), list, read, read the access token,
/// change the description, start and stop, delete. Seeded from the state document member
/// "notebooks", a list of notebook objects that carry their "project_id" (and may carry
/// "emulator_token", the access token the token route hands out).
void registerNotebookRoutes(Router& router, Backend& backend);

}  // namespace emulator
