#pragma once

#include "emulator/backend.h"
#include "emulator/router.h"

namespace emulator {

/// A project's archives under /kestrune-projects/<project id>/backups: create (a name and
/// at least one path, answered 202 with the archive job), list (paged by "limit" and
/// "offset", sorted by the member "sort_key" in the direction "sort_dir"), read the data
/// paths, delete (202). Seeded from the state document member "backups", a list of archive
/// objects that carry their "project_id".
void registerArchiveRoutes(Router& router, Backend& backend);

}  // namespace emulator
